/*
 * Checks the pure calculations behind drawing a timeline: stacking eras and labels into rows,
 * turning lifespans into bars, widening uncertain dates into bands and sizing an exported image.
 * The functions take plain numbers and small structs and return values, so no widget is needed.
 * Much of the input is reversed, negative or extreme, to fix what such values give.
 */
#include "app/timeline/timelinedrawing.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace ks::app {
namespace {

using test::tid;
using Q = core::DatePrecision;

TEST(RowStackingTest, ErasAndLabels)
{
    const auto era = [](std::int64_t start, std::int64_t end) {
        return core::TimelineEra{"", start, end, ""};
    };
    // An era takes the lowest band that is free at its start, and a band is free again at the very
    // minute its last era ends. So 100 to 200 returns to band 0, while 50 to 150 needs band 1.
    EXPECT_EQ(eraBands({era(0, 100), era(50, 150), era(100, 200)}),
              (std::vector<int>{0, 1, 0}));
    // Sorted by start (stably), rows reported in input order; a reversed era ends at its start.
    EXPECT_EQ(eraBands({era(100, 200), era(0, 100), era(60, 10), era(60, 70)}),
              (std::vector<int>{0, 0, 1, 1}));
    EXPECT_TRUE(eraBands({}).empty());

    // The first label covers 10 to 40. One that starts at 40 fits behind it, but one at 39 needs a
    // new row.
    EXPECT_EQ(labelRows({10, 40}, {30, 5}), (std::vector<int>{0, 0}));
    EXPECT_EQ(labelRows({10, 39}, {30, 5}), (std::vector<int>{0, 1}));
    EXPECT_EQ(labelRows({5, 5, 5}, {0, -3, 0}), (std::vector<int>{0, 0, 0}));
    // Positions without a matching width get no row.
    EXPECT_EQ(labelRows({0, 1, 2}, {10}), (std::vector<int>{0}));
    // The first label's right edge lies beyond the int range. The sum must neither wrap nor be cut
    // to the maximum, or the second label would land in row 0.
    EXPECT_EQ(labelRows({std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
                        {std::numeric_limits<int>::max(), 1}),
              (std::vector<int>{0, 1}));
}

TEST(LifespanBarsTest, BirthRequiredDeathOptional)
{
    const std::vector<LifespanEntry> entries = {
        {tid(1), "Unborn", std::nullopt, 50},
        {tid(2), "Late", 300, 400},
        {tid(3), "Open", 100, std::nullopt},
        {tid(4), "Backwards", 300, 10},
        {tid(5), "Brief", 100, 100},
    };
    // Bars are sorted by birth. A missing death, or one before the birth, gives a bar that ends at
    // its start and is marked open, whereas a death equal to the birth is a real end.
    EXPECT_EQ(lifespanBars(entries), (std::vector<LifespanBar>{
                                         {tid(3), "Open", 100, 100, true},
                                         {tid(5), "Brief", 100, 100, false},
                                         {tid(2), "Late", 300, 400, false},
                                         {tid(4), "Backwards", 300, 300, true},
                                     }));
}

TEST(QualifierBandTest, BandByQualifier)
{
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
    struct Case
    {
        const char* name;
        Q qualifier;
        std::int64_t start, end, pad;
        QualifierBand expected;
    };
    // The minutes are put in order and a negative pad counts as 0 before the band is built, so 200
    // to 100 with pad 10 gives 90 to 210. Adding the pad at the largest minute has to stop there
    // instead of overflowing.
    const std::vector<Case> cases = {
        {"circa", Q::Circa, 100, 200, 10, {90, 210, true, false, false}},
        {"before", Q::Before, 100, 200, 10, {90, 100, true, true, false}},
        {"after", Q::After, 100, 200, 10, {200, 210, true, false, true}},
        {"during", Q::During, 100, 200, 10, {100, 200, true, false, false}},
        {"during an instant", Q::During, 100, 100, 10, {100, 110, true, false, false}},
        {"exact", Q::Exact, 100, 200, 10, {100, 200, false, false, false}},
        {"reversed minutes", Q::Circa, 200, 100, 10, {90, 210, true, false, false}},
        {"negative pad", Q::Circa, 100, 200, -10, {100, 200, true, false, false}},
        {"unknown qualifier", static_cast<Q>(9), 200, 100, 10, {100, 200, false, false, false}},
        {"pad at the end of time", Q::After, 0, big, 10, {big, big, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qualifierBand(c.qualifier, c.start, c.end, c.pad), c.expected);
    }
}

TEST(ExportScaleForRangeTest, WidthAndHeightWithinLimits)
{
    struct Case
    {
        const char* name;
        std::int64_t range;
        double perDay;
        int lanes;
        int extra;
        QSize expected;
    };
    // The width is 96 plus days times pixels per day, with at least 480 for the latter: two days
    // at 300 give 696. The height is 36 + 3 * 90 + 24 = 330 plus the extra. Both sides are capped
    // at 20000.
    const std::vector<Case> cases = {
        {"two days at 300 px", 2 * 1440, 300, 3, 0, {696, 330}},
        {"one day at 100 px: at least 480", 1440, 100, 3, 0, {576, 330}},
        {"a year at 100 px: at most the side", 365 * 1440, 100, 3, 0, {20000, 330}},
        {"series add height", 1440, 100, 3, 160, {576, 490}},
        {"not a number: the least width", 1440, std::numeric_limits<double>::quiet_NaN(), 0, 0,
         {576, 60}},
        {"too many lanes: the side", 1440, 100, 1000, 0, {576, 20000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exportScaleForRange(c.range, c.perDay, 96, 36, c.lanes, 90, c.extra, 24, 480,
                                      20000),
                  c.expected);
    }
    // Negative sizes and an empty range still have to give an image of at least one pixel each
    // way.
    EXPECT_EQ(exportScaleForRange(0, 1, -5, -1, -2, 90, -1, -1, 0, 100), QSize(1, 1));
}

} // namespace
} // namespace ks::app
