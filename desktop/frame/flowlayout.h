#pragma once
// A layout that places its items left to right and wraps them into new rows, like words in
// a paragraph. One spacing serves as the margins, the gap in a row and the gap between rows.

#include <QLayout>
#include <QList>

namespace ks::desktop {

class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    /// Lays the items out in rect (or only measures when place is false); returns the height
    /// the items need.
    int layOut(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    int spacing_;
};

} // namespace ks::desktop
