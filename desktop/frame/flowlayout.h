#pragma once
// A layout that places its items left to right at their size hints and starts a new row when
// the next item would pass the right edge; one spacing serves as the four margins and as the
// gap between items and between rows. Rows grow downwards, so the height depends on the
// width (heightForWidth).

#include <QLayout>
#include <QList>

namespace ks::desktop {

class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 0);
    ~FlowLayout() override;

    // The layout owns the item from now on.
    void addItem(QLayoutItem* item) override;
    // Null for an index outside 0 … count − 1.
    QLayoutItem* itemAt(int index) const override;
    // Null for an index outside 0 … count − 1; the caller owns the item taken.
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    // The largest minimum size of any item, plus the margins.
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // The gap between items and rows, which is also every margin.
    int gap() const { return gap_; }

private:
    // Places the items in the rectangle (or only measures when placing is false); returns
    // the height the items need there.
    int layOut(const QRect& rect, bool placing) const;

    QList<QLayoutItem*> items_;
    int gap_;
};

} // namespace ks::desktop
