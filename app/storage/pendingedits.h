#pragma once
// Edits of a single project file that were acknowledged before the file was packed again. A
// program that answers each edit at once (the MCP server) writes them into a small file in
// the same breath ("<stem>.pending": beside the project file, among its openers
// (fileopeners.h), else beside the working folder), and packs the whole project file later,
// off the edit's path. Until that pack has gone through, the pending file is what keeps the
// edits: a program that ends before it (however it ends) leaves it behind, and the next
// opening of the file takes every edit in it into the project file.
//
// Each edit names a file of the project data and holds two versions of it: the base (what
// the file held before the edit: as the project file held it, or as an earlier pending edit
// left it) and mine (what the edit made of it); either may be absent (a file added, a file
// deleted). The edits are taken in one after the other, in the order they were written; each
// is a three-way merge with what the file holds by then, so that another program's changes
// since are kept beside it.
//
// The file grows by one record per acknowledged call, appended at the cost of that call's
// edits, and each record carries its length and checksum: a program killed in the middle of
// an append leaves a torn last record, which is ignored (that call was never answered), while
// every record before it is read as written.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace ks::app {

struct PendingEdit
{
    QString path; // relative to the project folder, "/" separators
    std::optional<QByteArray> base;
    std::optional<QByteArray> mine;

    bool operator==(const PendingEdit&) const = default;
};

struct PendingEdits
{
    // The SHA-256 of the project file version the edits were made on, for information.
    QString baseSha256;
    std::vector<PendingEdit> edits;
    // How many bytes at the start of the pending file hold these edits, every record whole;
    // appending goes on from there, over whatever a cut-short append left after it. -1 when
    // the file is in the earlier form, which is written anew before anything is appended.
    qint64 storedBytes = -1;
};

// "<stem>.pending": for a working folder, beside its marker.
QString pendingEditsPath(const QString& workingFolder);

// Writes the edits through QSaveFile, so that the previous pending file survives any failure;
// the message when they could not be written.
std::optional<QString> writePendingEdits(const QString& workingFolder, const PendingEdits& edits);
// The same in two steps: the bytes of the pending file, made where the edits are, then written
// on any thread.
QByteArray pendingEditsFileBytes(const PendingEdits& edits);
std::optional<QString> writePendingEditsFile(const QString& workingFolder,
                                             const QByteArray& bytes);
// Appends one call's edits as one record to the pending file whose first storedBytes bytes
// hold the records written so far (0: none yet, the file is started afresh with baseSha256);
// the file's new length, or the message when they could not be written, in which case the
// file is left at its earlier length.
std::expected<qint64, QString> appendPendingEdits(const QString& workingFolder,
                                                  qint64 storedBytes, const QString& baseSha256,
                                                  const std::vector<PendingEdit>& edits);
// The pending edits of the folder: none when there is no pending file; a message when there is
// one that cannot be read as such (it is then left where it is).
std::expected<std::optional<PendingEdits>, QString>
readPendingEdits(const QString& workingFolder);
// Removes the pending file; false only when one remains.
bool removePendingEdits(const QString& workingFolder);

// The pending edits a program left when it ended before packing them (it was killed, say),
// in one of its working folders of a project file or beside the file (fileopeners.h), held so
// that no other program takes them in at the same time: the lock is the record's own, given up
// when this goes.
struct OrphanedPendingEdits
{
    QString workingFolder; // what pendingEditsPath names the record by
    std::unique_ptr<QLockFile> lock;
    PendingEdits edits;
};
// Every working folder of the project file under the roots (workingFolderSlots) that holds
// pending edits and that no running program holds, but the one given (the caller's own), then
// every record beside the file whose opening has ended, but the caller's own; a pending file
// that cannot be read is left where it is.
std::vector<OrphanedPendingEdits> claimOrphanedPendingEdits(const QStringList& workingCopiesRoots,
                                                            const QString& projectFilePath,
                                                            const QString& ownWorkingFolder,
                                                            const QString& ownRecordStem = {});

// What the file at the path becomes when the edit is taken into it as it is now (nothing: the
// file goes). Another program's change since the edit's base is kept: where both changed the
// same part, both texts are kept one after the other where the field allows it, else the
// edit's; a merge that would not be valid JSON keeps the edit's version. A file another program
// deleted stays deleted, and one it changed after the edit deleted it comes back with that
// change.
std::optional<QByteArray> settlePendingEdit(const PendingEdit& edit,
                                            const std::optional<QByteArray>& now);

} // namespace ks::app
