// The stat-block tools through the server: listing and detailing, creating from a template,
// and sparse updates, with their exact texts.

#include "mcp/tools/project/projecttoolsfixture.h"

#include "app/world/statblocktemplates.h"
#include "core/statblock.h"

namespace ks::app {
namespace {

using test::ProjectSeed;
using test::ProjectToolsHarness;

// Three blocks between them reach the cases below: Goblin has each part filled plus one blank stat
// and one blank action, Rat has a title and nothing else, and Lich is excluded from AI. The update
// test counts on Goblin holding exactly two stats and two actions, so adding one here breaks its
// numbers.
ProjectSeed bestiary()
{
    ProjectSeed seed;
    auto& goblin = seed.add<core::StatBlock>(1, "Goblin");
    goblin.setSystem("D&D 5e");
    goblin.setStats({{"AC", "15"}, {"Speed", ""}});
    goblin.setActions({{"Scimitar", "+4 to hit"}, {"Flee", ""}});
    goblin.setNotes("Cowardly.");
    seed.add<core::StatBlock>(2, "Rat");
    // Excluded blocks act differently by tool: the listing leaves Lich out and its count stays at
    // 2, creating a block called Lich is refused as a duplicate, yet renaming Goblin to Lich is
    // accepted.
    seed.addExcluded<core::StatBlock>(3, "Lich");
    return seed;
}

TEST(McpStatBlockTools, GetListsOrDetails)
{
    // One harness serves the whole table because the rows only read, so no row can affect the
    // next.
    ProjectToolsHarness harness;
    harness.open(bestiary());
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // Titles are matched after trimming and without regard to case, so " goblin " finds Goblin.
    // Empty parts drop out of the detail together with their headings: Rat has no system, stats,
    // actions or notes, and its whole text is "## Rat".
    const std::vector<Case> cases = {
        {"the listing, excluded blocks left out", {}, true,
         "## Stat blocks (2)\n- **Goblin** (D&D 5e)\n- **Rat**"},
        {"a detail with blanks written out", {{"title", " goblin "}}, true,
         "## Goblin (D&D 5e)\n- AC: 15\n- Speed: (blank)\nActions:\n- **Scimitar**: +4 to hit\n"
         "- **Flee**: (blank)\nNotes: Cowardly."},
        {"an empty block is its heading", {{"title", "Rat"}}, true, "## Rat"},
        {"an excluded block does not exist here", {{"title", "Lich"}}, false,
         "No stat block named 'Lich' exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("get_statblock", c.arguments), c.ok, c.text);
    }
    ProjectToolsHarness empty;
    empty.open({});
    test::expectCall(empty.call("get_statblock"), true, "No stat blocks yet.");
}

TEST(McpStatBlockTools, CreateSeedsFromATemplateAndTakesGivenLists)
{
    // The expected starters are read from the template itself, so editing the template's contents
    // does not break the test. The assertion has to come before the table, whose rows dereference
    // this pointer while they are being built.
    const StatBlockTemplate* dnd = findStatBlockTemplate("dnd5e");
    ASSERT_NE(dnd, nullptr);
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        QString system;
        core::StatBlock::Pairs stats;
        core::StatBlock::Pairs actions;
    };
    // The refusals fix the order of the checks: the duplicate title comes before the unknown
    // template, and that before a bad stat. A number is converted for a stat's value, 15 becoming
    // "15", but dropped for an action's text, where 7 becomes "".
    const std::vector<Case> cases = {
        {"a template alone gives its system and starters",
         {{"title", " Orc "}, {"template", " DND5E "}}, true,
         "Created the stat block 'Orc' (D&D 5e).", "D&D 5e", dnd->stats, dnd->actions},
        {"given stats replace the starters, the actions stay; numbers are text",
         {{"title", "Orc"}, {"template", "dnd5e"},
          {"stats", QJsonArray{QJsonObject{{"label", " AC "}, {"value", 15}}}}},
         true, "Created the stat block 'Orc' (D&D 5e).", "D&D 5e", {{"AC", "15"}},
         dnd->actions},
        {"an empty stats array keeps the starters; a number as action text is empty",
         {{"title", "Orc"}, {"template", "dnd5e"}, {"stats", QJsonArray{}},
          {"actions", QJsonArray{QJsonObject{{"name", "Bite"}, {"text", 7}}}}},
         true, "Created the stat block 'Orc' (D&D 5e).", "D&D 5e", dnd->stats,
         {{"Bite", ""}}},
        {"the neutral template has no system", {{"title", "Orc"}, {"template", "custom"}}, true,
         "Created the stat block 'Orc'.", "", findStatBlockTemplate("custom")->stats,
         findStatBlockTemplate("custom")->actions},
        {"a system of its own",
         {{"title", "Orc"}, {"template", "custom"}, {"system", " Homebrew "}},
         true, "Created the stat block 'Orc' (Homebrew).", "Homebrew",
         findStatBlockTemplate("custom")->stats, findStatBlockTemplate("custom")->actions},
        {"the title of an excluded block is taken", {{"title", "LICH "}}, false,
         "A stat block named 'LICH' already exists.", {}, {}, {}},
        {"a duplicate is reported before an unknown template",
         {{"title", "goblin"}, {"template", "gurps"}}, false,
         "A stat block named 'goblin' already exists.", {}, {}, {}},
        {"an unknown template before a bad stat",
         {{"title", "Orc"}, {"template", "GURPS"}, {"stats", QJsonArray{QJsonObject{}}}}, false,
         "Unknown stat-block template 'gurps'; use one of: dnd5e, pathfinder2e, custom.", {},
         {}, {}},
        {"a stat without a label", {{"title", "Orc"}, {"stats", QJsonArray{"AC"}}}, false,
         "Every entry in \"stats\" needs a non-empty \"label\".", {}, {}, {}},
        {"an action without a name",
         {{"title", "Orc"}, {"actions", QJsonArray{QJsonObject{{"text", "x"}}}}}, false,
         "Every entry in \"actions\" needs a non-empty \"name\".", {}, {}, {}},
        {"no title", {{"template", "dnd5e"}}, false,
         "create_statblock needs a non-empty \"title\".", {}, {}, {}},
    };
    // Each row gets a fresh project, since several rows create Orc and the second would otherwise
    // be refused as a duplicate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectToolsHarness harness;
        harness.open(bestiary());
        test::expectCall(harness.call("create_statblock", c.arguments), c.ok, c.text);
        // A refusal must leave the undo history empty, and there is no created block to inspect
        // afterwards, hence the early continue.
        if (!c.ok) {
            EXPECT_EQ(harness.undoSteps(), 0);
            continue;
        }
        const core::StatBlock* block = harness.created<core::StatBlock>();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->title(), "Orc");
        EXPECT_EQ(block->system(), c.system);
        EXPECT_EQ(block->stats(), c.stats);
        EXPECT_EQ(block->actions(), c.actions);
    }
}

