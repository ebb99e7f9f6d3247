#pragma once
// Time-stamped backups of a project folder: one ZIP archive of stored members per backup,
// named "<base>-<stamp>.ksbackup", with the oldest archives of the same base name pruned.

#include "app/storage/zipwriter.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace ks::app {

// A file of the project folder that a backup leaves out although it is there: reading it
// would read outside the project, or never end, or fill the memory.
struct BackupPassedOver
{
    enum class Reason {
        LinkOutside, // a link (to a file or a folder) that leads out of the project folder
        NotRegular,  // a pipe, a socket or a device
    };
    QString path; // relative to the project folder, "/" separators
    Reason reason = Reason::NotRegular;

    friend bool operator==(const BackupPassedOver&, const BackupPassedOver&) = default;
};

struct BackupResult
{
    QString path;    // the archive written; empty when no backup was made
    int pruned = 0;  // older backups deleted afterwards
    // What the archive leaves out, in path order, so that whoever asked can be told.
    std::vector<BackupPassedOver> passedOver;
};

// "notes/key.txt (a link that leads out of the project folder), …": the first few files
// passed over with their reasons, then how many more there are. For the server's words;
// the window words its own.
QString passedOverInBackupText(const std::vector<BackupPassedOver>& passedOver);

// The stamp that names a backup made at the given local time: "yyyyMMdd-HHmmsszzz", which
// sorts in time order.
QString backupStamp(const QDateTime& localTime);

// Given the project data files read from the folder (project.json and the object and category
// files, as isProjectDataPath says), the project data a backup holds instead: for a project
// open with unsaved edits, what a save would leave in the folder.
using BackupProjectData = std::function<std::vector<ZipEntry>(std::vector<ZipEntry> onDisk)>;

// Archives every file of the project folder (see collectBackupFiles; the backups folder is
// left out when it lies inside the project) as backupsFolder/baseName-stamp.ksbackup, written
// atomically, then prunes that base name's backups down to keep. Never fails loudly: the
// path stays empty when the folder is missing, holds nothing to archive, or the archive
// cannot be written, and no partial archive is left behind. filesRead, when given, is called
// exactly once, as soon as the project's files are no longer read (whatever the outcome):
// from then on the folder may be written again without changing what the archive holds.
// projectData, when given, replaces the project data read from the folder.
BackupResult createBackup(const QString& projectFolder, const QString& backupsFolder,
                          const QString& baseName, const QString& stamp, int keep,
                          const std::function<void()>& filesRead = {},
                          const BackupProjectData& projectData = {});

// The files below the folder as archive members sorted by path (UTF-16, case-sensitive):
// hidden files, anything with a part of the path starting with ".", files that cannot be
// read and anything inside excludedFolder (when not empty) are left out. Only regular files
// inside the folder are read: a link is followed only to a file inside it, and a link out of
// it, a pipe, a socket or a device is left out and added to passedOver (when given), in path
// order.
std::vector<ZipEntry> collectBackupFiles(const QString& folder, const QString& excludedFolder,
                                         std::vector<BackupPassedOver>* passedOver = nullptr);

// Deletes the oldest backups of the base name until keep remain, and returns how many were
// deleted. Only names of the exact form "<baseName>-yyyyMMdd-HHmmsszzz.ksbackup" count, so
// another project whose name starts with this one, or a base name holding characters such
// as "*" or "[", never selects someone else's archives. keep below 1 deletes nothing.
int pruneBackups(const QString& backupsFolder, const QString& baseName, int keep);

} // namespace ks::app
