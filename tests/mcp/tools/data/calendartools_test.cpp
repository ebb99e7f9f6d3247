/*
 * Drives the calendar tools through the server and checks both the reply and what the call left
 * behind. Each test starts from a project with the default calendar, and its calls share one
 * session, so the order of calls matters: an update is compared with the calendar the session last
 * saw, and months added elsewhere since then are merged in. Replies are matched against tables of
 * calls. The calendar, the undo stack and in one place a fresh load from disk then show whether a
 * refused call changed nothing and an accepted one made a single step.
 */
#include "core/calendar.h"
#include "mcp/tools/data/datafixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

// Takes JSON values rather than a string and a number, so that the tests can also build months of
// the wrong type, such as days given as "30".
QJsonObject month(const QJsonValue& name, const QJsonValue& days)
{
    return {{"name", name}, {"days", days}};
}

class McpCalendarToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        harness.open(std::make_unique<core::Project>(), test::registerDataTools);
    }

    // Reads through the workspace on each call, so it shows the calendar as the latest tool call
    // or undo left it.
    const core::Calendar& calendar() { return harness.workspace->project()->calendar(); }

    test::McpToolHarness harness;
};

TEST_F(McpCalendarToolsTest, ReadsTheCalendar)
{
    // A row holds a label, the tool, its arguments, whether the call should succeed, and the full
    // reply text. The unknown argument must not make the call fail.
    test::expectDataCalls(
        harness,
        {{"the default calendar", "get_calendar", {{"ignored", 1}}, true,
          "Months (365 days per year):\n1. January -- 31 days\n2. February -- 28 days\n"
          "3. March -- 31 days\n4. April -- 30 days\n5. May -- 31 days\n6. June -- 30 days\n"
          "7. July -- 31 days\n8. August -- 31 days\n9. September -- 30 days\n"
          "10. October -- 31 days\n11. November -- 30 days\n12. December -- 31 days\n"
          "Weekdays: Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday\n"
          "Era label: CE"}});
}

TEST_F(McpCalendarToolsTest, RefusesCalendarsThatCannotExpressDates)
{
    // One message covers every fault in a single month, whether in its name, in its days or in its
    // not being an object.
    const QString eachMonth =
        QStringLiteral("Each month needs a non-empty \"name\" and \"days\" of at least 1.");
    const QString noMonths = QStringLiteral(
        "\"months\" must list at least one month -- a calendar with no months cannot express "
        "dates.");
    const QString noWeekdays = QStringLiteral("\"weekdays\" must list at least one weekday name.");
    const QString blankWeekday = QStringLiteral("Every weekday name must be non-empty.");
    // The day limits are worked out at the edges. 4294967326 is 2^32 + 30, which would look like a
    // plain 30 if cut to 32 bits. Two months of 2147483647 days each pass as months, but their
    // sum, 4294967294, does not fit a signed 32-bit number, so the total has to be added up in a
    // wider type. 2147483646 + 2 is just one day over the limit.
    test::expectDataCalls(
        harness,
        {
            {"nothing given", "update_calendar", {{"other", 1}}, false,
             "Provide at least one of \"months\", \"weekdays\", or \"era_name\"."},
            {"months as a string", "update_calendar", {{"months", "Jan"}}, false, noMonths},
            {"no months", "update_calendar", {{"months", QJsonArray{}}}, false, noMonths},
            {"days as a string", "update_calendar", {{"months", QJsonArray{month("A", "30")}}},
             false, eachMonth},
            {"days with a fraction", "update_calendar", {{"months", QJsonArray{month("A", 30.5)}}},
             false, eachMonth},
            {"no days", "update_calendar", {{"months", QJsonArray{month("A", 0)}}}, false,
             eachMonth},
            {"days beyond 32 bits", "update_calendar",
             {{"months", QJsonArray{month("A", 4294967326.0)}}}, false, eachMonth},
            // Counted in 32 bits, such a year stored "3 Thaw 5" as "3 Frost, Year 6".
            {"a year longer than can be counted", "update_calendar",
             {{"months", QJsonArray{month("Frost", 2147483647.0), month("Thaw", 2147483647.0)}}},
             false,
             "The months add up to 4294967294 days; a year can hold at most 2147483647 days, or "
             "its dates could not be stored exactly. Shorten some months."},
            {"one day too many", "update_calendar",
             {{"months", QJsonArray{month("Frost", 2147483646.0), month("Thaw", 2.0)}}}, false,
             "The months add up to 2147483648 days; a year can hold at most 2147483647 days, or "
             "its dates could not be stored exactly. Shorten some months."},
            {"a number as a month name", "update_calendar",
             {{"months", QJsonArray{month(7, 30)}}}, false, eachMonth},
            {"a blank month name", "update_calendar",
             {{"months", QJsonArray{month("A", 30), month(" ", 30)}}}, false, eachMonth},
            {"a month that is no object", "update_calendar", {{"months", QJsonArray{"A"}}}, false,
             eachMonth},
            {"no weekdays", "update_calendar", {{"weekdays", QJsonArray{}}}, false, noWeekdays},
            {"a blank weekday", "update_calendar", {{"weekdays", QJsonArray{"Mo", " "}}}, false,
             blankWeekday},
            {"a null weekday", "update_calendar", {{"weekdays", QJsonArray{QJsonValue()}}}, false,
             blankWeekday},
            {"months are checked first", "update_calendar",
             {{"months", QJsonArray{}}, {"weekdays", QJsonArray{}}}, false, noMonths},
            // Read as empty, these cleared the era label under a success reply.
            {"a number as the era name", "update_calendar", {{"era_name", 3}}, false,
             "\"era_name\" must be a string (\"\" clears it), not 3."},
            {"a boolean as the era name", "update_calendar", {{"era_name", false}}, false,
             "\"era_name\" must be a string (\"\" clears it), not false."},
            {"a list as the era name", "update_calendar",
             {{"months", QJsonArray{month("A", 30)}}, {"era_name", QJsonArray{"TA"}}}, false,
             "\"era_name\" must be a string (\"\" clears it), not [\"TA\"]."},
        });
    // One comparison covers all the rows. It matters most for the last one, where valid months
    // came with a bad era name: the whole call must be refused, not applied in part.
    EXPECT_EQ(calendar(), core::Calendar());
}

