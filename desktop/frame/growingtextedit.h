#pragma once
// A plain-text editor whose height follows its content between one and eight lines; beyond
// that it scrolls.

#include <QTextEdit>

namespace ks::desktop {

class GrowingTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit GrowingTextEdit(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    /// The editor lost the focus; the owner commits the text.
    void editingFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int contentHeight() const;

    int minimumLines_ = 1;
    int maximumLines_ = 8;
};

} // namespace ks::desktop
