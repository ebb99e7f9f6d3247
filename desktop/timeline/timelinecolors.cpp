/*
 * Derives colours for painting and leaves the caller's colour unchanged.
 */
#include "desktop/timeline/timelinecolors.h"

namespace ks::desktop {

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QColor contrastColor(const QColor& fill)
{
    // Green weighs most and blue least: pure green gives 0.587 and so black text, pure red 0.299
    // and so white.
    const double luminance =
        (0.299 * fill.red() + 0.587 * fill.green() + 0.114 * fill.blue()) / 255.0;
    return luminance >= 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace ks::desktop
