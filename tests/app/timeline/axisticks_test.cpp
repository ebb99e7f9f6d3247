/*
 * Checks how a time axis gets its ticks and labels, from the choice of a step down to the text
 * drawn. Times are minutes counted from the start of 1 January of year 1, and may be negative.
 * axisTicks takes a range, a width in pixels and the least spacings, picks a step that fits and
 * returns minor ticks plus major ones that give their context. The functions for step length, fit,
 * first boundary, tick list and labels are also tested one by one, so a failure in axisTicks can
 * be traced to its part. The last two tests cover the dropping of crowded labels and the text for
 * an event with its dates.
 */
#include "app/timeline/axisticks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ks::app {

// GoogleTest finds this by argument-dependent lookup when it prints a failure, so it has to stay
// in the namespace of AxisTick and outside the unnamed one.
void PrintTo(const AxisTick& tick, std::ostream* os)
{
    *os << "{" << tick.minute << " \"" << tick.label.toStdString() << "\"}";
}

namespace {

constexpr std::int64_t day = 1440;
// The default calendar has no leap days in these tests, so whole multiples of this land exactly on
// 1 January.
constexpr std::int64_t year = 365 * day;

// Fills the nine spacings with one value, so that the zoom alone decides which step is chosen.
TickSpacing uniformSpacing(int pixels)
{
    return {pixels, pixels, pixels, pixels, pixels, pixels, pixels, pixels, pixels};
}

// Gives the first minute of a month. The year may be 0 or negative, since this calendar has a year
// 0 between -1 and 1.
std::int64_t startOfYear(const core::Calendar& calendar, std::int64_t y, int month = 1)
{
    return calendar.toMinute({y, month, 1, 0, 0});
}

TEST(AxisTicksTest, HourStepOverOneDay)
{
    const core::Calendar calendar;
    // One pixel per minute: an hour is 60 pixels and clears the 50 asked for, while half an hour
    // would be 30.
    const AxisTicks ticks = axisTicks(calendar, 0, day, 1440, uniformSpacing(50));
    EXPECT_EQ(ticks.step, (TickStep{TickUnit::Hour, 1}));
    ASSERT_EQ(ticks.minor.size(), 24u);
    EXPECT_EQ(ticks.minor.front(), (AxisTick{0, "00:00"}));
    EXPECT_EQ(ticks.minor[7], (AxisTick{7 * 60, "07:00"}));
    // The end of the range is exclusive; otherwise minute 1440 would be a 25th tick.
    EXPECT_EQ(ticks.minor.back(), (AxisTick{23 * 60, "23:00"}));
    // The range starts right on a day boundary, so that boundary's own label is enough and no
    // pinned one is added.
    EXPECT_EQ(ticks.major, (std::vector<AxisTick>{{0, "1 January 1 CE"}}));
}

TEST(AxisTicksTest, PinnedContextLabel)
{
    const core::Calendar calendar;
    struct Case
    {
        const char* name;
        std::int64_t start, end;
        int width;
        std::vector<AxisTick> expectedMajor;
    };
    // The scale is again one pixel per minute. In the first case midnight is 1440 - 720 = 720
    // pixels from the left edge, which leaves room for a label pinned to the start of the range.
    // In the second it is 10 pixels away, less than the spacing of 50, so the pinned label gives
    // way to the real boundary.
    const std::vector<Case> cases = {
        {"boundary far from the left edge: pinned label first", 720, 720 + day, 1440,
         {{720, "1 January 1 CE"}, {day, "2 January 1 CE"}}},
        {"boundary too close to the edge: no pinned label", day - 10, 2 * day - 10, 1440,
         {{day, "2 January 1 CE"}}},
        {"no boundary in view: only the pinned label", 60, 600, 540, {{60, "1 January 1 CE"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AxisTicks ticks = axisTicks(calendar, c.start, c.end, c.width, uniformSpacing(50));
        EXPECT_EQ(ticks.step, (TickStep{TickUnit::Hour, 1}));
        EXPECT_EQ(ticks.major, c.expectedMajor);
    }
}

TEST(AxisTicksTest, StepFollowsTheZoom)
{
    const core::Calendar calendar;
    struct Case
    {
        const char* name;
        std::int64_t start, end;
        int width;
        TickStep expected;
        std::size_t expectedMinor;
        std::size_t expectedMajor;
    };
    // In the first case 1200 pixels for 600 minutes make 30 minutes 60 pixels wide. Sixty days
    // reach past 1 March, which is day 59 counted from 0, hence three month labels. At 1000 years
    // per pixel a step of 50,000 years is exactly 50 pixels, which is enough. The last range holds
    // about 438 steps of 50 million years in 10 pixels; no step fits, so the largest is taken and
    // the count is cut to 2.
    const std::vector<Case> cases = {
        {"minutes", 0, 600, 1200, {TickUnit::Minute, 30}, 20, 10},
        {"days under months", 0, 60 * day, 1200, {TickUnit::Day, 5}, 12, 3},
        {"months under years", 0, 4 * year, 1200, {TickUnit::Month, 3}, 16, 4},
        {"fifty thousand years", 0, 1'000'000 * year, 1000, {TickUnit::Year, 50'000}, 20, 0},
        {"beyond the ladder: the last step", -5'760'000'000'000'000, 5'760'000'000'000'000, 10,
         {TickUnit::Year, 50'000'000}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AxisTicks ticks = axisTicks(calendar, c.start, c.end, c.width, uniformSpacing(50));
        EXPECT_EQ(ticks.step, c.expected);
        EXPECT_EQ(ticks.minor.size(), c.expectedMinor);
        EXPECT_EQ(ticks.major.size(), c.expectedMajor);
    }
}

TEST(AxisTicksTest, EmptyOrOutOfRangeGivesNoTicks)
{
    const core::Calendar calendar;
    // An empty range, a reversed one, and one minute past the limit at either end. The limit
    // itself is still accepted, as the last case of StepFollowsTheZoom shows.
    for (const auto& [start, end] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {0, 0}, {10, 5}, {0, 5'760'000'000'000'001}, {-5'760'000'000'000'001, 0}}) {
        SCOPED_TRACE(end);
        const AxisTicks ticks = axisTicks(calendar, start, end, 800, uniformSpacing(50));
        EXPECT_EQ(ticks.step, (TickStep{TickUnit::Year, 1}));
        EXPECT_TRUE(ticks.minor.empty());
        EXPECT_TRUE(ticks.major.empty());
    }
}

TEST(TickStepTest, NominalLengthsAndFit)
{
    const core::Calendar calendar;
    core::Calendar monthless;
    monthless.setMonths({});
    struct Case
    {
        const char* name;
        // A reference, so the calendars declared above must outlive the table.
        const core::Calendar& calendar;
        TickStep step;
        std::int64_t expected;
    };
    // The mean month is 365 / 12 = 30.4 days and is cut to 30 whole days. For the huge count, 2^50
    // years times 525,600 minutes is beyond 64 bits, so the result stops at the largest value
    // instead of wrapping.
    const std::vector<Case> cases = {
        {"minutes", calendar, {TickUnit::Minute, 15}, 15},
        {"hours", calendar, {TickUnit::Hour, 3}, 180},
        {"days", calendar, {TickUnit::Day, 2}, 2 * day},
        {"months at the mean month, rounded down", calendar, {TickUnit::Month, 1}, 30 * day},
        {"years", calendar, {TickUnit::Year, 2}, 2 * year},
        {"no months: one month per year of one day", monthless, {TickUnit::Month, 3}, 3 * day},
        {"huge counts clamp", calendar, {TickUnit::Year, std::int64_t(1) << 50},
         std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tickStepMinutes(c.calendar, c.step), c.expected);
    }

    TickSpacing spacing = uniformSpacing(1);
    // At one pixel per minute the hours that label a minute step are 60 pixels apart, short of
    // 100. The minute step therefore fails although its own ticks fit. Hour and year steps do not
    // use this spacing.
    spacing.majorOverMinutes = 100;
    EXPECT_FALSE(tickStepFits(calendar, {TickUnit::Minute, 1}, 1.0, spacing));
    EXPECT_TRUE(tickStepFits(calendar, {TickUnit::Hour, 1}, 1.0, spacing));
    EXPECT_TRUE(tickStepFits(calendar, {TickUnit::Year, 1}, 1.0, spacing));
    // Here a whole year is one pixel wide, and two are asked for.
    EXPECT_FALSE(tickStepFits(calendar, {TickUnit::Year, 1}, double(year), uniformSpacing(2)));
    // Spacings below 1 count as 1.
    EXPECT_TRUE(tickStepFits(calendar, {TickUnit::Minute, 1}, 1.0, uniformSpacing(-5)));
}

TEST(FirstTickAtOrAfterTest, BoundariesRoundUp)
{
    const core::Calendar c;
    struct Case
    {
        const char* name;
        std::int64_t minute;
        TickStep step;
        std::int64_t expected;
    };
    // Rounding goes towards later times on both sides of zero, so -7 gives -5 and not -10. Years
    // count in multiples from year 0, so five-year steps from year 1 land on 5 and not on 6.
    // Months count from January of year 0, which keeps quarters on January, April, July and
    // October: 10 February goes to 1 April.
    const std::vector<Case> cases = {
        {"5 minutes from -7", -7, {TickUnit::Minute, 5}, -5},
        {"5 minutes on a boundary", 10, {TickUnit::Minute, 5}, 10},
        {"3 hours", 61, {TickUnit::Hour, 3}, 180},
        {"2 days count from the epoch", day + 1, {TickUnit::Day, 2}, 2 * day},
        {"quarter months", startOfYear(c, 1, 2) + 9 * day, {TickUnit::Month, 3},
         startOfYear(c, 1, 4)},
        {"month start itself", startOfYear(c, 3, 7), {TickUnit::Month, 3}, startOfYear(c, 3, 7)},
        {"5 years before the epoch", startOfYear(c, -7) + 1, {TickUnit::Year, 5},
         startOfYear(c, -5)},
        {"5 years from year 1", 0, {TickUnit::Year, 5}, startOfYear(c, 5)},
        {"month index 0 is year 0", startOfYear(c, 0) - 1, {TickUnit::Month, 12},
         startOfYear(c, 0)},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(firstTickAtOrAfter(c, t.minute, t.step), t.expected);
    }
    // The index is year * 12 + month - 1, so -1 is December of year -1 and 15 is April of year 1.
    EXPECT_EQ(minuteOfMonthIndex(c, 0), startOfYear(c, 0));
    EXPECT_EQ(minuteOfMonthIndex(c, -1), startOfYear(c, -1, 12));
    EXPECT_EQ(minuteOfMonthIndex(c, 12 + 3), startOfYear(c, 1, 4));
}

TEST(TicksForStepTest, CalendarBoundariesAndLimits)
{
    const core::Calendar c;
    std::vector<std::int64_t> quarterStarts;
    for (const AxisTick& tick : ticksForStep(c, 0, 2 * year, {TickUnit::Month, 3}, 100))
        quarterStarts.push_back(tick.minute);
    std::vector<std::int64_t> expectedQuarters;
    for (const std::int64_t y : {1, 2})
        for (const int month : {1, 4, 7, 10})
            expectedQuarters.push_back(startOfYear(c, y, month));
    EXPECT_EQ(quarterStarts, expectedQuarters);

    // The ticks keep to multiples of five across year 0, whatever year the range starts in.
    EXPECT_EQ(ticksForStep(c, startOfYear(c, -12), startOfYear(c, 12), {TickUnit::Year, 5}, 100),
              (std::vector<AxisTick>{{startOfYear(c, -10), "-10 CE"},
                                     {startOfYear(c, -5), "-5 CE"},
                                     {startOfYear(c, 0), "0 CE"},
                                     {startOfYear(c, 5), "5 CE"},
                                     {startOfYear(c, 10), "10 CE"}}));
    // The last argument caps the number of ticks; a negative cap gives none.
    EXPECT_EQ(ticksForStep(c, 0, year, {TickUnit::Day, 1}, 3).size(), 3u);
    EXPECT_TRUE(ticksForStep(c, 0, year, {TickUnit::Day, 1}, -1).empty());
    EXPECT_TRUE(ticksForStep(c, 1, 5, {TickUnit::Hour, 1}, 10).empty());
}

TEST(TicksForStepTest, DegenerateCalendarsStayBounded)
{
    core::Calendar monthless;
    monthless.setMonths({});
    core::Calendar odd;
    // Months of zero or negative length could put several boundaries on the same minute, and a
    // loop that steps from month to month might not advance.
    odd.setMonths({{"Zero", 0}, {"Minus", -5}, {"Long", 40}});
    core::Calendar huge;
    huge.setMonths({{"Big", std::numeric_limits<std::int32_t>::max()}});
    for (const core::Calendar* calendar : {&monthless, &odd, &huge}) {
        for (const TickUnit unit : {TickUnit::Month, TickUnit::Year}) {
            const auto ticks =
                ticksForStep(*calendar, -1'000'000 * year, 1'000'000 * year, {unit, 1}, 50);
            EXPECT_LE(ticks.size(), 50u);
            // Strictly rising minutes rule out two ticks at one place.
            for (std::size_t i = 1; i < ticks.size(); ++i)
                EXPECT_GT(ticks[i].minute, ticks[i - 1].minute);
        }
        const AxisTicks all =
            axisTicks(*calendar, -5'000'000'000'000'000, 5'000'000'000'000'000, 800,
                      uniformSpacing(40));
        // 800 pixels at a spacing of 40 hold 20 ticks; the bound allows two more.
        EXPECT_LE(all.minor.size(), 22u);
    }
    EXPECT_EQ(ticksForStep(monthless, 0, 10 * day, {TickUnit::Year, 1}, 50).size(), 1u);
}

TEST(TickLabelsTest, MinorMajorAndWidest)
{
    const core::Calendar calendar;
    core::Calendar plain;
    plain.setEraName({});
    // The first two names are equally long, to test ties, and "%1" would be replaced if a finished
    // label went through QString::arg again.
    plain.setMonths({{"Abc", 10}, {"Xyz", 10}, {"%1", 5}});
    // 5 February of year 3, 07:05.
    const std::int64_t minute = startOfYear(calendar, 3, 2) + 4 * day + 7 * 60 + 5;
    struct Case
    {
        const char* name;
        QString actual;
        QString expected;
    };
    // A minor label names the unit itself and a major label what surrounds it, so minutes get a
    // full date, days a month and year, months a year, and years nothing. Widest labels are
    // samples for measuring: zeros stand in for digits, the year has a minus sign and four digits,
    // and the month is the name with the most characters, the first one on a tie.
    const std::vector<Case> cases = {
        {"minute", minorTickLabel(calendar, minute, TickUnit::Minute), "07:05"},
        {"hour", minorTickLabel(calendar, minute, TickUnit::Hour), "07:05"},
        {"day", minorTickLabel(calendar, minute, TickUnit::Day), "5"},
        {"month", minorTickLabel(calendar, minute, TickUnit::Month), "February"},
        {"year", minorTickLabel(calendar, minute, TickUnit::Year), "3 CE"},
        {"context of minutes", majorTickLabel(calendar, minute, TickUnit::Minute),
         "5 February 3 CE"},
        {"context of days", majorTickLabel(calendar, minute, TickUnit::Day), "February 3 CE"},
        {"context of months", majorTickLabel(calendar, minute, TickUnit::Month), "3 CE"},
        {"no context for years", majorTickLabel(calendar, minute, TickUnit::Year), ""},
        {"year without era", formatCalendarYear(plain, -44), "-44"},
        {"year 0", formatCalendarYear(plain, 0), "0"},
        {"month names are not expanded again",
         majorTickLabel(plain, plain.toMinute({1, 3, 1, 0, 0}), TickUnit::Hour), "1 %1 1"},
        {"widest month", widestMinorTickLabel(calendar, TickUnit::Month), "September"},
        {"widest month: first of equal lengths", widestMinorTickLabel(plain, TickUnit::Month),
         "Abc"},
        {"widest year with era", widestMinorTickLabel(calendar, TickUnit::Year), "-0000 CE"},
        {"widest year without era", widestMinorTickLabel(plain, TickUnit::Year), "-0000"},
        {"widest minute", widestMinorTickLabel(calendar, TickUnit::Minute), "00:00"},
        {"widest day", widestMinorTickLabel(calendar, TickUnit::Day), "00"},
        {"widest context of hours", widestMajorTickLabel(calendar, TickUnit::Hour),
         "00 September -0000 CE"},
        {"widest context of days", widestMajorTickLabel(calendar, TickUnit::Day),
         "September -0000 CE"},
        {"widest context of months", widestMajorTickLabel(plain, TickUnit::Month), "-0000"},
        {"widest context of years", widestMajorTickLabel(calendar, TickUnit::Year), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
    core::Calendar monthless;
    monthless.setMonths({});
    EXPECT_EQ(widestMinorTickLabel(monthless, TickUnit::Month), "");
}

TEST(NonOverlappingLabelsTest, KeepsLabelsThatClearTheLastKeptOne)
{
    // Each pair is a position and a width. The first label ends at 40 and with the gap blocks up
    // to 54, so the one at 50 goes. The third is measured against the first, not against the
    // dropped one.
    EXPECT_EQ(nonOverlappingLabels({{0, 40}, {50, 40}, {100, 40}}, 14),
              (std::vector<bool>{true, false, true}));
    // Labels that touch are both kept with a negative gap, but 45 lies too far inside the label
    // from 40 to 50.
    EXPECT_EQ(nonOverlappingLabels({{0, 40}, {40, 10}, {45, 10}}, -3),
              (std::vector<bool>{true, true, false}));
    const int highest = std::numeric_limits<int>::max();
    EXPECT_EQ(nonOverlappingLabels({{std::numeric_limits<int>::min(), 1}}, 14),
              (std::vector<bool>{true}));
    // highest - 5 + 10 does not fit in an int. If the sum wrapped to a negative number, the last
    // label would wrongly seem to be clear.
    EXPECT_EQ(nonOverlappingLabels({{0, 1}, {highest - 5, 10}, {highest, 1}}, 14),
              (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(nonOverlappingLabels({}, 14).empty());
}

TEST(FormatEventDateRangeTest, NameWithItsDates)
{
    struct Case
    {
        const char* name;
        QString title, start, end, expected;
    };
    // Texts are trimmed before they are compared, so "1 May" and " 1 May " count as one date and
    // no range is written. A blank start drops the end as well. The percent signs must come
    // through as typed, not be taken as places for the other texts.
    const std::vector<Case> cases = {
        {"start and end", " Siege ", "1 May", "3 May", "Siege, 1 May \u2013 3 May"},
        {"blank title, equal dates", "   ", "1 May", " 1 May ", "(untitled), 1 May"},
        {"no end", "Siege", "1 May", "", "Siege, 1 May"},
        {"no start: name only", "Siege", " ", "3 May", "Siege"},
        {"percent signs", "%2", "%3", "x", "%2, %3 \u2013 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatEventDateRange(c.title, c.start, c.end, "(untitled)"), c.expected);
    }
}

} // namespace
} // namespace ks::app
