/*
 * Checks how continuity conflicts are reported and how continuity rules are created, listed and
 * deleted through the tools. The fixture plants timeline errors and rule violations in pairs, one
 * on visible content and one on content excluded from AI, so that a reply shows at once whether
 * something hidden leaks out. Most calls run as ordered tables through expectDataCalls, after
 * which the tests read the stored rules from the project. Positions in that rule list matter,
 * since new rules are appended after the four the fixture stores.
 */
#include "core/entity.h"
#include "core/planning.h"
#include "mcp/tools/data/datafixture.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using test::addEvent;
using test::addTimeline;
using test::dayMinute;
using test::mcpId;

// The id is the lowercased name, so "Dup" and "DUP" share the id "dup". With no instant set, a
// rule applies at any time.
core::ContinuityRule storedRule(const QString& name, int entity, const QString& key,
                                const QString& value)
{
    return {name.toLower(), name, mcpId(entity), key, core::ContinuityComparison::Equals, value,
            std::nullopt};
}

// The planted data yields exactly five visible conflicts: two from the timeline and three from the
// rules.
class McpContinuityToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        // "Characters" sits below "Beings", so Anna has the field "Rank" by inheritance, and its
        // key rank_code differs from its label on purpose.
        world.category(11, "Beings", 0, {test::field("rank_code", "Rank")});
        world.category(10, "Characters", 11, {test::field("honorific", "Title")});
        core::Entity& anna = world.entity(1, "Anna", 10);
        anna.setAliases({"Annie"});
        // The plain value is "Princess" and the timed one makes it "Queen" from the start of 1250.
        // A rule without a date sees "Princess", and a rule dated within 1250 sees "Queen".
        anna.setValue("honorific", "Princess");
        anna.setTimedValues({{"honorific", dayMinute(1250), "Queen"}});
        anna.setBirthInstant(dayMinute(1220));
        // Ghost takes part in events of 1210 and 1200 although born in 1230, and lacks the
        // honorific its rule asks for. None of this may show up in a reply.
        core::Entity& ghost = world.entity(4, "Ghost", 10);
        ghost.setAiExcluded(true);
        ghost.setBirthInstant(dayMinute(1230));
        ghost.setValue("title", "Shade");

        addTimeline(world, 20, "Main");
        // A visible event with a visible and a hidden participant, both too early for their birth:
        // 1210 is before 1220 and 1230. Only Anna's conflict may be listed.
        addEvent(world, 30, 20, "Early", dayMinute(1210)).setParticipants({mcpId(1), mcpId(4)});
        // No object 99 is ever added, so the location dangles.
        addEvent(world, 31, 20, "Lost", dayMinute(1240)).setLocationId(mcpId(99));
        // The same fault as in "Lost", but on an excluded event, so it must yield no line.
        auto& hidden = addEvent(world, 32, 20, "Masked", dayMinute(1240));
        hidden.setLocationId(mcpId(98));
        hidden.setAiExcluded(true);
        // Here the event itself is visible, and the only conflict in it concerns Ghost, so the
        // event must not appear either.
        addEvent(world, 33, 20, "Haunting", dayMinute(1200)).setParticipants({mcpId(4)});

        // These take places 0 to 3 of the list; the create test counts on that when it reads its
        // own rules from place 4 on.
        world.project().setContinuityRules(
            {storedRule("Crown", 1, "honorific", "Queen"),
             storedRule("Ghost rule", 4, "honorific", "King"), storedRule("Dup", 1, "rank", "x"),
             storedRule("DUP", 1, "rank", "y")});

        test::WorldBuilder library;
        library.entity(50, "Lorekeeper");
        // The library is mounted while the world still holds the project, since take() gives it
        // away on the next line.
        test::mountLibrary(world.project(), library.take(), libraryFolder);
        harness.open(world.take(), test::registerDataTools);
    }

    // Reads the list from the open project on each call, so the result is current after a tool
    // call or an undo. References to its elements should not be kept across calls that change the
    // rules.
    const std::vector<core::ContinuityRule>& rules()
    {
        return harness.workspace->project()->continuityRules();
    }

    // Members are destroyed in reverse order, so the harness goes before the folder its mounted
    // library lives in.
    test::TempDir libraryFolder;
    test::McpToolHarness harness;
};

