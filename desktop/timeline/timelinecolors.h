#pragma once
// Colour steps the timeline's painting shares.

#include <QColor>

namespace ks::desktop {

// The colour with its alpha replaced.
QColor withAlpha(QColor color, int alpha);

// Black on light fills, white on dark ones, for text drawn over the fill.
QColor contrastColor(const QColor& fill);

} // namespace ks::desktop
