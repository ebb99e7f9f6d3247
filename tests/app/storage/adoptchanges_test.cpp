/*
 * Checks how an open workspace takes in a project file that another program has rewritten. A table
 * pairs changes to the unpacked archive with the outcome each must give, and the fixture saves,
 * packs and opens a small project. The parameterized test then edits and saves here, changes the
 * archive outside, adopts, compares with a fresh load, and does a second round; a refused change
 * ends earlier. Projects are compared as maps of file texts, so two that were loaded separately
 * can be matched by content.
 */
#include "app/storage/workspace.h"

#include "app/storage/categoryfile.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectsettingsfile.h"
#include "app/storage/singlefile.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// Twelve padded digits, so idNumber(10) ends in 000000000010. The rows list their expected objects
// in number order.
core::ContentId idNumber(int n)
{
    return core::ContentId::fromString(
        u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

QString objectPath(int n)
{
    return u"objects/"_s + idNumber(n).toString() + u".json"_s;
}

// Four documents, two entities in one category.
std::unique_ptr<core::Project> smallProject()
{
    auto project = std::make_unique<core::Project>();
    project->taxonomy().addCategory(core::Category(idNumber(900), u"People"_s));
    const char* titles[] = {"Arrival", "Departure", "Interlude", "Epilogue"};
    for (int n = 1; n <= 4; ++n) {
        auto document = std::make_unique<core::Document>(idNumber(n), core::DocumentKind::Prose,
                                                         QString::fromUtf8(titles[n - 1]));
        // One number serves as id, sort index and scene number, so document 3 is Interlude with
        // the body "Scene 3."
        document->setSortIndex(n);
        document->setBody(u"<p>Scene %1.</p>"_s.arg(n));
        project->addObject(std::move(document));
    }
    project->addObject(std::make_unique<core::Entity>(idNumber(10), idNumber(900), u"Aldric"_s));
    project->addObject(std::make_unique<core::Entity>(idNumber(11), idNumber(900), u"Mara"_s));
    return project;
}

// What the project would write, file by file.
QMap<QString, QString> projectFiles(const core::Project& project)
{
    QMap<QString, QString> files;
    // The keys are labels without the .json ending, not real paths. A missing or extra object
    // changes the set of keys, so it fails a comparison just as a changed text does.
    for (const auto& [id, object] : project.objects())
        files.insert(u"objects/"_s + id.toString(), objectFileText(*object));
    for (const core::ContentId& id : project.taxonomy().ids())
        files.insert(u"taxonomy/"_s + id.toString(),
                     QJsonDocument(categoryToJson(*project.taxonomy().find(id))).toJson());
    files.insert(u"project.json"_s, QJsonDocument(projectJsonObject(project)).toJson());
    return files;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // A failed assertion returns from this helper only and the caller runs on, so a test has to
    // ask HasFatalFailure() afterwards.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Changes one JSON file of the unpacked archive, laid out as another program might.
void rewriteJson(const QDir& folder, const QString& relative,
                 const std::function<void(QJsonObject&)>& change)
{
    // A file that can't be read or parsed comes out as an empty object, so a row must name a JSON
    // file that exists.
    QJsonObject object = QJsonDocument::fromJson(readBytes(folder.filePath(relative))).object();
    change(object);
    writeBytes(folder.filePath(relative), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

using Outcome = Workspace::AdoptOutcome;

// Another program unpacks the project file, changes it, and packs it again over the file.
struct ArchiveChange
{
    const char* name;
    std::function<void(const QDir&)> change;
    Outcome outcome;
    // The objects taken in, by number (Adopted only).
    std::vector<int> objects;
    // Whether the open project's last step can still be undone.
    bool undoKept;
};

// The test and its instantiation index into this one table, built on first use. Document 3 must
// stay out of every row, because the test takes it as the untouched object and edits it later. The
// Refused row returns before undoKept is read.
const std::vector<ArchiveChange>& archiveChanges()
{
    static const std::vector<ArchiveChange> rows = {
        {"one document's title and body",
         [](const QDir& folder) {
             rewriteJson(folder, objectPath(1), [](QJsonObject& o) {
                 o.insert(u"title"_s, u"Homecoming"_s);
                 o.insert(u"body"_s, u"<p>Rewritten outside.</p>"_s);
             });
         },
         Outcome::Adopted, {1}, true},
        {"two documents and an entity",
         [](const QDir& folder) {
             rewriteJson(folder, objectPath(1),
                         [](QJsonObject& o) { o.insert(u"title"_s, u"Homecoming"_s); });
             rewriteJson(folder, objectPath(2),
                         [](QJsonObject& o) { o.insert(u"synopsis"_s, u"They leave."_s); });
             rewriteJson(folder, objectPath(10),
                         [](QJsonObject& o) { o.insert(u"name"_s, u"Aldric the Grey"_s); });
         },
         Outcome::Adopted, {1, 2, 10}, true},
        {"a document added",
         [](const QDir& folder) {
             core::Document added(idNumber(5), core::DocumentKind::Prose, u"Coda"_s);
             added.setSortIndex(5);
             writeBytes(folder.filePath(objectPath(5)), objectFileBytes(added));
         },
         Outcome::Adopted, {5}, true},
        {"an entity removed",
         [](const QDir& folder) { ASSERT_TRUE(QFile::remove(folder.filePath(objectPath(11)))); },
         Outcome::Adopted, {11}, true},
        {"the document the last step edited",
         [](const QDir& folder) {
             // The test has retitled document 4 just before this. The outside change is to the
             // body, a different field, yet the undo step is dropped: touching the same object is
             // enough.
             rewriteJson(folder, objectPath(4),
                         [](QJsonObject& o) { o.insert(u"body"_s, u"<p>Outside.</p>"_s); });
         },
         Outcome::Adopted, {4}, false},
        {"a picture added and a note changed beside the data",
         [](const QDir& folder) {
             // The length 9 counts one byte for the escape and eight for the characters after it.
             // Neither file holds project data, so the outcome is Current, not Adopted.
             writeBytes(folder.filePath(u"assets/map.png"_s), QByteArray("\x89PNG fake", 9));
             writeBytes(folder.filePath(u"notes.md"_s), "# Notes\r\nfrom outside\r\n");
         },
         Outcome::Current, {}, true},
        {"a malformed member",
         [](const QDir& folder) { writeBytes(folder.filePath(objectPath(1)), "{ \"id\": "); },
         Outcome::Refused, {}, true},
        {"an object file renamed to a name that is not its id",
         [](const QDir& folder) {
             // The content is untouched, but the file name no longer matches the id inside, and
             // that calls for a reload.
             ASSERT_TRUE(QFile::rename(folder.filePath(objectPath(2)),
                                       folder.filePath(u"objects/departure.json"_s)));
         },
         Outcome::NeedsReload, {}, false},
        {"project.json",
         [](const QDir& folder) {
             // Settings and categories are not objects: a change to either asks for a full reload,
             // after which nothing is left to undo.
             rewriteJson(folder, u"project.json"_s, [](QJsonObject& o) {
                 o.insert(u"audiences"_s, QJsonArray{u"Players"_s});
             });
         },
         Outcome::NeedsReload, {}, false},
        {"a category",
         [](const QDir& folder) {
             rewriteJson(folder, u"taxonomy/"_s + idNumber(900).toString() + u".json"_s,
                         [](QJsonObject& o) { o.insert(u"name"_s, u"Folk"_s); });
         },
         Outcome::NeedsReload, {}, false},
    };
    return rows;
}

class AdoptArchiveChangeTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(u"Novel.kestrine"_s);
        const QString source = dir_.filePath(u"source"_s);
        // saveProject returns an optional error, so a value here means failure. The calls below
        // are the other way round and hold a value on success.
        ASSERT_FALSE(saveProject(*smallProject(), source).has_value());
        writeBytes(QDir(source).filePath(u"notes.md"_s), "# Notes\n");
        ASSERT_TRUE(writeProjectFile(source, path_).has_value());
        auto opened = Workspace::openWithLayout(path_, layout(u"copies"_s));
        ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
        workspace_ = std::move(*opened);
    }

    // Each name gives its own working folder and backup folder, such as copies and copies-backups,
    // so two workspaces on the same file don't share them.
    WorkingCopyLayout layout(const QString& name) const
    {
        return {dir_.filePath(name), dir_.filePath(name + u"-backups"_s), u"x"_s};
    }

    // Another program's version of the file: unpacked, changed, packed over it.
    void changeArchive(const std::function<void(const QDir&)>& change)
    {
        // The counter goes up before each use and is shared with freshLoad(), so no scratch folder
        // or fresh working copy meets files left by an earlier round.
        const QString scratch = dir_.filePath(u"other/%1"_s.arg(++rounds_));
        ASSERT_TRUE(extractProjectFile(path_, scratch).has_value());
        change(QDir(scratch));
        ASSERT_TRUE(writeProjectFile(scratch, path_).has_value());
    }

    QMap<QString, QString> freshLoad()
    {
        // Opens the same file as a second, independent workspace. Only the map of texts leaves
        // this method; the workspace is destroyed on return.
        auto fresh = Workspace::openWithLayout(path_, layout(u"fresh%1"_s.arg(++rounds_)));
        EXPECT_TRUE(fresh.has_value()) << fresh.error().toStdString();
        return fresh ? projectFiles(*(*fresh)->project()) : QMap<QString, QString>();
    }

    test::TempDir dir_;
    QString path_;
    std::unique_ptr<Workspace> workspace_;
    int rounds_ = 0;
};

// Whatever another program changes in the archive, the open project ends up as a fresh load
// of it, reading only the members that changed; its last step stays undoable unless the
// change touched what it would undo; and the working folder follows the file, so the next
// save keeps the other program's change.
TEST_P(AdoptArchiveChangeTest, TakesInOnlyWhatChangedAsAFreshLoadWould)
{
    const ArchiveChange& row = archiveChanges()[std::size_t(GetParam())];
    // One saved step of this program's, as the server makes for an agent's edit.
    auto* epilogue = workspace_->project()->findAs<core::Document>(idNumber(4));
    workspace_->undoStack().push(
        std::make_unique<core::SetDocumentTitleCommand>(epilogue, u"Last Words"_s));
    // Saving puts Last Words into the archive before the other program unpacks it, and leaves no
    // unsaved edit in the way of the adoption. The step stays on the undo stack after the save,
    // and the undo checks below depend on that.
    ASSERT_EQ(workspace_->save(), std::nullopt);
    const QMap<QString, QString> before = projectFiles(*workspace_->project());
    // Kept to compare addresses later: the same address shows that adoption left document 3 in
    // place and did not rebuild it. Rows that reload are exempt.
    const core::Document* untouched = workspace_->project()->findAs<core::Document>(idNumber(3));
    const QString workingObject = QDir(workspace_->folderPath()).filePath(objectPath(1));
    const QByteArray workingBytes = readBytes(workingObject);

    changeArchive(row.change);
    // A failed assertion inside the change leaves only that function, so the test stops here and
    // does not judge a half-made archive.
    if (HasFatalFailure())
        return;
    const Workspace::Adoption adoption = workspace_->adoptExternalChanges();
    ASSERT_EQ(adoption.outcome, row.outcome) << adoption.error.toStdString();

    if (row.outcome == Outcome::Refused) {
        // As a load would refuse the file, naming it where the working folder holds it.
        EXPECT_EQ(adoption.error, u"Invalid JSON in file: "_s + workingObject);
        // Refusal is all or nothing: the project, the working file and the undo history must be as
        // they were before the attempt.
        EXPECT_EQ(projectFiles(*workspace_->project()), before);
        EXPECT_EQ(readBytes(workingObject), workingBytes);
        EXPECT_TRUE(workspace_->undoStack().canUndo());
        // Refused again until the file is whole.
        EXPECT_EQ(workspace_->adoptExternalChanges().outcome, Outcome::Refused);
        return;
    }
    if (row.outcome == Outcome::NeedsReload) {
        ASSERT_EQ(workspace_->reload(), std::nullopt);
    }
    std::vector<core::ContentId> objects;
    for (int n : row.objects)
        objects.push_back(idNumber(n));
    // Both lists are empty for the Current and NeedsReload rows. The comparison is ordered, so 1,
    // 2 and 10 must come back in that sequence.
    EXPECT_EQ(adoption.objects, objects);
    EXPECT_EQ(projectFiles(*workspace_->project()), freshLoad());
    if (row.outcome != Outcome::NeedsReload) {
        EXPECT_EQ(workspace_->project()->findAs<core::Document>(idNumber(3)), untouched);
    }
    EXPECT_FALSE(workspace_->hasExternalChange());
    EXPECT_FALSE(workspace_->externalBinaryChanges().hasChanges());
    EXPECT_FALSE(workspace_->isModified());

    EXPECT_EQ(workspace_->undoStack().canUndo(), row.undoKept);
    if (row.undoKept) {
        // Undo puts back the title from before the step on top of whatever was adopted, and the
        // save below then writes that title too.
        workspace_->undoStack().undo();
        EXPECT_EQ(workspace_->project()->findAs<core::Document>(idNumber(4))->title(),
                  u"Epilogue"_s);
    }
    // The working folder is in step with the file: a save writes this program's change over
    // the other program's version without undoing any of it.
    auto* interlude = workspace_->project()->findAs<core::Document>(idNumber(3));
    workspace_->undoStack().push(
        std::make_unique<core::SetDocumentTitleCommand>(interlude, u"Pause"_s));
    ASSERT_EQ(workspace_->save(), std::nullopt);
    EXPECT_EQ(projectFiles(*workspace_->project()), freshLoad());

    // A second change builds on the first.
    changeArchive([](const QDir& folder) {
        rewriteJson(folder, objectPath(3),
                    [](QJsonObject& o) { o.insert(u"synopsis"_s, u"A breath."_s); });
    });
    // The first round's changes must count as known by now, so the list holds document 3 alone.
    const Workspace::Adoption again = workspace_->adoptExternalChanges();
    EXPECT_EQ(again.outcome, Outcome::Adopted);
    EXPECT_EQ(again.objects, std::vector<core::ContentId>{idNumber(3)});
    EXPECT_EQ(projectFiles(*workspace_->project()), freshLoad());
}

// Range leaves out its end, so the ten rows give parameters 0 to 9.
INSTANTIATE_TEST_SUITE_P(Rows, AdoptArchiveChangeTest,
                         testing::Range(0, int(archiveChanges().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // project.json becomes project_json. Two rows must not end up with
                             // the same name. The cast is needed because isalnum is undefined for
                             // negative char values.
                             std::string name = archiveChanges()[std::size_t(info.param)].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace ks::app
