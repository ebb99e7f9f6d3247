#pragma once
// Tells which files below a project folder were written, created, removed or renamed since
// the last look, so that the check for changes made by another program costs nothing when
// nothing happened. It is polled, never signalled: the MCP server has no event loop, and the
// check runs at moments of the caller's choosing.
//
// Where the system gives no such watch (not Linux, a network or FUSE file system whose
// changes made elsewhere it would not see, the per-user watch limit reached, a folder linked
// from elsewhere) it is inactive, and the caller walks the folder instead. When events are
// lost (the kernel's queue overflowed, a folder appeared, vanished or moved) a look reports
// itself incomplete: the caller walks once, and the watch starts afresh.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace ks::app {

class FolderWatch
{
public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    FolderWatch(FolderWatch&& other) noexcept;
    FolderWatch& operator=(FolderWatch&& other) noexcept;

    // Watches the folder and every folder below it (hidden ones and links excepted). False,
    // and inactive, when that cannot be done completely.
    bool start(const QString& folder);
    void stop();
    bool isActive() const { return fd_ >= 0; }
    // The folder last given to start.
    const QString& folder() const { return folder_; }
    // Becomes readable when something happened, for an event loop to wait on; -1 while
    // inactive. A take() that restarts the watch changes it.
    int descriptor() const { return fd_; }

    struct Events
    {
        // False when something may have happened that the paths do not show.
        bool complete = true;
        // Relative paths with "/" separators, in the file system's encoding, possibly
        // repeated.
        std::vector<QByteArray> paths;
    };
    // What happened since the previous call (or since start). An incomplete answer restarts
    // the watch, so the next call reports from this moment on.
    Events take();

private:
    QString folder_;
    int fd_ = -1;
    QHash<int, QByteArray> folders_; // watch descriptor -> relative folder ("" for the root)
};

} // namespace ks::app
