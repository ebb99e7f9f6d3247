/*
 * Remembers what each text file of a project folder held when it was last read or written, and
 * tells later which files have changed on disk. A file's size, times and inode are compared first;
 * its content is read and hashed when these differ or were taken too soon after a write to prove
 * anything. The free functions at the top walk the folder and read files, and the record's methods
 * turn what they find into entries keyed by the encoded relative path. The racy, held and
 * beside-objects sets shadow the entry table, so a change to one has to keep the others in step.
 */
#include "app/storage/filerecord.h"

#include "app/storage/folderwalk.h"
#include "app/storage/foldersnapshot.h"
#include "app/storage/projectfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#if defined(Q_OS_LINUX)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

namespace ks::app {

namespace {

// Stamps, clock readings and granularities are all counted in nanoseconds, so they can be added
// and compared without conversion.
constexpr std::int64_t second = 1'000'000'000;

// Reads the wall clock rather than a monotonic one, because the result is compared with the
// modification times the file system writes.
std::int64_t recordClockNow()
{
#if defined(Q_OS_LINUX)
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * second + now.tv_nsec;
#else
    return QDateTime::currentMSecsSinceEpoch() * 1'000'000;
#endif
}

// How close to the moment a stamp was taken a later write can come and still leave the same
// times behind. Times in whole seconds betray a coarse file system (FAT keeps two seconds);
// elsewhere the kernel's clock tick, a few milliseconds.
std::int64_t granularityOf(const ProjectFileRecord::Stamp& stamp)
{
    // A file modified at exactly 10 s counts as settled from 12 s on; one modified at 10.005 s
    // from 10.025 s on. A time that falls on a whole second by chance on a fine-grained file
    // system just gets the longer wait, which costs an extra read and no missed change.
    return stamp.modified % second == 0 ? 2 * second : 20'000'000;
}

// Seeds drawn once per process: no other program can choose texts whose digests meet.
std::pair<std::size_t, std::size_t> digestSeeds()
{
    // A digest is comparable only with digests made in the same process, since the next run draws
    // other seeds. Digests must therefore not be stored on disk or handed to another program.
    static const std::pair<std::size_t, std::size_t> seeds{
        std::size_t(QRandomGenerator::system()->generate64()),
        std::size_t(QRandomGenerator::system()->generate64())};
    return seeds;
}

// project.json and the category files: few, small, and the files a merge most often needs.
bool isAlwaysKept(const QByteArray& key)
{
    return key == "project.json" || key.startsWith("taxonomy/");
}

// Decides by the suffix after the last dot, without regard to ASCII case: "a.tar.JSON" is tracked,
// while "notes." and "notes" are not. It works on the raw bytes and builds no string, as the walk
// calls it for each file name it meets.
bool isTrackedName(const char* name, std::size_t length)
{
    const char* dot = nullptr;
    for (std::size_t i = length; i > 0; --i)
        if (name[i - 1] == '.') {
            dot = name + i;
            break;
        }
    if (!dot)
        return false;
    // The longest known suffix has four letters, so the size check below rejects longer ones
    // before anything is copied here. A longer suffix added to the list needs both this buffer and
    // that limit raised.
    char suffix[5];
    const std::size_t size = std::size_t(name + length - dot);
    if (size == 0 || size > 4)
        return false;
    for (std::size_t i = 0; i < size; ++i)
        suffix[i] = char(dot[i] >= 'A' && dot[i] <= 'Z' ? dot[i] - 'A' + 'a' : dot[i]);
    const std::string_view view(suffix, size);
    return view == "json" || view == "md" || view == "txt" || view == "yaml" || view == "yml";
}

} // namespace

// Recognises a tracked name followed by a dot and six ASCII letters or digits. For
// "notes.md.aB3xY9", 15 bytes long, the dot is found at index 8 and the remaining "notes.md" is a
// tracked name. "photo.png.aB3xY9" fails at that last step.
bool isTextBeingWrittenName(const char* name, std::size_t length)
{
    // The temporary name the checked replace and QSaveFile give the new text.
    constexpr std::size_t random = 6;
    if (length <= random + 1 || name[length - random - 1] != '.')
        return false;
    for (std::size_t i = length - random; i < length; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return isTrackedName(name, length - random - 1);
}

// Covers the writes of text files and also copies of files of any kind, whose temporary name does
// not tell what they will become. "qt_temp.aB3xY9" has 8 + 6 = 14 bytes and matches here; other
// names are left to the text check.
bool isWriteUnderWayName(const char* name, std::size_t length)
{
    // The name QFile::copy gives the copy until it is whole.
    constexpr std::string_view copying = "qt_temp.";
    constexpr std::size_t random = 6;
    if (length == copying.size() + random && std::string_view(name, copying.size()) == copying) {
        bool letters = true;
        for (std::size_t i = copying.size(); i < length; ++i) {
            const char c = name[i];
            letters = letters
                      && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        }
        if (letters)
            return true;
    }
    return isTextBeingWrittenName(name, length);
}

namespace {

// Applies to a whole key the name rules the walk applies to one entry, so that a path reported
// from elsewhere is judged alike. A key without a slash gives -1 and so starts at 0; one that ends
// in a slash has no name and is refused.
bool isTrackedKey(const QByteArray& key)
{
    const qsizetype slash = key.lastIndexOf('/');
    const qsizetype start = slash + 1;
    return start < key.size() && key.at(start) != '.'
           && isTrackedName(key.constData() + start, std::size_t(key.size() - start));
}

#if defined(Q_OS_LINUX)
// The inode is part of the stamp so that a file replaced by another with the same size and times
// still compares as different.
ProjectFileRecord::Stamp stampFrom(const struct stat& status)
{
    return {std::int64_t(status.st_size),
            std::int64_t(status.st_mtim.tv_sec) * second + status.st_mtim.tv_nsec,
            std::int64_t(status.st_ctim.tv_sec) * second + status.st_ctim.tv_nsec,
            std::uint64_t(status.st_ino)};
}

// Calls back with the relative path and the stamp of every file of the group below the
// folder, as the snapshots count them: hidden entries left out, linked folders not entered,
// a linked file only when its target lies inside the folder. The path lives in a buffer that
// is reused, so a caller that finds nothing new builds nothing; files of the other group and
// files the caller skips are passed over by name, without a look at their status.
struct FolderFileWalk
{
    FileGroup group;
    // The three callbacks are held by reference, so they must outlive the walk. The struct is
    // filled as an aggregate, which makes the order of these members part of its use.
    const std::function<bool(const QByteArray&)>& skip;
    const std::function<void(const QByteArray&, const ProjectFileRecord::Stamp&)>& visit;
    const std::function<void(const QByteArray&)>& underWay;
    QByteArray root;
    QByteArray canonicalRoot;
    QByteArray path; // relative, "/" separated

    // Reads the member path, so the walk must have put the entry's name there before calling. The
    // skip callback runs last and is asked only about files of the right group that are not
    // half-written.
    bool wanted(const char* name, std::size_t length) const
    {
        const bool tracked = isTrackedName(name, length);
        if (group != FileGroup::Every && tracked != (group == FileGroup::TrackedText))
            return false;
        // A half-written file is passed over even when both groups are asked for: it would be
        // gone, or have its final name, by the time anyone used it. Callers that care learn of it
        // through underWay.
        return !(!tracked && isWriteUnderWayName(name, length))
               && !(skip && skip(QByteArray::fromRawData(path.constData(), path.size())));
    }

    void linkedFile(int directory, const char* name)
    {
        // Resolved at the first link met and kept for the rest of the walk, so a folder without
        // links never pays for it. If the root cannot be resolved, a path stands in that is not
        // empty, so the attempt is not repeated for each link.
        if (canonicalRoot.isEmpty()) {
            char* resolved = realpath(root.constData(), nullptr);
            canonicalRoot = resolved ? QByteArray(resolved) : QByteArray("/nonexistent");
            free(resolved);
        }
        const QByteArray full = root + '/' + path;
        char* target = realpath(full.constData(), nullptr);
        // The slash added to the root keeps a sibling out: with the root "/p/a", a target
        // "/p/ab/x.md" would otherwise pass as inside. A link that leads nowhere gives a null
        // target and is dropped.
        const bool inside = target && QByteArray(target).startsWith(canonicalRoot + '/');
        free(target);
        struct stat status;
        // Without the no-follow flag this reads the status of the target, so the stamp changes
        // when the linked content does.
        if (inside && fstatat(directory, name, &status, 0) == 0 && S_ISREG(status.st_mode))
            visit(QByteArray::fromRawData(path.constData(), path.size()), stampFrom(status));
    }

    // Takes over the descriptor it is given, whether it succeeds or not. Each level of folders
    // keeps one descriptor open while its subfolders are walked.
    void walk(int directory)
    {
        // From here the descriptor belongs to the directory stream and closedir closes it; only
        // when no stream could be made must it be closed by hand.
        DIR* dir = fdopendir(directory);
        if (!dir) {
            close(directory);
            return;
        }
        const qsizetype base = path.size();
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::size_t length = strlen(entry->d_name);
            // Cuts off the name of the previous entry, or whatever a subfolder's walk left, before
            // the next name is added to the shared buffer.
            path.truncate(base);
            if (base > 0)
                path.append('/');
            path.append(entry->d_name, qsizetype(length));
            if (underWay && group != FileGroup::TrackedText && entry->d_type != DT_DIR
                && isWriteUnderWayName(entry->d_name, length))
                underWay(QByteArray::fromRawData(path.constData(), path.size()));
            // Saves the status call when the directory entry itself says this is a regular file.
            // Some file systems report no type, and links and folders have others; these go on to
            // the status below, and the name is judged there.
            if (entry->d_type == DT_REG && !wanted(entry->d_name, length))
                continue;
            struct stat status;
            // An entry that vanished since the folder was read is passed over, as if it had never
            // been listed.
            if (fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(status.st_mode)) {
                // Refusing links here matters although the status said folder: if the folder was
                // exchanged for a link in between, the open fails instead of leading the walk
                // elsewhere.
                const int sub = openat(dirfd(dir), entry->d_name,
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0)
                    walk(sub);
            } else if (!wanted(entry->d_name, length)) {
                continue;
            } else if (S_ISLNK(status.st_mode)) {
                linkedFile(dirfd(dir), entry->d_name);
            } else if (S_ISREG(status.st_mode)) {
                visit(QByteArray::fromRawData(path.constData(), path.size()), stampFrom(status));
            }
        }
        path.truncate(base);
        closedir(dir);
    }
};
#endif

// Both callbacks may be given a key that borrows the walk's buffer on Linux, so a caller that
// wants to keep one has to copy its bytes.
void forEachTrackedFile(const QString& folder,
                        const std::function<void(const QByteArray&,
                                                 const ProjectFileRecord::Stamp&)>& visit,
                        const std::function<bool(const QByteArray&)>& skip = {})
{
    forEachFolderFile(folder, FileGroup::TrackedText, skip, visit);
}

// Another program may put a pipe or a link to a device where a file was: read as the loader
// reads.
std::optional<QByteArray> readAll(const QString& path)
{
    std::optional<ProjectFileRecord::Stamp> stamp;
    return ProjectFileRecord::readStamped(path, stamp);
}

} // namespace

void forEachFolderFile(
    const QString& folder, FileGroup group, const std::function<bool(const QByteArray&)>& skip,
    const std::function<void(const QByteArray&, const ProjectFileRecord::Stamp&)>& visit,
    const std::function<void(const QByteArray&)>& underWay)
{
    if (folder.isEmpty())
        return;
#if defined(Q_OS_LINUX)
    FolderFileWalk walk{group, skip, visit, underWay, QFile::encodeName(folder), {}, {}};
    // The project folder itself may be a link, as the no-follow flag is missing here; only folders
    // below it are refused when they are links.
    const int root = open(walk.root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root >= 0)
        walk.walk(root);
#else
    const QDir dir(folder);
    QStringList leftovers;
    for (const QString& path : projectFolderFiles(folder, &leftovers)) {
        const QByteArray key = QFile::encodeName(path);
        if ((group != FileGroup::Every
             && isTrackedTextPath(path) != (group == FileGroup::TrackedText))
            || (skip && skip(key)))
            continue;
        // A file that vanished after it was listed yields no stamp and is left out.
        if (const auto stamp = ProjectFileRecord::stampOf(dir.filePath(path)))
            visit(key, *stamp);
    }
    if (underWay && group != FileGroup::TrackedText)
        for (const QString& path : leftovers)
            underWay(QFile::encodeName(path));
#endif
}

// Works in two passes on Linux: one walk collects the names, then up to four threads look up the
// stamps. The result keeps the order of the walk whatever thread finishes first, because each
// stamp is stored at the index of its name.
std::vector<std::pair<QByteArray, ProjectFileRecord::Stamp>>
stampedFolderFiles(const QString& folder, const std::function<void(const QByteArray&)>& underWay)
{
    std::vector<std::pair<QByteArray, ProjectFileRecord::Stamp>> found;
#if defined(Q_OS_LINUX)
    // The walk names each file it would look at to the skip, which passes it over unlooked.
    std::vector<QByteArray> names;
    const std::function<bool(const QByteArray&)> list = [&names](const QByteArray& path) {
        // Copies the bytes, as the path given here points into the buffer that the walk overwrites
        // with the next entry.
        names.emplace_back(path.constData(), path.size());
        return true;
    };
    // Stays empty on purpose: calling it would throw, but the skip above returns true for each
    // file, so the walk never reaches a visit.
    const std::function<void(const QByteArray&, const ProjectFileRecord::Stamp&)> none;
    forEachFolderFile(folder, FileGroup::Every, list, none, underWay);
    const QByteArray root = QFile::encodeName(folder) + '/';
    QByteArray canonicalRoot;
    if (char* resolved = realpath(QFile::encodeName(folder).constData(), nullptr)) {
        canonicalRoot = QByteArray(resolved) + '/';
        free(resolved);
    }
    std::vector<std::optional<ProjectFileRecord::Stamp>> stamps(names.size());
    // Hands out the indexes: each thread takes the next one with a single atomic step, so no two
    // threads write the same stamp and the vector needs no lock.
    std::atomic<std::size_t> next = 0;
    const auto look = [&] {
        // Each file is looked up in its folder, held open while the files come from it: a
        // look-up of the whole path again for each of tens of thousands of files costs more
        // than the look at the file itself.
        QByteArray parent;
        int parentHandle = -1;
        const auto closeParent = qScopeGuard([&parentHandle] {
            if (parentHandle >= 0)
                ::close(parentHandle);
        });
        for (std::size_t i = next++; i < names.size(); i = next++) {
            const QByteArray& name = names[i];
            const qsizetype slash = name.lastIndexOf('/');
            const QByteArrayView folderOf =
                slash < 0 ? QByteArrayView("") : QByteArrayView(name).first(slash);
            // Names from one folder mostly follow each other, so the open handle is usually still
            // the right one. A failed open leaves -1, which makes the next file try again, while
            // this file falls back to a look-up of its whole path.
            if (parentHandle < 0 || folderOf != QByteArrayView(parent)) {
                if (parentHandle >= 0)
                    ::close(parentHandle);
                parent = folderOf.toByteArray();
                parentHandle = ::open((root + parent).constData(),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            }
            // For a file at the top, slash is -1, so the name starts at offset 0 and the parent is
            // the root itself.
            struct stat status;
            const bool looked =
                parentHandle >= 0
                    ? ::fstatat(parentHandle, name.constData() + slash + 1, &status,
                                AT_SYMLINK_NOFOLLOW)
                          == 0
                    : lstat((root + name).constData(), &status) == 0;
            if (!looked)
                continue;
            if (S_ISLNK(status.st_mode)) {
                const QByteArray full = root + name;
                // As the walk takes a link: only to a file inside the folder.
                char* target = realpath(full.constData(), nullptr);
                const bool inside = target && !canonicalRoot.isEmpty()
                                    && QByteArray(target).startsWith(canonicalRoot);
                free(target);
                // This second look follows the link and overwrites the status, so the stamp and
                // the test for a regular file below are those of the target.
                if (!inside || ::stat(full.constData(), &status) != 0)
                    continue;
            }
            if (S_ISREG(status.st_mode))
                stamps[i] = stampFrom(status);
        }
    };
    {
        // The inner block matters: a jthread joins when it is destroyed, so all helpers have
        // finished before the stamps are read below.
        std::vector<std::jthread> helpers;
        // One helper is added for each 256 names passed, up to three. With 600 names, 256 and 512
        // lie below and 768 does not, so two helpers run beside the calling thread; with 256 or
        // fewer it works alone.
        for (int t = 1; t < 4 && std::size_t(t) * 256 < names.size(); ++t)
            helpers.emplace_back(look);
        look();
    }
    found.reserve(names.size());
    // Names without a stamp vanished meanwhile, are not regular files or are links that lead
    // outside; they are left out. The names are moved, so the list is spent afterwards.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (stamps[i])
            found.emplace_back(std::move(names[i]), *stamps[i]);
#else
    const auto visit = [&found](const QByteArray& path, const ProjectFileRecord::Stamp& stamp) {
        found.emplace_back(QByteArray(path.constData(), path.size()), stamp);
    };
    forEachFolderFile(folder, FileGroup::Every, {}, visit, underWay);
#endif
    return found;
}

// Follows links, so a link is stamped as its target and a dangling one looks like a missing file.
// Outside Linux the times have only milliseconds and the inode is 0, which leaves size and times
// to tell files apart.
std::optional<ProjectFileRecord::Stamp> ProjectFileRecord::stampOf(const QString& path)
{
#if defined(Q_OS_LINUX)
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return stampFrom(status);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return Stamp{info.size(),
                 info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch() * 1'000'000,
                 info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch()
                     * 1'000'000,
                 0};
#endif
}

namespace {

// Shared by the whole process and read by each call of readStamped, hence atomic.
std::atomic<qint64> readLimit{ProjectFileRecord::kMaxReadSize};

} // namespace

qint64 ProjectFileRecord::maxReadSize()
{
    return readLimit.load(std::memory_order_relaxed);
}

// Can lower the bound but not raise it past kMaxReadSize. Each scope restores the value it
// displaced, so overlapping scopes must end in the reverse order of their start.
ProjectFileRecord::ScopedReadLimit::ScopedReadLimit(qint64 bytes)
    : previous_(readLimit.exchange(std::min(bytes, kMaxReadSize)))
{
}

ProjectFileRecord::ScopedReadLimit::~ScopedReadLimit()
{
    readLimit.store(previous_);
}

// Without an answer, as for a negative handle or on systems other than Linux, the caller has to
// take the stamp by path.
std::optional<ProjectFileRecord::Stamp> ProjectFileRecord::stampOfHandle(int handle)
{
#if defined(Q_OS_LINUX)
    struct stat status;
    if (handle < 0 || ::fstat(handle, &status) != 0)
        return std::nullopt;
    return stampFrom(status);
#else
    Q_UNUSED(handle);
    return std::nullopt;
#endif
}

// Returns the whole content or nothing, never a part. The stamp is reset first, so one left over
// from an earlier call cannot be taken for this file's; problem may be null and is written only on
// failure.
std::optional<QByteArray> ProjectFileRecord::readStamped(const QString& path,
                                                         std::optional<Stamp>& stamp,
                                                         ReadProblem* problem)
{
    stamp.reset();
    const qint64 limit = maxReadSize();
    const auto fail = [problem](ReadProblem why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
#if defined(Q_OS_LINUX)
    // One open, one fstat and the reads: no lookup of the path for a separate stat, and the
    // stamp belongs to the very file whose bytes are returned. Opened without waiting, so
    // that a pipe is seen for what it is instead of holding the program until someone
    // writes into it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // Opening a socket fails with ENXIO: something is there, but it is not a regular file. Other
    // failures, such as a missing file, count as unreadable.
    if (fd < 0)
        return fail(errno == ENXIO ? ReadProblem::NotRegular : ReadProblem::Unreadable);
    struct stat status;
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(fd);
        return fail(ReadProblem::Unreadable);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(ReadProblem::NotRegular);
    }
    // Refused by size before any memory is set aside; the check in the loop catches a file that
    // grows past the bound afterwards.
    if (status.st_size > limit) {
        ::close(fd);
        return fail(ReadProblem::TooLarge);
    }
    // The size is a hint: the file may grow or shrink while it is read, and a file of the
    // proc file system reports none; the reads go on until the end of the file, or until it
    // has grown past the bound.
    QByteArray bytes(qsizetype(std::max<off_t>(status.st_size, 0)), Qt::Uninitialized);
    qsizetype filled = 0;
    bool failed = false;
    bool tooLarge = false;
    for (;;) {
        // The buffer is full, but only a read that returns 0 proves the end. With a limit of 100,
        // a file of exactly 100 bytes passes, since 100 is not over the limit and the next read
        // finds nothing; if 4 more bytes have come, filled becomes 104 and the next turn gives up.
        if (filled == bytes.size()) {
            if (filled > limit) {
                tooLarge = true;
                break;
            }
            // A small buffer on the stack takes this probe, so the common case, where nothing
            // follows, does not enlarge the result.
            char more[4096];
            const ssize_t count = ::read(fd, more, sizeof more);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                failed = count < 0;
                break;
            }
            bytes.append(more, qsizetype(count));
            filled += count;
            continue;
        }
        const ssize_t count = ::read(fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // The file ended before the size it had reported; the unfilled tail holds
            // uninitialised bytes and has to be cut off.
            failed = count < 0;
            bytes.truncate(filled);
            break;
        }
        filled += count;
    }
    ::close(fd);
    if (tooLarge)
        return fail(ReadProblem::TooLarge);
    if (failed)
        return fail(ReadProblem::Unreadable);
    // This status was taken before the first read. If someone writes during the reads, the file's
    // later stamp differs from this one, and the next comparison looks at the content again.
    stamp = stampFrom(status);
    return bytes;
#else
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return fail(ReadProblem::Unreadable);
    if (!info.isFile())
        return fail(ReadProblem::NotRegular);
    if (info.size() > limit)
        return fail(ReadProblem::TooLarge);
    stamp = stampOf(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(ReadProblem::Unreadable);
    // One byte more than allowed is asked for, which tells a file of exactly the limit from one
    // that has grown beyond it.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return fail(ReadProblem::TooLarge);
    return bytes;
#endif
}

std::int64_t ProjectFileRecord::fileSystemClock()
{
    return recordClockNow();
}

// Whether a write after takenAt would be sure to show in the stamp. A stamp that is not settled
// proves nothing by being equal.
bool ProjectFileRecord::settledAt(const Stamp& stamp, std::int64_t takenAt)
{
    return stamp.modified + granularityOf(stamp) <= takenAt;
}

void ProjectFileRecord::clear()
{
    folder_.clear();
    entries_.clear();
    racy_.clear();
    held_.clear();
    besideObjects_.clear();
}

// Keys are relative to the folder, so entries of another folder would name the wrong files and are
// dropped. Naming the same folder again, in whatever spelling cleans to the same path, keeps the
// record.
void ProjectFileRecord::useFolder(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (absolute == folder_)
        return;
    clear();
    folder_ = absolute;
}

QString ProjectFileRecord::pathOf(const QByteArray& key) const
{
    return folder_ + u'/' + QFile::decodeName(key);
}

bool ProjectFileRecord::contains(const QString& relativePath) const
{
    return entries_.contains(QFile::encodeName(relativePath));
}

// The digests made ahead that are still wanted, found by the bytes' own data: while the
// entry holds them, that data is neither freed nor changed in place (a write to it copies it
// first), so bytes with that data and size are those very bytes. Only large bytes are looked
// up: small ones are hashed sooner than the list is searched.
class ProjectFileRecord::KnownDigest
{
public:
    KnownDigest(QByteArray bytes, Digest digest);
    ~KnownDigest();
    // The list holds the address of each object, so a copy would go unlisted and a moved one would
    // leave a stale address.
    KnownDigest(const KnownDigest&) = delete;
    KnownDigest& operator=(const KnownDigest&) = delete;

    static std::optional<Digest> find(const QByteArray& bytes);
    static constexpr qsizetype lookedUpFrom = 1024 * 1024;

private:
    static std::mutex& mutex();
    static std::vector<const KnownDigest*>& known();

    QByteArray bytes_;
    Digest digest_;
};

ProjectFileRecord::KnownDigest::KnownDigest(QByteArray bytes, Digest digest)
    : bytes_(std::move(bytes)), digest_(digest)
{
    const std::lock_guard lock(mutex());
    known().push_back(this);
}

ProjectFileRecord::KnownDigest::~KnownDigest()
{
    const std::lock_guard lock(mutex());
    std::erase(known(), this);
}

std::optional<ProjectFileRecord::Digest>
ProjectFileRecord::KnownDigest::find(const QByteArray& bytes)
{
    // Small bytes may be listed too, but they are never found: below 1 MiB the caller simply
    // hashes them.
    if (bytes.size() < lookedUpFrom)
        return std::nullopt;
    const std::lock_guard lock(mutex());
    // Compares addresses, not contents, so equal bytes in another buffer are not found and are
    // hashed in the normal way.
    for (const KnownDigest* entry : known())
        if (entry->bytes_.constData() == bytes.constData() && entry->bytes_.size() == bytes.size())
            return entry->digest_;
    return std::nullopt;
}

std::mutex& ProjectFileRecord::KnownDigest::mutex()
{
    static std::mutex guard;
    return guard;
}

std::vector<const ProjectFileRecord::KnownDigest*>& ProjectFileRecord::KnownDigest::known()
{
    static std::vector<const KnownDigest*> entries;
    return entries;
}

// The digest stays known for as long as the caller keeps the returned pointer. It is computed
// before the entry is made, so the lock is not held while hashing.
std::shared_ptr<const ProjectFileRecord::KnownDigest>
ProjectFileRecord::knowDigestOf(const QByteArray& bytes)
{
    return std::make_shared<const KnownDigest>(bytes, digestOf(bytes));
}

ProjectFileRecord::Digest ProjectFileRecord::digestOf(const QByteArray& bytes)
{
    if (const std::optional<Digest> known = KnownDigest::find(bytes))
        return *known;
    const auto [firstSeed, secondSeed] = digestSeeds();
    Digest digest;
    // The raw size and the carriage returns describe the bytes as given, while the size and hashes
    // below describe the text that trackedTextBytes makes of them. This lets a comparison ask for
    // the same text or for the same bytes.
    digest.rawSize = bytes.size();
    digest.carriageReturns = bytes.contains('\r');
    const QByteArray text = trackedTextBytes(bytes);
    digest.size = text.size();
    digest.first = qHashBits(text.constData(), std::size_t(text.size()), firstSeed);
    digest.second = qHashBits(text.constData(), std::size_t(text.size()), secondSeed);
    return digest;
}

// Answers whether the bytes are the recorded ones exactly, not just the same text. Kept bytes
// settle it directly. Otherwise the digest can vouch for raw bytes only if neither side has a
// carriage return; when one has, the answer is false, even for bytes that are in fact equal.
bool ProjectFileRecord::bytesMatch(const Digest& digest, const QByteArray& kept,
                                   const QByteArray& bytes)
{
    if (!kept.isNull())
        return kept == bytes;
    // The sizes are compared first, which spares hashing most contents that differ.
    if (digest.carriageReturns || bytes.size() != digest.rawSize)
        return false;
    const Digest theirs = digestOf(bytes);
    return !theirs.carriageReturns && theirs.sameText(digest);
}

bool ProjectFileRecord::holds(const QString& relativePath, const QByteArray& bytes) const
{
    const auto it = entries_.constFind(QFile::encodeName(relativePath));
    return it != entries_.cend() && bytesMatch(it->digest, it->kept, bytes);
}

// Looser than holds: the digests of the texts are compared, so bytes that trackedTextBytes maps to
// the same text count as equal.
bool ProjectFileRecord::hasRecordedText(const QString& relativePath,
                                        const QByteArray& bytes) const
{
    const auto it = entries_.constFind(QFile::encodeName(relativePath));
    return it != entries_.cend() && digestOf(bytes).sameText(it->digest);
}

// Gives the kept base if there is one, else the content on disk as long as its text still matches
// the digest. Once the file has changed without a kept base, the old text cannot be had and
// nothing is returned. A caller that has read the file already passes it in onDisk and saves a
// second read.
std::optional<QByteArray> ProjectFileRecord::recordedBytes(const QString& relativePath,
                                                           const QByteArray* onDisk) const
{
    const QByteArray key = QFile::encodeName(relativePath);
    const auto it = entries_.constFind(key);
    if (it == entries_.cend())
        return std::nullopt;
    if (!it->kept.isNull())
        return it->kept;
    auto bytes = onDisk ? std::optional<QByteArray>(*onDisk) : readAll(pathOf(key));
    if (!bytes || !digestOf(*bytes).sameText(it->digest))
        return std::nullopt;
    return bytes;
}

bool ProjectFileRecord::keepsBase(const QString& relativePath) const
{
    const auto it = entries_.constFind(QFile::encodeName(relativePath));
    return it != entries_.cend() && !it->kept.isNull();
}

// Has to be called while the file still holds the recorded text, as that is where the base is read
// from. The key goes into held_ only if the base was added here, so that releaseBases leaves the
// permanently kept ones alone.
bool ProjectFileRecord::holdBase(const QString& relativePath)
{
    const QByteArray key = QFile::encodeName(relativePath);
    const auto it = entries_.find(key);
    if (it == entries_.end())
        return false;
    if (!it->kept.isNull())
        return true;
    auto bytes = recordedBytes(relativePath);
    if (!bytes)
        return false;
    it->kept = std::move(*bytes);
    held_.insert(key);
    return true;
}

// For a caller that has the recorded bytes at hand. They are not compared with the digest, so
// passing others would make later comparisons run against a wrong base. An existing base is not
// replaced.
void ProjectFileRecord::keepBase(const QString& relativePath, const QByteArray& bytes)
{
    const QByteArray key = QFile::encodeName(relativePath);
    const auto it = entries_.find(key);
    if (it == entries_.end() || !it->kept.isNull())
        return;
    // A null value in kept means that there is no base, so null bytes cannot be stored as they
    // are.
    it->kept = bytes.isNull() ? QByteArray("") : bytes;
    held_.insert(key);
}

// Drops the bases that holdBase and keepBase added; the digests stay, so changes are still
// noticed.
void ProjectFileRecord::releaseBases()
{
    for (const QByteArray& key : std::as_const(held_))
        if (const auto it = entries_.find(key); it != entries_.end())
            it->kept.clear();
    held_.clear();
}

QStringList ProjectFileRecord::paths() const
{
    QStringList paths;
    paths.reserve(entries_.size());
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        paths.append(QFile::decodeName(it.key()));
    return paths;
}

QStringList ProjectFileRecord::pathsBesideObjects() const
{
    QStringList paths;
    paths.reserve(besideObjects_.size());
    for (const QByteArray& key : besideObjects_)
        paths.append(QFile::decodeName(key));
    return paths;
}

// The one place where a new or refreshed entry enters the table; it brings racy_ and
// besideObjects_ into line. held_ is left to the callers, because only they know whether a base
// came with the entry.
void ProjectFileRecord::setEntry(const QByteArray& given, Entry entry)
{
    // A key made by QFile::encodeName has room for three bytes a character, and the record
    // keeps one key per file of the project for as long as it is open: it keeps them at
    // their length.
    QByteArray key = given;
    key.squeeze();
    // Modified at 10.005 s and recorded at 10.010 s: 10.005 + 0.020 = 10.025 is later than 10.010,
    // so a second write could hide behind the same stamp and the file is marked racy. Recorded at
    // 10.030 s it would not be.
    if (entry.stamp.modified + granularityOf(entry.stamp) > entry.recordedAt)
        racy_.insert(key);
    else
        racy_.remove(key);
    if (!key.startsWith("objects/"))
        besideObjects_.insert(key);
    entries_.insert(key, std::move(entry));
}

// Tells whether the file still has the recorded text, reading it only when the stamp cannot
// decide. On success after a read, the entry gets the new stamp and time, so the caller should
// store it with setEntry, or the next look will read the file again.
bool ProjectFileRecord::holdsRecorded(Entry& entry, const QString& path,
                                      const std::optional<Stamp>& now)
{
    if (!now)
        return false;
    const bool racy = entry.stamp.modified + granularityOf(entry.stamp) > entry.recordedAt;
    if (*now == entry.stamp && !racy)
        return true;
    // Taken before the content is read: a write after this moment shows a later time.
    const std::int64_t readAt = recordClockNow();
    // The stamp comes before the bytes: a write between the two leaves an old stamp beside newer
    // content, which shows as a difference later. The other way round, the new stamp would cover
    // bytes that were never compared.
    const auto stamp = stampOf(path);
    const auto bytes = readAll(path);
    if (!stamp || !bytes || !digestOf(*bytes).sameText(entry.digest))
        return false;
    entry.stamp = *stamp;
    entry.recordedAt = readAt;
    return true;
}

// True when overwriting the file would lose nothing the record does not know of: a recorded file
// must still have its text, and an unrecorded one must not exist. The path is given apart from the
// key and is the one looked at.
bool ProjectFileRecord::safeToReplace(const QString& relativePath, const QString& path)
{
    const QByteArray key = QFile::encodeName(relativePath);
    const auto it = entries_.find(key);
    const auto now = stampOf(path);
    // A dangling link has no stamp, since stampOf follows it, so it is asked for separately;
    // something is there after all.
    if (it == entries_.end())
        return !now && !QFileInfo(path).isSymLink();
    Entry entry = *it;
    if (!holdsRecorded(entry, path, now))
        return false;
    setEntry(key, std::move(entry));
    return true;
}

void ProjectFileRecord::remember(const QString& relativePath, const QByteArray& bytes,
                                 std::optional<Stamp> stamp)
{
    const QByteArray key = QFile::encodeName(relativePath);
    // Without a stamp there is nothing to compare a later look with. The entry is dropped, and the
    // file will be reported as new if it exists.
    if (!stamp) {
        forget(relativePath);
        return;
    }
    // The new entry replaces any base held for the old content, so the key must leave held_ as
    // well; otherwise releaseBases would clear a base that belongs to the new entry.
    held_.remove(key);
    setEntry(key, Entry{digestOf(bytes), isAlwaysKept(key) ? bytes : QByteArray(), *stamp,
                        recordClockNow(), 0});
}

void ProjectFileRecord::forget(const QString& relativePath)
{
    const QByteArray key = QFile::encodeName(relativePath);
    entries_.remove(key);
    racy_.remove(key);
    held_.remove(key);
    besideObjects_.remove(key);
}

// Takes down the state of the given paths so that restore can bring it back. A path without an
// entry is saved too, as absent, which lets restore remove an entry that was added since.
ProjectFileRecord::Kept ProjectFileRecord::keep(const QStringList& relativePaths) const
{
    Kept kept;
    kept.saved_.reserve(std::size_t(relativePaths.size()));
    for (const QString& path : relativePaths) {
        Kept::Saved saved{QFile::encodeName(path), std::nullopt, false, false};
        if (const auto it = entries_.constFind(saved.key); it != entries_.cend())
            saved.entry = *it;
        saved.racy = racy_.contains(saved.key);
        saved.held = held_.contains(saved.key);
        kept.saved_.push_back(std::move(saved));
    }
    return kept;
}

// Builds a smaller record of the same folder through the same steps as an undo, so the racy and
// held marks come along with the entries.
ProjectFileRecord ProjectFileRecord::part(const QStringList& relativePaths) const
{
    ProjectFileRecord part;
    part.folder_ = folder_;
    part.restore(keep(relativePaths));
    return part;
}

ProjectFileRecord::Frozen ProjectFileRecord::frozen() const
{
    // A pass over the table copying a few words per file: the keys and kept bytes are
    // shared, and nothing changes them in place.
    Frozen frozen;
    frozen.items_.reserve(std::size_t(entries_.size()));
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        frozen.items_.push_back({it.key(), it->digest, it->kept});
    return frozen;
}

// Must run before containsKey or holds is used on the frozen copy: they search by halves, and the
// items come out of frozen() in the order of the table.
void ProjectFileRecord::Frozen::index()
{
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b) { return a.key < b.key; });
}

