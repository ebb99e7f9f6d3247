/*
 * Tests creating, updating and deleting world objects through the server, with the exact reply
 * texts. A fixture opens a small project that is linked in known ways and has a library mounted;
 * each test then runs calls against it and compares entities, categories, fields or documents with
 * what it expects. Calls in a test share one project and one undo stack, so later rows and the
 * closing undo_last calls depend on the order of the earlier ones. Some checks load the project
 * again, to prove that the change was saved as well.
 */
#include "core/documentoutline.h"
#include "core/timelineevent.h"
#include "mcp/tools/world/worldfixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

using test::field;
using test::idText;
using test::mcpId;

// Builds the expected instants with a default Calendar at midnight, so they match only while the
// test project uses the same calendar. minuteOf(1250) is the first day of the first month of 1250.
std::int64_t minuteOf(std::int64_t year, int month = 1, int day = 1)
{
    return core::Calendar().toMinute({year, month, day, 0, 0});
}

class McpWorldEntitiesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        // One field for each treatment: text can be set through "fields", a reference needs
        // "references", and a number field takes neither.
        world.category(10, "Characters", 0,
                       {field("summary", "Summary"), field("age", "Age", core::FieldType::Number),
                        field("mentor", "Mentor", core::FieldType::Reference)});
        core::Entity& anna = world.entity(1, "Anna", 10);
        anna.setAliases({"Annie"});
        anna.setBirthInstant(minuteOf(1250));
        anna.setDeathInstant(minuteOf(1300));
        anna.setValue("mentor", idText(2));
        world.entity(2, "Bram", 10);
        world.entity(3, "Secret", 10).setAiExcluded(true);
        // With the mentor fields of Anna and Cato, this link makes three places that refer to
        // Bram, the number delete_object has to report.
        world.document(4, "Chapter",
                       "<a href=\"" + core::objectUrl(mcpId(2)) + "\">Bram</a> came.");
        world.entity(5, "Cato", 10).setValue("mentor", idText(2));
        world.add(std::make_unique<core::TimelineEvent>(mcpId(6), mcpId(99), "Battle"));

        test::WorldBuilder library;
        library.entity(60, "Wyrm");
        test::mountLibrary(world.project(), library.take(), libraryDir);
        harness.open(world.take(), test::registerWorldAndCore);
    }

    core::Project& project() { return *harness.workspace->project(); }
    // Looks the entity up anew on each call, so it can be asked again after a delete or an undo;
    // it yields null once the entity is gone.
    core::Entity* entity(int number) { return project().findAs<core::Entity>(mcpId(number)); }
    // For entities the tool created, whose ids the test cannot know. The first match is returned,
    // or null, which the undo checks rely on.
    core::Entity* entityNamed(const QString& name)
    {
        for (const auto& [id, object] : project().objects())
            if (object->kind() == core::ObjectKind::Entity
                && static_cast<core::Entity&>(*object).name() == name)
                return static_cast<core::Entity*>(object.get());
        return nullptr;
    }
    // Keys in the category's own order, which lets the tests see where new fields are appended.
    // The category must exist, as the result of find is dereferenced.
    QStringList keys(int category)
    {
        QStringList list;
        for (const core::FieldDefinition& definition :
             project().taxonomy().find(mcpId(category))->fields())
            list.append(definition.key());
        return list;
    }

    // Members are destroyed in reverse order, so the directory must stay above the harness that
    // works with the library in it.
    test::TempDir libraryDir;
    test::McpToolHarness harness;
};

