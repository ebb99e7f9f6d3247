#include "app/timeline/lanepacking.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace ks::app {
namespace {

using test::tid;

LaneLayoutMetrics metrics()
{
    LaneLayoutMetrics m;
    m.area = QRect(0, 0, 800, 600);
    m.rowHeight = 20;
    m.rowGap = 4;
    m.laneGap = 6;
    m.axisClearance = 30;
    m.minBoxWidth = 46;
    m.extentBarHeight = 3;
    m.extentBarGap = 2;
    return m;
}

LaneItem item(int id, int x, int width, int rowSpan = 1, int xEnd = -1)
{
    return {tid(id), x, xEnd < 0 ? x : xEnd, width, rowSpan};
}

TEST(AssignBoxRowsTest, FirstFitWithMultiRowBoxes)
{
    struct Case
    {
        const char* name;
        std::vector<LaneItem> items; // already sorted
        std::vector<int> expectedRows;
        int expectedCount;
    };
    const std::vector<Case> cases = {
        {"boxes return to the inner row once there is room",
         {item(1, 0, 30), item(2, 10, 30), item(3, 60, 30)}, {0, 1, 0}, 2},
        {"the gap must fit too", {item(1, 0, 46), item(2, 49, 10)}, {0, 1}, 2},
        {"a two-row box skips past a taken row",
         {item(1, 0, 10), item(2, 0, 100), item(3, 60, 10, 2)}, {0, 1, 2}, 4},
        {"a two-row box fits where the rows free up",
         {item(1, 0, 100), item(2, 0, 10), item(3, 60, 10, 2)}, {0, 1, 1}, 3},
        {"a two-row box takes the two inner rows when free",
         {item(1, 0, 10, 2), item(2, 60, 10, 2)}, {0, 0}, 2},
        {"span below 1 counts as 1", {item(1, 0, 10, 0), item(2, 0, 10, -4)}, {0, 1}, 2},
        {"no items", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int count = -1;
        EXPECT_EQ(assignBoxRows(c.items, metrics(), count), c.expectedRows);
        EXPECT_EQ(count, c.expectedCount);
    }
}

// Boxes crowded at one spot open a row each, thousands of them: the rows are still the first
// fit counted from the axis, as a walk out from the axis row by row finds them.
TEST(AssignBoxRowsTest, ACrowdOfBoxesGetsTheRowsAWalkFromTheAxisFinds)
{
    const LaneLayoutMetrics m = metrics();
    const auto walkFromTheAxis = [&m](const std::vector<LaneItem>& items) {
        std::vector<std::int64_t> ends;
        std::vector<int> rows;
        for (const LaneItem& each : items) {
            const int span = std::max(each.rowSpan, 1);
            const auto isFree = [&](std::size_t k) {
                return k >= ends.size() || ends[k] + m.rowGap <= each.x;
            };
            std::size_t start = 0;
            while (true) {
                int j = 0;
                while (j < span && isFree(start + std::size_t(j)))
                    ++j;
                if (j == span)
                    break;
                start += std::size_t(j) + 1;
            }
            if (ends.size() < start + std::size_t(span))
                ends.resize(start + std::size_t(span), std::numeric_limits<std::int64_t>::min() / 2);
            for (std::size_t k = start; k < start + std::size_t(span); ++k)
                ends[k] = each.x + std::max(m.minBoxWidth, each.width);
            rows.push_back(int(start));
        }
        return std::pair(rows, int(ends.size()));
    };
    std::vector<LaneItem> items;
    // A few thousand boxes a pixel or two apart, some of two or three rows, then a gap wide
    // enough for every row to free up, and a few more.
    std::uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    int x = 0;
    for (int i = 0; i < 3000; ++i) {
        x += int(next() % 3);
        items.push_back(item(i, x, 40 + int(next() % 80), next() % 17 == 0 ? 2 + int(next() % 2) : 1));
    }
    for (int i = 0; i < 5; ++i)
        items.push_back(item(3000 + i, x + 1000 + i * 200, 40));
    const auto [expectedRows, expectedCount] = walkFromTheAxis(items);
    int count = -1;
    EXPECT_EQ(assignBoxRows(items, m, count), expectedRows);
    EXPECT_EQ(count, expectedCount);
    EXPECT_GT(count, 50);
}

TEST(LayoutLaneTest, SortsByXThenIdAndSizesTheLane)
{
    const LaidOutLane a = layoutLane({true, {item(2, 0, 30), item(1, 0, 30)}, false}, metrics());
    const LaidOutLane b = layoutLane({true, {item(1, 0, 30), item(2, 0, 30)}, false}, metrics());
    ASSERT_EQ(a.items.size(), 2u);
    EXPECT_EQ(a.items[0].eventId, tid(1));
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.rowCount, 2);
    EXPECT_EQ(a.height, 3 * 4 + 2 * 20);
    EXPECT_EQ(layoutLane({false, {}, false}, metrics()).height, 2 * 4 + 20);
}

TEST(PackLaneBoxesTest, LanesBoxesAndConnectorsAroundTheAxis)
{
    // Each two-row lane (52 high) and a one-row lane (28 high).
    const std::vector<LaneInput> lanes = {
        {true, {item(1, 10, 30), item(2, 20, 30)}, false},
        {false, {item(3, 100, 30), item(4, 110, 30)}, false},
        {true, {item(5, 0, 10)}, false},
        {false, {item(6, 0, 10)}, false},
    };
    const LaneLayout layout = packLaneBoxes(lanes, metrics());
    EXPECT_EQ(layout.axisY, 300);
    ASSERT_EQ(layout.lanes.size(), 4u);
    EXPECT_EQ(layout.lanes[0].rect, QRect(0, 330, 800, 52));
    EXPECT_EQ(layout.lanes[0].rect.bottom(), 381);
    EXPECT_EQ(layout.lanes[1].rect, QRect(0, 218, 800, 52));
    EXPECT_EQ(layout.lanes[1].rect.bottom(), 269);
    EXPECT_EQ(layout.lanes[2].rect.top(), 381 + 6);
    EXPECT_EQ(layout.lanes[3].rect.bottom(), 218 - 6 - 1);
    EXPECT_EQ(layout.lanes[0].rowCount, 2);
    EXPECT_TRUE(layout.lanes[0].below);
    EXPECT_FALSE(layout.lanes[1].below);

    ASSERT_EQ(layout.boxes.size(), 6u);
    // Below: row 1 starts one pitch (24) further from the axis.
    EXPECT_EQ(layout.boxes[0].box, QRect(10, 334, 46, 20));
    EXPECT_EQ(layout.boxes[1].box, QRect(20, 358, 46, 20));
    EXPECT_EQ(layout.boxes[1].row, 1);
    EXPECT_EQ(layout.boxes[1].connectorFrom, QPoint(20, 358));
    EXPECT_EQ(layout.boxes[1].connectorTo, QPoint(20, 300));
    // Above: row 0 ends a gap above the lane's bottom; its connector leaves from the bottom.
    EXPECT_EQ(layout.boxes[2].box, QRect(100, 245, 46, 20));
    EXPECT_EQ(layout.boxes[2].connectorFrom, QPoint(100, 264));
    EXPECT_EQ(layout.boxes[3].box.top(), 221);
    EXPECT_TRUE(layout.boxes[0].extentBar.isNull());
}

TEST(PackLaneBoxesTest, MultiRowBoxHeightAndPlacement)
{
    const LaneLayout layout = packLaneBoxes(
        {{true, {item(1, 0, 30, 3)}, false}, {false, {item(2, 0, 30, 2)}, false}}, metrics());
    // Three rows: 3 x 20 + 2 x 4 high; above, the box's top is (row + span) pitches up.
    EXPECT_EQ(layout.boxes[0].box, QRect(0, 334, 46, 68));
    const QRect above = layout.lanes[1].rect;
    EXPECT_EQ(layout.boxes[1].box, QRect(0, above.bottom() - 48, 46, 44));
}

TEST(PackLaneBoxesTest, TheAxisGivesTheCrowdedSideTheRoomTheOtherDoesNotNeed)
{
    // Twelve boxes on one spot: a lane of 12 rows, 12 x 20 + 13 x 4 = 292 high.
    const auto crowded = [](bool below) {
        LaneInput lane{below, {}, false};
        for (int i = 0; i < 12; ++i)
            lane.items.push_back(item(i + 1, 0, 30));
        return lane;
    };
    struct Case
    {
        const char* name;
        std::vector<LaneInput> lanes;
        int axisY;
    };
    const Case cases[] = {
        // 30 + 292 above, the 30 of the tick labels below: the axis moves down by 22.
        {"one crowded lane above", {crowded(false)}, 322},
        {"one crowded lane below", {crowded(true)}, 278},
        // Below, a lane of one row (28) wants 58 of its 300: the axis gives up to 242.
        {"crowded above, light below", {crowded(false), {true, {item(20, 0, 30)}, false}}, 322},
        // Both sides need more than their half: neither can give.
        {"crowded on both sides", {crowded(false), crowded(true)}, 300},
        // Nothing overflows: the middle.
        {"light on both sides", {{false, {item(1, 0, 30)}, false}, {true, {item(2, 0, 30)}, false}},
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaneLayout layout = packLaneBoxes(c.lanes, metrics());
        EXPECT_EQ(layout.axisY, c.axisY);
        // Whatever a side can be given, the lanes on it stay the same height.
        for (const LanePlacement& lane : layout.lanes) {
            if (lane.rowCount == 12) {
                EXPECT_EQ(lane.rect.height(), 292);
            }
        }
    }
    // A crowded lane alone has every row inside the area once the axis has moved.
    const LaneLayout alone = packLaneBoxes({crowded(false)}, metrics());
    EXPECT_GE(alone.lanes[0].rect.top(), 0);
}

TEST(PackLaneBoxesTest, ExtentBarsPackIntoRowsPerSide)
{
    const std::vector<LaneInput> lanes = {
        {true, {item(1, 0, 10, 1, 100), item(2, 100, 10, 1, 150), item(3, 200, 10)}, true},
        {false, {item(4, 0, 10, 1, 100), item(5, 102, 10, 1, 150)}, true},
        {true, {item(6, 0, 10, 1, 500)}, false},
    };
    const LaneLayout layout = packLaneBoxes(lanes, metrics());
    ASSERT_EQ(layout.boxes.size(), 6u);
    EXPECT_EQ(layout.boxes[0].extentBar, QRect(0, 304, 100, 3));
    EXPECT_EQ(layout.boxes[1].extentBar, QRect(100, 309, 50, 3));
    EXPECT_TRUE(layout.boxes[2].extentBar.isNull()); // an instant
    EXPECT_EQ(layout.boxes[3].extentBar, QRect(0, 293, 100, 3));
    EXPECT_EQ(layout.boxes[4].extentBar, QRect(102, 293, 48, 3));
    EXPECT_TRUE(layout.boxes[5].extentBar.isNull()); // its lane shows no extents
}

TEST(LaneSidesTest, FlaggedLanesBelowElseSecondHalfBelow)
{
    struct Case
    {
        const char* name;
        std::vector<int> flags;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"three unflagged", {0, 0, 0}, {0, 0, 1}},
        {"four unflagged", {0, 0, 0, 0}, {0, 0, 1, 1}},
        {"flags decide alone", {0, 1, 0}, {0, 1, 0}},
        {"one lane stays above", {0}, {0}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(laneSides(c.flags), c.expected);
    }
}

TEST(SpanNearBandTest, WithinSlackEitherOrder)
{
    EXPECT_TRUE(spanNearBand(-600, -512, 0, 800, 512));
    EXPECT_FALSE(spanNearBand(-600, -513, 0, 800, 512));
    EXPECT_TRUE(spanNearBand(1312, 1400, 0, 800, 512));
    EXPECT_FALSE(spanNearBand(1400, 1313, 0, 800, 512));
    constexpr int big = std::numeric_limits<int>::max();
    EXPECT_TRUE(spanNearBand(big, big, big - 10, big, big));
    EXPECT_FALSE(spanNearBand(-big - 1, -big - 1, big - 10, big, 100));
}

} // namespace
} // namespace ks::app