const ProjectFileRecord::Frozen::Item*
ProjectFileRecord::Frozen::find(const QByteArray& key) const
{
    const auto it = std::lower_bound(items_.begin(), items_.end(), key,
                                     [](const Item& item, const QByteArray& key) {
                                         return item.key < key;
                                     });
    return it != items_.end() && it->key == key ? &*it : nullptr;
}

bool ProjectFileRecord::Frozen::containsKey(const QByteArray& key) const
{
    return find(key) != nullptr;
}

bool ProjectFileRecord::Frozen::holds(const QString& relativePath, const QByteArray& bytes) const
{
    const Item* item = find(QFile::encodeName(relativePath));
    return item && bytesMatch(item->digest, item->kept, bytes);
}

// Writes the entries back directly instead of through setEntry, since the racy mark is restored as
// it was saved. Membership beside objects follows from the key alone. Paths that were not saved
// are untouched.
void ProjectFileRecord::restore(const Kept& kept)
{
    for (const Kept::Saved& saved : kept.saved_) {
        if (!saved.entry) {
            entries_.remove(saved.key);
            besideObjects_.remove(saved.key);
        } else {
            entries_.insert(saved.key, *saved.entry);
            if (!saved.key.startsWith("objects/"))
                besideObjects_.insert(saved.key);
        }
        if (saved.racy)
            racy_.insert(saved.key);
        else
            racy_.remove(saved.key);
        if (saved.held)
            held_.insert(saved.key);
        else
            held_.remove(saved.key);
    }
}

