/*
 * Checks the text that get_project_overview and search return for small projects built in memory.
 * The overview tests each pass a finished project to a helper that serves it, makes the one call
 * and hands back the text, which is then compared whole or section by section. The search tests
 * either share a fixture with a mounted library or build their own documents, and they pin down
 * the order of hits, the snippets, letter case and the cap on results.
 */
#include "mcp/tools/world/worldfixture.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

using test::idText;
using test::mcpId;

// Takes ownership of the project and serves it only for this one call; the text is returned by
// value, so it outlives the harness. The check is an EXPECT because a fatal ASSERT cannot be used
// in a function that returns a value.
QString overviewOf(std::unique_ptr<core::Project> project)
{
    test::McpToolHarness harness;
    harness.open(std::move(project), test::registerWorldAndCore);
    const test::McpCallResult result = harness.call("get_project_overview");
    EXPECT_TRUE(result.ok);
    return result.text;
}

TEST(McpWorldOverview, SummarisesTheOpenProject)
{
    test::WorldBuilder empty;
    EXPECT_EQ(overviewOf(empty.take()), "## Contents\n"
                                        "The project is empty so far.\n"
                                        "## Categories\n"
                                        "No categories yet.\n"
                                        "## Calendar\n"
                                        "12 months, 365 days per year, era 'CE'.\n"
                                        "## Mounted libraries\n"
                                        "No mounted libraries.");

    test::WorldBuilder world;
    world.category(10, "Characters");
    world.category(11, "Nobles", 10);
    world.category(12, "Places");
    world.category(13, "Stray", 999); // its parent is gone: listed nowhere
    world.entity(1, "Anna", 10);
    world.entity(2, "Bram", 11);
    world.entity(3, "Secret", 10).setAiExcluded(true);
    world.entity(4, "Nomad");
    // Nomad has no category and Lost names one that does not exist, so both count under Contents
    // but on no category line. That makes 4 entities (Anna, Bram, Nomad, Lost; Secret is excluded)
    // against 1 + 1 + 0 in the tree. Bram counts for Nobles only and is not added to its parent
    // Characters.
    world.entity(5, "Lost", 998);
    world.document(6, "Chapter");
    world.document(7, "Diary").setAiExcluded(true);
    core::Calendar calendar;
    // Two months of 30 days give the 60 days per year expected below.
    calendar.setMonths({{"Thaw", 30}, {"Frost", 30}});
    calendar.setEraName({});
    world.project().setCalendar(calendar);
    world.project().setAudiences({"Players", "GM"});
    // The last value marks a mount as writable: true reads as read/write, false as read-only. The
    // second path is relative on purpose.
    world.project().setLibraryMounts({{"/nowhere/lore", "Lore", true}, {"maps", "Maps", false}});
    const QString overview = overviewOf(world.take());
    // The text is cut here because the lines after this heading hold a path that depends on where
    // the test runs, while everything before it can be compared verbatim.
    const qsizetype libraries = overview.indexOf("## Mounted libraries\n");
    EXPECT_EQ(overview.left(libraries), "## Contents\n"
                                        "- document: 1\n"
                                        "- entity: 4\n"
                                        "## Categories\n"
                                        "- Characters (1)\n"
                                        "  - Nobles (1)\n"
                                        "- Places (0)\n"
                                        "## Calendar\n"
                                        "2 months, 60 days per year, no era label.\n"
                                        "Audiences: Players, GM.\n");
    // Neither library exists: each says why it holds nothing here.
    const QStringList mounts = overview.mid(libraries).split('\n');
    // The heading and one line per mount; fatal, since the checks below index into the list.
    ASSERT_EQ(mounts.size(), 3);
    EXPECT_EQ(mounts[1], "- Lore -- read/write (/nowhere/lore) -- not loaded: The project folder "
                         "does not exist: /nowhere/lore");
    // The relative "maps" is reported as an absolute path whose front part is unknown here, so
    // only the start and the end of the line are checked.
    EXPECT_TRUE(mounts[2].startsWith("- Maps -- read-only (maps) -- not loaded: The project "
                                     "folder does not exist: /"))
        << mounts[2].toStdString();
    EXPECT_TRUE(mounts[2].endsWith("/maps")) << mounts[2].toStdString();
}

