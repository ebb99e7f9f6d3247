/*
 * Covers what the data tools have in common: their names and order, their published schemas, their
 * undo steps and log entries, and how they look up titles. The fixture combines an open project
 * with two libraries saved to disk and mounted, with titles chosen to collide across them. Schemas
 * are compared with tables of literals, so changing a tool's arguments means changing its row
 * here. The editing and lookup tests run their rows in order on one project, each row building on
 * the ones before.
 */
#include "core/entity.h"
#include "core/planning.h"
#include "mcp/tools/data/datafixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

using test::addChart;
using test::addEvent;
using test::addMap;
using test::addMedia;
using test::addSheet;
using test::addTimeline;
using test::mcpId;

// Nothing in the open project is a map, and its only spreadsheet is excluded from AI; several
// tests depend on both.
class McpDataToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        world.entity(1, "Anna");
        // The alias equals the first entity's name apart from case, so " anna " fits two entities
        // and must be refused as ambiguous.
        world.entity(2, "Anne").setAliases({"ANNA"});
        world.entity(3, "Keep");
        addTimeline(world, 20, "Main");
        addEvent(world, 30, 20, "Battle", test::dayMinute(1250));
        // Hidden from the tools, while the library "Myth" holds a visible sheet of the same title.
        addSheet(world, 40, "Ledger").setAiExcluded(true);
        addChart(world, 50, "Sales");
        addMedia(world, 70, "Portrait");

        test::WorldBuilder lore;
        lore.entity(90, "Lorekeeper");
        // Contains the word "ledger" but must not answer to "LEDGER", since titles are matched as
        // a whole.
        addSheet(lore, 91, "Old ledger");
        addTimeline(lore, 92, "Chronicle");
        addMap(lore, 93, "ATLAS");
        test::WorldBuilder myth;
        // Both libraries hold a map of this title, differing only in case, to show which library a
        // refusal names.
        addMap(myth, 95, "Atlas");
        addSheet(myth, 96, "ledger");
        // Both libraries are written out before the mounts are set, because a mount refers to its
        // library by folder path.
        saveLibrary(lore.take(), loreFolder);
        saveLibrary(myth.take(), mythFolder);
        // The order counts: with a title that both libraries hold, the refusal names "Lore", the
        // first one mounted.
        world.project().setLibraryMounts(
            {{loreFolder.path(), "Lore", false}, {mythFolder.path(), "Myth", false}});
        harness.open(world.take(), test::registerDataTools);
    }

    // Writes the project out through a short-lived workspace, so that only the folder remains.
    // saveAsFolder gives back a value when it fails. The function returns void because
    // ASSERT_FALSE needs that, and a failure leaves only this function: SetUp carries on, with the
    // test already marked as failed.
    static void saveLibrary(std::unique_ptr<core::Project> project, const test::TempDir& folder)
    {
        Workspace seed(std::move(project));
        ASSERT_FALSE(seed.saveAsFolder(folder.path()).has_value());
    }

    // Looks a tool up by its exact name. An unknown name records a failure and yields an empty
    // definition, so the caller's remaining checks still run.
    const McpToolDef& definition(const QString& name)
    {
        for (const McpToolDef& tool : harness.server->tools())
            if (tool.name == name)
                return tool;
        ADD_FAILURE() << "no tool " << name.toStdString();
        // Static, so that the returned reference stays valid after the function ends.
        static const McpToolDef none;
        return none;
    }

    // The folders are declared before the harness and therefore outlive it, as members are
    // destroyed in reverse order.
    test::TempDir loreFolder;
    test::TempDir mythFolder;
    test::McpToolHarness harness;
};

// Compares whole lists, so a tool that is added, missing, renamed or moved makes this fail.
TEST_F(McpDataToolsTest, RegistersTheTwentyDataToolsInOrder)
{
    const QStringList expected = {
        "get_timeline",       "create_timeline_event", "update_timeline_event",
        "manage_eras",        "get_conflicts",         "list_continuity_rules",
        "create_continuity_rule", "delete_continuity_rule", "get_calendar",
        "update_calendar",    "get_spreadsheet",       "create_spreadsheet",
        "update_spreadsheet", "get_chart",             "create_chart",
        "update_chart",       "get_map",               "update_map",
        "list_media",         "set_media_caption"};
    EXPECT_EQ(harness.toolNames(), expected);
}

