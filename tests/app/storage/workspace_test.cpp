#include "app/storage/workspace.h"

#include "app/storage/categoryfile.h"
#include "app/storage/fileopeners.h"
#include "app/storage/filerecord.h"
#include "app/storage/objectfiles.h"
#include "app/storage/pendingedits.h"
#include "app/storage/projectsettingsfile.h"
#include "app/storage/singlefile.h"
#include "app/storage/zipwriter.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/spreadsheetcommands.h"
#include "core/undostack.h"
#include "core/taxonomy.h"
#include "support/ids.h"
#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

using ks::test::idNumber;

QString objectFileName(int n)
{
    return u"objects/"_s + idNumber(n).toString() + u".json"_s;
}

std::unique_ptr<core::Project> projectWith(const std::vector<std::pair<int, QString>>& docs)
{
    auto project = std::make_unique<core::Project>();
    for (const auto& [n, title] : docs)
        project->addObject(
            std::make_unique<core::Document>(idNumber(n), core::DocumentKind::Prose, title));
    return project;
}

// A sheet of 25,000 cells (object number 3, "Ledger"), large enough to be written out on a
// worker ahead of a save.
std::unique_ptr<core::Spreadsheet> largeSheet()
{
    auto sheet = std::make_unique<core::Spreadsheet>(idNumber(3), u"Ledger"_s);
    std::vector<core::SpreadsheetCell> cells;
    for (int r = 0; r < 250; ++r)
        for (int c = 0; c < 100; ++c)
            cells.push_back({r, c, u"cell %1.%2"_s.arg(r).arg(c)});
    sheet->setCells(std::move(cells));
    return sheet;
}

// Document titles by id number, for comparing what a project holds.
std::map<int, QString> titles(const core::Project& project)
{
    std::map<int, QString> result;
    for (const auto& [id, object] : project.objects())
        result[id.toString().right(12).toInt()] =
            static_cast<const core::Document&>(*object).title();
    return result;
}

void rename(Workspace& workspace, int n, const QString& title)
{
    auto* document = workspace.project()->findAs<core::Document>(idNumber(n));
    ASSERT_NE(document, nullptr);
    workspace.undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(document, title));
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the project file holds exactly the folder's files, however its members lie in it.
bool holdsTheFolder(const QString& file, const QString& folder)
{
    const QByteArray bytes = readBytes(file);
    const auto packed = packProjectFolder(folder);
    return packed && !bundleTextSnapshot(bytes).isEmpty()
           && bundleTextSnapshot(bytes) == bundleTextSnapshot(*packed)
           && bundleHashSnapshot(bytes) == bundleHashSnapshot(*packed);
}

// Writes as another program would, and moves the file's time on so that the change does not
// depend on how fast the test runs.
void writeAsAnotherProgram(const QString& path, const QByteArray& bytes)
{
    const QDateTime before = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
    const QDateTime base = before.isValid() ? before : QDateTime::currentDateTime();
    ASSERT_TRUE(file.setFileTime(base.addSecs(5), QFileDevice::FileModificationTime));
}

QByteArray documentJson(int n, const QString& title)
{
    return u"{\n    \"id\": \"%1\",\n    \"title\": \"%2\",\n    \"type\": \"document\"\n}\n"_s
        .arg(idNumber(n).toString(), title)
        .toUtf8();
}

enum class Kind { Folder, File };

void PrintTo(Kind kind, std::ostream* out)
{
    *out << (kind == Kind::Folder ? "a project folder" : "a project file");
}

class WorkspaceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        layout_ = {dir_.filePath(u"copies"_s), dir_.filePath(u"backups/Novel"_s),
                   u"20240102-030405006"_s};
    }

    QString writeFolderProject(const QString& name, const core::Project& project)
    {
        const QString folder = dir_.filePath(name);
        EXPECT_FALSE(saveProject(project, folder).has_value());
        return folder;
    }

    QString writeFileProject(const QString& name, const core::Project& project)
    {
        const QString source = writeFolderProject(u"sources/"_s + name, project);
        const QString file = dir_.filePath(name);
        EXPECT_TRUE(writeProjectFile(source, file).has_value());
        return file;
    }

    // A saved project of the given kind with documents 1 "one" and 2 "two".
    QString writeProject(Kind kind)
    {
        const auto project = projectWith({{1, u"one"_s}, {2, u"two"_s}});
        return kind == Kind::Folder ? writeFolderProject(u"Novel"_s, *project)
                                    : writeFileProject(u"Novel.kestrine"_s, *project);
    }

    std::unique_ptr<Workspace> open(const QString& path)
    {
        auto opened = Workspace::openWithLayout(path, layout_);
        EXPECT_TRUE(opened.has_value()) << (opened ? "" : opened.error().toStdString());
        return opened ? std::move(*opened) : std::make_unique<Workspace>();
    }

    // The project as it is on disk now.
    std::map<int, QString> titlesOnDisk(const QString& path)
    {
        auto opened = Workspace::openWithLayout(
            path, {dir_.filePath(u"inspection"_s), dir_.filePath(u"inspection-backups"_s), u"x"_s});
        return opened ? titles(*(*opened)->project()) : std::map<int, QString>{};
    }

    test::TempDir dir_;
    WorkingCopyLayout layout_;
};

TEST_F(WorkspaceTest, OpensAProjectFileThroughItsWorkingCopy)
{
    const QString file = writeProject(Kind::File);
    const QString workingFolder = workingFolderPath(layout_.workingCopiesRoot, file);

    auto workspace = open(file);
    EXPECT_EQ(workspace->openOutcome(), WorkingCopyOutcome::Extracted);
    EXPECT_EQ(workspace->projectFilePath(), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(workspace->projectPath(), workspace->projectFilePath());
    EXPECT_EQ(workspace->folderPath(), workingFolder);
    EXPECT_EQ(titles(*workspace->project()),
              (std::map<int, QString>{{1, u"one"_s}, {2, u"two"_s}}));
    EXPECT_FALSE(workspace->isModified());

    workspace = open(file);
    EXPECT_EQ(workspace->openOutcome(), WorkingCopyOutcome::Reused);

    // Edits that reached the working folder but not the file.
    writeAsAnotherProgram(QDir(workingFolder).filePath(objectFileName(1)),
                          documentJson(1, u"unsaved"_s));
    workspace = open(file);
    EXPECT_EQ(workspace->openOutcome(), WorkingCopyOutcome::Restored);
    EXPECT_EQ(titles(*workspace->project())[1], u"unsaved"_s);
    EXPECT_EQ(titlesOnDisk(file)[1], u"unsaved"_s) << "restored into the file";
    EXPECT_FALSE(workspace->projectFileChanged()) << "the opening's own write is recorded";

    // The file was replaced elsewhere while the working folder held other edits.
    writeAsAnotherProgram(QDir(workingFolder).filePath(objectFileName(1)),
                          documentJson(1, u"stale"_s));
    writeFileProject(u"Novel.kestrine"_s, *projectWith({{3, u"theirs"_s}}));
    workspace = open(file);
    EXPECT_EQ(workspace->openOutcome(), WorkingCopyOutcome::Replaced);
    EXPECT_EQ(titles(*workspace->project()), (std::map<int, QString>{{3, u"theirs"_s}}));
    ASSERT_FALSE(workspace->staleBackupPath().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(workspace->staleBackupPath()));
    EXPECT_TRUE(workspace->staleBackupPath().startsWith(layout_.backupsDir));
}

TEST_F(WorkspaceTest, OpeningPaths)
{
    // Upper-case extension: still a project file.
    const QString upper = writeFileProject(u"LOUD.KESTRINE"_s, *projectWith({{1, u"loud"_s}}));
    auto workspace = open(upper);
    EXPECT_TRUE(workspace->hasProjectFile());
    EXPECT_EQ(titles(*workspace->project())[1], u"loud"_s);

    // A folder that does not exist yet: an empty project that will be saved there.
    const QString relative = u"no-such-folder-for-workspace-tests"_s;
    workspace = open(relative);
    EXPECT_EQ(workspace->folderPath(), QDir::cleanPath(QDir::current().absoluteFilePath(relative)))
        << "made absolute";
    EXPECT_TRUE(workspace->project()->objects().empty());
    EXPECT_FALSE(workspace->hasProjectFile());

    const auto missing = Workspace::openWithLayout(dir_.filePath(u"missing.kestrine"_s), layout_);
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().startsWith(u"Could not open the project file: "_s));
}

// A member of a project file that does not load is named as a member of that file: the
// working copy it was unpacked into is a hidden folder the writer never sees.
TEST_F(WorkspaceTest, AMemberThatDoesNotLoadIsNamedInItsProjectFile)
{
    const QString file = dir_.filePath(u"broken.kestrine"_s);
    const auto bytes = ks::app::writeZip({{u"project.json"_s, "{}"},
                                          {u"objects/a.json"_s, "this is no JSON"}});
    ASSERT_TRUE(bytes.has_value());
    ASSERT_TRUE(dir_.write(u"broken.kestrine"_s, *bytes));
    const auto opened = Workspace::openWithLayout(file, layout_);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error(), u"Invalid JSON in file: objects/a.json (in the project file %1)"_s
                                  .arg(QDir::toNativeSeparators(file)));
}

TEST_F(WorkspaceTest, TheDefaultLayoutLivesInTheApplicationDataFolder)
{
    const WorkingCopyLayout layout = defaultWorkingCopyLayout(u"/books/My Novel.kestrine"_s);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(layout.workingCopiesRoot, QDir(data).filePath(u"workingcopies"_s));
    EXPECT_EQ(layout.backupsDir, QDir(data).filePath(u"backups/My Novel"_s));
    EXPECT_TRUE(QRegularExpression(u"^\\d{8}-\\d{9}$"_s).match(layout.stamp).hasMatch())
        << layout.stamp.toStdString();

    const QString file = writeProject(Kind::File);
    auto opened = Workspace::open(file);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ((*opened)->folderPath(), workingFolderPath(QDir(data).filePath(u"workingcopies"_s),
                                                         file));
}

TEST_F(WorkspaceTest, AReloadThatStopsHalfWayIsNeverRestoredOverTheFile)
{
    const QString file = writeProject(Kind::File);
    auto workspace = open(file);
    // Another program writes a file whose second member cannot be unpacked here (its name
    // is too long for the file system), so the reload stops after project.json.
    const auto zip = writeZip({{u"project.json"_s, "{}\n"},
                               {u"objects/"_s + QString(300, u'a') + u".json"_s, "{}\n"}});
    ASSERT_TRUE(zip.has_value());
    writeAsAnotherProgram(file, *zip);

    const auto error = workspace->reload();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(u"Could not write a project file: "_s)) << error->toStdString();
    EXPECT_EQ(titles(*workspace->project()).size(), 2u);
    EXPECT_FALSE(readWorkingCopyMarker(workspace->folderPath()).has_value());

    EXPECT_FALSE(Workspace::openWithLayout(file, layout_).has_value());
    EXPECT_EQ(readBytes(file), *zip);
}

TEST_F(WorkspaceTest, NewProjectHasNowhereToSaveOrReloadFrom)
{
    Workspace workspace;
    EXPECT_FALSE(workspace.hasSaveLocation());
    EXPECT_FALSE(workspace.isModified());
    workspace.markModified();
    EXPECT_EQ(workspace.save(), u"This project has no save location yet; use saveAs()."_s);
    EXPECT_EQ(workspace.reload(), u"This project has no save location to reload from."_s);
    EXPECT_TRUE(workspace.isModified());
    EXPECT_FALSE(workspace.hasExternalChange());
    EXPECT_FALSE(workspace.projectFileChanged());
    EXPECT_TRUE(workspace.reconcileWithDisk().empty());
    EXPECT_FALSE(workspace.externalBinaryChanges().hasChanges());
}

TEST_F(WorkspaceTest, SaveAsFileThenAsFolder)
{
    auto workspace = open(writeProject(Kind::Folder));
    rename(*workspace, 1, u"in a file"_s);
    const QString file = dir_.filePath(u"out/Saved.kestrine"_s);
    ASSERT_EQ(workspace->saveAsWithLayout(file, layout_), std::nullopt);
    EXPECT_EQ(workspace->projectFilePath(), file);
    EXPECT_EQ(workspace->folderPath(), workingFolderPath(layout_.workingCopiesRoot, file));
    EXPECT_FALSE(workspace->isModified());
    EXPECT_EQ(titlesOnDisk(file)[1], u"in a file"_s);
    EXPECT_FALSE(workspace->hasExternalChange());

    rename(*workspace, 2, u"saved again"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(titlesOnDisk(file)[2], u"saved again"_s);

    const QString folder = dir_.filePath(u"out/AsFolder"_s);
    ASSERT_EQ(workspace->saveAsFolder(folder), std::nullopt);
    EXPECT_FALSE(workspace->hasProjectFile());
    EXPECT_EQ(workspace->folderPath(), folder);
    const QByteArray fileBefore = readBytes(file);
    rename(*workspace, 1, u"folder only"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(readBytes(file), fileBefore) << "later saves leave the file alone";
    EXPECT_EQ(titlesOnDisk(folder)[1], u"folder only"_s);
}

TEST_F(WorkspaceTest, EveryFileOfTheProjectMovesToANewLocation)
{
    // A project file whose archive holds a map image and notes beside the project data.
    const auto project = projectWith({{1, u"one"_s}});
    const QString source = writeFolderProject(u"sources/Atlas"_s, *project);
    const QByteArray image("\x89PNG\r\n\x1a\n\0binary", 16);
    ASSERT_TRUE(dir_.write(u"sources/Atlas/assets/map.png"_s, image));
    ASSERT_TRUE(dir_.write(u"sources/Atlas/notes/ideas.md"_s, "# Ideas\n"));
    const QString file = dir_.filePath(u"Atlas.kestrine"_s);
    ASSERT_TRUE(writeProjectFile(source, file).has_value());
    auto workspace = open(file);

    const QString folder = dir_.filePath(u"out/Atlas"_s);
    ASSERT_EQ(workspace->saveAsFolder(folder), std::nullopt);
    EXPECT_EQ(readBytes(QDir(folder).filePath(u"assets/map.png"_s)), image);
    EXPECT_EQ(readBytes(QDir(folder).filePath(u"notes/ideas.md"_s)), "# Ideas\n");
    EXPECT_EQ(titlesOnDisk(folder)[1], u"one"_s);
    EXPECT_FALSE(workspace->externalBinaryChanges().hasChanges());
    EXPECT_TRUE(workspace->reconcileWithDisk().empty()
                || std::ranges::all_of(workspace->reconcileWithDisk(), [](const auto& entry) {
                       return entry.status == ReconcileStatus::Same;
                   }));

    // Back into a project file, and into a folder inside the project's own folder: the files
    // go along once, never into themselves.
    const QString again = dir_.filePath(u"Again.kestrine"_s);
    ASSERT_EQ(workspace->saveAsWithLayout(again, layout_), std::nullopt);
    EXPECT_TRUE(bundleHashSnapshot(readBytes(again)).contains(u"assets/map.png"_s));
    EXPECT_TRUE(bundleTextSnapshot(readBytes(again)).contains(u"notes/ideas.md"_s));
    const QString inside = QDir(workspace->folderPath()).filePath(u"export"_s);
    ASSERT_EQ(workspace->saveAsFolder(inside), std::nullopt);
    EXPECT_EQ(readBytes(QDir(inside).filePath(u"assets/map.png"_s)), image);
    EXPECT_FALSE(QFileInfo::exists(QDir(inside).filePath(u"export"_s)));
}

TEST_F(WorkspaceTest, SaveAsClearsAnotherFilesWorkingFolderButNotItsOwn)
{
    auto workspace = open(writeProject(Kind::Folder));
    const QString file = dir_.filePath(u"Target.kestrine"_s);
    const QString target = workingFolderPath(layout_.workingCopiesRoot, file);
    // Left over from an earlier opening of another file at that path.
    ASSERT_TRUE(dir_.write(QDir(dir_.path()).relativeFilePath(target) + u"/leftover.txt"_s, "old"));
    ASSERT_TRUE(writeWorkingCopyMarker(target, {file, u"0000"_s}));

    ASSERT_EQ(workspace->saveAsWithLayout(file, layout_), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath(u"leftover.txt"_s)));
    EXPECT_EQ(readWorkingCopyMarker(target)->bundleSha256, sha256Hex(readBytes(file)));

    // Saving as the same file again keeps the working folder in place.
    ASSERT_TRUE(
        dir_.write(QDir(dir_.path()).relativeFilePath(target) + u"/assets/kept.png"_s, "png"));
    ASSERT_EQ(workspace->saveAsWithLayout(file, layout_), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath(u"assets/kept.png"_s)));
}

TEST_F(WorkspaceTest, AFailedSaveKeepsTheLocationAndTheModifiedState)
{
    const QString folder = writeProject(Kind::Folder);
    auto workspace = open(folder);
    rename(*workspace, 1, u"edited"_s);
    ASSERT_TRUE(dir_.write(u"blocker"_s, "a file, not a folder"));

    const auto error = workspace->saveAsFolder(dir_.filePath(u"blocker/sub"_s));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(workspace->folderPath(), folder);
    EXPECT_TRUE(workspace->isModified());
    EXPECT_FALSE(workspace->hasExternalChange());
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(titlesOnDisk(folder)[1], u"edited"_s);
}

// Waits for the pack beside the caller and takes it in, as the desktop program does once it
// sees the pack done; `copied` receives how many members the pack copied from the file.
std::optional<QString> finishedPack(Workspace& workspace, qint64* copied = nullptr)
{
    const PackProgress* progress = workspace.packProgress();
    EXPECT_NE(progress, nullptr);
    while (!workspace.packFinished())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (copied && progress)
        *copied = progress->copied;
    return workspace.finishPackAlone();
}