TEST(McpWorldOverview, ListsTheCategoryTreeThirtyThreeLevelsDeep)
{
    test::WorldBuilder world;
    // Ids run from 100 to 135 and each level's parent is the id before it: level 5 is 105 under
    // 104. Level 0 passes 0, which means no parent.
    for (int level = 0; level < 36; ++level)
        world.category(100 + level, QStringLiteral("Level %1").arg(level), level ? 99 + level : 0);
    const QStringList lines = overviewOf(world.take()).split('\n');
    const qsizetype first = lines.indexOf("- Level 0 (0)");
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines.at(first + 1), "  - Level 1 (0)");
    // Two spaces of indent per level make 64 at level 32, the 33rd and last one listed. Levels 33
    // to 35 are dropped without a notice, so the next heading follows at once.
    EXPECT_EQ(lines.at(first + 32), QString(64, ' ') + "- Level 32 (0)");
    EXPECT_EQ(lines.at(first + 33), "## Calendar");
}

// Categories whose parent links loop (files of other programs can hold them) are said to
// loop and listed from one category of each loop, each once, instead of "No categories yet."
TEST(McpWorldOverview, ListsCategoriesWhoseParentLinksLoop)
{
    test::WorldBuilder world;
    // Ping names 11 as its parent before that category is added; the builder just stores the id.
    // The result is two loops, 10 to 11 and back, and 12 to itself, holding three categories in
    // all.
    world.category(10, "Ping", 11);
    world.category(11, "Pong", 10);
    world.category(12, "Self", 12);
    world.entity(1, "Anna", 11);
    const QString overview = overviewOf(world.take());
    const qsizetype categories = overview.indexOf("## Categories\n");
    const qsizetype calendar = overview.indexOf("## Calendar\n");
    EXPECT_EQ(overview.mid(categories, calendar - categories),
              "## Categories\n"
              "3 category(ies) have parent links that loop back to them; listed from one of "
              "each loop:\n"
              "- Ping (0)\n"
              "  - Pong (1)\n"
              "- Self (0)\n");
}

// Each object covers one way to match or miss "harbour": name, alias, title, body, field value,
// exclusion from AI, or a place in the mounted library.
class McpWorldSearchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        world.category(10, "Characters");
        world.entity(1, "Harbour Master", 10).setValue("summary", "Keeps\nthe harbour.");
        world.entity(2, "Quill", 10).setAliases({"Old Harbour Hand", "Q"});
        // Matches in both title and body, yet must be listed once, among the title hits and with
        // its synopsis as the snippet.
        world.document(3, "Harbour Days", "the harbour again").setSynopsis("Arrival.");
        // Fifty characters on each side of the hit, of which the snippet keeps 40 and marks each
        // cut with "...". In the next document the hit opens the body, so only the end is cut,
        // from 60 dashes to 40.
        world.document(4, "Chapter 1",
                       QString("0123456789").repeated(5) + "HARBOUR" +
                           QString("abcdefghij").repeated(5));
        world.document(5, "Start", "Harbour" + QString(60, '-'));
        // The double space and the line break must each come out as one space in the snippet.
        world.document(6, "Short", "The  old\nharbour.");
        world.document(7, "Hidden", "harbour").setAiExcluded(true);
        // Spelled without the "u", so the query "harbor" could match this name alone; getting no
        // matches shows that the exclusion works.
        world.entity(8, "Harbor Ghost").setAiExcluded(true);
        // Has the word only in a field value, so neither "harbour" nor "lives" may find it.
        world.entity(9, "Mira", 10).setValue("summary", "Lives by the harbour.");

        test::WorldBuilder library;
        library.document(60, "Lore of the Harbour");
        test::mountLibrary(world.project(), library.take(), libraryDir);
        harness.open(world.take(), test::registerWorldAndCore);
    }

    test::TempDir libraryDir;
    test::McpToolHarness harness;
};

