/*
 * Checks polygonCentroid and regionContainsPoint on small outlines whose answers can be worked out
 * by hand. Each test walks a table of named cases, turns the points into a MapRegion through
 * region() and compares the result of one call with the expected value. SCOPED_TRACE puts the case
 * name into a failure message. Outlines close implicitly: no case repeats its first vertex at the
 * end.
 */
#include "app/world/regiongeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

core::MapRegion region(std::vector<core::MapPoint> points)
{
    core::MapRegion r;
    r.points = std::move(points);
    return r;
}

TEST(RegionGeometryTest, CentroidOfOutlines)
{
    struct Case
    {
        const char* name;
        std::vector<core::MapPoint> points;
        core::MapPoint expected;
    };
    const std::vector<Case> cases = {
        {"no vertices", {}, {0, 0}},
        {"one vertex", {{0.3, 0.7}}, {0.3, 0.7}},
        {"two vertices: the midpoint", {{0.2, 0.2}, {0.4, 0.6}}, {0.3, 0.4}},
        {"collinear: the mean", {{0, 0}, {0.5, 0.5}, {0.7, 0.7}}, {0.4, 0.4}},
        {"unit square, counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0.5, 0.5}},
        {"unit square, clockwise", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {0.5, 0.5}},
        // The area centroid, not the vertex mean: the extra vertex on the edge pulls
        // nothing.
        {"triangle with a vertex on an edge", {{0, 0}, {0.5, 0}, {1, 0}, {0, 1}},
         {1.0 / 3, 1.0 / 3}},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {5.0 / 6, 5.0 / 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::MapPoint p = polygonCentroid(region(c.points));
        // Thirds and sixths have no exact double form, hence the tolerance. The L shape is three
        // unit squares centred at (0.5, 0.5), (1.5, 0.5) and (0.5, 1.5), which average to 2.5 / 3
        // = 5/6 on both axes.
        EXPECT_NEAR(p.x, c.expected.x, 1e-12);
        EXPECT_NEAR(p.y, c.expected.y, 1e-12);
    }
}

TEST(RegionGeometryTest, ContainsByEvenOddRule)
{
    // left and right share the edge x = 1. A point on it has to fall in one square only, so left
    // and bottom edges count as inside, right and top edges as outside.
    const std::vector<core::MapPoint> left = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<core::MapPoint> right = {{1, 0}, {2, 0}, {2, 1}, {1, 1}};
    // A bow tie crossing itself at (0.5, 0.5) and a square drawn twice round.
    const std::vector<core::MapPoint> bowTie = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    // At height 0.5 the star's edges cross at x of about 0.18, 0.35, 0.65 and 0.82. Two of them
    // lie to the right of (0.5, 0.5), an even number, so the centre is outside.
    const std::vector<core::MapPoint> star = {{0.5, 0}, {0.8, 1}, {0, 0.35}, {1, 0.35}, {0.2, 1}};
    struct Case
    {
        const char* name;
        std::vector<core::MapPoint> points;
        double x, y;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"fewer than three vertices", {{0, 0}, {1, 1}}, 0.5, 0.5, false},
        {"inside the square", left, 0.5, 0.5, true},
        {"outside the square", left, 1.5, 0.5, false},
        {"on the left edge: inside", left, 0.0, 0.5, true},
        {"on the right edge: outside", left, 1.0, 0.5, false},
        {"the shared edge belongs to the right-hand square", right, 1.0, 0.5, true},
        {"bottom edge height counts as below the ray", left, 0.5, 0.0, true},
        {"top edge height is outside", left, 0.5, 1.0, false},
        {"bow tie lobe", bowTie, 0.1, 0.5, true},
        {"bow tie waist gap", bowTie, 0.5, 0.1, false},
        {"pentagram point", star, 0.5, 0.1, true},
        {"pentagram centre is covered twice: outside", star, 0.5, 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(regionContainsPoint(region(c.points), c.x, c.y), c.inside);
    }
}

} // namespace
} // namespace ks::app
