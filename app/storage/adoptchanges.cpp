// Taking in another program's changes to a project folder file by file: what a reload would
// read anew, at the cost of the files that changed instead of the whole project.

#include "app/storage/foldersnapshot.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectfolder.h"
#include "app/storage/reconcile.h"
#include "app/storage/workspace.h"
#include "core/changeset.h"
#include "core/project.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;

// One changed object file, read and reconciled, before anything is applied.
struct Incoming
{
    QString relative;
    core::ContentId id;
    // What the object becomes; null when it goes.
    std::unique_ptr<core::ContentObject> object;
    // The file on disk, when there is one.
    bool onDisk = false;
    QByteArray bytes;
    std::optional<ProjectFileRecord::Stamp> stamp;
    // The open project changed the object since the last load or save.
    bool touchedHere = false;
    // The object as merged holds changes of the open project's that the file lacks.
    bool differsFromDisk = false;
};

} // namespace

Workspace::Adoption Workspace::adoptExternalChanges()
{
    using Outcome = AdoptOutcome;
    Adoption result;
    const auto refuse = [&result](QString error) {
        result.outcome = Outcome::Refused;
        result.error = std::move(error);
        return result;
    };
    if (!hasSaveLocation())
        return result;
    // The archive is replaced whole; its working folder is this program's own.
    if (hasProjectFile()) {
        if (projectFileChanged())
            result.outcome = Outcome::NeedsReload;
        return result;
    }
    if (undoStack_.isInMacro())
        return refuse(u"An edit is under way; the project on disk is taken in after it."_s);
    QStringList changed = changedTextFiles().values();
    if (changed.isEmpty())
        return result;
    // A vanished folder reads as files deleted one by one: it must not empty the project.
    if (auto missing = checkProjectFolder(folderPath_))
        return refuse(*missing);
    const QString objectsFolder = objectsFolderPath(folderPath_);
    if (QFileInfo objects(objectsFolder); objects.exists() && !objects.isDir())
        return refuse(u"Cannot read folder: %1"_s.arg(objectsFolder));

    // Name order, as a load goes, so that the first bad file is the one a load would name.
    std::sort(changed.begin(), changed.end());
    const QDir folder(folderPath_);
    const core::ChangeSet& changes = undoStack_.changes();
    std::vector<Incoming> incoming;
    QStringList otherTexts;
    for (const QString& relative : std::as_const(changed)) {
        const ProjectDataFile file = projectDataFileOf(relative);
        if (file.role == ProjectDataFile::Role::None) {
            otherTexts.append(relative);
            continue;
        }
        // project.json, a category, or an object file under another name: a load decides.
        if (file.role != ProjectDataFile::Role::Object || !file.namedById) {
            result.outcome = Outcome::NeedsReload;
            return result;
        }
        const core::ContentId id = file.id;
        Incoming in;
        in.relative = relative;
        in.id = id;
        const QString path = folder.filePath(relative);
        if (QFileInfo::exists(path)) {
            ObjectFileRead read = readObjectFile(path);
            if (!read.error.isEmpty())
                return refuse(read.error);
            // A copy of another object's file under this name: a load decides.
            if (read.object->id() != id) {
                result.outcome = Outcome::NeedsReload;
                return result;
            }
            in.object = std::move(read.object);
            in.bytes = std::move(read.bytes);
            in.stamp = read.stamp;
            in.onDisk = true;
        }
        const core::ContentObject* mine = project_->find(id);
        in.touchedHere = changes.everything() || changes.objects().contains(id);
        if (in.touchedHere) {
            // The open project may have changed the object too: both sides meet in the merge
            // the desktop program's review makes, against the file as last loaded or saved.
            const std::optional<QString> local =
                mine ? std::optional<QString>(objectFileText(*mine)) : std::nullopt;
            const auto baseBytes =
                record_.recordedBytes(relative, in.onDisk ? &in.bytes : nullptr);
            const std::optional<QString> base =
                baseBytes ? std::optional<QString>(trackedText(*baseBytes)) : std::nullopt;
            const bool unchangedHere =
                base && local ? sameFileContent(relative, *base, *local) : !base && !local;
            if (!unchangedHere) {
                const QString remote = in.onDisk ? trackedText(in.bytes) : QString();
                QMap<QString, QString> baseSide, localSide, remoteSide;
                if (base)
                    baseSide.insert(relative, *base);
                if (local)
                    localSide.insert(relative, *local);
                if (in.onDisk)
                    remoteSide.insert(relative, remote);
                const std::vector<ReconcileEntry> entries =
                    reconcileTexts(baseSide, localSide, remoteSide);
                const ReconcileEntry* entry = entries.empty() ? nullptr : &entries.front();
                if (entry && isReconcileConflict(*entry)) {
                    result.conflicts.insert(result.conflicts.end(), entry->conflicts.begin(),
                                            entry->conflicts.end());
                    continue;
                }
                if (!entry || entry->status == ReconcileStatus::DeletedRemotely) {
                    in.object.reset(); // gone on both sides, or here unchanged and gone there
                } else if (entry->status == ReconcileStatus::DeletedLocally) {
                    in.object.reset();
                    in.differsFromDisk = true;
                } else if (!in.onDisk
                           || !sameFileContent(relative, entry->resolvedText, remote)) {
                    in.object =
                        objectFromFileBytes(entry->resolvedText.toUtf8(), relative).object;
                    if (!in.object || in.object->id() != id)
                        return refuse(
                            u"the merged file '%1' would not be valid"_s.arg(relative));
                    in.differsFromDisk = true;
                }
            }
        }
        if (mine && in.object && mine->kind() != in.object->kind()) {
            result.outcome = Outcome::NeedsReload;
            return result;
        }
        incoming.push_back(std::move(in));
    }
    if (!result.conflicts.empty()) {
        result.outcome = Outcome::Refused;
        return result;
    }

    // Everything read and merged: now the history, the objects and the record follow.
    core::ChangeSet adopted;
    for (const Incoming& in : incoming)
        adopted.touchObject(in.id);
    result.droppedSteps = undoStack_.dropStepsTouching(adopted);
    bool differsFromDisk = false;
    for (Incoming& in : incoming) {
        result.objects.push_back(in.id);
        if (in.object)
            project_->refillObject(std::move(in.object));
        else
            project_->takeObject(in.id);
        if (in.onDisk)
            record_.remember(in.relative, in.bytes, in.stamp);
        else
            record_.forget(in.relative);
        // An object the open project changed stays among the changes the next save writes;
        // the file it came to hold is the base of the next merge, should it change again.
        if (in.touchedHere && in.onDisk)
            record_.keepBase(in.relative, in.bytes);
        changedOnDisk_.remove(in.relative);
        differsFromDisk = differsFromDisk || in.differsFromDisk;
    }
    for (const QString& relative : std::as_const(otherTexts))
        takeInTextFile(relative);
    if (differsFromDisk)
        undoStack_.markNeverClean();
    undoStack_.noteOutsideChange();
    std::sort(result.objects.begin(), result.objects.end());
    result.outcome = result.objects.empty() ? Outcome::Current : Outcome::Adopted;
    return result;
}

} // namespace ks::app
