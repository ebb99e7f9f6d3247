/*
 * Shifts a point one pixel on both axes: (10, 20) becomes (11, 21).
 */
#include "desktop/frame/besidepointer.h"

namespace ks::desktop {

QPoint besidePointer(const QPoint& globalPosition)
{
    return globalPosition + QPoint(1, 1);
}

} // namespace ks::desktop
