/*
 * Checks the merge_entities and split_entity tools by the exact answers they give and then by the
 * objects the calls leave behind. Each test gets a fresh fixture: a project built in memory, given
 * a mounted library and handed to the harness to serve. The calls of one test share that project,
 * so the refused ones run first and anything they changed would upset the results after them. Both
 * tests finish with undo_last and look the objects up again by id or name.
 */
#include "mcp/tools/world/worldfixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

using test::field;
using test::idText;
using test::mcpId;

// Anna (1) is merged into and split; Ann Duplicate (2) is merged away. Both hold a summary, but
// only the duplicate holds an age, so a kept value can be told from one filled in. Three places
// point at 2: the mentor fields of 3 and 4 and the link in the body of 5.
class McpWorldMergeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        world.category(10, "Characters", 0,
                       {field("summary", "Summary"), field("age", "Age", core::FieldType::Number),
                        field("mentor", "Mentor", core::FieldType::Reference)});
        world.category(12, "Places", 0, {field("climate", "Climate")});
        core::Entity& anna = world.entity(1, "Anna", 10);
        anna.setAliases({"Annie"});
        anna.setValue("summary", "Lead.");
        core::Entity& duplicate = world.entity(2, "Ann Duplicate", 10);
        duplicate.setAliases({"Nan"});
        duplicate.setValue("summary", "dup");
        duplicate.setValue("age", "30");
        // Anna gets no birth of her own, so a birth of 1000 on her after the merge can only come
        // from here.
        duplicate.setBirthInstant(1000);
        duplicate.setDeathInstant(5000);
        world.entity(3, "Cato", 10).setValue("mentor", idText(2));
        world.entity(4, "Dara", 10).setValue("mentor", idText(2));
        world.document(5, "Chapter", "<a href=\"" + core::objectUrl(mcpId(2)) + "\">Nan</a>");
        world.entity(6, "Secret", 10).setAiExcluded(true);

        test::WorldBuilder library;
        library.entity(60, "Wyrm");
        // Mounting has to happen while the builder still owns the project, because take() moves it
        // out and leaves project() nothing to refer to.
        test::mountLibrary(world.project(), library.take(), libraryDir);
        harness.open(world.take(), test::registerWorldAndCore);
    }

    core::Project& project() { return *harness.workspace->project(); }
    // Null once the object is gone, which is how the merge test sees that the source was removed.
    // It searches afresh on each call, so it stays usable after a merge or an undo.
    core::Entity* entity(int number) { return project().findAs<core::Entity>(mcpId(number)); }
    // Finds entities made by a split, whose ids the tests do not choose. The match is exact,
    // letter case included, and the kind check must come before the cast.
    core::Entity* entityNamed(const QString& name)
    {
        for (const auto& [id, object] : project().objects())
            if (object->kind() == core::ObjectKind::Entity
                && static_cast<core::Entity&>(*object).name() == name)
                return static_cast<core::Entity*>(object.get());
        return nullptr;
    }

    // Declared before the harness and so destroyed after it, which keeps the library folder's
    // owner alive as long as the workspace that mounts it.
    test::TempDir libraryDir;
    test::McpToolHarness harness;
};

using test::libraryText;

