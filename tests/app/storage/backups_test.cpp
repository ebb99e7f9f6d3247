/*
 * Checks the whole course of a backup on real temporary folders: which files are collected from a
 * project, how they are written as a zip named after a time stamp, and which older archives are
 * pruned afterwards. Most tests build a small project, call createBackup() with a made-up stamp
 * and read the archive back with ZipReader; others call collectBackupFiles(), pruneBackups() or
 * the text helper directly. The stamps carry the order in time, so no test has to wait for the
 * clock. One test also puts a Workspace with unsaved edits between collecting and writing, and
 * compares the archive with a fresh save.
 */
#include "app/storage/backups.h"

#include "app/storage/projectfilecopy.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/storage/zipreader.h"
#include "core/codexcommands.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/objectcommands.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "support/ids.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

QStringList memberNames(const std::vector<ZipEntry>& entries)
{
    QStringList names;
    for (const ZipEntry& entry : entries)
        names.append(entry.name);
    return names;
}

// Hidden files are asked for too, so a stray dot-file left in the folder would show up in a
// comparison. Subfolders are not listed.
std::set<QString> filesIn(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return {names.begin(), names.end()};
}

// A stamp for the n-th backup of a series, in time order.
QString stampNumber(int n)
{
    // The number fills the seconds, padded to two digits: 7 gives 20240102-030407000. Without the
    // padding 10 would sort before 7, and pruning, which goes by name, would take the wrong
    // archive. Numbers up to 59 keep the stamp a real time.
    return u"20240102-0304%1"_s.arg(n, 2, 10, QLatin1Char('0')) + u"000"_s;
}

TEST(BackupTest, StampSortsInTimeOrder)
{
    const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    // Every part has a fixed width, so 5 seconds and 6 milliseconds become 05 and 006. That makes
    // plain string order the same as time order, which pruning relies on.
    EXPECT_EQ(backupStamp(time), "20240102-030405006");
    EXPECT_EQ(backupStamp(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999))),
              "19991231-235959999");
}

TEST(BackupTest, CollectsSortedFilesWithoutDotPathsOrTheExcludedFolder)
{
    ks::test::TempDir dir;
    for (const char* path : {"project.json", "objects/b.json", "objects/a.json", "assets/z.png",
                             "Notes.md", "notes.md", "N/x.txt", ".git/config", ".DS_Store",
                             "assets/.thumbs/a.png", "backups/Novel-1.ksbackup",
                             "backups-old/keep.txt", "deep/er/still.txt"})
        ASSERT_TRUE(dir.write(path, QByteArray("data of ") + path));

    struct CollectCase
    {
        const char* name;
        // The folder is compared by its cleaned path and as a whole name: objects/../backups/
        // excludes the same files as backups, while backups-old stays in although its name begins
        // alike.
        QString excluded;
        QStringList expected;
    };
    // The expected names are split where the backup folders sort in. The order is by character
    // code, so capitals come before small letters, and backups-old/ comes before backups/ because
    // '-' is lower than '/'.
    const QStringList common = {"N/x.txt", "Notes.md", "assets/z.png"};
    const QStringList rest = {"deep/er/still.txt", "notes.md", "objects/a.json",
                              "objects/b.json", "project.json"};
    const std::vector<CollectCase> cases = {
        {"nothing excluded", {}, common + QStringList{"backups-old/keep.txt",
                                                      "backups/Novel-1.ksbackup"} + rest},
        {"backups folder excluded, not its look-alike", dir.filePath("backups"),
         common + QStringList{"backups-old/keep.txt"} + rest},
        {"excluded folder given with a trailing slash and a detour",
         dir.filePath("objects/../backups/"), common + QStringList{"backups-old/keep.txt"} + rest},
        {"excluded folder outside the project", dir.filePath("../elsewhere"),
         common + QStringList{"backups-old/keep.txt", "backups/Novel-1.ksbackup"} + rest},
    };
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entries = collectBackupFiles(dir.path(), c.excluded);
        EXPECT_EQ(memberNames(entries), c.expected);
    }
    const auto entries = collectBackupFiles(dir.path(), {});
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().data, "data of N/x.txt");
}