TEST_F(WorkspaceTest, APackBesideTheWriterSavesWhatWasThereAndLeavesLaterEditsUnsaved)
{
    auto workspace = open(writeProject(Kind::File));
    const QString file = workspace->projectFilePath();
    const QDir folder(workspace->folderPath());
    rename(*workspace, 1, u"saved"_s);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> reach;
    std::future<void> reached = reach.get_future();
    ASSERT_TRUE(workspace->startPack([released, &reach] {
        reach.set_value();
        released.wait();
    }));
    // Until the file holds the edit, a kill leaves it beside the working folder for the
    // next opening to take in: the pack writes it before anything else.
    reached.wait();
    EXPECT_TRUE(QFileInfo::exists(pendingEditsPath(folder.path())));
    const QByteArray secondBefore = readBytes(folder.filePath(objectFileName(2)));
    rename(*workspace, 2, u"typed meanwhile"_s);
    // A save asked for meanwhile writes nothing the pack reads, and waits for it.
    workspace->recordSave();
    EXPECT_FALSE(workspace->startPack());
    EXPECT_EQ(readBytes(folder.filePath(objectFileName(2))), secondBefore);
    EXPECT_FALSE(workspace->hasExternalChange());
    release.set_value();
    ASSERT_EQ(finishedPack(*workspace), std::nullopt);
    EXPECT_EQ(titlesOnDisk(file), (std::map<int, QString>{{1, u"saved"_s}, {2, u"two"_s}}));
    EXPECT_TRUE(workspace->isModified());
    EXPECT_FALSE(QFileInfo::exists(pendingEditsPath(folder.path())));
    EXPECT_FALSE(workspace->hasExternalChange());

    ASSERT_TRUE(workspace->startPack());
    ASSERT_EQ(finishedPack(*workspace), std::nullopt);
    EXPECT_FALSE(workspace->isModified());
    EXPECT_EQ(titlesOnDisk(file),
              (std::map<int, QString>{{1, u"saved"_s}, {2, u"typed meanwhile"_s}}));
    EXPECT_TRUE(holdsTheFolder(file, folder.path()));
}

// The thread that starts the pack only serialises what changed: the record of the save and
// the changed files are written on the pack's own thread, the record first, so that a disk
// slow to sync never holds the caller (the window) and a kill still loses nothing.
TEST_F(WorkspaceTest, APackWritesTheChangedFilesOnItsOwnThreadTheRecordFirst)
{
    auto workspace = open(writeProject(Kind::File));
    const QString file = workspace->projectFilePath();
    const QDir folder(workspace->folderPath());
    const QString changed = folder.filePath(objectFileName(1));
    const QByteArray before = readBytes(changed);
    rename(*workspace, 1, u"written beside"_s);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool recordFirst = false;
    ASSERT_TRUE(workspace->startPack(
        [&recordFirst, &folder] {
            recordFirst = QFileInfo::exists(pendingEditsPath(folder.path()));
        },
        [released] { released.wait(); }));
    EXPECT_EQ(readBytes(changed), before) << "written by the thread that started the pack";
    EXPECT_FALSE(QFileInfo::exists(pendingEditsPath(folder.path())));
    EXPECT_TRUE(workspace->isPacking());
    release.set_value();
    ASSERT_EQ(finishedPack(*workspace), std::nullopt);
    EXPECT_TRUE(recordFirst);
    EXPECT_NE(readBytes(changed), before);
    EXPECT_FALSE(workspace->isModified());
    EXPECT_FALSE(QFileInfo::exists(pendingEditsPath(folder.path())));
    EXPECT_FALSE(workspace->hasExternalChange());
    EXPECT_EQ(titlesOnDisk(file), (std::map<int, QString>{{1, u"written beside"_s}, {2, u"two"_s}}));
    EXPECT_TRUE(holdsTheFolder(file, folder.path()));
}

TEST_F(WorkspaceTest, ASaveAfterASmallChangeCopiesTheUnchangedMembersFromTheFile)
{
    std::vector<std::pair<int, QString>> documents;
    for (int n = 1; n <= 12; ++n)
        documents.emplace_back(n, u"Document %1"_s.arg(n));
    const QString file = writeFileProject(u"Many.kestrine"_s, *projectWith(documents));
    auto workspace = open(file);
    const QString folder = workspace->folderPath();
    const auto members = [&] {
        const QByteArray bytes = readBytes(file);
        return qint64(bundleTextSnapshot(bytes).size() + bundleHashSnapshot(bytes).size());
    };
    const auto save = [&](int n, const QString& title) {
        rename(*workspace, n, title);
        qint64 copied = -1;
        EXPECT_TRUE(workspace->startPack());
        EXPECT_EQ(finishedPack(*workspace, &copied), std::nullopt);
        return copied;
    };
    save(1, u"first"_s);
    EXPECT_EQ(save(2, u"second"_s), members() - 1) << "all but the member just written";
    // A file of the working folder written behind the save's back has another stamp, even at
    // the same size: it is read, never taken from the file's old member.
    writeAsAnotherProgram(QDir(folder).filePath(objectFileName(3)),
                          documentJson(3, u"DOCUMENT 3"_s));
    EXPECT_EQ(save(4, u"fourth"_s), members() - 2);
    // What a pack of the whole folder holds, whichever members were appended: every program
    // reads the file so.
    EXPECT_TRUE(holdsTheFolder(file, folder));
    const auto onDisk = titlesOnDisk(file);
    EXPECT_EQ(onDisk.at(1), u"first"_s);
    EXPECT_EQ(onDisk.at(2), u"second"_s);
    EXPECT_EQ(onDisk.at(3), u"DOCUMENT 3"_s);
    EXPECT_EQ(onDisk.at(4), u"fourth"_s);
    EXPECT_EQ(onDisk.at(5), u"Document 5"_s);
}

class WorkspaceKindTest : public WorkspaceTest, public testing::WithParamInterface<Kind>
{
protected:
    // Replaces what is on disk as another program saving the project would.
    void saveElsewhere(const QString& path, const core::Project& project)
    {
        if (GetParam() == Kind::Folder) {
            ASSERT_FALSE(saveProject(project, path).has_value());
            // Keep the object files' times moving even on a fast machine.
            for (const auto& [id, object] : project.objects()) {
                QFile file(QDir(path).filePath(u"objects/"_s + id.toString() + u".json"_s));
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime);
            }
        } else {
            const QString source = writeFolderProject(u"elsewhere"_s, project);
            const auto packed = packProjectFolder(source);
            ASSERT_TRUE(packed.has_value());
            writeAsAnotherProgram(path, *packed);
        }
    }
};

// An object file too large to read keeps only itself from opening, in a folder and in a
// project file alike: the rest opens, the notice names the file and the sheet, nothing takes
// it for another program's change, and saves keep it as it is (the limit is lowered so that
// a small sheet meets it).
TEST_P(WorkspaceKindTest, AnObjectFileTooLargeToReadIsPassedOverAndKept)
{
    auto project = projectWith({{1, u"one"_s}, {2, u"two"_s}});
    auto sheet = std::make_unique<core::Spreadsheet>(idNumber(3), u"Big"_s);
    std::vector<core::SpreadsheetCell> cells;
    for (int row = 0; row < 2000; ++row)
        for (int column = 0; column < 4; ++column)
            cells.push_back({row, column, u"cell %1"_s.arg(row)});
    sheet->setCells(cells);
    project->addObject(std::move(sheet));
    const QString path = GetParam() == Kind::Folder
                             ? writeFolderProject(u"Novel"_s, *project)
                             : writeFileProject(u"Novel.kestrine"_s, *project);
    const QByteArray sheetBytes = objectFileBytes(*project->find(idNumber(3)));
    ASSERT_GT(sheetBytes.size(), 64 * 1024);
    {
        const ProjectFileRecord::ScopedReadLimit limit(64 * 1024);
        auto workspace = open(path);
        EXPECT_EQ(workspace->project()->ids(), (std::vector{idNumber(1), idNumber(2)}));
        const QString big = QDir(workspace->folderPath()).filePath(objectFileName(3));
        EXPECT_EQ(workspace->passedOverFiles(), QStringList{big});
        EXPECT_EQ(workspace->openNotices(),
                  QStringList{u"Passed over %1 (the spreadsheet \u201CBig\u201D): at %2 KB it is "
                              u"larger than the 64 KB a project file may be, so it is not "
                              u"opened; it stays on disk as it is."_s
                                  .arg(QDir::toNativeSeparators(big))
                                  .arg((sheetBytes.size() + 1023) / 1024)});
        EXPECT_FALSE(workspace->hasExternalChange());

        rename(*workspace, 1, u"edited"_s);
        ASSERT_EQ(workspace->save(), std::nullopt);
        EXPECT_FALSE(workspace->hasExternalChange());
        EXPECT_EQ(readBytes(big), sheetBytes);
        ASSERT_EQ(workspace->reload(), std::nullopt);
        EXPECT_EQ(workspace->passedOverFiles(), QStringList{big});
    }
    // Under the usual limit the sheet opens again, the edit beside it.
    auto workspace = open(path);
    const auto* back = workspace->project()->findAs<core::Spreadsheet>(idNumber(3));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cells(), cells);
    EXPECT_EQ(workspace->project()->findAs<core::Document>(idNumber(1))->title(), u"edited"_s);
}

TEST_P(WorkspaceKindTest, SaveAsBesideTheWriterMovesTheProjectOnceTheFileIsWhole)
{
    const QString source = writeProject(GetParam());
    auto workspace = open(source);
    const QString before = workspace->folderPath();
    rename(*workspace, 1, u"in the file"_s);
    const QString file = dir_.filePath(u"out/Saved.kestrine"_s);
    ASSERT_TRUE(workspace->startSaveAsWithLayout(file, layout_));
    EXPECT_TRUE(workspace->isSavingElsewhere());
    rename(*workspace, 2, u"typed meanwhile"_s);
    EXPECT_EQ(workspace->folderPath(), before) << "the project moves once the file is whole";
    ASSERT_EQ(finishedPack(*workspace), std::nullopt);
    EXPECT_EQ(workspace->projectFilePath(), file);
    EXPECT_EQ(workspace->folderPath(), workingFolderPath(layout_.workingCopiesRoot, file));
    EXPECT_EQ(titlesOnDisk(file),
              (std::map<int, QString>{{1, u"in the file"_s}, {2, u"two"_s}}));
    EXPECT_EQ(titlesOnDisk(source), (std::map<int, QString>{{1, u"one"_s}, {2, u"two"_s}}))
        << "the project left behind is as it was last saved";
    EXPECT_EQ(readBytes(file), *packProjectFolder(workspace->folderPath()));
    EXPECT_EQ(readWorkingCopyMarker(workspace->folderPath())->bundleSha256,
              sha256Hex(readBytes(file)));
    EXPECT_TRUE(workspace->isModified());
    EXPECT_FALSE(workspace->hasExternalChange());
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_FALSE(workspace->isModified());
    EXPECT_EQ(titlesOnDisk(file),
              (std::map<int, QString>{{1, u"in the file"_s}, {2, u"typed meanwhile"_s}}));

    // Into a place that cannot be written: the project stays where it is, its edits unsaved.
    rename(*workspace, 1, u"kept"_s);
    ASSERT_TRUE(dir_.write(u"blocker"_s, "a file, not a folder"));
    ASSERT_TRUE(workspace->startSaveAsWithLayout(dir_.filePath(u"blocker/x.kestrine"_s), layout_));
    EXPECT_TRUE(finishedPack(*workspace).has_value());
    EXPECT_EQ(workspace->projectFilePath(), file);
    EXPECT_TRUE(workspace->isModified());
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(titlesOnDisk(file)[1], u"kept"_s);
}

// A window that made the project file by Save As has it open as much as one that opened it: an
// agent's server on the file finds it among the file's openers, and so packs each edit before
// answering it instead of keeping its edits where the window does not see them; the window's
// own unpacked edits go beside the file, among the openers, too.
TEST_P(WorkspaceKindTest, AProjectFileMadeBySaveAsHasTheWindowAmongItsOpeners)
{
    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside ? "saved as beside the window" : "saved as on the caller's thread");
        const QString source = writeProject(GetParam());
        auto window = open(source);
        rename(*window, 1, beside ? u"beside"_s : u"here"_s);
        const QString file = dir_.filePath(beside ? u"out/Beside.kestrine"_s : u"out/Here.kestrine"_s);
        if (beside) {
            ASSERT_TRUE(window->startSaveAsWithLayout(file, layout_));
            ASSERT_EQ(finishedPack(*window), std::nullopt);
        } else {
            ASSERT_EQ(window->saveAsWithLayout(file, layout_), std::nullopt);
        }
        ASSERT_EQ(window->projectFilePath(), file);
        EXPECT_TRUE(window->pendingEditsStem().startsWith(projectFileOpenersFolder(file)))
            << window->pendingEditsStem().toStdString();

        auto agent = Workspace::openWithLayout(
            file, {dir_.filePath(u"agent-copies"_s), dir_.filePath(u"agent-backups"_s), u"a"_s});
        ASSERT_TRUE(agent.has_value()) << agent.error().toStdString();
        EXPECT_TRUE((*agent)->fileOpenElsewhere()) << "the window that saved the file has it open";
        EXPECT_TRUE(window->fileOpenElsewhere()) << "and sees the agent's opening";
        agent->reset();
        EXPECT_FALSE(window->fileOpenElsewhere());
        window.reset();
        auto later = Workspace::openWithLayout(
            file, {dir_.filePath(u"agent-copies"_s), dir_.filePath(u"agent-backups"_s), u"b"_s});
        ASSERT_TRUE(later.has_value());
        EXPECT_FALSE((*later)->fileOpenElsewhere()) << "the window closed";
        EXPECT_EQ(titles(*(*later)->project())[1], beside ? u"beside"_s : u"here"_s);
    }
}

TEST_P(WorkspaceKindTest, ReloadDiscardsEditsAndHistory)
{
    const QString path = writeProject(GetParam());
    auto workspace = open(path);
    rename(*workspace, 1, u"unsaved"_s);
    workspace->markModified();
    saveElsewhere(path, *projectWith({{1, u"one"_s}, {2, u"two"_s}, {3, u"three"_s}}));

    ASSERT_EQ(workspace->reload(), std::nullopt);
    EXPECT_EQ(titles(*workspace->project()),
              (std::map<int, QString>{{1, u"one"_s}, {2, u"two"_s}, {3, u"three"_s}}));
    EXPECT_EQ(workspace->undoStack().count(), 0);
    EXPECT_FALSE(workspace->isModified());
    EXPECT_FALSE(workspace->hasExternalChange());
    if (GetParam() == Kind::File) {
        EXPECT_EQ(readWorkingCopyMarker(workspace->folderPath())->bundleSha256,
                  sha256Hex(readBytes(path)));
    }
}

TEST_P(WorkspaceKindTest, AFailedReloadKeepsTheOpenProject)
{
    const QString path = writeProject(GetParam());
    auto workspace = open(path);
    rename(*workspace, 1, u"unsaved"_s);
    QString expected;
    if (GetParam() == Kind::File) {
        // Caught half-written by another program.
        writeAsAnotherProgram(path, readBytes(path).left(40));
        expected = u"The project file is not readable right now; try again."_s;
    } else {
        // A vanished folder would load as an empty project and replace the only copy left.
        ASSERT_TRUE(QDir(path).removeRecursively());
        expected = u"The project folder does not exist: %1"_s.arg(path);
    }
    EXPECT_EQ(workspace->reload(), expected);
    EXPECT_EQ(titles(*workspace->project())[1], u"unsaved"_s);
    EXPECT_TRUE(workspace->isModified());
    EXPECT_EQ(workspace->undoStack().count(), 1);
}

TEST_P(WorkspaceKindTest, ReconcileRightAfterASaveFindsNothingAndAssetsAreBinaryChanges)
{
    const QString path = writeProject(GetParam());
    auto workspace = open(path);
    ASSERT_TRUE(dir_.write(QDir(dir_.path()).relativeFilePath(workspace->folderPath())
                               + u"/assets/map.png"_s,
                           "first"));
    ASSERT_EQ(workspace->save(), std::nullopt);

    auto entries = workspace->reconcileWithDisk();
    // Files nobody changed are not even read, a project file's members no more than a
    // folder's files.
    ASSERT_EQ(entries.size(), 1u) << "project.json only";
    for (const ReconcileEntry& entry : entries)
        EXPECT_EQ(entry.status, ReconcileStatus::Same) << entry.path.toStdString();
    EXPECT_FALSE(workspace->externalBinaryChanges().hasChanges());

    // The asset changes on disk: not a reconcile matter, only a binary change.
    if (GetParam() == Kind::Folder) {
        writeAsAnotherProgram(QDir(path).filePath(u"assets/map.png"_s), "second");
    } else {
        const QString copy = dir_.filePath(u"copy"_s);
        ASSERT_TRUE(extractProjectFile(path, copy).has_value());
        writeAsAnotherProgram(QDir(copy).filePath(u"assets/map.png"_s), "second");
        const auto packed = packProjectFolder(copy);
        ASSERT_TRUE(packed.has_value());
        writeAsAnotherProgram(path, *packed);
    }
    rename(*workspace, 2, u"local"_s);
    entries = workspace->reconcileWithDisk();
    ASSERT_EQ(entries.size(), 2u);
    for (const ReconcileEntry& entry : entries) {
        const auto expected = entry.path == objectFileName(2) ? ReconcileStatus::LocalChanged
                                                              : ReconcileStatus::Same;
        EXPECT_EQ(entry.status, expected) << entry.path.toStdString();
    }
    EXPECT_EQ(workspace->externalBinaryChanges().changed, QStringList{u"assets/map.png"_s});
}