// Works in two passes: first the argument names and the required ones for every tool, then the
// exact types of selected properties.
TEST_F(McpDataToolsTest, PublishesSchemasWithTheirTypesAndRequiredArguments)
{
    struct Case
    {
        const char* tool;
        // Must be written in alphabetical order, because QJsonObject::keys() returns its keys
        // sorted.
        QStringList properties;
        // Follows the order the schema publishes, which need not be alphabetical:
        // create_continuity_rule lists name, entity, field, value.
        QStringList required;
    };
    const std::vector<Case> cases = {
        {"get_timeline", {"timeline"}, {}},
        {"create_timeline_event",
         {"description", "location", "participants", "timeline", "title", "until", "when"},
         {"title", "when"}},
        {"update_timeline_event",
         {"description", "event", "location", "new_title", "participants", "until", "when"},
         {"event"}},
        {"manage_eras", {"action", "color", "end", "name", "new_name", "start"},
         {"action", "name"}},
        {"get_conflicts", {}, {}},
        {"list_continuity_rules", {}, {}},
        {"create_continuity_rule", {"comparison", "entity", "field", "name", "value", "when"},
         {"name", "entity", "field", "value"}},
        {"delete_continuity_rule", {"rule"}, {"rule"}},
        {"get_calendar", {}, {}},
        {"update_calendar", {"era_name", "months", "weekdays"}, {}},
        {"get_spreadsheet", {"spreadsheet"}, {"spreadsheet"}},
        {"create_spreadsheet", {"headers", "rows", "title"}, {"title"}},
        {"update_spreadsheet", {"cells", "spreadsheet"}, {"spreadsheet", "cells"}},
        {"get_chart", {"chart"}, {"chart"}},
        {"create_chart",
         {"categories", "category_axis_title", "kind", "series", "title", "value_axis_title"},
         {"title"}},
        {"update_chart",
         {"categories", "category_axis_title", "chart", "kind", "new_title", "series",
          "value_axis_title"},
         {"chart"}},
        {"get_map", {"map"}, {"map"}},
        {"update_map",
         {"action", "color", "entity", "label", "map", "note", "pin", "region", "revealed", "x",
          "y"},
         {"map", "action"}},
        {"list_media", {}, {}},
        {"set_media_caption", {"media", "new_caption"}, {"media", "new_caption"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const QJsonObject schema = definition(c.tool).inputSchema;
        EXPECT_EQ(schema.value("type").toString(), "object");
        EXPECT_EQ(schema.value("properties").toObject().keys(), c.properties);
        // A tool without required arguments must leave the key out altogether; an empty array, say
        // for get_timeline, would fail here.
        EXPECT_EQ(schema.contains("required"), !c.required.isEmpty());
        QStringList required;
        // If the key is absent, toArray() gives an empty array, the loop doesn't run, and the
        // comparison below is with an empty list.
        for (const QJsonValue name : schema.value("required").toArray())
            required.append(name.toString());
        EXPECT_EQ(required, c.required);
        EXPECT_FALSE(definition(c.tool).description.isEmpty());
    }

    // The properties that are not plain strings.
    struct Property
    {
        const char* tool;
        const char* name;
        // Everything the property holds apart from its description, so an extra key in the schema
        // counts as a difference.
        QJsonObject typeAndItems;
    };
    const QJsonObject strings{{"type", "array"}, {"items", QJsonObject{{"type", "string"}}}};
    const QJsonObject objects{{"type", "array"}, {"items", QJsonObject{{"type", "object"}}}};
    // The last row is a plain string, added to show that such a property carries nothing but its
    // type and description.
    const std::vector<Property> properties = {
        {"create_timeline_event", "participants", strings},
        {"update_timeline_event", "participants", strings},
        {"update_calendar", "months", objects},
        {"update_calendar", "weekdays", strings},
        {"create_spreadsheet", "headers", strings},
        {"create_spreadsheet", "rows",
         {{"type", "array"}, {"items", QJsonObject{{"type", "array"}}}}},
        {"update_spreadsheet", "cells", {{"type", "object"}}},
        {"create_chart", "categories", strings},
        {"create_chart", "series", objects},
        {"update_chart", "series", objects},
        {"update_map", "x", {{"type", "number"}}},
        {"update_map", "y", {{"type", "number"}}},
        {"update_map", "revealed", {{"type", "boolean"}}},
        {"update_map", "map", {{"type", "string"}}},
    };
    for (const Property& p : properties) {
        SCOPED_TRACE(std::string(p.tool) + "." + p.name);
        // A copy that isn't const, since the next step removes a key from it.
        QJsonObject property =
            definition(p.tool).inputSchema.value("properties").toObject().value(p.name).toObject();
        // take() checks the description and removes it in one go. It has to come before the
        // comparison below, which would otherwise fail on that extra key.
        EXPECT_FALSE(property.take("description").toString().isEmpty());
        EXPECT_EQ(property, p.typeAndItems);
    }
    // This description is pinned word for word, as it is where a caller learns how to write the
    // cells argument.
    EXPECT_EQ(definition("update_spreadsheet")
                  .inputSchema.value("properties")
                  .toObject()
                  .value("cells")
                  .toObject()
                  .value("description")
                  .toString(),
              "A1 address -> new cell text (e.g. {\"B2\": \"=SUM(B3:B9)\"}).");
}

// Runs the readers first, while the undo stack and the log are still empty, so that any trace they
// leave can be seen directly.
TEST_F(McpDataToolsTest, ReadingToolsChangeNothingAndEditingToolsAreOneLabelledStepEach)
{
    // Only readers that work without arguments are listed; get_spreadsheet, get_chart and get_map
    // need a title.
    const std::vector<const char*> readers = {"get_timeline", "get_conflicts",
                                              "list_continuity_rules", "get_calendar",
                                              "list_media"};
    for (const char* tool : readers) {
        SCOPED_TRACE(tool);
        EXPECT_TRUE(harness.call(tool).ok);
    }
    // Zero also shows that opening the fixture's project takes no step, which the counter further
    // down relies on.
    EXPECT_EQ(harness.workspace->undoStack().count(), 0);
    EXPECT_TRUE(harness.log.entries.isEmpty());

    struct Edit
    {
        const char* tool;
        QJsonObject arguments;
        // The undo label expected after the call; an empty one marks a row that must fail.
        const char* label;
    };
    // Order matters: the event "T", the rule "R", the sheet "S" and the chart "C" are each created
    // before a later row changes or deletes them. The update_map row fails because the project has
    // no map "M".
    const std::vector<Edit> edits = {
        {"create_timeline_event", {{"title", "T"}, {"when", "1250"}},
         "MCP: create timeline event"},
        {"update_timeline_event", {{"event", "T"}, {"when", "1251"}},
         "MCP: update timeline event"},
        {"manage_eras", {{"action", "add"}, {"name", "E"}, {"start", 1}, {"end", 2}},
         "MCP: manage eras"},
        {"create_continuity_rule",
         {{"name", "R"}, {"entity", "Keep"}, {"field", "f"}, {"value", "v"}},
         "MCP: create continuity rule"},
        {"delete_continuity_rule", {{"rule", "R"}}, "MCP: delete continuity rule"},
        {"update_calendar", {{"era_name", "AE"}}, "MCP: update calendar"},
        {"create_spreadsheet", {{"title", "S"}}, "MCP: create spreadsheet"},
        {"update_spreadsheet", {{"spreadsheet", "S"}, {"cells", QJsonObject{{"A1", 1}}}},
         "MCP: update spreadsheet"},
        {"create_chart", {{"title", "C"}}, "MCP: create chart"},
        {"update_chart", {{"chart", "C"}, {"kind", "pie"}}, "MCP: update chart"},
        {"update_map", {{"map", "M"}, {"action", "add_pin"}}, ""},
        {"set_media_caption", {{"media", "Portrait"}, {"new_caption", "P"}},
         "MCP: set media caption"},
    };
    int steps = 0;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.tool);
        const test::McpCallResult result = harness.call(edit.tool, edit.arguments);
        // The counter isn't raised here, so the rows after the failure are still measured from the
        // last successful edit.
        if (QByteArray(edit.label).isEmpty()) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(harness.workspace->undoStack().count(), steps) << "a failure takes no step";
            continue;
        }
        // Stops the test at the first failed edit, since later rows need what it should have made
        // and every count after it would be off.
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        // The counter goes up before the comparison, so each edit must add exactly one step. The
        // eleven successful rows end at 11.
        EXPECT_EQ(harness.workspace->undoStack().count(), ++steps);
        EXPECT_EQ(harness.workspace->undoStack().undoText(), edit.label);
        // The log receives the same text as the caller, and the newest entry comes last.
        EXPECT_EQ(harness.log.entries.back(), result.text);
        EXPECT_FALSE(harness.workspace->isModified()) << "saved at once";
    }
}

