// Taking in another program's changes to a project folder, or to a project file's members,
// file by file: what a reload would read anew, at the cost of the files that changed instead
// of the whole project.

#include "app/storage/foldersnapshot.h"
#include "app/storage/objectmerge.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectfolder.h"
#include "app/storage/projectsettingsfile.h"
#include "app/storage/reconcile.h"
#include "app/storage/singlefile.h"
#include "app/storage/workingcopy.h"
#include "app/storage/workspace.h"
#include "app/storage/zipreader.h"
#include "core/changeset.h"
#include "core/project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <utility>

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

// project.json read and reconciled, before anything is applied.
struct IncomingSettings
{
    QString relative;
    // What the settings become, as a load would read them.
    QJsonObject json;
    QByteArray bytes;
    std::optional<ProjectFileRecord::Stamp> stamp;
    // The open project changed its settings since the last load or save.
    bool touchedHere = false;
    // The settings as merged hold changes of the open project's that the file lacks.
    bool differsFromDisk = false;
};

// One file merged three ways, as the desktop program's review merges it: the file as last
// loaded or saved, the open project's text, and the file now; a side without the file is
// left out. Nothing when no side holds it.
std::optional<ReconcileEntry> mergeOneFile(const QString& relative,
                                           const std::optional<QString>& base,
                                           const std::optional<QString>& local,
                                           const std::optional<QString>& remote)
{
    QMap<QString, QString> baseSide, localSide, remoteSide;
    if (base)
        baseSide.insert(relative, *base);
    if (local)
        localSide.insert(relative, *local);
    if (remote)
        remoteSide.insert(relative, *remote);
    std::vector<ReconcileEntry> entries = reconcileTexts(baseSide, localSide, remoteSide);
    if (entries.empty())
        return std::nullopt;
    return std::move(entries.front());
}

// An object that both the open project and another program changed, merged with each side
// parsed once: the file as last loaded or saved (the base), the open project's object, and the
// file now, read already with its JSON. It comes to what mergeOneFile and the comparisons
// around it make of the three texts, without reading the object's text again at every step
// (a long chapter's text takes longer to read than everything else an intake does).
struct ParsedMerge
{
    // The open project's object is the base: nothing to merge.
    bool unchangedHere = false;
    // What the object becomes, when that is not what the file holds.
    std::unique_ptr<core::ContentObject> object;
    // The merge would not be a valid object.
    bool invalid = false;
    std::vector<MergeConflict> conflicts;
};

// The base's JSON, read on a thread of its own when it is long (a long chapter's takes as long
// to read as the file now, which the window's thread reads meanwhile).
class BaseRead
{
public:
    explicit BaseRead(QByteArray bytes) : text_(trackedTextBytes(bytes))
    {
        constexpr qsizetype readBesideFrom = 256 * 1024;
        if (text_.size() >= readBesideFrom)
            reading_ = std::async([text = text_] { return jsonObjectFromBytes(text); });
    }
    const QByteArray& text() const { return text_; }
    std::optional<QJsonObject> json()
    {
        return reading_.valid() ? reading_.get() : jsonObjectFromBytes(text_);
    }

private:
    QByteArray text_;
    std::future<std::optional<QJsonObject>> reading_;
};

// Nothing when a side is not a JSON object: such a file is merged as text.
std::optional<ParsedMerge> mergeParsed(const QString& relative, const core::ContentObject& mine,
                                       BaseRead& baseRead, const QByteArray& remoteBytes,
                                       const QJsonObject& remote)
{
    if (!relative.endsWith(u".json"_s, Qt::CaseInsensitive) || remote.isEmpty())
        return std::nullopt;
    const QByteArray& baseText = baseRead.text();
    const std::optional<QJsonObject> base = baseRead.json();
    if (!base)
        return std::nullopt;
    const QJsonObject local = objectToJson(mine);
    ParsedMerge result;
    if (*base == local) {
        result.unchangedHere = true;
        return result;
    }
    // As the texts are reconciled: the file as this program would write the object (nothing
    // to take), the file as it was (the open project's object), or both merged.
    const QByteArray remoteText = trackedTextBytes(remoteBytes);
    QJsonObject merged;
    if (remoteText == baseText) {
        merged = local;
    } else if (local == remote
               && QJsonDocument(local).toJson(QJsonDocument::Indented) == remoteText) {
        return result;
    } else {
        ObjectFileMerge merge = mergeFileObjects(relative, *base, local, remote);
        if (!merge.conflicts.empty()) {
            result.conflicts = std::move(merge.conflicts);
            return result;
        }
        merged = std::move(merge.merged);
    }
    if (merged == remote)
        return result;
    const core::ContentId id = idFromJson(merged.value(u"id"_s));
    const auto kind = core::objectKindFromString(merged.value(u"type"_s).toString());
    if (!id.isNull() && kind)
        result.object = objectFromJson(id, *kind, merged);
    result.invalid = !result.object || result.object->id() != mine.id();
    return result;
}

