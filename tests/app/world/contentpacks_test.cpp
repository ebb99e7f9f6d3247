/*
 * Checks saving part of a project as a content pack, a folder of JSON files, and applying such a
 * pack to a project. Saving starts from chosen object ids, follows reference fields to further
 * entities and adds the categories they need. Applying compares ids with the target, builds one
 * undoable command from what is lacking and counts the rest as already present. The tests share a
 * fixture project of linked entities and nested categories, and also feed in hand-made folders
 * that are damaged, odd or not packs.
 */
#include "app/world/contentpacks.h"

#include "app/storage/projectfolder.h"
#include "core/command.h"
#include "core/commandroundtrip.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/taxonomy.h"
#include "core/undostack.h"
#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using core::ContentId;
using core::Entity;
using core::FieldType;
using ks::test::numberedId;

// Sorted by name, so the result can be compared directly with lists built in id order. A folder
// that does not exist gives an empty list, like one without JSON files.
QStringList jsonFiles(const QString& folder)
{
    return QDir(folder).entryList({u"*.json"_s}, QDir::Files, QDir::Name);
}

// A pack names each file after the id of what it holds.
QString fileOf(int id)
{
    return numberedId(id).toString() + u".json"_s;
}

// Google Test builds a new fixture for each test, so a change such as the cycle one test makes in
// the taxonomy does not reach the next.
class ContentPackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // World (1) > People (2) > Heroes (3); Places (4) stays unused; Sheets (5) is only
        // linked by a spreadsheet.
        category(1, "World", 0);
        category(2, "People", 1);
        category(3, "Heroes", 2);
        category(4, "Places", 0);
        category(5, "Sheets", 0);
        // Declared on People, so its child Heroes inherits it; that is how A, a hero, comes to
        // hold a reference. The category has to be in the taxonomy before find can return it.
        project.taxonomy().find(numberedId(2))->addField(
            core::FieldDefinition(u"friend"_s, u"Friend"_s, FieldType::Reference));
        project.taxonomy().find(numberedId(3))->addField(
            core::FieldDefinition(u"rank"_s, u"Rank"_s, FieldType::Text));
        // A names B through an inherited field, B names C, C names a deleted entity.
        entity(10, "A", 3, numberedId(11).toString());
        entity(11, "B", 2, numberedId(12).toString());
        entity(12, "C", 1, numberedId(99).toString());
        entity(13, "D", 2, u"not an id"_s);
        auto sheet = std::make_unique<core::Spreadsheet>(numberedId(20), u"Roster"_s);
        sheet->setLinkedCategoryId(numberedId(5).uuid());
        project.addObject(std::move(sheet));
        project.addObject(std::make_unique<core::Document>(numberedId(30),
                                                           core::DocumentKind::Note, u"Lore"_s));
    }

    // A parent of 0 makes a top-level category.
    void category(int id, const char* name, int parent)
    {
        core::Category category(numberedId(id), QString::fromUtf8(name));
        if (parent)
            category.setParentId(numberedId(parent));
        project.taxonomy().addCategory(std::move(category));
    }

    // The value is stored as text without a check, which lets D carry a friend that is not an id.
    void entity(int id, const char* name, int category, const QString& friendValue)
    {
        auto entity = std::make_unique<Entity>(numberedId(id), numberedId(category),
                                               QString::fromUtf8(name));
        entity->setValue(u"friend"_s, friendValue);
        project.addObject(std::move(entity));
    }

    // Only builds the path. Saving a pack creates the folder; a test that needs it earlier has to
    // make it.
    QString packFolder() const { return dir.filePath(u"pack"_s); }

    core::Project project;
    ks::test::TempDir dir;
};

TEST_F(ContentPackTest, PackCarriesReferencedEntitiesAndNeededCategories)
{
    struct Case
    {
        const char* name;
        std::vector<int> chosen;
        // Ids come back sorted, not in the order chosen: {77, 12} gives {12, 77}.
        std::vector<int> objects;
        // Follows from where the objects sit: A in Heroes needs 3, 2 and 1, D in People needs 2
        // and 1, and the sheet needs only 5, which has no parent.
        std::vector<int> categories;
    };
    const std::vector<Case> cases{
        {"references are followed transitively, with every ancestor category", {10},
         {10, 11, 12}, {1, 2, 3}},
        {"a value that is not an id adds nothing", {13}, {13}, {1, 2}},
        {"a linked spreadsheet brings its category", {20, 30}, {20, 30}, {5}},
        {"chosen ids that name nothing stay, and write nothing", {77, 12}, {12, 77}, {1}},
    };
    for (const Case& c : cases) {
        std::vector<ContentId> chosen;
        for (const int id : c.chosen)
            chosen.push_back(numberedId(id));
        std::vector<ContentId> objects;
        for (const int id : c.objects)
            objects.push_back(numberedId(id));
        EXPECT_EQ(contentPackObjectIds(project, chosen), objects) << c.name;

        // A new folder for each case, as files left by an earlier one would show up in the
        // listings.
        const ks::test::TempDir out;
        ASSERT_TRUE(saveContentPack(project, chosen, {u"Pack"_s, {}, {}, {}}, out.path()))
            << c.name;
        QStringList objectFiles;
        for (const int id : c.objects)
            if (id != 77)
                objectFiles.append(fileOf(id));
        QStringList categoryFiles;
        for (const int id : c.categories)
            categoryFiles.append(fileOf(id));
        EXPECT_EQ(jsonFiles(out.filePath(u"objects"_s)), objectFiles) << c.name;
        EXPECT_EQ(jsonFiles(out.filePath(u"taxonomy"_s)), categoryFiles) << c.name;
        EXPECT_FALSE(QFileInfo::exists(out.filePath(u"project.json"_s))) << c.name;
    }
}