// Titles of sheets, maps, charts and timelines are resolved in the open project alone, with
// libraries used only to explain a refusal, whereas entities are found in mounted libraries too.
TEST_F(McpDataToolsTest, LooksUpTitlesInTheOpenProjectAndEntitiesEverywhere)
{
    // For "LEDGER" the replies differ by purpose: reading doesn't mention the excluded sheet and
    // points to "Myth", while changing says that the sheet is excluded. The timeline "chronicle"
    // exists only in "Lore", so the event gets a new timeline of that name in the open project
    // rather than a refusal. That row has to stay after get_timeline, whose expected text knows
    // only "Main". A caption set to its present text succeeds with a reply of its own.
    test::expectDataCalls(
        harness,
        {
            {"a name that is one entity's name and another's alias", "create_timeline_event",
             {{"title", "X"}, {"when", "1250"}, {"location", " anna "}}, false,
             "'anna' matches 2 entities; this tool cannot tell them apart -- rename one, or "
             "address it by a unique alias."},
            {"an entity of a mounted library takes part", "create_timeline_event",
             {{"title", "Council"}, {"when", "1250"}, {"participants", QJsonArray{"lorekeeper"}},
              {"timeline", "Main"}},
             true, "Created the event 'Council' at 1 January, Year 1250 CE."},
            {"and is shown by name", "get_timeline", {}, true,
             "## Main\n- 1 January, Year 1250 CE -- **Battle**\n"
             "- 1 January, Year 1250 CE -- **Council** (with Lorekeeper)"},
            {"the only sheet of a title is excluded; a library holds one", "get_spreadsheet",
             {{"spreadsheet", "LEDGER"}}, false,
             "'LEDGER' lives in the mounted library 'Myth'; this server works on the open "
             "project's own content."},
            {"the same for a change names the exclusion", "update_spreadsheet",
             {{"spreadsheet", "LEDGER"}, {"cells", QJsonObject{{"A1", 1}}}}, false,
             "'LEDGER' is excluded from AI and cannot be changed."},
            {"a map two libraries hold: the first is named", "update_map",
             {{"map", "atlas"}, {"action", "x"}}, false,
             "'atlas' lives in the mounted library 'Lore'; this server works on the open "
             "project's own content."},
            {"a timeline only a library holds is created here", "create_timeline_event",
             {{"title", "Y"}, {"when", "1"}, {"timeline", "chronicle"}}, true,
             "Created the event 'Y' at 1 January, Year 1 CE. No timeline was named 'chronicle', "
             "so a new timeline 'chronicle' was created for it."},
            {"a media item is found by its caption", "set_media_caption",
             {{"media", "portrait"}, {"new_caption", "Portrait"}}, true,
             "The caption already reads \"Portrait\"; nothing changed."},
            {"not by another kind's title", "get_chart", {{"chart", "Portrait"}}, false,
             "No chart named 'Portrait' exists."},
        });
}

} // namespace
} // namespace ks::app
