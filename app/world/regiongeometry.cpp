/*
 * Computes a label position and a hit test for a region's outline. Both functions walk the edges
 * with a pair of indexes, where j trails i by one vertex and starts at the last, so the closing
 * edge is included.
 */
#include "app/world/regiongeometry.h"

#include <cmath>

namespace ks::app {

core::MapPoint polygonCentroid(const core::MapRegion& region)
{
    const std::vector<core::MapPoint>& points = region.points;
    const std::size_t n = points.size();
    if (n == 0)
        return {};
    double area2 = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double c = points[j].x * points[i].y - points[i].x * points[j].y;
        area2 += c;
        sx += (points[i].x + points[j].x) * c;
        sy += (points[i].y + points[j].y) * c;
    }
    const double area = area2 * 0.5;
    // Points on one line, or a single point, enclose no area, and the division below would blow
    // up.
    if (std::abs(area) < 1e-12) {
        core::MapPoint mean;
        for (const core::MapPoint& p : points) {
            mean.x += p.x;
            mean.y += p.y;
        }
        mean.x /= double(n);
        mean.y /= double(n);
        return mean;
    }
    // The area keeps its sign: for the opposite orientation the sums change sign too, and the two
    // cancel.
    const double scale = 1.0 / (6.0 * area);
    return {sx * scale, sy * scale};
}

bool regionContainsPoint(const core::MapRegion& region, double x, double y)
{
    const std::vector<core::MapPoint>& points = region.points;
    const std::size_t n = points.size();
    if (n < 3)
        return false;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const core::MapPoint& a = points[i];
        const core::MapPoint& b = points[j];
        // The first test holds only when the edge's ends lie on different sides of y. That skips
        // horizontal edges, so b.y - a.y is never 0 in the division. The second test counts
        // crossings to the right of the point.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

} // namespace ks::app
