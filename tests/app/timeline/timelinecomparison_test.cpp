/*
 * Checks the comparison of two event lists, which yields one row for each pair of events and one
 * for each event left without a partner. Events pair by title, and a pair counts as changed when
 * its start or end differs. One table covers pairing, times and row order, and a last test
 * compares a list with itself.
 */
#include "app/timeline/timelinecomparison.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ks::app {

void PrintTo(const TimelineComparisonRow& row, std::ostream* os)
{
    *os << "{" << row.firstId.toString().right(3).toStdString() << "/"
        << row.secondId.toString().right(3).toStdString() << " \"" << row.title.toStdString()
        << "\" change " << static_cast<int>(row.change) << " [" << row.firstStart << ", "
        << row.firstEnd << "] [" << row.secondStart << ", " << row.secondEnd << "]}";
}

namespace {

using test::tid;
using C = TimelineChange;

TEST(CompareTimelinesTest, PairsByTrimmedLowerCaseTitleInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<ComparedEvent> first;
        std::vector<ComparedEvent> second;
        std::vector<TimelineComparisonRow> expected;
    };
    // Pairs come first, then events only in the first list, then those only in the second. A side
    // without an event has a null id and zero times, so those zeros are not real minutes. A pair
    // shows the title as the first list spells it, which is why " " stays untrimmed in the last
    // case.
    const std::vector<Case> cases = {
        {"two empty lists", {}, {}, {}},
        {"letter case and outer spaces pair, inner spacing does not",
         {{tid(1), "Battle of X", 0, 10}, {tid(2), "The  Fall", 5, 5}},
         {{tid(11), "  battle OF x ", 0, 10}, {tid(12), "The Fall", 5, 5}},
         {{tid(1), tid(11), "Battle of X", C::Unchanged, 0, 10, 0, 10},
          {tid(2), {}, "The  Fall", C::OnlyInFirst, 5, 5, 0, 0},
          {{}, tid(12), "The Fall", C::OnlyInSecond, 0, 0, 5, 5}}},
        {"start moved earlier, or only the end changed",
         {{tid(1), "A", 100, 200}, {tid(2), "B", 100, 200}},
         {{tid(11), "A", 80, 200}, {tid(12), "B", 100, 250}},
         {{tid(1), tid(11), "A", C::Changed, 100, 200, 80, 200},
          {tid(2), tid(12), "B", C::Changed, 100, 200, 100, 250}}},
        {"repeated titles pair in order; first-only rows come after the pairs",
         {{tid(1), "Dup", 0, 0}, {tid(2), "Dup", 1, 1}, {tid(3), "Solo", 2, 2}},
         {{tid(11), "dup", 0, 0}},
         {{tid(1), tid(11), "Dup", C::Unchanged, 0, 0, 0, 0},
          {tid(2), {}, "Dup", C::OnlyInFirst, 1, 1, 0, 0},
          {tid(3), {}, "Solo", C::OnlyInFirst, 2, 2, 0, 0}}},
        {"a first-only event early in the list still follows every pair",
         {{tid(1), "Only", 0, 0}, {tid(2), "Both", 1, 1}},
         {{tid(11), "Both", 1, 1}},
         {{tid(2), tid(11), "Both", C::Unchanged, 1, 1, 1, 1},
          {tid(1), {}, "Only", C::OnlyInFirst, 0, 0, 0, 0}}},
        {"empty titles pair with each other",
         {{tid(1), "", 0, 0}, {tid(2), " ", 3, 3}},
         {{tid(11), "", 0, 0}, {tid(12), "", 4, 4}},
         {{tid(1), tid(11), "", C::Unchanged, 0, 0, 0, 0},
          {tid(2), tid(12), " ", C::Changed, 3, 3, 4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compareTimelines(c.first, c.second), c.expected);
    }
}

TEST(CompareTimelinesTest, TimelineAgainstItselfIsUnchanged)
{
    const std::vector<ComparedEvent> events = {
        {tid(1), "A", 0, 10}, {tid(2), "a", 5, 6}, {tid(3), "B", -4, 4}};
    // "A" and "a" have the same key, so only pairing repeats in their order gives each event
    // itself as partner. Crossing them would set 0 to 10 against 5 to 6 and report changes.
    for (const TimelineComparisonRow& row : compareTimelines(events, events)) {
        EXPECT_EQ(row.change, C::Unchanged);
        EXPECT_EQ(row.firstId, row.secondId);
    }
    // Without this size check the loop above would also pass on an empty result.
    EXPECT_EQ(compareTimelines(events, events).size(), events.size());
}

} // namespace
} // namespace ks::app