TEST_F(McpWorldSearchTest, ListsTitleHitsThenBodyHits)
{
    // The spaces around the first query must be trimmed, since no name here contains " harbour "
    // with both. The library's title hit comes after the project's own title hits but ahead of the
    // body hits. A number as the query gets the same refusal as a blank one.
    test::expectCalls(harness, {
        {"titles and aliases first, then bodies", "search", {{"query", " harbour "}}, true,
         "- Harbour Master (entity in Characters) -- Keeps the harbour.\n"
         "- Quill (entity in Characters) -- alias 'Old Harbour Hand'\n"
         "- Harbour Days (document) -- Arrival.\n"
         "- Lore of the Harbour (document, library 'Lore')\n"
         "- Chapter 1 (document) -- ..." + QString("0123456789").repeated(4) + "HARBOUR" +
             QString("abcdefghij").repeated(4) + "...\n"
         "- Start (document) -- Harbour" + QString(40, '-') + "...\n"
         "- Short (document) -- The old harbour."},
        {"excluded objects never appear", "search", {{"query", "harbor"}}, true,
         "No matches for 'harbor'."},
        {"field values are not searched", "search", {{"query", "lives"}}, true,
         "No matches for 'lives'."},
        {"an empty query", "search", {{"query", "   "}}, false,
         "search needs a non-empty \"query\"."},
        {"a query of another type", "search", {{"query", 5}}, false,
         "search needs a non-empty \"query\"."},
    });
}

// Bodies are searched in any letter case as a case-insensitive comparison folds it, beyond
// ASCII too: the Kelvin sign and the long s fold into ASCII letters, Unicode letters fold
// among themselves, and "ß" stays itself.
TEST(McpWorldSearch, FindsBodyTextInAnyLetterCase)
{
    test::WorldBuilder world;
    world.document(1, "One", u"Cooled to 5 \u212A here."_s);
    world.document(2, "Two", u"Under the \u017Fun."_s);
    world.document(3, "Three", u"L'\u00C9COLE du soir."_s);
    world.document(4, "Four", u"Die Stra\u00DFe."_s);
    world.document(5, "Five", "A PLAIN SKY at noon.");
    world.document(6, "Six", "sky, lower, and 5 k here.");
    test::McpToolHarness harness;
    harness.open(world.take(), test::registerWorldAndCore);
    // Each query is paired with the titles it must find, in the order listed. "5 K HERE" has to
    // reach the Kelvin sign in One as well as the plain "k" in Six.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"sky", {"Five", "Six"}},
        {"5 K HERE", {"One", "Six"}},
        {"SUN", {"Two"}},
        {"\u00E9cole", {"Three"}},
        {"STRASSE", {}},
        {"stra\u00DFe", {"Four"}},
        {"at noon.", {"Five"}},
    };
    for (const auto& [query, titles] : cases) {
        SCOPED_TRACE(query.toStdString());
        QStringList found;
        const QString text = harness.call("search", {{"query", query}}).text;
        // Takes the title from between "- " and " (": in "- Five (document)" the bracket part
        // starts at 6, so four characters are read from position 2. The "No matches" line lacks
        // the dash and leaves the list empty, as STRASSE expects.
        for (const QString& line : text.split('\n'))
            if (line.startsWith("- "))
                found.append(line.mid(2, line.indexOf(" (") - 2));
        EXPECT_EQ(found, titles);
    }
}

TEST(McpWorldSearch, SaysSoWhenCapped)
{
    test::WorldBuilder world;
    for (int n = 1; n <= 53; ++n)
        world.document(n, QStringLiteral("Note %1").arg(n));
    test::McpToolHarness harness;
    harness.open(world.take(), test::registerWorldAndCore);
    const QStringList lines = harness.call("search", {{"query", "note"}}).text.split('\n');
    // Fifty hits plus the closing notice. Note 50 in fiftieth place also shows that the hits
    // follow id order, as sorting by title would put Note 10 right after Note 1.
    ASSERT_EQ(lines.size(), 51);
    EXPECT_EQ(lines.at(49), "- Note 50 (document)");
    EXPECT_EQ(lines.at(50), "Showing 50 of 53 matches; refine the query to see the rest.");
}

} // namespace
} // namespace ks::app