TEST_F(McpWorldEntitiesTest, CreateEntity)
{
    // Three of Dara's labels get a value: Eye Color, Height with 42 turned into text, and Summary,
    // where the entry in "fields" wins over the "summary" argument and counts once. Age is skipped
    // for its type, Notes for its empty value. Fenn shows that an entity is created even if no
    // field can be stored, and Elk that an unknown category is made on the way.
    test::expectCalls(harness, {
        {"no category", "create_entity", {{"name", "Dara"}}, false,
         "create_entity needs \"name\" and \"category\"."},
        {"an alias in another case is taken", "create_entity",
         {{"name", " ANNIE "}, {"category", "Characters"}}, false,
         "An entity named 'ANNIE' already exists."},
        {"an excluded entity's name is taken too", "create_entity",
         {{"name", "secret"}, {"category", "Characters"}}, false,
         "An entity named 'secret' already exists."},
        {"fields: new text fields, a typed one skipped, an empty one not set", "create_entity",
         {{"name", " Dara "},
          {"category", "characters"},
          {"summary", "Smith."},
          {"fields", QJsonObject{{"Eye Color", "green"},
                                 {"Height", 42},
                                 {"Notes", ""},
                                 {"Age", "30"},
                                 {"Summary", " Override "}}}},
         true,
         "Created entity 'Dara' (characters) with 3 field(s). Not stored: 'Age' is a number "
         "field (this tool stores text fields only); 'Notes' has an empty value."},
        {"nothing stored, every label named with its reason", "create_entity",
         {{"name", "Fenn"},
          {"category", "Characters"},
          {"fields", QJsonObject{{"Age", 1200}, {" ", "x"}, {"Mentor", "Bram"}}}},
         true,
         "Created entity 'Fenn' (Characters) with 0 field(s). Not stored: a field with an empty "
         "label; 'Age' is a number field (this tool stores text fields only); 'Mentor' is a "
         "reference field (this tool stores text fields only)."},
        {"a new category with its Summary field", "create_entity",
         {{"name", "Elk"}, {"category", " Beasts "}}, true,
         "Created entity 'Elk' (Beasts) with 0 field(s)."},
    });
    const core::Entity* dara = entityNamed("Dara");
    ASSERT_NE(dara, nullptr);
    EXPECT_EQ(dara->categoryId(), mcpId(10));
    EXPECT_EQ(dara->values(),
              (std::map<QString, QString>{
                  {"eye color", "green"}, {"height", "42"}, {"summary", "Override"}}));
    // New labels become lower-case keys behind the existing ones. Notes is added to the category
    // too, although its empty value was not stored.
    EXPECT_EQ(keys(10), QStringList({"summary", "age", "mentor", "eye color", "height", "notes"}));
    EXPECT_EQ(project().taxonomy().find(mcpId(10))->fields()[3], field("eye color", "Eye Color"));

    const core::Entity* elk = entityNamed("Elk");
    ASSERT_NE(elk, nullptr);
    const core::Category* beasts = project().taxonomy().find(elk->categoryId());
    ASSERT_NE(beasts, nullptr);
    EXPECT_EQ(beasts->name(), "Beasts");

    // Steps are undone newest first: Elk with its category, then Fenn, then Dara with the three
    // fields she brought. That three calls are enough shows that the refused ones pushed no step.
    ASSERT_TRUE(harness.call("undo_last").ok);
    EXPECT_EQ(entityNamed("Elk"), nullptr);
    EXPECT_EQ(project().taxonomy().categories().size(), 1u) << "the new category went too";
    ASSERT_TRUE(harness.call("undo_last").ok);
    EXPECT_EQ(entityNamed("Fenn"), nullptr);
    ASSERT_TRUE(harness.call("undo_last").ok);
    EXPECT_EQ(keys(10), QStringList({"summary", "age", "mentor"}));
}

