/*
 * Checks the texts that get_entity, list_category and get_category return for one shared world.
 * That world is built so that each formatting rule has an object that triggers it: cut-off values,
 * dead or excluded references, redefined fields, namesake categories and a library entity. The
 * tests only read, so the expected texts follow directly from the values set in SetUp, and a
 * change there usually means changing several expected strings.
 */
#include "mcp/tools/world/worldfixture.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using test::field;
using test::idText;
using test::mcpId;

// Returns the minute at which the given day begins (00:00) in a default-constructed calendar; with
// the defaults that is 1 January of the year.
std::int64_t yearStart(std::int64_t year, int month = 1, int day = 1)
{
    return core::Calendar().toMinute({year, month, day, 0, 0});
}

class McpWorldReadingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        core::FieldDefinition mood = field("mood", "Mood", core::FieldType::Choice);
        mood.setOptions({"calm", "wild"});
        world.category(10, "People", 0,
                       {field("summary", "Summary"), field("rank", "Rank"),
                        field("mentor", "Mentor", core::FieldType::Reference), mood});
        core::FieldDefinition house = field("house", "House");
        house.setRequired(true);
        house.setDescription("The family.");
        // Reuses the key "rank" from People under another label, so for Nobles the field is shown
        // as "Title" while its value is still stored under "rank".
        world.category(11, "Nobles", 10, {field("rank", "Title"), house});
        world.category(12, "Empty");
        world.category(13, "Twin");
        // Differs from "Twin" only in case and a trailing blank, which name lookup ignores, so the
        // two count as namesakes.
        world.category(14, "twin ");
        world.category(15, "Commoners", 10);

        core::Entity& anna = world.entity(1, "Anna", 11);
        anna.setAliases({"Annie", "Ann"});
        anna.setTags({"main", "hero"});
        anna.setBirthInstant(yearStart(1250, 3, 25));
        anna.setGallery({mcpId(90), mcpId(91)});
        anna.setValue("summary", "A noble.\nBrave.");
        anna.setValue("rank", "Duchess");
        anna.setValue("mentor", idText(2));
        // Longer than the 300 characters shown for a field value, so the reply must cut it and add
        // "...".
        anna.setValue("house", QString(350, 'x'));
        // No category defines this key, so the value is listed last under the bare key. The
        // all-blank value on the next line is left out of the reply.
        anna.setValue("oldkey", "kept");
        anna.setValue("blank", "   ");
        // Given out of date order on purpose of the check: the reply lists 1240, 1250, 1260. The
        // 130-character mood is cut at 120, a shorter limit than for plain fields.
        anna.setTimedValues({{"rank", yearStart(1260), "Queen"}, {"house", yearStart(1240), "Vale"},
                             {"mood", yearStart(1250), QString(130, 'm')}});
        world.entity(2, "Bram", 10).setValue("summary", "Old smith.");
        // The four mentor values cover the outcomes of a reference: Bram resolves to a name,
        // Hidden is masked as excluded, Dara's text is no id and is shown as it stands, and id 999
        // belongs to nothing.
        world.entity(3, "Cloak", 10).setValue("mentor", idText(4));
        world.entity(4, "Hidden", 10).setAiExcluded(true);
        core::Entity& dara = world.entity(5, "Dara", 10);
        dara.setValue("mentor", "not an id at all");
        dara.setDeathInstant(yearStart(1300));
        world.entity(6, "Eli", 10).setValue("mentor", idText(999));
        core::Entity& wanderer = world.entity(7, "Wanderer");
        wanderer.setValue("b", "2");
        wanderer.setValue("a", "1");
        world.entity(8, "Ghost", 12).setAiExcluded(true);
        // Mentions Anna but is excluded, so it must be neither named nor counted under "Mentioned
        // in".
        world.document(19, "Secret Scene", "Anna was here.").setAiExcluded(true);
        // Thirteen scenes, one more than the reply names. Each mentions Anna by name and by alias,
        // yet is listed once.
        for (int n = 20; n <= 32; ++n)
            world.document(n, QStringLiteral("Scene %1").arg(n), "Anna went. Then Annie came.");

        test::WorldBuilder library;
        library.category(61, "Beasts");
        library.entity(60, "Wyrm", 61).setBirthInstant(yearStart(900));
        test::mountLibrary(world.project(), library.take(), libraryDir);
        harness.open(world.take(), test::registerWorldAndCore);
    }

    test::TempDir libraryDir;
    test::McpToolHarness harness;
};

