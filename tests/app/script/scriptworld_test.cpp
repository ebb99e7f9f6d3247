/*
 * Tests how a project's entities, documents and categories appear to scripts as id strings, lists
 * and maps, and how scripts edit them. The fixture hands one project and one undo stack to the
 * world under test, so an edit made through the world can be checked on the project, in the step
 * count and in the undo text. Lookups are tested first, then refused and accepted edits, and last
 * the same world driven by scripts through ScriptRunner.
 */
#include "app/script/scriptrunner.h"
#include "app/script/scriptworld.h"

#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/undostack.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace ks::app {
namespace {

// Pads the number to twelve decimal digits, so nid(12) is 00000000-0000-4000-8000-000000000012.
// With a fixed width, ids sort as text in the order of their numbers.
core::ContentId nid(int n)
{
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

QString sid(int n)
{
    return nid(n).toString();
}

// Two categories, three entities (one in a missing category) and a screenplay.
class ScriptWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        project.taxonomy().addCategory(core::Category(nid(1), QStringLiteral("People")));
        project.taxonomy().addCategory(core::Category(nid(2), QStringLiteral("Places")));
        // Entity 12 goes in before 11, so a list in insertion order would fail the order check.
        auto anna = std::make_unique<core::Entity>(nid(12), nid(1), QStringLiteral("Anna"));
        anna->setValue(QStringLiteral("Summary"), QStringLiteral("A sailor"));
        project.addObject(std::move(anna));
        project.addObject(
            std::make_unique<core::Entity>(nid(11), nid(2), QStringLiteral("Harbour")));
        // Shares its name with entity 12 and points at category 99, which is never added: one
        // duplicate name and one dangling category for the tests to use.
        project.addObject(
            std::make_unique<core::Entity>(nid(13), nid(99), QStringLiteral("Anna")));
        auto script = std::make_unique<core::Document>(nid(20), core::DocumentKind::Screenplay,
                                                       QStringLiteral("Pilot"));
        script->setBody(QStringLiteral("<p>INT. DOCK</p>"));
        project.addObject(std::move(script));
    }

    core::Project project;
    core::UndoStack undo;
    // Takes the addresses of project and undo, so it is declared after them: members are built top
    // to bottom and destroyed in reverse, and both outlive the world.
    ScriptWorld world{&project, &undo};
};

TEST_F(ScriptWorldTest, ListsAreInIdOrderAndOfOneKind)
{
    EXPECT_EQ(world.entityIds(), (QStringList{sid(11), sid(12), sid(13)}));
    const QVariantList entities = world.entities();
    ASSERT_EQ(entities.size(), 3);
    EXPECT_EQ(entities[0].toMap().value(QStringLiteral("category")).toString(),
              QStringLiteral("Places"));
    EXPECT_EQ(entities[1].toMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("Anna"));
    // Entity 13 names the missing category 99, which reads as an empty string, not as a raw id.
    EXPECT_EQ(entities[2].toMap().value(QStringLiteral("category")).toString(), QString());
    EXPECT_EQ(world.documentIds(), QStringList{sid(20)});
    const QVariantMap document = world.documents().value(0).toMap();
    EXPECT_EQ(document.value(QStringLiteral("kind")).toString(), QStringLiteral("screenplay"));
    EXPECT_EQ(document.value(QStringLiteral("title")).toString(), QStringLiteral("Pilot"));
    EXPECT_EQ(world.categoryIds(), (QStringList{sid(1), sid(2)}));
    EXPECT_EQ(world.categories().value(1).toMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("Places"));
}

TEST_F(ScriptWorldTest, LookupsRefuseOtherKindsAndUnknownIds)
{
    EXPECT_EQ(world.entityName(sid(12)), QStringLiteral("Anna"));
    // Braces around an id are accepted on input; the script in the runner test depends on this.
    EXPECT_EQ(world.entityName(QLatin1Char('{') + sid(12) + QLatin1Char('}')),
              QStringLiteral("Anna"));
    // This id exists but belongs to a document, and gives the same empty string as text that is no
    // id at all.
    EXPECT_EQ(world.entityName(sid(20)), QString());
    EXPECT_EQ(world.entityName(QStringLiteral("not an id")), QString());
    EXPECT_EQ(world.field(sid(12), QStringLiteral("Summary")), QStringLiteral("A sailor"));
    EXPECT_EQ(world.field(sid(12), QStringLiteral("Age")), QString());
    EXPECT_EQ(world.documentTitle(sid(12)), QString());
    EXPECT_EQ(world.documentBody(sid(20)), QStringLiteral("<p>INT. DOCK</p>"));
    EXPECT_EQ(world.categoryName(sid(2)), QStringLiteral("Places"));
    EXPECT_EQ(world.categoryName(sid(99)), QString());
}

TEST_F(ScriptWorldTest, NameLookupsAreExactAndTakeTheSmallestId)
{
    EXPECT_EQ(world.findEntity(QStringLiteral("Anna")), sid(12));
    EXPECT_EQ(world.findEntity(QStringLiteral("anna")), QString());
    EXPECT_EQ(world.findCategory(QStringLiteral("Places")), sid(2));
    EXPECT_EQ(world.findCategory(QStringLiteral("places")), QString());
}