// The first row pins the whole listing, order included. The unknown argument "ignored" must do no
// harm.
TEST_F(McpContinuityToolsTest, ListsConflictsOfTimelinesBeforeRulesAndHidesExcludedObjects)
{
    test::expectDataCalls(
        harness,
        {{"timeline conflicts first; nothing shows an object excluded from AI", "get_conflicts",
          {{"ignored", true}}, true,
          "5 conflict(s):\n"
          "- \"Lost\" happens at a location that no longer exists.\n"
          "- Anna takes part in \"Early\" before being born.\n"
          "- Rule \"Crown\": Anna's honorific must be \"Queen\", but is \"Princess\".\n"
          "- Rule \"Dup\": Anna's rank must be \"x\", but is \"(unset)\".\n"
          "- Rule \"DUP\": Anna's rank must be \"y\", but is \"(unset)\"."},
         {"rules by name ignoring case", "delete_continuity_rule", {{"rule", " dup "}}, true,
          "Deleted the continuity rule 'dup'."},
         {"unknown rule", "delete_continuity_rule", {{"rule", "Dup"}}, false,
          "No continuity rule named 'Dup' exists."},
         {"no rule name", "delete_continuity_rule", {{"rule", "  "}}, false,
          "delete_continuity_rule needs \"rule\" (its name)."}});
    // Both rules named Dup went in one step, and the listing shrank accordingly.
    EXPECT_EQ(rules().size(), 2u);
    // The two refused deletes after the successful one took no step; had they done so, this undo
    // would not bring back the two rules.
    harness.workspace->undoStack().undo();
    EXPECT_EQ(rules().size(), 4u);
}

// Uses a harness of its own with an empty project, because the fixture's world has conflicts and
// rules from the start.
TEST_F(McpContinuityToolsTest, AProjectWithoutConflictsOrRulesSaysSo)
{
    test::McpToolHarness clean;
    clean.open(std::make_unique<core::Project>(), test::registerDataTools);
    test::expectDataCalls(
        clean,
        {{"no conflicts", "get_conflicts", {}, true,
          "No conflicts. The timeline and the continuity rules validate clean."},
         {"no rules", "list_continuity_rules", {}, true, "No continuity rules yet."}});
}