TEST_F(McpWorldReadingTest, GetEntityShowsEverythingButExcludedObjects)
{
    // The twelve scenes named in full, 20 to 31; Scene 32 becomes "+1 more". Had the excluded
    // scene been counted, it would read "+2 more".
    QStringList scenes;
    for (int n = 20; n <= 31; ++n)
        scenes.append(QStringLiteral("Scene %1").arg(n));
    // Aliases and tags come back sorted, whatever order SetUp gave them in, and the line break in
    // the summary becomes a blank. When both an id and a name are passed, the id decides, so
    // asking for "Anna" with id 2 yields Bram.
    test::expectCalls(harness, {
        {"everything, an alias finds it", "get_entity", {{"name", " annie "}}, true,
         "# Anna (Nobles)\n"
         "Aliases: Ann, Annie\n"
         "Tags: hero, main\n"
         "Lifespan: 25 March, Year 1250 CE -- unknown\n"
         "Gallery: 2 image(s)\n"
         "Fields:\n"
         "- Summary: A noble. Brave.\n"
         "- Title: Duchess\n"
         "- Mentor: Bram\n"
         "- House: " + QString(300, 'x') + "...\n"
         "- oldkey: kept\n"
         "State over time:\n"
         "- House: \"Vale\" from 1 January, Year 1240 CE\n"
         "- Mood: \"" + QString(120, 'm') + "...\" from 1 January, Year 1250 CE\n"
         "- Title: \"Queen\" from 1 January, Year 1260 CE\n"
         "Mentioned in: " + scenes.join(", ") + ", +1 more."},
        {"by id alone; a reference to an excluded entity", "get_entity", {{"id", idText(3)}},
         true, "# Cloak (People)\nFields:\n- Mentor: (excluded from AI)"},
        {"a reference that is no id; a death without birth", "get_entity", {{"name", "Dara"}},
         true,
         "# Dara (People)\nLifespan: unknown -- 1 January, Year 1300 CE\n"
         "Fields:\n- Mentor: not an id at all"},
        {"a reference to nothing", "get_entity", {{"name", "Eli"}}, true,
         "# Eli (People)\nFields:\n- Mentor: (missing reference)"},
        {"no category: every value under its key", "get_entity", {{"name", "Wanderer"}}, true,
         "# Wanderer (uncategorized)\nFields:\n- a: 1\n- b: 2"},
        {"the id wins over the name", "get_entity", {{"name", "Anna"}, {"id", idText(2)}}, true,
         "# Bram (People)\nFields:\n- Summary: Old smith."},
        {"a library entity, dated in the open calendar", "get_entity", {{"name", "wyrm"}}, true,
         "# Wyrm (Beasts)\nFrom the mounted library 'Lore'.\n"
         "Lifespan: 1 January, Year 900 CE -- unknown"},
        {"excluded", "get_entity", {{"name", "Hidden"}}, false, "'Hidden' is excluded from AI."},
        {"no arguments", "get_entity", {}, false, "get_entity needs \"name\" (or \"id\")."},
        {"not an entity", "get_entity", {{"name", "Scene 20"}}, false,
         "No entity named 'Scene 20' exists."},
    });
}

TEST_F(McpWorldReadingTest, ListCategoryListsDirectMembersByName)
{
    // People has four listed members: Hidden is excluded, and Anna belongs to the subcategory
    // Nobles. Ghost is the sole member of "Empty", so that category reads as having none. An
    // ambiguous name is refused with the matching ids.
    test::expectCalls(harness, {
        {"direct members only, sorted", "list_category", {{"category", "people"}}, true,
         "Entities in 'People' (4):\n- Bram -- Old smith.\n- Cloak\n- Dara\n- Eli"},
        {"case and blanks do not matter", "list_category", {{"category", " NOBLES "}}, true,
         "Entities in 'Nobles' (1):\n- Anna -- A noble. Brave."},
        {"only excluded members", "list_category", {{"category", "Empty"}}, true,
         "No entities in 'Empty' yet."},
        {"two categories of that name", "list_category", {{"category", "twin"}}, false,
         "The name 'twin' matches 2 categories (ids: " + idText(13) + ", " + idText(14) + ")."},
        {"unknown", "list_category", {{"category", "Nowhere"}}, false,
         "No category named 'Nowhere' exists."},
        {"missing", "list_category", {}, false, "list_category needs \"category\"."},
    });
}

TEST_F(McpWorldReadingTest, GetCategoryShowsTheFieldSchema)
{
    // Inherited fields come first in the ancestor's order, and a redefinition takes the ancestor's
    // slot: "Title" stands second, where "Rank" was, without the "(inherited)" mark. That gives 4
    // fields from People plus House, so 5. Unlike list_category, this tool settles namesakes by
    // the lowest id, and a number as the category counts as missing.
    test::expectCalls(harness, {
        {"a subcategory redefining an ancestor's field", "get_category",
         {{"category", "nobles"}}, true,
         "## Category: Nobles\n"
         "- Parent: People\n"
         "- Entities: 1\n"
         "- Fields (5):\n"
         "  - Summary [summary] (text) (inherited)\n"
         "  - Title [rank] (text)\n"
         "  - Mentor [mentor] (reference) (inherited)\n"
         "  - Mood [mood] (choice) -- options: calm, wild (inherited)\n"
         "  - House [house] (text), required -- The family."},
        {"a root with subcategories", "get_category", {{"category", "People"}}, true,
         "## Category: People\n"
         "- Subcategories: Commoners, Nobles\n"
         "- Entities: 4\n"
         "- Fields (4):\n"
         "  - Summary [summary] (text)\n"
         "  - Rank [rank] (text)\n"
         "  - Mentor [mentor] (reference)\n"
         "  - Mood [mood] (choice) -- options: calm, wild"},
        {"no fields; excluded members not counted", "get_category", {{"category", "Empty"}},
         true, "## Category: Empty\n- Entities: 0\n- Fields (0):"},
        {"namesakes: the lowest id", "get_category", {{"category", "TWIN"}}, true,
         "## Category: Twin\n- Entities: 0\n- Fields (0):"},
        {"unknown", "get_category", {{"category", "Nowhere"}}, false,
         "No category named 'Nowhere' exists."},
        {"missing", "get_category", {{"category", 3}}, false,
         "get_category needs \"category\" (its name)."},
    });
}

} // namespace
} // namespace ks::app