TEST_F(ScriptWorldTest, RefusedEditsPushNothing)
{
    EXPECT_FALSE(world.setField(sid(20), QStringLiteral("Status"), QStringLiteral("x")));
    EXPECT_FALSE(world.setField(QString(), QStringLiteral("Status"), QStringLiteral("x")));
    // Empty names are refused for renames and for new objects alike. Setters report it with false,
    // creators with an empty id.
    EXPECT_FALSE(world.renameEntity(sid(12), QString()));
    EXPECT_FALSE(world.setDocumentTitle(sid(20), QString()));
    EXPECT_FALSE(world.setDocumentBody(sid(12), QStringLiteral("body")));
    EXPECT_EQ(world.createEntity(QString()), QString());
    EXPECT_EQ(world.createDocument(QString()), QString());
    EXPECT_EQ(world.createCategory(QString()), QString());
    EXPECT_EQ(undo.count(), 0);
}

TEST_F(ScriptWorldTest, EachEditIsOneUndoStep)
{
    // An empty value is still a value: the field is stored, as hasValue shows, and the edit takes
    // a step.
    EXPECT_TRUE(world.setField(sid(11), QStringLiteral("Status"), QString()));
    EXPECT_EQ(undo.undoText(), QStringLiteral("Set field value"));
    EXPECT_TRUE(project.findAs<core::Entity>(nid(11))->hasValue(QStringLiteral("Status")));

    const QString document = world.createDocument(QStringLiteral("Notes"));
    ASSERT_FALSE(document.isEmpty());
    EXPECT_EQ(document.size(), 36);
    EXPECT_EQ(world.documentTitle(document), QStringLiteral("Notes"));
    EXPECT_TRUE(world.setDocumentBody(document, QString()));
    EXPECT_EQ(undo.undoText(), QStringLiteral("Edit document body"));
    EXPECT_TRUE(world.setDocumentTitle(document, QStringLiteral("More notes")));
    EXPECT_EQ(undo.undoText(), QStringLiteral("Rename document"));

    const QString category = world.createCategory(QStringLiteral("Ships"));
    EXPECT_EQ(undo.undoText(), QStringLiteral("Add category"));
    const QString ship = world.createEntityInCategory(QStringLiteral("Gull"), category);
    EXPECT_EQ(project.findAs<core::Entity>(core::ContentId::fromString(ship))->categoryId(),
              core::ContentId::fromString(category));
    // An unknown category does not stop the creation: the entity gets a null category id instead
    // of keeping 99.
    const QString stray = world.createEntityInCategory(QStringLiteral("Stray"), sid(99));
    EXPECT_TRUE(project.findAs<core::Entity>(core::ContentId::fromString(stray))
                    ->categoryId()
                    .isNull());
    // One field edit, three document steps, one category and two entities make 1 + 3 + 1 + 2 = 7.
    // Creating an entity inside a category is therefore one step, not two.
    EXPECT_EQ(undo.count(), 7);

    undo.undo();
    EXPECT_EQ(world.findEntity(QStringLiteral("Stray")), QString());
}

TEST_F(ScriptWorldTest, ScriptsDriveTheWorldThroughTheRunner)
{
    ScriptRunner runner;
    runner.expose(QStringLiteral("world"), &world);
    // Ids 11, 12 and 13 become Renamed 0, 1 and 2, so the lookup that ends the script finds id 13.
    // That last expression becomes result.value, while the console.log arguments are joined with
    // spaces into result.output.
    const ScriptResult result = runner.run(QStringLiteral(
        "var ids = world.entityIds();\n"
        "for (var i = 0; i < ids.length; i++)\n"
        "    world.renameEntity('{' + ids[i] + '}', 'Renamed ' + i);\n"
        "var e = world.entities();\n"
        "console.log(e.length, e[0].name, typeof e[0].id);\n"
        "world.findEntity('Renamed 2')"));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.output, QStringLiteral("3 Renamed 0 string"));
    EXPECT_EQ(result.value, sid(13));
    EXPECT_EQ(undo.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(undo.undoText(), QStringLiteral("Rename entity"));
        undo.undo();
    }
    EXPECT_EQ(world.entityName(sid(11)), QStringLiteral("Harbour"));
}

TEST_F(ScriptWorldTest, ExampleMacrosRunAgainstTheWorld)
{
    ScriptRunner runner;
    runner.expose(QStringLiteral("world"), &world);
    const std::vector<ScriptMacro> examples = exampleScripts();
    // Examples are picked by position, so reordering exampleScripts() breaks this test. Only
    // entity 12 has a Summary, which leaves Harbour and the second Anna, in id order.
    const ScriptResult missing = runner.run(examples[1].script);
    ASSERT_TRUE(missing.ok) << missing.error.toStdString();
    EXPECT_EQ(missing.output, QStringLiteral("Harbour\nAnna\n2 entities have no Summary."));
    const ScriptResult documents = runner.run(examples[2].script);
    EXPECT_EQ(documents.output, QStringLiteral("Pilot  [screenplay]\n1 documents."));
    // This macro edits, with one step for each of the three entities. The two reports before it
    // must push nothing for the final count to be 3.
    const ScriptResult status = runner.run(examples[0].script);
    EXPECT_EQ(status.output, QStringLiteral("Updated 3 entities."));
    EXPECT_EQ(world.field(sid(13), QStringLiteral("Status")), QStringLiteral("Draft"));
    EXPECT_EQ(undo.count(), 3);
}

} // namespace
} // namespace ks::app
