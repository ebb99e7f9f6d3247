/*
 * Exercises the tools that change the category tree and its field definitions: create_category,
 * update_category, add_field, remove_field and move_field. Each test runs a table of calls in
 * sequence on one workspace, compares the replies, then reads the taxonomy directly through small
 * lookup helpers. Most tests go on to undo the calls and check that the earlier tree, fields or
 * entity placement returns. The nesting limit is tested on a separate world whose category chain
 * already reaches the deepest permitted level.
 */
#include "core/treedepth.h"
#include "mcp/server/worldlookup.h"
#include "mcp/tools/world/worldfixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

using test::field;
using test::idText;
using test::mcpId;

class McpWorldSchemaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        // The tree is Characters > Nobles > Shrines, with Places as a second root. Three levels
        // let the tests tell direct members and own fields from those further up or down.
        world.category(10, "Characters", 0,
                       {field("summary", "Summary"), field("eye color", "Eye Color")});
        world.category(11, "Nobles", 10,
                       {field("crest", "Crest"), field("motto", "Motto"), field("seat", "Seat")});
        world.category(12, "Places");
        world.category(13, "Shrines", 11);
        // Gives the "motto" field a stored value, so removing the field can be shown to leave
        // entity data alone.
        world.entity(1, "Anna", 11).setValue("motto", "Ever onward");
        world.entity(2, "Bram", 10);
        world.entity(3, "Secret", 11).setAiExcluded(true);
        world.entity(4, "Cella", 13);
        harness.open(world.take(), test::registerWorldAndCore);
    }

    core::Taxonomy& taxonomy() { return harness.workspace->project()->taxonomy(); }
    // Finds a category by the same name lookup the tools include, and returns null when there is
    // none. Look it up again after a call or undo instead of holding on to the pointer.
    const core::Category* category(const QString& name)
    {
        return taxonomy().find(findCategoryByName(taxonomy(), name));
    }
    // Lists the category's own field keys in order, without inherited ones. An unknown category
    // also gives an empty list, so use category() to test whether one exists.
    QStringList keys(const QString& name)
    {
        QStringList list;
        if (const core::Category* found = category(name))
            for (const core::FieldDefinition& definition : found->fields())
                list.append(definition.key());
        return list;
    }
    // A null id means the entity is uncategorized. The entity must exist, because the lookup is
    // dereferenced.
    core::ContentId categoryOf(int entity)
    {
        return harness.workspace->project()->findAs<core::Entity>(mcpId(entity))->categoryId();
    }

    test::McpToolHarness harness;
};

TEST_F(McpWorldSchemaTest, CreateCategory)
{
    // Names are trimmed before use, while the reply quotes the parent as the caller wrote it
    // ("shrines"). Taverns names a parent that does not exist, so that one call creates both Inns
    // and Taverns.
    test::expectCalls(harness, {
        {"no name", "create_category", {{"name", "  "}}, false,
         "create_category needs a non-empty \"name\"."},
        {"exists in another case: a no-op that ignores the parent", "create_category",
         {{"name", "characters"}, {"parent", "Places"}}, true,
         "Category 'Characters' already exists."},
        {"a missing parent is created at the top", "create_category",
         {{"name", " Taverns "}, {"parent", "Inns"}}, true,
         "Created category 'Taverns' under 'Inns'."},
        {"under an existing nested parent", "create_category",
         {{"name", "Chapels"}, {"parent", "shrines"}}, true,
         "Created category 'Chapels' under 'shrines'."},
        {"at the top", "create_category", {{"name", "Gods"}}, true, "Created category 'Gods'."},
    });
    // The call for the existing name asked for Places as parent; Characters must still be a root.
    EXPECT_TRUE(category("Characters")->parentId().isNull());
    const core::Category* inns = category("Inns");
    ASSERT_NE(inns, nullptr);
    EXPECT_TRUE(inns->parentId().isNull());
    EXPECT_EQ(category("Taverns")->parentId(), inns->id());
    EXPECT_EQ(category("Chapels")->parentId(), mcpId(13));
    // A new category starts with a "summary" field of its own. That holds for Inns, created only
    // as a parent, and for Chapels, although its ancestor Characters already defines the same key.
    for (const char* name : {"Inns", "Taverns", "Chapels", "Gods"})
        EXPECT_EQ(keys(name), QStringList{"summary"}) << name;
    // Five calls, of which one is refused and one changes nothing. Creating Inns and Taverns
    // together takes a single step.
    EXPECT_EQ(harness.workspace->undoStack().count(), 3) << "a no-op call leaves no step";

    harness.call("undo_last");
    harness.call("undo_last");
    harness.call("undo_last");
    EXPECT_EQ(category("Inns"), nullptr) << "the parent went with its child's step";
    EXPECT_EQ(category("Taverns"), nullptr);
}