// Seven refusals come first and must leave the list alone, then four rules are added, each with a
// different way of naming its entity, field, value or comparison.
TEST_F(McpContinuityToolsTest, CreatesRulesAndListsThem)
{
    // A missing key and a blank entity get this text, but a "value" that is present and empty is
    // accepted, as the rule "Blank" shows.
    const QString needs = QStringLiteral(
        "create_continuity_rule needs \"name\", \"entity\", \"field\", and \"value\".");
    // The refusal quotes the date trimmed: " Smarch " comes back as 'Smarch'.
    const QString badDate = QStringLiteral(
        "The date 'Smarch' was not understood; use the project calendar (e.g. \"25 Harvestmoon "
        "1250\" or \"1250\").");
    test::expectDataCalls(
        harness,
        {
            {"no value key", "create_continuity_rule",
             {{"name", "R"}, {"entity", "Anna"}, {"field", "Title"}}, false, needs},
            {"blank entity", "create_continuity_rule",
             {{"name", "R"}, {"entity", " "}, {"field", "Title"}, {"value", "x"}}, false, needs},
            {"name taken in other case", "create_continuity_rule",
             {{"name", "CROWN"}, {"entity", "Anna"}, {"field", "Title"}, {"value", "x"}}, false,
             "A continuity rule named 'CROWN' already exists."},
            {"unknown entity", "create_continuity_rule",
             {{"name", "R"}, {"entity", "Nobody"}, {"field", "Title"}, {"value", "x"}}, false,
             "No entity named 'Nobody' exists."},
            {"entity excluded from AI", "create_continuity_rule",
             {{"name", "R"}, {"entity", "Ghost"}, {"field", "Title"}, {"value", "x"}}, false,
             "'Ghost' is excluded from AI and cannot be used here."},
            {"unknown comparison", "create_continuity_rule",
             {{"name", "R"},
              {"entity", "Anna"},
              {"field", "Title"},
              {"value", "x"},
              {"comparison", "!="}},
             false, "Unknown comparison '!='; use equals (default) or not_equals."},
            {"unreadable date", "create_continuity_rule",
             {{"name", "R"},
              {"entity", "Anna"},
              {"field", "Title"},
              {"value", "x"},
              {"when", " Smarch "}},
             false, badDate},
            {"label in other case, alias, a story date", "create_continuity_rule",
             {{"name", " Crowned "},
              {"entity", "annie"},
              {"field", "TITLE"},
              {"value", " Queen "},
              {"when", "1 March 1250"}},
             true, "Added the continuity rule 'Crowned'."},
            {"inherited field, number value, not equals", "create_continuity_rule",
             {{"name", "Not five"},
              {"entity", "Anna"},
              {"field", "rank"},
              {"value", 5},
              {"comparison", "Not Equals"}},
             true, "Added the continuity rule 'Not five'."},
            {"undefined field, boolean value, blank date", "create_continuity_rule",
             {{"name", "Alive"},
              {"entity", "Anna"},
              {"field", " Is Alive "},
              {"value", true},
              {"comparison", "NOT_EQUALS"},
              {"when", "   "}},
             true, "Added the continuity rule 'Alive'."},
            {"an empty value and an empty comparison", "create_continuity_rule",
             {{"name", "Blank"},
              {"entity", "Lorekeeper"},
              {"field", "Title"},
              {"value", ""},
              {"comparison", ""}},
             true, "Added the continuity rule 'Blank'."},
        });

    // Four stored rules and four added ones. This has to stop the test on a mismatch, since the
    // indexes up to 7 would otherwise run past the end.
    ASSERT_EQ(rules().size(), 8u);
    const core::ContinuityRule& crowned = rules()[4];
    // A rule made by the tool gets a generated id, not its lowercased name as in storedRule:
    // "crowned" would be only 7 characters long.
    EXPECT_EQ(crowned.id.size(), 36);
    EXPECT_EQ(crowned.entityId, mcpId(1));
    // "TITLE" was matched against the field's label ignoring case, and what is stored is the
    // field's key.
    EXPECT_EQ(crowned.fieldKey, "honorific");
    EXPECT_EQ(crowned.value, "Queen");
    EXPECT_EQ(crowned.instant, dayMinute(1250, 3, 1));
    // The label "Rank" comes from the parent category and is stored as its key, unlike the
    // fixture's rules, which carry a bare "rank" that fits no field.
    EXPECT_EQ(rules()[5].fieldKey, "rank_code");
    EXPECT_EQ(rules()[5].comparison, core::ContinuityComparison::NotEquals);
    // No field matches " Is Alive ", so the trimmed, lowercased text itself becomes the key
    // instead of an error.
    EXPECT_EQ(rules()[6].fieldKey, "is alive");
    EXPECT_EQ(rules()[6].value, "true");
    // A date of blanks counts as no date.
    EXPECT_FALSE(rules()[6].instant.has_value());
    EXPECT_EQ(rules()[7].entityId, mcpId(50)) << "an entity of a mounted library";
    EXPECT_EQ(rules()[7].comparison, core::ContinuityComparison::Equals);

    // A rule on an excluded entity stays listed, with the name replaced. Lorekeeper was found when
    // the rule was created but is shown as missing, because it lives in the library and not in the
    // project. Its "Title" matched no field, so the key is "title", where the same label on Anna
    // gives "honorific".
    test::expectDataCalls(
        harness,
        {{"the listing", "list_continuity_rules", {}, true,
          "## Continuity rules (8)\n"
          "- **Crown**: Anna's honorific must be \"Queen\" (at any time)\n"
          "- **Ghost rule**: (an entity excluded from AI)'s honorific must be \"King\" (at any "
          "time)\n"
          "- **Dup**: Anna's rank must be \"x\" (at any time)\n"
          "- **DUP**: Anna's rank must be \"y\" (at any time)\n"
          "- **Crowned**: Anna's honorific must be \"Queen\" (1 March, Year 1250 CE)\n"
          "- **Not five**: Anna's rank_code must not be \"5\" (at any time)\n"
          "- **Alive**: Anna's is alive must not be \"true\" (at any time)\n"
          "- **Blank**: (missing entity)'s title must be \"\" (at any time)"}});
    // The new rule on a library entity dangles for the checker; the timed rule holds.
    EXPECT_TRUE(harness.call("get_conflicts")
                    .text.endsWith("\n- Rule \"Blank\" refers to an entity that is no longer in "
                                   "the project."));
    // At 1 March 1250 Anna's timed value "Queen" already applies. The conflict of the undated rule
    // "Crown" is still there, but its name doesn't contain the longer word searched for.
    EXPECT_FALSE(harness.call("get_conflicts").text.contains("Crowned"));
}

} // namespace
} // namespace ks::app
