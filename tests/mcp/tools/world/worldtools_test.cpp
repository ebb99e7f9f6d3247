/*
 * Checks what the world tools have in common instead of what each one does: their order of
 * registration, their published argument schemas, and how they treat undo, saving and the log. A
 * successful edit must leave one labelled undo step, a saved project and a log entry equal to its
 * reply. Reads and refused edits must leave none of these, nor touch the files. The edit table is
 * one continuous story, in which later calls use objects made by earlier ones.
 */
#include "mcp/tools/world/worldfixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

using test::idText;
using test::mcpId;

class McpWorldToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        // The one category in this world; the last test relies on that when it counts categories.
        world.category(10, "Characters", 0, {test::field("summary", "Summary")});
        world.entity(1, "Anna", 10);
        world.entity(2, "Bram", 10);
        world.document(3, "Chapter");
        // The reply and resolve cases address this comment by its id, 4.
        world.comment(4, 1, "Check her age.", 0);
        harness.open(world.take(), test::registerWorldAndCore);
    }

    // Finds a published tool by its exact name. An unknown name records a failure without ending
    // the test, so the remaining cases still run.
    const McpToolDef& definition(const QString& name)
    {
        for (const McpToolDef& tool : harness.server->tools())
            if (tool.name == name)
                return tool;
        ADD_FAILURE() << "no tool " << name.toStdString();
        // Static so that the returned reference stays valid; its empty schema then makes the
        // caller's own checks fail as well.
        static const McpToolDef none;
        return none;
    }

    test::McpToolHarness harness;
};

TEST_F(McpWorldToolsTest, RegistersTheWorldToolsAfterTheCoreToolsInOrder)
{
    const QStringList world = {
        "get_project_overview", "search",         "get_entity",       "list_category",
        "get_category",         "create_category", "update_category", "add_field",
        "remove_field",         "move_field",     "create_entity",    "update_entity",
        "delete_object",        "merge_entities", "split_entity",     "set_visibility",
        "set_ai_exclusion",     "add_comment",    "list_comments",    "reply_comment",
        "resolve_comment"};
    // Skips the first four names, which belong to the core tools, and compares all the rest. A
    // world tool that is added, dropped or moved therefore fails here, and so does a core tool
    // added in front.
    EXPECT_EQ(harness.toolNames().mid(4), world);
}

