/*
 * Runs ProjectFileRecord against a real temporary folder: the fixture writes files and records
 * them, then a test alters the disk or the record and checks the answers. Contents enter the
 * record through recordOtherTextFiles for the folder as a whole, or through remember for one path
 * with its bytes and a stamp. From then on the record can say which paths differ from it, whether
 * given bytes are the ones it holds, and whether a file may be replaced. The record names files by
 * paths relative to the folder, while readStamped and stampOf work without a record and take the
 * path of the file itself.
 */
#include "app/storage/filerecord.h"

#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#if defined(Q_OS_LINUX)
#include <sys/stat.h>
#endif

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// A folder whose text files are recorded as they are now.
class FileRecordTest : public testing::Test
{
protected:
    // TheWalkFindsEveryChange calls this again for each of its rows, so it must also repair a
    // folder that was altered. It rewrites its own four files, which brings back a removed one,
    // but leaves extra files where they are.
    void SetUp() override
    {
        ASSERT_TRUE(dir.write(u"project.json"_s, "{}\n"));
        ASSERT_TRUE(dir.write(u"objects/a.json"_s, "{\"title\": \"aaa\"}\n"));
        ASSERT_TRUE(dir.write(u"notes/plan.md"_s, "# plan\n"));
        // The image is there to be passed over: it has no tracked text extension, so neither the
        // recorded paths nor the changes found may name it.
        ASSERT_TRUE(dir.write(u"assets/map.png"_s, "png"));
        // The folder has to be set first, because recordOtherTextFiles takes no path. Both come
        // after the writes, so that the record describes the finished files.
        record.useFolder(dir.path());
        record.recordOtherTextFiles();
    }

    test::TempDir dir;
    ProjectFileRecord record;
};

TEST_F(FileRecordTest, RecordsEveryTrackedTextFile)
{
    // The order of paths() is not relied on, so the list is sorted before it is compared.
    QStringList paths = record.paths();
    paths.sort();
    EXPECT_EQ(paths, (QStringList{u"notes/plan.md"_s, u"objects/a.json"_s, u"project.json"_s}));
    EXPECT_EQ(record.recordedBytes(u"notes/plan.md"_s), QByteArray("# plan\n"));
    EXPECT_TRUE(record.holds(u"objects/a.json"_s, "{\"title\": \"aaa\"}\n"));
    // One letter differs and the length is the same, so comparing sizes would not be enough.
    EXPECT_FALSE(record.holds(u"objects/a.json"_s, "{\"title\": \"aab\"}\n"));
    EXPECT_FALSE(record.holds(u"objects/a.json"_s, "{\"title\": \"aaa\"}\r\n"))
        << "the same text in other bytes is written again";
    EXPECT_TRUE(record.walkForChanges().isEmpty());
}

// Each way another program can change a file is found by the walk, without a file system
// watch, including those that leave size and modification time as they were.
TEST_F(FileRecordTest, TheWalkFindsEveryChange)
{
    const QString a = dir.filePath(u"objects/a.json"_s);
    // The file is rewritten in place, unlike in the row that renames a copy over it. A failed
    // ASSERT leaves only this lambda, so the calling row runs on with the failure noted.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    struct Case
    {
        const char* name;
        // Runs after the fixture has been recorded afresh. The set below it is what both the walk
        // and the check of named candidates must then return.
        std::function<void()> change;
        QSet<QString> changed;
    };
    const std::vector<Case> cases{
        {"nothing", [] {}, {}},
        {"same size at once", [&] { write(a, "{\"title\": \"bbb\"}\n"); }, {u"objects/a.json"_s}},
        {"same size, modification time put back",
         [&] {
             // The time is read before the write and put back after it. Both texts are 17 bytes
             // long, so neither size nor modification time gives the change away.
             const QDateTime time = QFileInfo(a).fileTime(QFileDevice::FileModificationTime);
             write(a, "{\"title\": \"ccc\"}\n");
             // setFileTime needs an open file. ReadWrite keeps the content, whereas WriteOnly
             // alone would empty the file.
             QFile file(a);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
         },
         {u"objects/a.json"_s}},
        {"replaced by a renamed copy of the same size and time",
         [&] {
             const QDateTime time = QFileInfo(a).fileTime(QFileDevice::FileModificationTime);
             const QString copy = dir.filePath(u"objects/incoming"_s);
             write(copy, "{\"title\": \"ddd\"}\n");
             QFile file(copy);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
             // Closed before the rename, since some platforms refuse to rename a file that is
             // open.
             file.close();
             // std::rename replaces an existing target on POSIX systems, while QFile::rename
             // refuses to. Afterwards the path names a different file with the old size and
             // modification time.
             ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(),
                                   QFile::encodeName(a).constData()),
                       0);
         },
         {u"objects/a.json"_s}},
        {"touched with the same text",
         [&] {
             QFile file(a);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // A minute ahead makes sure that the time really differs from the recorded one. The
             // expected set is empty: a new time over the same bytes is no change.
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                          QFileDevice::FileModificationTime));
         },
         {}},
        {"a text file added", [&] { write(dir.filePath(u"objects/b.json"_s), "{}"); },
         {u"objects/b.json"_s}},
        {"a text file removed", [&] { QFile::remove(dir.filePath(u"notes/plan.md"_s)); },
         {u"notes/plan.md"_s}},
        {"an image and a hidden file", [&] {
             write(dir.filePath(u"assets/map.png"_s), "gif");
             write(dir.filePath(u".hidden.json"_s), "{}");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before the folder is written again, so that a row starts from what SetUp records
        // and not from entries of the row before.
        record.clear();
        SetUp();
        c.change();
        // The walk must only report and not take the changes into the record: checkForChanges
        // below is asked about the same disk state and has to find the same set.
        EXPECT_EQ(record.walkForChanges(), c.changed);
        // The files named by a watch are judged the same way.
        QSet<QByteArray> candidates;
        // The same four names are given in every row, so unchanged files, the image and files that
        // do not exist are among them and must be sifted out.
        for (const QString& path : {u"objects/a.json"_s, u"objects/b.json"_s,
                                    u"notes/plan.md"_s, u"assets/map.png"_s})
            candidates.insert(QFile::encodeName(path));
        EXPECT_EQ(record.checkForChanges(candidates), c.changed);
        // SetUp does not remove these two. Left in place, objects/b.json would be recorded as part
        // of the next row's starting state.
        QFile::remove(dir.filePath(u"objects/b.json"_s));
        QFile::remove(dir.filePath(u".hidden.json"_s));
    }
}

