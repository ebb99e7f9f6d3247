/*
 * Checks the path from timed values, stored as text, to a graph: parsing and writing numbers,
 * gathering the points and range of a key, and placing a value in a lane. Entries that do not
 * parse leave no point in a series. The last test covers how saved arrangements are matched to the
 * labels now present.
 */
#include "app/timeline/valueseries.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace ks::app {
namespace {

using core::TimedValue;
using core::TimelineSeriesArrangement;

TEST(ParseNumericValueTest, FiniteCLocaleNumbersOnly)
{
    struct Case
    {
        const char* text;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {" 42 ", 42.0}, {"1e3", 1000.0}, {"-0.5", -0.5}, {"1,5", std::nullopt},
        {"", std::nullopt}, {"abc", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e400", std::nullopt}, {"1 000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseNumericValue(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(WithTimedValueTest, ReplacesTheMatchingEntryOrAppends)
{
    const std::vector<TimedValue> start = {
        {"hp", 10, "1"}, {"gold", 10, "7"}, {"hp", 10, "dup"}, {"hp", 20, "3"}};
    struct Case
    {
        const char* name;
        QString key;
        std::int64_t instant;
        double value;
        std::vector<TimedValue> expected;
    };
    // Key and instant must both match, and a later duplicate stays as it is. New entries go at the
    // end, not in time order: HP at 10 follows hp at 20. Numbers keep at most 15 significant
    // digits, so 1/3 does not read back as the same double.
    const std::vector<Case> cases = {
        {"first match replaced only",
         "hp", 10, 2.5,
         {{"hp", 10, "2.5"}, {"gold", 10, "7"}, {"hp", 10, "dup"}, {"hp", 20, "3"}}},
        {"new instant appended",
         "hp", 30, 1.0 / 3.0,
         {{"hp", 10, "1"}, {"gold", 10, "7"}, {"hp", 10, "dup"}, {"hp", 20, "3"},
          {"hp", 30, "0.333333333333333"}}},
        {"key matched exactly, exponent notation",
         "HP", 10, 1e20,
         {{"hp", 10, "1"}, {"gold", 10, "7"}, {"hp", 10, "dup"}, {"hp", 20, "3"},
          {"HP", 10, "1e+20"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withTimedValue(start, c.key, c.instant, c.value), c.expected);
    }
}

TEST(ValueSeriesTest, KeysSeriesAndRange)
{
    const std::vector<TimedValue> values = {
        {"b", 10, "1"},  {"A", 5, "2"},  {"a", 1, "x"},  {"a", 2, "4"},
        {"t", 10, "1"},  {"t", 20, "x"}, {"t", 10, "3"}, {"t", 5, "-2"},
        {"only", 1, "x"},
    };
    // One numeric value is enough for a key to be listed: "a" qualifies through 4 despite its x,
    // while "only" drops out.
    EXPECT_EQ(numericTimedValueKeys(values), (std::vector<QString>{"A", "a", "b", "t"}));

    // Points are sorted by instant, and the last numeric entry for an instant wins: 10 gives 3,
    // not 1, and the x at 20 leaves no point.
    const ValueSeries series = buildValueSeries(values, "t");
    EXPECT_EQ(series, (ValueSeries{"t", {{5, -2.0}, {10, 3.0}}}));
    EXPECT_EQ(seriesValueRange(series), (ValueRange{-2.0, 3.0}));
    EXPECT_EQ(seriesValueRange(buildValueSeries(values, "b")), (ValueRange{1.0, 1.0}));
    EXPECT_EQ(buildValueSeries(values, "only").points.size(), 0u);
    EXPECT_EQ(seriesValueRange(buildValueSeries(values, "T")), std::nullopt);
}

TEST(ValueToLaneYTest, MaximumAtTopMinimumAtBottom)
{
    constexpr double big = std::numeric_limits<double>::max();
    struct Case
    {
        const char* name;
        double value, minimum, maximum;
        int top, height;
        int expected;
    };
    // Four pixels stay free at top and bottom, so a lane at 100 with height 48 uses 104 to 144.
    // For 0.5 in 0 to 80 the position is 84 - 0.5 = 83.5, rounded to 84. An empty or reversed
    // range gives the middle. The difference between big and -big is infinite as a double, so it
    // cannot serve as a divisor.
    const std::vector<Case> cases = {
        {"maximum", 10, 0, 10, 100, 48, 104},
        {"minimum", 0, 0, 10, 100, 48, 144},
        {"midpoint", 5, 0, 10, 100, 48, 124},
        {"above the range", 99, 0, 10, 100, 48, 104},
        {"below the range", -99, 0, 10, 100, 48, 144},
        {"half a pixel rounds away from zero", 0.5, 0, 80, 0, 88, 84},
        {"lane too low", 5, 0, 10, 100, 8, 104},
        {"empty range", 5, 3, 3, 100, 48, 124},
        {"reversed range", 5, 10, 0, 100, 48, 124},
        {"range wider than a double", 0, -big, big, 0, 48, 24},
        {"pixel sums beyond int", 0, 0, 1, std::numeric_limits<int>::max(), 100,
         std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valueToLaneY(c.value, c.minimum, c.maximum, c.top, c.height), c.expected);
    }
}

TEST(SeriesArrangementTest, SavedOrderFirstThenNewLabels)
{
    using A = TimelineSeriesArrangement;
    struct Case
    {
        const char* name;
        std::vector<QString> labels;
        std::vector<A> saved;
        std::vector<A> expected;
    };
    // A saved entry is used for one label at most. The second A finds no entry of its own, because
    // the repeated saved A is dropped, and so gets cleared flags.
    const std::vector<Case> cases = {
        {"saved order and flags, gone labels dropped",
         {"A", "B", "C"},
         {{"B", true, false}, {"X", false, false}, {"A", false, true}},
         {{"B", true, false}, {"A", false, true}, {"C", false, false}}},
        {"repeated labels: each occurrence once, saved repeats dropped",
         {"A", "A", "B"},
         {{"A", true, false}, {"A", false, true}},
         {{"A", true, false}, {"A", false, false}, {"B", false, false}}},
        {"nothing saved", {"A"}, {}, {{"A", false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mergeSeriesArrangements(c.labels, c.saved), c.expected);
    }
    // The kept entries stay in their given order, B before A, and are not sorted.
    EXPECT_EQ(namedSeriesArrangements({{"", true, false}, {"B", false, true}, {"", false, false},
                                       {"A", false, false}}),
              (std::vector<A>{{"B", false, true}, {"A", false, false}}));
}

} // namespace
} // namespace ks::app