TEST_P(WorkspaceKindTest, ASaveNeverOverwritesChangesMadeOnDisk)
{
    const QString path = writeProject(GetParam());
    auto workspace = open(path);
    // Object 2 is edited on both sides; a save would have to write over theirs.
    rename(*workspace, 1, u"mine"_s);
    rename(*workspace, 2, u"mine too"_s);
    saveElsewhere(path, *projectWith({{1, u"one"_s}, {2, u"theirs"_s}, {3, u"new"_s}}));
    const auto theirs = std::map<int, QString>{{1, u"one"_s}, {2, u"theirs"_s}, {3, u"new"_s}};
    ASSERT_TRUE(workspace->hasExternalChange());

    const auto refused = workspace->save();
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->startsWith(u"The project was changed on disk by another program"_s))
        << refused->toStdString();
    EXPECT_EQ(titlesOnDisk(path), theirs);
    EXPECT_TRUE(workspace->isModified());
    // Saving as the same location is the same save.
    if (GetParam() == Kind::Folder)
        EXPECT_TRUE(workspace->saveAsFolder(path).has_value());
    else
        EXPECT_TRUE(workspace->saveAsWithLayout(path, layout_).has_value());
    EXPECT_EQ(titlesOnDisk(path), theirs);

    // Merging the changes into the open project and then saving is allowed.
    for (const auto& [n, title] : theirs) {
        if (n == 3)
            workspace->project()->addObject(std::make_unique<core::Document>(
                idNumber(3), core::DocumentKind::Prose, title));
        else if (n == 2)
            rename(*workspace, 2, title);
    }
    workspace->adoptDiskAsBase();
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(titlesOnDisk(path),
              (std::map<int, QString>{{1, u"mine"_s}, {2, u"theirs"_s}, {3, u"new"_s}}));
    EXPECT_FALSE(workspace->hasExternalChange());

    // Adopting by reloading works as well: the next save goes through.
    saveElsewhere(path, *projectWith({{1, u"reloaded"_s}}));
    ASSERT_TRUE(workspace->hasExternalChange());
    ASSERT_EQ(workspace->reload(), std::nullopt);
    rename(*workspace, 1, u"after reload"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(titlesOnDisk(path), (std::map<int, QString>{{1, u"after reload"_s}}));
}

// Another program's changes: written with its own layout of the JSON, into one object the
// open project never touched before and another it changed; one more object of its own.
TEST_P(WorkspaceKindTest, ChangesMadeBeforeTheFirstTouchMergeAgainstTheObjectInMemory)
{
    const QString path = writeProject(GetParam());
    auto workspace = open(path);
    auto theirs = projectWith({{1, u"one"_s}, {2, u"two"_s}});
    theirs->findAs<core::Document>(idNumber(1))->setSynopsis(u"their synopsis"_s);
    theirs->findAs<core::Document>(idNumber(2))->setSynopsis(u"theirs as well"_s);
    saveElsewhere(path, *theirs);
    // First touched only now, after the other program wrote.
    rename(*workspace, 1, u"mine"_s);
    rename(*workspace, 2, u"mine too"_s);

    const std::vector<ReconcileEntry> entries = workspace->reconcileWithDisk();
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const auto entry = std::find_if(entries.begin(), entries.end(), [n](const auto& e) {
            return e.path == objectFileName(n);
        });
        ASSERT_NE(entry, entries.end());
        EXPECT_EQ(entry->status, ReconcileStatus::Merged);
        EXPECT_TRUE(entry->resolvedText.contains(u"mine"_s));
        EXPECT_TRUE(entry->resolvedText.contains(u"their"_s));
    }
}

// What a program that cannot ask anyone does when its save meets another program's change:
// merge and save again; overlapping changes are handed back in the writer's words.
TEST_P(WorkspaceKindTest, ASaveThatMetAnOutsideChangeIsMergedWithIt)
{
    const QString path = writeProject(GetParam());
    auto workspace = open(path);
    rename(*workspace, 1, u"mine"_s);
    auto theirs = projectWith({{1, u"one"_s}, {2, u"two"_s}, {3, u"new"_s}});
    theirs->findAs<core::Document>(idNumber(1))->setSynopsis(u"their synopsis"_s);
    saveElsewhere(path, *theirs);

    const auto refused = workspace->save();
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(workspace->lastSaveMetOutsideChange());
    // Named by title, not by file.
    EXPECT_TRUE(refused->contains(u"The document \u201cmine\u201d"_s)
                || refused->contains(u"The document \u201cone\u201d"_s))
        << refused->toStdString();
    EXPECT_FALSE(refused->contains(u"objects/"_s)) << refused->toStdString();

    const Workspace::DiskMerge merge = workspace->mergeWithDisk();
    ASSERT_TRUE(merge.merged) << merge.error.toStdString();
    EXPECT_TRUE(workspace->isModified());
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(titlesOnDisk(path),
              (std::map<int, QString>{{1, u"mine"_s}, {2, u"two"_s}, {3, u"new"_s}}));
    auto reopened = Workspace::openWithLayout(
        path, {dir_.filePath(u"check"_s), dir_.filePath(u"check-backups"_s), u"x"_s});
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ((*reopened)->project()->findAs<core::Document>(idNumber(1))->synopsis(),
              u"their synopsis"_s);

    // The same field on both sides: nothing is merged, and the conflict says where.
    rename(*workspace, 2, u"mine too"_s);
    saveElsewhere(path, *projectWith({{1, u"mine"_s}, {2, u"theirs"_s}, {3, u"new"_s}}));
    ASSERT_TRUE(workspace->save().has_value());
    const Workspace::DiskMerge conflicting = workspace->mergeWithDisk();
    EXPECT_FALSE(conflicting.merged);
    ASSERT_EQ(conflicting.conflicts.size(), 1u);
    EXPECT_EQ(conflicting.conflicts.front().heading(), u"mine too — title"_s);
    EXPECT_EQ(conflicting.conflicts.front().mineText, u"mine too"_s);
    EXPECT_EQ(conflicting.conflicts.front().theirsText, u"theirs"_s);
    EXPECT_EQ(titles(*workspace->project())[2], u"mine too"_s);
}

// A data folder replaced by a plain file (as a half-finished checkout can leave it) is not an
// empty folder: reading it fails, and the open project stays.
TEST_F(WorkspaceTest, AnUnreadableDataFolderFailsTheReload)
{
    for (const QString& data : {u"objects"_s, u"taxonomy"_s}) {
        SCOPED_TRACE(data.toStdString());
        const QString folder = writeFolderProject(u"unreadable-"_s + data,
                                                  *projectWith({{1, u"one"_s}}));
        auto workspace = open(folder);
        ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(u"taxonomy"_s)));
        ASSERT_TRUE(QDir(QDir(folder).filePath(data)).removeRecursively());
        writeAsAnotherProgram(QDir(folder).filePath(data), "not a folder");
        EXPECT_EQ(workspace->reload(),
                  u"Cannot read folder: %1"_s.arg(QDir(folder).filePath(data)));
        EXPECT_EQ(titles(*workspace->project()), (std::map<int, QString>{{1, u"one"_s}}));
    }
}

// What a mounted library's loading passed over is told as the project's own is, naming the
// library: its object and category files that are a pipe or a link to a device, and its
// documents whose parent links loop (those excluded from AI counted, when asked, not named).
TEST_F(WorkspaceTest, TheNoticesOfOpeningNameWhatALibraryPassedOver)
{
#if defined(Q_OS_UNIX)
    auto shelfProject = projectWith({{1, u"Shelved"_s}, {2, u"Hen"_s}, {3, u"Egg"_s}});
    shelfProject->findAs<core::Document>(idNumber(2))->setParentId(idNumber(3));
    shelfProject->findAs<core::Document>(idNumber(3))->setParentId(idNumber(2));
    shelfProject->findAs<core::Document>(idNumber(3))->setAiExcluded(true);
    const QString shelf = writeFolderProject(u"shelf"_s, *shelfProject);
    const QString pipe = shelf + u"/objects/"_s + idNumber(4).toString() + u".json"_s;
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(shelf + u"/taxonomy"_s));
    const QString zero = shelf + u"/taxonomy/"_s + idNumber(5).toString() + u".json"_s;
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, zero));
    auto novel = projectWith({{6, u"Chapter"_s}});
    novel->setLibraryMounts({{u"../shelf"_s, u"Shelf"_s, false}});
    auto workspace = open(writeFolderProject(u"Novel"_s, *novel));

    const QString device = u" it is not a regular file but a pipe, a socket or a device."_s;
    const QString loop = u"In the library \u201CShelf\u201D, 2 document(s) are outside the "
                         u"manuscript tree because their parent links loop back to them: "_s;
    const QStringList passedOver{
        u"Passed over %1 in the library \u201CShelf\u201D:"_s.arg(QDir::toNativeSeparators(pipe))
            + device,
        u"Passed over %1 in the library \u201CShelf\u201D:"_s.arg(QDir::toNativeSeparators(zero))
            + device};
    EXPECT_EQ(workspace->openNotices(),
              passedOver + QStringList{loop + u"\u201CHen\u201D, \u201CEgg\u201D."_s});
    EXPECT_EQ(workspace->openNotices(false),
              passedOver + QStringList{loop + u"\u201CHen\u201D, 1 excluded from AI."_s});
    // The library still gives what it could read.
    EXPECT_NE(workspace->libraries().findObject(*workspace->project(), idNumber(1)), nullptr);
#endif
}