// Adds the files that have no entry yet and leaves existing entries as they are, so changes to
// recorded files remain to be found.
void ProjectFileRecord::recordOtherTextFiles()
{
    // Taken before the stamps: what a later look compares them with must not postdate them.
    const std::int64_t walkedAt = recordClockNow();
    std::vector<std::pair<QByteArray, Stamp>> missing;
    forEachTrackedFile(
        folder_,
        [&](const QByteArray& key, const Stamp& stamp) {
            missing.emplace_back(QByteArray(key.constData(), key.size()), stamp);
        },
        [&](const QByteArray& key) { return entries_.contains(key); });
    // The content is read after the walk has ended, so it may be newer than the stamp. The next
    // look then finds another stamp, or a racy one, and compares the text. A file that cannot be
    // read stays unrecorded.
    for (auto& [key, stamp] : missing)
        if (const auto bytes = readAll(pathOf(key)))
            setEntry(key, Entry{digestOf(*bytes), isAlwaysKept(key) ? *bytes : QByteArray(),
                                stamp, walkedAt, 0});
}

// Compares the whole folder with the record and returns files that came, went or differ in text. A
// file that was only touched is read once, its stamp is refreshed, and it is not reported.
QSet<QString> ProjectFileRecord::walkForChanges()
{
    QSet<QString> changed;
    // Marks the entries met in this walk by number, so nothing has to be reset beforehand; an
    // entry that still bears another number afterwards belongs to a file the walk did not find.
    const std::uint32_t walk = ++walk_;
    std::vector<QByteArray> suspects;
    forEachTrackedFile(folder_, [&](const QByteArray& key, const Stamp& stamp) {
        const auto it = entries_.find(key);
        if (it == entries_.end()) {
            changed.insert(QFile::decodeName(key));
            return;
        }
        it->seen = walk;
        // Set aside rather than read here, as differsOnDisk writes to the table. The key is copied
        // because it borrows the walk's buffer.
        if (stamp != it->stamp || racy_.contains(key))
            suspects.emplace_back(key.constData(), key.size());
    });
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        if (it->seen != walk)
            changed.insert(QFile::decodeName(it.key()));
    for (const QByteArray& key : suspects)
        if (differsOnDisk(key))
            changed.insert(QFile::decodeName(key));
    return changed;
}

