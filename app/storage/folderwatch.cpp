#include "app/storage/folderwatch.h"

#include <QFile>

#include <utility>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace ks::app {

FolderWatch::FolderWatch(FolderWatch&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(std::exchange(other.fd_, -1)),
      folders_(std::move(other.folders_))
{
}

FolderWatch& FolderWatch::operator=(FolderWatch&& other) noexcept
{
    if (this != &other) {
        stop();
        folder_ = std::move(other.folder_);
        fd_ = std::exchange(other.fd_, -1);
        folders_ = std::move(other.folders_);
    }
    return *this;
}

#if defined(Q_OS_LINUX)

namespace {

// File systems on which every change, whoever makes it, goes through this kernel. On network
// and FUSE file systems another machine or process can change files without an event here.
bool changesAreAllSeenHere(const QByteArray& path)
{
    struct statfs info;
    if (statfs(path.constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0xF2F52010: // f2fs
    case 0x2FC12FC1: // zfs
    case 0x794C7630: // overlayfs
    case 0x52654973: // reiserfs
    case 0x3153464A: // jfs
    case 0x4D44:     // vfat
    case 0x2011BAB0: // exfat
    case 0x7366746E: // ntfs3
    case 0x5346544E: // ntfs
    case 0x482B:     // hfsplus
        return true;
    default:
        return false;
    }
}

constexpr uint32_t folderEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE
                                  | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF
                                  | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// Adds a watch to the folder and every folder below it. False at the first folder that
// cannot be watched or read, and at a link: a change to a linked file is reported under its
// target's name, never under the link's.
bool watchTree(int fd, const QByteArray& root, const QByteArray& relative,
               QHash<int, QByteArray>& folders)
{
    const QByteArray path = relative.isEmpty() ? root : root + '/' + relative;
    const int wd = inotify_add_watch(fd, path.constData(), folderEvents);
    if (wd < 0)
        return false;
    folders.insert(wd, relative);
    DIR* dir = opendir(path.constData());
    if (!dir)
        return false;
    bool ok = true;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat status;
            if (fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_LNK) {
            ok = false;
            break;
        }
        if (type != DT_DIR)
            continue;
        const QByteArray name(entry->d_name);
        if (!watchTree(fd, root, relative.isEmpty() ? name : relative + '/' + name, folders)) {
            ok = false;
            break;
        }
    }
    closedir(dir);
    return ok;
}

} // namespace

FolderWatch::~FolderWatch()
{
    stop();
}

bool FolderWatch::start(const QString& folder)
{
    stop();
    folder_ = folder;
    const QByteArray root = QFile::encodeName(folder);
    if (folder.isEmpty() || !changesAreAllSeenHere(root))
        return false;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return false;
    if (!watchTree(fd_, root, QByteArray(), folders_)) {
        stop();
        folder_ = folder;
        return false;
    }
    return true;
}

void FolderWatch::stop()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    folders_.clear();
}

FolderWatch::Events FolderWatch::take()
{
    Events events;
    if (fd_ < 0) {
        // Inactive: the caller walks this time; the watch may be possible again by now (a
        // link removed, a folder no longer missing).
        events.complete = false;
        start(folder_);
        return events;
    }
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // EAGAIN: everything has been read. Anything else: the watch cannot be trusted.
            if (got == 0 || errno != EAGAIN)
                events.complete = false;
            break;
        }
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                events.complete = false;
                continue;
            }
            const auto folder = folders_.constFind(event->wd);
            if (folder == folders_.cend() || event->len == 0 || event->name[0] == '.')
                continue;
            // A folder that appeared may already hold files written before its watch was
            // added; one that went or moved takes its watches along.
            if (event->mask & IN_ISDIR) {
                events.complete = false;
                continue;
            }
            const QByteArray name(event->name);
            events.paths.push_back(folder->isEmpty() ? name : *folder + '/' + name);
        }
    }
    if (!events.complete)
        start(folder_);
    return events;
}

#else

FolderWatch::~FolderWatch() = default;

bool FolderWatch::start(const QString& folder)
{
    folder_ = folder;
    return false;
}

void FolderWatch::stop() {}

FolderWatch::Events FolderWatch::take()
{
    return {false, {}};
}

#endif

} // namespace ks::app