// A sheet of many cells is written out on a worker, from a copy taken as the save is asked
// for (the window saves so, and answers meanwhile): the save writes the sheet as it was then,
// in a folder and in a project file alike, whatever is changed in it while it is written out;
// those changes stay unsaved for the next save, which writes them. Nothing else is left
// beside the object files.
TEST_P(WorkspaceKindTest, ASheetWrittenOutBesideIsSavedAsItWasWhenTheSaveWasAskedFor)
{
    struct Row
    {
        const char* name;
        // A change made while the sheet is written out; none for the first row.
        std::function<void(core::UndoStack&, core::Spreadsheet&)> meanwhile;
    };
    const std::vector<Row> rows = {
        {"nothing changed meanwhile", {}},
        {"a cell's text",
         [](core::UndoStack& undo, core::Spreadsheet& sheet) {
             undo.push(std::make_unique<core::SetSpreadsheetCellCommand>(&sheet, 0, 0,
                                                                         u"meanwhile"_s));
         }},
        {"a cell erased",
         [](core::UndoStack& undo, core::Spreadsheet& sheet) {
             undo.push(std::make_unique<core::SetSpreadsheetCellCommand>(&sheet, 5, 1, QString()));
         }},
        {"a cell's format",
         [](core::UndoStack& undo, core::Spreadsheet& sheet) {
             core::CellFormat bold;
             bold.bold = true;
             undo.push(std::make_unique<core::SetCellFormatsCommand>(
                 &sheet, std::vector<core::CellFormatEntry>{{2, 2, bold}}, u"Bold"_s));
         }},
        {"the title",
         [](core::UndoStack& undo, core::Spreadsheet& sheet) {
             undo.push(std::make_unique<core::SetSpreadsheetTitleCommand>(&sheet, u"Renamed"_s));
         }},
        {"the whole grid",
         [](core::UndoStack& undo, core::Spreadsheet& sheet) {
             undo.push(std::make_unique<core::SetSpreadsheetGridCommand>(
                 &sheet, 3, 3, std::vector<core::SpreadsheetCell>{{1, 1, u"alone"_s}},
                 std::vector<core::CellFormatEntry>{}));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto project = projectWith({{1, u"one"_s}});
        project->addObject(largeSheet());
        const QString name = u"Sheet %1"_s.arg(&row - rows.data());
        const QString path = GetParam() == Kind::Folder
                                 ? writeFolderProject(name, *project)
                                 : writeFileProject(name + u".kestrine"_s, *project);
        auto workspace = open(path);
        auto* sheet = workspace->project()->findAs<core::Spreadsheet>(idNumber(3));
        ASSERT_NE(sheet, nullptr);
        workspace->undoStack().push(
            std::make_unique<core::SetSpreadsheetCellCommand>(sheet, 0, 0, u"at the save"_s));
        rename(*workspace, 1, u"saved"_s);
        const QByteArray asked = objectFileBytes(*sheet);

        ASSERT_TRUE(workspace->startMakingFilesBeside());
        if (row.meanwhile)
            row.meanwhile(workspace->undoStack(), *sheet);
        workspace->finishMakingFilesBeside();
        EXPECT_TRUE(workspace->filesBesideMade());
        if (GetParam() == Kind::Folder) {
            ASSERT_EQ(workspace->save(), std::nullopt);
        } else {
            ASSERT_TRUE(workspace->startPack());
            ASSERT_EQ(finishedPack(*workspace), std::nullopt);
        }
        // The sheet as a fresh opening of the project finds it.
        const auto sheetOnDisk = [&] {
            auto opened = Workspace::openWithLayout(
                path, {dir_.filePath(u"inspection"_s), dir_.filePath(u"inspection-backups"_s),
                       u"x"_s});
            EXPECT_TRUE(opened.has_value());
            const core::ContentObject* found =
                opened ? (*opened)->project()->find(idNumber(3)) : nullptr;
            return found ? objectFileBytes(*found) : QByteArray();
        };
        EXPECT_TRUE(sheetOnDisk() == asked);
        EXPECT_EQ(titlesOnDisk(path)[1], u"saved"_s);
        EXPECT_EQ(workspace->isModified(), bool(row.meanwhile));
        const QStringList beside =
            QDir(QDir(workspace->folderPath()).filePath(u"objects"_s))
                .entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_EQ(beside, (QStringList{idNumber(1).toString() + u".json"_s,
                                       idNumber(3).toString() + u".json"_s}));

        // The next save writes what was changed meanwhile.
        ASSERT_EQ(workspace->save(), std::nullopt);
        EXPECT_FALSE(workspace->isModified());
        EXPECT_TRUE(sheetOnDisk() == objectFileBytes(*sheet));
        EXPECT_EQ(sheetOnDisk() == asked, !row.meanwhile);
    }
}

// Another program's change of the sheet's file while it is written out beside is met as any
// other: the save says so and writes nothing over it, the project stays modified, and nothing
// is left beside the object files.
TEST_F(WorkspaceTest, ASheetWrittenOutBesideNeverOverwritesAChangeMadeOnDisk)
{
    auto project = projectWith({{1, u"one"_s}});
    project->addObject(largeSheet());
    const QString path = writeFolderProject(u"Novel"_s, *project);
    auto workspace = open(path);
    auto* sheet = workspace->project()->findAs<core::Spreadsheet>(idNumber(3));
    ASSERT_NE(sheet, nullptr);
    workspace->undoStack().push(
        std::make_unique<core::SetSpreadsheetCellCommand>(sheet, 0, 0, u"mine"_s));
    ASSERT_TRUE(workspace->startMakingFilesBeside());
    const QString file = QDir(path).filePath(objectFileName(3));
    core::Spreadsheet theirs(idNumber(3), u"Theirs"_s);
    theirs.setCellText(0, 0, u"theirs"_s);
    writeAsAnotherProgram(file, objectFileBytes(theirs));
    workspace->finishMakingFilesBeside();

    const auto refused = workspace->save();
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->startsWith(u"The project was changed on disk by another program"_s))
        << refused->toStdString();
    EXPECT_EQ(readBytes(file), objectFileBytes(theirs));
    EXPECT_TRUE(workspace->isModified());
    const QStringList files{idNumber(1).toString() + u".json"_s,
                            idNumber(3).toString() + u".json"_s};
    const QDir objects(QDir(path).filePath(u"objects"_s));
    EXPECT_EQ(objects.entryList(QDir::Files | QDir::Hidden | QDir::System), files);
}

// A sheet written out on a worker is held to the size a project file may be, as one written
// out by the save itself: a file the loader would pass over is never written, the save says
// which object is too large, the file on disk and the edit in memory stay (the limit is
// lowered so that a small sheet meets it).
TEST_P(WorkspaceKindTest, ASheetWrittenOutBesideIsHeldToTheSizeAProjectFileMayBe)
{
    auto project = projectWith({{1, u"one"_s}});
    project->addObject(largeSheet());
    const QString path = GetParam() == Kind::Folder
                             ? writeFolderProject(u"Novel"_s, *project)
                             : writeFileProject(u"Novel.kestrine"_s, *project);
    auto workspace = open(path);
    auto* sheet = workspace->project()->findAs<core::Spreadsheet>(idNumber(3));
    ASSERT_NE(sheet, nullptr);
    const QString file = QDir(workspace->folderPath()).filePath(objectFileName(3));
    const QByteArray before = readBytes(file);
    const QByteArray fileBefore = readBytes(path);
    workspace->undoStack().push(
        std::make_unique<core::SetSpreadsheetCellCommand>(sheet, 0, 0, u"mine"_s));
    const qsizetype size = objectFileBytes(*sheet).size();
    {
        const ProjectFileRecord::ScopedReadLimit limit(64 * 1024);
        ASSERT_GT(size, 64 * 1024);
        ASSERT_TRUE(workspace->startMakingFilesBeside());
        workspace->finishMakingFilesBeside();
        // A project file's pack beside the caller refuses to start; the save on the caller's
        // thread then says why, as the window does.
        if (GetParam() == Kind::File) {
            EXPECT_FALSE(workspace->startPack());
        }
        const auto refused = workspace->save();
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(*refused,
                  u"Nothing was saved: the spreadsheet \u201CLedger\u201D would take a file of "
                  u"%1 KB, larger than the 64 KB a project file may be, and the project could "
                  u"not be opened again (%2). Make it smaller or split it into parts, then save "
                  u"again."_s.arg((size + 1023) / 1024)
                      .arg(QDir::toNativeSeparators(file)));
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(readBytes(path), fileBefore);
        EXPECT_TRUE(workspace->isModified());
    }
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(objectFileBytes(*sheet).size(), size);
    EXPECT_EQ(readBytes(file), objectFileBytes(*sheet));
}

// The look for another program's changes reads and compares only what changed on disk: an
// object only the open project changed (a sheet just imported, say) is not written out for
// it, and has no entry; what another program changed has the entry the whole reconcile gives
// it, also where both sides changed the same object.
TEST_P(WorkspaceKindTest, TheLookForOutsideChangesLeavesOutWhatOnlyTheOpenProjectChanged)
{
    struct Case
    {
        const char* what;
        // What another program makes of the project; nothing when it leaves it alone.
        std::function<void(core::Project&)> theirs;
        std::map<QString, ReconcileStatus> outside;
    };
    const std::vector<Case> cases = {
        {"another program retitles a document",
         [](core::Project& project) {
             project.findAs<core::Document>(idNumber(1))->setTitle(u"theirs"_s);
         },
         {{objectFileName(1), ReconcileStatus::RemoteChanged}}},
        {"another program deletes a document",
         [](core::Project& project) { project.takeObject(idNumber(2)); },
         {{objectFileName(2), ReconcileStatus::DeletedRemotely}}},
        {"another program changes another cell of the sheet",
         [](core::Project& project) {
             project.findAs<core::Spreadsheet>(idNumber(3))->setCellText(5, 5, u"theirs"_s);
         },
         {{objectFileName(3), ReconcileStatus::Merged}}},
        {"another program changes nothing", {}, {}},
    };
    const auto makeProject = [] {
        auto project = projectWith({{1, u"one"_s}, {2, u"two"_s}});
        auto sheet = std::make_unique<core::Spreadsheet>(idNumber(3), u"Ledger"_s);
        std::vector<core::SpreadsheetCell> cells;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                cells.push_back({r, c, u"cell %1.%2"_s.arg(r).arg(c)});
        sheet->setCells(std::move(cells));
        project->addObject(std::move(sheet));
        return project;
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = u"outside%1"_s.arg(++round);
        const QString path = GetParam() == Kind::Folder
                                 ? writeFolderProject(name, *makeProject())
                                 : writeFileProject(name + u".kestrine"_s, *makeProject());
        auto workspace = open(path);
        auto* sheet = workspace->project()->findAs<core::Spreadsheet>(idNumber(3));
        ASSERT_NE(sheet, nullptr);
        workspace->undoStack().push(
            std::make_unique<core::SetSpreadsheetCellCommand>(sheet, 0, 0, u"mine"_s));
        if (c.theirs) {
            auto theirs = makeProject();
            c.theirs(*theirs);
            saveElsewhere(path, *theirs);
        }

        const std::vector<ReconcileEntry> whole = workspace->reconcileWithDisk();
        std::map<QString, ReconcileStatus> listed;
        for (const ReconcileEntry& entry : workspace->reconcileOutsideChanges()) {
            listed[entry.path] = entry.status;
            const auto same = std::ranges::find(whole, entry.path, &ReconcileEntry::path);
            ASSERT_NE(same, whole.end()) << entry.path.toStdString();
            EXPECT_TRUE(*same == entry) << entry.path.toStdString();
        }
        EXPECT_EQ(listed, c.outside);
        // The whole reconcile still has the sheet changed here.
        const auto mine = std::ranges::find(whole, objectFileName(3), &ReconcileEntry::path);
        ASSERT_NE(mine, whole.end());
        EXPECT_EQ(mine->status, c.outside.contains(objectFileName(3))
                                    ? ReconcileStatus::Merged
                                    : ReconcileStatus::LocalChanged);
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, WorkspaceKindTest, testing::Values(Kind::Folder, Kind::File),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Folder ? "Folder" : "File";
                         });

TEST_F(WorkspaceTest, WhatCountsAsAChangeOnDiskInAProjectFolder)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& folder)> change;
        bool externalChange; // what the session layer sees
        bool blocksSave;     // whether a save of object 1 would overwrite it
    };
    const std::vector<Case> cases{
        {"nothing", [](const QString&) {}, false, false},
        {"an object file edited",
         [](const QString& folder) {
             writeAsAnotherProgram(QDir(folder).filePath(objectFileName(1)),
                                   documentJson(1, u"changed elsewhere"_s));
         },
         true, true},
        {"an object file added",
         [](const QString& folder) {
             writeAsAnotherProgram(QDir(folder).filePath(objectFileName(5)),
                                   documentJson(5, u"x"_s));
         },
         true, false},
        {"an object file deleted",
         [](const QString& folder) { QFile::remove(QDir(folder).filePath(objectFileName(2))); },
         true, false},
        {"project.json edited",
         [](const QString& folder) {
             writeAsAnotherProgram(QDir(folder).filePath(u"project.json"_s), "{\"name\": 1}\n");
         },
         true, false},
        {"an object file rewritten with the same text",
         [](const QString& folder) {
             const QString file = QDir(folder).filePath(objectFileName(1));
             writeAsAnotherProgram(file, readBytes(file));
         },
         false, false},
        {"an asset replaced",
         [](const QString& folder) {
             writeAsAnotherProgram(QDir(folder).filePath(u"assets/a.png"_s), "new");
         },
         false, false},
        {"a text file outside the project data",
         [](const QString& folder) {
             writeAsAnotherProgram(QDir(folder).filePath(u"notes.md"_s), "# notes");
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = writeFolderProject(u"kinds/"_s + QString::fromUtf8(c.name),
                                                  *projectWith({{1, u"one"_s}, {2, u"two"_s}}));
        auto workspace = open(folder);
        c.change(folder);
        EXPECT_EQ(workspace->hasExternalChange(), c.externalChange);
        EXPECT_FALSE(workspace->projectFileChanged());
        rename(*workspace, 1, u"mine"_s);
        EXPECT_EQ(workspace->save().has_value(), c.blocksSave);
        EXPECT_EQ(workspace->isModified(), c.blocksSave);
    }
}

TEST_F(WorkspaceTest, AssetsChangedOnDiskAreFoundWhatTheWatchOfTheFolderSaw)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& folder)> change;
        QStringList added, removed, changed;
    };
    const auto write = [](const char* relative, const QByteArray& bytes) {
        return [relative, bytes](const QString& folder) {
            writeAsAnotherProgram(QDir(folder).filePath(QString::fromUtf8(relative)), bytes);
        };
    };
    const std::vector<Case> cases{
        {"nothing", [](const QString&) {}, {}, {}, {}},
        {"an asset replaced", write("assets/a.png", "second"), {}, {}, {u"assets/a.png"_s}},
        {"an asset added", write("assets/b.png", "new"), {u"assets/b.png"_s}, {}, {}},
        {"an asset removed",
         [](const QString& folder) { QFile::remove(QDir(folder).filePath(u"assets/a.png"_s)); },
         {},
         {u"assets/a.png"_s},
         {}},
        {"an asset in a folder that appeared since the watch began",
         write("assets/maps/north.png", "map"),
         {u"assets/maps/north.png"_s},
         {},
         {}},
        {"an asset replaced after the watch lost events",
         [](const QString& folder) {
             test::overflowFolderWatches(folder);
             writeAsAnotherProgram(QDir(folder).filePath(u"assets/a.png"_s), "second");
         },
         {},
         {},
         {u"assets/a.png"_s}},
        // Another program saving: an object file's new text stands beside it until renamed
        // over it, for as long as the disk takes.
        {"an object file's new text being written beside it, which is no asset",
         [](const QString& folder) {
             writeAsAnotherProgram(QDir(folder).filePath(objectFileName(1) + u".Ab12c9"_s),
                                   documentJson(1, u"half way"_s));
         },
         {},
         {},
         {}},
        {"the same, found by walking the folder after the watch lost events",
         [](const QString& folder) {
             test::overflowFolderWatches(folder);
             writeAsAnotherProgram(QDir(folder).filePath(u"project.json.x7Yq2Z"_s), "{");
         },
         {},
         {},
         {}},
        {"an asset whose name only looks like a text's new text",
         write("assets/map.png.Ab12c9", "map"),
         {u"assets/map.png.Ab12c9"_s},
         {},
         {}},
        {"an object file and a hidden file, which are no assets",
         [](const QString& folder) {
             writeAsAnotherProgram(QDir(folder).filePath(objectFileName(1)),
                                   documentJson(1, u"changed elsewhere"_s));
             writeAsAnotherProgram(QDir(folder).filePath(u"assets/.a.png"_s), "hidden");
         },
         {},
         {},
         {}},
#if defined(Q_OS_UNIX)
        {"a link to a file outside the folder, which is no asset",
         [](const QString& folder) {
             const QString outside = QDir(folder).filePath(u"../outside.png"_s);
             writeAsAnotherProgram(outside, "elsewhere");
             ASSERT_TRUE(
                 QFile::link(outside, QDir(folder).filePath(u"assets/outside.png"_s)));
         },
         {},
         {},
         {}},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = writeFolderProject(u"assets/"_s + QString::fromUtf8(c.name),
                                                  *projectWith({{1, u"one"_s}, {2, u"two"_s}}));
        writeAsAnotherProgram(QDir(folder).filePath(u"assets/a.png"_s), "first");
        auto workspace = open(folder);
        c.change(folder);
        const FolderDiff diff = workspace->externalBinaryChanges();
        EXPECT_EQ(diff.added, c.added);
        EXPECT_EQ(diff.removed, c.removed);
        EXPECT_EQ(diff.changed, c.changed);
        // Asked again, the same answer: looking takes nothing in.
        EXPECT_EQ(workspace->externalBinaryChanges().changeCount(), diff.changeCount());

        // A save makes the folder as it is the base; what changes after it is found anew.
        rename(*workspace, 2, u"mine"_s);
        ASSERT_EQ(workspace->save(), std::nullopt);
        EXPECT_FALSE(workspace->externalBinaryChanges().hasChanges());
        writeAsAnotherProgram(QDir(folder).filePath(u"assets/c.png"_s), "after the save");
        EXPECT_EQ(workspace->externalBinaryChanges().added, QStringList{u"assets/c.png"_s});
    }
}

TEST_F(WorkspaceTest, WhatCountsAsAChangeOfAProjectFile)
{
    const QString file = writeProject(Kind::File);
    auto workspace = open(file);
    EXPECT_FALSE(workspace->projectFileChanged());
    EXPECT_FALSE(workspace->hasExternalChange());

    // The same bytes written again (a sync tool, or the other program saving unchanged):
    // the time says changed, but there is nothing a save could overwrite.
    writeAsAnotherProgram(file, readBytes(file));
    EXPECT_TRUE(workspace->projectFileChanged());
    EXPECT_TRUE(workspace->hasExternalChange());
    rename(*workspace, 1, u"mine"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_FALSE(workspace->hasExternalChange()) << "the save records the file anew";

    // Same size, same time: the change time still tells.
    const QDateTime time = QFileInfo(file).fileTime(QFileDevice::FileModificationTime);
    const QByteArray bytes = readBytes(file);
    QFile rewrite(file);
    ASSERT_TRUE(rewrite.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rewrite.write(bytes);
    ASSERT_TRUE(rewrite.flush());
    ASSERT_TRUE(rewrite.setFileTime(time, QFileDevice::FileModificationTime));
    rewrite.close();
    EXPECT_TRUE(workspace->projectFileChanged());

    // Gone: another program deleted or moved it, and a save does not bring it back.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(workspace->projectFileChanged());
    const auto refused = workspace->save();
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->startsWith(u"The project file was deleted or moved by another program"_s))
        << refused->toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(WorkspaceTest, AFailingWritableLibraryLeavesTheProjectModified)
{
    // A library that loads but cannot be written: its "objects" leads outside it. A save
    // writes into a library only what was edited there, so its document is edited.
    ASSERT_TRUE(dir_.write(u"Library/project.json"_s, "{}\n"));
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(u"Elsewhere"_s)));
    ASSERT_TRUE(dir_.write(u"Elsewhere/"_s + idNumber(7).toString() + u".json"_s,
                           u"{\"id\": \"%1\", \"type\": \"document\", \"title\": \"lib\"}"_s
                               .arg(idNumber(7).toString())
                               .toUtf8()));
    ASSERT_TRUE(QFile::link(dir_.filePath(u"Elsewhere"_s), dir_.filePath(u"Library/objects"_s)));
    auto project = projectWith({{1, u"one"_s}});
    project->setLibraryMounts({{u"../Library"_s, u"Lib"_s, true}});
    const QString folder = writeFolderProject(u"Novel"_s, *project);

    struct Case
    {
        const char* name;
        std::function<std::optional<QString>(Workspace&)> save;
        QString expectedPath;
    };
    const QString file = dir_.filePath(u"Novel.kestrine"_s);
    const std::vector<Case> cases{
        {"save", [](Workspace& w) { return w.save(); }, folder},
        {"save as a file",
         [&](Workspace& w) { return w.saveAsWithLayout(file, layout_); },
         file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto workspace = open(folder);
        ASSERT_EQ(workspace->libraries().libraries().size(), 1u);
        rename(*workspace, 1, QString::fromUtf8(c.name));
        auto* inLibrary = workspace->libraries().findObject(*workspace->project(), idNumber(7));
        ASSERT_NE(inLibrary, nullptr);
        workspace->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
            static_cast<core::Document*>(inLibrary), u"edited"_s));
        const auto error = c.save(*workspace);
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->startsWith(u"Refusing to write outside the project folder: "_s))
            << error->toStdString();
        EXPECT_TRUE(workspace->isModified());
        EXPECT_EQ(workspace->projectPath(), c.expectedPath);
        EXPECT_EQ(titlesOnDisk(c.expectedPath)[1], QString::fromUtf8(c.name));
        // Its own save is not mistaken for someone else's change.
        EXPECT_FALSE(workspace->hasExternalChange());
        const auto again = workspace->save();
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(again->startsWith(u"Refusing to write outside the project folder: "_s));
    }
}

// A sheet changed while its file was written out beside stays among the changes even when
// the save fails after writing the project (a library it cannot write), so that the next
// save writes it.
TEST_F(WorkspaceTest, ASheetChangedWhileWrittenOutStaysUnsavedWhenALibraryFails)
{
    ASSERT_TRUE(dir_.write(u"Library/project.json"_s, "{}\n"));
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(u"Elsewhere"_s)));
    ASSERT_TRUE(dir_.write(u"Elsewhere/"_s + idNumber(7).toString() + u".json"_s,
                           u"{\"id\": \"%1\", \"type\": \"document\", \"title\": \"lib\"}"_s
                               .arg(idNumber(7).toString())
                               .toUtf8()));
    ASSERT_TRUE(QFile::link(dir_.filePath(u"Elsewhere"_s), dir_.filePath(u"Library/objects"_s)));
    auto project = projectWith({{1, u"one"_s}});
    project->setLibraryMounts({{u"../Library"_s, u"Lib"_s, true}});
    project->addObject(largeSheet());
    const QString folder = writeFolderProject(u"Novel"_s, *project);

    auto workspace = open(folder);
    auto* sheet = workspace->project()->findAs<core::Spreadsheet>(idNumber(3));
    ASSERT_NE(sheet, nullptr);
    auto* inLibrary = workspace->libraries().findObject(*workspace->project(), idNumber(7));
    ASSERT_NE(inLibrary, nullptr);
    workspace->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
        static_cast<core::Document*>(inLibrary), u"edited"_s));
    workspace->undoStack().push(
        std::make_unique<core::SetSpreadsheetCellCommand>(sheet, 0, 0, u"at the save"_s));
    ASSERT_TRUE(workspace->startMakingFilesBeside());
    workspace->undoStack().push(
        std::make_unique<core::SetSpreadsheetCellCommand>(sheet, 0, 0, u"meanwhile"_s));
    workspace->finishMakingFilesBeside();
    ASSERT_TRUE(workspace->save().has_value());
    EXPECT_TRUE(workspace->isModified());
    EXPECT_TRUE(workspace->undoStack().changes().objects().contains(idNumber(3)));
}

} // namespace
} // namespace ks::app

