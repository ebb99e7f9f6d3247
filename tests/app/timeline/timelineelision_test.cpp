/*
 * Checks the time axis that shortens long stretches without events. Intervals are merged first,
 * then rebuild lays out the merged pieces and the gaps between them as segments, each with a real
 * and an axis range. The two mapping functions use those segments to convert minutes in either
 * direction. Before any rebuild, or after one without intervals, both leave a minute unchanged.
 */
#include "app/timeline/timelineelision.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

namespace ks::app {

void PrintTo(const ElisionSegment& s, std::ostream* os)
{
    *os << "{real " << s.realStart << "-" << s.realEnd << " axis " << s.axisStart << "-"
        << s.axisEnd << (s.elided ? " elided" : "") << (s.expanded ? " expanded" : "") << "}";
}

namespace {

using Segments = std::vector<ElisionSegment>;

TEST(MergeIntervalsTest, SortsNormalisesAndJoinsTouching)
{
    // Touching at 20 is enough to join 5 to 20 with 20 to 30. The reversed 50 to 40 becomes an
    // instant at its start, not the span 40 to 50.
    EXPECT_EQ(mergeIntervals({{20, 30}, {0, 10}, {5, 20}, {50, 40}, {1000, 1010}}),
              (std::vector<MinuteInterval>{{0, 30}, {50, 50}, {1000, 1010}}));
    EXPECT_EQ(mergeIntervals({}), std::vector<MinuteInterval>{});
    EXPECT_EQ(mergeIntervals({{5, 5}, {5, 5}}), (std::vector<MinuteInterval>{{5, 5}}));
}

TEST(TimelineElisionTest, SegmentsForGapsAndExpandedGaps)
{
    const std::vector<MinuteInterval> events = {{0, 10}, {5, 20}, {20, 30}, {1000, 1010}};
    struct Case
    {
        const char* name;
        std::vector<MinuteInterval> intervals;
        std::int64_t minGap, elidedLength;
        std::vector<std::int64_t> expanded;
        Segments expected;
    };
    // The shared events merge into 0 to 30 and 1000 to 1010. The gap of 970 minutes exceeds 100
    // and is drawn 5 long, so the second piece starts at axis minute 35. A gap is expanded by
    // naming its exact real start, here 30, and one of exactly the minimum length is not
    // shortened.
    const std::vector<Case> cases = {
        {"long gap elided",
         events, 100, 5, {},
         {{0, 30, 0, 30, false, false}, {30, 1000, 30, 35, true, false},
          {1000, 1010, 35, 45, false, false}}},
        {"listed gap start expands it",
         events, 100, 5, {30},
         {{0, 30, 0, 30, false, false}, {30, 1000, 30, 1000, false, true},
          {1000, 1010, 1000, 1010, false, false}}},
        {"listed start of no gap changes nothing",
         events, 100, 5, {25},
         {{0, 30, 0, 30, false, false}, {30, 1000, 30, 35, true, false},
          {1000, 1010, 35, 45, false, false}}},
        {"gap exactly minGap long is kept",
         {{0, 10}, {110, 120}}, 100, 5, {},
         {{0, 10, 0, 10, false, false}, {10, 110, 10, 110, false, false},
          {110, 120, 110, 120, false, false}}},
        {"one minute longer is elided; odd lengths count as 0 and 1",
         {{0, 10}, {111, 120}}, -4, 0, {},
         {{0, 10, 0, 10, false, false}, {10, 111, 10, 11, true, false},
          {111, 120, 11, 20, false, false}}},
        {"axis starts at the first event",
         {{500, 600}}, 0, 1, {},
         {{500, 600, 500, 600, false, false}}},
        {"no intervals: identity", {}, 10, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineElision elision;
        elision.rebuild(c.intervals, c.minGap, c.elidedLength, c.expanded);
        EXPECT_EQ(elision.segments(), c.expected);
        EXPECT_EQ(elision.hasElidedGaps(),
                  std::any_of(c.expected.begin(), c.expected.end(),
                              [](const ElisionSegment& s) { return s.elided; }));
    }
}

TEST(TimelineElisionTest, MapsBothWays)
{
    TimelineElision elision;
    elision.rebuild({{0, 10}, {5, 20}, {20, 30}, {1000, 1010}}, 100, 5, {});
    struct Case
    {
        std::int64_t real, axis, backToReal;
    };
    // Minute 515 is halfway through the gap from 30 to 1000, at 2.5 of its 5 axis minutes, which
    // rounds to 33. Going back, three fifths of 970 is 582 and gives 612, so minutes inside a
    // shortened gap do not survive the round trip. Past the last event the shift stays constant:
    // 2000 is 990 after 1010 and maps to 45 + 990 = 1035.
    const std::vector<Case> cases = {
        {-100, -100, -100}, {0, 0, 0},    {25, 25, 25},       {30, 30, 30},
        {515, 33, 612},     {1000, 35, 1000}, {1005, 40, 1005}, {2000, 1035, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.real);
        EXPECT_EQ(elision.toAxisMinute(c.real), c.axis);
        EXPECT_EQ(elision.toRealMinute(c.axis), c.backToReal);
    }

    TimelineElision identity;
    EXPECT_EQ(identity.toAxisMinute(123), 123);
    EXPECT_EQ(identity.toRealMinute(-7), -7);

    TimelineElision instant;
    // The only piece has zero length, so there is no span to scale by, yet minutes before, at and
    // after it must map to themselves.
    instant.rebuild({{50, 50}}, 0, 1, {});
    for (const std::int64_t minute : {std::int64_t{-3}, std::int64_t{50}, std::int64_t{99}}) {
        EXPECT_EQ(instant.toAxisMinute(minute), minute);
        EXPECT_EQ(instant.toRealMinute(minute), minute);
    }
}

// Tens of thousands of events a minute apart, every tenth after a long gap: each one's minute
// finds its own piece of the axis and comes back from it.
TEST(TimelineElisionTest, EachOfThousandsOfPiecesMapsBothWays)
{
    std::vector<MinuteInterval> instants;
    std::int64_t minute = 0;
    for (int i = 0; i < 30000; ++i) {
        // Instants one minute apart do not touch and so stay separate pieces. The jump at index 0
        // lies before the first event and makes no gap.
        minute += i % 10 == 0 ? 100000 : 1;
        instants.emplace_back(minute, minute);
    }
    TimelineElision elision;
    elision.rebuild(instants, 1000, 7, {});
    std::int64_t previous = std::numeric_limits<std::int64_t>::min();
    for (const auto& [real, end] : instants) {
        const std::int64_t axis = elision.toAxisMinute(real);
        // A strict rise shows that no two events share an axis minute, which the exact way back
        // depends on.
        EXPECT_GT(axis, previous);
        EXPECT_EQ(elision.toRealMinute(axis), real);
        previous = axis;
    }
    // A long gap is drawn 7 minutes long, a short one at its length.
    EXPECT_EQ(elision.toAxisMinute(instants[10].first) - elision.toAxisMinute(instants[9].first), 7);
    EXPECT_EQ(elision.toAxisMinute(instants[9].first) - elision.toAxisMinute(instants[8].first), 1);
}

TEST(TimelineElisionTest, ExtremeMinutesStayInRange)
{
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    TimelineElision elision;
    elision.rebuild({{lo, lo + 10}, {hi - 10, hi}}, 100, 5, {});
    // This has to stop the test on failure, because the next line indexes the second segment.
    ASSERT_EQ(elision.segments().size(), 3u);
    EXPECT_TRUE(elision.segments()[1].elided);
    // The gap is longer than a signed 64-bit number can hold, so its length must not be computed
    // as one. On the axis the pieces add up to 10 + 5 + 10 = 25.
    EXPECT_EQ(elision.toAxisMinute(hi), lo + 25);
    EXPECT_EQ(elision.toRealMinute(lo + 25), hi);
    // Minute 0 lies just past the middle of the gap, so a little over 2.5 rounds to 3, after the
    // 10 minutes of the first event.
    EXPECT_EQ(elision.toAxisMinute(0), lo + 13);
}

} // namespace
} // namespace ks::app
