#include "app/storage/reconcile.h"

#include "app/storage/foldersnapshot.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectfolder.h"
#include "app/storage/projectsettingsfile.h"
#include "core/project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;
using Status = ReconcileStatus;

// A file that both sides changed differently: merged against the base.
ReconcileEntry mergeEntry(const QString& path, const QString& base, const QString& local,
                          const QString& remote, Status conflictStatus,
                          const CodexFieldLabels& labels)
{
    FileMerge merge = mergeFileTexts(path, base, local, remote, {}, labels);
    ReconcileEntry entry{path, Status::Merged, merge.text};
    if (merge.conflicts.empty())
        return entry;
    entry.status = conflictStatus;
    entry.markedText =
        mergeFileTexts(path, base, local, remote,
                       std::vector<ConflictChoice>(merge.conflicts.size(), ConflictChoice::Both))
            .text;
    entry.localText = local;
    entry.remoteText = remote;
    entry.baseText = base;
    entry.conflicts = std::move(merge.conflicts);
    return entry;
}

// A path present in all three snapshots.
ReconcileEntry reconcileFile(const QString& path, const QString& base, const QString& local,
                             const QString& remote, const CodexFieldLabels& labels)
{
    // Compared as texts, so that a file another program only laid out differently still
    // counts as changed there: it differs from what a save checks against, and must be
    // adopted. The merge itself compares meanings, so such a change never conflicts.
    if (local == remote)
        return {path, Status::Same, local};
    if (local == base)
        return {path, Status::RemoteChanged, remote};
    if (remote == base)
        return {path, Status::LocalChanged, local};
    return mergeEntry(path, base, local, remote, Status::Conflict, labels);
}

// A path missing from at least one snapshot but present locally or remotely.
ReconcileEntry reconcilePartial(const QString& path, bool inBase, bool inLocal, bool inRemote,
                                const QString& base, const QString& local,
                                const QString& remote, const CodexFieldLabels& labels)
{
    if (!inBase) {
        if (!inRemote)
            return {path, Status::AddedLocally, local};
        if (!inLocal)
            return {path, Status::AddedRemotely, remote};
        if (sameFileContent(path, local, remote))
            return {path, Status::Merged, local};
        return mergeEntry(path, QString(), local, remote, Status::AddConflict, labels);
    }
    if (!inLocal) {
        if (remote == base)
            return {path, Status::DeletedLocally, {}};
        return {path, Status::DeleteConflict, remote, {}, {}, remote, base,
                {deletionConflict(path, base, remote, true)}};
    }
    if (local == base)
        return {path, Status::DeletedRemotely, {}};
    return {path, Status::DeleteConflict, local, {}, local, {}, base,
            {deletionConflict(path, base, local, false)}};
}

// Whether a path present everywhere is changed on both sides, so that its merge needs labels.
bool needsMerge(const QString& path, const QString& base, const QString& local,
                const QString& remote)
{
    return local != remote && local != base && remote != base
        && path.startsWith(u"objects/"_s);
}

bool writesText(Status status)
{
    switch (status) {
    case Status::LocalChanged:
    case Status::RemoteChanged:
    case Status::Merged:
    case Status::AddedLocally:
    case Status::AddedRemotely:
        return true;
    default:
        return false;
    }
}

bool deletesFile(Status status)
{
    return status == Status::DeletedLocally || status == Status::DeletedRemotely;
}

// Copies what the project loader reads (project.json and the JSON files directly in objects/
// and taxonomy/) into another folder.
bool copyProjectData(const QString& from, const QString& to)
{
    const QDir source(from);
    const QDir target(to);
    for (const QString& sub : {u"objects"_s, u"taxonomy"_s}) {
        if (!source.exists(sub))
            continue;
        if (!target.mkpath(sub))
            return false;
        const QDir folder(source.filePath(sub));
        for (const QString& name : folder.entryList({u"*.json"_s}, QDir::Files)) {
            if (!QFile::copy(folder.filePath(name), target.filePath(sub + u'/' + name)))
                return false;
        }
    }
    const QString settings = source.filePath(u"project.json"_s);
    if (QFileInfo::exists(settings)
        && !QFile::copy(settings, target.filePath(u"project.json"_s)))
        return false;
    return true;
}

} // namespace