// The bytes read and the stamp of the file they came from; the size the file reports is only
// a hint (a file of the proc file system reports none and has content).
TEST_F(FileRecordTest, ReadStampedReadsToTheEndAndStampsTheFile)
{
    ASSERT_TRUE(dir.write(u"empty.txt"_s, ""));
    const QByteArray large(200'000, 'x');
    ASSERT_TRUE(dir.write(u"large.json"_s, large));
    for (const auto& [name, bytes] : std::vector<std::pair<QString, QByteArray>>{
             {u"objects/a.json"_s, "{\"title\": \"aaa\"}\n"},
             {u"empty.txt"_s, ""},
             {u"large.json"_s, large}}) {
        SCOPED_TRACE(name.toStdString());
        std::optional<ProjectFileRecord::Stamp> stamp;
        EXPECT_EQ(ProjectFileRecord::readStamped(dir.filePath(name), stamp), bytes);
        EXPECT_EQ(stamp, ProjectFileRecord::stampOf(dir.filePath(name)));
    }
    for (const QString& unreadable : {dir.filePath(u"missing.json"_s), dir.filePath(u"objects"_s)}) {
        // The stamp starts out filled, so that the test can tell a failed read that clears it from
        // one that leaves it untouched.
        std::optional<ProjectFileRecord::Stamp> stamp = ProjectFileRecord::Stamp{};
        EXPECT_EQ(ProjectFileRecord::readStamped(unreadable, stamp), std::nullopt);
        EXPECT_EQ(stamp, std::nullopt);
    }
#if defined(Q_OS_LINUX)
    std::optional<ProjectFileRecord::Stamp> stamp;
    const auto status = ProjectFileRecord::readStamped(u"/proc/self/status"_s, stamp);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(stamp->size, 0);
    EXPECT_TRUE(status->contains("Pid:"));
#endif
}

// A pipe, a link to a device or a file of gigabytes where a project file belongs: nothing is
// read (a pipe would hold the reader until someone writes into it, the device fill the
// memory), and the reason is told.
TEST_F(FileRecordTest, ReadStampedReadsNothingFromAPipeADeviceOrAHugeFile)
{
    using Problem = ProjectFileRecord::ReadProblem;
    struct Row
    {
        const char* name;
        QString path;
        Problem problem;
    };
    std::vector<Row> rows;
#if defined(Q_OS_LINUX)
    const QString pipe = dir.filePath(u"objects/pipe.json"_s);
    // The owner may read the pipe, so the refusal comes from the kind of file and not from its
    // permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    rows.push_back({"a pipe", pipe, Problem::NotRegular});
    const QString zero = dir.filePath(u"project-zero.json"_s);
    // The link is judged by what it leads to: its own name looks like that of an ordinary project
    // file.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, zero));
    rows.push_back({"a link to /dev/zero", zero, Problem::NotRegular});
#endif
    // Sparse: it takes no room on the disk.
    QFile huge(dir.filePath(u"huge.json"_s));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte past the bound, so the row tests the limit itself and not just some very large
    // size.
    ASSERT_TRUE(huge.resize(ProjectFileRecord::kMaxReadSize + 1));
    huge.close();
    rows.push_back({"a file beyond the bound", huge.fileName(), Problem::TooLarge});
    // A folder is reported as Unreadable, like a missing file, and not as NotRegular, which the
    // rows above expect for the pipe and the device.
    rows.push_back({"a folder", dir.filePath(u"objects"_s), Problem::Unreadable});
    rows.push_back({"nothing", dir.filePath(u"missing.json"_s), Problem::Unreadable});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<ProjectFileRecord::Stamp> stamp;
        Problem problem = Problem::Unreadable;
        EXPECT_EQ(ProjectFileRecord::readStamped(row.path, stamp, &problem), std::nullopt);
        EXPECT_EQ(problem, row.problem);
        EXPECT_EQ(stamp, std::nullopt);
    }
}

