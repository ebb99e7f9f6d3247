#include "desktop/frame/elidingstatusbar.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace ks::desktop {

ElidingStatusBar::ElidingStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
}

QRect ElidingStatusBar::messageRect() const
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int left = 6;
    int right = width() - 12;
    // While a message shows, the only widgets left visible are the permanent ones and the
    // size grip: the bar hides the others.
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        const int gap = qobject_cast<const QSizeGrip*>(child) ? 0 : 2;
        if (rightToLeft)
            left = std::max(left, child->x() + child->width() + gap);
        else
            right = std::min(right, child->x() - gap);
    }
    return QRect(left, 0, std::max(0, right - left), height());
}

QString ElidingStatusBar::shownMessage() const
{
    const QString message = currentMessage();
    const int room = messageRect().width();
    const QFontMetrics metrics = fontMetrics();
    if (message.isEmpty() || metrics.horizontalAdvance(message) <= room)
        return message;
    // The last part of a path, a file's name, is what the writer looks for: it stays whole
    // when it leaves room for some of the start.
    const qsizetype separator = std::max(message.lastIndexOf(u'/'), message.lastIndexOf(u'\\'));
    if (separator > 0) {
        const QString tail = message.mid(separator);
        const int tailWidth = metrics.horizontalAdvance(tail);
        if (tailWidth < room * 2 / 3)
            return metrics.elidedText(message.left(separator), Qt::ElideRight, room - tailWidth)
                + tail;
    }
    return metrics.elidedText(message, Qt::ElideMiddle, room);
}

void ElidingStatusBar::paintEvent(QPaintEvent* event)
{
    if (currentMessage().isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    // As the plain bar paints, but with the message elided to its room.
    QPainter painter(this);
    QStyleOption panel;
    panel.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &panel, &painter, this);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || qobject_cast<QSizeGrip*>(child))
            continue;
        const QRect frame = child->geometry().adjusted(-2, -1, 2, 1);
        if (!event->rect().intersects(frame))
            continue;
        QStyleOption item(0);
        item.rect = frame;
        item.palette = palette();
        item.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &item, &painter, child);
    }
    painter.setPen(palette().windowText().color());
    painter.drawText(messageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownMessage());
}

} // namespace ks::desktop
