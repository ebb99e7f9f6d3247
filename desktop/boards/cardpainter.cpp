/*
 * Draws the parts of a note card with a painter the caller supplies, and measures wrapped text.
 * Each painting function restores the painter's state before it returns, so fonts and pens do not
 * leak into the next call. The frame fills its inside, so it has to be painted before the text
 * that goes on top of it.
 */
#include "desktop/boards/cardpainter.h"

#include <QColor>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ks::desktop {

// A 200 by 150 card at (0, 0) gives 180 by 130 at (10, 10). A card of 20 pixels or less in either
// direction gives an area that paintCardText leaves unpainted.
QRect cardContentRect(const QRect& cardRect)
{
    return cardRect.adjusted(10, 10, -10, -10);
}

void paintCardFrame(QPainter* painter, const QRect& rect, const QPalette& palette,
                    bool selected)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QColor color = selected ? palette.color(QPalette::Highlight)
                                  : palette.color(QPalette::Mid);
    painter->setPen(QPen(color, selected ? 2 : 1, Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
    painter->setBrush(palette.color(QPalette::Base));
    // The pen is centred on the outline, so moving the outline in by one pixel keeps the 2-pixel
    // pen of a selected card inside the rectangle.
    painter->drawRoundedRect(rect.adjusted(1, 1, -1, -1), 8, 8, Qt::AbsoluteSize);
    painter->restore();
}

void paintCardText(QPainter* painter, const QRect& rect, const QPalette& palette,
                   const QString& title, const QString& body)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter->save();
    // Family and size come from the painter's current font, so the caller sets that first.
    QFont titleFont = painter->font();
    titleFont.setWeight(QFont::Bold);
    const QString trimmedBody = body.trimmed();
    painter->setFont(titleFont);
    painter->setPen(palette.color(QPalette::Text));
    if (trimmedBody.isEmpty()) {
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, title);
    } else {
        // Measured with practically unlimited height, to learn what the wrapped title really
        // needs. A title taller than the rectangle is held to its height, which leaves no room for
        // the body.
        const QFontMetricsF metrics(titleFont);
        const QRectF bounds = metrics.boundingRect(
            QRectF(0, 0, rect.width(), std::numeric_limits<int>::max() / 2.0),
            Qt::TextWordWrap, title);
        const int titleHeight = std::min(rect.height(), int(std::ceil(bounds.height())));
        const QRect titleRect(rect.left(), rect.top(), rect.width(), titleHeight);
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
        // bottom() is the last row inside a rectangle: a title 20 high from row 10 ends at row 29,
        // and the body starts at row 32 after two blank rows.
        if (rect.bottom() > titleRect.bottom() + 3) {
            QFont bodyFont = titleFont;
            bodyFont.setWeight(QFont::Normal);
            painter->setFont(bodyFont);
            painter->setPen(palette.color(QPalette::PlaceholderText));
            const QRect bodyRect(QPoint(rect.left(), titleRect.bottom() + 3),
                                 QPoint(rect.right(), rect.bottom()));
            painter->drawText(bodyRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              trimmedBody);
        }
    }
    painter->restore();
}

void paintDueLine(QPainter* painter, const QRect& rect, const QPalette& palette,
                  const QFont& font, QDate dueDate)
{
    painter->save();
    painter->setFont(font);
    // A card due today is not yet overdue.
    const QColor color = dueDate < QDate::currentDate()
                             ? QColor(192, 57, 43)
                             : palette.color(palette.currentColorGroup(),
                                             QPalette::PlaceholderText);
    painter->setPen(color);
    // A free function has no tr() of its own; translations are found only under this exact context
    // name.
    const QString text = QCoreApplication::translate("ks::desktop::KanbanBoard", "Due %1")
                             .arg(QLocale().toString(dueDate, QLocale::ShortFormat));
    // In a rectangle of rows 0 to 129 the strip takes rows 114 to 129.
    const QRect strip(rect.left(), rect.bottom() - 16 + 1, rect.width(), 16);
    painter->drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

void paintCollapseArrow(QPainter* painter, const QRect& rect, const QPalette& palette,
                        bool expanded)
{
    const QRectF square(rect.right() - 9, rect.top() + 1, 9, 9);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette.color(palette.currentColorGroup(), QPalette::PlaceholderText));
    QPolygonF triangle;
    if (expanded) {
        triangle << square.topLeft() << square.topRight()
                 << QPointF(square.center().x(), square.bottom());
    } else {
        triangle << square.topLeft() << square.bottomLeft()
                 << QPointF(square.right(), square.center().y());
    }
    painter->drawPolygon(triangle);
    painter->restore();
}

int wrappedTextHeight(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    // A width of zero or less is measured as 1.
    return metrics
        .boundingRect(QRect(0, 0, std::max(1, width), std::numeric_limits<int>::max() / 2),
                      Qt::TextWordWrap, text)
        .height();
}

} // namespace ks::desktop
