#include "app/storage/lockfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <thread>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

// Whether the lock file names no owner: it is empty, or its first line is not a process
// number (a file cut short or zeroed by a crash). A lock that names an owner is left to
// QLockFile, which knows whether that owner still runs.
bool namesNoOwner(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false; // gone meanwhile, or not ours to judge
    const QByteArray head = file.read(64);
    const qsizetype newline = head.indexOf('\n');
    if (newline <= 0)
        return true;
    bool number = false;
    return head.left(newline).toLongLong(&number) <= 0 || !number;
}

// Whether the lock file has named no owner for longer than its owner takes to write its name.
bool isUnwrittenLeftover(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return false;
    const qint64 age = info.fileTime(QFileDevice::FileModificationTime)
                           .msecsTo(QDateTime::currentDateTimeUtc());
    // A file from the future (a clock set back) says nothing of how long it has waited.
    return age > kUnwrittenLockGrace.count() && namesNoOwner(path);
}

} // namespace

bool tryLockTakingOver(QLockFile& lock, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError)
            return false;
        const QString path = lock.fileName();
        if (isUnwrittenLeftover(path)) {
            // Removed as QLockFile removes a stale lock: one remover at a time, the file
            // judged again under its lock, and only while no process holds it open (the
            // native lock its owner takes before it writes its name).
            QLockFile removing(path + u".rmlock"_s);
            if (removing.tryLock(0) && isUnwrittenLeftover(path) && lock.removeStaleLockFile())
                continue;
        }
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        // Looked at often rather than with QLockFile's growing pauses: a program that packs
        // call after call (an agent's server) takes a lock again a fraction of a second after
        // it let it go, and a waiter looking only every second or two would wait behind it
        // for its whole limit.
        std::this_thread::sleep_for(
            std::min<Clock::duration>(left, std::chrono::milliseconds(5)));
    }
}

} // namespace ks::app
