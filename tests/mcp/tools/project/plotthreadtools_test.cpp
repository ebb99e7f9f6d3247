// The plot-thread tools through the server: listing, creating, updating, tagging scenes and
// deleting, with their exact texts.

#include "mcp/tools/project/projecttoolsfixture.h"

#include "core/document.h"
#include "core/planning.h"

namespace ks::app {
namespace {

using test::mcpId;
using test::ProjectSeed;
using test::ProjectToolsHarness;

// Calls the plot-thread tools by name on a small seeded story, compares each full reply text, then
// reads the project behind the server to see what was stored. story() fixes the data that the
// expected names and counts rest on, and addScene() sets its tags directly, without a tool. The
// table-driven tests open a new harness per case, so no case sees another's edits; the name clash
// and the deletion run several calls on one harness, where order matters. Tags are thread ids held
// by the documents, so deleting a thread has to change the documents as well.
core::Document& addScene(ProjectSeed& seed, int number, const QString& title,
                         std::vector<QString> threads = {})
{
    auto& document = seed.add<core::Document>(number, core::DocumentKind::Prose, title);
    document.setPlotThreadIds(std::move(threads));
    return document;
}

// Two threads, one the arc of Courier; scenes tagged with them, one of them excluded.
ProjectSeed story()
{
    ProjectSeed seed;
    // The alias lets the create test reach Courier as "the runner"; the trailing true on Ghost is
    // what makes replies treat it as excluded from AI.
    seed.entity(1, "Courier", {"The Runner"});
    seed.entity(2, "Ghost", {}, true);
    // These two names differ only in case, so a lookup for "TWIN" matches both and has to be
    // refused as ambiguous.
    seed.entity(3, "Twin");
    seed.entity(4, "twin");
    addScene(seed, 10, "Opening", {"t-heist"});
    // The repeated tag is deliberate: Vault must count as one scene for the heist, lose both
    // copies on deletion and get both back on undo.
    addScene(seed, 11, "Vault", {"t-heist", "t-heist", "t-love"});
    addScene(seed, 12, "Cut", {"t-heist"}).setAiExcluded(true);
    addScene(seed, 13, "Epilogue");
    // The order matters, because later tests take front() as the heist thread. The last field is
    // the arc's character: Courier, none, the excluded Ghost, and an id that no seeded object has.
    seed.project->setPlotThreads({
        {"t-heist", "The heist", "#c0392b", "Who betrays whom, and when.", mcpId(1)},
        {"t-love", "Romance", "", "", {}},
        {"t-ghost", "Haunting", "", "", mcpId(2)},
        {"t-lost", "Lost", "", "", mcpId(99)},
    });
    return seed;
}

TEST(McpPlotThreadTools, ListShowsColourArcScenesAndDescription)
{
    ProjectToolsHarness harness;
    harness.open(story());
    // The heist's 3 scenes are Opening, Vault (tagged twice, counted once) and Cut, which counts
    // although it is excluded. Empty colours and descriptions drop out of the line, and the
    // excluded character's name is withheld.
    test::expectCall(harness.call("list_plot_threads"), true,
                     "## Plot threads (4)\n"
                     "- **The heist** (#c0392b) -- arc of Courier -- 3 tagged scene(s) -- Who "
                     "betrays whom, and when.\n"
                     "- **Romance** -- 1 tagged scene(s)\n"
                     "- **Haunting** -- arc of (a character excluded from AI) -- 0 tagged "
                     "scene(s)\n"
                     "- **Lost** -- arc of (missing character) -- 0 tagged scene(s)");
    ProjectToolsHarness empty;
    empty.open({});
    test::expectCall(empty.call("list_plot_threads"), true, "No plot threads yet.");
}

TEST(McpPlotThreadTools, CreateThreadOrArc)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        QString color;
        int character = 0;
    };
    // Names are trimmed before use, so " ROMANCE " clashes with the seeded Romance and is quoted
    // back as 'ROMANCE'. Every refusal must come before anything is stored, since the loop then
    // expects the four seeded threads only.
    const std::vector<Case> cases = {
        {"a plain thread, upper-case colour kept",
         {{"name", " Revenge "}, {"color", "#C0392B"}, {"description", " raw "}}, true,
         "Created the plot thread 'Revenge'.", "#C0392B", {}},
        {"an arc through an alias; new_name is checked but not used",
         {{"name", "Run"}, {"character", "the runner"}, {"new_name", "Other"}}, true,
         "Created the character arc 'Run'.", {}, {}},
        {"a duplicate name in other case", {{"name", " ROMANCE "}}, false,
         "A plot thread named 'ROMANCE' already exists; choose a distinct name so each thread "
         "stays addressable.", {}, {}},
        {"a three-digit colour", {{"name", "Revenge"}, {"color", "#abc"}}, false,
         "The color '#abc' was not understood; use a CSS hex swatch like \"#c0392b\" (or \"\" "
         "for the default).", {}, {}},
        {"an empty new_name", {{"name", "Revenge"}, {"new_name", " "}}, false,
         "\"new_name\" must be a non-empty string.", {}, {}},
        {"a character only AI-excluded", {{"name", "Revenge"}, {"character", "Ghost"}}, false,
         "'Ghost' is excluded from AI and cannot be changed.", {}, {}},
        {"an ambiguous character", {{"name", "Revenge"}, {"character", "TWIN"}}, false,
         "The name 'TWIN' matches 2 entities; make the name unique in the desktop app, or use "
         "a more specific name.", {}, {}},
        {"an unknown character", {{"name", "Revenge"}, {"character", "Nobody"}}, false,
         "No entity named 'Nobody' exists.", {}, {}},
        {"no name", {{"color", "#c0392b"}}, false,
         "create_plot_thread needs a non-empty \"name\".", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectToolsHarness harness;
        harness.open(story());
        test::expectCall(harness.call("create_plot_thread", c.arguments), c.ok, c.text);
        const auto& threads = harness.project().plotThreads();
        // Stops the test here on a mismatch, because back() below would otherwise return the
        // seeded Lost thread instead of a new one.
        ASSERT_EQ(threads.size(), c.ok ? 5u : 4u);
        if (!c.ok)
            continue;
        const core::PlotThread& created = threads.back();
        // Takes the text between the first and second apostrophe, so "Created the character arc
        // 'Run'." gives Run. This works only while the names in successful cases contain no
        // apostrophe.
        EXPECT_EQ(created.name, c.text.section('\'', 1, 1));
        // 32 hex digits and 4 hyphens make 36; braces would make it 38.
        EXPECT_EQ(created.id.size(), 36) << "a UUID without braces";
        // Refused cases have already left the loop, so the only one to get here with a character
        // is the alias for Courier, object 1.
        if (c.arguments.contains("character")) {
            EXPECT_EQ(created.characterId, mcpId(1));
        } else {
            EXPECT_EQ(created.color, c.color);
        }
    }
}

TEST(McpPlotThreadTools, UpdateThreadIsSparse)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        // The whole thread is compared, so a field that the call did not mention but changed
        // anyway fails the test.
        core::PlotThread after; // the heist thread afterwards, when ok
    };
    // A key that is absent leaves its field alone, while an empty string clears it: with character
    // and color both "", the arc and colour go but the description stays. Renaming the heist to
    // Romance succeeds although that name is taken, unlike in create_plot_thread.
    const std::vector<Case> cases = {
        {"a rename keeps the name the caller used; no duplicate check",
         {{"thread", "the HEIST"}, {"new_name", "Romance"}}, true,
         "Updated the plot thread 'the HEIST' (name).",
         {"t-heist", "Romance", "#c0392b", "Who betrays whom, and when.", mcpId(1)}},
        {"an empty character clears the arc, an empty colour the colour",
         {{"thread", "The heist"}, {"character", ""}, {"color", ""}}, true,
         "Updated the plot thread 'The heist' (color, character arc).",
         {"t-heist", "The heist", "", "Who betrays whom, and when.", {}}},
        {"nothing to change", {{"thread", "The heist"}}, false,
         "update_plot_thread changed nothing; provide at least one of new_name, color, "
         "description, or character.", {}},
        {"no thread", {{"color", "#000000"}}, false,
         "update_plot_thread needs \"thread\" (its name).", {}},
        {"an unknown thread", {{"thread", "Nope"}, {"color", "#000000"}}, false,
         "No plot thread named 'Nope' exists.", {}},
        {"a bad colour", {{"thread", "The heist"}, {"color", "red"}}, false,
         "The color 'red' was not understood; use a CSS hex swatch like \"#c0392b\" (or \"\" "
         "for the default).", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectToolsHarness harness;
        harness.open(story());
        test::expectCall(harness.call("update_plot_thread", c.arguments), c.ok, c.text);
        if (c.ok) {
            // An update keeps the thread's place in the list, so the heist is still at the front,
            // even under a new name.
            EXPECT_EQ(harness.project().plotThreads().front(), c.after);
        }
    }

    // Two threads by one name (possible after a rename) are unaddressable until one is renamed.
    ProjectToolsHarness harness;
    harness.open(story());
    // The story already has a thread called Lost, so this rename yields the second one. Without it
    // the calls below would find a single match and succeed, hence the ASSERT.
    ASSERT_TRUE(harness.call("update_plot_thread", {{"thread", "Romance"}, {"new_name", "Lost"}})
                    .ok);
    const QString ambiguous = "The name 'lost' matches 2 plot threads; rename one in the desktop "
                              "app so the name is unique.";
    test::expectCall(harness.call("delete_plot_thread", {{"thread", "lost"}}), false, ambiguous);
    test::expectCall(harness.call("set_document_threads",
                                  {{"document", "Opening"}, {"threads", QJsonArray{"lost"}}}),
                     false, ambiguous);
}