// A backup holds every file of the project at once before it writes the archive: each in a
// buffer of the file's own size, not in one rounded up for growth, which held half as much
// again of a large project.
TEST(BackupTest, CollectsEachFileWholeInABufferOfItsSize)
{
    ks::test::TempDir dir;
    // The sizes include an empty file and one of a single byte, where a read that relies on a
    // known size is most likely to go wrong.
    const std::vector<std::pair<QString, qsizetype>> files = {
        {u"empty.txt"_s, 0},
        {u"one.txt"_s, 1},
        {u"objects/scene.json"_s, 2300},
        {u"objects/chapter.json"_s, 70000},
    };
    for (const auto& [path, size] : files) {
        QByteArray bytes(size, Qt::Uninitialized);
        // The buffer starts uninitialized, so the loop has to set every byte. The pattern depends
        // on position and size: a file of 2300 bytes begins with 'm' and then 't', one of a single
        // byte holds 'b', and mixed-up contents would therefore be noticed.
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char('a' + (i * 7 + size) % 26);
        ASSERT_TRUE(dir.write(path, bytes));
    }
    const auto entries = collectBackupFiles(dir.path(), {});
    ASSERT_EQ(entries.size(), files.size());
    for (const ZipEntry& entry : entries) {
        SCOPED_TRACE(entry.name.toStdString());
        QFile file(dir.filePath(entry.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(entry.data, file.readAll());
        // One spare byte is allowed. For the file of 70000 bytes that means a capacity of at most
        // 70001, where rounding up to the next power of two would give 131072.
        EXPECT_LE(entry.data.capacity(), entry.data.size() + 1);
    }
}

TEST(BackupTest, WritesAnOrdinaryZipOfSortedMembers)
{
    ks::test::TempDir dir;
    const QString project = dir.filePath("Novel");
    const QString backups = dir.filePath("data/backups/Novel");
    for (const char* path : {"project.json", "objects/a.json", "assets/b.png", "Notes.md",
                             "notes.md", ".git/HEAD"})
        ASSERT_TRUE(dir.write(u"Novel/"_s + QLatin1String(path), QByteArray("<") + path + ">"));

    // None of the folders in data/backups/Novel exists yet, so createBackup() has to make the
    // whole path before it can write there.
    const BackupResult result = createBackup(project, backups, "Novel", stampNumber(1), 15);
    EXPECT_EQ(result.path, QDir(backups).filePath("Novel-" + stampNumber(1) + ".ksbackup"));
    EXPECT_EQ(result.pruned, 0);
    QFile file(result.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ZipReader reader(file.readAll());
    ASSERT_TRUE(reader.isValid());
    const QStringList expected = {"Notes.md", "assets/b.png", "notes.md", "objects/a.json",
                                  "project.json"};
    EXPECT_EQ(reader.names(), expected);
    EXPECT_EQ(reader.fileData("objects/a.json"), QByteArray("<objects/a.json>"));
    EXPECT_EQ(reader.entry("project.json")->method, 0); // stored

    // Another tool reads the same members in the same order.
    const QString unzip = QStandardPaths::findExecutable("unzip");
    // Skipping returns from the test here, after the checks with ZipReader have run, so a machine
    // without unzip still tests everything but the second opinion.
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    QProcess process;
    // With -Z1 unzip prints just the member names, one to a line and in archive order, so the
    // output can be compared with the expected list directly.
    process.start(unzip, {"-Z1", result.path});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              expected);
    // With -t unzip reads every member and checks it against its stored checksum, which listing
    // the names does not do.
    process.start(unzip, {"-tq", result.path});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
}

using ks::test::idNumber;

// Gives the members by name, so two sets can be compared whatever their order in the archive. An
// archive that cannot be opened gives an empty map, and a member that cannot be read gets a marker
// as its content, so either shows up as a difference in the comparison.
std::map<QString, QByteArray> membersOf(const QString& archivePath)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const ZipReader reader(file.readAll());
    std::map<QString, QByteArray> members;
    for (const QString& name : reader.names())
        members[name] = reader.fileData(name).value_or(QByteArray("<unreadable>"));
    return members;
}

// A backup of a project open with unsaved edits holds exactly what the open project saved
// afresh beside the folder's other files holds: the project as it is open, whatever the disk
// says of the objects it changed, and of those another program changed meanwhile.
TEST(BackupTest, BackupWithUnsavedEditsHoldsTheOpenProject)
{
    struct EditCase
    {
        const char* name;
        // Runs on the opened workspace before the backup. It may change the model, the files below
        // Novel/ in the temporary folder, or both.
        std::function<void(Workspace&, const ks::test::TempDir&)> edit;
    };
    const auto retitle = [](Workspace& workspace, int n, const QString& title) {
        auto* document = workspace.project()->findAs<core::Document>(idNumber(n));
        ASSERT_NE(document, nullptr);
        workspace.undoStack().push(
            std::make_unique<core::SetDocumentTitleCommand>(document, title));
    };
    const std::vector<EditCase> cases = {
        {"nothing unsaved", [](Workspace&, const ks::test::TempDir&) {}},
        {"a document retitled",
         [&](Workspace& workspace, const ks::test::TempDir&) {
             retitle(workspace, 2, u"Chapter Two, revised"_s);
         }},
        {"a new object",
         [](Workspace& workspace, const ks::test::TempDir&) {
             // The number 7 lies outside the documents 1 to 4 that each case starts with, so this
             // object has no file on disk and can come only from the open project.
             workspace.undoStack().push(std::make_unique<core::AddObjectCommand>(
                 workspace.project(), std::make_unique<core::Document>(
                                          idNumber(7), core::DocumentKind::Prose, u"New"_s)));
         }},
        {"a deleted object",
         [](Workspace& workspace, const ks::test::TempDir&) {
             // The file of document 3 is still on disk when the backup reads the folder, so it has
             // to be dropped from the collected entries.
             workspace.undoStack().push(std::make_unique<core::RemoveObjectCommand>(
                 workspace.project(), idNumber(3)));
         }},
        {"a project setting changed",
         [](Workspace& workspace, const ks::test::TempDir&) {
             workspace.undoStack().push(std::make_unique<core::SetAudiencesCommand>(
                 workspace.project(), std::vector<QString>{u"Editors"_s}));
         }},
        {"a category renamed",
         [](Workspace& workspace, const ks::test::TempDir&) {
             workspace.undoStack().push(std::make_unique<core::RenameCategoryCommand>(
                 &workspace.project()->taxonomy(), idNumber(900), u"Folk"_s));
         }},
        {"an edit held outside the model, every object compared",
         [](Workspace& workspace, const ks::test::TempDir&) { workspace.markModified(); }},
        {"another program changed an object the open project did not",
         [&](Workspace& workspace, const ks::test::TempDir& dir) {
             retitle(workspace, 2, u"Chapter Two, revised"_s);
             ASSERT_TRUE(dir.write(u"Novel/objects/"_s + idNumber(1).toString() + u".json"_s,
                                   "{\"id\": \"changed elsewhere\"}\n"));
         }},
        {"another program added an object file",
         [&](Workspace& workspace, const ks::test::TempDir& dir) {
             // Marks one object as modified, while the new file belongs to an object that the
             // workspace never loaded. The backup must treat that file just as saveProject() does
             // in the expected folder.
             workspace.markModified(idNumber(1));
             ASSERT_TRUE(dir.write(u"Novel/objects/"_s + idNumber(8).toString() + u".json"_s,
                                   "{}\n"));
         }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        ks::test::TempDir dir;
        const QString folder = dir.filePath("Novel");
        auto project = std::make_unique<core::Project>();
        for (int n = 1; n <= 4; ++n)
            project->addObject(std::make_unique<core::Document>(
                idNumber(n), core::DocumentKind::Prose, u"Chapter %1"_s.arg(n)));
        project->taxonomy().addCategory(core::Category(idNumber(900), u"People"_s));
        ASSERT_EQ(saveProject(*project, folder), std::nullopt);
        // These two files are not written by saveProject(). They check that files beside the
        // project data reach the archive unchanged.
        ASSERT_TRUE(dir.write("Novel/assets/map.png", "not really a picture"));
        ASSERT_TRUE(dir.write("Novel/Notes.md", "beside the data\n"));
        auto opened = Workspace::open(folder);
        ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
        Workspace& workspace = **opened;
        c.edit(workspace, dir);

        // The expected result is built in a separate folder, after the edit: first a copy of what
        // is on disk, then the open project saved over it. Saving into the project folder itself
        // would change the very files the backup is about to read and hide a difference.
        const QString expectedFolder = dir.filePath("expected");
        ASSERT_EQ(copyProjectFiles(folder, expectedFolder), std::nullopt);
        ASSERT_EQ(saveProject(*workspace.project(), expectedFolder), std::nullopt);
        std::map<QString, QByteArray> expected;
        for (ZipEntry& entry : collectBackupFiles(expectedFolder, {}))
            expected[entry.name] = std::move(entry.data);

        // The last argument receives the entries as read from disk and returns the ones to
        // archive, which is where the workspace puts in its unsaved state. The entries are moved
        // in and out, so the file contents need not be copied.
        const BackupResult result = createBackup(
            folder, dir.filePath("backups"), "Novel", stampNumber(1), 15, {},
            [&workspace](std::vector<ZipEntry> onDisk) {
                return workspace.backupProjectData(std::move(onDisk));
            });
        ASSERT_FALSE(result.path.isEmpty());
        EXPECT_EQ(membersOf(result.path), expected);
    }
}

TEST(BackupTest, MakesNoBackupWhenThereIsNothingToWrite)
{
    struct FailureCase
    {
        const char* name;
        std::vector<const char*> files; // below the project folder
        const char* projectFolder;
        const char* backupsFolder;
    };
    // Each case ends without an archive for another reason: no project folder, nothing left once
    // dot-paths are skipped, a file named blocker standing where a parent folder is needed, and a
    // project whose sole file lies in the excluded backups folder.
    const std::vector<FailureCase> cases = {
        {"missing project folder", {}, "missing", "backups"},
        {"only dot-files and dot-folders", {".DS_Store", ".git/config", "a/.hidden"}, "project",
         "backups"},
        {"backups folder cannot be created", {"project.json"}, "project", "blocker/backups"},
        {"the only files are earlier backups", {"backups/p-20240101-000000000.ksbackup"},
         "project", "project/backups"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ks::test::TempDir dir;
        ASSERT_TRUE(dir.write("blocker", "a file where a folder is needed"));
        for (const char* path : c.files)
            ASSERT_TRUE(dir.write(u"project/"_s + QLatin1String(path), "x"));
        // A window holding its saves until the files are read must hear of it even here.
        int filesRead = 0;
        const BackupResult result = createBackup(dir.filePath(c.projectFolder),
                                                 dir.filePath(c.backupsFolder), "p",
                                                 stampNumber(1), 15, [&] { ++filesRead; });
        // Exactly one call is expected, with a missing project folder as well as with files that
        // were read but could not be written out.
        EXPECT_EQ(filesRead, 1);
        EXPECT_EQ(result.path, QString());
        EXPECT_EQ(result.pruned, 0);
        EXPECT_FALSE(QFileInfo::exists(
            QDir(dir.filePath(c.backupsFolder)).filePath("p-" + stampNumber(1) + ".ksbackup")));
    }
}

// A backup reads regular files inside the project only: a link out of it would copy another
// file of the user's into the archive, a link to a device would fill the memory and a pipe
// would hold the backup for good. What it leaves out is named.
TEST(BackupTest, LeavesOutAndNamesWhatIsNoRegularFileInsideTheProject)
{
    using Reason = BackupPassedOver::Reason;
    struct HostileCase
    {
        const char* name;
        // Makes the entry at the path inside the project; outside is a folder beside it
        // that holds secret.txt and a folder sub/ with its own secret.
        std::function<bool(const QString& path, const QString& outside)> make;
        const char* path;
        std::vector<BackupPassedOver> passedOver;
        QStringList members; // besides project.json, notes/real.md and notes/sub/inner.md
    };
    // A target that starts with a slash, such as /dev/zero, is used as it stands. Others are
    // looked up in the outside folder, so secret.txt leads to outside/secret.txt.
    const auto link = [](const char* target) {
        return [target](const QString& path, const QString& outside) {
            const QString to = QString::fromLatin1(target);
            return QFile::link(to.startsWith(u'/') ? to : QDir(outside).filePath(to), path);
        };
    };
    // The target is looked up beside the link itself: real.md for notes/alias.md leads to
    // notes/real.md in the project.
    const auto linkInside = [](const char* target) {
        return [target](const QString& path, const QString&) {
            return QFile::link(QFileInfo(path).dir().filePath(QString::fromLatin1(target)), path);
        };
    };
    // Links fall into three groups. One that leads out of the project is left out and named. One
    // to a file inside is archived under its own name with the target's content. A link to a
    // folder inside and one that leads nowhere are left out without being named, since neither
    // hides a file that the backup lacks.
    const std::vector<HostileCase> cases = {
        {"link to a file outside", link("secret.txt"), "notes/key.txt",
         {{"notes/key.txt", Reason::LinkOutside}}, {}},
        {"link to a device", link("/dev/zero"), "objects/zero.json",
         {{"objects/zero.json", Reason::LinkOutside}}, {}},
        {"pipe", [](const QString& path, const QString&) {
             // Nothing opens the writing end, so a backup that opened this pipe for reading in the
             // usual blocking way would hang the test instead of failing it.
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
         }, "notes/pipe.md", {{"notes/pipe.md", Reason::NotRegular}}, {}},
        {"link to a folder outside", link("sub"), "notes/elsewhere",
         {{"notes/elsewhere", Reason::LinkOutside}}, {}},
        {"link to a file inside", linkInside("real.md"), "notes/alias.md", {},
         {"notes/alias.md"}},
        {"link to a folder inside", linkInside("sub"), "notes/again", {}, {}},
        {"link that leads nowhere", link("missing.txt"), "notes/gone.md", {}, {}},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ks::test::TempDir dir;
        ASSERT_TRUE(dir.write("outside/secret.txt", "SECRET-OUTSIDE"));
        ASSERT_TRUE(dir.write("outside/sub/secret.txt", "SECRET-OUTSIDE-FOLDER"));
        ASSERT_TRUE(dir.write("project/project.json", "{}"));
        ASSERT_TRUE(dir.write("project/notes/real.md", "real"));
        ASSERT_TRUE(dir.write("project/notes/sub/inner.md", "inner"));
        // The link objects/zero.json needs its folder to exist, and none of the files written
        // above creates it.
        ASSERT_TRUE(QDir().mkpath(dir.filePath("project/objects")));
        ASSERT_TRUE(c.make(dir.filePath(u"project/"_s + QLatin1String(c.path)),
                           dir.filePath("outside")));

        const BackupResult result = createBackup(dir.filePath("project"),
                                                 dir.filePath("backups"), "p", stampNumber(1), 15);
        ASSERT_FALSE(result.path.isEmpty());
        EXPECT_EQ(result.passedOver, c.passedOver);
        QFile file(result.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray archive = file.readAll();
        // Searches the raw archive, which works because members are stored uncompressed. One
        // search covers both outside files, since the text of the second begins with that of the
        // first.
        EXPECT_FALSE(archive.contains("SECRET-OUTSIDE"));
        QStringList expected = QStringList{"notes/real.md", "notes/sub/inner.md", "project.json"}
                               + c.members;
        // The extra members were appended at the end, while the archive lists its names in sorted
        // order.
        expected.sort();
        const ZipReader reader(archive);
        EXPECT_EQ(reader.names(), expected);
        if (c.members.contains("notes/alias.md")) {
            EXPECT_EQ(reader.fileData("notes/alias.md"), QByteArray("real"));
        }
    }
}

TEST(BackupTest, NamesWhatItLeftOutForTheServer)
{
    using Reason = BackupPassedOver::Reason;
    std::vector<BackupPassedOver> passedOver{{"notes/key.txt", Reason::LinkOutside},
                                             {"notes/pipe", Reason::NotRegular}};
    EXPECT_EQ(passedOverInBackupText(passedOver),
              QDir::toNativeSeparators("notes/key.txt") + " (a link that leads out of the "
              "project folder), " + QDir::toNativeSeparators("notes/pipe")
                  + " (not a regular file but a pipe, a socket or a device)");
    // Together with the two above this makes 14 entries. Ten are named and the rest are only
    // counted, hence "and 4 more".
    for (int i = 0; i < 12; ++i)
        passedOver.push_back({u"p%1"_s.arg(i), Reason::NotRegular});
    EXPECT_TRUE(passedOverInBackupText(passedOver).endsWith(", and 4 more"));
}

TEST(BackupTest, BackupsInsideTheProjectAreNotArchivedAgain)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("project.json", "{}"));
    const QString backups = dir.filePath("backups");
    const BackupResult first = createBackup(dir.path(), backups, "p", stampNumber(1), 15);
    ASSERT_FALSE(first.path.isEmpty());
    // By now the first archive lies inside the project folder. If it were collected, each backup
    // would contain all earlier ones and grow with every run.
    const BackupResult second = createBackup(dir.path(), backups, "p", stampNumber(2), 15);
    ASSERT_FALSE(second.path.isEmpty());
    QFile file(second.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(ZipReader(file.readAll()).names(), QStringList{"project.json"});
}

TEST(BackupTest, SixteenthBackupPrunesExactlyTheOldest)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("Novel/project.json", "{}"));
    const QString backups = dir.filePath("backups");
    // Another project's archives share the folder; they never count.
    ASSERT_TRUE(dir.write("backups/Novel-Two-" + stampNumber(0) + ".ksbackup", "other"));
    // This name has the right beginning but one character too many after the stamp. Both foreign
    // files carry stamp 0, older than all that follow, so they would be the first to go if pruning
    // counted them.
    ASSERT_TRUE(dir.write("backups/Novel-" + stampNumber(0).toUtf8() + "x.ksbackup", "other"));

    // Fifteen archives fill the limit exactly, so none of these runs may prune.
    for (int n = 1; n <= 15; ++n) {
        const BackupResult result = createBackup(dir.filePath("Novel"), backups, "Novel",
                                                 stampNumber(n), 15);
        ASSERT_FALSE(result.path.isEmpty()) << n;
        ASSERT_EQ(result.pruned, 0) << n;
    }
    const BackupResult sixteenth = createBackup(dir.filePath("Novel"), backups, "Novel",
                                                stampNumber(16), 15);
    EXPECT_FALSE(sixteenth.path.isEmpty());
    EXPECT_EQ(sixteenth.pruned, 1);
    std::set<QString> expected = {"Novel-Two-" + stampNumber(0) + ".ksbackup",
                                  "Novel-" + stampNumber(0) + "x.ksbackup"};
    // The sixteenth run leaves stamps 2 to 16, again fifteen archives, with stamp 1 gone.
    for (int n = 2; n <= 16; ++n)
        expected.insert("Novel-" + stampNumber(n) + ".ksbackup");
    EXPECT_EQ(filesIn(backups), expected);

    // The same stamp again replaces its archive and prunes nothing.
    ASSERT_TRUE(dir.write("Novel/project.json", "{\"changed\": true}"));
    const BackupResult again = createBackup(dir.filePath("Novel"), backups, "Novel",
                                            stampNumber(16), 15);
    EXPECT_EQ(again.path, sixteenth.path);
    EXPECT_EQ(again.pruned, 0);
    EXPECT_EQ(filesIn(backups), expected);
    QFile file(again.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The new content shows that the archive was really written again and not left alone because
    // its name already existed.
    EXPECT_EQ(ZipReader(file.readAll()).fileData("project.json"), "{\"changed\": true}");
}

TEST(BackupTest, PruningMatchesTheBaseNameLiterally)
{
    struct PruneCase
    {
        const char* name;
        QString baseName;
        // The number of newest archives to leave in place. Zero turns pruning off; it does not
        // mean that all are deleted.
        int keep;
        QStringList files;
        int deleted;
        QStringList remaining;
    };
    const QString s1 = stampNumber(1) + ".ksbackup";
    const QString s2 = stampNumber(2) + ".ksbackup";
    const QString s3 = stampNumber(3) + ".ksbackup";
    // Age is read from the stamp in the name, not from the order in which files were made: the
    // first case writes 3, 1, 2 and keeps 3. As a wildcard N* would also match Novel- and Nx-, but
    // read literally it matches two files, of which the older goes. A stamp without its last three
    // digits or a name ending in .tmp is not a backup of this form and stays.
    const std::vector<PruneCase> cases = {
        {"oldest first", "Novel", 1, {"Novel-" + s3, "Novel-" + s1, "Novel-" + s2}, 2,
         {"Novel-" + s3}},
        {"another project whose name starts with this one", "Novel", 1,
         {"Novel-Two-" + s1, "Novel-" + s2, "Novel-" + s3}, 1,
         {"Novel-" + s3, "Novel-Two-" + s1}},
        {"wildcard characters in the base name", "N*", 1,
         {"N*-" + s2, "N*-" + s3, "Novel-" + s1, "Nx-" + s1}, 1,
         {"N*-" + s3, "Novel-" + s1, "Nx-" + s1}},
        {"bracket and question mark", "[Nn]ovel?", 1,
         {"[Nn]ovel?-" + s1, "[Nn]ovel?-" + s2, "Novel1-" + s1, "novelX-" + s1}, 1,
         {"Novel1-" + s1, "[Nn]ovel?-" + s2, "novelX-" + s1}},
        {"letter case is part of the name", "Novel", 1, {"novel-" + s1, "Novel-" + s2}, 0,
         {"Novel-" + s2, "novel-" + s1}},
        {"names that are not backups of this form", "Novel", 1,
         {"Novel-" + s1 + ".tmp", "Novel-2024-" + s1, "Novel-" + s2, "Novel.ksbackup",
          "Novel-20240102-030401.ksbackup"},
         0,
         {"Novel-" + s1 + ".tmp", "Novel-2024-" + s1, "Novel-" + s2,
          "Novel-20240102-030401.ksbackup", "Novel.ksbackup"}},
        {"keep 0 deletes nothing", "Novel", 0, {"Novel-" + s1, "Novel-" + s2}, 0,
         {"Novel-" + s1, "Novel-" + s2}},
        {"fewer than keep", "Novel", 15, {"Novel-" + s1}, 0, {"Novel-" + s1}},
    };
    for (const PruneCase& c : cases) {
        SCOPED_TRACE(c.name);
        ks::test::TempDir dir;
        for (const QString& name : c.files)
            ASSERT_TRUE(dir.write(name, "zip"));
        EXPECT_EQ(pruneBackups(dir.path(), c.baseName, c.keep), c.deleted);
        // Comparing the whole folder shows which files went, where the returned count alone would
        // also accept the deletion of a wrong one.
        EXPECT_EQ(filesIn(dir.path()), std::set<QString>(c.remaining.begin(), c.remaining.end()));
    }
}

} // namespace
} // namespace ks::app