TEST_F(ContentPackTest, AddCategoryWithAncestorsStopsAtKnownOrMissingIds)
{
    std::set<ContentId> set{numberedId(2)};
    // A category already in the set ends the walk up the parents, so a caller that puts one in by
    // hand must add its ancestors too.
    addCategoryWithAncestors(project.taxonomy(), numberedId(3), set);
    EXPECT_EQ(set, (std::set<ContentId>{numberedId(2), numberedId(3)}))
        << "People was already there, so World is not reached through it";
    set.clear();
    addCategoryWithAncestors(project.taxonomy(), numberedId(88), set);
    EXPECT_TRUE(set.empty());
    // A cycle of parent links ends.
    project.taxonomy().find(numberedId(1))->setParentId(numberedId(3));
    // The links now run 3, 2, 1 and back to 3. By then 3 is in the set, so the rule that stops at
    // known ids also ends the cycle, with three entries.
    addCategoryWithAncestors(project.taxonomy(), numberedId(3), set);
    EXPECT_EQ(set.size(), 3u);
}

TEST_F(ContentPackTest, ApplyingAddsWhatTheProjectLacksAsOneStep)
{
    // Choosing A pulls in B and C, so the pack holds objects 10, 11, 12 and 20 and categories 1,
    // 2, 3 and 5.
    ASSERT_TRUE(saveContentPack(project, {numberedId(10), numberedId(20)},
                                {u"Heroes pack"_s, u"Three heroes"_s, u"Me"_s, u"2"_s},
                                packFolder()));
    EXPECT_EQ(readContentPackInfo(packFolder()),
              (ContentPackInfo{u"Heroes pack"_s, u"Three heroes"_s, u"Me"_s, u"2"_s}));

    // The target already has C and World, under other content; Heroes exists there under a
    // new id with the same name.
    core::Project target;
    target.addObject(std::make_unique<Entity>(numberedId(12), ContentId(), u"Other C"_s));
    target.taxonomy().addCategory(core::Category(numberedId(1), u"Mundo"_s));
    target.taxonomy().addCategory(core::Category(numberedId(40), u"Heroes"_s));

    ContentPackStats stats;
    auto command = applyContentPack(target, packFolder(), &stats);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->description(), u"Apply content pack"_s);
    // Object 12 and category 1 are already in the target, which leaves three of the four objects
    // and three of the four categories to add.
    EXPECT_EQ(stats, (ContentPackStats{true, 3, 3, 1, 1, {}}));
    EXPECT_EQ(target.ids().size(), 1u) << "building the command changes nothing";

    core::UndoStack stack;
    // Pushing also runs the command, so the target changes here.
    stack.push(std::move(command));
    EXPECT_EQ(target.ids(), (std::vector<ContentId>{numberedId(10), numberedId(11),
                                                    numberedId(12), numberedId(20)}));
    EXPECT_EQ(target.findAs<Entity>(numberedId(12))->name(), u"Other C"_s);
    EXPECT_EQ(target.taxonomy().find(numberedId(1))->name(), u"Mundo"_s);
    ASSERT_TRUE(target.taxonomy().find(numberedId(3)));
    // Category 40 has the same name, but only ids are matched, so 3 is added beside it.
    EXPECT_EQ(target.taxonomy().find(numberedId(3))->name(), u"Heroes"_s);
    EXPECT_EQ(target.taxonomy().find(numberedId(3))->fields(),
              project.taxonomy().find(numberedId(3))->fields());
    // Ids are carried over unchanged, so A's reference to B still holds in the target.
    EXPECT_EQ(target.findAs<Entity>(numberedId(10))->value(u"friend"_s),
              numberedId(11).toString());

    // One undo takes out the added objects and categories together.
    stack.undo();
    EXPECT_EQ(target.ids(), (std::vector<ContentId>{numberedId(12)}));
    EXPECT_EQ(target.taxonomy().ids(), (std::vector<ContentId>{numberedId(1), numberedId(40)}));
}

TEST_F(ContentPackTest, ApplyingToTheSourceProjectAddsNothing)
{
    ASSERT_TRUE(saveContentPack(project, project.ids(), {}, packFolder()));
    ContentPackStats stats;
    auto command = applyContentPack(project, packFolder(), &stats);
    ASSERT_TRUE(command);
    // Having nothing to add still gives a command, since null means the pack could not be read.
    // The cast is unchecked and relies on applyContentPack building a CompositeCommand.
    EXPECT_TRUE(static_cast<core::CompositeCommand&>(*command).isEmpty());
    // Places is in no pack: no entity or sheet needs it.
    EXPECT_EQ(stats, (ContentPackStats{true, 0, 0, 4, 6, {}}));
}

