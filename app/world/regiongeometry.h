#pragma once
// Geometry of a map region's outline, in the map's fractional coordinates. The outline is
// closed: the last vertex connects back to the first.

#include "core/map.h"

namespace ks::app {

// Where the region's label goes: the area centroid (either orientation); the mean of the
// vertices when the area is nearly zero; (0, 0) without vertices.
core::MapPoint polygonCentroid(const core::MapRegion& region);

// Even-odd ray casting: false with fewer than 3 vertices. A point on a left edge is inside,
// on a right edge outside, so regions sharing an edge never both claim a point on it.
bool regionContainsPoint(const core::MapRegion& region, double x, double y);

} // namespace ks::app