namespace ks::app {
namespace {

// The ways another program replaces an object file with text of the same size. A file
// system watch sees each of them; a comparison of stamps alone sees none of the first two
// within the same tick of the clock.
struct OutsideWrite
{
    const char* name;
    std::function<void(const QString& path, const QByteArray& bytes)> write;
};

const std::vector<OutsideWrite>& outsideWrites()
{
    static const std::vector<OutsideWrite> writes{
        {"rewritten in place at once",
         [](const QString& path, const QByteArray& bytes) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             ASSERT_EQ(file.write(bytes), bytes.size());
         }},
        {"rewritten in place keeping the modification time",
         [](const QString& path, const QByteArray& bytes) {
             const QDateTime time = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             ASSERT_EQ(file.write(bytes), bytes.size());
             ASSERT_TRUE(file.flush());
             ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
         }},
        {"replaced by a copy with the same modification time",
         [](const QString& path, const QByteArray& bytes) {
             const QDateTime time = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
             const QString copy = path + u".incoming"_s;
             QFile file(copy);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_EQ(file.write(bytes), bytes.size());
             ASSERT_TRUE(file.flush());
             ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
             file.close();
             ASSERT_EQ(::rename(QFile::encodeName(copy).constData(),
                                QFile::encodeName(path).constData()),
                       0);
         }},
    };
    return writes;
}

// The same document with another title of the same length.
QByteArray sameSizeEdit(const QByteArray& bytes)
{
    QByteArray edited = bytes;
    const qsizetype at = edited.indexOf("\"title\": \"") + 10;
    edited[at] = edited[at] == 'X' ? 'Y' : 'X';
    return edited;
}

TEST_F(WorkspaceTest, AnOutsideEditBetweenTwoSavesIsSeenAndNeverOverwritten)
{
    for (const OutsideWrite& outside : outsideWrites()) {
        SCOPED_TRACE(outside.name);
        const QString folder = writeFolderProject(u"between/"_s + QString::fromUtf8(outside.name),
                                                  *projectWith({{1, u"one"_s}, {2, u"two"_s}}));
        auto workspace = open(folder);
        rename(*workspace, 1, u"first"_s);
        ASSERT_EQ(workspace->save(), std::nullopt);
        // Right after the save, so within the same second as the files it wrote.
        const QString theirs = QDir(folder).filePath(objectFileName(2));
        const QByteArray edited = sameSizeEdit(readBytes(theirs));
        outside.write(theirs, edited);

        EXPECT_TRUE(workspace->hasExternalChange());
        rename(*workspace, 1, u"second"_s);
        ASSERT_EQ(workspace->save(), std::nullopt) << "the edit does not touch their file";
        EXPECT_EQ(readBytes(theirs), edited);
        EXPECT_EQ(titlesOnDisk(folder)[1], u"second"_s);

        // An edit of the same object is refused rather than written over theirs.
        rename(*workspace, 2, u"mine"_s);
        const auto refused = workspace->save();
        ASSERT_TRUE(refused.has_value());
        EXPECT_TRUE(refused->startsWith(u"The project was changed on disk by another program"_s));
        EXPECT_EQ(readBytes(theirs), edited);
        EXPECT_TRUE(workspace->isModified());
    }
}

TEST_F(WorkspaceTest, AnOutsideEditDuringSavesIsNeverOverwritten)
{
    const QString folder = writeFolderProject(u"race"_s,
                                              *projectWith({{1, u"one"_s}, {2, u"two"_s}}));
    auto workspace = open(folder);
    const QString theirs = QDir(folder).filePath(objectFileName(2));
    const QByteArray original = readBytes(theirs);

    // Another program rewrites object 2 in place, same size each time, as fast as it can,
    // while this one saves one edit after another.
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    QByteArray last;
    std::thread writer([&] {
        for (int round = 0; !stop; ++round) {
            QByteArray bytes = original;
            bytes.replace("\"two\"", "\"t" + QByteArray::number(round % 10) + "o\"");
            QFile file(theirs);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && file.write(bytes) == bytes.size()) {
                last = bytes;
                ++written;
            }
            file.close();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    // Edits of object 1 never touch their file, so every one of them is saved.
    int saved = 0;
    for (int edit = 0; edit < 150; ++edit) {
        rename(*workspace, 1, u"edit %1"_s.arg(edit));
        if (!workspace->save())
            ++saved;
    }
    EXPECT_EQ(saved, 150);
    // Edits of object 2 are refused, never written over theirs.
    while (written.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int edit = 0; edit < 50; ++edit) {
        rename(*workspace, 2, u"mine %1"_s.arg(edit));
        EXPECT_TRUE(workspace->save().has_value());
    }
    stop = true;
    writer.join();

    EXPECT_EQ(readBytes(theirs), last) << "their last write is what the file holds";
    EXPECT_TRUE(workspace->hasExternalChange());
    ASSERT_EQ(workspace->reload(), std::nullopt);
    EXPECT_EQ(readBytes(theirs), last);
    EXPECT_EQ(titles(*workspace->project())[1], u"edit 149"_s);
}

TEST_F(WorkspaceTest, AnOutsideEditOfAFileTheProjectAlsoChangedIsMerged)
{
    auto project = projectWith({{1, u"one"_s}, {2, u"two"_s}});
    const QString folder = writeFolderProject(u"merge"_s, *project);
    auto workspace = open(folder);
    rename(*workspace, 1, u"mine"_s);
    // The other program changes another line of the same file: its synopsis.
    const QString path = QDir(folder).filePath(objectFileName(1));
    QByteArray theirs = readBytes(path);
    theirs.replace("\"synopsis\": \"\"", "\"synopsis\": \"theirs\"");
    writeAsAnotherProgram(path, theirs);

    ASSERT_TRUE(workspace->hasExternalChange());
    ASSERT_TRUE(workspace->save().has_value()) << "never written over";
    EXPECT_EQ(readBytes(path), theirs);
    const std::vector<ReconcileEntry> entries = workspace->reconcileWithDisk();
    const auto entry = std::find_if(entries.begin(), entries.end(), [](const ReconcileEntry& e) {
        return e.path == objectFileName(1);
    });
    ASSERT_NE(entry, entries.end());
    EXPECT_EQ(entry->status, ReconcileStatus::Merged);
    const ReconcileApplyResult merge = applyReconcile(entries);
    ASSERT_TRUE(merge.ok) << merge.error.toStdString();
    ASSERT_TRUE(writeFilesIntoFolder(folder, merge.writes));
    ASSERT_EQ(workspace->reload(), std::nullopt);
    const auto* merged = workspace->project()->findAs<core::Document>(idNumber(1));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->title(), u"mine"_s);
    EXPECT_EQ(merged->synopsis(), u"theirs"_s);
}

// A folder's reconcile reads only the files that may differ between the sides; whatever
// changed, on either side or both, is still found, and nothing else is listed.
TEST_F(WorkspaceTest, ReconcileOfAFolderFindsEveryChangeAndListsNothingElse)
{
    struct Case
    {
        const char* what;
        std::function<void(Workspace&, const QString& folder)> change;
        std::map<QString, ReconcileStatus> expected; // beside project.json, which is Same
    };
    const auto theirs = [](const QString& folder, int n) {
        const QString path = QDir(folder).filePath(objectFileName(n));
        QByteArray bytes = readBytes(path);
        bytes.replace("\"synopsis\": \"\"", "\"synopsis\": \"theirs\"");
        writeAsAnotherProgram(path, bytes);
    };
    const std::vector<Case> cases = {
        {"another program edits an object",
         [&](Workspace&, const QString& folder) { theirs(folder, 2); },
         {{objectFileName(2), ReconcileStatus::RemoteChanged}}},
        {"another program deletes an object",
         [](Workspace&, const QString& folder) {
             ASSERT_TRUE(QFile::remove(QDir(folder).filePath(objectFileName(2))));
         },
         {{objectFileName(2), ReconcileStatus::DeletedRemotely}}},
        {"another program adds an object",
         [](Workspace&, const QString& folder) {
             writeAsAnotherProgram(QDir(folder).filePath(objectFileName(9)),
                                   documentJson(9, u"nine"_s));
         },
         {{objectFileName(9), ReconcileStatus::AddedRemotely}}},
        {"the project edits an object",
         [](Workspace& workspace, const QString&) { rename(workspace, 2, u"mine"_s); },
         {{objectFileName(2), ReconcileStatus::LocalChanged}}},
        {"the project removes and adds objects",
         [](Workspace& workspace, const QString&) {
             workspace.undoStack().push(std::make_unique<core::RemoveObjectCommand>(
                 workspace.project(), idNumber(2)));
             workspace.undoStack().push(std::make_unique<core::AddObjectCommand>(
                 workspace.project(), std::make_unique<core::Document>(
                                          idNumber(8), core::DocumentKind::Prose, u"eight"_s)));
         },
         {{objectFileName(2), ReconcileStatus::DeletedLocally},
          {objectFileName(8), ReconcileStatus::AddedLocally}}},
        {"both edit one object, each another one",
         [&](Workspace& workspace, const QString& folder) {
             rename(workspace, 1, u"mine"_s);
             rename(workspace, 3, u"mine too"_s);
             theirs(folder, 1);
             theirs(folder, 2);
         },
         {{objectFileName(1), ReconcileStatus::Merged},
          {objectFileName(2), ReconcileStatus::RemoteChanged},
          {objectFileName(3), ReconcileStatus::LocalChanged}}},
        {"the project edits an object another program deleted",
         [](Workspace& workspace, const QString& folder) {
             rename(workspace, 2, u"mine"_s);
             ASSERT_TRUE(QFile::remove(QDir(folder).filePath(objectFileName(2))));
         },
         {{objectFileName(2), ReconcileStatus::DeleteConflict}}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto project = projectWith({{1, u"one"_s}, {2, u"two"_s}, {3, u"three"_s}});
        const QString folder = writeFolderProject(u"compared%1"_s.arg(++round), *project);
        auto workspace = open(folder);
        c.change(*workspace, folder);
        std::map<QString, ReconcileStatus> listed;
        for (const ReconcileEntry& entry : workspace->reconcileWithDisk())
            listed[entry.path] = entry.status;
        std::map<QString, ReconcileStatus> expected = c.expected;
        expected[u"project.json"_s] = ReconcileStatus::Same;
        EXPECT_EQ(listed, expected);
    }
}

// Another program's new version of a project file, put in place whole under the file's name
// as every program that writes one does, with its time moved on.
void replaceAsAnotherProgram(const QString& file, const QString& workFolder,
                             const std::function<void(const QString& folder)>& change)
{
    ASSERT_TRUE(!QFileInfo::exists(workFolder) || QDir(workFolder).removeRecursively());
    ASSERT_TRUE(extractProjectFile(file, workFolder).has_value());
    change(workFolder);
    const auto packed = packProjectFolder(workFolder);
    ASSERT_TRUE(packed.has_value());
    const QString temporary = file + u".new"_s;
    ASSERT_TRUE(!QFileInfo::exists(temporary) || QFile::remove(temporary));
    writeAsAnotherProgram(temporary, *packed);
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(),
                       QFile::encodeName(file).constData()),
              0);
}

// A project file written a while ago, as a writer's file usually is: its stamp alone tells
// whether it changed, and the members the working folder holds are known from the opening on.
void writeOldProjectFile(const QString& source, const QString& file)
{
    ASSERT_TRUE(writeProjectFile(source, file).has_value());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadWrite));
    ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                    QFileDevice::FileModificationTime));
}

void retitleIn(const QString& folder, int n, const QString& title)
{
    writeAsAnotherProgram(QDir(folder).filePath(objectFileName(n)), documentJson(n, title));
}

// A pack that finds the file replaced by another program (the server of an agent packing its
// edit) stops before it writes the working folder: the other program's change is then taken
// in member by member, as any change to a file in step, instead of the whole project being
// compared and merged (seconds at every save on a large project).
TEST_F(WorkspaceTest, APackThatFindsAnotherProgramsFileTakesItInMemberByMember)
{
    const QString source = writeFolderProject(u"sources/met"_s,
                                              *projectWith({{1, u"one"_s}, {2, u"two"_s}}));
    const QString file = dir_.filePath(u"met.kestrine"_s);
    writeOldProjectFile(source, file);
    auto workspace = open(file);
    const QDir folder(workspace->folderPath());
    const QByteArray inFolder = readBytes(folder.filePath(objectFileName(1)));
    rename(*workspace, 1, u"mine"_s);
    ASSERT_TRUE(workspace->startPack({}, [&] {
        replaceAsAnotherProgram(file, dir_.filePath(u"theirs"_s), [](const QString& theirs) {
            retitleIn(theirs, 2, u"their two"_s);
        });
    }));
    const auto refused = finishedPack(*workspace);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(workspace->lastSaveMetOutsideChange());
    EXPECT_TRUE(refused->contains(u"two"_s)) << refused->toStdString();
    EXPECT_EQ(readBytes(folder.filePath(objectFileName(1))), inFolder);
    EXPECT_TRUE(workspace->isModified());

    const Workspace::Adoption adoption = workspace->adoptExternalChanges();
    EXPECT_EQ(adoption.outcome, Workspace::AdoptOutcome::Adopted);
    EXPECT_EQ(adoption.objects, std::vector<core::ContentId>{idNumber(2)});
    EXPECT_EQ(titles(*workspace->project()),
              (std::map<int, QString>{{1, u"mine"_s}, {2, u"their two"_s}}));
    ASSERT_TRUE(workspace->startPack());
    ASSERT_EQ(finishedPack(*workspace), std::nullopt);
    EXPECT_EQ(titlesOnDisk(file), (std::map<int, QString>{{1, u"mine"_s}, {2, u"their two"_s}}));
    EXPECT_EQ(readBytes(file), *packProjectFolder(folder.path()));
    EXPECT_FALSE(workspace->isModified());
}

// A long chapter changed here and by another program is read, and merged with this side as it
// stood, on another thread before the adoption: the adoption takes in that merge, or merges
// again when this side went on meanwhile, never dropping what was typed since.
TEST_F(WorkspaceTest, ALongChapterReadAheadStillTakesInWhatWasTypedSince)
{
    QString chapter;
    for (int i = 0; i < 4000; ++i)
        chapter += u"<p>Paragraph %1 of a chapter long enough to be read on another thread.</p>\n"_s
                       .arg(i);
    const auto setBody = [](Workspace& workspace, const QString& body) {
        auto* document = workspace.project()->findAs<core::Document>(idNumber(1));
        ASSERT_NE(document, nullptr);
        workspace.undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(document, body));
    };
    for (const bool typedOnSince : {false, true}) {
        SCOPED_TRACE(typedOnSince ? "typed on since" : "nothing typed since");
        auto project = projectWith({{1, u"one"_s}});
        project->findAs<core::Document>(idNumber(1))->setBody(chapter);
        const QString folder =
            writeFolderProject(typedOnSince ? u"typed-on"_s : u"typed-once"_s, *project);
        auto workspace = open(folder);
        QString mine = QString(chapter).replace(u"Paragraph 10 of"_s, u"Paragraph 10, mine, of"_s);
        setBody(*workspace, mine);

        auto other = open(folder);
        QString theirs = chapter + u"<p>The other program's paragraph.</p>\n"_s;
        setBody(*other, theirs);
        ASSERT_EQ(other->save(), std::nullopt);

        const std::function<void()> readAhead = workspace->readAheadForAdoption();
        ASSERT_TRUE(readAhead);
        std::async(std::launch::async, readAhead).get();
        if (typedOnSince)
            setBody(*workspace,
                    mine.replace(u"Paragraph 2000 of"_s, u"Paragraph 2000, typed since, of"_s));

        const Workspace::Adoption adoption = workspace->adoptExternalChanges();
        ASSERT_EQ(adoption.outcome, Workspace::AdoptOutcome::Adopted)
            << adoption.error.toStdString();
        const QString body =
            workspace->project()->findAs<core::Document>(idNumber(1))->body();
        EXPECT_TRUE(body.contains(u"Paragraph 10, mine, of"_s));
        EXPECT_TRUE(body.contains(u"The other program's paragraph."_s));
        EXPECT_EQ(body.contains(u"Paragraph 2000, typed since, of"_s), typedOnSince);
        EXPECT_TRUE(workspace->isModified());
    }
}

// Saves one after another (an agent's server packing each edit before it answers) go on from
// the record of the working folder's stamps that the last pack left in memory instead of
// reading it back, and write it beside the folder off their way: each file packed holds what
// the project holds, and the record left at the end vouches for the folder as the file's
// present version.
void setBody(Workspace& workspace, int n, const QString& body)
{
    auto* document = workspace.project()->findAs<core::Document>(idNumber(n));
    ASSERT_NE(document, nullptr);
    workspace.undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(document, body));
}

// A save of a project file this program packed appends the members that changed and a new
// directory after the file's bytes, which stay as they were (a reader that mapped the file
// reads on), at the cost of what changed; once the file would grow past twice what it holds,
// the save packs it anew whole. Either way the file holds the folder, and the next opening
// reuses the working folder.
TEST_F(WorkspaceTest, ASaveAppendsWhatChangedUntilTheFileIsWorthPackingAnew)
{
    std::vector<std::pair<int, QString>> documents;
    for (int n = 1; n <= 12; ++n)
        documents.emplace_back(n, u"Document %1"_s.arg(n));
    const QString file = writeFileProject(u"Grows.kestrine"_s, *projectWith(documents));
    auto workspace = open(file);
    const QString folder = workspace->folderPath();
    int appended = 0;
    int packedAnew = 0;
    for (int round = 1; round <= 40; ++round) {
        SCOPED_TRACE(round);
        const QByteArray before = readBytes(file);
        rename(*workspace, round % 12 + 1, u"Round %1"_s.arg(round));
        if (round % 2 == 0) {
            ASSERT_EQ(workspace->save(), std::nullopt);
        } else {
            ASSERT_TRUE(workspace->startPack());
            ASSERT_EQ(finishedPack(*workspace), std::nullopt);
        }
        const QByteArray after = readBytes(file);
        ASSERT_TRUE(holdsTheFolder(file, folder));
        const qsizetype whole = packProjectFolder(folder)->size();
        if (after.startsWith(before)) {
            ++appended;
            EXPECT_LT(after.size() - before.size(), whole) << "less than the whole project";
        } else {
            ++packedAnew;
            EXPECT_EQ(after, *packProjectFolder(folder)) << "packed anew, left behind nothing";
        }
        EXPECT_LE(after.size(), 2 * whole);
        EXPECT_FALSE(workspace->hasExternalChange());
        EXPECT_EQ(readWorkingCopyMarker(folder)->bundleSha256, sha256Hex(after));
    }
    EXPECT_GT(appended, packedAnew);
    EXPECT_GE(packedAnew, 1);
    const auto inMemory = titles(*workspace->project());
    EXPECT_EQ(titlesOnDisk(file), inMemory);
    workspace.reset();
    auto again = open(file);
    EXPECT_EQ(again->openOutcome(), WorkingCopyOutcome::Reused);
    EXPECT_EQ(titles(*again->project()), inMemory);
}