TEST_F(McpWorldToolsTest, PublishesSchemasWithTheirRequiredArguments)
{
    struct Case
    {
        const char* tool;
        // In alphabetical order, because QJsonObject::keys() returns its keys sorted.
        QStringList properties;
        // In the order the schema publishes them, which need not be alphabetical: split_entity
        // lists "source" before "new_name".
        QStringList required;
    };
    // Covers a selection of the tools. The schemas name "name" as required even where the tool
    // also takes an "id".
    const std::vector<Case> cases = {
        {"get_project_overview", {}, {}},
        {"search", {"query"}, {"query"}},
        {"get_entity", {"id", "name"}, {"name"}},
        {"update_category", {"category", "delete", "new_name", "parent"}, {"category"}},
        {"add_field", {"category", "description", "label", "options", "required", "type"},
         {"category", "label"}},
        {"move_field", {"category", "field", "position"}, {"category", "field", "position"}},
        {"update_entity",
         {"aliases", "born", "category", "died", "entity", "fields", "id", "new_name",
          "references", "tags", "timed_values"},
         {"entity"}},
        {"merge_entities", {"source", "source_id", "target", "target_id"}, {"source", "target"}},
        {"split_entity", {"copy_lifespan", "fields", "new_name", "source", "source_id"},
         {"source", "new_name"}},
        {"set_visibility", {"audiences", "id", "name"}, {"name", "audiences"}},
        {"set_ai_exclusion", {"excluded", "id", "name"}, {"name", "excluded"}},
        {"list_comments", {"include_resolved", "target", "target_id"}, {}},
        {"resolve_comment", {"comment", "resolved"}, {"comment"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const QJsonObject schema = definition(c.tool).inputSchema;
        EXPECT_EQ(schema["type"].toString(), "object");
        EXPECT_EQ(schema["properties"].toObject().keys(), c.properties);
        // A tool without required arguments must leave the key out entirely instead of publishing
        // an empty list. The comparison below cannot tell the two apart, since a missing key also
        // reads as an empty array.
        EXPECT_EQ(schema.contains("required"), !c.required.isEmpty());
        EXPECT_EQ(schema["required"].toArray(), QJsonArray::fromStringList(c.required));
    }
    // Array arguments must also declare the type of their items: objects for timed values, strings
    // for aliases.
    const QJsonObject update = definition("update_entity").inputSchema["properties"].toObject();
    EXPECT_EQ(update["timed_values"].toObject()["type"].toString(), "array");
    EXPECT_EQ(update["timed_values"].toObject()["items"].toObject()["type"].toString(), "object");
    EXPECT_EQ(update["aliases"].toObject()["items"].toObject()["type"].toString(), "string");
    EXPECT_EQ(update["fields"].toObject()["type"].toString(), "object");
    EXPECT_EQ(definition("move_field").inputSchema["properties"]["position"]["type"].toString(),
              "integer");
}

TEST_F(McpWorldToolsTest, EachEditIsOneSavedUndoStepUnderItsLabel)
{
    struct Case
    {
        const char* tool;
        QJsonObject arguments;
        QString label;
    };
    // Keep the order. Places is created, renamed to Sites, then gains, moves and loses a field;
    // Cato is created, tagged, split and merged back before getting an audience. Climate is added
    // behind the field a new category starts with, so moving it to 0 is a real change. Bram is
    // deleted last because the checks after the loop undo exactly that step.
    const std::vector<Case> cases = {
        {"create_category", {{"name", "Places"}, {"parent", "Realms"}}, "MCP: create category"},
        {"update_category", {{"category", "Places"}, {"new_name", "Sites"}},
         "MCP: update category"},
        {"add_field", {{"category", "Sites"}, {"label", "Climate"}}, "MCP: add field"},
        {"move_field", {{"category", "Sites"}, {"field", "climate"}, {"position", 0}},
         "MCP: move field"},
        {"remove_field", {{"category", "Sites"}, {"field", "Climate"}}, "MCP: remove field"},
        {"create_entity", {{"name", "Cato"}, {"category", "Characters"}},
         "MCP: create entity"},
        {"update_entity", {{"entity", "Cato"}, {"tags", QJsonArray{"minor"}}},
         "MCP: update entity"},
        {"split_entity", {{"source", "Cato"}, {"new_name", "Young Cato"}},
         "MCP: split entity"},
        {"merge_entities", {{"source", "Young Cato"}, {"target", "Cato"}},
         "MCP: merge entities"},
        {"set_visibility", {{"name", "Cato"}, {"audiences", QJsonArray{"Players"}}},
         "MCP: set visibility"},
        {"set_ai_exclusion", {{"name", "Chapter"}, {"excluded", true}},
         "MCP: set AI exclusion"},
        {"add_comment", {{"target", "Anna"}, {"body", "Older?"}}, "MCP: add comment"},
        {"reply_comment", {{"comment", idText(4)}, {"body", "Yes."}}, "MCP: reply to comment"},
        {"resolve_comment", {{"comment", idText(4)}}, "MCP: resolve comment"},
        {"delete_object", {{"name", "Bram"}}, "MCP: delete object"},
    };
    int steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Taken before the call, so the comparison below proves that this very call changed the
        // files.
        const auto before = harness.fileContents();
        const test::McpCallResult result = harness.call(c.tool, c.arguments);
        // Stops the test at the first failed call, since the cases after it depend on its result.
        ASSERT_TRUE(result.ok) << result.text.toStdString();
        // The count grows by exactly one even where a call makes several changes, such as creating
        // Places together with its parent Realms.
        EXPECT_EQ(harness.workspace->undoStack().count(), ++steps);
        EXPECT_EQ(harness.workspace->undoStack().undoText(), c.label);
        EXPECT_FALSE(harness.workspace->isModified()) << "saved at once";
        EXPECT_NE(harness.fileContents(), before) << "saved at once";
        EXPECT_EQ(harness.log.entries.back(), result.text);
    }
    EXPECT_EQ(harness.reopened()->project()->find(mcpId(2)), nullptr)
        << "the last deletion is on disk";
    ASSERT_TRUE(harness.call("undo_last").ok);
    // Undo is saved as well: Bram is back in a project freshly opened from disk, not just in the
    // open workspace.
    EXPECT_NE(harness.reopened()->project()->find(mcpId(2)), nullptr);
}

TEST_F(McpWorldToolsTest, ReadsAndRefusedEditsLeaveNoTrace)
{
    // The "anna" call is refused because the name is taken in another case, and its category "New"
    // must not be created on the way. The update of Anna names nothing to change.
    const std::vector<std::pair<const char*, QJsonObject>> calls = {
        {"get_project_overview", {}},
        {"search", {{"query", "an"}}},
        {"get_entity", {{"name", "Anna"}}},
        {"list_category", {{"category", "Characters"}}},
        {"get_category", {{"category", "Characters"}}},
        {"list_comments", {}},
        // Refused after pushing a rename: the parent named is the renamed category itself.
        {"update_category", {{"category", "Characters"}, {"new_name", "People"},
                             {"parent", "people"}}},
        {"create_entity", {{"name", "anna"}, {"category", "New"}}},
        {"update_entity", {{"entity", "Anna"}}},
        {"delete_object", {{"name", "Nobody"}}},
    };
    // File times are compared here instead of contents, so rewriting a file with the same text
    // would be noticed too.
    const auto before = harness.fileTimes();
    for (const auto& [tool, arguments] : calls) {
        SCOPED_TRACE(tool);
        // The result is ignored because the list mixes successful reads with refusals; what
        // matters is the state afterwards.
        harness.call(tool, arguments);
        EXPECT_EQ(harness.workspace->undoStack().count(), 0);
        EXPECT_FALSE(harness.workspace->isModified());
        EXPECT_TRUE(harness.log.entries.isEmpty());
    }
    EXPECT_EQ(harness.fileTimes(), before);
    // The rename must be gone from the project itself and not only from the undo stack, and
    // Characters must still be the only category.
    EXPECT_EQ(harness.workspace->project()->taxonomy().find(mcpId(10))->name(), "Characters");
    EXPECT_EQ(harness.workspace->project()->taxonomy().categories().size(), 1u);
}

} // namespace
} // namespace ks::app
