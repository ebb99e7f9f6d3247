// The project tool groups as the server offers them: their order, their input schemas and
// how each call reaches the project (one saved, logged undo step per editing call; nothing
// at all for a read-only one).

#include "mcp/tools/project/projecttoolsfixture.h"

#include "app/world/contentpacks.h"
#include "core/document.h"
#include "core/language.h"
#include "core/randomtable.h"
#include "core/source.h"
#include "core/statblock.h"
#include "core/task.h"
#include "mcp/server/program.h"

#include <QJsonDocument>

namespace ks::app {
namespace {

using test::McpToolHarness;
using test::ProjectSeed;
using test::ProjectToolsHarness;

// Checks the project tools from the client's side: first that they are registered in this order,
// then the JSON of their input schemas, then what calls do to the undo stack, the log and the
// files on disk. This list is the reference for the order tests. The effect tests run on
// editableProject(), whose object names the call arguments rely on. Editing tools get a new
// harness each and are called with bad arguments before good ones; read-only tools share one
// harness, so a trace left by one call stays visible to the checks after it.
const QStringList projectToolNames = {
    "list_sources", "add_source", "update_source", "cite",
    "list_tasks", "create_task", "update_task", "list_plot_threads", "create_plot_thread",
    "update_plot_thread", "set_document_threads", "delete_plot_thread", "get_beat_sheet",
    "apply_beat_template", "assign_beat",
    "get_language", "add_lexicon_words", "create_language", "update_language", "translate",
    "get_statblock", "create_statblock", "update_statblock", "get_random_table",
    "create_random_table", "update_random_table", "roll", "assess_encounter",
    "get_analytics", "export_manuscript", "export_screenplay", "export_website", "export_codex",
    "extract_document_text", "import_file", "apply_content_pack", "save_content_pack"};

// Returns the input schema of the named tool. An unknown name records a test failure and yields an
// empty object, so the caller's remaining checks still run instead of crashing.
QJsonObject schemaOf(const McpServer& server, const QString& name)
{
    for (const McpToolDef& tool : server.tools())
        if (tool.name == name)
            return tool.inputSchema;
    ADD_FAILURE() << "no tool " << name.toStdString();
    return {};
}

// QJsonObject keeps its keys sorted, so the output does not depend on the order in which a schema
// was built. Expected strings must therefore list keys alphabetically at every level, such as
// description, items, type.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

TEST(McpProjectTools, RegistersThirtySevenToolsLastInTheirOrder)
{
    McpToolHarness harness;
    // Registers the full set of tool groups, unlike the ProjectToolsHarness used below, so other
    // tools may come before the project ones.
    harness.open(std::make_unique<core::Project>(), registerMcpToolGroups);
    const QStringList names = harness.toolNames();
    // With fewer names than expected, the start position passed to mid() would be negative.
    ASSERT_GE(names.size(), projectToolNames.size());
    EXPECT_EQ(names.mid(names.size() - projectToolNames.size()), projectToolNames);
    // The comparison above sees only the tail of the list; a second list_sources registered
    // earlier would show up only here.
    EXPECT_EQ(names.count("list_sources"), 1);
}

TEST(McpProjectTools, SchemasCarryRequiredOnlyWhenSomethingIsRequired)
{
    ProjectToolsHarness harness;
    harness.open({});
    // This harness offers the project tools and nothing else, so the whole list can be compared.
    ASSERT_EQ(harness.toolNames(), projectToolNames);
    struct Case
    {
        const char* tool;
        QStringList required; // empty: no "required" key at all
    };
    // An empty list does not mean that a call without arguments succeeds: add_source requires
    // nothing in its schema, yet the editing test below expects a bare call to it to be refused.
    const std::vector<Case> cases = {
        {"list_sources", {}},
        {"add_source", {}},
        {"update_source", {"source"}},
        {"list_tasks", {}},
        {"set_document_threads", {"document", "threads"}},
        {"list_plot_threads", {}},
        {"get_beat_sheet", {}},
        {"get_language", {}},
        {"translate", {"language", "text"}},
        {"get_statblock", {}},
        {"roll", {}},
        {"assess_encounter", {"party_size", "party_level", "foes"}},
        {"get_analytics", {}},
        {"export_manuscript", {"format", "output_path"}},
        {"save_content_pack", {"objects", "output_dir"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const QJsonObject schema = schemaOf(*harness.server, c.tool);
        EXPECT_EQ(schema.value("type").toString(), "object");
        EXPECT_TRUE(schema.value("properties").isObject());
        // Needed beside the list comparison below, because toArray() gives an empty array both for
        // a missing key and for an empty one. Only this line tells the two apart.
        EXPECT_EQ(schema.contains("required"), !c.required.isEmpty());
        QStringList required;
        for (const QJsonValue name : schema.value("required").toArray())
            required.append(name.toString());
        EXPECT_EQ(required, c.required);
    }
    // A tool without arguments still has to carry an empty "properties" object.
    EXPECT_EQ(compact(schemaOf(*harness.server, "get_beat_sheet")),
              R"({"properties":{},"type":"object"})");
}

TEST(McpProjectTools, ArrayAndIntegerPropertiesDescribeTheirItems)
{
    ProjectToolsHarness harness;
    harness.open({});
    struct Case
    {
        const char* tool;
        const char* property;
        const char* json;
    };
    // Items that are objects carry a "required" list of their own, separate from the tool's: a foe
    // needs only xp, while a lexicon word needs both word and gloss.
    const std::vector<Case> cases = {
        {"set_document_threads", "threads",
         R"({"description":"The plot-thread names to tag it with.","items":)"
         R"({"description":"A plot thread's name.","type":"string"},"type":"array"})"},
        {"save_content_pack", "objects",
         R"({"description":"Titles of the objects to include.","items":)"
         R"({"description":"An object's title.","type":"string"},"type":"array"})"},
        {"add_lexicon_words", "words",
         R"({"description":"The entries to add.","items":{"properties":{"gloss":)"
         R"({"description":"Its meaning.","type":"string"},"notes":{"description":)"
         R"("Etymology or usage notes.","type":"string"},"part_of_speech":{"description":)"
         R"("noun / verb / adjective / ...","type":"string"},"word":{"description":)"
         R"("The headword in the language.","type":"string"}},"required":["word","gloss"],)"
         R"("type":"object"},"type":"array"})"},
        {"assess_encounter", "foes",
         R"({"description":"The foe groups in the encounter.","items":{"properties":)"
         R"({"count":{"description":"How many (default 1).","type":"integer"},"name":)"
         R"({"description":"The creature's name.","type":"string"},"xp":{"description":)"
         R"("Per-creature XP value.","type":"integer"}},"required":["xp"],"type":"object"},)"
         R"("type":"array"})"},
        {"roll", "seed",
         R"({"description":"A non-negative seed for a replayable roll.","type":"integer"})"},
        {"list_tasks", "include_done",
         R"({"description":"Include completed tasks (default true).","type":"boolean"})"},
        {"add_source", "fields",
         R"({"description":"CSL variable name -> value map (author, issued, publisher, ...).",)"
         R"("type":"object"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Each lookup on a missing key gives an empty object, so a misspelt or absent property
        // shows up as "{}" against the expected text.
        EXPECT_EQ(compact(schemaOf(*harness.server, c.tool)
                              .value("properties")
                              .toObject()
                              .value(c.property)
                              .toObject()),
                  QString::fromUtf8(c.json));
    }
}

// A project in which every editing tool has something to succeed on.
ProjectSeed editableProject()
{
    ProjectSeed seed;
    seed.add<core::Language>(1, "Elvish");
    seed.add<core::RandomTable>(2, "Loot");
    seed.add<core::StatBlock>(3, "Goblin");
    seed.add<core::Task>(4, "Draft");
    auto& source = seed.add<core::Source>(5, core::SourceType::Book, "Dune");
    // The update_source and cite calls find this source by its citation key, not by its title.
    source.setCitationKey("herbert65");
    seed.add<core::Document>(6, core::DocumentKind::Prose, "Chapter One");
    seed.entity(7, "Mara");
    seed.project->setPlotThreads({{"t-1", "Heist", "", "", {}}});
    // Puts a beat template in place, so that the assign_beat call has a sheet in which to find the
    // beat "Setup".
    seed.project->setBeatSheet({"three-act", {}});
    return seed;
}

TEST(McpProjectTools, EditingCallsAreOneSavedLoggedUndoStepAndFailuresLeaveNoTrace)
{
    // Holds one accepted and one refused set of arguments per tool, and the undo text that the
    // accepted call must leave.
    struct Case
    {
        const char* tool;
        QJsonObject good;
        QJsonObject bad;
        const char* label;
    };
    // The refusals differ in kind: a missing argument, a name already taken in other case ("draft"
    // against Draft), an unknown name, an invalid value such as min_syllables 0, and an update
    // that names its target but no change. A new editing tool needs a row here and, if it edits an
    // existing object, that object in editableProject().
    const std::vector<Case> cases = {
        {"add_source", {{"title", "Emma"}}, {}, "MCP: add source"},
        {"update_source", {{"source", "herbert65"}, {"new_title", "Dune Messiah"}},
         {{"source", "herbert65"}}, "MCP: update source"},
        {"create_task", {{"title", "Revise"}}, {{"title", "draft"}}, "MCP: create task"},
        {"update_task", {{"task", "Draft"}, {"done", true}}, {{"task", "Draft"}},
         "MCP: update task"},
        {"create_plot_thread", {{"name", "Romance"}}, {{"name", "heist"}},
         "MCP: create plot thread"},
        {"update_plot_thread", {{"thread", "Heist"}, {"color", "#c0392b"}},
         {{"thread", "Heist"}, {"color", "red"}}, "MCP: update plot thread"},
        {"set_document_threads", {{"document", "Chapter One"}, {"threads", QJsonArray{"Heist"}}},
         {{"document", "Chapter One"}, {"threads", QJsonArray{"Nope"}}},
         "MCP: set document threads"},
        {"delete_plot_thread", {{"thread", "Heist"}}, {{"thread", "Nope"}},
         "MCP: delete plot thread"},
        {"apply_beat_template", {{"template", "save-the-cat"}}, {{"template", "x"}},
         "MCP: apply beat template"},
        {"assign_beat", {{"beat", "Setup"}, {"document", "Chapter One"}}, {{"beat", "Nope"}},
         "MCP: assign beat"},
        {"add_lexicon_words",
         {{"language", "Elvish"},
          {"words", QJsonArray{QJsonObject{{"word", "a"}, {"gloss", "b"}}}}},
         {{"language", "Elvish"}}, "MCP: add lexicon words"},
        {"create_language", {{"name", "Dwarvish"}}, {{"name", "elvish"}}, "MCP: create language"},
        {"update_language", {{"language", "Elvish"}, {"vowels", "a"}},
         {{"language", "Elvish"}, {"min_syllables", 0}}, "MCP: update language"},
        {"create_statblock", {{"title", "Orc"}}, {{"title", "goblin"}}, "MCP: create stat block"},
        {"update_statblock", {{"title", "Goblin"}, {"notes", "x"}}, {{"title", "Orc"}},
         "MCP: update stat block"},
        {"create_random_table", {{"title", "Weather"}}, {{"title", "loot"}},
         "MCP: create random table"},
        {"update_random_table", {{"table", "Loot"}, {"entries", QJsonArray{"gold"}}},
         {{"table", "Nope"}}, "MCP: update random table"},
        {"import_file", {{"path", "notes.txt"}}, {{"path", "missing.txt"}}, "MCP: import file"},
        {"apply_content_pack", {{"pack_dir", "packs/basic"}}, {{"pack_dir", "packs/none"}},
         "MCP: apply content pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        ProjectToolsHarness harness;
        harness.open(editableProject());
        // Input for the import_file row; "missing.txt" is never written, which makes its bad call
        // fail.
        ASSERT_TRUE(harness.dir.write("notes.txt", "Once upon a time."));
        {
            // Builds the pack that apply_content_pack reads from a separate project. Its task uses
            // id 90, clear of the ids 1 to 7 in the opened project.
            core::Project packProject;
            packProject.addObject(std::make_unique<core::Task>(test::mcpId(90), "Packed"));
            ASSERT_TRUE(saveContentPack(packProject, {test::mcpId(90)}, {"Basic", "", "", ""},
                                        harness.dir.filePath("packs/basic")));
        }
        // Taken after the text file and the pack are written, since those would otherwise look
        // like changes made by the refused call.
        const auto timesBefore = harness.fileTimes();

        // The bad call comes first, while the counts are still zero. That way the single undo step
        // and log entry found after the good call can belong to that call alone.
        const test::McpCallResult refused = harness.call(c.tool, c.bad);
        EXPECT_FALSE(refused.ok) << refused.text.toStdString();
        EXPECT_EQ(harness.undoSteps(), 0);
        EXPECT_TRUE(harness.log.entries.isEmpty());
        EXPECT_EQ(harness.fileTimes(), timesBefore);

        const test::McpCallResult done = harness.call(c.tool, c.good);
        EXPECT_TRUE(done.ok) << done.text.toStdString();
        EXPECT_EQ(harness.undoSteps(), 1);
        EXPECT_EQ(harness.workspace->undoStack().undoText(), QString::fromUtf8(c.label));
        // The log must hold exactly one entry, the same text that the caller received.
        EXPECT_EQ(harness.log.entries, QStringList{done.text});
        EXPECT_FALSE(harness.workspace->isModified()) << "saved at once";
        // The save made by the call itself must not be taken for a change to the project from
        // outside.
        EXPECT_FALSE(harness.workspace->hasExternalChange());
    }
}

TEST(McpProjectTools, ReadOnlyCallsChangeNothingAndLogNothing)
{
    // export_codex does write a file, but outside the project's own data, so it belongs with the
    // calls that add no undo step and no log entry.
    const std::vector<std::pair<const char*, QJsonObject>> calls = {
        {"list_sources", {}},
        {"cite", {{"source", "herbert65"}}},
        {"list_tasks", {}},
        {"list_plot_threads", {}},
        {"get_beat_sheet", {}},
        {"get_language", {{"name", "Elvish"}}},
        {"translate", {{"language", "Elvish"}, {"text", "hello"}}},
        {"get_statblock", {{"title", "Goblin"}}},
        {"get_random_table", {{"table", "Loot"}}},
        {"roll", {{"dice", "2d6"}, {"seed", 1}}},
        {"assess_encounter",
         {{"party_size", 4}, {"party_level", 3}, {"foes", QJsonArray{QJsonObject{{"xp", 50}}}}}},
        {"get_analytics", {}},
        {"export_codex", {{"output_path", "out/codex.md"}}},
    };
    ProjectToolsHarness harness;
    harness.open(editableProject());
    // Leaves out paths containing "/out/", where export_codex puts its file. The same filter
    // serves the snapshots before and after, so any other file that is added, removed or rewritten
    // still makes them differ.
    const auto projectFiles = [&harness] {
        auto times = harness.fileTimes();
        times.removeIf([](const auto& entry) { return entry.key().contains("/out/"); });
        return times;
    };
    const auto timesBefore = projectFiles();
    for (const auto& [tool, arguments] : calls) {
        SCOPED_TRACE(tool);
        const test::McpCallResult result = harness.call(tool, arguments);
        EXPECT_TRUE(result.ok) << result.text.toStdString();
        // The harness is shared, so these checks cover all calls so far; the trace names the tool
        // at which one first fails.
        EXPECT_EQ(harness.undoSteps(), 0);
        EXPECT_TRUE(harness.log.entries.isEmpty());
        EXPECT_FALSE(harness.workspace->isModified());
    }
    // One comparison after the loop covers the files for all the calls together, so a failure here
    // does not tell which tool wrote.
    EXPECT_EQ(projectFiles(), timesBefore);
}

} // namespace
} // namespace ks::app