// Looks at one file and also settles its entry: when the text is unchanged, the refreshed stamp is
// stored and the racy mark may fall away. A recorded file that is gone counts as different.
bool ProjectFileRecord::differsOnDisk(const QByteArray& key)
{
    const QString path = pathOf(key);
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        // A file that came: counted as the snapshots would count it.
        const QFileInfo info(path);
        if (!info.isFile())
            return false;
        // As in the walk, a link counts only if its target lies inside the folder, with the slash
        // keeping out a sibling whose name begins the same.
        if (info.isSymLink()) {
            const QString root = QFileInfo(folder_).canonicalFilePath();
            return info.canonicalFilePath().startsWith(root + u'/');
        }
        return true;
    }
    Entry entry = *it;
    if (!holdsRecorded(entry, path, stampOf(path)))
        return true;
    setEntry(key, std::move(entry));
    return false;
}

// Looks only at the paths it is given and at the racy ones, without a walk, so a change to another
// file goes unnoticed until it is named or walkForChanges runs.
QSet<QString> ProjectFileRecord::checkForChanges(const QSet<QByteArray>& candidates)
{
    QSet<QByteArray> keys = candidates;
    // Racy files are added because a write to them may have left the same stamp. The set is a
    // copy, which matters as differsOnDisk adds to and removes from racy_ during the loop.
    keys.unite(racy_);
    QSet<QString> changed;
    for (const QByteArray& key : std::as_const(keys))
        if (isTrackedKey(key) && differsOnDisk(key))
            changed.insert(QFile::decodeName(key));
    return changed;
}

} // namespace ks::app