TEST_F(McpCalendarToolsTest, ReplacesThePartsGivenAsOneUndoStep)
{
    // Blanks around a name are to be trimmed, and 30.0 is as good as 30 because only a real
    // fraction is refused.
    const QJsonArray months{month(" Harvestmoon ", 30), month("Frostmoon", 30.0)};
    const QString updated = QStringLiteral(
        "Updated the calendar (%1). Stored instants are unchanged and now read in the new "
        "calendar.");
    // A weekday given as the number 7 is stored as the text "7", although a number is refused as a
    // month name. The third call sends the stored forms, so it compares equal and must push no
    // step.
    test::expectDataCalls(
        harness,
        {
            {"all three parts", "update_calendar",
             {{"months", months}, {"weekdays", QJsonArray{7, " Restday "}}, {"era_name", " TA "}},
             true, updated.arg("months, weekdays, era label")},
            {"read back", "get_calendar", {}, true,
             "Months (60 days per year):\n1. Harvestmoon -- 30 days\n2. Frostmoon -- 30 days\n"
             "Weekdays: 7, Restday\nEra label: TA"},
            {"the same calendar again", "update_calendar",
             {{"months", months}, {"weekdays", QJsonArray{"7", "Restday"}}, {"era_name", "TA"}},
             true, "The calendar already matches; nothing changed."},
        });
    EXPECT_EQ(harness.workspace->undoStack().count(), 1) << "no step for an unchanged calendar";

    // The reply lists the parts that were sent, not those that differ: the first call repeats the
    // same months and still names them. Each of the three updates adds a step to the one already
    // there.
    test::expectDataCalls(
        harness,
        {
            {"same months, other era: both parts listed", "update_calendar",
             {{"months", months}, {"era_name", "Third Age"}}, true,
             updated.arg("months, era label")},
            {"a month name in other case is a change", "update_calendar",
             {{"months", QJsonArray{month("harvestmoon", 30), month("Frostmoon", 30)}}}, true,
             updated.arg("months")},
            {"a blank era name clears the label", "update_calendar", {{"era_name", "   "}}, true,
             updated.arg("era label")},
            {"no label", "get_calendar", {}, true,
             "Months (60 days per year):\n1. harvestmoon -- 30 days\n2. Frostmoon -- 30 days\n"
             "Weekdays: 7, Restday\nEra label: (none)"},
        });
    EXPECT_EQ(harness.workspace->undoStack().undoText(), "MCP: update calendar");
    // The two undos take back the cleared era label and then the lower-case month name. That
    // leaves the calendar of the "Third Age" call, which the next two checks recognise by its era
    // and its capital H.
    harness.workspace->undoStack().undo();
    harness.workspace->undoStack().undo();
    EXPECT_EQ(calendar().eraName(), "Third Age");
    EXPECT_EQ(calendar().months().front().name, "Harvestmoon");

    // Stored instants stay as they are; a fresh load reads the saved calendar.
    const auto reopened = harness.reopened();
    ASSERT_NE(reopened, nullptr);
    // Each calendar stored since the first update has two months of 30 days, so 60 tells it from
    // the default year of 365 days without depending on which step was saved last.
    EXPECT_EQ(reopened->project()->calendar().daysPerYear(), 60);

    // The longest year there can be still reads every date as it was typed. (Read first: the
    // undone steps count as another program's change, merged into the months sent.)
    ASSERT_TRUE(harness.call("get_calendar").ok);
    // 2147483646 + 1 is exactly the limit of 2147483647 days, the largest sum that must still be
    // accepted.
    test::expectDataCalls(
        harness,
        {{"the longest year", "update_calendar",
          {{"months", QJsonArray{month("Frost", 2147483646.0), month("Thaw", 1.0)}},
           {"era_name", ""}},
          true, updated.arg("months, era label")}});
    // The first day of the second month in year 5. It lies behind the huge first month, so a day
    // count that overflowed would come back as another date.
    const core::CalendarDate typed{5, 2, 1, 0, 0};
    EXPECT_EQ(calendar().toDate(calendar().toMinute(typed)), typed);
    // With the era label cleared, the text ends at the year.
    EXPECT_EQ(calendar().formatMinute(calendar().toMinute(typed)), "1 Thaw, Year 5");
}

