/*
 * Drives the chart tools through the harness the way a client would, then looks at the stored
 * charts themselves. The fixture opens a project with one visible chart and an excluded twin whose
 * title differs only in case, so lookups by title have to pick the right one. Table rows go
 * through expectDataCalls in order on a single project, and later rows read or change what earlier
 * rows made. Refusals are checked twice over: by the exact reply text, and by an undo stack and
 * charts that stay as they were.
 */
#include "core/chart.h"
#include "mcp/tools/data/datafixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

using test::addChart;

// Builds one entry of a "series" argument. The name goes in unchecked, and an empty one is what
// the replies show as "(unnamed)".
QJsonObject series(const QJsonValue& name, const QJsonArray& values)
{
    return {{"name", name}, {"values", values}};
}

// Each test gets a new fixture object, so charts and undo steps made by one test never reach the
// next.
class McpChartToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        // The reference points at the chart the world holds, so the chart is filled in here,
        // before take() hands the project on.
        core::Chart& sales = addChart(world, 50, "Sales");
        sales.setCategories({"Q1", "Q2"});
        // The data covers three printing cases: 2000000 is read back as 2e+06, the second series
        // has no name, and it has one value for two categories.
        sales.setSeries({{"2024", {1.5, 2000000}}, {"", {0.5}}});
        sales.setValueAxisTitle("EUR");
        // Titles are matched ignoring case, so "Sales" fits both charts; only the exclusion tells
        // a tool to use chart 50 and not this one.
        addChart(world, 51, "sales").setAiExcluded(true);
        harness.open(world.take(), test::registerDataTools);
    }

    // Finds a chart without going through the tools. Unlike their lookup it compares case exactly,
    // and it passes over excluded charts, so a hit on "Sales" can't be the twin. It returns the
    // first match in ids() order, or null when there is none.
    const core::Chart* chartTitled(const QString& title)
    {
        core::Project& project = *harness.workspace->project();
        for (const core::ContentId& id : project.ids())
            if (const auto* chart = project.findAs<core::Chart>(id))
                if (chart->title() == title && !chart->aiExcluded())
                    return chart;
        return nullptr;
    }

    test::McpToolHarness harness;
};