TEST_F(McpWorldSchemaTest, UpdateCategory)
{
    // An empty "new_name" counts as not given, but an empty "parent" is a request for the top
    // level. Rows build on each other: Places becomes Sites under World, and the next row finds it
    // by its new name.
    test::expectCalls(harness, {
        {"nothing named", "update_category", {}, false,
         "update_category needs \"category\" (the category to change)."},
        {"unknown", "update_category", {{"category", "Nowhere"}}, false,
         "No category named 'Nowhere'."},
        {"an empty new name only", "update_category", {{"category", "Places"}, {"new_name", ""}},
         false, "update_category needs one of: \"new_name\", \"parent\", or \"delete\": true."},
        {"delete must be the JSON true", "update_category",
         {{"category", "Places"}, {"delete", "yes"}}, false,
         "update_category needs one of: \"new_name\", \"parent\", or \"delete\": true."},
        {"into its own subcategory, renamed in the same call", "update_category",
         {{"category", "Characters"}, {"new_name", "People"}, {"parent", "shrines"}}, false,
         "Can't move 'Characters' under 'shrines': that would nest a category inside one of "
         "its own subcategories."},
        {"under itself", "update_category", {{"category", "Places"}, {"parent", " places "}},
         false,
         "Can't move 'Places' under 'places': that would nest a category inside one of its "
         "own subcategories."},
        {"rename and move under a new parent", "update_category",
         {{"category", "places"}, {"new_name", "Sites"}, {"parent", "World"}}, true,
         "Updated category 'places': renamed to 'Sites', moved under 'World'."},
        {"to the top level", "update_category", {{"category", "Sites"}, {"parent", ""}}, true,
         "Updated category 'Sites': made a top-level category."},
        {"under its current parent", "update_category",
         {{"category", "Shrines"}, {"parent", "Nobles"}}, true,
         "Updated category 'Shrines': moved under 'Nobles'."},
    });
    // That call asked for a rename and a forbidden move at once. Refusing the move must leave
    // neither half behind, so the old name is back and "People" finds nothing.
    EXPECT_EQ(category("Characters")->name(), "Characters") << "the refused call's rename undone";
    EXPECT_EQ(category("People"), nullptr);
    EXPECT_TRUE(category("Sites")->parentId().isNull());
    // World was created as a parent for Sites and stays after Sites has moved back to the top.
    EXPECT_NE(category("World"), nullptr);
}

// No category goes deeper than the codex tree goes: a window could not show it, and a chain
// tens of thousands deep would once overflow the window's stack.
TEST(McpWorldSchema, CategoriesAreNeverNestedDeeperThanTheTreeGoes)
{
    const int deepest = core::kDeepestTreeLevel;
    test::WorldBuilder world;
    // Builds one chain in which level n has id 1000 + n and hangs under id 999 + n, the level
    // before it. Level 1 is the root and gets parent 0.
    for (int level = 1; level <= deepest; ++level)
        world.category(1000 + level, QStringLiteral("Level %1").arg(level),
                       level == 1 ? 0 : 999 + level);
    world.category(10, "Branch");
    // Gives Branch a height of two, so the limit has to be checked against the whole moved subtree
    // and not just the category named.
    world.category(11, "Twig", 10);
    test::McpToolHarness harness;
    harness.open(world.take(), test::registerWorldAndCore);
    const QString deepestName = QStringLiteral("Level %1").arg(deepest);
    const QString above = QStringLiteral("Level %1").arg(deepest - 1);
    // The two names are filled in by one arg() call, which replaces both places of %1 together;
    // the later arg(deepest) then fills %3.
    const QString refusal = "Can't put '%1' under '%2': categories nest at most %3 levels deep, "
                            "and there '%1' (with the categories below it) would go deeper.";
    // Branch must be tried before Twig leaves it. Under the last level but one, Branch itself
    // would fit on the deepest level, but Twig would land one below. Twig alone fits there, as
    // does a newly created category.
    test::expectCalls(harness, {
        {"created below the deepest", "create_category",
         {{"name", "Too deep"}, {"parent", deepestName}}, false,
         refusal.arg("Too deep", deepestName).arg(deepest)},
        {"a category with one below it moved to the deepest level", "update_category",
         {{"category", "Branch"}, {"parent", above}}, false,
         refusal.arg("Branch", above).arg(deepest)},
        {"a category alone moved to the deepest level", "update_category",
         {{"category", "Twig"}, {"parent", above}}, true,
         "Updated category 'Twig': moved under '" + above + "'."},
        {"created one above the deepest", "create_category",
         {{"name", "Just fits"}, {"parent", above}}, true,
         "Created category 'Just fits' under '" + above + "'."},
    });
    // Confirms on the resulting tree that the accepted calls stayed within the limit.
    EXPECT_TRUE(core::categoriesTooDeep(harness.workspace->project()->taxonomy()).isEmpty());
}