// A save killed while it appended to the file, or one whose disk filled, leaves a file that
// opens as the version before it, with every edit saved before it, however much of the append
// reached the disk: the end record that makes the append the file's version is written last,
// after the rest is on the disk. The append is long here (a chapter of 100 KB), past where a
// reader looks for an end record at first. A save from such an opening goes on from there.
TEST_F(WorkspaceTest, AnAppendCutShortLeavesTheFileAsTheVersionBefore)
{
    std::vector<std::pair<int, QString>> documents;
    for (int n = 1; n <= 6; ++n)
        documents.emplace_back(n, u"Document %1"_s.arg(n));
    const QString file = writeFileProject(u"Cut.kestrine"_s, *projectWith(documents));
    auto workspace = open(file);
    // A file's stamp vouches for it once the clock has left the tick of its last write, as it
    // has between a writer's saves: only then is the file appended to.
    const auto aTickLater = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    aTickLater();
    rename(*workspace, 1, u"first"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    aTickLater();
    rename(*workspace, 2, u"second"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    const QByteArray saved = readBytes(file);
    aTickLater();
    rename(*workspace, 3, u"third"_s);
    setBody(*workspace, 3, QString(100000, u'x'));
    ASSERT_EQ(workspace->save(), std::nullopt);
    const QByteArray whole = readBytes(file);
    ASSERT_TRUE(whole.startsWith(saved)) << "the save appended";
    workspace.reset();
    const QByteArray tail = whole.mid(saved.size());
    const qsizetype endRecord = tail.lastIndexOf("PK\x05\x06");
    ASSERT_GT(endRecord, 70000);

    std::map<int, QString> expected;
    for (const auto& [n, title] : documents)
        expected[n] = title;
    expected[1] = u"first"_s;
    expected[2] = u"second"_s;
    const struct
    {
        const char* label;
        qsizetype length;
    } rows[] = {
        {"nothing appended yet", 0},
        {"part of the first member", 40},
        {"most of the members", 90000},
        {"the members and half the directory", endRecord - 100},
        {"all but the end record", endRecord},
        {"half the end record", endRecord + 11},
    };
    int opening = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        writeAsAnotherProgram(file, saved + tail.left(row.length));
        const QString root = dir_.filePath(u"opening%1"_s.arg(++opening));
        auto reopened = Workspace::openWithLayout(file, {root, root + u"-backups"_s, u"x"_s});
        ASSERT_TRUE(reopened.has_value()) << reopened.error().toStdString();
        EXPECT_EQ(titles(*(*reopened)->project()), expected);
        rename(**reopened, 4, u"after"_s);
        ASSERT_EQ((*reopened)->save(), std::nullopt);
        const QString reopenedFolder = (*reopened)->folderPath();
        EXPECT_TRUE(holdsTheFolder(file, reopenedFolder));
        reopened->reset();
        auto onDisk = titlesOnDisk(file);
        EXPECT_EQ(onDisk[4], u"after"_s);
        EXPECT_EQ(onDisk[2], u"second"_s);
        QDir(dir_.filePath(u"inspection"_s)).removeRecursively();
    }
}

// The writer's window and an agent's server on one project file, both writing into the same
// chapter in turn, each packing its edit before the other goes on (the agent adds a paragraph
// at the end, the writer one at the start): each takes in the other's edit member by member
// and saves its own by appending to the file, so that every paragraph of both is in the file
// in its place, and neither reads the project anew.
TEST_F(WorkspaceTest, TwoOpenersWritingIntoOneChapterKeepEachOthersEdits)
{
    auto project = projectWith({{1, u"Chapter"_s}, {2, u"Other"_s}});
    project->findAs<core::Document>(idNumber(1))->setBody(u"Middle one.\n\nMiddle two.\n\nMiddle three."_s);
    const QString file = writeFileProject(u"Shared.kestrine"_s, *project);
    auto writer = open(file);
    auto agent = Workspace::openWithLayout(
        file, {dir_.filePath(u"agent-copies"_s), dir_.filePath(u"agent-backups"_s), u"a"_s});
    ASSERT_TRUE(agent.has_value());
    EXPECT_TRUE((*agent)->fileOpenElsewhere());
    const std::uint64_t writerGeneration = writer->projectGeneration();
    const std::uint64_t agentGeneration = (*agent)->projectGeneration();
    int appends = 0;
    const auto body = [](Workspace& workspace) {
        return workspace.project()->findAs<core::Document>(idNumber(1))->body();
    };
    // A file's stamp vouches for it once the clock has left the tick of its last write; the
    // agent's calls and the writer's saves come that far apart, or further.
    const auto aTickLater = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        QByteArray before = readBytes(file);
        aTickLater();
        const auto taken = (*agent)->adoptExternalChanges();
        EXPECT_NE(taken.outcome, Workspace::AdoptOutcome::NeedsReload);
        setBody(**agent, 1, body(**agent) + u"\n\nAgent %1."_s.arg(round));
        const auto agentSaved = (*agent)->saveMergingWithDisk();
        ASSERT_TRUE(agentSaved.saved) << agentSaved.error.toStdString();
        appends += readBytes(file).startsWith(before) ? 1 : 0;

        before = readBytes(file);
        aTickLater();
        setBody(*writer, 1, u"Writer %1.\n\n"_s.arg(round) + body(*writer));
        const auto writerSaved = writer->saveMergingWithDisk();
        ASSERT_TRUE(writerSaved.saved) << writerSaved.error.toStdString();
        EXPECT_TRUE(writerSaved.merged);
        appends += readBytes(file).startsWith(before) ? 1 : 0;
    }
    EXPECT_EQ((*agent)->adoptExternalChanges().outcome, Workspace::AdoptOutcome::Adopted);
    QString expected = u"Middle one.\n\nMiddle two.\n\nMiddle three."_s;
    for (int round = 1; round <= 6; ++round)
        expected = u"Writer %1.\n\n"_s.arg(round) + expected + u"\n\nAgent %1."_s.arg(round);
    EXPECT_EQ(body(*writer), expected);
    EXPECT_EQ(body(**agent), expected);
    EXPECT_EQ(writer->projectGeneration(), writerGeneration) << "the writer read the project anew";
    EXPECT_EQ((*agent)->projectGeneration(), agentGeneration) << "the agent read the project anew";
    EXPECT_GT(appends, 6) << "the saves packed the file anew";
    agent->reset();
    writer.reset();
    auto onDisk = open(file);
    EXPECT_EQ(body(*onDisk), expected);
}

TEST_F(WorkspaceTest, SavesOneAfterAnotherKeepTheFoldersStampsInMemory)
{
    const QString source = writeFolderProject(u"sources/saved"_s,
                                              *projectWith({{1, u"one"_s}, {2, u"two"_s}}));
    const QString file = dir_.filePath(u"saved.kestrine"_s);
    writeOldProjectFile(source, file);
    auto workspace = open(file);
    const QString folder = workspace->folderPath();
    rename(*workspace, 1, u"first"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    writeAsAnotherProgram(workingFolderStampsPath(folder), "spoiled");
    rename(*workspace, 2, u"second"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_TRUE(holdsTheFolder(file, folder));
    rename(*workspace, 1, u"third"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_TRUE(holdsTheFolder(file, folder));
    workspace.reset(); // whatever is written beside it is written by now

    const auto marker = readWorkingCopyMarker(folder);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->bundleSha256, fileSha256Hex(file).value_or(QString()));
    const auto stamps = readWorkingFolderStamps(folder, marker->bundleSha256);
    ASSERT_TRUE(stamps.has_value()) << "no record of the folder's stamps for the file";
    EXPECT_EQ(stamps->files.value(QFile::encodeName(objectFileName(1))),
              ProjectFileRecord::stampOf(QDir(folder).filePath(objectFileName(1))));
    auto again = open(file);
    EXPECT_EQ(again->openOutcome(), WorkingCopyOutcome::Reused);
    EXPECT_EQ(titles(*again->project()),
              (std::map<int, QString>{{1, u"third"_s}, {2, u"second"_s}}));
}

// Another program's changes taken in one after another (an agent's server packing each edit)
// go on from the record of the working folder's stamps kept in memory rather than from the one
// on disk, which a large project's every edit would read and write on the window's thread: a
// record spoiled on disk between two of them is not read, and the one left at the end vouches
// for the folder as the file's present version.
TEST_F(WorkspaceTest, ChangesTakenInOneAfterAnotherKeepTheFoldersStampsInMemory)
{
    const QString source = writeFolderProject(u"sources/kept"_s,
                                              *projectWith({{1, u"one"_s}, {2, u"two"_s}}));
    const QString file = dir_.filePath(u"kept.kestrine"_s);
    writeOldProjectFile(source, file);
    auto workspace = open(file);
    const QString folder = workspace->folderPath();
    replaceAsAnotherProgram(file, dir_.filePath(u"theirs1"_s), [](const QString& theirs) {
        retitleIn(theirs, 2, u"their two"_s);
    });
    ASSERT_EQ(workspace->adoptExternalChanges().outcome, Workspace::AdoptOutcome::Adopted);
    writeAsAnotherProgram(workingFolderStampsPath(folder), "spoiled");
    replaceAsAnotherProgram(file, dir_.filePath(u"theirs2"_s), [](const QString& theirs) {
        retitleIn(theirs, 1, u"their one"_s);
    });
    ASSERT_EQ(workspace->adoptExternalChanges().outcome, Workspace::AdoptOutcome::Adopted);
    EXPECT_EQ(titles(*workspace->project()),
              (std::map<int, QString>{{1, u"their one"_s}, {2, u"their two"_s}}));
    workspace.reset(); // whatever is written beside it is written by now

    const auto marker = readWorkingCopyMarker(folder);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->bundleSha256, fileSha256Hex(file).value_or(QString()));
    const auto stamps = readWorkingFolderStamps(folder, marker->bundleSha256);
    ASSERT_TRUE(stamps.has_value()) << "no record of the folder's stamps for the file";
    for (const int number : {1, 2}) {
        const QByteArray path = QFile::encodeName(objectFileName(number));
        ASSERT_TRUE(stamps->files.contains(path)) << path.toStdString();
        EXPECT_EQ(stamps->files.value(path),
                  ProjectFileRecord::stampOf(QDir(folder).filePath(objectFileName(number))));
    }
    auto again = open(file);
    EXPECT_EQ(again->openOutcome(), WorkingCopyOutcome::Reused);
    EXPECT_EQ(titles(*again->project()),
              (std::map<int, QString>{{1, u"their one"_s}, {2, u"their two"_s}}));
}

// A project file compares as a folder does: what another version of the file changed, what
// the open project changed and the settings, and nothing else; its pictures count as media
// changes only where another version changed them.
TEST_F(WorkspaceTest, ReconcileOfAProjectFileFindsEveryChangeAndListsNothingElse)
{
    struct Case
    {
        const char* what;
        std::function<void(Workspace&)> here;
        std::function<void(const QString& folder)> there;
        std::map<QString, ReconcileStatus> expected; // beside project.json, which is Same
        QStringList media;                           // changed, added or removed
    };
    const std::vector<Case> cases = {
        {"another program edits an object", {},
         [](const QString& folder) { retitleIn(folder, 2, u"theirs"_s); },
         {{objectFileName(2), ReconcileStatus::RemoteChanged}},
         {}},
        {"another program deletes an object and replaces the picture", {},
         [](const QString& folder) {
             ASSERT_TRUE(QFile::remove(QDir(folder).filePath(objectFileName(2))));
             writeAsAnotherProgram(QDir(folder).filePath(u"assets/map.png"_s), "second");
         },
         {{objectFileName(2), ReconcileStatus::DeletedRemotely}},
         {u"assets/map.png"_s}},
        {"another program adds an object and a picture, and removes one", {},
         [](const QString& folder) {
             retitleIn(folder, 9, u"nine"_s);
             writeAsAnotherProgram(QDir(folder).filePath(u"assets/new.png"_s), "new");
             ASSERT_TRUE(QFile::remove(QDir(folder).filePath(u"assets/map.png"_s)));
         },
         {{objectFileName(9), ReconcileStatus::AddedRemotely}},
         {u"assets/map.png"_s, u"assets/new.png"_s}},
        {"the project edits an object", [](Workspace& w) { rename(w, 2, u"mine"_s); }, {},
         {{objectFileName(2), ReconcileStatus::LocalChanged}},
         {}},
        {"both edit one object, each another one",
         [](Workspace& w) {
             rename(w, 1, u"mine"_s);
             rename(w, 3, u"mine too"_s);
         },
         [](const QString& folder) {
             QFile file(QDir(folder).filePath(objectFileName(1)));
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             QByteArray bytes = file.readAll();
             file.close();
             bytes.replace("\"synopsis\": \"\"", "\"synopsis\": \"theirs\"");
             writeAsAnotherProgram(file.fileName(), bytes);
             retitleIn(folder, 2, u"theirs"_s);
         },
         {{objectFileName(1), ReconcileStatus::Merged},
          {objectFileName(2), ReconcileStatus::RemoteChanged},
          {objectFileName(3), ReconcileStatus::LocalChanged}},
         {}},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        const QString source = dir_.filePath(u"sources/compared%1"_s.arg(round));
        const auto project = projectWith({{1, u"one"_s}, {2, u"two"_s}, {3, u"three"_s}});
        ASSERT_FALSE(saveProject(*project, source).has_value());
        ASSERT_TRUE(dir_.write(QDir(dir_.path()).relativeFilePath(source) + u"/assets/map.png"_s,
                               "first"));
        const QString file = dir_.filePath(u"compared%1.kestrine"_s.arg(round));
        writeOldProjectFile(source, file);
        auto workspace = open(file);
        if (c.here)
            c.here(*workspace);
        if (c.there)
            replaceAsAnotherProgram(file, dir_.filePath(u"theirs%1"_s.arg(round)), c.there);
        std::map<QString, ReconcileStatus> listed;
        for (const ReconcileEntry& entry : workspace->reconcileWithDisk())
            listed[entry.path] = entry.status;
        std::map<QString, ReconcileStatus> expected = c.expected;
        expected[u"project.json"_s] = ReconcileStatus::Same;
        EXPECT_EQ(listed, expected);
        const FolderDiff media = workspace->externalBinaryChanges();
        QStringList changedMedia = media.added + media.removed + media.changed;
        changedMedia.sort();
        EXPECT_EQ(changedMedia, c.media);
    }
}

// The checks of a changed project file read it once, on another thread, and then only from
// what was read there: the version read is compared and taken in even once the file has
// moved on or is gone, and a read made against a version the open project has since left is
// refused.
TEST_F(WorkspaceTest, TheChecksOfAProjectFileUseTheScanReadBesideTheWindow)
{
    const QString source = dir_.filePath(u"sources/scanned"_s);
    const auto project = projectWith({{1, u"one"_s}, {2, u"two"_s}, {3, u"three"_s}});
    ASSERT_FALSE(saveProject(*project, source).has_value());
    ASSERT_TRUE(dir_.write(u"sources/scanned/assets/map.png"_s, "first"));
    const QString file = dir_.filePath(u"scanned.kestrine"_s);
    writeOldProjectFile(source, file);
    auto workspace = open(file);
    EXPECT_FALSE(workspace->projectFileCheckNeedsScan());

    rename(*workspace, 3, u"mine"_s);
    replaceAsAnotherProgram(file, dir_.filePath(u"theirs"_s), [](const QString& folder) {
        retitleIn(folder, 2, u"theirs"_s);
        writeAsAnotherProgram(QDir(folder).filePath(u"assets/map.png"_s), "second");
    });
    ASSERT_TRUE(workspace->projectFileCheckNeedsScan());
    const auto scanned = std::async(std::launch::async, workspace->projectFileScanner()).get();
    ASSERT_TRUE(scanned);
    EXPECT_TRUE(scanned->complete);
    QStringList changed = scanned->changed;
    changed.sort();
    EXPECT_EQ(changed, (QStringList{u"assets/map.png"_s, objectFileName(2)}));

    // The file moves on, then goes: the checks still read the version scanned.
    replaceAsAnotherProgram(file, dir_.filePath(u"theirs"_s),
                            [](const QString& folder) { retitleIn(folder, 1, u"later"_s); });
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(workspace->holdProjectFileScan(scanned));
    EXPECT_FALSE(workspace->projectFileCheckNeedsScan());
    EXPECT_TRUE(workspace->projectFileChanged());
    std::map<QString, ReconcileStatus> listed;
    for (const ReconcileEntry& entry : workspace->reconcileWithDisk())
        listed[entry.path] = entry.status;
    EXPECT_EQ(listed, (std::map<QString, ReconcileStatus>{
                          {u"project.json"_s, ReconcileStatus::Same},
                          {objectFileName(2), ReconcileStatus::RemoteChanged},
                          {objectFileName(3), ReconcileStatus::LocalChanged}}));
    EXPECT_EQ(workspace->externalBinaryChanges().changed, QStringList{u"assets/map.png"_s});

    // Nothing unsaved here: the version scanned is taken in, member by member.
    workspace->undoStack().undo();
    ASSERT_FALSE(workspace->isModified());
    const Workspace::Adoption adopted = workspace->adoptExternalChanges();
    EXPECT_EQ(adopted.outcome, Workspace::AdoptOutcome::Adopted) << adopted.error.toStdString();
    EXPECT_EQ(adopted.objects, std::vector<core::ContentId>{idNumber(2)});
    EXPECT_EQ(titles(*workspace->project()),
              (std::map<int, QString>{{1, u"one"_s}, {2, u"theirs"_s}, {3, u"three"_s}}));
    EXPECT_FALSE(workspace->externalBinaryChanges().hasChanges());
    workspace->releaseProjectFileScan();
    // The file is gone since: the next check says so by its stamp alone.
    EXPECT_TRUE(workspace->projectFileChanged());
    EXPECT_FALSE(workspace->projectFileCheckNeedsScan());

    // A scan asked for before the open project went over to another version of the file is
    // not held: its comparison is with a version left behind.
    writeOldProjectFile(source, file);
    auto reopened = open(file);
    const auto before = std::async(std::launch::async, reopened->projectFileScanner()).get();
    rename(*reopened, 1, u"saved"_s);
    ASSERT_EQ(reopened->save(), std::nullopt);
    EXPECT_FALSE(reopened->holdProjectFileScan(before));
}

// A change taken in from a scan read beside the window does not wait for the file's hash:
// once it is known and settled, the working folder names the version taken in; a save in
// between waits for it, and packs over the version taken in.
// The working folder's marker once it names the version, as written beside the caller (the
// last one read when it has not after five seconds).
std::optional<WorkingCopyMarker> markerOnceItNames(const QString& folder, const QString& sha256)
{
    std::optional<WorkingCopyMarker> marker;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((!(marker = readWorkingCopyMarker(folder)) || marker->bundleSha256 != sha256)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return marker;
}

TEST_F(WorkspaceTest, AChangeTakenInFromAScanSettlesTheFileIdentityOnceHashed)
{
    const QString source = dir_.filePath(u"sources/hashed"_s);
    const auto project = projectWith({{1, u"one"_s}, {2, u"two"_s}});
    ASSERT_FALSE(saveProject(*project, source).has_value());
    const QString file = dir_.filePath(u"hashed.kestrine"_s);
    enum class Then { Settled, SavedBeforeSettling, PackedBeforeTheHashCame };
    for (const Then then : {Then::Settled, Then::SavedBeforeSettling,
                            Then::PackedBeforeTheHashCame}) {
        SCOPED_TRACE(int(then));
        writeOldProjectFile(source, file);
        auto workspace = open(file);
        // The pack is started while the hash is held back, as a large file's is by its size.
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        if (then == Then::PackedBeforeTheHashCame)
            workspace->setBeforeHash([released] { released.wait(); });
        bool held = then == Then::PackedBeforeTheHashCame;
        const auto releaseOnExit = qScopeGuard([&] {
            if (std::exchange(held, false))
                release.set_value();
        });
        replaceAsAnotherProgram(file, dir_.filePath(u"theirs"_s), [](const QString& folder) {
            retitleIn(folder, 2, u"theirs"_s);
        });
        const QString theirs = sha256Hex(readBytes(file));
        const auto scanned =
            std::async(std::launch::async, workspace->projectFileScanner()).get();
        ASSERT_TRUE(workspace->holdProjectFileScan(scanned));
        const Workspace::Adoption adopted = workspace->adoptExternalChanges();
        workspace->releaseProjectFileScan();
        ASSERT_EQ(adopted.outcome, Workspace::AdoptOutcome::Adopted) << adopted.error.toStdString();
        if (then == Then::PackedBeforeTheHashCame) {
            const auto coming = workspace->fileSha256Coming();
            ASSERT_TRUE(coming.valid());
            rename(*workspace, 1, u"mine"_s);
            ASSERT_TRUE(workspace->startPack()) << "the caller does not wait for the hash";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(workspace->packFinished()) << "packed over a version not yet known";
            EXPECT_FALSE(readWorkingCopyMarker(workspace->folderPath()).has_value());
            held = false;
            release.set_value();
            ASSERT_EQ(finishedPack(*workspace), std::nullopt);
            EXPECT_EQ(coming.get(), theirs);
        }
        if (then != Then::Settled) {
            if (then == Then::SavedBeforeSettling) {
                rename(*workspace, 1, u"mine"_s);
                ASSERT_EQ(workspace->save(), std::nullopt);
            }
            EXPECT_EQ(readWorkingCopyMarker(workspace->folderPath())->bundleSha256,
                      sha256Hex(readBytes(file)));
            EXPECT_FALSE(QFileInfo::exists(pendingEditsPath(workspace->folderPath())));
            auto reopened = open(file);
            EXPECT_EQ(titles(*reopened->project()),
                      (std::map<int, QString>{{1, u"mine"_s}, {2, u"theirs"_s}}));
            continue;
        }
        // The hash may have come before the change was taken in: then it is settled already.
        if (const auto coming = workspace->fileSha256Coming(); coming.valid()) {
            EXPECT_EQ(coming.get(), theirs);
        }
        workspace->settleFileSha256();
        EXPECT_FALSE(workspace->fileSha256Coming().valid());
        // The marker is written beside the caller, after the folder is brought in step.
        const auto marker = markerOnceItNames(workspace->folderPath(), theirs);
        ASSERT_TRUE(marker.has_value());
        EXPECT_EQ(marker->bundleSha256, theirs);
        EXPECT_FALSE(workspace->projectFileChanged());
    }
}

// An agent that packs again before the hash of its last version has come: the second change
// is taken in without waiting for that hash, and the folder's marker names only the version
// it ends in step with, never the one it left.
TEST_F(WorkspaceTest, AChangeTakenInBeforeTheLastOnesHashCameWaitsForNeither)
{
    const QString source = dir_.filePath(u"sources/twice"_s);
    const auto project = projectWith({{1, u"one"_s}, {2, u"two"_s}});
    ASSERT_FALSE(saveProject(*project, source).has_value());
    const QString file = dir_.filePath(u"twice.kestrine"_s);
    writeOldProjectFile(source, file);
    auto workspace = open(file);
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    workspace->setBeforeHash([released] { released.wait(); });
    bool held = true;
    const auto releaseOnExit = qScopeGuard([&] {
        if (held)
            release.set_value();
    });
    const auto takeIn = [&](int number, const QString& title) {
        replaceAsAnotherProgram(file, dir_.filePath(u"theirs"_s), [&](const QString& folder) {
            retitleIn(folder, number, title);
        });
        const auto scanned =
            std::async(std::launch::async, workspace->projectFileScanner()).get();
        ASSERT_TRUE(workspace->holdProjectFileScan(scanned));
        const Workspace::Adoption adopted = workspace->adoptExternalChanges();
        workspace->releaseProjectFileScan();
        ASSERT_EQ(adopted.outcome, Workspace::AdoptOutcome::Adopted)
            << adopted.error.toStdString();
        EXPECT_TRUE(workspace->fileSha256Coming().valid());
    };
    takeIn(1, u"first"_s);
    takeIn(2, u"second"_s);
    const QString last = sha256Hex(readBytes(file));
    held = false;
    release.set_value();
    EXPECT_EQ(workspace->fileSha256Coming().get(), last);
    workspace->settleFileSha256();
    workspace->setBeforeHash({});
    const auto marker = markerOnceItNames(workspace->folderPath(), last);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->bundleSha256, last);
    EXPECT_EQ(titles(*workspace->project()),
              (std::map<int, QString>{{1, u"first"_s}, {2, u"second"_s}}));
    rename(*workspace, 1, u"mine"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    workspace.reset();
    auto reopened = open(file);
    EXPECT_EQ(titles(*reopened->project()),
              (std::map<int, QString>{{1, u"mine"_s}, {2, u"second"_s}}));
}

// The record keeps no copy of the files it only read; the base of a merge is still there
// for a file the project changed after an earlier save, and a file the project never
// changed simply takes the other program's text.
TEST_F(WorkspaceTest, MergeBasesSurviveSavesAndUntouchedFilesTakeTheirText)
{
    auto project = projectWith({{1, u"one"_s}, {2, u"two"_s}, {3, u"three"_s}});
    const QString folder = writeFolderProject(u"bases"_s, *project);
    auto workspace = open(folder);
    rename(*workspace, 1, u"first"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    rename(*workspace, 1, u"mine"_s);
    const auto theirSynopsis = [&](int number) {
        const QString path = QDir(folder).filePath(objectFileName(number));
        QByteArray theirs = readBytes(path);
        theirs.replace("\"synopsis\": \"\"", "\"synopsis\": \"theirs\"");
        writeAsAnotherProgram(path, theirs);
    };
    theirSynopsis(1);
    theirSynopsis(2);

    ASSERT_TRUE(workspace->hasExternalChange());
    const std::vector<ReconcileEntry> entries = workspace->reconcileWithDisk();
    const auto statusOf = [&](int number) -> std::optional<ReconcileStatus> {
        for (const ReconcileEntry& entry : entries)
            if (entry.path == objectFileName(number))
                return entry.status;
        return std::nullopt;
    };
    EXPECT_EQ(statusOf(1), ReconcileStatus::Merged);
    EXPECT_EQ(statusOf(2), ReconcileStatus::RemoteChanged);
    EXPECT_EQ(statusOf(3), std::nullopt) << "a file nobody changed needs no merge";
    const ReconcileApplyResult merge = applyReconcile(entries);
    ASSERT_TRUE(merge.ok) << merge.error.toStdString();
    ASSERT_TRUE(writeFilesIntoFolder(folder, merge.writes));
    ASSERT_EQ(workspace->reload(), std::nullopt);
    for (const auto& [number, title] : std::vector<std::pair<int, QString>>{
             {1, u"mine"_s}, {2, u"two"_s}}) {
        const auto* document = workspace->project()->findAs<core::Document>(idNumber(number));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->title(), title);
        EXPECT_EQ(document->synopsis(), u"theirs"_s);
    }
}

// Opened by a relative path and by one through "..", the project still sees what other
// programs write, whatever the working folder is afterwards.
TEST_F(WorkspaceTest, RelativePathsAreMadeAbsoluteAndOutsideEditsAreSeen)
{
    const QString folder = writeFolderProject(u"work/rel"_s,
                                              *projectWith({{1, u"one"_s}, {2, u"two"_s}}));
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(u"work/sub"_s)));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.filePath(u"work"_s)));
    struct Restore
    {
        QString path;
        ~Restore() { QDir::setCurrent(path); }
    } restore{before};

    for (const QString& given : {u"rel"_s, u"sub/../rel"_s, u"./rel/"_s}) {
        SCOPED_TRACE(given.toStdString());
        auto opened = Workspace::openWithLayout(given, layout_);
        ASSERT_TRUE(opened.has_value());
        auto& workspace = *opened;
        EXPECT_EQ(workspace->folderPath(), QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
        EXPECT_FALSE(workspace->hasExternalChange());

        const QString theirs = QDir(folder).filePath(objectFileName(2));
        writeAsAnotherProgram(theirs, documentJson(2, u"theirs "_s + given));
        ASSERT_TRUE(QDir::setCurrent(dir_.path())); // the working folder moves on
        EXPECT_TRUE(workspace->hasExternalChange());
        rename(*workspace, 1, u"mine"_s);
        ASSERT_EQ(workspace->save(), std::nullopt);
        EXPECT_EQ(readBytes(theirs), documentJson(2, u"theirs "_s + given));
        ASSERT_EQ(workspace->reload(), std::nullopt);
        EXPECT_EQ(titles(*workspace->project())[2], u"theirs "_s + given);
        ASSERT_TRUE(QDir::setCurrent(dir_.filePath(u"work"_s)));
    }

    // A project file and its working copies named relatively as well.
    ASSERT_TRUE(writeProjectFile(folder, dir_.filePath(u"work/Novel.kestrine"_s)).has_value());
    auto file = Workspace::openWithLayout(u"sub/../Novel.kestrine"_s,
                                          {u"copies"_s, u"backups"_s, u"stamp"_s});
    ASSERT_TRUE(file.has_value()) << file.error().toStdString();
    EXPECT_EQ((*file)->projectFilePath(), dir_.filePath(u"work/Novel.kestrine"_s));
    EXPECT_TRUE(QDir::isAbsolutePath((*file)->folderPath()));
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    rename(**file, 1, u"in the file"_s);
    ASSERT_EQ((*file)->save(), std::nullopt);
    EXPECT_FALSE((*file)->hasExternalChange());
    EXPECT_EQ(titlesOnDisk(dir_.filePath(u"work/Novel.kestrine"_s))[1], u"in the file"_s);
}

