#include "desktop/frame/steadylabel.h"

#include <QEvent>

namespace ks::desktop {

SteadyLabel::SteadyLabel(QWidget* parent) : QLabel(parent)
{
    fitText();
}

void SteadyLabel::showText(const QString& text)
{
    setText(text);
    fitText();
}

void SteadyLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Another font or style draws the same text at another size.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::ContentsRectChange)
        fitText();
}

void SteadyLabel::fitText()
{
    // The hint is the text's own size, whatever the limits set on the label.
    const QSize needed = sizeHint();
    if (minimumSize() != needed || maximumSize() != needed)
        setFixedSize(needed);
}

} // namespace ks::desktop
