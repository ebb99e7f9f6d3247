#pragma once
// Snapshots of a project folder taken when it is loaded or saved, the comparison of two
// snapshots, the paths a file watcher should observe, and applying a resolved change set.
//
// A snapshot maps a file's path relative to the folder ("/" separators) to its content:
// the text snapshot holds the tracked text files (json, md, txt, yaml, yml) as UTF-8 text
// with "\r\n" turned into "\n"; the hash snapshot holds every other file as the lower-case
// hexadecimal SHA-1 of its bytes.

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

#include <vector>

namespace ks::app {

// The difference between an old and a new snapshot, each list in ascending path order.
struct FolderDiff
{
    QStringList added;   // only in the new snapshot
    QStringList removed; // only in the old snapshot
    QStringList changed; // in both, with different values

    bool hasChanges() const { return !added.isEmpty() || !removed.isEmpty() || !changed.isEmpty(); }
    qsizetype changeCount() const { return added.size() + removed.size() + changed.size(); }
};

// The lower-case suffixes of tracked text files.
const QSet<QString>& trackedTextSuffixes();
// Whether the path's suffix (after the last "." of the file name), lower-cased, is tracked.
bool isTrackedTextPath(const QString& path);
// Whether the file is the new text of a tracked text file being written beside it (the
// file's own name, a dot and six letters or digits), by this program or another one saving
// the project: it is renamed over the file or removed once the write ends, so it is never
// one of the project's other files, however long the write takes.
bool isTextBeingWritten(const QString& path);
bool isTextBeingWrittenName(const char* name, std::size_t length);
// Whether the file is a write still under way, or the leftover of one that was cut short:
// the new text of a tracked text file (above), or a copy being made into the folder
// ("qt_temp." and six letters or digits, renamed to its own name once whole). Neither is
// ever one of the project's files, and a pack never takes it in.
bool isWriteUnderWay(const QString& path);
bool isWriteUnderWayName(const char* name, std::size_t length);

// The files below the folder that snapshots and packing look at, as relative paths with "/"
// separators in no particular order: regular files only, without hidden or system entries.
// Links are never followed out of the folder: a linked folder is not entered, and a linked
// file counts only when its target lies inside the folder. Writes under way (isWriteUnderWay)
// are left out; they are added to underWay when it is given.
QStringList projectFolderFiles(const QString& folder, QStringList* underWay = nullptr);

// A tracked text file's bytes as the snapshots and the merges see them: UTF-8, with "\r\n"
// read as "\n".
QString trackedText(const QByteArray& bytes);
// The same before decoding: the bytes with "\r\n" turned into "\n".
QByteArray trackedTextBytes(const QByteArray& bytes);

// Snapshots of a folder; a missing folder or an unreadable file only makes them smaller.
QMap<QString, QString> textSnapshot(const QString& folder);
QMap<QString, QString> hashSnapshot(const QString& folder);
// One file's entry in the hash snapshot of the folder: its hash when a walk would count it
// (not tracked text, not hidden, a regular file or a link to one inside the folder), else
// nothing.
std::optional<QString> hashSnapshotEntry(const QString& folder, const QString& relative);

FolderDiff diffSnapshots(const QMap<QString, QString>& before,
                         const QMap<QString, QString>& after);

// Absolute paths to watch: the folder itself, then every subfolder and tracked text file.
QStringList projectFilesToWatch(const QString& folder);

// Writes each text as UTF-8 under the folder, creating folders as needed. Carries on after
// a failure; false when any file was not written (unsafe paths are never written).
bool writeFilesIntoFolder(const QString& folder, const QMap<QString, QString>& files);
// Removes each file that exists; unsafe paths are skipped. False when a removal failed.
bool removeFilesFromFolder(const QString& folder, const std::vector<QString>& paths);

// Whether a relative path may be written under a folder: not empty, relative, not starting
// with a separator, no part equal to "..".
bool isSafeFolderPath(const QString& path);

} // namespace ks::app
