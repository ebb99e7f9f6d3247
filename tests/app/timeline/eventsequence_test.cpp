/*
 * Covers the order of events on the timeline: numbering them from 0, moving one to another index,
 * and turning a count of units into minutes. The first two return a map from id to position, so a
 * test compares the whole numbering and not just the event that moved.
 */
#include "app/timeline/eventsequence.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace ks::app {
namespace {

using test::tid;
using Positions = std::map<core::ContentId, int>;

TEST(EventSequenceTest, OrdinalThenStartThenId)
{
    EXPECT_EQ(eventSequence({}), Positions{});
    // Entries are ordinal, start, id. Ordinal -2 comes first despite its start of 900; within
    // ordinal 0 the start -10 beats 50, and the tie at 50 goes to the lower id.
    EXPECT_EQ(eventSequence({{1, 0, tid(1)}, {0, 50, tid(2)}, {0, 50, tid(3)}, {0, -10, tid(4)},
                             {-2, 900, tid(5)}}),
              (Positions{{tid(5), 0}, {tid(4), 1}, {tid(2), 2}, {tid(3), 3}, {tid(1), 4}}));
    // An id listed twice ends with its later position.
    EXPECT_EQ(eventSequence({{0, 0, tid(1)}, {1, 0, tid(2)}, {2, 0, tid(1)}}),
              (Positions{{tid(1), 2}, {tid(2), 1}}));
}

TEST(ReorderTimelineEventTest, MovesOneIdToTheClampedIndex)
{
    const std::vector<core::ContentId> order = {tid(1), tid(2), tid(3), tid(4)};
    struct Case
    {
        const char* name;
        int moved;
        // Index in the finished order, counted with the moved id already taken out: moving 1 to 2
        // gives 2, 3, 1, 4.
        int target;
        Positions expected;
    };
    const std::vector<Case> cases = {
        {"forward", 1, 2, {{tid(2), 0}, {tid(3), 1}, {tid(1), 2}, {tid(4), 3}}},
        {"backward", 4, 1, {{tid(1), 0}, {tid(4), 1}, {tid(2), 2}, {tid(3), 3}}},
        {"negative target: to the front", 3, -7, {{tid(3), 0}, {tid(1), 1}, {tid(2), 2},
                                                  {tid(4), 3}}},
        {"target past the end: to the end", 2, 99, {{tid(1), 0}, {tid(3), 1}, {tid(4), 2},
                                                    {tid(2), 3}}},
        {"own index", 2, 1, {{tid(1), 0}, {tid(2), 1}, {tid(3), 2}, {tid(4), 3}}},
        {"unknown id is not added", 9, 0, {{tid(1), 0}, {tid(2), 1}, {tid(3), 2}, {tid(4), 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reorderTimelineEvent(order, tid(c.moved), c.target), c.expected);
    }
    EXPECT_EQ(reorderTimelineEvent({}, tid(1), 0), Positions{});
}

TEST(MinutesForTest, SignedSixtyFourBitProduct)
{
    EXPECT_EQ(minutesFor(3, 1440), 4320);
    EXPECT_EQ(minutesFor(-2, 1440), -2880);
    // The expected value is widened before multiplying, since the product does not fit an int.
    EXPECT_EQ(minutesFor(std::numeric_limits<int>::max(), 1440),
              std::int64_t{std::numeric_limits<int>::max()} * 1440);
    // A product beyond 64 bits stops at the largest value instead of wrapping.
    EXPECT_EQ(minutesFor(2, std::numeric_limits<std::int64_t>::max()),
              std::numeric_limits<std::int64_t>::max());
}

} // namespace
} // namespace ks::app