std::vector<ReconcileEntry> reconcileTexts(const QMap<QString, QString>& base,
                                           const QMap<QString, QString>& local,
                                           const QMap<QString, QString>& remote)
{
    QSet<QString> pathSet;
    for (const auto* snapshot : {&base, &local, &remote})
        for (auto it = snapshot->keyBegin(); it != snapshot->keyEnd(); ++it)
            pathSet.insert(*it);
    QStringList paths(pathSet.cbegin(), pathSet.cend());
    std::sort(paths.begin(), paths.end());

    // Built on the first merge: the labels of codex fields, for conflicts in entities.
    std::optional<CodexFieldLabels> labels;
    const auto fieldLabels = [&]() -> const CodexFieldLabels& {
        if (!labels) {
            QHash<QString, QString> categories;
            for (const auto* snapshot : {&remote, &local})
                for (auto it = snapshot->cbegin(); it != snapshot->cend(); ++it)
                    if (it.key().startsWith(u"taxonomy/"_s))
                        categories.insert(it.key(), it.value());
            labels = codexFieldLabels(categories);
        }
        return *labels;
    };
    std::vector<ReconcileEntry> entries;
    for (const QString& path : paths) {
        const bool inBase = base.contains(path);
        const bool inLocal = local.contains(path);
        const bool inRemote = remote.contains(path);
        if (!inLocal && !inRemote)
            continue;
        const QString baseText = base.value(path);
        const QString localText = local.value(path);
        const QString remoteText = remote.value(path);
        if (inBase && inLocal && inRemote)
            entries.push_back(reconcileFile(path, baseText, localText, remoteText,
                                            needsMerge(path, baseText, localText, remoteText)
                                                ? fieldLabels()
                                                : CodexFieldLabels()));
        else
            entries.push_back(reconcilePartial(path, inBase, inLocal, inRemote, baseText,
                                               localText, remoteText,
                                               inLocal && inRemote ? fieldLabels()
                                                                   : CodexFieldLabels()));
    }
    return entries;
}

ReconcileChangeSet reconcileChangeSet(const std::vector<ReconcileEntry>& entries)
{
    ReconcileChangeSet changes;
    for (const ReconcileEntry& entry : entries) {
        if (writesText(entry.status)) {
            if (mergedTextIsValid(entry.path, entry.resolvedText))
                changes.writes.insert(entry.path, entry.resolvedText);
            else
                changes.allValid = false;
        } else if (deletesFile(entry.status)) {
            changes.deletions.push_back(entry.path);
        }
    }
    return changes;
}

ReconcileApplyResult applyReconcile(const std::vector<ReconcileEntry>& entries)
{
    ReconcileApplyResult result;
    if (reconcileConflictCount(entries) > 0) {
        result.error = u"the reconcile has conflicts to resolve first"_s;
        return result;
    }
    for (const ReconcileEntry& entry : entries) {
        if (writesText(entry.status)) {
            if (!mergedTextIsValid(entry.path, entry.resolvedText)) {
                result.writes.clear();
                result.deletions.clear();
                result.error = u"the merged file '%1' would not be valid"_s.arg(entry.path);
                return result;
            }
            result.writes.insert(entry.path, entry.resolvedText);
        } else if (deletesFile(entry.status)) {
            result.deletions.push_back(entry.path);
        }
    }
    result.ok = true;
    return result;
}

std::optional<QString> resolveConflicts(const ReconcileEntry& entry,
                                        const std::vector<ConflictChoice>& choices)
{
    switch (entry.status) {
    case Status::Conflict:
    case Status::AddConflict:
        return mergeFileTexts(entry.path, entry.baseText, entry.localText, entry.remoteText,
                              choices)
            .text;
    case Status::DeleteConflict: {
        const bool theirs = !choices.empty() && choices.front() == ConflictChoice::Theirs;
        const QString& kept = theirs ? entry.remoteText : entry.localText;
        if (kept.isEmpty())
            return std::nullopt;
        return kept;
    }
    case Status::DeletedLocally:
    case Status::DeletedRemotely:
        return std::nullopt;
    default:
        return entry.resolvedText;
    }
}

int reconcileConflictCount(const std::vector<ReconcileEntry>& entries)
{
    return int(std::count_if(entries.begin(), entries.end(), isReconcileConflict));
}

bool isReconcileConflict(const ReconcileEntry& entry)
{
    return entry.status == Status::Conflict || entry.status == Status::AddConflict
        || entry.status == Status::DeleteConflict;
}

