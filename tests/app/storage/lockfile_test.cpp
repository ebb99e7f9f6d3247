// Lock files whose owner is gone are taken over at once; a lock whose owner still runs, or is
// writing it this instant, is not.

#include "app/storage/lockfile.h"

#include "support/childprocess.h"
#include "support/tempproject.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

bool makeOld(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60),
                               QFileDevice::FileModificationTime);
}

// What QLockFile writes into a lock of its own, naming the process given instead of this one:
// a forked child runs this very program, so it passes for the lock's owner.
QByteArray lockNaming(pid_t pid, const QString& scratch)
{
    QLockFile own(scratch);
    if (!own.tryLock(0))
        return {};
    QFile file(scratch);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray contents = file.readAll();
    return QByteArray::number(qint64(pid)) + contents.mid(contents.indexOf('\n'));
}

pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

struct Paused
{
    pid_t pid = fork();
    Paused()
    {
        if (pid == 0) {
            pause();
            _exit(0);
        }
    }
    ~Paused() { test::killChild(pid); }
};

TEST(LockFileTest, TakesOverOnlyALockWhoseOwnerIsGone)
{
    struct Row
    {
        const char* name;
        // Lays the lock file at the path; whatever it returns lives as long as the row.
        std::function<std::shared_ptr<void>(const test::TempDir&, const QString&)> lay;
        bool takenAtOnce;
    };
    const auto leftover = [](const QByteArray& bytes) {
        return [bytes](const test::TempDir& dir, const QString& path) -> std::shared_ptr<void> {
            EXPECT_TRUE(dir.write(QFileInfo(path).fileName(), bytes));
            EXPECT_TRUE(makeOld(path));
            return nullptr;
        };
    };
    const std::vector<Row> rows{
        {"robustness: empty, left by a process killed as it created it", leftover({}), true},
        {"robustness: zeroed by a crash", leftover(QByteArray(40, '\0')), true},
        {"robustness: cut short before its first line ended", leftover("123"), true},
        {"robustness: naming a process of this host that has ended",
         [](const test::TempDir& dir, const QString& path) -> std::shared_ptr<void> {
             EXPECT_TRUE(dir.write(QFileInfo(path).fileName(),
                                   lockNaming(endedProcess(), dir.filePath(u"scratch"_s))));
             return nullptr;
         },
         true},
        {"nominal: empty, just created: its owner may be writing it this instant",
         [](const test::TempDir& dir, const QString& path) -> std::shared_ptr<void> {
             EXPECT_TRUE(dir.write(QFileInfo(path).fileName(), {}));
             return nullptr;
         },
         false},
        {"nominal: empty and old, but still held open by its owner, who runs",
         [](const test::TempDir&, const QString& path) -> std::shared_ptr<void> {
             auto owner = std::make_shared<QLockFile>(path);
             EXPECT_TRUE(owner->tryLock(0));
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(0));
             EXPECT_TRUE(makeOld(path));
             return owner;
         },
         false},
        {"nominal: naming a process of this host that runs",
         [](const test::TempDir& dir, const QString& path) -> std::shared_ptr<void> {
             auto owner = std::make_shared<Paused>();
             EXPECT_TRUE(dir.write(QFileInfo(path).fileName(),
                                   lockNaming(owner->pid, dir.filePath(u"scratch"_s))));
             EXPECT_TRUE(makeOld(path));
             return owner;
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempDir dir;
        const QString path = dir.filePath(u"folder.lock"_s);
        const auto owner = row.lay(dir, path);
        QLockFile lock(path);
        // As the locks held while a project is open: never stale by age.
        lock.setStaleLockTime(0);
        EXPECT_EQ(tryLockTakingOver(lock, milliseconds(0)), row.takenAtOnce);
        EXPECT_EQ(lock.isLocked(), row.takenAtOnce);
    }
}

TEST(LockFileTest, ALockLeftUnwrittenIsTakenOnceItsOwnerWouldHaveWrittenIt)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"folder.lock"_s);
    ASSERT_TRUE(dir.write(u"folder.lock"_s, {}));
    QLockFile lock(path);
    lock.setStaleLockTime(0);
    EXPECT_TRUE(tryLockTakingOver(lock, kUnwrittenLockGrace * 10));
    // Now named as this process's.
    qint64 pid = 0;
    QString host;
    QString app;
    EXPECT_TRUE(lock.getLockInfo(&pid, &host, &app));
    EXPECT_EQ(pid, qint64(getpid()));
}

} // namespace
} // namespace ks::app