// One long session: " Plain " is created, then "Mixed", which is read, partly cleared and at last
// renamed to "Plain" as well, while "Sales" becomes "Revenue". Moving or removing a row changes
// what the rows after it find.
TEST_F(McpChartToolsTest, CreatesReadsAndUpdatesCharts)
{
    // One text serves create and update alike: "Pie" fails for its capital, "" because an empty
    // kind doesn't fall back to bar, and "donut" because it isn't in the list.
    const QString unknownKind =
        QStringLiteral("Unknown chart \"kind\"; use bar, line, area, or pie.");
    // Arguments are tidied rather than refused where they can be: categories " a ", 1 and null are
    // stored as "a", "1" and "", which is why that line ends in a comma and a space, and the entry
    // "odd", which is no object, becomes an unnamed series without values. On update a missing key
    // keeps the old value, while [] or "" clears it. Creating a chart under a used title is
    // refused, but renaming onto one is allowed.
    test::expectDataCalls(
        harness,
        {
            {"the visible one of two charts of that title", "get_chart", {{"chart", "SALES"}},
             true,
             "## Sales  (bar chart)\nCategories: Q1, Q2\nSeries:\n- 2024: 1.5, 2e+06\n"
             "- (unnamed): 0.5\nAxes: value 'EUR', category ''"},
            {"no title", "get_chart", {}, false, "get_chart needs \"chart\" (its title)."},
            {"unknown chart", "get_chart", {{"chart", "Nope"}}, false,
             "No chart named 'Nope' exists."},
            {"only a title", "create_chart", {{"title", " Plain "}}, true,
             "Created the bar chart 'Plain' (0 series over 0 categories)."},
            {"read the bare chart", "get_chart", {{"chart", "plain"}}, true,
             "## Plain  (bar chart)\nNo data series yet."},
            {"values of every type", "create_chart",
             {{"title", "Mixed"},
              {"kind", " line "},
              {"categories", QJsonArray{" a ", 1, QJsonValue()}},
              {"series", QJsonArray{series(" S ", {3, " 4.5 ", 0}), "odd"}},
              {"category_axis_title", " Year "}},
             true, "Created the line chart 'Mixed' (2 series over 3 categories)."},
            {"read it back", "get_chart", {{"chart", "Mixed"}}, true,
             "## Mixed  (line chart)\nCategories: a, 1, \nSeries:\n- S: 3, 4.5, 0\n"
             "- (unnamed): \nAxes: value '', category 'Year'"},
            {"every digit of a value", "create_chart",
             {{"title", "Exact"}, {"series", QJsonArray{series("S", {1234567.891, 0.1})}}},
             true, "Created the bar chart 'Exact' (1 series over 0 categories)."},
            {"is read back", "get_chart", {{"chart", "Exact"}}, true,
             "## Exact  (bar chart)\nSeries:\n- S: 1234567.891, 0.1"},
            {"kind names are exact", "create_chart", {{"title", "Pie"}, {"kind", "Pie"}}, false,
             unknownKind},
            {"an empty kind is no kind", "create_chart", {{"title", "Pie"}, {"kind", ""}}, false,
             unknownKind},
            {"a title already used", "create_chart", {{"title", " sales "}}, false,
             "A chart titled 'sales' already exists."},
            {"no title", "create_chart", {{"kind", "bar"}}, false,
             "create_chart needs a non-empty \"title\"."},
            {"clear categories and the value axis, keep the kind", "update_chart",
             {{"chart", "mixed"},
              {"categories", QJsonArray{}},
              {"value_axis_title", ""},
              {"category_axis_title", "Quarter"}},
             true, "Updated the chart 'Mixed'."},
            {"only the category axis is titled", "get_chart", {{"chart", "Mixed"}}, true,
             "## Mixed  (line chart)\nSeries:\n- S: 3, 4.5, 0\n- (unnamed): \n"
             "Axes: value '', category 'Quarter'"},
            {"bad kind on update", "update_chart", {{"chart", "Mixed"}, {"kind", "donut"}}, false,
             unknownKind},
            {"rename onto another chart's title, new kind, new series", "update_chart",
             {{"chart", "Mixed"},
              {"new_title", "Plain"},
              {"kind", "pie"},
              {"series", QJsonArray{series("Share", {60, 40})}},
              {"category_axis_title", ""}},
             true, "Updated the chart 'Plain'."},
            {"the excluded twin cannot be changed, the visible one can", "update_chart",
             {{"chart", "Sales"}, {"new_title", "Revenue"}}, true,
             "Updated the chart 'Revenue'."},
            {"no title", "update_chart", {{"new_title", "X"}}, false,
             "update_chart needs \"chart\" (its title)."},
            {"unknown chart", "update_chart", {{"chart", "Nope"}}, false,
             "No chart named 'Nope' exists."},
        });

    // Two visible charts are titled "Plain" by now, so this only proves that the title exists;
    // which of the two it is stays open.
    const core::Chart* renamed = chartTitled("Plain");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(chartTitled("Mixed"), nullptr);
    // The kind singles out the renamed chart where its title can't: both attempts to create a
    // chart titled "Pie" were refused, so the former "Mixed" is the one pie chart in the project.
    const core::Chart* pie = nullptr;
    core::Project& project = *harness.workspace->project();
    for (const core::ContentId& id : project.ids())
        if (const auto* chart = project.findAs<core::Chart>(id))
            if (chart->kind() == core::ChartKind::Pie)
                pie = chart;
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->title(), "Plain");
    // A given "series" replaces the whole list, so the earlier "S" and the unnamed series are
    // gone.
    EXPECT_EQ(pie->series(), (std::vector<core::ChartSeries>{{"Share", {60, 40}}}));
    // The last update of this chart didn't mention categories; they are empty because the update
    // before it passed an empty array.
    EXPECT_TRUE(pie->categories().empty());
    EXPECT_TRUE(pie->categoryAxisTitle().isEmpty());
    // The helper skips excluded charts, so this shows that the visible twin took the new name.
    EXPECT_NE(chartTitled("Revenue"), nullptr);
    // Two refused updates came after the rename to "Revenue"; the top label is still that of a
    // successful update because a refusal pushes nothing.
    EXPECT_EQ(harness.workspace->undoStack().undoText(), "MCP: update chart");
}