TEST_F(McpWorldSchemaTest, DeleteCategoryPromotesItsContents)
{
    // The first deletion lifts Anna, Secret and Shrines from Nobles to Characters. The second
    // lifts them again, along with Bram, to no category at all. The new name in the first call is
    // ignored, so no Gentry appears.
    test::expectCalls(harness, {
        {"delete wins over a rename", "update_category",
         {{"category", "nobles"}, {"delete", true}, {"new_name", "Gentry"}}, true,
         "Deleted category 'Nobles'; its subcategories and entities moved up to its parent."},
        {"a root: its entities become uncategorized", "update_category",
         {{"category", "Characters"}, {"delete", true}}, true,
         "Deleted category 'Characters'; its subcategories and entities moved up to its "
         "parent."},
    });
    EXPECT_EQ(category("Gentry"), nullptr);
    EXPECT_TRUE(categoryOf(1).isNull());
    EXPECT_TRUE(categoryOf(2).isNull());
    EXPECT_TRUE(categoryOf(3).isNull()) << "AI-excluded entities move too";
    EXPECT_EQ(categoryOf(4), mcpId(13)) << "entities of subcategories stay";
    EXPECT_TRUE(category("Shrines")->parentId().isNull());

    // Undoing both deletions, last one first, must bring back the categories with their own ids
    // and fields as well as each member's former place.
    ASSERT_TRUE(harness.call("undo_last").ok);
    ASSERT_TRUE(harness.call("undo_last").ok);
    EXPECT_EQ(categoryOf(1), mcpId(11));
    EXPECT_EQ(categoryOf(2), mcpId(10));
    EXPECT_EQ(categoryOf(3), mcpId(11));
    EXPECT_EQ(category("Shrines")->parentId(), mcpId(11));
    EXPECT_EQ(keys("Nobles"), QStringList({"crest", "motto", "seat"}));
    // The reopened project shows that the undone state has reached the disk too.
    auto reopened = harness.reopened();
    EXPECT_EQ(reopened->project()->findAs<core::Entity>(mcpId(1))->categoryId(), mcpId(11));
}

TEST_F(McpWorldSchemaTest, AddField)
{
    // The key is the trimmed label in lower case, so " Birth Place " gives "birth place" and "eye
    // COLOR" meets the existing "eye color". Blank strings and numbers are no usable options,
    // which leaves the Mood call with none.
    test::expectCalls(harness, {
        {"no label", "add_field", {{"category", "Characters"}}, false,
         "add_field needs \"category\" and a non-empty \"label\"."},
        {"unknown category: never created", "add_field",
         {{"category", "Nowhere"}, {"label", "X"}}, false, "No category named 'Nowhere'."},
        {"type names are exact", "add_field",
         {{"category", "Characters"}, {"label", "Age"}, {"type", " Number "}}, false,
         "Unknown field type 'Number'; use one of: text, number, boolean, date, reference, "
         "choice, url."},
        {"a choice without usable options", "add_field",
         {{"category", "Characters"}, {"label", "Mood"}, {"type", "choice"},
          {"options", QJsonArray{"", "  ", 3}}},
         false, "A choice field needs a non-empty \"options\" array."},
        {"text by default, key from the label", "add_field",
         {{"category", "Characters"}, {"label", " Birth Place "}}, true,
         "Added the text field 'Birth Place' on category 'Characters'."},
        {"the same key replaces the own field in place", "add_field",
         {{"category", "characters"}, {"label", "eye COLOR"}, {"type", "choice"},
          {"options", QJsonArray{" green ", "blue", "green"}}, {"required", true},
          {"description", " Iris. "}},
         true, "Updated the choice field 'eye COLOR' on category 'characters'."},
        {"an inherited key is not replaced; options only for choices", "add_field",
         {{"category", "Nobles"}, {"label", "Summary"}, {"type", "number"},
          {"required", "yes"}, {"options", QJsonArray{"a"}}},
         true, "Added the number field 'Summary' on category 'Nobles'."},
    });
    // The replaced field keeps its second position; only the new key is appended.
    EXPECT_EQ(keys("Characters"), QStringList({"summary", "eye color", "birth place"}));
    core::FieldDefinition eyes = field("eye color", "eye COLOR", core::FieldType::Choice);
    // Options are trimmed, but a repeated one is kept: " green ", "blue", "green" stays three
    // entries.
    eyes.setOptions({"green", "blue", "green"});
    eyes.setRequired(true);
    eyes.setDescription("Iris.");
    EXPECT_EQ(category("Characters")->fields()[1], eyes);
    // Expected as a bare number field: "yes" is not the JSON true, so it does not make the field
    // required, and options are dropped for a type other than choice.
    EXPECT_EQ(category("Nobles")->fields().back(),
              field("summary", "Summary", core::FieldType::Number));
    // Adding "Summary" on Nobles shadows the inherited definition there and must leave the one on
    // Characters a text field.
    EXPECT_EQ(category("Characters")->fields()[0], field("summary", "Summary"));
}

