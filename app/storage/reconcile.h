#pragma once
// Reconcile of external changes: the project's tracked text files as they were at the last
// load or save (base), as the open program would save them now (local) and as they are on
// disk (remote), brought together file by file. Each file gets a status and the text it
// should get; the change set for the disk copy is derived from the entries.

#include "app/storage/objectmerge.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

enum class ReconcileStatus : std::int32_t {
    Same = 0,            // present everywhere, local equals remote
    LocalChanged = 1,    // present everywhere, only local differs from base
    RemoteChanged = 2,   // present everywhere, only remote differs from base
    Merged = 3,          // both changed without a conflict, or added alike on both sides
    Conflict = 4,        // both changed, and the line merge conflicts
    AddedLocally = 5,    // only local has it
    AddedRemotely = 6,   // only remote has it
    AddConflict = 7,     // added on both sides with different texts
    DeletedLocally = 8,  // gone locally, remote equals base
    DeletedRemotely = 9, // gone remotely, local equals base
    DeleteConflict = 10, // gone on one side, changed on the other
};

// One file of a reconcile. resolvedText is what the file should become (empty for the
// deletions). A conflict also carries the texts of the sides involved and of the base, and the
// conflicts themselves in a writer's words (see MergeConflict), to be settled one by one with
// resolveConflicts. For Conflict and AddConflict resolvedText is the merge with every conflict
// settled in favour of local, and markedText the merge with both versions kept under marker
// lines; for DeleteConflict resolvedText is the text of the side that kept and changed the
// file.
//
// Files that both sides changed are merged by meaning (objectmerge.h): another program's
// layout of the JSON is no conflict, and both sides' edits to different fields or paragraphs
// merge.
struct ReconcileEntry
{
    // Every field may be left out from the end, as the entries without conflicts do.
    ReconcileEntry(QString path = {}, ReconcileStatus status = ReconcileStatus::Same,
                   QString resolvedText = {}, QString markedText = {}, QString localText = {},
                   QString remoteText = {}, QString baseText = {},
                   std::vector<MergeConflict> conflicts = {})
        : path(std::move(path)), status(status), resolvedText(std::move(resolvedText)),
          markedText(std::move(markedText)), localText(std::move(localText)),
          remoteText(std::move(remoteText)), baseText(std::move(baseText)),
          conflicts(std::move(conflicts))
    {
    }

    QString path;
    ReconcileStatus status = ReconcileStatus::Same;
    QString resolvedText;
    QString markedText;
    QString localText;
    QString remoteText;
    QString baseText; // for the conflicts only
    std::vector<MergeConflict> conflicts;

    friend bool operator==(const ReconcileEntry&, const ReconcileEntry&) = default;
};

// The automatic part of a reconcile; conflicts are left aside.
struct ReconcileChangeSet
{
    QMap<QString, QString> writes;
    std::vector<QString> deletions;
    bool allValid = true; // false when a resolved text was left out as invalid
};

// The whole reconcile, or the reason it cannot be applied (then both lists are empty).
struct ReconcileApplyResult
{
    QMap<QString, QString> writes;
    std::vector<QString> deletions;
    bool ok = false;
    QString error;
};

// One entry per path present locally or remotely, in ascending path order. Each snapshot
// maps a relative path to its text.
std::vector<ReconcileEntry> reconcileTexts(const QMap<QString, QString>& base,
                                           const QMap<QString, QString>& local,
                                           const QMap<QString, QString>& remote);

// Writes for the statuses that give a text (invalid texts left out, allValid then false) and
// deletions for DeletedLocally and DeletedRemotely.
ReconcileChangeSet reconcileChangeSet(const std::vector<ReconcileEntry>& entries);

// Like reconcileChangeSet, but refuses while any conflict remains ("the reconcile has
// conflicts to resolve first") or when any text to write is invalid ("the merged file '%1'
// would not be valid").
ReconcileApplyResult applyReconcile(const std::vector<ReconcileEntry>& entries);

// The text the file of a conflicting entry gets once each of its conflicts is settled by the
// choice at the same index (Mine where none is given); nothing when the file is to be deleted
// (a DeleteConflict settled for the side that deleted it). Any other entry gives its
// resolvedText.
std::optional<QString> resolveConflicts(const ReconcileEntry& entry,
                                        const std::vector<ConflictChoice>& choices);

int reconcileConflictCount(const std::vector<ReconcileEntry>& entries);
bool isReconcileConflict(const ReconcileEntry& entry);

// Whether the text may be written to the path: a path ending in ".json" (any letter case)
// needs text that parses as a JSON document; anything else is always accepted.
bool mergedTextIsValid(const QString& path, const QString& text);

// The project the folder's project data would load as with the change set applied, loaded
// from a copy; the folder is not touched. Fails with "could not prepare a copy of the project
// to check the changes" or "the merged project would not load: %1" (the loader's message).
std::expected<std::unique_ptr<core::Project>, QString>
loadMergedProject(const QString& folder, const QMap<QString, QString>& writes,
                  const std::vector<QString>& deletions);

// Makes the project loaded from the folder (null when the folder would not load) what the
// folder would load as with the change set applied. Object files named by their objects' ids
// are put into it as a load would read them; anything else (project.json, a category, a file
// under another name, a folder that holds such files or does not load) is decided by a load
// of a merged copy, which then replaces it. Nothing, or loadMergedProject's messages; the
// project may be changed even then.
std::optional<QString> mergeIntoLoadedProject(std::unique_ptr<core::Project>& project,
                                              bool misnamed,
                                              const QMap<QString, QString>& writes,
                                              const std::vector<QString>& deletions,
                                              const QString& folder);

// Applies a change set (deletions first, then writes) to a project folder, but only once the
// folder's project data with the change set applied would load as a project: a file that
// parses yet is refused by the loader (an object without a kind, two files with one id) must
// never reach the disk copy. Nothing, one of loadMergedProject's messages, or "could not
// write the changes into the project folder: %1".
std::optional<QString> applyChangesToProjectFolder(const QString& folder,
                                                   const QMap<QString, QString>& writes,
                                                   const std::vector<QString>& deletions);

} // namespace ks::app