bool writeInto(const QDir& folder, const QString& relative, const QByteArray& bytes)
{
    const QString path = folder.filePath(relative);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && writeFileAtomically(path, bytes);
}

bool removeFrom(const QDir& folder, const QString& relative)
{
    const QString path = folder.filePath(relative);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

// Brings a project file's working folder in step with the members taken in, and stamps the
// object files written. Every member is read before the first file is written, so a damaged
// one leaves the folder as it was; false on any failure, after which only a reload (which
// unpacks the file afresh) brings folder and project together again.
template <typename MemberData, typename ClearMarker>
bool updateWorkingFolder(const QDir& folder, const QHash<QString, QString>& storedNames,
                         std::vector<Incoming>& incoming, const QStringList& otherFiles,
                         const MemberData& memberData, const ClearMarker& clearMarker)
{
    std::vector<std::pair<QString, std::optional<QByteArray>>> others;
    for (const QString& relative : otherFiles) {
        std::optional<QByteArray> bytes;
        if (storedNames.contains(relative)) {
            bytes = memberData(relative);
            if (!bytes)
                return false;
        }
        others.emplace_back(relative, std::move(bytes));
    }
    // Until the marker says otherwise the folder is in step with no version of the file.
    if (!clearMarker())
        return false;
    for (Incoming& in : incoming) {
        if (!in.onDisk) {
            if (!removeFrom(folder, in.relative))
                return false;
            continue;
        }
        if (!writeInto(folder, in.relative, in.bytes))
            return false;
        in.stamp = ProjectFileRecord::stampOf(folder.filePath(in.relative));
    }
    for (const auto& [relative, bytes] : others)
        if (bytes ? !writeInto(folder, relative, *bytes) : !removeFrom(folder, relative))
            return false;
    return true;
}

} // namespace

struct Workspace::ArchiveChange
{
    const ZipReader& reader;
    // The stored name of every member, by path.
    QHash<QString, QString> storedNames;
    BundleMemberSums sums;
    std::shared_future<QString> sha256;
    std::optional<ProjectFileRecord::Stamp> stamp;
    std::int64_t stampTakenAt = 0;
};

Workspace::Adoption Workspace::adoptExternalChanges()
{
    Adoption result;
    if (!hasSaveLocation())
        return result;
    if (hasProjectFile())
        return adoptProjectFileChanges();
    if (undoStack_.isInMacro()) {
        result.outcome = AdoptOutcome::Refused;
        result.error = u"An edit is under way; the project on disk is taken in after it."_s;
        return result;
    }
    QStringList changed = changedTextFiles().values();
    if (changed.isEmpty())
        return result;
    return adoptChangedFiles(std::move(changed), nullptr);
}

