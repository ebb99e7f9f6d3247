/*
 * Checks how typed text becomes a world date. Two tests run tables of text through parseWorldDate
 * with a calendar and compare the optional result, where nullopt means the text is refused. The
 * third calls takeTimeOfDay directly, which cuts a time out of the text it is given and reports
 * hour and minute through its arguments.
 */
#include "app/world/worlddate.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ks::app {
namespace {

using core::CalendarDate;

struct DateCase
{
    const char* text;
    std::optional<CalendarDate> expected;
};

// The defaults are what the parser must fill in for parts the text leaves out: "March 1203" is
// expected as month 3, day 1, 00:00.
CalendarDate date(std::int64_t year, int month = 1, int day = 1, int hour = 0, int minute = 0)
{
    return {year, month, day, hour, minute};
}

TEST(WorldDateTest, ReadsDatesOfTheDefaultCalendar)
{
    const core::Calendar calendar;
    // A month may be shortened as long as one name fits: "jun" is June, but "Ju" fits June and
    // July and is refused. The day may stand on either side of the month, while the year comes
    // after both. Years reach 1000000000000 in either direction, inclusive, and a month, a time or
    // both without a year is no date.
    const std::vector<DateCase> cases = {
        {"1203", date(1203)},
        {"Year 1203", date(1203)},
        {"1203 CE", date(1203)},
        {"year 1203 ce", date(1203)},
        {"March 1203", date(1203, 3)},
        {"1203 March", std::nullopt},
        {"March 01203", std::nullopt},
        {"3 March 1203", date(1203, 3, 3)},
        {"March 3 1203", date(1203, 3, 3)},
        {"March 3, 1203", date(1203, 3, 3)},
        {"3 mar 1203", date(1203, 3, 3)},
        {"Ju 1203", std::nullopt},
        {"jun 1203", date(1203, 6)},
        {"MAY 5 1203", date(1203, 5, 5)},
        {"31 February 1203", std::nullopt},
        {"28 February 1203", date(1203, 2, 28)},
        {"0 March 1203", std::nullopt},
        {"3 March 1203 14:30", date(1203, 3, 3, 14, 30)},
        {"9:05 March 3 1203", date(1203, 3, 3, 9, 5)},
        {"24:00 March 3 1203", std::nullopt},
        {"3 March 1203 12:60", std::nullopt},
        {"3 March 1203 23:59", date(1203, 3, 3, 23, 59)},
        {"-44", date(-44)},
        {"1000000000000", date(1000000000000)},
        {"-1000000000000", date(-1000000000000)},
        {"1000000000001", std::nullopt},
        {"3 March 99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"14:30", std::nullopt},
        {"March", std::nullopt},
        {"3 4 1203", std::nullopt},
        {"3 March April 1203", std::nullopt},
        {"3 March 4 1203", std::nullopt},
        {"Smarch 1203", std::nullopt},
        {"  Year 1203  ", date(1203)},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseWorldDate(calendar, QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(WorldDateTest, FollowsTheCalendarsOwnMonthsAndEra)
{
    core::Calendar custom;
    // Thaw is also the start of Thawing, which lets the table tell an exact name, a unique prefix
    // and an ambiguous prefix apart.
    custom.setMonths({{"Frostmoot", 30}, {"Thaw", 10}, {"Thawing", 20}});
    custom.setEraName("AR");
    core::Calendar monthless;
    // Without months a year can still be read, but a month name of the default calendar must not
    // be recognised.
    monthless.setMonths({});
    monthless.setEraName("");

    struct CalendarCase
    {
        const core::Calendar* calendar;
        const char* text;
        std::optional<CalendarDate> expected;
    };
    const std::vector<CalendarCase> cases = {
        {&custom, "12 Frost 400 AR", date(400, 1, 12)},
        {&custom, "thaw 400", date(400, 2)},           // the exact name wins over a prefix
        {&custom, "Thawi 400", date(400, 3)},
        {&custom, "Tha 400", std::nullopt},            // two names begin with it
        {&custom, "11 Thaw 400", std::nullopt},        // Thaw has ten days
        {&custom, "400 CE", std::nullopt},             // not this calendar's era
        {&monthless, "Year 77", date(77)},
        {&monthless, "77 CE", std::nullopt},
        {&monthless, "January 77", std::nullopt},
    };
    for (const CalendarCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseWorldDate(*c.calendar, QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(WorldDateTest, TakesTheFirstTimeOfDay)
{
    struct TimeCase
    {
        const char* text;
        bool ok;
        // The text as it must stand after the call.
        QString rest;
        int hour;
        int minute;
    };
    // Finding no time counts as success; false is for something shaped like a time but out of
    // range, such as 25:00. Cutting 7:45 leaves the spaces on both sides of it, hence the double
    // space in the expected rest.
    const std::vector<TimeCase> cases = {
        {"no time here", true, "no time here", -1, -1},
        {"at 7:45 and 8:00", true, "at  and 8:00", 7, 45},
        {"25:00", false, "25:00", -1, -1},
        {"x123:45", true, "x123:45", -1, -1}, // not standing as a whole number
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        // Neither an hour nor a minute can be -1, so an output left untouched cannot be mistaken
        // for midnight.
        int hour = -1;
        int minute = -1;
        EXPECT_EQ(takeTimeOfDay(text, hour, minute), c.ok);
        EXPECT_EQ(text, c.rest);
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
    }
}

} // namespace
} // namespace ks::app