TEST(McpPlotThreadTools, SetDocumentThreadsReplacesTheTags)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        std::vector<QString> tags; // of Opening afterwards
    };
    // In the first case "romance" and " ROMANCE " both resolve to t-love, so three names become
    // two tags, in the caller's order and not the project's. A missing threads key is an error,
    // whereas an empty array is a request to clear. All names must resolve before any tag is
    // written.
    const std::vector<Case> cases = {
        {"one thread named twice counts once, stored names reported",
         {{"document", "opening"}, {"threads", QJsonArray{"romance", " ROMANCE ", "The heist"}}},
         true, "Tagged 'Opening' with 2 plot thread(s): Romance, The heist.",
         {"t-love", "t-heist"}},
        {"an empty list clears", {{"document", "Opening"}, {"threads", QJsonArray{}}}, true,
         "Cleared the plot-thread tags on 'Opening'.", {}},
        {"blank names only clear too", {{"document", "Opening"}, {"threads", QJsonArray{" ", ""}}},
         true, "Cleared the plot-thread tags on 'Opening'.", {}},
        {"no threads key", {{"document", "Opening"}}, false,
         "set_document_threads needs a \"threads\" array of thread names ([] clears the "
         "tags).",
         {"t-heist"}},
        {"one unknown name among known ones changes nothing",
         {{"document", "Opening"}, {"threads", QJsonArray{"Romance", "Nope"}}}, false,
         "No plot thread named 'Nope' exists.", {"t-heist"}},
        {"an excluded scene", {{"document", "Cut"}, {"threads", QJsonArray{}}}, false,
         "'Cut' is excluded from AI and cannot be changed.", {"t-heist"}},
        {"no document", {{"threads", QJsonArray{}}}, false,
         "set_document_threads needs \"document\" (its title).", {"t-heist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectToolsHarness harness;
        harness.open(story());
        test::expectCall(harness.call("set_document_threads", c.arguments), c.ok, c.text);
        // Reads Opening, object 10, in every case. A refused call must leave it with its seeded
        // t-heist tag.
        EXPECT_EQ(harness.object<core::Document>(10)->plotThreadIds(), c.tags);
    }
}

TEST(McpPlotThreadTools, DeleteUntagsEveryScene)
{
    ProjectToolsHarness harness;
    harness.open(story());
    // The lookup ignores case and outer spaces, and the reply gives the stored name. The count is
    // of scenes, not tags, so Vault's two copies add one.
    test::expectCall(harness.call("delete_plot_thread", {{"thread", " the heist "}}), true,
                     "Deleted the plot thread 'The heist'. Removed it from 3 tagged scene(s).");
    EXPECT_EQ(harness.object<core::Document>(10)->plotThreadIds(), std::vector<QString>{});
    EXPECT_EQ(harness.object<core::Document>(11)->plotThreadIds(),
              std::vector<QString>{"t-love"});
    EXPECT_EQ(harness.object<core::Document>(12)->plotThreadIds(), std::vector<QString>{})
        << "excluded scenes are untagged too";
    // Also guards front() on the next line.
    ASSERT_EQ(harness.project().plotThreads().size(), 3u);
    EXPECT_EQ(harness.project().plotThreads().front().name, "Romance");
    // Removing the thread and untagging three scenes must be a single step, or one undo would
    // leave scenes and threads out of step.
    EXPECT_EQ(harness.undoSteps(), 1);

    // No scene carries this thread, so the sentence about removed tags is left out. This is the
    // second undo step.
    test::expectCall(harness.call("delete_plot_thread", {{"thread", "Haunting"}}), true,
                     "Deleted the plot thread 'Haunting'.");
    test::expectCall(harness.call("delete_plot_thread", {{"thread", "The heist"}}), false,
                     "No plot thread named 'The heist' exists.");
    test::expectCall(harness.call("delete_plot_thread", {}), false,
                     "delete_plot_thread needs \"thread\" (its name).");

    // Two undos suffice because the two refused calls above added no step: the first brings back
    // Haunting, the second the heist and its tags.
    harness.workspace->undoStack().undo();
    harness.workspace->undoStack().undo();
    // The repeated tag must return exactly as it was. The parentheses keep the macro from
    // splitting the braced list at its commas.
    EXPECT_EQ(harness.object<core::Document>(11)->plotThreadIds(),
              (std::vector<QString>{"t-heist", "t-heist", "t-love"}));
    EXPECT_EQ(harness.project().plotThreads().size(), 4u);
}

} // namespace
} // namespace ks::app