bool mergedTextIsValid(const QString& path, const QString& text)
{
    if (!path.endsWith(u".json"_s, Qt::CaseInsensitive))
        return true;
    QJsonParseError error;
    QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

std::expected<std::unique_ptr<core::Project>, QString>
loadMergedProject(const QString& folder, const QMap<QString, QString>& writes,
                  const std::vector<QString>& deletions)
{
    QTemporaryDir trial;
    if (!trial.isValid() || !copyProjectData(folder, trial.path())
        || !removeFilesFromFolder(trial.path(), deletions)
        || !writeFilesIntoFolder(trial.path(), writes))
        return std::unexpected(u"could not prepare a copy of the project to check the changes"_s);
    auto loaded = loadProject(trial.path());
    if (!loaded) {
        // The loader names the trial copy; the user knows the project folder.
        QString message = loaded.error();
        message.replace(trial.path(), QDir(folder).path());
        return std::unexpected(u"the merged project would not load: %1"_s.arg(message));
    }
    return std::move(*loaded);
}

namespace {

// Puts the merged object files named by their ids, and the merged project settings, into the
// project as a load of the folder would read them: an empty message for anything else, a
// load's message for a file it would refuse (nothing is changed then).
std::optional<QString> mergeIntoDiskProject(core::Project& project, bool misnamed,
                                            const QMap<QString, QString>& writes,
                                            const std::vector<QString>& deletions,
                                            const QString& folder)
{
    if (misnamed)
        return QString();
    const auto objectId = [](const QString& path) {
        const ProjectDataFile file = projectDataFileOf(path);
        return file.role == ProjectDataFile::Role::Object && file.namedById
                   ? file.id
                   : core::ContentId();
    };
    for (const QString& path : deletions)
        if (objectId(path).isNull())
            return QString();
    // Another program's every change to the project (the server's writing log among them)
    // rewrites project.json: taken in here rather than by loading a copy of every file.
    std::optional<QJsonObject> settings;
    std::vector<std::unique_ptr<core::ContentObject>> objects;
    for (auto it = writes.cbegin(); it != writes.cend(); ++it) {
        if (projectDataFileOf(it.key()).role == ProjectDataFile::Role::Settings) {
            settings = jsonObjectFromBytes(it.value().toUtf8());
            if (!settings)
                return u"the merged project would not load: Invalid JSON in file: %1"_s.arg(
                    QDir(folder).filePath(it.key()));
            continue;
        }
        const core::ContentId id = objectId(it.key());
        if (id.isNull())
            return QString();
        ObjectFileRead read = objectFromFileBytes(it.value().toUtf8(),
                                                  QDir(folder).filePath(it.key()));
        if (!read.error.isEmpty())
            return u"the merged project would not load: %1"_s.arg(read.error);
        if (read.object->id() != id)
            return QString();
        objects.push_back(std::move(read.object));
    }
    for (const QString& path : deletions)
        project.takeObject(objectId(path));
    for (auto& object : objects) {
        if (const core::ContentObject* held = project.find(object->id());
            held && held->kind() != object->kind())
            project.takeObject(object->id());
        project.refillObject(std::move(object));
    }
    if (settings)
        applyProjectJson(project, *settings);
    return std::nullopt;
}

} // namespace

std::optional<QString> mergeIntoLoadedProject(std::unique_ptr<core::Project>& project,
                                              bool misnamed,
                                              const QMap<QString, QString>& writes,
                                              const std::vector<QString>& deletions,
                                              const QString& folder)
{
    const std::optional<QString> problem =
        project ? mergeIntoDiskProject(*project, misnamed, writes, deletions, folder) : QString();
    if (!problem || !problem->isEmpty())
        return problem;
    // Files other than objects named by their ids: the loader decides on a copy.
    auto merged = loadMergedProject(folder, writes, deletions);
    if (!merged)
        return merged.error();
    project = std::move(*merged);
    return std::nullopt;
}

std::optional<QString> applyChangesToProjectFolder(const QString& folder,
                                                   const QMap<QString, QString>& writes,
                                                   const std::vector<QString>& deletions)
{
    // A merge mostly writes object files named by their ids: those are checked on the folder's
    // own project with the merged files put on top, which reads each file once and copies
    // none (copying a large project took minutes). Anything else, or a folder that does not
    // load as it is, is decided by loading a merged copy.
    bool misnamed = false;
    auto onDisk = loadProject(folder, nullptr, &misnamed);
    std::unique_ptr<core::Project> project = onDisk ? std::move(*onDisk) : nullptr;
    if (auto problem = mergeIntoLoadedProject(project, misnamed, writes, deletions, folder))
        return problem;
    if (!removeFilesFromFolder(folder, deletions) || !writeFilesIntoFolder(folder, writes))
        return u"could not write the changes into the project folder: %1"_s.arg(
            QDir::toNativeSeparators(folder));
    return std::nullopt;
}

} // namespace ks::app