TEST_F(McpWorldEntitiesTest, UpdateEntityRefusesBeforeChangingAnything)
{
    const QString dateHelp = "was not understood; use the project calendar (e.g. \"25 "
                             "Harvestmoon 1250\" or \"1250\").";
    // Each refusal must come before any write, and when a call has several errors the first check
    // decides: a built-in name inside "fields" is reported ahead of the empty new name. The last
    // row succeeds, yet moving Anna to the category she is in changes nothing and so pushes no
    // step either.
    test::expectCalls(harness, {
        {"nothing named", "update_entity", {}, false,
         "update_entity needs \"entity\" (or \"id\")."},
        {"excluded", "update_entity", {{"entity", "Secret"}, {"tags", QJsonArray()}}, false,
         "'Secret' is excluded from AI and cannot be changed."},
        {"in a library", "update_entity", {{"entity", "Wyrm"}, {"tags", QJsonArray()}}, false,
         "'Wyrm' lives in the mounted library 'Lore'; this server edits only the open project. "
         "Open the library as its own project to change it."},
        {"nothing to change", "update_entity", {{"entity", "Anna"}}, false,
         "update_entity received nothing to change; pass \"fields\", \"aliases\", \"born\", "
         "\"died\", \"tags\", or \"references\"."},
        {"a built-in property inside fields", "update_entity",
         {{"entity", "Anna"}, {"fields", QJsonObject{{" NAME ", "x"}}}}, false,
         "'NAME' is a built-in entity property, not a custom field; set it with update_entity's "
         "own argument (e.g. \"new_name\" to rename, \"category\" to move), not inside "
         "\"fields\"."},
        {"a reference field inside fields", "update_entity",
         {{"entity", "Anna"}, {"fields", QJsonObject{{"mentor", "Cato"}}}}, false,
         "Field 'mentor' exists with a non-text type; use \"references\" for a Reference "
         "field."},
        {"an empty new name", "update_entity", {{"entity", "Anna"}, {"new_name", " "}}, false,
         "\"new_name\" must be a non-empty name."},
        {"another entity's name", "update_entity", {{"entity", "Anna"}, {"new_name", "bram"}},
         false, "An entity named 'bram' already exists."},
        {"an empty category", "update_entity", {{"entity", "Anna"}, {"category", ""}}, false,
         "\"category\" must be a non-empty category name."},
        {"a reference into a number field", "update_entity",
         {{"entity", "Anna"}, {"references", QJsonObject{{"Age", "Bram"}}}}, false,
         "Field 'Age' exists but is not a Reference field."},
        {"a reference without target", "update_entity",
         {{"entity", "Anna"}, {"references", QJsonObject{{"Rival", " "}}}}, false,
         "The reference 'Rival' needs a target entity name."},
        {"a reference to nobody", "update_entity",
         {{"entity", "Anna"}, {"references", QJsonObject{{"Rival", "Nobody"}}}}, false,
         "No entity named 'Nobody' exists."},
        {"a reference to an excluded entity", "update_entity",
         {{"entity", "Anna"}, {"references", QJsonObject{{"Rival", "Secret"}}}}, false,
         "'Secret' is excluded from AI."},
        {"a date it cannot read", "update_entity", {{"entity", "Anna"}, {"born", " Smarch 3 "}},
         false, "The date 'Smarch 3' " + dateHelp},
        {"aliases as a string", "update_entity", {{"entity", "Anna"}, {"aliases", "Ann"}}, false,
         "\"aliases\" must be an array of strings."},
        {"tags as an object", "update_entity", {{"entity", "Anna"}, {"tags", QJsonObject()}},
         false, "\"tags\" must be an array of strings."},
        {"timed values as an object", "update_entity",
         {{"entity", "Anna"}, {"timed_values", QJsonObject()}}, false,
         "\"timed_values\" must be an array of {field, when, value} objects."},
        {"a timed value without when", "update_entity",
         {{"entity", "Anna"}, {"timed_values", QJsonArray{QJsonObject{{"field", "rank"}}}}},
         false, "Every timed value needs a non-empty \"field\" and \"when\"."},
        {"a timed value at no date", "update_entity",
         {{"entity", "Anna"},
          {"timed_values", QJsonArray{QJsonObject{{"field", "rank"}, {"when", "Year zz"}}}}},
         false, "The date 'Year zz' " + dateHelp},
        {"the first problem wins: fields before the rename", "update_entity",
         {{"entity", "Anna"}, {"new_name", ""}, {"fields", QJsonObject{{"id", "x"}}}}, false,
         "'id' is a built-in entity property, not a custom field; set it with update_entity's "
         "own argument (e.g. \"new_name\" to rename, \"category\" to move), not inside "
         "\"fields\"."},
        {"moving into its own category changes nothing", "update_entity",
         {{"entity", "Anna"}, {"category", " characters "}}, true,
         "'Anna' was already up to date; nothing changed."},
    });
    EXPECT_EQ(harness.workspace->undoStack().count(), 0);
}