TEST_F(McpWorldSchemaTest, RemoveAndMoveOwnFields)
{
    // Only a category's own fields can be removed or moved. The wrong positions are paired with an
    // unknown category to show that the position is checked before the lookup. A position past the
    // end is accepted and clamped, though the reply repeats the 99 that was asked for.
    test::expectCalls(harness, {
        {"remove: no field", "remove_field", {{"category", "Characters"}}, false,
         "remove_field needs \"category\" and \"field\"."},
        {"remove: unknown category", "remove_field", {{"category", "X"}, {"field", "Y"}}, false,
         "No category named 'X'."},
        {"remove: inherited", "remove_field", {{"category", "Nobles"}, {"field", "eye color"}},
         false,
         "'eye color' is inherited from a parent category, not defined on 'Nobles'; remove it "
         "from the parent that defines it."},
        {"remove: none", "remove_field", {{"category", "Nobles"}, {"field", "Nothing"}}, false,
         "Category 'Nobles' has no field 'Nothing'."},
        {"remove: by label in another case", "remove_field",
         {{"category", "Nobles"}, {"field", "MOTTO"}}, true,
         "Removed the field 'MOTTO' from category 'Nobles'. Entity values under it are kept, so "
         "undo restores the field with its data."},
        {"move: no field", "move_field", {{"category", "Nobles"}, {"position", 0}}, false,
         "move_field needs \"category\" and \"field\"."},
        {"move: position as text", "move_field",
         {{"category", "Nowhere"}, {"field", "crest"}, {"position", "2"}}, false,
         "move_field needs \"position\" (a 0-based integer index)."},
        {"move: negative", "move_field",
         {{"category", "Nowhere"}, {"field", "crest"}, {"position", -1}}, false,
         "\"position\" must be a non-negative index."},
        {"move: unknown category", "move_field",
         {{"category", "Nowhere"}, {"field", "crest"}, {"position", 0}}, false,
         "No category named 'Nowhere'."},
        {"move: inherited", "move_field",
         {{"category", "Nobles"}, {"field", "summary"}, {"position", 0}}, false,
         "Category 'Nobles' has no own field 'summary' to reorder."},
        {"move: past the end goes last", "move_field",
         {{"category", "Nobles"}, {"field", "crest"}, {"position", 99}}, true,
         "Moved the field 'crest' to position 99 on category 'Nobles'."},
        {"move: a fraction reads as 0", "move_field",
         {{"category", "Nobles"}, {"field", "Crest"}, {"position", 1.5}}, true,
         "Moved the field 'Crest' to position 0 on category 'Nobles'."},
    });
    // Own fields go from crest, motto, seat to crest, seat on removal, then to seat, crest for
    // position 99, and back to crest, seat because 1.5 is read as 0.
    EXPECT_EQ(keys("Nobles"), QStringList({"crest", "seat"}));
    // The value outlives its field definition, which is why undo has only the definition to
    // restore.
    EXPECT_EQ(harness.workspace->project()->findAs<core::Entity>(mcpId(1))->value("motto"),
              "Ever onward");
    // Three calls succeeded, so three undos walk the same orders backwards to the starting list.
    harness.call("undo_last");
    EXPECT_EQ(keys("Nobles"), QStringList({"seat", "crest"}));
    harness.call("undo_last");
    EXPECT_EQ(keys("Nobles"), QStringList({"crest", "seat"}));
    harness.call("undo_last");
    EXPECT_EQ(keys("Nobles"), QStringList({"crest", "motto", "seat"}));
}

} // namespace
} // namespace ks::app