TEST(McpStatBlockTools, UpdateReplacesOnlyWhatIsGiven)
{
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        QString title;
        QString system;
        // Only the number of pairs is compared: 2 means that Goblin's own were kept, 0 that the
        // given empty array replaced them.
        std::size_t stats;
        std::size_t actions;
        QString notes;
    };
    // Refused rows repeat Goblin's seeded values, so the same checks prove that nothing was
    // altered. An empty array or string counts as given here and clears the part, whereas
    // create_statblock treats an empty stats array as absent.
    const std::vector<Case> cases = {
        {"an empty stats array removes every stat; an empty system empties it",
         {{"title", "Goblin"}, {"stats", QJsonArray{}}, {"system", ""}}, true,
         "Updated the stat block 'Goblin'.", "Goblin", "", 0, 2, "Cowardly."},
        {"a rename to its own title in other case", {{"title", "goblin"}, {"new_title", "GOBLIN"}},
         true, "Updated the stat block 'GOBLIN'.", "GOBLIN", "D&D 5e", 2, 2, "Cowardly."},
        {"the name of an excluded block is free", {{"title", "goblin"}, {"new_title", "Lich"}},
         true, "Updated the stat block 'Lich'.", "Lich", "D&D 5e", 2, 2, "Cowardly."},
        {"naming only the block still pushes one step", {{"title", "Goblin"}}, true,
         "Updated the stat block 'Goblin'.", "Goblin", "D&D 5e", 2, 2, "Cowardly."},
        {"another block's title", {{"title", "Goblin"}, {"new_title", " rat "}}, false,
         "A stat block named 'rat' already exists.", "Goblin", "D&D 5e", 2, 2, "Cowardly."},
        {"an excluded block", {{"title", "Lich"}, {"notes", "x"}}, false,
         "'Lich' is excluded from AI and cannot be changed.", "Goblin", "D&D 5e", 2, 2,
         "Cowardly."},
        {"no title", {{"notes", "x"}}, false,
         "update_statblock needs \"title\" (the block to edit).", "Goblin", "D&D 5e", 2, 2,
         "Cowardly."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectToolsHarness harness;
        harness.open(bestiary());
        test::expectCall(harness.call("update_statblock", c.arguments), c.ok, c.text);
        // Found by its seed number, because a successful row may have changed the title.
        const core::StatBlock* goblin = harness.object<core::StatBlock>(1);
        EXPECT_EQ(goblin->title(), c.title);
        EXPECT_EQ(goblin->system(), c.system);
        EXPECT_EQ(goblin->stats().size(), c.stats);
        EXPECT_EQ(goblin->actions().size(), c.actions);
        EXPECT_EQ(goblin->notes(), c.notes);
        // One call is one undo step, even when it names only the block and changes no value; a
        // refusal adds none.
        EXPECT_EQ(harness.undoSteps(), c.ok ? 1 : 0);
    }
}

} // namespace
} // namespace ks::app
