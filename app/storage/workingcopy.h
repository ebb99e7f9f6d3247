#pragma once
// Working copies of single project files. A ".kestrine" file is never edited inside the
// archive: it is unpacked into a working folder under a root that each program chooses, the
// workspace loads and saves that folder, and saving packs it back into the file. A marker
// file beside the folder ("<folder>.json") records the SHA-256 of the file version the folder
// was last in step with, so that a later opening can tell a faithful copy from one holding
// edits that never reached the file, and from one that went stale because the file changed.

#include "app/storage/mappedfile.h"
#include "app/storage/projectfolder.h"
#include "app/storage/singlefile.h"
#include "app/storage/zipreader.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace ks::app {

// How an opening prepared the working folder.
enum class WorkingCopyOutcome : std::int32_t {
    Extracted = 0, // there was no folder (or an empty one, or one still as it was when it was
                   // last in step with an older version of the file): the file was unpacked
    Reused = 1,    // the folder packs to the file's exact bytes
    Restored = 2,  // the folder held edits made after the file was last saved from it, and
                   // the file had not changed since: the edits were written into the file
    Replaced = 3,  // the file changed elsewhere (or the folder was unusable): the folder was
                   // backed up, deleted and unpacked afresh
};

struct WorkingCopyMarker
{
    QString bundlePath;   // the project file's absolute path, for information only
    QString bundleSha256; // the file version the folder was last in step with
};

// A project file as an opening read it (mapped, not copied), and once it is unpacked into the
// working folder, what was written there: the folder can then be loaded from the file's bytes
// in memory instead of being read back.
struct UnpackedProjectFile
{
    explicit UnpackedProjectFile(const QString& projectFilePath);
    UnpackedProjectFile(const UnpackedProjectFile&) = delete;
    UnpackedProjectFile& operator=(const UnpackedProjectFile&) = delete;

    MappedFile file;
    ZipReader reader; // over the file's bytes
    // Filled once the file is unpacked: the members written and the folder's files as
    // written, whose bytes come from the reader.
    std::vector<BundleMember> members;
    WrittenFolder folder;
};

struct OpenedWorkingCopy
{
    QString workingFolder;
    WorkingCopyOutcome outcome = WorkingCopyOutcome::Extracted;
    // The backup made of a stale folder; empty otherwise.
    QString backupPath;
    // The SHA-256 of the project file as the folder now matches it.
    QString fileSha256;
    // Where the folder was unpacked afresh (Extracted, Replaced) or reused as the file's
    // exact copy (Reused, when asked for): the file and what the folder holds of it; nothing
    // otherwise.
    std::shared_ptr<const UnpackedProjectFile> unpacked;
};

// The working folder of a project file under the root: "<slug>-<12 hex digits>", the digits
// from the SHA-256 of the file's absolute clean path. Where file names ignore letter case the
// path is lower-cased first, so every spelling of one file shares one folder; elsewhere two
// files whose names differ only in case keep two folders. Touches nothing on disk.
QString workingFolderPath(const QString& workingCopiesRoot, const QString& projectFilePath);

// A working folder this process holds for as long as it keeps the lock: no other process that
// claims one for the same file is handed it, so two programs (or two servers) with one file
// open never write into the same folder. The lock of a process that ended, however it ended,
// is taken over, and so is its folder, with whatever edits it left there.
struct ClaimedWorkingFolder
{
    QString folder;
    std::shared_ptr<QLockFile> lock;
};
// The working folders claimWorkingFolder may hand out for the file under the root, in the
// order it tries them: workingFolderPath, then the same followed by "-2", "-3" and so on.
QStringList workingFolderSlots(const QString& workingCopiesRoot, const QString& projectFilePath);
// The lock a process holds on a working folder while it is its own: "<folder>.lock".
QString workingFolderLockPath(const QString& workingFolder);
// The first of workingFolderPath, then the same followed by "-2", "-3" ... that no other
// running process holds; a message when none can be had. Within one process every claim of a
// file gets the same folder: a program opens the file again before it lets go of the workspace
// it replaces.
std::expected<ClaimedWorkingFolder, QString> claimWorkingFolder(const QString& workingCopiesRoot,
                                                                const QString& projectFilePath);

// The lock file of ProjectFileWriteLock; the one waiting for its turn holds the same path
// followed by ".next".
QString projectFileWriteLockPath(const QString& projectFilePath);