// Sends the same bad arguments through create_chart and update_chart, so that both tools have to
// give the very same refusal.
TEST_F(McpChartToolsTest, ValuesThatAreNoNumbersAndTitlesThatAreNoTextAreRefusedByName)
{
    // Each row is refused by both tools, naming the value, and changes nothing: before, the
    // value was stored as 0 (or the title cleared) under a success reply.
    const struct
    {
        const char* name;
        // Holds only what both tools accept; the key that names the chart differs between them and
        // is added for each call.
        QJsonObject arguments;
        QString refusal;
    } rows[] = {
        {"a word", {{"series", QJsonArray{series("Q", {1, "x"})}}},
         "The value \"x\" in the series 'Q' is not a number; chart values must be finite "
         "numbers."},
        {"an empty text", {{"series", QJsonArray{series("Q", {""})}}},
         "The value \"\" in the series 'Q' is not a number; chart values must be finite "
         "numbers."},
        {"null", {{"series", QJsonArray{series("", {QJsonValue()})}}},
         "The value null in the series '(unnamed)' is not a number; chart values must be finite "
         "numbers."},
        {"a boolean", {{"series", QJsonArray{series("Q", {true})}}},
         "The value true in the series 'Q' is not a number; chart values must be finite "
         "numbers."},
        {"an array", {{"series", QJsonArray{series("Q", QJsonArray{QJsonValue(QJsonArray{2})})}}},
         "The value [2] in the series 'Q' is not a number; chart values must be finite numbers."},
        {"infinity as text", {{"series", QJsonArray{series("Q", {"inf"})}}},
         "The value \"inf\" in the series 'Q' is not a number; chart values must be finite "
         "numbers."},
        {"a number as the value axis title", {{"value_axis_title", 7}},
         "\"value_axis_title\" must be a string (\"\" clears it), not 7."},
        {"an object as the category axis title", {{"category_axis_title", QJsonObject{}}},
         "\"category_axis_title\" must be a string (\"\" clears it), not {}."},
    };
    // One baseline covers all sixteen calls of the loop, two for each of the eight rows, and is
    // compared once at the end.
    const int steps = harness.workspace->undoStack().count();
    for (const auto& row : rows) {
        // Each call works on its own copy, so "title" doesn't leak into the update nor "chart"
        // into the create.
        QJsonObject create = row.arguments;
        create.insert("title", "Refused");
        EXPECT_EQ(harness.call("create_chart", create).text, row.refusal) << row.name;
        QJsonObject update = row.arguments;
        update.insert("chart", "Sales");
        const test::McpCallResult updated = harness.call("update_chart", update);
        EXPECT_FALSE(updated.ok) << row.name;
        EXPECT_EQ(updated.text, row.refusal) << row.name;
    }
    EXPECT_EQ(chartTitled("Refused"), nullptr);
    EXPECT_EQ(harness.workspace->undoStack().count(), steps);
    // This pointer is read again after the successful update below, so the test also relies on
    // update_chart changing the chart in place rather than replacing the object.
    const core::Chart* sales = chartTitled("Sales");
    EXPECT_EQ(sales->series(), (std::vector<core::ChartSeries>{{"2024", {1.5, 2000000}}, {"", {0.5}}}));
    EXPECT_EQ(sales->valueAxisTitle(), "EUR");

    // A number written as text still counts, and null still clears a title.
    EXPECT_TRUE(harness.call("update_chart", {{"chart", "Sales"},
                                              {"series", QJsonArray{series("Q", {" 1e3 ", 2})}},
                                              {"value_axis_title", QJsonValue()}})
                    .ok);
    // The text " 1e3 " is trimmed and read as 1000, and the plain number 2 is stored next to it
    // unchanged.
    EXPECT_EQ(sales->series(), (std::vector<core::ChartSeries>{{"Q", {1000, 2}}}));
    EXPECT_TRUE(sales->valueAxisTitle().isEmpty());
}

// With no field to change, update_chart still reports success and pushes one undo step; it doesn't
// compare old and new values first.
TEST_F(McpChartToolsTest, AnUpdateNamingOnlyTheChartStillTakesAStep)
{
    const int before = harness.workspace->undoStack().count();
    EXPECT_EQ(harness.call("update_chart", {{"chart", "Sales"}}).text,
              "Updated the chart 'Sales'.");
    EXPECT_EQ(harness.workspace->undoStack().count(), before + 1);
    const core::Chart* sales = chartTitled("Sales");
    // Keys that are left out keep their values, in contrast to an empty array or "", which would
    // clear them.
    EXPECT_EQ(sales->categories(), (std::vector<QString>{"Q1", "Q2"}));
    EXPECT_EQ(sales->valueAxisTitle(), "EUR");
}

} // namespace
} // namespace ks::app