TEST_F(ContentPackTest, UnreadablePacksGiveNoCommand)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> files;
        // In these cases a pack.json file, a project.json file or an objects folder is enough to
        // make a folder a pack, even with nothing to add. One bad object file then refuses the
        // whole pack.
        bool readable;
    };
    const std::vector<Case> cases{
        {"only pack.json", {{u"pack.json"_s, "{\"name\": \"Bare\"}"}}, true},
        {"a project folder with nothing in it", {{u"project.json"_s, "{}"}}, true},
        {"an empty objects folder", {{u"objects/.keep"_s, ""}}, true},
        {"an empty folder", {}, false},
        {"a folder of notes", {{u"notes.md"_s, "# Ideas"}, {u"more/plot.txt"_s, "x"}}, false},
        {"pack.json as a folder", {{u"pack.json/x"_s, "{}"}}, false},
        {"malformed object file", {{u"objects/x.json"_s, "{ not json"}}, false},
        {"object without a type", {{u"objects/x.json"_s, "{\"id\": \"x\"}"}}, false},
    };
    for (const Case& c : cases) {
        const ks::test::TempDir pack;
        for (const auto& [path, bytes] : c.files)
            ASSERT_TRUE(pack.write(path, bytes)) << c.name;
        // Starts from false counts to show that applying resets them, on failure too.
        ContentPackStats stats{true, 9, 9, 9, 9, {}};
        auto command = applyContentPack(project, pack.path(), &stats);
        EXPECT_EQ(bool(command), c.readable) << c.name;
        EXPECT_EQ(stats, (ContentPackStats{c.readable, 0, 0, 0, 0, {}})) << c.name;
    }
    ContentPackStats stats;
    EXPECT_EQ(applyContentPack(project, dir.filePath(u"no-such-folder"_s), &stats), nullptr)
        << "a mistyped folder is not an empty pack";
    EXPECT_FALSE(stats.ok);
    // A caller that wants no counts may pass null.
    EXPECT_EQ(applyContentPack(project, dir.filePath(u"no-such-folder"_s), nullptr), nullptr);
}

TEST_F(ContentPackTest, PackJsonIsWrittenLastWithEveryMember)
{
    ASSERT_TRUE(saveContentPack(project, {numberedId(30)}, {}, packFolder()));
    QFile file(QDir(packFolder()).filePath(u"pack.json"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{\n    \"author\": \"\",\n    \"description\": \"\",\n"
                              "    \"name\": \"\",\n    \"version\": \"\"\n}\n");

    const ks::test::TempDir other;
    // A version that is not a string reads as empty and the unknown member is ignored; neither
    // spoils the name.
    ASSERT_TRUE(other.write(u"pack.json"_s, R"({"name": "N", "version": 3, "x": 1})"));
    EXPECT_EQ(readContentPackInfo(other.path()), (ContentPackInfo{u"N"_s, {}, {}, {}}));
    EXPECT_EQ(readContentPackInfo(dir.filePath(u"missing"_s)), ContentPackInfo());

    // A pipe would block the reader for ever, a huge file fill memory: neither is read.
    const ks::test::TempDir odd;
    ASSERT_EQ(::mkfifo(QFile::encodeName(odd.filePath(u"pack.json"_s)).constData(), 0600), 0);
    EXPECT_EQ(readContentPackInfo(odd.path()), ContentPackInfo());
    const ks::test::TempDir huge;
    ASSERT_TRUE(huge.write(u"pack.json"_s, R"({"name": "N"})"));
    QFile big(huge.filePath(u"pack.json"_s));
    // ReadWrite keeps the valid JSON at the start of the file, so only the size, 1 TiB, stands
    // against reading it. The shift needs qint64 because 1 << 40 does not fit an int.
    ASSERT_TRUE(big.open(QIODevice::ReadWrite) && big.resize(qint64(1) << 40));
    big.close();
    EXPECT_EQ(readContentPackInfo(huge.path()), ContentPackInfo());
}

TEST_F(ContentPackTest, SavingNeverWritesThroughALinkOutOfTheFolder)
{
    const ks::test::TempDir outside;
    ASSERT_TRUE(outside.write(u"profile"_s, "mine"));
    // The link can only be made in a folder that exists, and nothing has been saved yet.
    ASSERT_TRUE(QDir().mkpath(packFolder()));
    ASSERT_TRUE(QFile::link(outside.filePath(u"profile"_s),
                            QDir(packFolder()).filePath(u"pack.json"_s)));
    EXPECT_FALSE(saveContentPack(project, {numberedId(30)}, {u"Evil"_s, {}, {}, {}},
                                 packFolder()));
    EXPECT_EQ(outside.read(u"profile"_s), "mine");
}

} // namespace
} // namespace ks::app