TEST_F(McpWorldEntitiesTest, UpdateEntityAppliesEveryPartAsOneStep)
{
    // The counts in the reply follow from these values. "Blank" counts as a field because an
    // update stores an empty text, unlike create_entity. Of four alias entries two remain: " Ann "
    // trimmed equals "Ann", "" is dropped and 7 becomes "7". An empty "born" clears the birth, and
    // the empty "tags" array is reported as 0.
    const QJsonObject arguments{
        {"entity", "annie"},
        {"fields", QJsonObject{{"Summary", "Lead."}, {"Eye Color", " grey "}, {"Blank", ""}}},
        {"references", QJsonObject{{"Rival", "wyrm"}, {"Mentor", "Cato"}}},
        {"aliases", QJsonArray{"Ann", " Ann ", "", 7}},
        {"tags", QJsonArray()},
        {"born", ""},
        {"died", 1310},
        {"timed_values", QJsonArray{QJsonObject{{"field", " Rank "},
                                                {"when", "25 March 1260"},
                                                {"value", " Queen "}}}},
        {"new_name", "Anna Vale"},
        {"category", "Nobles"}};
    test::expectCalls(harness, {
        {"every part", "update_entity", arguments, true,
         "Updated 'Anna': 3 field(s), 2 reference(s), 2 alias(es), 0 tag(s), lifespan, "
         "1 timed value(s), renamed to 'Anna Vale', moved to 'Nobles'."},
    });
    const core::Entity& anna = *entity(1);
    EXPECT_EQ(anna.name(), "Anna Vale");
    // References are stored as ids, and the target may live in the library: Rival holds the id of
    // Wyrm. Mentor moves from Bram to Cato.
    EXPECT_EQ(anna.values(), (std::map<QString, QString>{{"blank", ""},
                                                         {"eye color", "grey"},
                                                         {"mentor", idText(5)},
                                                         {"rival", idText(60)},
                                                         {"summary", "Lead."}}));
    EXPECT_EQ(anna.aliases(), (std::set<QString>{"7", "Ann"}));
    EXPECT_FALSE(anna.birthInstant().has_value());
    EXPECT_EQ(anna.deathInstant(), minuteOf(1310)) << "a number is a year";
    // The field name is trimmed and lower-cased, while the value keeps its blanks.
    EXPECT_EQ(anna.timedValues(),
              (std::vector<core::TimedValue>{{"rank", minuteOf(1260, 3, 25), " Queen "}}));
    const core::Category* nobles = project().taxonomy().find(anna.categoryId());
    ASSERT_NE(nobles, nullptr);
    EXPECT_EQ(nobles->name(), "Nobles");
    // Fields land on the category the entity had before the move.
    EXPECT_EQ(keys(10), QStringList({"summary", "age", "mentor", "blank", "eye color", "rival"}));
    // Naming an unknown field under "references" creates it with the Reference type; the timed
    // field rank, by contrast, adds no definition to this category.
    EXPECT_EQ(project().taxonomy().find(mcpId(10))->field(u"rival")->type(),
              core::FieldType::Reference);

    auto saved = harness.reopened();
    EXPECT_EQ(saved->project()->findAs<core::Entity>(mcpId(1))->name(), "Anna Vale");

    // One undo has to take back the whole call: values, lifespan and name, but also the new
    // category and the fields added to the old one.
    ASSERT_TRUE(harness.call("undo_last").ok);
    EXPECT_EQ(entity(1)->name(), "Anna");
    EXPECT_EQ(entity(1)->categoryId(), mcpId(10));
    EXPECT_EQ(entity(1)->birthInstant(), minuteOf(1250));
    EXPECT_EQ(entity(1)->values(), (std::map<QString, QString>{{"mentor", idText(2)}}));
    EXPECT_EQ(keys(10), QStringList({"summary", "age", "mentor"}));
    EXPECT_EQ(project().taxonomy().categories().size(), 1u);
}

TEST_F(McpWorldEntitiesTest, UpdateEntitySmallerChanges)
{
    // Creating an entity under an alias in use is refused, but a rename lets another entity's
    // alias pass, so Bram may become annie. Empty arrays count as given and clear the set.
    test::expectCalls(harness, {
        {"renaming to another entity's alias is allowed", "update_entity",
         {{"id", idText(2)}, {"new_name", "annie"}}, true, "Updated 'Bram': renamed to 'annie'."},
        {"clearing the birth keeps the death", "update_entity", {{"entity", "Anna"}, {"born", ""}},
         true, "Updated 'Anna': lifespan."},
        {"empty sets clear", "update_entity",
         {{"entity", "Anna"}, {"aliases", QJsonArray()}, {"timed_values", QJsonArray()}}, true,
         "Updated 'Anna': 0 alias(es), 0 timed value(s)."},
    });
    EXPECT_FALSE(entity(1)->birthInstant().has_value());
    EXPECT_EQ(entity(1)->deathInstant(), minuteOf(1300));
    EXPECT_TRUE(entity(1)->aliases().empty());
}

