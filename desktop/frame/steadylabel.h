#pragma once
// A label whose text changes often while its size seldom does, such as a word count in the
// status bar. A label that gets a new text asks its window to lay out again, and in a main
// window that lays out every dock and repaints the whole status bar, at each word typed.
// This one holds the size its text needs as a fixed size and asks again only when a new
// text needs another size: a count that keeps its number of digits repaints itself alone.

#include <QLabel>

namespace ks::desktop {

class SteadyLabel : public QLabel
{
    Q_OBJECT

public:
    explicit SteadyLabel(QWidget* parent = nullptr);

    // Shows the text, at the size it needs.
    void showText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitText();
};

} // namespace ks::desktop
