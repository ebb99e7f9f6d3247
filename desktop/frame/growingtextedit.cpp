/*
 * Ties a fixed vertical size policy to a height computed from the laid-out text. Text changes and
 * resizes call updateGeometry, which makes the parent layout ask for the hints again, and both
 * hints take their height from contentHeight.
 */
#include "desktop/frame/growingtextedit.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QTextDocument>

#include <cmath>

namespace ks::desktop {

GrowingTextEdit::GrowingTextEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(3);
    connect(this, &QTextEdit::textChanged, this, &GrowingTextEdit::updateGeometry);
}

QSize GrowingTextEdit::sizeHint() const
{
    return {QAbstractScrollArea::sizeHint().width(), contentHeight()};
}

QSize GrowingTextEdit::minimumSizeHint() const
{
    return {QAbstractScrollArea::minimumSizeHint().width(), contentHeight()};
}

void GrowingTextEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // A new width can change how many lines the text wraps into.
    updateGeometry();
}

// The signal follows every loss of focus, whether or not the text changed.
void GrowingTextEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    Q_EMIT editingFinished();
}

// With a line spacing of 16, a frame of 1 and the margin of 3, chrome is 8, so the height stays
// between 24 and 8 * 16 + 8 = 136.
int GrowingTextEdit::contentHeight() const
{
    const int line = fontMetrics().lineSpacing();
    const int frame = frameWidth();
    const int margin = int(document()->documentMargin());
    const int chrome = 2 * (frame + margin);
    // The minimum is always one line; only the maximum line count enters the rule.
    const int minimum = line + chrome;
    const int maximum = maximumLines_ * line + chrome;
    // The document's size already includes its own margin, so only the frame is added here.
    const int content =
        int(std::ceil(document()->documentLayout()->documentSize().height())) + 2 * frame;
    return qBound(minimum, content, maximum);
}

} // namespace ks::desktop