TEST_F(WorkspaceTest, ASaveWritesOnlyWhatChanged)
{
    const QString folder = writeFolderProject(u"only"_s,
                                              *projectWith({{1, u"one"_s}, {2, u"two"_s}}));
    auto workspace = open(folder);
    const auto stampOf = [&](const QString& relative) {
        return ProjectFileRecord::stampOf(QDir(folder).filePath(relative));
    };
    const auto untouched = stampOf(objectFileName(2));
    const auto settings = stampOf(u"project.json"_s);

    ASSERT_EQ(workspace->save(), std::nullopt);
    rename(*workspace, 1, u"changed"_s);
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(stampOf(objectFileName(2)), untouched);
    EXPECT_EQ(stampOf(u"project.json"_s), settings);
    EXPECT_EQ(titlesOnDisk(folder)[1], u"changed"_s);

    // Undone and redone, removed and brought back: each lands on disk.
    workspace->undoStack().undo();
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(titlesOnDisk(folder)[1], u"one"_s);
    workspace->undoStack().redo();
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(titlesOnDisk(folder)[1], u"changed"_s);
    workspace->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace->project(), idNumber(2)));
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(objectFileName(2))));
    workspace->undoStack().undo();
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(titlesOnDisk(folder), (std::map<int, QString>{{1, u"changed"_s}, {2, u"two"_s}}));

    // An edit made beside the undo stack reaches the disk once it is noted.
    workspace->project()->findAs<core::Document>(idNumber(2))->setTitle(u"typed"_s);
    workspace->markModified(idNumber(2));
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(titlesOnDisk(folder)[2], u"typed"_s);
}

// ---- Taking in another program's changes to a project file ----

