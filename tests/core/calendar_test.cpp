/*
 * Checks the conversion between a running count of minutes and calendar dates, in both directions
 * and as text. Tables and loops run it on the default calendar and on ones with odd, empty or
 * unusable months, then at the limits of 64-bit integers. A Reckoning applies the same conversion
 * from a shifted epoch, and the last test changes a project's calendar through the undo stack.
 */
#include "core/calendar.h"
#include "core/project.h"
#include "core/undostack.h"

#include <gtest/gtest.h>

#include <limits>

namespace ks::core {
namespace {

struct DateCase
{
    std::int64_t minute;
    CalendarDate date;
    const char* text;
};

TEST(CalendarTest, DefaultCalendarConvertsBothWays)
{
    const Calendar calendar;
    EXPECT_EQ(calendar.daysPerYear(), 365);
    // Minute 0 is the start of Year 1. 44640 is 31 days of 1440 minutes, and 525600 is 365 days.
    // Negative minutes must round down, so -1 is the last minute of Year 0, which exists here. The
    // text leaves the time out at 00:00.
    const std::vector<DateCase> cases = {
        {0, {1, 1, 1, 0, 0}, "1 January, Year 1 CE"},
        {90, {1, 1, 1, 1, 30}, "1 January, Year 1 CE, 01:30"},
        {1440, {1, 1, 2, 0, 0}, "2 January, Year 1 CE"},
        {44640, {1, 2, 1, 0, 0}, "1 February, Year 1 CE"},
        {525599, {1, 12, 31, 23, 59}, "31 December, Year 1 CE, 23:59"},
        {525600, {2, 1, 1, 0, 0}, "1 January, Year 2 CE"},
        {-1, {0, 12, 31, 23, 59}, "31 December, Year 0 CE, 23:59"},
        {-525600, {0, 1, 1, 0, 0}, "1 January, Year 0 CE"},
        {-525601, {-1, 12, 31, 23, 59}, "31 December, Year -1 CE, 23:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minute);
        EXPECT_EQ(calendar.toDate(c.minute), c.date);
        EXPECT_EQ(calendar.formatMinute(c.minute), c.text);
        EXPECT_EQ(calendar.toMinute(c.date), c.minute);
    }
}

TEST(CalendarTest, ToMinuteAddsUpWithoutNormalising)
{
    const Calendar calendar;
    // Parts out of range are simply added up. Month 0 adds no days, month 13 adds all twelve
    // months, day 32 adds 31 days and hour 24 one day.
    EXPECT_EQ(calendar.toMinute({1, 0, 1, 0, 0}), 0);
    EXPECT_EQ(calendar.toMinute({1, 13, 1, 0, 0}), 525600);
    EXPECT_EQ(calendar.toMinute({1, 1, 32, 0, 0}), 44640);
    EXPECT_EQ(calendar.toMinute({1, 1, 1, 24, 0}), 1440);
}

TEST(CalendarTest, RoundTripHoldsForOddButValidCalendars)
{
    Calendar calendar;
    calendar.setMonths({{"Frost", 3}, {"Thaw", 1}, {"Sun", 7}});
    // A year here has 11 days, so the range covers nearly two years on each side of minute 0. The
    // step of 37 shares no factor with 1440, which varies the time of day.
    for (std::int64_t m = -30000; m <= 30000; m += 37)
        EXPECT_EQ(calendar.toMinute(calendar.toDate(m)), m) << m;
}

TEST(CalendarTest, EmptyMonthsAndEmptyEra)
{
    Calendar calendar;
    calendar.setEraName("");
    EXPECT_EQ(calendar.formatMinute(0), "1 January, Year 1");

    Calendar none;
    none.setMonths({});
    EXPECT_EQ(none.daysPerYear(), 0);
    // With no months the date stays at 1/1/1 and just the time survives: 12345 - 8 * 1440 = 825
    // minutes, or 13:45.
    EXPECT_EQ(none.toDate(12345), (CalendarDate{1, 1, 1, 13, 45}));
    EXPECT_EQ(none.formatMinute(12345), "1 1, Year 1 CE, 13:45");
    // Year and month add nothing without months, which leaves one day, one hour and one minute:
    // 1440 + 60 + 1.
    EXPECT_EQ(none.toMinute({5, 3, 2, 1, 1}), 1501);

    Calendar zeroes;
    // Months of zero or negative length leave a year without days, which must behave like having
    // no months: 3000 - 2 * 1440 = 120 minutes, or 02:00.
    zeroes.setMonths({{"Void", 0}, {"Less", -3}});
    EXPECT_EQ(zeroes.toDate(3000), (CalendarDate{1, 1, 1, 2, 0}));
}

TEST(CalendarTest, ZeroDayMonthIsSkipped)
{
    Calendar calendar;
    calendar.setMonths({{"A", 2}, {"Gap", 0}, {"B", 2}});
    // The third day comes after both days of A. Gap cannot hold it, so it falls to B, which is
    // still month 3.
    EXPECT_EQ(calendar.toDate(2 * 1440), (CalendarDate{1, 3, 1, 0, 0}));
}

TEST(CalendarTest, ExtremeValuesSaturateInsteadOfOverflowing)
{
    const Calendar calendar;
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(calendar.toMinute({max, 12, 31, 23, 59}), max);
    EXPECT_EQ(calendar.toMinute({min, 1, 1, 0, 0}), min);
    const CalendarDate far = calendar.toDate(max);
    EXPECT_GT(far.year, 0);
    EXPECT_FALSE(calendar.formatMinute(min).isEmpty());
    Reckoning reckoning;
    // Taking this offset from the smallest minute would leave the 64-bit range.
    reckoning.epochOffsetMinutes = max;
    EXPECT_FALSE(reckoning.formatMinute(min).isEmpty());
}

TEST(ReckoningTest, ShowsProjectMinutesFromItsOwnEpoch)
{
    Reckoning reckoning;
    // The offset is subtracted first, so project minute 1440 shows as minute 0 of the calendar,
    // and 0 as the day before.
    reckoning.epochOffsetMinutes = 1440;
    EXPECT_EQ(reckoning.formatMinute(1440), "1 January, Year 1 CE");
    EXPECT_EQ(reckoning.formatMinute(0), "31 December, Year 0 CE");
}

TEST(SetCalendarCommandTest, UndoRestoresTheCalendarInForceAtEachApply)
{
    Project project;
    UndoStack stack;
    Calendar first;
    first.setEraName("AR");
    Calendar second;
    second.setMonths({{"Only", 10}});
    // Pushing also applies the command, so the second one takes effect while first is in force,
    // and undoing it must bring back first rather than the default calendar.
    stack.push(std::make_unique<SetCalendarCommand>(&project, first));
    stack.push(std::make_unique<SetCalendarCommand>(&project, second));
    EXPECT_EQ(stack.undoText(), "Set calendar");
    EXPECT_EQ(project.calendar(), second);
    stack.undo();
    EXPECT_EQ(project.calendar(), first);
    stack.undo();
    EXPECT_EQ(project.calendar(), Calendar());
    stack.redo();
    stack.redo();
    EXPECT_EQ(project.calendar(), second);
}

} // namespace
} // namespace ks::core
