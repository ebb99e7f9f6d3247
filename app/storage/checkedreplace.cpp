#include "app/storage/checkedreplace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <utility>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ks::app {

namespace {

// The file a path names, following a symbolic link as a save through it would.
QString fileBehind(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// A name beside the target, in the form QSaveFile's temporaries take ("<name>.XXXXXX"), so
// that whatever a crash leaves behind is cleared the same way. The checks for outside
// changes know the name (isTextBeingWritten) and pass it over while the write lasts.
QString temporaryBeside(const QString& path)
{
    static const char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = path + u'.';
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return name;
}

#if defined(Q_OS_LINUX)

int exchangeOrPlace(const QByteArray& from, const QByteArray& to, unsigned int flags)
{
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags);
}

// The same file with the same content: the same inode, size and modification time. (A rename
// moves the change time on, so that says nothing once the file has been swapped out.)
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Untouched where it stands: the same file, and no change to it at all.
bool untouched(const struct stat& a, const struct stat& b)
{
    return sameFile(a, b) && a.st_ctim.tv_sec == b.st_ctim.tv_sec
        && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

mode_t creationMode()
{
    // The process's file creation mask, as any other file this program creates gets it; read
    // without setting it, which would race with other threads creating files.
    static const mode_t mode = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (!line.startsWith("Umask:"))
                    continue;
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(0666 & ~mask);
            }
        }
        return mode_t(0644);
    }();
    return mode;
}

// The new content, written (and synced, unless the caller syncs later) under a temporary
// name beside the target: its name in temporary, its inode in written. A name that is taken
// (by a temporary that a save cut short left, say) is passed over for another one.
bool writeTemporary(const QString& targetPath, QByteArray& temporary, const QByteArray& target,
                    const std::function<bool(QIODevice&)>& writer, struct stat& written,
                    bool sync = true)
{
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 32; ++attempt) {
        temporary = QFile::encodeName(temporaryBeside(targetPath));
        fd = ::open(temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    struct stat existing;
    const mode_t mode = ::stat(target.constData(), &existing) == 0 ? (existing.st_mode & 07777)
                                                                    : creationMode();
    bool ok = ::fchmod(fd, mode) == 0;
    if (ok) {
        QFile file;
        ok = file.open(fd, QIODevice::ReadWrite, QFileDevice::DontCloseHandle) && writer(file)
             && file.flush();
        file.close();
    }
    ok = ok && (!sync || ::fsync(fd) == 0) && ::fstat(fd, &written) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

// Puts the temporary, written and synced, in place of the target, checked against the
// expectation; written is the temporary's own status.
ReplaceOutcome placeOnLinux(const QByteArray& target, const QByteArray& temporary,
                            const struct stat& written, const ExpectedFile& expected)
{
    const QString targetPath = QFile::decodeName(target);
    const auto discard = [&](ReplaceOutcome outcome) {
        ::unlink(temporary.constData());
        return outcome;
    };

    if (!expected) {
        // A file that should not exist is only created: one that appeared came from someone
        // else.
        if (exchangeOrPlace(temporary, target, RENAME_NOREPLACE) == 0)
            return ReplaceOutcome::Replaced;
        if (errno == EEXIST)
            return discard(ReplaceOutcome::ChangedOutside);
        if (!unsupported(errno))
            return discard(ReplaceOutcome::Failed);
        if (QFileInfo::exists(targetPath))
            return discard(ReplaceOutcome::ChangedOutside);
        return ::rename(temporary.constData(), target.constData()) == 0
                   ? ReplaceOutcome::Replaced
                   : discard(ReplaceOutcome::Failed);
    }

    // The file is checked where it stands, and the exchange then confirms that the very file
    // checked, unchanged, is the one taken out of place: no other program ever sees a version
    // of ours that has not been checked against theirs.
    struct stat checked;
    if (::stat(target.constData(), &checked) != 0)
        return discard(errno == ENOENT ? ReplaceOutcome::ChangedOutside : ReplaceOutcome::Failed);
    if (!expected(targetPath))
        return discard(ReplaceOutcome::ChangedOutside);
    struct stat now;
    if (::stat(target.constData(), &now) != 0 || !untouched(now, checked))
        return discard(ReplaceOutcome::ChangedOutside);
    if (exchangeOrPlace(temporary, target, RENAME_EXCHANGE) == 0) {
        // The temporary name now holds what was in place.
        if (::lstat(temporary.constData(), &now) == 0 && sameFile(now, checked))
            return discard(ReplaceOutcome::Replaced);
        // Another program saved between the check and the exchange: its file goes back,
        // unless it has replaced the file once more since, in which case its newest version
        // is in place already.
        if (::stat(target.constData(), &now) == 0 && now.st_ino == written.st_ino
            && now.st_dev == written.st_dev)
            exchangeOrPlace(temporary, target, RENAME_EXCHANGE);
        return discard(ReplaceOutcome::ChangedOutside);
    }
    // Gone: another program deleted it, and a delete is a change like any other.
    if (errno == ENOENT)
        return discard(ReplaceOutcome::ChangedOutside);
    if (!unsupported(errno))
        return discard(ReplaceOutcome::Failed);
    // No exchange on this file system: the check came after the sync, right before the
    // rename.
    return ::rename(temporary.constData(), target.constData()) == 0
               ? ReplaceOutcome::Replaced
               : discard(ReplaceOutcome::Failed);
}

ReplaceOutcome replaceOnLinux(const QString& targetPath,
                              const std::function<bool(QIODevice&)>& writer,
                              const ExpectedFile& expected)
{
    const QByteArray target = QFile::encodeName(targetPath);
    QByteArray temporary;
    struct stat written;
    if (!writeTemporary(targetPath, temporary, target, writer, written))
        return ReplaceOutcome::Failed;
    return placeOnLinux(target, temporary, written, expected);
}

bool syncPath(const QByteArray& path, int flags, int (*sync)(int))
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = sync(fd) == 0;
    ::close(fd);
    return synced;
}

#endif

bool writeBytes(QIODevice& device, const QByteArray& bytes)
{
    return device.write(bytes) == bytes.size();
}

} // namespace