// Four documents, two entities in one category.
std::unique_ptr<core::Project> smallProject()
{
    auto project = std::make_unique<core::Project>();
    project->taxonomy().addCategory(core::Category(idNumber(900), u"People"_s));
    const char* titles[] = {"Arrival", "Departure", "Interlude", "Epilogue"};
    for (int n = 1; n <= 4; ++n) {
        auto document = std::make_unique<core::Document>(idNumber(n), core::DocumentKind::Prose,
                                                         QString::fromUtf8(titles[n - 1]));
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
    for (const auto& [id, object] : project.objects())
        files.insert(u"objects/"_s + id.toString(), objectFileText(*object));
    for (const core::ContentId& id : project.taxonomy().ids())
        files.insert(u"taxonomy/"_s + id.toString(),
                     QJsonDocument(categoryToJson(*project.taxonomy().find(id))).toJson());
    files.insert(u"project.json"_s, QJsonDocument(projectJsonObject(project)).toJson());
    return files;
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Changes one JSON file of the unpacked archive, laid out as another program might.
void rewriteJson(const QDir& folder, const QString& relative,
                 const std::function<void(QJsonObject&)>& change)
{
    QJsonObject object = QJsonDocument::fromJson(readBytes(folder.filePath(relative))).object();
    change(object);
    writeFileBytes(folder.filePath(relative), QJsonDocument(object).toJson(QJsonDocument::Compact));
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
    // Whether the project's settings were taken in (Adopted only).
    bool settings = false;
};

const std::vector<ArchiveChange>& archiveChanges()
{
    static const std::vector<ArchiveChange> rows = {
        {"one document's title and body",
         [](const QDir& folder) {
             rewriteJson(folder, objectFileName(1), [](QJsonObject& o) {
                 o.insert(u"title"_s, u"Homecoming"_s);
                 o.insert(u"body"_s, u"<p>Rewritten outside.</p>"_s);
             });
         },
         Outcome::Adopted, {1}, true},
        {"two documents and an entity",
         [](const QDir& folder) {
             rewriteJson(folder, objectFileName(1),
                         [](QJsonObject& o) { o.insert(u"title"_s, u"Homecoming"_s); });
             rewriteJson(folder, objectFileName(2),
                         [](QJsonObject& o) { o.insert(u"synopsis"_s, u"They leave."_s); });
             rewriteJson(folder, objectFileName(10),
                         [](QJsonObject& o) { o.insert(u"name"_s, u"Aldric the Grey"_s); });
         },
         Outcome::Adopted, {1, 2, 10}, true},
        {"a document added",
         [](const QDir& folder) {
             core::Document added(idNumber(5), core::DocumentKind::Prose, u"Coda"_s);
             added.setSortIndex(5);
             writeFileBytes(folder.filePath(objectFileName(5)), objectFileBytes(added));
         },
         Outcome::Adopted, {5}, true},
        {"an entity removed",
         [](const QDir& folder) { ASSERT_TRUE(QFile::remove(folder.filePath(objectFileName(11)))); },
         Outcome::Adopted, {11}, true},
        {"the document the last step edited",
         [](const QDir& folder) {
             rewriteJson(folder, objectFileName(4),
                         [](QJsonObject& o) { o.insert(u"body"_s, u"<p>Outside.</p>"_s); });
         },
         Outcome::Adopted, {4}, false},
        {"a picture added and a note changed beside the data",
         [](const QDir& folder) {
             writeFileBytes(folder.filePath(u"assets/map.png"_s), QByteArray("\x89PNG fake", 9));
             writeFileBytes(folder.filePath(u"notes.md"_s), "# Notes\r\nfrom outside\r\n");
         },
         Outcome::Current, {}, true},
        {"a malformed member",
         [](const QDir& folder) { writeFileBytes(folder.filePath(objectFileName(1)), "{ \"id\": "); },
         Outcome::Refused, {}, true},
        {"an object file renamed to a name that is not its id",
         [](const QDir& folder) {
             ASSERT_TRUE(QFile::rename(folder.filePath(objectFileName(2)),
                                       folder.filePath(u"objects/departure.json"_s)));
         },
         Outcome::NeedsReload, {}, false},
        {"project.json",
         [](const QDir& folder) {
             rewriteJson(folder, u"project.json"_s, [](QJsonObject& o) {
                 o.insert(u"audiences"_s, QJsonArray{u"Players"_s});
             });
         },
         Outcome::Adopted, {}, true, true},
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
        ASSERT_FALSE(saveProject(*smallProject(), source).has_value());
        writeFileBytes(QDir(source).filePath(u"notes.md"_s), "# Notes\n");
        ASSERT_TRUE(writeProjectFile(source, path_).has_value());
        auto opened = Workspace::openWithLayout(path_, layout(u"copies"_s));
        ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
        workspace_ = std::move(*opened);
    }

    WorkingCopyLayout layout(const QString& name) const
    {
        return {dir_.filePath(name), dir_.filePath(name + u"-backups"_s), u"x"_s};
    }

    // Another program's version of the file: unpacked, changed, packed over it.
    void changeArchive(const std::function<void(const QDir&)>& change)
    {
        const QString scratch = dir_.filePath(u"other/%1"_s.arg(++rounds_));
        ASSERT_TRUE(extractProjectFile(path_, scratch).has_value());
        change(QDir(scratch));
        ASSERT_TRUE(writeProjectFile(scratch, path_).has_value());
    }

    QMap<QString, QString> freshLoad()
    {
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
    ASSERT_EQ(workspace_->save(), std::nullopt);
    const QMap<QString, QString> before = projectFiles(*workspace_->project());
    const core::Document* untouched = workspace_->project()->findAs<core::Document>(idNumber(3));
    const QString workingObject = QDir(workspace_->folderPath()).filePath(objectFileName(1));
    const QByteArray workingBytes = readBytes(workingObject);

    changeArchive(row.change);
    if (HasFatalFailure())
        return;
    const Workspace::Adoption adoption = workspace_->adoptExternalChanges();
    ASSERT_EQ(adoption.outcome, row.outcome) << adoption.error.toStdString();

    if (row.outcome == Outcome::Refused) {
        // As a load would refuse the file, naming it where the working folder holds it.
        EXPECT_EQ(adoption.error, u"Invalid JSON in file: "_s + workingObject);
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
    EXPECT_EQ(adoption.objects, objects);
    EXPECT_EQ(adoption.settings, row.settings);
    EXPECT_EQ(projectFiles(*workspace_->project()), freshLoad());
    if (row.outcome != Outcome::NeedsReload) {
        EXPECT_EQ(workspace_->project()->findAs<core::Document>(idNumber(3)), untouched);
    }
    EXPECT_FALSE(workspace_->hasExternalChange());
    EXPECT_FALSE(workspace_->externalBinaryChanges().hasChanges());
    EXPECT_FALSE(workspace_->isModified());

    EXPECT_EQ(workspace_->undoStack().canUndo(), row.undoKept);
    if (row.undoKept) {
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
        rewriteJson(folder, objectFileName(3),
                    [](QJsonObject& o) { o.insert(u"synopsis"_s, u"A breath."_s); });
    });
    const Workspace::Adoption again = workspace_->adoptExternalChanges();
    EXPECT_EQ(again.outcome, Outcome::Adopted);
    EXPECT_EQ(again.objects, std::vector<core::ContentId>{idNumber(3)});
    EXPECT_EQ(projectFiles(*workspace_->project()), freshLoad());
}

INSTANTIATE_TEST_SUITE_P(Rows, AdoptArchiveChangeTest,
                         testing::Range(0, int(archiveChanges().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name = archiveChanges()[std::size_t(info.param)].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Another program rewrites project.json of an open folder, as every save that adds to the
// writing log does: the settings are taken in on their own, the objects stay as they are, and
// only the steps that could undo settings leave the history. A file a load would refuse is
// refused; settings both sides changed are never settled silently; a file that went is left
// to a reload.
TEST_F(WorkspaceTest, ProjectSettingsChangedOutsideAreTakenInOnTheirOwn)
{
    const QString folder = writeFolderProject(u"Saga"_s, *smallProject());
    auto workspace = open(folder);
    core::UndoStack& undo = workspace->undoStack();
    core::Project& project = *workspace->project();
    // Settings first, then an object: the object's step is newer than the settings'.
    undo.push(std::make_unique<core::SetAudiencesCommand>(&project,
                                                          std::vector<QString>{u"Readers"_s}));
    undo.push(std::make_unique<core::SetDocumentTitleCommand>(
        project.findAs<core::Document>(idNumber(4)), u"Last Words"_s));
    ASSERT_EQ(workspace->save(), std::nullopt);
    const core::Document* untouched = project.findAs<core::Document>(idNumber(1));
    const QString settingsPath = QDir(folder).filePath(u"project.json"_s);
    const auto rewriteSettings = [&](const std::function<void(QJsonObject&)>& change) {
        QJsonObject object = QJsonDocument::fromJson(readBytes(settingsPath)).object();
        change(object);
        writeAsAnotherProgram(settingsPath, QJsonDocument(object).toJson());
    };
    const QDate day(2026, 3, 14);

    rewriteSettings([&](QJsonObject& o) {
        o.insert(u"writingLog"_s, QJsonArray{QJsonObject{{u"date"_s, day.toString(Qt::ISODate)},
                                                         {u"words"_s, 50}}});
        o.insert(u"audiences"_s, QJsonArray{u"Readers"_s, u"Players"_s});
    });
    Workspace::Adoption adoption = workspace->adoptExternalChanges();
    ASSERT_EQ(adoption.outcome, Outcome::Adopted) << adoption.error.toStdString();
    EXPECT_TRUE(adoption.settings);
    EXPECT_TRUE(adoption.objects.empty());
    EXPECT_EQ(project.writingLog().wordsOn(day), 50);
    EXPECT_EQ(project.audiences(), (std::vector<QString>{u"Readers"_s, u"Players"_s}));
    EXPECT_EQ(project.findAs<core::Document>(idNumber(1)), untouched) << "nothing read again";
    EXPECT_FALSE(workspace->isModified());
    EXPECT_FALSE(workspace->hasExternalChange());
    EXPECT_EQ(projectFiles(project), projectFiles(*open(folder)->project()));
    // The object's step stays; the settings' step went, since undoing it would put back
    // audiences the other program had changed.
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(project.findAs<core::Document>(idNumber(4))->title(), u"Epilogue"_s);
    EXPECT_FALSE(undo.canUndo());
    ASSERT_EQ(workspace->save(), std::nullopt);
    EXPECT_EQ(projectFiles(project), projectFiles(*open(folder)->project()))
        << "the next save keeps the other program's settings";

    // Both sides change the audiences: nothing is taken in, and the change is named.
    undo.push(std::make_unique<core::SetAudiencesCommand>(&project,
                                                          std::vector<QString>{u"Mine"_s}));
    rewriteSettings([](QJsonObject& o) { o.insert(u"audiences"_s, QJsonArray{u"Theirs"_s}); });
    adoption = workspace->adoptExternalChanges();
    EXPECT_EQ(adoption.outcome, Outcome::Refused);
    EXPECT_FALSE(adoption.conflicts.empty());
    EXPECT_EQ(project.audiences(), std::vector<QString>{u"Mine"_s});
    undo.undo();
    adoption = workspace->adoptExternalChanges();
    ASSERT_EQ(adoption.outcome, Outcome::Adopted) << "undone, the settings are as saved again";
    EXPECT_EQ(project.audiences(), std::vector<QString>{u"Theirs"_s});

    // A file a load would refuse is refused, naming it, and so is a folder without one.
    writeAsAnotherProgram(settingsPath, "{ \"pinned\": ");
    adoption = workspace->adoptExternalChanges();
    EXPECT_EQ(adoption.outcome, Outcome::Refused);
    EXPECT_EQ(adoption.error, u"Invalid JSON in file: "_s + settingsPath);
    EXPECT_EQ(project.audiences(), std::vector<QString>{u"Theirs"_s});
    ASSERT_TRUE(QFile::remove(settingsPath));
    adoption = workspace->adoptExternalChanges();
    EXPECT_EQ(adoption.outcome, Outcome::Refused);
    EXPECT_TRUE(adoption.error.contains(u"no project.json"_s)) << adoption.error.toStdString();
    EXPECT_EQ(project.audiences(), std::vector<QString>{u"Theirs"_s});
}

} // namespace
} // namespace ks::app

namespace ks::app {
namespace {

// A save of a project file that another process packed meanwhile: the save plans again against
// the file, merging what the other process changed, and saves; what overlaps is named and
// nothing is saved. The other process works in a working folder of its own, though both share
// one root.
struct MovedFileCase
{
    const char* name;
    std::function<void(Workspace&)> theirs;
    std::function<void(Workspace&)> mine;
    bool saved;
    QString conflict;            // the heading named, when nothing was saved
    std::map<int, QString> file; // titles in the file afterwards
    QString synopsisOfOne;       // document 1's synopsis in the file afterwards
};

void setSynopsis(Workspace& workspace, int n, const QString& synopsis)
{
    workspace.undoStack().push(std::make_unique<core::SetDocumentSynopsisCommand>(
        workspace.project()->findAs<core::Document>(idNumber(n)), synopsis));
}

void addDocument(Workspace& workspace, int n, const QString& title)
{
    workspace.undoStack().push(std::make_unique<core::AddObjectCommand>(
        workspace.project(),
        std::make_unique<core::Document>(idNumber(n), core::DocumentKind::Prose, title)));
}

std::vector<MovedFileCase> movedFileCases()
{
    return {
        {"nominal: nothing moved", [](Workspace&) {},
         [](Workspace& w) { rename(w, 1, u"one, mine"_s); }, true, {},
         {{1, u"one, mine"_s}, {2, u"two"_s}}, {}},
        {"nominal: another object changed", [](Workspace& w) { rename(w, 2, u"two, theirs"_s); },
         [](Workspace& w) { rename(w, 1, u"one, mine"_s); }, true, {},
         {{1, u"one, mine"_s}, {2, u"two, theirs"_s}}, {}},
        {"nominal: objects added on both sides",
         [](Workspace& w) { addDocument(w, 3, u"three, theirs"_s); },
         [](Workspace& w) { addDocument(w, 4, u"four, mine"_s); }, true, {},
         {{1, u"one"_s}, {2, u"two"_s}, {3, u"three, theirs"_s}, {4, u"four, mine"_s}}, {}},
        {"nominal: other fields of one object",
         [](Workspace& w) { setSynopsis(w, 1, u"Their synopsis."_s); },
         [](Workspace& w) { rename(w, 1, u"one, mine"_s); }, true, {},
         {{1, u"one, mine"_s}, {2, u"two"_s}}, u"Their synopsis."_s},
        {"nominal: a category added there is merged whole",
         [](Workspace& w) {
             w.project()->taxonomy().addCategory(core::Category(idNumber(90), u"Places"_s));
             w.markModified();
         },
         [](Workspace& w) { rename(w, 1, u"one, mine"_s); }, true, {},
         {{1, u"one, mine"_s}, {2, u"two"_s}}, {}},
        {"conflict: the same field on both sides",
         [](Workspace& w) { rename(w, 1, u"one, theirs"_s); },
         [](Workspace& w) { rename(w, 1, u"one, mine"_s); }, false, u"one"_s,
         {{1, u"one, theirs"_s}, {2, u"two"_s}}, {}},
    };
}

class MovedFileTest : public WorkspaceTest, public testing::WithParamInterface<MovedFileCase>
{
};

TEST_P(MovedFileTest, ASaveMeetingAMovedFilePlansAgainAndSaves)
{
    const MovedFileCase& c = GetParam();
    const QString file = writeProject(Kind::File);
    auto mine = open(file);
    // Another program: working copies of its own.
    auto opened = Workspace::openWithLayout(
        file, {dir_.filePath(u"other-copies"_s), dir_.filePath(u"other-backups"_s), u"o"_s});
    ASSERT_TRUE(opened.has_value());
    std::unique_ptr<Workspace> theirs = std::move(*opened);
    c.theirs(*theirs);
    ASSERT_EQ(theirs->save(), std::nullopt);
    c.mine(*mine);

    const Workspace::MergedSave saved = mine->saveMergingWithDisk();
    EXPECT_EQ(saved.saved, c.saved) << saved.error.toStdString();
    if (!c.saved) {
        ASSERT_FALSE(saved.conflicts.empty());
        EXPECT_TRUE(saved.conflicts.front().heading().startsWith(c.conflict))
            << saved.conflicts.front().heading().toStdString();
        // Nothing was given up: the open project still holds the edit, unsaved.
        EXPECT_EQ(titles(*mine->project()).at(1), u"one, mine"_s);
        EXPECT_TRUE(mine->isModified());
    } else {
        EXPECT_TRUE(saved.conflicts.empty());
        EXPECT_FALSE(mine->isModified());
        EXPECT_FALSE(mine->hasExternalChange());
    }
    theirs.reset();
    mine.reset();
    EXPECT_EQ(titlesOnDisk(file), c.file);
    auto reopened = Workspace::openWithLayout(
        file, {dir_.filePath(u"check"_s), dir_.filePath(u"check-backups"_s), u"c"_s});
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ((*reopened)->project()->findAs<core::Document>(idNumber(1))->synopsis(),
              c.synopsisOfOne);
}

INSTANTIATE_TEST_SUITE_P(Cases, MovedFileTest, testing::ValuesIn(movedFileCases()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace ks::app

namespace ks::app {
namespace {

// An object the open folder changed, unsaved, that another program rewrote meanwhile (in its
// own layout, as an agent's tool or a sync client writes it): taken in as the review merges
// the three texts, the last saved file as the base; what overlaps is refused, named.
TEST_F(WorkspaceTest, AnObjectChangedOnBothSidesIsTakenInAsTheReviewMergesIt)
{
    struct BothSides
    {
        const char* name;
        std::function<void(core::Document&, core::UndoStack&)> mine;
        std::function<void(QJsonObject&)> theirs;
        int conflicts;
        // The body last saved, when not the three short paragraphs.
        QString savedBody = {};
    };
    // Long enough that the saved file is read beside the file another program wrote.
    const QString longStart = [] {
        QString paragraphs;
        for (int i = 0; i < 4000; ++i)
            paragraphs +=
                u"<p>Paragraph %1 of a chapter long enough to be read apart.</p>\n"_s.arg(i);
        return paragraphs;
    }();
    const auto title = [](const char* text) {
        return [text](core::Document& document, core::UndoStack& undo) {
            undo.push(std::make_unique<core::SetDocumentTitleCommand>(&document,
                                                                       QString::fromUtf8(text)));
        };
    };
    const auto set = [](const char* key, const char* text) {
        return [key, text](QJsonObject& o) { o.insert(QString::fromUtf8(key), text); };
    };
    const std::vector<BothSides> rows = {
        {"different fields", title("Homecoming"), set("synopsis", "They return."), 0},
        {"the same field alike", title("Homecoming"), set("title", "Homecoming"), 0},
        {"the same field each its own way", title("Homecoming"), set("title", "Landfall"), 1},
        {"a paragraph here, another there",
         [](core::Document& document, core::UndoStack& undo) {
             undo.push(std::make_unique<core::SetDocumentBodyCommand>(
                 &document, u"<p>Scene 1, mine.</p>\n<p>Second.</p>\n<p>Third.</p>"_s));
         },
         set("body", "<p>Scene 1.</p>\n<p>Second.</p>\n<p>Third, theirs.</p>"), 0},
        {"changed here and back again",
         [](core::Document& document, core::UndoStack& undo) {
             undo.push(std::make_unique<core::SetDocumentTitleCommand>(&document, u"Gone"_s));
             undo.push(std::make_unique<core::SetDocumentTitleCommand>(&document, u"Arrival"_s));
         },
         set("synopsis", "They return."), 0},
        {"only laid out anew there", title("Homecoming"), [](QJsonObject&) {}, 0},
        {"a long chapter, a paragraph here, another there",
         [&longStart](core::Document& document, core::UndoStack& undo) {
             undo.push(std::make_unique<core::SetDocumentBodyCommand>(
                 &document, longStart + u"<p>Scene 1, mine.</p>\n<p>Second.</p>\n<p>Third.</p>"_s));
         },
         [&longStart](QJsonObject& o) {
             o.insert(u"body"_s,
                      longStart + u"<p>Scene 1.</p>\n<p>Second.</p>\n<p>Third, theirs.</p>"_s);
         },
         0, longStart + u"<p>Scene 1.</p>\n<p>Second.</p>\n<p>Third.</p>"_s},
    };
    for (const BothSides& row : rows) {
        SCOPED_TRACE(row.name);
        auto project = smallProject();
        project->findAs<core::Document>(idNumber(1))
            ->setBody(row.savedBody.isEmpty() ? u"<p>Scene 1.</p>\n<p>Second.</p>\n<p>Third.</p>"_s
                                              : row.savedBody);
        const QString folder = writeFolderProject(QString::fromUtf8(row.name), *project);
        auto workspace = open(folder);
        auto* document = workspace->project()->findAs<core::Document>(idNumber(1));
        ASSERT_NE(document, nullptr);
        const QString file = QDir(folder).filePath(objectFileName(1));
        const QString base = QString::fromUtf8(readBytes(file));
        row.mine(*document, workspace->undoStack());
        const QString local = objectFileText(*document);
        rewriteJson(QDir(folder), objectFileName(1), row.theirs);
        const QString remote = QString::fromUtf8(readBytes(file));
        const FileMerge review = mergeFileTexts(objectFileName(1), base, local, remote);

        const Workspace::Adoption adoption = workspace->adoptExternalChanges();
        ASSERT_EQ(int(adoption.conflicts.size()), row.conflicts);
        if (row.conflicts != 0) {
            EXPECT_EQ(adoption.outcome, Workspace::AdoptOutcome::Refused);
            EXPECT_EQ(adoption.conflicts, review.conflicts);
            EXPECT_EQ(objectFileText(*document), local) << "nothing taken in";
            continue;
        }
        ASSERT_EQ(adoption.outcome, Workspace::AdoptOutcome::Adopted);
        const auto* merged = workspace->project()->findAs<core::Document>(idNumber(1));
        ASSERT_NE(merged, nullptr);
        EXPECT_TRUE(sameFileContent(objectFileName(1), objectFileText(*merged), review.text))
            << objectFileText(*merged).toStdString() << "\n" << review.text.toStdString();
        EXPECT_EQ(adoption.objects, std::vector<core::ContentId>{idNumber(1)});
    }
}

} // namespace
} // namespace ks::app
