/*
 * Breaks a list of owned items into rows. The same routine, layOut, does the arithmetic for
 * placing and for measuring, so the height reported for a width matches the rows that setGeometry
 * then produces at that width.
 */
#include "desktop/frame/flowlayout.h"

#include <QWidget>

#include <algorithm>

namespace ks::desktop {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), gap_(spacing)
{
    setContentsMargins(spacing, spacing, spacing, spacing);
}

FlowLayout::~FlowLayout()
{
    // takeAt removes the item from the list before it is deleted, and its null on an empty list
    // ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::count() const
{
    return int(items_.size());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    layOut(rect, true);
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return layOut(QRect(0, 0, width, 0), false);
}

// For a width of 100, a spacing of 10 and three items of 30 by 20, the first two go to x 10 and
// 50. The third would end at 120, past the edge at 89, so it goes to x 10, y 40, and the result is
// 40 + 20 + 10 = 70.
int FlowLayout::layOut(const QRect& rect, bool placing) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items_) {
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + gap_;
        // Only the item's own width counts against the right edge, not the gap after it; an
        // item wider than the row stays alone on its row at its full size.
        if (nextX - gap_ > area.right() && lineHeight > 0) {
            x = area.x();
            y += lineHeight + gap_;
            nextX = x + hint.width() + gap_;
            lineHeight = 0;
        }
        if (placing)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // Taking off rect.y() makes the result independent of where the rectangle lies; without items
    // it is the two vertical margins.
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace ks::desktop