std::function<void()> Workspace::readAheadForAdoption() const
{
    if (!hasSaveLocation() || hasProjectFile() || undoStack_.isInMacro())
        return {};
    // Only what takes long to read: the rest costs the adoption little.
    constexpr qint64 longFrom = 256 * 1024;
    struct File
    {
        QString relative;
        QString path;
        // Changed here too: the sides of the merge.
        std::optional<QByteArray> base;
        std::optional<QJsonObject> local;
    };
    std::vector<File> files;
    const core::ChangeSet& changes = undoStack_.changes();
    const QDir folder(folderPath_);
    for (const QString& relative : changedTextFiles()) {
        const ProjectDataFile file = projectDataFileOf(relative);
        if (file.role != ProjectDataFile::Role::Object || !file.namedById)
            continue;
        File read{relative, folder.filePath(relative), std::nullopt, std::nullopt};
        if (QFileInfo(read.path).size() < longFrom)
            continue;
        const core::ContentObject* mine = project_->find(file.id);
        if (mine && (changes.everything() || changes.objects().contains(file.id))
            && record_.keepsBase(relative)) {
            read.base = record_.recordedBytes(relative);
            read.local = objectToJson(*mine);
        }
        files.push_back(std::move(read));
    }
    if (files.empty())
        return {};
    return [files = std::move(files)] {
        for (const File& file : files) {
            QFile onDisk(file.path);
            if (!onDisk.open(QIODevice::ReadOnly))
                continue;
            const std::optional<QJsonObject> remote = jsonObjectFromBytes(onDisk.readAll());
            if (!remote || !file.base || !file.local)
                continue;
            const std::optional<QJsonObject> base =
                jsonObjectFromBytes(trackedTextBytes(*file.base));
            if (base && *base != *file.local && *base != *remote)
                mergeFileObjects(file.relative, *base, *file.local, *remote);
        }
    };
}

Workspace::Adoption Workspace::dropUnsavedForDisk()
{
    Adoption result;
    result.outcome = AdoptOutcome::NeedsReload;
    if (!hasSaveLocation())
        return result;
    if (pack_)
        settlePack();
    if (undoStack_.isInMacro()) {
        result.outcome = AdoptOutcome::Refused;
        result.error = u"An edit is under way; the project on disk is taken in after it."_s;
        return result;
    }
    // Edits already answered are never given up: a reload merges them into the file. Nor is
    // what cannot be told apart file by file (the codex tree, every object at once) or may
    // belong to a mounted library rather than to the project.
    const core::ChangeSet& changes = undoStack_.changes();
    if (pendingEditsWritten_ || pendingEditsOutsideProject_ || changes.everything()
        || changes.categories() || !libraries_.isEmpty())
        return result;
    QStringList own;
    for (const core::ContentId& id : changes.objects())
        own.append(objectFileRelativePath(id));
    if (changes.settings())
        own.append(u"project.json"_s);
    if (hasProjectFile())
        result = adoptProjectFileChanges(&own);
    else
        result = adoptChangedFiles(changedTextFiles().values() + own, nullptr, true);
    if (result.outcome != AdoptOutcome::Adopted && result.outcome != AdoptOutcome::Current)
        return result;
    // Nothing unsaved is left: the open project is what is on disk.
    record_.releaseBases();
    undoStack_.clearChanges();
    undoStack_.setClean();
    undoStack_.noteOutsideChange();
    return result;
}

Workspace::Adoption Workspace::adoptProjectFileChanges(const QStringList* own)
{
    Adoption result;
    if (!projectFileChanged()) {
        // The working folder holds the version in step: the open project's files go back to it.
        if (!own || own->isEmpty())
            return result;
        if (!fileMembers_ || adoptedFileBase_) {
            result.outcome = AdoptOutcome::NeedsReload;
            return result;
        }
        return adoptChangedFiles(*own, nullptr, true);
    }
    if (undoStack_.isInMacro()) {
        result.outcome = AdoptOutcome::Refused;
        result.error = u"An edit is under way; the project on disk is taken in after it."_s;
        return result;
    }
    // Whatever cannot be compared member by member is read anew whole, as before.
    result.outcome = AdoptOutcome::NeedsReload;
    if (!fileMembers_ || adoptedFileBase_)
        return result;
    // Read beside the window when the check held a scan; else now.
    const auto scan = projectFileScan(true);
    if (!scan->complete || !scan->hasSha256())
        return result; // half written, or no project at all: a reload says which
    const ZipReader& reader = scan->reader();
    ArchiveChange archive{reader,      scan->storedNames, *scan->sums, scan->sha256Coming(),
                          scan->stamp, scan->takenAt};
    QStringList changed;
    qsizetype kept = fileMembers_->count();
    if (const QStringList* since = scan->changedSince(fileStamp_)) {
        changed = *since;
        if (since == &scan->changed)
            kept = scan->kept;
    } else {
        kept = 0;
        for (const BundleMember& member : scan->members) {
            if (!fileMembers_->contains(member.path))
                changed.append(member.path);
            else if (++kept, !fileMembers_->matches(member.path, reader, member.storedName))
                changed.append(member.path);
        }
    }
    // Members that went are among the files the working folder holds.
    if (kept != fileMembers_->count()) {
        QStringList held = record_.paths() + hashSnapshot_.keys();
        for (const QString& path : std::as_const(held))
            if (fileMembers_->contains(path) && !archive.sums.contains(path))
                changed.append(path);
    }
    if (own)
        changed += *own;
    return adoptChangedFiles(std::move(changed), &archive, own != nullptr);
}