// The answer depends on the record and the disk together. A file is safe to replace while it still
// matches its record, or while it is neither recorded nor present; a file unknown to the record or
// altered since is not.
TEST_F(FileRecordTest, ReplacingIsSafeOnlyOverWhatWasRecorded)
{
    const QString a = dir.filePath(u"objects/a.json"_s);
    EXPECT_TRUE(record.safeToReplace(u"objects/a.json"_s, a));
    EXPECT_TRUE(record.safeToReplace(u"objects/new.json"_s, dir.filePath(u"objects/new.json"_s)));
    ASSERT_TRUE(dir.write(u"objects/new.json"_s, "{}"));
    EXPECT_FALSE(record.safeToReplace(u"objects/new.json"_s, dir.filePath(u"objects/new.json"_s)))
        << "a file that appeared came from someone else";
    // Written past the record, as another program would do it, and with the length unchanged.
    ASSERT_TRUE(dir.write(u"objects/a.json"_s, "{\"title\": \"zzz\"}\n"));
    EXPECT_FALSE(record.safeToReplace(u"objects/a.json"_s, a));
    // Once the new bytes and their stamp are remembered, disk and record agree again and the same
    // replacement becomes safe.
    record.remember(u"objects/a.json"_s, "{\"title\": \"zzz\"}\n", ProjectFileRecord::stampOf(a));
    EXPECT_TRUE(record.safeToReplace(u"objects/a.json"_s, a));
    EXPECT_TRUE(record.holds(u"objects/a.json"_s, "{\"title\": \"zzz\"}\n"));
    EXPECT_FALSE(record.holds(u"objects/a.json"_s, "{}"));
}

// What a reader on another thread takes of the record answers as the record did when it was
// taken, whatever the record learns afterwards.
TEST_F(FileRecordTest, AFrozenRecordAnswersAsTheRecordDidWhenTaken)
{
    const QString a = dir.filePath(u"objects/a.json"_s);
    // A file whose bytes are kept as a merge base is compared by those bytes.
    ASSERT_TRUE(dir.write(u"objects/b.json"_s, "{\"title\": \"bbb\"}\n"));
    // SetUp did not write this file, so it has to be remembered by hand before holdBase can be
    // asked to keep its bytes.
    record.remember(u"objects/b.json"_s, "{\"title\": \"bbb\"}\n",
                    ProjectFileRecord::stampOf(dir.filePath(u"objects/b.json"_s)));
    ASSERT_TRUE(record.holdBase(u"objects/b.json"_s));
    ProjectFileRecord::Frozen frozen = record.frozen();
    // The record moves on: a file rewritten, one forgotten, one added.
    ASSERT_TRUE(dir.write(u"objects/a.json"_s, "{\"title\": \"zzz\"}\n"));
    record.remember(u"objects/a.json"_s, "{\"title\": \"zzz\"}\n", ProjectFileRecord::stampOf(a));
    record.forget(u"notes/plan.md"_s);
    // No such file is written; the stamp is borrowed from a.json. What counts is that the name
    // enters the live record after the frozen one was taken.
    record.remember(u"objects/c.json"_s, "{}", ProjectFileRecord::stampOf(a));
    // Called after the record has moved on and before the first question, so the index must be
    // built from what was taken and not from the live record.
    frozen.index();
    const struct
    {
        const char* path;
        QByteArray bytes;
        bool held;
    } cases[] = {
        {"objects/a.json", "{\"title\": \"aaa\"}\n", true},
        {"objects/a.json", "{\"title\": \"zzz\"}\n", false},
        {"objects/a.json", "{\"title\": \"aaa\"}\r\n", false},
        {"objects/b.json", "{\"title\": \"bbb\"}\n", true},
        {"objects/b.json", "{\"title\": \"bbc\"}\n", false},
        {"notes/plan.md", "# plan\n", true},
        {"objects/c.json", "{}", false},
        {"project.json", "{}\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frozen.holds(QString::fromUtf8(c.path), c.bytes), c.held)
            << c.path << " " << c.bytes.toStdString();
    // containsKey asks by name alone: notes/plan.md has since been forgotten by the live record
    // but is still known here, while objects/c.json came too late.
    EXPECT_TRUE(frozen.containsKey("notes/plan.md"));
    EXPECT_FALSE(frozen.containsKey("objects/c.json"));
    EXPECT_FALSE(frozen.containsKey("objects/zzz.json"));
}

} // namespace
} // namespace ks::app
