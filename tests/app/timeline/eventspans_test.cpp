/*
 * Exercises the arithmetic on minute spans: overlap of two spans, stepping to the neighbouring
 * event, counting events outside a range, dragging an edge and snapping to a nearby minute. The
 * functions share no state and each has its own test. Several tables include the smallest or
 * largest 64-bit minute, where a plain subtraction or addition would overflow.
 */
#include "app/timeline/eventspans.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace ks::app {
namespace {

using test::tid;
using test::maxMinute;
constexpr std::int64_t minMinute = std::numeric_limits<std::int64_t>::min();

// A span contains its start but not its end, so 0 to 10 and 10 to 20 share nothing. An instant has
// equal ends and still overlaps a span that contains it: 0 meets 0 to 10, while 10 does not.
TEST(SpansOverlapTest, HalfOpenSpansAndInstants)
{
    struct Case
    {
        const char* name;
        MinuteSpan a;
        MinuteSpan b;
        std::optional<MinuteSpan> expected;
    };
    const std::vector<Case> cases = {
        {"touching spans", {0, 10}, {10, 20}, std::nullopt},
        {"one minute in common", {0, 10}, {9, 20}, MinuteSpan{9, 10}},
        {"contained span", {0, 100}, {20, 30}, MinuteSpan{20, 30}},
        {"instant inside", {5, 5}, {0, 10}, MinuteSpan{5, 5}},
        {"instant at the end", {10, 10}, {0, 10}, std::nullopt},
        {"instant at the start", {0, 0}, {0, 10}, MinuteSpan{0, 0}},
        {"span then instant", {0, 10}, {0, 0}, MinuteSpan{0, 0}},
        {"equal instants", {3, 3}, {3, 3}, MinuteSpan{3, 3}},
        {"different instants", {3, 3}, {4, 4}, std::nullopt},
        {"extreme minutes", {minMinute, maxMinute}, {0, maxMinute}, MinuteSpan{0, maxMinute}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spansOverlap(c.a, c.b), c.expected);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(spansOverlap(c.b, c.a), c.expected);
    }
}

TEST(AdjacentTimelineEventTest, StepsByStartThenIdAndStopsAtTheEnds)
{
    // A (1) and B (2) at 100, C (3) at 50; the input order does not matter.
    const std::vector<TimelineEventSpan> spans = {
        {tid(2), 100, 500}, {tid(3), 50, 60}, {tid(1), 100, 100}};
    struct Case
    {
        const char* name;
        int current;
        int direction;
        int expected;
    };
    // The sorted order is 3, 1, 2: start 50 first, then the tie at 100 by id. Just the sign of the
    // direction counts, so -5 steps back once. At either end the current event is returned again,
    // whereas direction 0 gives the null id.
    const std::vector<Case> cases = {
        {"from A forward", 1, 1, 2},     {"from C back stays", 3, -1, 3},
        {"from B forward stays", 2, 1, 2}, {"from A back", 1, -1, 3},
        {"no current, back: last", 0, -1, 2}, {"no current, forward: first", 0, 1, 3},
        {"unknown current acts as none", 77, -5, 2}, {"direction 0", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(adjacentTimelineEvent(spans, tid(c.current), c.direction), tid(c.expected));
    }
    EXPECT_TRUE(adjacentTimelineEvent({}, tid(1), 1).isNull());
}

TEST(EventsOutsideRangeTest, TouchingCountsAsInside)
{
    const std::vector<TimelineEventSpan> spans = {{tid(1), 0, 10}, {tid(2), 20, 30}};
    // The flag is true here because both events miss the range. With 10 as the lower bound the
    // first event touches it and counts as inside, which leaves one outside and clears the flag;
    // an empty list does not set it either.
    EXPECT_EQ(eventsOutsideRange(spans, 11, 19), (OutsideCount{true, 2}));
    EXPECT_EQ(eventsOutsideRange(spans, 10, 19), (OutsideCount{false, 1}));
    EXPECT_EQ(eventsOutsideRange(spans, 0, 30), (OutsideCount{false, 0}));
    EXPECT_EQ(eventsOutsideRange({}, 0, 1), (OutsideCount{false, 0}));
    // A reversed span is taken between its smaller and its larger minute.
    EXPECT_EQ(eventsOutsideRange({{tid(1), 30, 15}}, 10, 19), (OutsideCount{false, 0}));
}

TEST(ResizeEventSpanTest, DraggedEdgeNeverPassesTheOther)
{
    using Result = std::pair<std::int64_t, std::int64_t>;
    struct Case
    {
        const char* name;
        std::int64_t start, duration;
        bool startEdge;
        std::int64_t to;
        Result expected;
    };
    // Results are start and duration. Dragging the start of 100 to 150 up to 170 stops at 150 with
    // duration 0; dragging it back to 90 keeps the end and gives 60. In the last two cases the
    // distance between the edges exceeds 64 bits, so the duration is capped at the largest value.
    const std::vector<Case> cases = {
        {"end before start leaves an instant", 100, 50, false, 80, {100, 0}},
        {"end later", 100, 50, false, 180, {100, 80}},
        {"start past the end leaves an instant at the end", 100, 50, true, 170, {150, 0}},
        {"start earlier", 100, 50, true, 90, {90, 60}},
        {"far drag clamps instead of overflowing", -10, 0, false, maxMinute, {-10, maxMinute}},
        {"end at the limit", maxMinute - 5, 50, true, minMinute, {minMinute, maxMinute}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resizeEventSpan(c.start, c.duration, c.startEdge, c.to), c.expected);
    }
}

TEST(SnapMinuteTest, NearestCandidateWithinTolerance)
{
    struct Case
    {
        const char* name;
        std::int64_t minute;
        std::vector<std::int64_t> candidates;
        std::int64_t tolerance;
        std::int64_t expected;
    };
    // The tolerance is inclusive: 95 is 5 away from 100 and wins at tolerance 5, but not at 4.
    // Candidates need not be sorted, and a tie goes to the smaller minute. From the smallest to
    // the largest minute the distance exceeds even the largest tolerance, so the minute stays.
    const std::vector<Case> cases = {
        {"nearest wins", 100, {95, 105, 130}, 5, 95},
        {"nothing near enough", 100, {95, 105, 130}, 4, 100},
        {"equally near: the earlier", 100, {103, 97}, 3, 97},
        {"exact hit", 100, {130, 100}, 1, 100},
        {"tolerance below 1", 100, {100}, 0, 100},
        {"no candidates", 100, {}, 10, 100},
        {"distance beyond 64 bits is too far", minMinute, {maxMinute}, maxMinute, minMinute},
        {"largest tolerance", 0, {maxMinute}, maxMinute, maxMinute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(snapMinute(c.minute, c.candidates, c.tolerance), c.expected);
    }
}

} // namespace
} // namespace ks::app