ReplaceOutcome replaceFileChecked(const QString& path,
                                  const std::function<bool(QIODevice&)>& writer,
                                  const ExpectedFile& expected)
{
    const QString target = fileBehind(path);
#if defined(Q_OS_LINUX)
    return replaceOnLinux(target, writer, expected);
#else
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || !writer(file) || !file.flush()) {
        file.cancelWriting();
        return ReplaceOutcome::Failed;
    }
    // The new content is written; only the rename remains once the target is checked.
    const bool exists = QFileInfo::exists(target);
    if (expected ? !exists || !expected(target) : exists) {
        file.cancelWriting();
        return ReplaceOutcome::ChangedOutside;
    }
    return file.commit() ? ReplaceOutcome::Replaced : ReplaceOutcome::Failed;
#endif
}

ReplaceOutcome replaceFileChecked(const QString& path, const QByteArray& bytes,
                                  const ExpectedFile& expected)
{
    return replaceFileChecked(
        path, [&bytes](QIODevice& device) { return writeBytes(device, bytes); }, expected);
}

StagedFiles::~StagedFiles()
{
    for (const Staged& staged : staged_)
        if (staged.pending)
            QFile::remove(staged.temporary);
}

bool StagedFiles::stage(const QString& path, const QByteArray& bytes)
{
    Staged staged;
    staged.target = fileBehind(path);
#if defined(Q_OS_LINUX)
    QByteArray temporary;
    struct stat written;
    if (!writeTemporary(staged.target, temporary, QFile::encodeName(staged.target),
                        [&bytes](QIODevice& device) { return writeBytes(device, bytes); },
                        written, false))
        return false;
    staged.temporary = QFile::decodeName(temporary);
    staged.device = std::uint64_t(written.st_dev);
    staged.inode = std::uint64_t(written.st_ino);
    staged.pending = true;
#else
    staged.bytes = bytes;
#endif
    staged_.push_back(std::move(staged));
    return true;
}

bool StagedFiles::sync()
{
#if defined(Q_OS_LINUX)
    // One flush of the file system holding them; where that fails (it also reports a write
    // error of any other file there that no one has been told of), each file on its own.
    std::vector<QByteArray> folders;
    for (const Staged& staged : staged_) {
        if (!staged.pending)
            continue;
        const QByteArray folder = QFile::encodeName(QFileInfo(staged.target).absolutePath());
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    bool flushed = !folders.empty();
    for (const QByteArray& folder : folders)
        flushed = flushed && syncPath(folder, O_RDONLY | O_DIRECTORY, ::syncfs);
    if (flushed)
        return true;
    for (const Staged& staged : staged_)
        if (staged.pending && !syncPath(QFile::encodeName(staged.temporary), O_RDONLY, ::fsync))
            return false;
#endif
    return true;
}

ReplaceOutcome StagedFiles::place(std::size_t index, const ExpectedFile& expected)
{
    if (index >= staged_.size())
        return ReplaceOutcome::Failed;
    Staged& staged = staged_[index];
#if defined(Q_OS_LINUX)
    if (!staged.pending)
        return ReplaceOutcome::Failed;
    staged.pending = false;
    struct stat written {};
    written.st_dev = dev_t(staged.device);
    written.st_ino = ino_t(staged.inode);
    return placeOnLinux(QFile::encodeName(staged.target), QFile::encodeName(staged.temporary),
                        written, expected);
#else
    return replaceFileChecked(staged.target, std::exchange(staged.bytes, {}), expected);
#endif
}

ReplaceOutcome removeFileChecked(const QString& path, const ExpectedFile& expected)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return ReplaceOutcome::Replaced;
#if defined(Q_OS_LINUX)
    const QString asidePath = temporaryBeside(path);
    const QByteArray target = QFile::encodeName(path);
    const QByteArray aside = QFile::encodeName(asidePath);
    struct stat checked;
    struct stat now;
    if (::lstat(target.constData(), &checked) != 0)
        return errno == ENOENT ? ReplaceOutcome::Replaced : ReplaceOutcome::Failed;
    if (!S_ISLNK(checked.st_mode)
        && (!expected(path) || ::lstat(target.constData(), &now) != 0
            || !untouched(now, checked)))
        return ReplaceOutcome::ChangedOutside;
    if (exchangeOrPlace(target, aside, RENAME_NOREPLACE) != 0) {
        if (errno == ENOENT)
            return ReplaceOutcome::Replaced;
        if (!unsupported(errno))
            return ReplaceOutcome::Failed;
        return QFile::remove(path) ? ReplaceOutcome::Replaced : ReplaceOutcome::Failed;
    }
    if (::lstat(aside.constData(), &now) == 0 && sameFile(now, checked))
        return ::unlink(aside.constData()) == 0 ? ReplaceOutcome::Replaced
                                                : ReplaceOutcome::Failed;
    // Back where it was; should another file have taken the name meanwhile, it stays aside
    // rather than overwrite that one.
    exchangeOrPlace(aside, target, RENAME_NOREPLACE);
    return ReplaceOutcome::ChangedOutside;
#else
    if (!info.isSymLink() && !expected(path))
        return ReplaceOutcome::ChangedOutside;
    return QFile::remove(path) ? ReplaceOutcome::Replaced : ReplaceOutcome::Failed;
#endif
}

} // namespace ks::app