Workspace::Adoption Workspace::adoptChangedFiles(QStringList changed,
                                                 const ArchiveChange* archive, bool dropOwn)
{
    using Outcome = AdoptOutcome;
    Adoption result;
    const auto refuse = [&result](QString error) {
        result.outcome = Outcome::Refused;
        result.error = std::move(error);
        return result;
    };
    const auto needsReload = [&result] {
        result.outcome = Outcome::NeedsReload;
        return result;
    };
    if (!archive) {
        // A vanished folder reads as files deleted one by one: it must not empty the project.
        if (auto missing = checkProjectFolder(folderPath_))
            return refuse(*missing);
        const QString objectsFolder = objectsFolderPath(folderPath_);
        if (QFileInfo objects(objectsFolder); objects.exists() && !objects.isDir())
            return refuse(u"Cannot read folder: %1"_s.arg(objectsFolder));
    }
    // A member's bytes, checked against the CRC-32 its archive records.
    const auto memberData = [archive](const QString& relative) -> std::optional<QByteArray> {
        const auto stored = archive->storedNames.constFind(relative);
        if (stored == archive->storedNames.cend())
            return std::nullopt;
        return archive->reader.fileData(*stored);
    };

    // Name order, as a load goes, so that the first bad file is the one a load would name.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    const QDir folder(folderPath_);
    const core::ChangeSet& changes = undoStack_.changes();
    std::vector<Incoming> incoming;
    std::optional<IncomingSettings> settings;
    // Files beside the project data: notes, and in a project file any other member.
    QStringList otherFiles;
    for (const QString& relative : std::as_const(changed)) {
        const ProjectDataFile file = projectDataFileOf(relative);
        if (file.role == ProjectDataFile::Role::None) {
            otherFiles.append(relative);
            continue;
        }
        if (file.role == ProjectDataFile::Role::Settings) {
            // Every save of another program's that adds to the writing log rewrites
            // project.json: it is taken in on its own rather than by reading every file again.
            const QString path = folder.filePath(relative);
            IncomingSettings in;
            in.relative = relative;
            std::optional<QByteArray> bytes;
            if (!archive) {
                // Without its settings a load starts from none: a reload says what that means.
                if (!QFileInfo::exists(path))
                    return needsReload();
                bytes = ProjectFileRecord::readStamped(path, in.stamp);
            } else if (archive->storedNames.contains(relative)) {
                bytes = memberData(relative);
            }
            if (!bytes)
                return needsReload();
            auto json = jsonObjectFromBytes(*bytes);
            if (!json)
                return refuse(u"Invalid JSON in file: %1"_s.arg(path));
            in.json = std::move(*json);
            in.bytes = std::move(*bytes);
            // What a save would write of the open project's settings: when that is what was
            // last loaded or saved, the file is taken as it is. This program's own saves write
            // exactly these bytes, so the record's digest tells without a kept copy.
            const QByteArray localBytes = projectJsonFileBytes(*project_);
            const QString local = QString::fromUtf8(localBytes);
            const auto baseBytes =
                record_.recordedBytes(relative, archive ? nullptr : &in.bytes);
            const std::optional<QString> base =
                baseBytes ? std::optional<QString>(trackedText(*baseBytes)) : std::nullopt;
            in.touchedHere = !dropOwn && !record_.hasRecordedText(relative, localBytes)
                             && !(base && sameFileContent(relative, *base, local));
            if (in.touchedHere) {
                // Both sides meet in the same merge as an object file's.
                const QString remote = trackedText(in.bytes);
                const auto entry = mergeOneFile(relative, base, local, remote);
                if (entry && isReconcileConflict(*entry)) {
                    result.conflicts.insert(result.conflicts.end(), entry->conflicts.begin(),
                                            entry->conflicts.end());
                    continue;
                }
                if (entry && !sameFileContent(relative, entry->resolvedText, remote)) {
                    auto merged = jsonObjectFromBytes(entry->resolvedText.toUtf8());
                    if (!merged)
                        return refuse(
                            u"the merged file '%1' would not be valid"_s.arg(relative));
                    in.json = std::move(*merged);
                    in.differsFromDisk = true;
                }
            }
            settings = std::move(in);
            continue;
        }
        // A category, or an object file under another name: a load decides.
        if (file.role != ProjectDataFile::Role::Object || !file.namedById) {
            result.outcome = Outcome::NeedsReload;
            return result;
        }
        const core::ContentId id = file.id;
        Incoming in;
        in.relative = relative;
        in.id = id;
        const QString path = folder.filePath(relative);
        std::optional<ObjectFileRead> found;
        // The file's JSON, kept for a merge with the open project's changes.
        QJsonObject remoteJson;
        // Changes a save into another file took are still unsaved here: merged like any.
        const bool mergesHere = !dropOwn
                                && (changes.everything() || changes.objects().contains(id)
                                    || changedBeforeSavingElsewhere(id));
        QJsonObject* keptJson = mergesHere ? &remoteJson : nullptr;
        // The base the merge needs, when it is known before the file is read (a kept copy, or
        // a project file's working folder): read beside the file.
        std::optional<QByteArray> baseBytes;
        std::optional<BaseRead> baseRead;
        if (mergesHere && (archive || record_.keepsBase(relative))) {
            baseBytes = record_.recordedBytes(relative);
            if (baseBytes)
                baseRead.emplace(*baseBytes);
        }
        if (!archive) {
            if (QFileInfo::exists(path))
                found = readObjectFile(path, keptJson);
        } else if (archive->storedNames.contains(relative)) {
            // The message names the file as a load of the working folder would.
            auto bytes = memberData(relative);
            if (!bytes)
                return needsReload();
            found = objectFromFileBytes(std::move(*bytes), path, keptJson);
        }
        if (found) {
            ObjectFileRead& read = *found;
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
        in.touchedHere = mergesHere;
        // A project file's working folder still holds the version last loaded or saved.
        if (in.touchedHere && !baseBytes)
            baseBytes =
                record_.recordedBytes(relative, in.onDisk && !archive ? &in.bytes : nullptr);
        std::optional<ParsedMerge> parsed;
        if (in.touchedHere && mine && in.onDisk && baseBytes) {
            if (!baseRead)
                baseRead.emplace(*baseBytes);
            parsed = mergeParsed(relative, *mine, *baseRead, in.bytes, remoteJson);
        }
        if (parsed) {
            if (!parsed->conflicts.empty()) {
                result.conflicts.insert(result.conflicts.end(), parsed->conflicts.begin(),
                                        parsed->conflicts.end());
                continue;
            }
            if (parsed->invalid)
                return refuse(u"the merged file '%1' would not be valid"_s.arg(relative));
            if (parsed->object) {
                in.object = std::move(parsed->object);
                in.differsFromDisk = true;
            }
        } else if (in.touchedHere) {
            // The open project may have changed the object too: both sides meet in the merge
            // the desktop program's review makes, against the file as last loaded or saved.
            const std::optional<QString> local =
                mine ? std::optional<QString>(objectFileText(*mine)) : std::nullopt;
            const std::optional<QString> base =
                baseBytes ? std::optional<QString>(trackedText(*baseBytes)) : std::nullopt;
            const bool unchangedHere =
                base && local ? sameFileContent(relative, *base, *local) : !base && !local;
            if (!unchangedHere) {
                const QString remote = in.onDisk ? trackedText(in.bytes) : QString();
                const auto entry = mergeOneFile(
                    relative, base, local,
                    in.onDisk ? std::optional<QString>(remote) : std::nullopt);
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
    // The stamps that vouched for the working folder as the version last in step, before the
    // folder changes: they follow it to the version taken in, so that a later opening still
    // knows the folder holds nothing of its own.
    std::optional<FolderStamps> stamps;
    QStringList written;
    if (archive) {
        // project.json goes into the working folder as the other members beside the data do.
        QStringList copied = otherFiles;
        if (settings)
            copied.append(settings->relative);
        // The folder leaves the version before, taken in from a scan just before this one,
        // perhaps: no marker is owed to it any more, and nothing waits for its hash. Its
        // stamps (those still waiting for that hash among them) go on to this version.
        identityOwed_ = false;
        // Stamps of files written beside the window by a change taken in before, once
        // written, are known here.
        if (placedStamps_ && folderStamps_
            && stampsWritten_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            takePlaced(*folderStamps_, *placedStamps_);
            placedStamps_.reset();
        }
        const bool before = fileSha256StillComing();
        if (folderStamps_
            && (folderStamps_->bundleSha256.isEmpty()
                || (!before && folderStamps_->bundleSha256 == fileSha256())))
            stamps = std::move(folderStamps_);
        else if (!before && !fileSha256().isEmpty())
            stamps = readWorkingFolderStamps(folderPath_, fileSha256_);
        folderStamps_.reset();
        written = copied;
        for (const Incoming& in : incoming)
            written.append(in.relative);
        // A change of the project's data alone (an agent's edit, as a rule) is written into
        // the working folder beside the window: creating, renaming and removing files waits
        // for the file system's journal, which another program's pack of hundreds of
        // megabytes keeps busy for a tenth of a second at a time. Whatever reads or writes
        // the folder next (a pack, a save, a reading of the disk) waits for those writes, and
        // the record says the files are about to hold these bytes, as during a pack. Other
        // files are read back once written (their hashes), so they are written here.
        if (otherFiles.isEmpty()) {
            WriteBeside update;
            for (Incoming& in : incoming) {
                update.intoFolder.emplace_back(in.relative, in.onDisk
                                                                ? std::optional(in.bytes)
                                                                : std::nullopt);
                in.stamp = ProjectFileRecord::Stamp{};
            }
            if (settings) {
                std::optional<QByteArray> bytes = memberData(settings->relative);
                if (!bytes)
                    return needsReload();
                update.intoFolder.emplace_back(settings->relative, std::move(bytes));
                settings->stamp = ProjectFileRecord::Stamp{};
            }
            {
                // Until the marker says otherwise the folder is in step with no version of
                // the file: the marker goes first, beside the window, and none still to be
                // written there for the version before is.
                const std::lock_guard lock(markerBeside_);
                ++markersCleared_;
            }
            // Their stamps are known once they are written: noted there, and taken into the
            // stamps written after them and into the next pack's.
            if (stamps)
                for (const auto& [relative, bytes] : update.intoFolder)
                    stamps->files.remove(QFile::encodeName(relative));
            written.clear();
            if (!placedStamps_)
                placedStamps_ = std::make_shared<PlacedStamps>();
            update.placed = placedStamps_;
            writeBeside(std::move(update));
        } else {
            waitForWritesBeside();
            if (!updateWorkingFolder(folder, archive->storedNames, incoming, copied, memberData,
                                     [this] { return clearMarker(true); }))
                return needsReload();
            if (settings)
                settings->stamp =
                    ProjectFileRecord::stampOf(folder.filePath(settings->relative));
        }
    }

    // Everything read and merged: now the history, the objects and the record follow.
    core::ChangeSet adopted;
    for (const Incoming& in : incoming)
        adopted.touchObject(in.id);
    if (settings)
        adopted.touchSettings();
    result.droppedSteps = undoStack_.dropStepsTouching(adopted);
    noteTakenInWhileSavingElsewhere(adopted);
    // A file made beside of what an object held before the change would write over it.
    filesBeside_.clear();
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
    if (settings) {
        // After the objects: pins of objects taken in above are among the settings.
        applyProjectJson(*project_, settings->json);
        record_.remember(settings->relative, settings->bytes, settings->stamp);
        if (settings->touchedHere)
            record_.keepBase(settings->relative, settings->bytes);
        changedOnDisk_.remove(settings->relative);
        differsFromDisk = differsFromDisk || settings->differsFromDisk;
        result.settings = true;
    }
    for (const QString& relative : std::as_const(otherFiles)) {
        if (isTrackedTextPath(relative))
            takeInTextFile(relative);
        else
            takeInOtherFile(relative);
    }
    if (archive) {
        // The working folder is in step with this version of the file now; the marker and
        // the stamps say so once its hash is known.
        setFileSha256({});
        fileSha256Coming_ = archive->sha256;
        identityOwed_ = true;
        fileStamp_ = archive->stamp;
        fileStampTakenAt_ = archive->stampTakenAt;
        fileMembers_ = archive->sums;
        if (stamps) {
            // The moment the record was taken stays: a file stamped since counts as recorded
            // within the clock's granularity, and an opening still reads its bytes.
            for (const QString& relative : std::as_const(written)) {
                const auto stamp = ProjectFileRecord::stampOf(folder.filePath(relative));
                if (stamp)
                    stamps->files.insert(QFile::encodeName(relative), *stamp);
                else
                    stamps->files.remove(QFile::encodeName(relative));
            }
            stamps->bundleSha256.clear();
            stamps->bundleStamp = archive->stamp;
            stamps->bundleStampTakenAt = archive->stampTakenAt;
            // Where this program wrote members is no index of the version taken in.
            stamps->packed.reset();
            folderStamps_ = std::move(stamps);
        }
        // Taken in from a scan of the workspace's own, the hash is waited for as before; the
        // marker is written beside the window either way.
        if (!scanHeld_)
            fileSha256();
        settleFileSha256();
    }
    if (differsFromDisk)
        undoStack_.markNeverClean();
    undoStack_.noteOutsideChange();
    std::sort(result.objects.begin(), result.objects.end());
    result.outcome =
        result.objects.empty() && !result.settings ? Outcome::Current : Outcome::Adopted;
    return result;
}

const QString& Workspace::fileSha256() const
{
    if (fileSha256Coming_.valid())
        fileSha256_ = std::exchange(fileSha256Coming_, {}).get();
    return fileSha256_;
}

void Workspace::setFileSha256(QString sha256)
{
    fileSha256_ = std::move(sha256);
    fileSha256Coming_ = {};
    identityOwed_ = false;
}

bool Workspace::fileSha256StillComing() const
{
    return fileSha256Coming_.valid()
           && fileSha256Coming_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

std::shared_future<QString> Workspace::fileIdentity() const
{
    if (fileSha256Coming_.valid())
        return fileSha256Coming_;
    std::promise<QString> known;
    known.set_value(fileSha256_);
    return known.get_future().share();
}

void Workspace::settleFileSha256(bool wait)
{
    if (!wait && fileSha256StillComing())
        return;
    if (wait)
        waitForWritesBeside();
    const QString& sha256 = fileSha256();
    if (sha256.isEmpty())
        return;
    // The stamps of the version taken in are of it, whether or not its marker is still
    // owed (one written beside the window for a pack took the stamps along).
    const bool owed = std::exchange(identityOwed_, false);
    std::optional<FolderStamps> stamps;
    if (folderStamps_ && folderStamps_->bundleSha256.isEmpty()) {
        folderStamps_->bundleSha256 = sha256;
        if (owed)
            stamps = *folderStamps_;
    }
    if (!owed)
        return;
    const WorkingCopyMarker marker{projectFilePath_, sha256};
    if (wait) {
        writeWorkingCopyMarker(folderPath_, marker);
        if (stamps) {
            if (placedStamps_)
                takePlaced(*stamps, *placedStamps_);
            writeStampsBeside(std::move(*stamps));
        }
        return;
    }
    // The marker's write waits for the disk, which may be busy with another program's pack
    // of hundreds of megabytes: beside the window, in turn with the stamps.
    WriteBeside write;
    write.marker = marker;
    write.stamps = std::move(stamps);
    write.placed = placedStamps_;
    writeBeside(std::move(write));
}

void Workspace::settleFileSha256Beside()
{
    if (!fileSha256StillComing()) {
        settleFileSha256();
        return;
    }
    if (!std::exchange(identityOwed_, false))
        return;
    std::optional<FolderStamps> stamps;
    if (folderStamps_ && folderStamps_->bundleSha256.isEmpty())
        stamps = *folderStamps_;
    WriteBeside write;
    write.marker = WorkingCopyMarker{projectFilePath_, {}};
    write.stamps = std::move(stamps);
    write.identity = fileSha256Coming_;
    write.placed = placedStamps_;
    writeBeside(std::move(write));
}

} // namespace ks::app