// Held while a program reads what the project file holds and replaces it, so that two programs
// saving one file at once take turns instead of each finding the other's write under way.
// Shared by every program of the user's that writes the file, whatever its working-copies
// root. Waiting gives up after the time given: the write that follows still checks the file,
// so a lock that cannot be had only costs a retry. Those waiting get it in turn, before a
// program that lets it go and wants it back at once. A thread that holds it already (a save
// holding it across its tries) holds it again at once.
class ProjectFileWriteLock
{
public:
    explicit ProjectFileWriteLock(const QString& projectFilePath,
                                  std::chrono::milliseconds wait = std::chrono::seconds(60));
    ~ProjectFileWriteLock();
    ProjectFileWriteLock(const ProjectFileWriteLock&) = delete;
    ProjectFileWriteLock& operator=(const ProjectFileWriteLock&) = delete;
    bool isLocked() const;

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool nested_ = false;
};

// A readable folder name: letters, digits, spaces, "-" and "_" kept, anything else "_",
// trimmed, at most 40 UTF-16 units; "project" when nothing is left.
QString workingCopySlug(const QString& baseName);

// The marker's path: the folder's path followed by ".json".
QString workingCopyMarkerPath(const QString& workingFolder);
// The marker, or nothing when it is missing, unreadable or lacks either text.
std::optional<WorkingCopyMarker> readWorkingCopyMarker(const QString& workingFolder);
bool writeWorkingCopyMarker(const QString& workingFolder, const WorkingCopyMarker& marker);
// Removes the marker (and the stamps), so that a folder about to be cleared or filled is
// never taken for a copy that is in step with some version of the file. False only when a
// marker remains.
bool invalidateWorkingCopyMarker(const QString& workingFolder);
// The marker alone: stamps left behind are of another version than any marker written later,
// which is what their readers check.
bool removeWorkingCopyMarker(const QString& workingFolder);

// The stamps of the working folder's files when it was last in step with the project file
// ("<folder>.stamps", beside the marker; see FolderStamps), so that an opening can tell that
// the folder still holds that version without reading it. Nothing when there is none or it
// cannot be read; a record is only a shortcut, and without one the folder is compared with
// the file.
QString workingFolderStampsPath(const QString& workingFolder);
// When a version is given (the file's SHA-256), nothing unless the stamps are of it: told
// from their first bytes, before the stamps of every file are read.
std::optional<FolderStamps> readWorkingFolderStamps(const QString& workingFolder,
                                                    const QString& ofVersion = {});
bool writeWorkingFolderStamps(const QString& workingFolder, const FolderStamps& stamps);

// Writes the bytes through QSaveFile; on any failure the previous file stays untouched.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

// Prepares the working folder of the project file (see WorkingCopyOutcome) and returns it,
// or a message. A stale folder is archived into backupsFolder, named after the file and the
// stamp, keeping 15 such backups; it is never deleted when it held files and no backup of
// them could be written. Where the folder is unpacked afresh, whileFlushing is called with
// what was unpacked while the folder is flushed to disk, before the marker is written; where
// it is reused as it is, with the file's members and the stamps the folder's files have, so
// that the folder is loaded from the file's bytes instead of being read again.
std::expected<OpenedWorkingCopy, QString>
openProjectFile(const QString& projectFilePath, const QString& workingCopiesRoot,
                const QString& backupsFolder, const QString& stamp,
                const std::function<void(const UnpackedProjectFile&)>& whileFlushing = {});
// The same in a working folder already chosen (a claimed one).
std::expected<OpenedWorkingCopy, QString>
openProjectFileIn(const QString& projectFilePath, const QString& workingFolder,
                  const QString& backupsFolder, const QString& stamp,
                  const std::function<void(const UnpackedProjectFile&)>& whileFlushing = {});

// Packs the working folder into the project file and records the new version in the marker.
std::optional<QString> saveProjectFile(const QString& workingFolder,
                                       const QString& projectFilePath);
// The same, handing back the SHA-256 of the file as written (empty when it could not be read
// back, in which case the marker is left alone).
// With an expected SHA-256, the file must still be that version as it is replaced; one that
// another program changed meanwhile is left as it is, changedOutside is set and the marker
// is left alone. A file that still has the vouching stamp is taken for that version without
// being read (see writeProjectFileOver).
// The files of the folder that kept their stamps since it was last in step with the file are
// copied from the file's members rather than read (PackOptions::before).
std::expected<QString, QString>
saveProjectFileWithHash(const QString& workingFolder, const QString& projectFilePath,
                        const QString& expectedSha256 = {}, bool* changedOutside = nullptr,
                        std::optional<ProjectFileRecord::Stamp> vouching = std::nullopt,
                        const PackOptions& options = {});

} // namespace ks::app
