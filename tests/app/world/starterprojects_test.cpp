/*
 * Checks the built-in starter projects in memory and as template folders on disk. The first test
 * boils each generated project down to sorted lists of strings, because the ids differ from one
 * creation to the next and cannot be compared. The others install the starters into temporary
 * folders and look at the returned count, the files and the listing, including what a repeated
 * install leaves alone.
 */
#include "app/world/starterprojects.h"

#include "app/storage/workspace.h"
#include "app/world/projecttemplates.h"
#include "core/document.h"
#include "core/project.h"

#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// One expected starter. The lists must be written in sorted order, because the helpers below sort
// what they collect.
struct Shape
{
    const char* name;
    // A plain function pointer, so the test can build the same starter twice and compare the ids.
    std::unique_ptr<core::Project> (*create)();
    QStringList categories; // "Name:key,key"
    QStringList documents;  // "kind:title"
};

// Categories and documents of a project in a form that ignores ids.
QStringList categoriesOf(const core::Project& project)
{
    QStringList result;
    for (const auto& [id, category] : project.taxonomy().categories()) {
        EXPECT_TRUE(category.isRoot()) << category.name().toStdString();
        // Fields are not sorted, so their order within a category is part of the expectation:
        // role=Role,description=Description differs from the reverse.
        QStringList keys;
        for (const core::FieldDefinition& field : category.fields()) {
            EXPECT_EQ(field.type(), core::FieldType::Text);
            keys.append(field.key() + u'=' + field.label());
        }
        result.append(category.name() + u':' + keys.join(u','));
    }
    // Removes any dependence on the order in which the project hands out its categories.
    result.sort();
    return result;
}

QStringList documentsOf(const core::Project& project)
{
    QStringList result;
    for (const auto& [id, object] : project.objects()) {
        // The lookup gives null for an object of another kind. That is reported as a failure and
        // then skipped, so the remaining objects are still collected.
        const auto* document = project.findAs<core::Document>(id);
        EXPECT_NE(document, nullptr) << "starters hold documents only";
        if (!document)
            continue;
        EXPECT_TRUE(document->parentId().isNull());
        // The body is included, so a changed starter text fails the test. The novel's chapter
        // becomes prose:Chapter One:Start your story here.
        result.append(core::documentKindToString(document->kind()) + u':' + document->title()
                      + u':' + document->body());
    }
    result.sort();
    return result;
}

TEST(StarterProjects, BuildTheirCategoriesAndDocumentsWithFreshIds)
{
    const std::vector<Shape> shapes{
        {"Novel", &createNovelStarter,
         {u"Characters:role=Role,description=Description"_s,
          u"Items:description=Description"_s, u"Locations:description=Description"_s},
         {u"note:Outline:# Outline\n\nSketch your plot beats here."_s,
          u"prose:Chapter One:Start your story here."_s}},
        {"Screenplay", &createScreenplayStarter,
         {u"Characters:description=Description"_s},
         {u"screenplay:Screenplay:INT. COFFEE SHOP - DAY\n\nA quiet morning. ALEX sits "
          u"alone.\n\nALEX\nLet's begin.\n"_s}},
        {"Campaign", &createCampaignStarter,
         {u"Factions:description=Description"_s, u"Locations:description=Description"_s,
          u"NPCs:role=Role,description=Description"_s},
         {u"note:Session Notes:# Session 1\n\nWhat happened this session."_s}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const auto first = shape.create();
        const auto second = shape.create();
        EXPECT_EQ(categoriesOf(*first), shape.categories);
        EXPECT_EQ(documentsOf(*first), shape.documents);
        EXPECT_EQ(documentsOf(*second), shape.documents);
        // Two projects made from one starter must not share an id. A constant id in a builder
        // would show up here.
        for (const core::ContentId& id : first->ids())
            EXPECT_FALSE(second->contains(id));
    }

    const std::vector<StarterProject> list = builtInStarterProjects();
    // Stops the test on a wrong size, because the lines below index the list. The order of the
    // entries is checked as well.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name + u'|' + list[0].category, u"Novel|Fiction"_s);
    EXPECT_EQ(list[1].name + u'|' + list[1].category, u"Screenplay|Screenplay"_s);
    EXPECT_EQ(list[2].name + u'|' + list[2].category, u"Campaign|Tabletop"_s);
}

TEST(StarterProjects, InstallOnceAsTemplatesAndOpenAsProjects)
{
    const ks::test::TempDir dir;
    // A nested path that the test does not create itself, so the installer has to make the
    // folders. The result counts the templates written by that call: 3 at first, then 0 because
    // they are already there.
    const QString templates = dir.filePath(u"app/templates"_s);
    EXPECT_EQ(installBuiltInTemplates(templates), 3);
    EXPECT_EQ(installBuiltInTemplates(templates), 0);

    // The listing comes back as campaign, novel, screenplay, while builtInStarterProjects starts
    // with Novel. Code that needs a particular starter should not assume that the two orders
    // match.
    const std::vector<ProjectTemplateInfo> listed = listProjectTemplates(templates);
    QStringList seen;
    for (const ProjectTemplateInfo& info : listed) {
        seen.append(QFileInfo(info.folderPath).fileName() + u'|' + info.name + u'|'
                    + info.author + u'|' + info.version + u'|' + info.category);
        EXPECT_FALSE(info.description.isEmpty());
        // An installed template is itself a project folder that can be opened in place. The
        // assertion guards the dereference that follows.
        auto opened = Workspace::open(info.folderPath);
        ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
        EXPECT_FALSE((*opened)->project()->ids().empty());
    }
    EXPECT_EQ(seen, (QStringList{u"campaign|Campaign|Kestrine|1.0|Tabletop"_s,
                                 u"novel|Novel|Kestrine|1.0|Fiction"_s,
                                 u"screenplay|Screenplay|Kestrine|1.0|Screenplay"_s}));
}

// Whether template.json exists decides the outcome: a folder that has it is skipped even if its
// content was changed, and one without it is built anew.
TEST(StarterProjects, ReinstallOnlyWhatLostItsMetadataAndNeverRewriteTheRest)
{
    const ks::test::TempDir dir;
    const QString templates = dir.path();
    ASSERT_EQ(installBuiltInTemplates(templates), 3);

    // The writer's own edit of an installed starter stays.
    ASSERT_TRUE(dir.write(u"novel/template.json"_s, "{\"name\": \"My Novel\"}"));
    // A folder without metadata gets the built-in starter again, stale files removed.
    ASSERT_TRUE(QFile::remove(dir.filePath(u"screenplay/template.json"_s)));
    ASSERT_TRUE(dir.write(u"screenplay/objects/stale.json"_s, "{}"));

    // Just screenplay counts. The edited novel and the untouched campaign both still have their
    // metadata.
    EXPECT_EQ(installBuiltInTemplates(templates), 1);
    EXPECT_EQ(dir.read(u"novel/template.json"_s), QByteArray("{\"name\": \"My Novel\"}"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"screenplay/template.json"_s)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"screenplay/objects/stale.json"_s)));
}

// Failure is reported through the count alone: 0 installed. A caller cannot tell it from the case
// where everything was already in place.
TEST(StarterProjects, UnwritableTemplatesFolderInstallsNothing)
{
    const ks::test::TempDir dir;
    // A file where the templates folder should be.
    ASSERT_TRUE(dir.write(u"templates"_s, "not a folder"));
    EXPECT_EQ(installBuiltInTemplates(dir.filePath(u"templates"_s)), 0);
    EXPECT_EQ(installBuiltInTemplates(QString()), 0);
}

} // namespace
} // namespace ks::app
