/*
 * Runs set_visibility and set_ai_exclusion through the tool harness against a small world that
 * holds one AI-excluded entity and a mounted library. Each test sends a table of calls to one
 * workspace in sequence, so a row sees the changes of the rows before it. The reply texts are
 * checked first, then the project, the undo stack and the project as reopened from disk. Replies
 * about an excluded object repeat only the name or id the caller gave, so they do not give away
 * its title.
 */
#include "mcp/tools/world/worldfixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

using test::idText;
using test::mcpId;

class McpWorldPrivacyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        world.category(10, "Characters");
        world.entity(1, "Anna", 10);
        world.document(3, "Chapter");
        // Can be reached by title, alias or id, which lets the tests check that a reply echoes the
        // form that was asked for.
        core::Entity& secret = world.entity(6, "Secret", 10);
        secret.setAliases({"The Hidden One"});
        secret.setAiExcluded(true);
        // Known from the start, so "Players" must not turn up among the newly registered audiences
        // later.
        world.project().setAudiences({"Players"});

        test::WorldBuilder library;
        library.entity(60, "Wyrm");
        // The library has to be mounted before take() hands the project to the harness.
        test::mountLibrary(world.project(), library.take(), libraryDir);
        harness.open(world.take(), test::registerWorldAndCore);
    }

    core::Project& project() { return *harness.workspace->project(); }
    // Dereferences the lookup, so the number must belong to an existing object. It looks the
    // object up afresh each time, which matters after an undo.
    const core::ContentObject& object(int number) { return *project().find(mcpId(number)); }

    // Declared before the harness and therefore destroyed after it, so the directory object
    // outlives the workspace that mounts the library from it.
    test::TempDir libraryDir;
    test::McpToolHarness harness;
};

using test::libraryText;
const QString audiencesText = "set_visibility needs \"audiences\" (an array of audience names; "
                              "empty means visible to everyone).";

TEST_F(McpWorldPrivacyTest, SetVisibility)
{
    // Names are trimmed, blanks dropped and duplicates merged, but case counts: the six strings
    // for Anna become Alpha, Players, Zed and players, with capitals sorting first. Of these only
    // "Players" was registered, so three are reported as new.
    test::expectCalls(harness, {
        {"nothing named", "set_visibility", {{"audiences", QJsonArray()}}, false,
         "set_visibility needs \"name\" (or \"id\")."},
        {"no audiences, checked before the lookup", "set_visibility", {{"name", "Nobody"}},
         false, audiencesText},
        {"audiences as text", "set_visibility", {{"name", "Anna"}, {"audiences", "Players"}},
         false, audiencesText},
        {"excluded by name", "set_visibility", {{"name", "secret"}, {"audiences", QJsonArray()}},
         false, "'secret' is excluded from AI and cannot be changed."},
        {"excluded by id: the title stays hidden", "set_visibility",
         {{"id", idText(6)}, {"audiences", QJsonArray()}}, false,
         "'" + idText(6) + "' is excluded from AI and cannot be changed."},
        {"in a library", "set_visibility", {{"name", "Wyrm"}, {"audiences", QJsonArray()}}, false,
         "'Wyrm" + libraryText},
        {"everyone", "set_visibility", {{"name", "anna"}, {"audiences", QJsonArray()}}, true,
         "'Anna' is now visible to everyone."},
        {"new names registered in set order", "set_visibility",
         {{"name", "Anna"},
          {"audiences", QJsonArray{"Zed", "Players", " Players ", "", "Alpha", "players"}}},
         true,
         "'Anna' is now visible only to: Alpha, Players, Zed, players. New audience(s) "
         "registered: Alpha, Zed, players."},
        {"numbers and booleans as names", "set_visibility",
         {{"name", "Chapter"}, {"audiences", QJsonArray{7, true, "Zed"}}}, true,
         "'Chapter' is now visible only to: 7, Zed, true. New audience(s) registered: 7, true."},
    });
    EXPECT_EQ(object(1).visibleTo(), (std::set<QString>{"Alpha", "Players", "Zed", "players"}));
    // Registration appends: "Players" keeps its place, Anna's three new names follow, then "7" and
    // "true" from the Chapter call. "Zed" is not added twice.
    EXPECT_EQ(project().audiences(),
              (std::vector<QString>{"Players", "Alpha", "Zed", "players", "7", "true"}));
    EXPECT_EQ(harness.workspace->undoStack().count(), 3) << "the same set is still a step";

    // The two undos take back the Chapter and Anna calls, newest first. The step of the "everyone"
    // call stays on the stack, and audiences registered by an undone call go with it.
    ASSERT_TRUE(harness.call("undo_last").ok);
    ASSERT_TRUE(harness.call("undo_last").ok);
    EXPECT_TRUE(object(1).visibleTo().empty());
    EXPECT_EQ(project().audiences(), std::vector<QString>{"Players"});
    EXPECT_EQ(harness.reopened()->project()->audiences(), std::vector<QString>{"Players"});
}

TEST_F(McpWorldPrivacyTest, SetAiExclusion)
{
    const QString excludedText = "set_ai_exclusion needs \"excluded\" (true to hide the object "
                                 "from AI, false to include it again).";
    // The flag must be a JSON boolean: neither "false" nor 1 is converted. Row order matters,
    // since Secret has to be still excluded for the two "already excluded" rows, and get_entity
    // can read it only after "include again".
    test::expectCalls(harness, {
        {"nothing named", "set_ai_exclusion", {{"excluded", true}}, false,
         "set_ai_exclusion needs \"name\" (or \"id\")."},
        {"excluded as text", "set_ai_exclusion", {{"name", "Anna"}, {"excluded", "false"}}, false,
         excludedText},
        {"excluded as a number, before the lookup", "set_ai_exclusion",
         {{"name", "Nobody"}, {"excluded", 1}}, false, excludedText},
        {"in a library", "set_ai_exclusion", {{"name", "Wyrm"}, {"excluded", true}}, false,
         "'Wyrm" + libraryText},
        {"already included", "set_ai_exclusion", {{"name", "anna"}, {"excluded", false}}, true,
         "'Anna' is already included in AI."},
        {"exclude", "set_ai_exclusion", {{"name", "Anna"}, {"excluded", true}}, true,
         "'Anna' is now excluded from AI features (its content is withheld from the agent "
         "snapshot, the world index, and consistency checks)."},
        {"already excluded, named as asked", "set_ai_exclusion",
         {{"name", "the hidden one"}, {"excluded", true}}, true,
         "'the hidden one' is already excluded from AI."},
        {"already excluded, by id: no title", "set_ai_exclusion",
         {{"id", idText(6)}, {"excluded", true}}, true,
         "'" + idText(6) + "' is already excluded from AI."},
        {"include again", "set_ai_exclusion", {{"id", idText(6)}, {"excluded", false}}, true,
         "'Secret' is now included in AI features again."},
        {"now readable", "get_entity", {{"name", "Secret"}}, true,
         "# Secret (Characters)\nAliases: The Hidden One"},
    });
    EXPECT_TRUE(object(1).aiExcluded());
    EXPECT_FALSE(object(6).aiExcluded());
    // Only excluding Anna and including Secret count; the three "already" replies succeed without
    // a step.
    EXPECT_EQ(harness.workspace->undoStack().count(), 2) << "no step when nothing changes";
    EXPECT_FALSE(harness.reopened()->project()->find(mcpId(6))->aiExcluded());
}

} // namespace
} // namespace ks::app