// Months another program added since the session last read the calendar are merged into the
// months the call sends: each list alone may make a year that can be counted, the two together
// one that cannot. Such a merge is refused like a list sent alone, and the reply says what the
// other program added; what it stored stays.
TEST_F(McpCalendarToolsTest, RefusesAYearThatTheMergeWithAnotherProgramsMonthsMakesTooLong)
{
    // This gives the session a calendar it knows, with Spring alone. Whatever is added after it
    // counts as another program's change.
    ASSERT_TRUE(harness.call("update_calendar", {{"months", QJsonArray{month("Spring", 30)}}}).ok);
    // Pushes the command straight onto the undo stack instead of calling the tool, so the session
    // does not learn of the new month. It edits a copy, because the command needs a whole new
    // calendar to put in place.
    const auto otherProgramAdds = [this](const char* name, int days) {
        core::Calendar changed = calendar();
        std::vector<core::CalendarMonth> months = changed.months();
        months.push_back({QString::fromUtf8(name), days});
        changed.setMonths(std::move(months));
        harness.workspace->undoStack().push(std::make_unique<core::SetCalendarCommand>(
            harness.workspace->project(), std::move(changed)));
    };
    otherProgramAdds("Deepwinter", 2000000000);
    // Counted after the other program's step, so the later comparison concerns the refused call
    // alone.
    const int steps = harness.workspace->undoStack().count();

    // The list sent makes 2000000030 days and would pass alone. Merging adds Deepwinter's
    // 2000000000 and counts Spring once, which gives 4000000030.
    const test::McpCallResult refused = harness.call(
        "update_calendar",
        {{"months", QJsonArray{month("Spring", 30), month("Longnight", 2000000000)}}});
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.text.startsWith(
        "The months add up to 4000000030 days; a year can hold at most 2147483647 days"))
        << refused.text.toStdString();
    EXPECT_TRUE(refused.text.contains("Deepwinter")) << refused.text.toStdString();
    EXPECT_EQ(harness.workspace->undoStack().count(), steps);
    // Spring and Deepwinter remain and Longnight is absent, so the merge was checked before any of
    // it was stored.
    ASSERT_EQ(calendar().months().size(), 2u);
    EXPECT_EQ(calendar().months().back().name, "Deepwinter");

    // Months that fit together are merged as before.
    const test::McpCallResult merged = harness.call(
        "update_calendar", {{"months", QJsonArray{month("Spring", 30), month("Longnight", 10)}}});
    EXPECT_TRUE(merged.ok) << merged.text.toStdString();
    // 30 + 2000000000 + 10. Deepwinter is kept although this call does not list it either, so the
    // refusal did not make the session treat that month as known and then left out on purpose.
    EXPECT_EQ(calendar().daysPerYear(), 2000000040);
}

} // namespace
} // namespace ks::app