TEST_F(McpWorldMergeTest, MergeFoldsTheSourceIntoTheTarget)
{
    // In the last case "nan" is an alias of 2, and the target name "nobody" fits no entity, so the
    // call succeeds only because target_id decides.
    test::expectCalls(harness, {
        {"the same entity by name and alias", "merge_entities",
         {{"source", "Anna"}, {"target", " annie "}}, false,
         "An entity cannot be merged into itself."},
        {"no source", "merge_entities", {{"target", "Anna"}}, false,
         "A non-empty \"source\" (or \"source_id\") is required."},
        {"no target", "merge_entities", {{"source", "Anna"}}, false,
         "A non-empty \"target\" (or \"target_id\") is required."},
        {"a split without a source", "split_entity", {{"new_name", "Half"}}, false,
         "A non-empty \"source\" (or \"source_id\") is required."},
        {"an excluded source", "merge_entities", {{"source", "Secret"}, {"target", "Anna"}},
         false, "'Secret' is excluded from AI and cannot be changed."},
        {"a library target", "merge_entities", {{"source", "Anna"}, {"target", "wyrm"}}, false,
         "'Wyrm" + libraryText},
        {"a library source", "merge_entities", {{"source", "Wyrm"}, {"target", "Anna"}}, false,
         "'Wyrm" + libraryText},
        {"by alias and id; three references re-pointed", "merge_entities",
         {{"source", "nan"}, {"target", "nobody"}, {"target_id", idText(1)}}, true,
         "Merged 'Ann Duplicate' into 'Anna', re-pointing 3 reference(s)."},
    });
    EXPECT_EQ(entity(2), nullptr);
    const core::Entity& anna = *entity(1);
    EXPECT_EQ(anna.value("summary"), "Lead.") << "the target's own values win";
    EXPECT_EQ(anna.value("age"), "30");
    // The source's name joins both alias sets: {Annie} plus {Nan} plus Ann Duplicate gives three.
    EXPECT_EQ(anna.aliases(), (std::set<QString>{"Ann Duplicate", "Annie", "Nan"}));
    EXPECT_EQ(anna.birthInstant(), 1000);
    EXPECT_EQ(entity(3)->value("mentor"), idText(1));
    EXPECT_EQ(entity(4)->value("mentor"), idText(1));
    EXPECT_TRUE(project().findAs<core::Document>(mcpId(5))->body().contains(idText(1)));
    EXPECT_EQ(harness.reopened()->project()->find(mcpId(2)), nullptr);

    // A single undo must take back the whole merge: the removed entity, both mentor fields, the
    // link in the body and the added aliases.
    ASSERT_TRUE(harness.call("undo_last").ok);
    ASSERT_NE(entity(2), nullptr);
    EXPECT_EQ(entity(3)->value("mentor"), idText(2));
    EXPECT_EQ(entity(4)->value("mentor"), idText(2));
    EXPECT_TRUE(project().findAs<core::Document>(mcpId(5))->body().contains(idText(2)));
    EXPECT_EQ(entity(1)->aliases(), (std::set<QString>{"Annie"}));
}

TEST_F(McpWorldMergeTest, SplitCarvesANewEntityOff)
{
    // The refusal over Climate also names summary, a valid field, yet nothing may be created: the
    // next case uses the name Young Anna again and would otherwise be told that it exists.
    test::expectCalls(harness, {
        {"no new name", "split_entity", {{"source", "Anna"}}, false,
         "split_entity needs \"new_name\" for the entity to carve off."},
        {"the source's own name in another case", "split_entity",
         {{"source", "Anna"}, {"new_name", "ANNA"}}, false,
         "An entity named 'ANNA' already exists; choose a distinct name."},
        {"an excluded entity's name", "split_entity", {{"source", "Anna"}, {"new_name", "secret"}},
         false, "An entity named 'secret' already exists; choose a distinct name."},
        {"a library source", "split_entity", {{"source", "Wyrm"}, {"new_name", "Wyrmling"}},
         false, "'Wyrm" + libraryText},
        {"a field of another category", "split_entity",
         {{"source", "Anna"}, {"new_name", "Young Anna"},
          {"fields", QJsonArray{"summary", " Climate "}}},
         false, "'Climate' is not a field of 'Anna's category."},
        {"one field by label and key, another the source lacks", "split_entity",
         {{"source", "annie"}, {"new_name", " Young Anna "},
          {"fields", QJsonArray{"SUMMARY", "summary", "", "age"}}, {"copy_lifespan", "true"}},
         true,
         "Split a new entity 'Young Anna' off 'Anna' (copied 2 field(s)). Divide the references "
         "between the two by hand."},
        {"no fields, with the lifespan", "split_entity",
         {{"source_id", idText(2)}, {"new_name", "Old Nan"}, {"copy_lifespan", true}}, true,
         "Split a new entity 'Old Nan' off 'Ann Duplicate' (copied 0 field(s) + lifespan). "
         "Divide the references between the two by hand."},
    });
    const core::Entity* young = entityNamed("Young Anna");
    ASSERT_NE(young, nullptr);
    EXPECT_EQ(young->categoryId(), mcpId(10));
    // The answer counted 2 fields, but Anna has no age to hand over, so summary is the only value
    // that arrives.
    EXPECT_EQ(young->values(), (std::map<QString, QString>{{"summary", "Lead."}}));
    EXPECT_FALSE(young->birthInstant().has_value());
    const core::Entity* old = entityNamed("Old Nan");
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->values().empty());
    EXPECT_EQ(old->birthInstant(), 1000);
    EXPECT_EQ(old->deathInstant(), 5000);
    EXPECT_EQ(entity(2)->values().size(), 2u) << "the source is left intact";

    // Undo works call by call: the later split goes and the earlier one stays.
    ASSERT_TRUE(harness.call("undo_last").ok);
    EXPECT_EQ(entityNamed("Old Nan"), nullptr);
    EXPECT_NE(entityNamed("Young Anna"), nullptr);
}

} // namespace
} // namespace ks::app