TEST_F(McpWorldEntitiesTest, DeleteObject)
{
    // The rows run in order, and each successful one pushes its own step. Bram is deleted first,
    // while the two mentor fields and the link in Chapter still refer to him; deleting Chapter
    // earlier would lower the count.
    test::expectCalls(harness, {
        {"nothing named", "delete_object", {{"name", " "}}, false,
         "delete_object needs \"name\" (or \"id\")."},
        {"in a library", "delete_object", {{"name", "Wyrm"}}, false,
         "'Wyrm' lives in the mounted library 'Lore'; this server edits only the open project. "
         "Open the library as its own project to change it."},
        {"excluded", "delete_object", {{"name", "secret"}}, false,
         "'secret' is excluded from AI and cannot be changed."},
        {"an entity three places refer to", "delete_object", {{"name", "bram"}}, true,
         "Deleted the entity 'Bram'. 3 reference(s) to it elsewhere are now dangling."},
        {"a timeline event", "delete_object", {{"name", "Battle"}}, true,
         "Deleted the timeline_event 'Battle'."},
        {"a document by id", "delete_object", {{"id", idText(4)}}, true,
         "Deleted the document 'Chapter'."},
    });
    EXPECT_EQ(entity(2), nullptr);
    EXPECT_EQ(entity(1)->value("mentor"), idText(2)) << "references are left dangling";
    ASSERT_TRUE(harness.call("undo_last").ok);
    ASSERT_TRUE(harness.call("undo_last").ok);
    ASSERT_TRUE(harness.call("undo_last").ok);
    EXPECT_NE(entity(2), nullptr);
    EXPECT_NE(harness.reopened()->project()->find(mcpId(2)), nullptr);
}

// A document deleted with documents under it: they take its place, so that no tree loses
// them, and the agent is told; undo_last puts them back under it.
TEST_F(McpWorldEntitiesTest, DeletingADocumentMovesItsChildrenUp)
{
    // Puts documents straight into the project; a parent of 0 means the top level, where the
    // parent id is left unset.
    const auto add = [this](int number, const QString& title, int parent, int sortIndex) {
        auto document =
            std::make_unique<core::Document>(mcpId(number), core::DocumentKind::Prose, title);
        if (parent)
            document->setParentId(mcpId(parent));
        document->setSortIndex(sortIndex);
        project().addObject(std::move(document));
    };
    add(20, "Part", 0, 1);
    add(21, "Scene A", 20, 0);
    add(22, "Scene B", 20, 1);
    add(23, "Coda", 0, 2);
    // These documents bypassed the tools, so the project is marked as changed and saved by hand;
    // save() returns nullopt on success.
    harness.workspace->markModified();
    ASSERT_EQ(harness.workspace->save(), std::nullopt);
    // Titles directly under a parent in tree order; an empty id stands for the top level.
    const auto titles = [](const core::Project& project, const core::ContentId& parent) {
        QStringList list;
        for (const core::ContentId& id : core::childDocuments(project, parent))
            list.append(project.findAs<core::Document>(id)->title());
        return list;
    };
    ASSERT_EQ(titles(project(), {}), (QStringList{"Chapter", "Part", "Coda"}));

    const test::McpCallResult deleted = harness.call("delete_object", {{"name", "Part"}});
    ASSERT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.text,
              "Deleted the document 'Part'. Its 2 child document(s) moved up to where it was.");
    // The children take Part's place between Chapter and Coda and keep their own order; appending
    // them at the end would fail here.
    EXPECT_EQ(titles(project(), {}), (QStringList{"Chapter", "Scene A", "Scene B", "Coda"}));
    EXPECT_EQ(titles(*harness.reopened()->project(), {}),
              (QStringList{"Chapter", "Scene A", "Scene B", "Coda"}));

    ASSERT_TRUE(harness.call("undo_last").ok);
    EXPECT_EQ(titles(project(), {}), (QStringList{"Chapter", "Part", "Coda"}));
    const auto reopened = harness.reopened();
    // If Part were not found, the id would stay null and the list below would be that of the top
    // level, so the comparison would still fail.
    core::ContentId part;
    for (const core::ContentId& id : core::childDocuments(*reopened->project(), {}))
        if (reopened->project()->findAs<core::Document>(id)->title() == "Part")
            part = id;
    EXPECT_EQ(titles(*reopened->project(), part), (QStringList{"Scene A", "Scene B"}));
}

} // namespace
} // namespace ks::app
