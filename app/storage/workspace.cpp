#include "app/storage/workspace.h"

#include "app/storage/backups.h"
#include "app/storage/categoryfile.h"
#include "app/storage/fileopeners.h"
#include "app/storage/mappedfile.h"
#include "app/storage/nativepath.h"
#include "app/storage/objectfiles.h"
#include "app/storage/pendingedits.h"
#include "app/storage/projectfilecopy.h"
#include "app/storage/projectsettingsfile.h"
#include "app/storage/releaseonworker.h"
#include "app/storage/sha256.h"
#include "app/storage/singlefile.h"
#include "app/storage/staletemporaries.h"
#include "app/storage/zipreader.h"
#include "core/categoryoutline.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/treedepth.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <utility>


namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

QString cleanAbsolute(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

std::int64_t clockNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Whether a file's stamp lies beyond the file system's time granularity from the moment it
// was taken: a later write shows as another stamp.
// Writes (or, without bytes, removes) the working folder's files of a version taken in, the
// marker first, noting the stamps they are left with; false on the first that fails.
bool bringIntoFolder(const QString& folder,
                     const std::vector<std::pair<QString, std::optional<QByteArray>>>& files,
                     QHash<QByteArray, std::optional<ProjectFileRecord::Stamp>>& placed)
{
    if (!removeWorkingCopyMarker(folder))
        return false;
    const QDir dir(folder);
    for (const auto& [relative, bytes] : files) {
        const QString path = dir.filePath(relative);
        if (bytes) {
            if (!QDir().mkpath(QFileInfo(path).absolutePath())
                || !writeFileAtomically(path, *bytes))
                return false;
        } else if (QFileInfo::exists(path) && !QFile::remove(path)) {
            return false;
        }
        placed.insert(QFile::encodeName(relative), ProjectFileRecord::stampOf(path));
    }
    return true;
}

bool stampSettledAt(const ProjectFileRecord::Stamp& stamp, std::int64_t takenAt)
{
    const std::int64_t granularity =
        stamp.modified % 1'000'000'000 == 0 ? 2'000'000'000 : 20'000'000;
    return stamp.modified + granularity <= takenAt;
}

struct ProjectFileContent
{
    QByteArray bytes;
    QMap<QString, QString> text;
};

// The project file as it is now, when it is a complete project archive; nothing while it is
// missing, unreadable or being written.
std::optional<ProjectFileContent> readProjectFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProjectFileSize)
        return std::nullopt;
    ProjectFileContent content{file.readAll(), {}};
    content.text = bundleTextSnapshot(content.bytes);
    if (!content.text.contains(u"project.json"_s))
        return std::nullopt;
    return content;
}

// While the open project may differ from any file (everything touched), every file's text
// is kept as a merge base: the files on disk are the only other copy, and another program may
// change them before the next save.
void holdEveryBase(ProjectFileRecord& record)
{
    for (const QString& path : record.paths())
        record.holdBase(path);
}

// The id an object file's name gives; null for any other file.
core::ContentId objectIdOfPath(const QString& path)
{
    const ProjectDataFile file = projectDataFileOf(path);
    return file.role == ProjectDataFile::Role::Object ? file.id : core::ContentId();
}

std::optional<QByteArray> readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

WorkingCopyLayout absoluteLayout(const WorkingCopyLayout& layout)
{
    return {cleanAbsolute(layout.workingCopiesRoot), cleanAbsolute(layout.backupsDir),
            layout.stamp};
}

} // namespace

WorkingCopyLayout defaultWorkingCopyLayout(const QString& projectFilePath)
{
    const QDir data(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return {data.filePath(u"workingcopies"_s),
            data.filePath(u"backups/"_s + QFileInfo(projectFilePath).completeBaseName()),
            backupStamp(QDateTime::currentDateTime())};
}

QStringList everyProgramsWorkingCopiesRoots()
{
    // Each program's application data folder, as QStandardPaths::AppDataLocation gives it
    // to that program: the organisation's folder, then the program's name.
    const QDir data(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return {data.filePath(u"Fenwarden/Kestrine/workingcopies"_s),
            data.filePath(u"Fenwarden/Kestrine MCP/workingcopies-mcp"_s)};
}

QMap<QString, QString> projectDataOnly(const QMap<QString, QString>& snapshot)
{
    QMap<QString, QString> data;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
        if (isProjectDataPath(it.key()))
            data.insert(it.key(), it.value());
    return data;
}

namespace {

// The working folders of this process whose pending file is the record of a save under way,
// and the workspace making it. Never destroyed: a workspace may go at the program's exit.
std::mutex& liveSaveRecordsMutex = *new std::mutex;
QHash<QString, const Workspace*>& liveSaveRecords = *new QHash<QString, const Workspace*>;

} // namespace

// ---- Construction and opening ----

// A pack on its own thread: what it was started from, and what it did.
struct Workspace::PackInFlight
{
    // The record and the changes as they were before the pack wrote them into the working
    // folder: a pack that fails leaves the open project with its changes unsaved against them.
    ProjectFileRecord::Kept before;
    core::ChangeSet changes;
    // The pending edits the pack takes in: the first so many of the log.
    std::size_t logged = 0;
    struct Outcome
    {
        // The SHA-256 of the file written, or why it was not.
        std::expected<QString, QString> written;
        bool changedOutside = false;
        // The file as written, taken right after: its stamp and members, when it still held
        // the bytes written then; the folder's other files.
        std::optional<ProjectFileRecord::Stamp> stamp;
        std::int64_t stampTakenAt = 0;
        std::optional<BundleMemberSums> members;
        QMap<QString, QString> otherFiles;
        // The stamps of the working folder's files as packed into the file written (those
        // written beside it), so that the next change taken in need not read them back.
        std::optional<FolderStamps> folderStamps;
        // A save into another project file (startSaveAs): the record of its working folder.
        std::optional<ProjectFileRecord> record;
        // The object files another program changed or removed after the save took what the
        // open project holds: the new file holds their newer version (or lacks them), which
        // the open project may not have taken in.
        QStringList changedWhileCopied;
        // A save into another project file that met an object whose file the record does not
        // vouch for, which only the window's thread can write: nothing was written, and the
        // save is made there instead.
        bool needsWindow = false;
        // A save into the open file (startPack): the entries of the files it wrote into the
        // working folder, whatever became of the pack.
        std::optional<ProjectFileRecord::Kept> placedFiles;
        // Another program had replaced the file before anything was written into the working
        // folder: the folder still holds the version the open project was last in step with.
        bool folderUntouched = false;
    };
    // The members of the file version the working folder was in step with when the pack
    // started: in step again when the pack stops before writing the folder, so that another
    // program's change is then taken in member by member rather than by reading everything.
    std::optional<BundleMemberSums> membersBefore;
    PackProgress progress;
    // A save into another project file: where the project moves once it is written.
    struct Move
    {
        QString folder;
        QString file;
        std::shared_ptr<QLockFile> lock;
        WorkingCopyLayout layout;
        // What the window took in from another program while the new file was written: the
        // new file may hold an older version of it, or none, so the first save there writes it.
        core::ChangeSet takenIn;
    };
    std::optional<Move> move;
    // Last, so that it is waited for first: the worker uses the progress and the claim.
    std::future<Outcome> done;
};

namespace {

// The project data files a save of the changes may write or remove in the folder: the changed
// objects', the categories', project.json and whatever else the record keeps beside the
// objects. Their entries are kept before the save, so that a save undone restores them.
QStringList filesASaveTouches(const core::Project& project, const ProjectFileRecord& record,
                              const core::ChangeSet& changes)
{
    QStringList paths = changes.everything() ? record.paths() : record.pathsBesideObjects();
    if (changes.everything())
        for (const auto& [id, object] : project.objects())
            paths.append(objectFileRelativePath(id));
    for (const core::ContentId& id : changes.objects())
        paths.append(objectFileRelativePath(id));
    for (const core::ContentId& id : project.taxonomy().ids())
        paths.append(categoryFileRelativePath(id));
    paths.append(u"project.json"_s);
    return paths;
}

// Whether the record holds each of the paths.
std::vector<bool> recordedAmong(const ProjectFileRecord& record, const QStringList& paths)
{
    std::vector<bool> recorded;
    recorded.reserve(std::size_t(paths.size()));
    for (const QString& path : paths)
        recorded.push_back(record.contains(path));
    return recorded;
}

// After a save wrote some of the paths into the folder and the record went back to what it
// said before: each file goes back to the bytes recorded (those the object's base copy
// keeps), and a file the save created (recorded after it, not before) goes. False when a
// file's recorded bytes are no longer to be had, or it cannot be written.
bool putBackRecorded(const QString& folder, ProjectFileRecord& record, const QStringList& paths,
                     const std::vector<bool>& recordedAfterSave)
{
    const QDir dir(folder);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& relative = paths[i];
        const QString path = dir.filePath(relative);
        const std::optional<QByteArray> now = readBytes(path);
        if (!record.contains(relative)) {
            if (now && recordedAfterSave[std::size_t(i)] && !QFile::remove(path))
                return false;
            continue;
        }
        if (now && record.holds(relative, *now))
            continue;
        const std::optional<QByteArray> recorded = record.recordedBytes(relative);
        if (!recorded || !QDir().mkpath(QFileInfo(path).absolutePath())
            || !writeFileAtomically(path, *recorded))
            return false;
        record.remember(relative, *recorded, ProjectFileRecord::stampOf(path));
        // Still the base of the open project's change to it.
        record.holdBase(relative);
    }
    return true;
}

// How long a pack beside the program waits before it looks at the working folder: beyond the
// file system's time granularity from the files just written, the stamps it records of them
// tell the next save for certain that they did not change since, so it copies them from the
// file instead of reading them.
constexpr std::chrono::milliseconds kLetWritesSettle{25};

// What a save into another project file takes from the open project when it starts: the data
// files a save would write (the objects it changed, those another program changed on disk;
// the categories and project.json), and every other object, whose file is taken as it is on
// disk where the record says what it holds.
struct SaveAsSnapshot
{
    std::vector<ZipEntry> written;
    std::vector<core::ContentId> kept;
    ProjectFileRecord::Frozen record;
};

// The files of the objects a save into another project file takes as they are on disk;
// nothing when the record holds no entry for one of them (its file was never read or written
// by this program), which only the open project can then write. Tens of thousands of objects:
// the paths are made and looked up here, beside the window.
std::optional<QSet<QString>> keptObjectFiles(const SaveAsSnapshot& snapshot)
{
    QSet<QString> kept;
    kept.reserve(qsizetype(snapshot.kept.size()));
    QByteArray key = QByteArrayLiteral("objects/");
    for (const core::ContentId& id : snapshot.kept) {
        key.truncate(8);
        key.append(id.uuid().toByteArray(QUuid::WithoutBraces)).append(".json");
        if (!snapshot.record.containsKey(key))
            return std::nullopt;
        kept.insert(objectFileRelativePath(id));
    }
    return kept;
}

// A file another program is writing, read as one whole version of it: read again while its
// stamp moved during the read or it does not parse (a write in place caught half-way).
// Nothing when it cannot be read or never settles.
std::optional<QByteArray> readOneVersion(const QString& path)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
        std::optional<ProjectFileRecord::Stamp> stamp;
        auto bytes = ProjectFileRecord::readStamped(path, stamp);
        if (!bytes)
            return std::nullopt;
        if (!stamp || ProjectFileRecord::stampOf(path) != stamp)
            continue;
        QJsonParseError error;
        if (QJsonDocument::fromJson(*bytes, &error).isObject())
            return bytes;
    }
    return std::nullopt;
}

// Fills the new working folder of a save into another project file: every file of the source
// folder but the project data, which comes from the snapshot (the files it keeps are copied);
// the record of the data as written, or why it failed. An object file another program
// changed since the record was taken is copied as the newer version it now holds, whole, and
// listed in changedMeanwhile; one it removed is left out and listed too.
std::expected<ProjectFileRecord, QString> fillWorkingFolder(const SaveAsSnapshot& snapshot,
                                                            const QSet<QString>& kept,
                                                            const QString& source,
                                                            const QString& folder,
                                                            PackProgress& progress,
                                                            QStringList& changedMeanwhile)
{
    const QDir from(source);
    const QDir to(folder);
    if (!QDir().mkpath(folder))
        return std::unexpected(u"Could not create the folder: %1"_s.arg(native(folder)));
    const QStringList files = projectFolderFiles(source);
    // The copy is about half of the work, the pack the other half.
    progress.total = 2 * (files.size() + qsizetype(snapshot.written.size()));
    ProjectFileRecord record;
    record.useFolder(folder);
    record.reserveMore(files.size());
    QSet<QString> madeFolders;
    const auto place = [&](const QString& relative) -> std::optional<QString> {
        const QString parent = QFileInfo(to.filePath(relative)).absolutePath();
        if (!madeFolders.contains(parent)) {
            if (!QDir().mkpath(parent))
                return u"Could not create the folder for: %1"_s.arg(
                    memberPathForMessage(to.path(), relative));
            madeFolders.insert(parent);
        }
        return std::nullopt;
    };
    const auto write = [&](const QString& relative,
                           const QByteArray& bytes) -> std::optional<QString> {
        if (auto error = place(relative))
            return error;
        const auto stamp = writeUnclaimedFile(to.filePath(relative), bytes);
        if (!stamp)
            return u"Could not write a project file: %1"_s.arg(
                memberPathForMessage(to.path(), relative));
        record.remember(relative, bytes, stamp);
        return std::nullopt;
    };
    for (const QString& relative : files) {
        ++progress.done;
        if (isProjectDataPath(relative)) {
            if (!kept.contains(relative))
                continue;
            const QString path = from.filePath(relative);
            std::optional<ProjectFileRecord::Stamp> stamp;
            auto bytes = ProjectFileRecord::readStamped(path, stamp);
            if (!bytes || !snapshot.record.holds(relative, *bytes)) {
                // Another program (an agent writing as the writer saves) changed it since
                // the window last read it. The window takes the change in or writes its own
                // version over it once the project moved; until then the new file holds a
                // whole version of it, never a torn one.
                changedMeanwhile.append(relative);
                if (!QFileInfo::exists(path))
                    continue;
                bytes = readOneVersion(path);
                if (!bytes)
                    return std::unexpected(
                        u"The project was changed on disk by another program while it was "
                        u"being saved to another file, so that file was not written; try "
                        u"again: %1"_s.arg(native(path)));
            }
            if (auto error = write(relative, *bytes))
                return std::unexpected(*error);
            continue;
        }
        if (auto error = place(relative))
            return std::unexpected(*error);
        if (!QFile::copy(from.filePath(relative), to.filePath(relative)))
            return std::unexpected(u"Could not copy %1 to the new location."_s.arg(
                native(from.filePath(relative))));
    }
    for (const ZipEntry& entry : snapshot.written) {
        ++progress.done;
        if (auto error = write(entry.name, entry.data))
            return std::unexpected(*error);
    }
    if (auto error = flushUnpackedFolder(folder))
        return std::unexpected(*error);
    record.recordOtherTextFiles();
    return record;
}

// The project file just written, looked at once the file system's clock has left the tick of
// the write, so that any later write shows as another stamp and the checks after the save
// tell that nobody changed the file without reading it. While it still has the stamp it was
// put in place with, it is the file written, untouched since, and its members are those
// written; otherwise it is read to tell (another program may have replaced it at once).
void lookAtWrittenFile(const QString& file, const QString& writtenSha,
                       const FolderStamps& placed, const std::vector<WrittenMember>& members,
                       std::optional<ProjectFileRecord::Stamp>& stamp, std::int64_t& takenAt,
                       std::optional<BundleMemberSums>& sums)
{
    for (int wait = 0; wait < 300; ++wait) {
        const auto written = ProjectFileRecord::stampOf(file);
        if (!written || ProjectFileRecord::settledAt(*written, clockNow()))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    takenAt = clockNow();
    stamp = ProjectFileRecord::stampOf(file);
    if (stamp && placed.bundleStamp && *stamp == *placed.bundleStamp
        && placed.bundleSha256 == writtenSha && !members.empty()) {
        sums = BundleMemberSums::of(members);
        return;
    }
    const MappedFile mapped(file, kMaxProjectFileSize);
    if (!mapped.isOk() || writtenSha.isEmpty() || sha256Hex(mapped.bytes()) != writtenSha
        || ProjectFileRecord::stampOf(file) != stamp) {
        stamp.reset();
        return;
    }
    const ZipReader reader(mapped.bytes());
    if (const auto listed = bundleMemberPaths(reader))
        sums = BundleMemberSums::of(reader, *listed);
}

} // namespace


Workspace::Workspace(std::unique_ptr<core::Project> project, QString folder)
    : Workspace(std::move(project), Location{cleanAbsolute(folder), {}}, ProjectFileRecord())
{
    if (folderPath_.isEmpty())
        return;
    // What is on disk now; the project handed in may hold anything else, so the first save
    // compares every object with it.
    watchFolder();
    record_.useFolder(folderPath_);
    record_.recordOtherTextFiles();
    hashSnapshot_ = hashSnapshot(folderPath_);
    undoStack_.changes().touchEverything();
    holdEveryBase(record_);
}

Workspace::Workspace() : Workspace(nullptr, QString()) {}

Workspace::Workspace(std::unique_ptr<core::Project> project, Location location,
                     ProjectFileRecord record)
    : project_(project ? std::move(project) : std::make_unique<core::Project>()),
      folderPath_(std::move(location.folder)),
      projectFilePath_(std::move(location.projectFile)),
      record_(std::move(record))
{
    recordStem_ = folderPath_;
    reloadLibraries();
    // The record keeps digests only: once the open project starts to differ from an object's
    // file, that file's text is kept as the base a later merge needs, should another program
    // change the file (or another opening refresh a project file's working folder) before
    // the next save.
    undoStack_.changes().setFirstTouchListener([this](const core::ContentId& id) {
        if (hasSaveLocation())
            record_.holdBase(objectFileRelativePath(id));
    });
    // Before the first edit of an object, the object in memory is exactly what was last
    // loaded or saved: when another program changed its file meanwhile, it is the base.
    undoStack_.changes().setBeforeFirstTouchListener(
        [this](const core::ContentId& id) { keepBaseOf(id); });
}

Workspace::~Workspace()
{
    // Closed, or replaced, with the save unfinished: its edits were given up, or are in the
    // file by another way (a merge written back). Only a program that is killed leaves it.
    dropSaveRecord();
    releaseBeside(std::move(scan_));
    if (stampsWritten_.valid())
        stampsWritten_.wait();
}

void Workspace::writeStampsBeside(FolderStamps stamps)
{
    WriteBeside write;
    write.stamps = std::move(stamps);
    writeBeside(std::move(write));
}

void Workspace::writeBeside(WriteBeside write)
{
    // The task stays with its future until the next write replaces it, so it lets go of
    // what it holds once done: each write would otherwise keep the one before it, and with
    // it a record of every file, write after write.
    std::uint64_t cleared = 0;
    if (write.marker) {
        const std::lock_guard lock(markerBeside_);
        cleared = markersCleared_;
    }
    // The workspace waits for the task before it goes.
    stampsWritten_ = std::async(std::launch::async,
                                [this, folder = folderPath_, write = std::move(write), cleared,
                                 behind = folderBehind_,
                                 previous = std::move(stampsWritten_)]() mutable {
                                    if (previous.valid())
                                        previous.wait();
                                    previous = {};
                                    if (!write.intoFolder.empty()
                                        && !bringIntoFolder(folder, write.intoFolder,
                                                            *write.placed)) {
                                        behind->store(true);
                                        const std::lock_guard lock(markerBeside_);
                                        ++markersCleared_;
                                        removeWorkingCopyMarker(folder);
                                    }
                                    write.intoFolder.clear();
                                    // As a save on the window's thread ignores it: the save
                                    // goes on, and its pack writes the record again.
                                    if (write.saveRecord)
                                        writePendingEditsFile(folder,
                                                              write.saveRecord->fileBytes());
                                    write.saveRecord.reset();
                                    if (write.identity.valid()) {
                                        const QString sha256 = write.identity.get();
                                        if (write.marker)
                                            write.marker->bundleSha256 = sha256;
                                        if (write.stamps)
                                            write.stamps->bundleSha256 = sha256;
                                    }
                                    if (write.marker && !write.marker->bundleSha256.isEmpty()) {
                                        // Cleared since, or written since for a later
                                        // version: the folder is no longer this one's. The
                                        // lock is not held while the disk syncs the marker,
                                        // so that a clearing on the window's thread never
                                        // waits for it; one that came meanwhile clears it
                                        // again.
                                        bool ours = false;
                                        {
                                            const std::lock_guard lock(markerBeside_);
                                            ours = markersCleared_ == cleared && !behind->load()
                                                   && !readWorkingCopyMarker(folder);
                                        }
                                        if (ours) {
                                            writeWorkingCopyMarker(folder, *write.marker);
                                            const std::lock_guard lock(markerBeside_);
                                            if (markersCleared_ != cleared)
                                                removeWorkingCopyMarker(folder);
                                        }
                                    }
                                    // Only while the folder is still in step with that
                                    // version: a save or a reading since wrote its own.
                                    if (write.stamps && write.placed)
                                        takePlaced(*write.stamps, *write.placed);
                                    if (write.stamps && !write.stamps->bundleSha256.isEmpty()) {
                                        const auto now = readWorkingCopyMarker(folder);
                                        if (now && now->bundleSha256 == write.stamps->bundleSha256)
                                            writeWorkingFolderStamps(folder, *write.stamps);
                                    }
                                    write.stamps.reset();
                                })
                         .share();
    const std::lock_guard lock(markerBeside_);
    besideTail_ = stampsWritten_;
}

void Workspace::takePlaced(FolderStamps& stamps, const PlacedStamps& placed)
{
    for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
        if (it.value())
            stamps.files.insert(it.key(), *it.value());
        else
            stamps.files.remove(it.key());
    }
}

std::optional<QString> Workspace::folderBehindError() const
{
    if (!folderBehind_->load())
        return std::nullopt;
    return folderBehindMessage();
}

QString Workspace::folderBehindMessage() const
{
    return u"The project's working folder could not be brought up to date with the changes "
           u"taken in from the project file, so nothing was saved. Open the project again: %1"_s
        .arg(native(projectFilePath_));
}

void Workspace::settleSaveRecordBeside()
{
    if (saveRecordBeside_.valid())
        std::exchange(saveRecordBeside_, {}).wait();
}

void Workspace::waitForWritesBeside() const
{
    if (stampsWritten_.valid())
        stampsWritten_.wait();
}

bool Workspace::clearMarker(bool keepStamps)
{
    const std::lock_guard lock(markerBeside_);
    ++markersCleared_;
    return keepStamps ? removeWorkingCopyMarker(folderPath_)
                      : invalidateWorkingCopyMarker(folderPath_);
}

namespace {

// A load failure names a file of the working copy, a hidden folder the writer never sees: the
// member of the project file is named instead.
QString namingTheMember(QString error, const QString& folder, const QString& projectFile)
{
    const QString prefix = folder + u'/';
    if (!error.contains(prefix))
        return error;
    error.replace(prefix, QString());
    return error + u" (in the project file %1)"_s.arg(QDir::toNativeSeparators(projectFile));
}

} // namespace

std::expected<std::unique_ptr<Workspace>, QString> Workspace::open(const QString& path,
                                                                   bool holdOverlaps)
{
    if (isProjectFile(path))
        return openWithLayout(path, defaultWorkingCopyLayout(path), holdOverlaps);
    return openWithLayout(path, {});
}

std::expected<std::unique_ptr<Workspace>, QString>
Workspace::openWithLayout(const QString& path, const WorkingCopyLayout& givenLayout,
                          bool holdOverlaps)
{
    if (!isProjectFile(path)) {
        const QString folder = cleanAbsolute(path);
        // Watched before loading: a change landing while the files are read shows up as a
        // change instead of being taken for what was loaded.
        FolderWatch watch;
        watch.start(folder);
        ProjectFileRecord record;
        bool misnamed = false;
        QStringList passedOver;
        auto loaded = loadProject(folder, &record, &misnamed, nullptr, &passedOver);
        if (!loaded)
            return std::unexpected(loaded.error());
        record.recordOtherTextFiles();
        std::unique_ptr<Workspace> workspace(
            new Workspace(std::move(*loaded), Location{folder, {}}, std::move(record)));
        workspace->passedOver_ = std::move(passedOver);
        workspace->watch_ = std::move(watch);
        workspace->hashSnapshot_ = hashSnapshot(folder);
        if (misnamed) {
            workspace->undoStack_.changes().touchEverything();
            holdEveryBase(workspace->record_);
        }
        return workspace;
    }

    const WorkingCopyLayout layout = absoluteLayout(givenLayout);
    const QString absoluteFile = cleanAbsolute(path);
    removeStaleSaveTemporaries(absoluteFile);
    const std::int64_t takenAt = clockNow();
    const auto stampBefore = ProjectFileRecord::stampOf(absoluteFile);
    // A folder just unpacked is loaded from the file's bytes still in memory, with the stamps
    // its files got as they were written (exactly what reading it back would give), while it
    // is flushed to disk.
    auto claimed = claimWorkingFolder(layout.workingCopiesRoot, absoluteFile);
    if (!claimed)
        return std::unexpected(claimed.error());
    const QString folder = cleanAbsolute(claimed->folder);
    ProjectFileRecord record;
    bool misnamed = false;
    QStringList passedOver;
    std::optional<std::expected<std::unique_ptr<core::Project>, QString>> loaded;
    const auto loadUnpacked = [&](const UnpackedProjectFile& unpacked) {
        loaded = loadProject(folder, &record, &misnamed, &unpacked.folder, &passedOver);
    };
    auto opened =
        openProjectFileIn(absoluteFile, folder, layout.backupsDir, layout.stamp, loadUnpacked);
    if (!opened)
        return std::unexpected(opened.error());
    const std::shared_ptr<const UnpackedProjectFile> unpacked = std::move(opened->unpacked);
    if (!loaded)
        loaded = loadProject(folder, &record, &misnamed, nullptr, &passedOver);
    if (!*loaded)
        return std::unexpected(namingTheMember(loaded->error(), folder, absoluteFile));
    record.recordOtherTextFiles();
    std::unique_ptr<Workspace> workspace(
        new Workspace(std::move(**loaded), Location{folder, absoluteFile}, std::move(record)));
    workspace->passedOver_ = std::move(passedOver);
    workspace->folderLock_ = std::move(claimed->lock);
    workspace->joinOpeners();
    workspace->openOutcome_ = opened->outcome;
    workspace->staleBackupPath_ = opened->backupPath;
    workspace->setFileSha256(opened->fileSha256);
    workspace->hashSnapshot_ = hashSnapshot(folder);
    if (misnamed) {
        workspace->undoStack_.changes().touchEverything();
        holdEveryBase(workspace->record_);
    }
    if (opened->outcome == WorkingCopyOutcome::Restored) {
        workspace->recordFileStamp(); // the opening itself rewrote the file
    } else {
        // The stamp from before the file was read: a write landing after it shows up as a
        // change instead of being mistaken for the version that was loaded.
        workspace->fileStamp_ = stampBefore;
        workspace->fileStampTakenAt_ = takenAt;
    }
    // The members as the working folder holds them: those of the very version unpacked, even
    // when another program packed the file since (a change then taken in member by member,
    // not by reading the whole project anew at the first check); else read from the file
    // only while its stamp vouches that it is still the version the folder was prepared from.
    if (unpacked) {
        workspace->fileMembers_ = BundleMemberSums::of(unpacked->reader, unpacked->members);
    } else if (workspace->fileStampSettled()) {
        const MappedFile file(absoluteFile, kMaxProjectFileSize);
        if (file.isOk() && ProjectFileRecord::stampOf(absoluteFile) == workspace->fileStamp_)
            workspace->recordFileMembers(file.bytes());
    }
    // Edits a program acknowledged but ended before packing, in this folder or in another
    // working folder of the file's that no running program holds, whichever program's.
    QStringList roots = everyProgramsWorkingCopiesRoots();
    roots.prepend(layout.workingCopiesRoot);
    if (auto error = workspace->takeInPendingEdits(roots, holdOverlaps))
        return std::unexpected(*error);
    return workspace;
}

// ---- Small accessors ----

QStringList Workspace::openNotices(bool withAiExcludedTitles) const
{
    QStringList notices;
    const auto passedOverNotices = [&](const QStringList& paths, const QString* library) {
        for (const QString& path : paths) {
            const QString why = passedOverReasonText(passedOverFile(path));
            notices.append(!library ? u"Passed over %1%2"_s.arg(native(path), why)
                                    : u"Passed over %1 in the library \u201C%2\u201D%3"_s.arg(
                                          native(path), *library, why));
        }
    };
    // Files of other programs can leave documents where no walk of the manuscript tree
    // meets them; they are named, since the tree cannot show them.
    const auto unplacedNotices = [&](const core::Project& project, const QString* library) {
        const core::UnplacedDocuments unplaced = core::unplacedDocuments(project);
        const auto titles = [&](const std::vector<core::ContentId>& ids) {
            QStringList quoted;
            qsizetype untitled = 0;
            for (const core::ContentId& id : ids)
                if (const auto* document = project.findAs<core::Document>(id)) {
                    if (document->aiExcluded() && !withAiExcludedTitles)
                        ++untitled;
                    else
                        quoted.append(u"\u201C"_s + document->title() + u"\u201D"_s);
                }
            if (untitled > 0)
                quoted.append(u"%1 excluded from AI"_s.arg(untitled));
            return quoted.join(u", "_s);
        };
        const QString where =
            library ? u"In the library \u201C%1\u201D, "_s.arg(*library) : QString();
        if (!unplaced.inLoops.empty())
            notices.append(where
                           + u"%1 document(s) are outside the manuscript tree because their "
                             u"parent links loop back to them: %2."_s
                                 .arg(unplaced.inLoops.size())
                                 .arg(titles(unplaced.inLoops)));
        if (!unplaced.belowMissingParents.empty())
            notices.append(where
                           + u"%1 document(s) are outside the manuscript tree because their "
                             u"parent does not exist: %2."_s
                                 .arg(unplaced.belowMissingParents.size())
                                 .arg(titles(unplaced.belowMissingParents)));
    };
    passedOverNotices(passedOver_, nullptr);
    for (const UnmountedLibrary& skipped : libraries_.unmounted())
        notices.append(u"The library \u201C%1\u201D was not loaded: %2"_s.arg(skipped.name,
                                                                          skipped.problem));
    unplacedNotices(*project_, nullptr);
    // What the trees cannot show as it is stored.
    const auto quoted = [](const std::vector<core::ContentId>& ids, std::size_t count,
                           const auto& name) {
        constexpr std::size_t named = 10;
        QStringList names;
        for (std::size_t i = 0; i < ids.size() && i < named; ++i)
            names.append(u"\u201C"_s + name(ids[i]) + u"\u201D"_s);
        if (count > std::size_t(names.size()))
            names.append(u"%1 more"_s.arg(count - std::size_t(names.size())));
        return names.join(u", "_s);
    };
    const auto documentTitle = [this](const core::ContentId& id) {
        const auto* document = project_->findAs<core::Document>(id);
        return document ? document->title() : QString();
    };
    const auto categoryName = [this](const core::ContentId& id) {
        const core::Category* category = project_->taxonomy().find(id);
        return category ? category->name() : QString();
    };
    if (const core::TooDeepRows deep = core::documentsTooDeep(*project_); !deep.isEmpty())
        notices.append(u"%1 document(s) lie deeper than the manuscript tree goes (more than %2 "
                       u"levels): %3 and those below."_s
                           .arg(deep.count)
                           .arg(core::kDeepestTreeLevel)
                           .arg(quoted(deep.tops, deep.tops.size(), documentTitle)));
    const core::UnplacedCategories loops = core::unplacedCategories(project_->taxonomy());
    if (!loops.inLoops.empty())
        notices.append(u"%1 category(ies) have parent links that loop back to them, so they "
                       u"are shown at the top level of the codex: %2."_s
                           .arg(loops.inLoops.size())
                           .arg(quoted(loops.inLoops, loops.inLoops.size(), categoryName)));
    if (const core::TooDeepRows deep = core::categoriesTooDeep(project_->taxonomy());
        !deep.isEmpty())
        notices.append(u"%1 category(ies) lie deeper than the codex tree goes (more than %2 "
                       u"levels): %3 and those below."_s
                           .arg(deep.count)
                           .arg(core::kDeepestTreeLevel)
                           .arg(quoted(deep.tops, deep.tops.size(), categoryName)));
    // A library's own files are told as the project's are, naming the library.
    for (const MountedLibrary& library : libraries_.libraries()) {
        passedOverNotices(library.passedOver, &library.name);
        unplacedNotices(*library.project, &library.name);
    }
    return notices;
}

QString Workspace::projectPath() const
{
    return hasProjectFile() ? projectFilePath_ : folderPath_;
}

QString Workspace::libraryBasePath() const
{
    return hasProjectFile() ? QFileInfo(projectFilePath_).absolutePath() : folderPath_;
}

void Workspace::reloadLibraries()
{
    const QStringList own = hasSaveLocation() ? QStringList{folderPath_} : QStringList{};
    libraries_.reload(*project_, libraryBasePath(), own);
}

void Workspace::markModified()
{
    undoStack_.markNeverClean();
    undoStack_.changes().touchEverything();
    holdEveryBase(record_);
}

void Workspace::markModified(const core::ContentId& changedObject)
{
    undoStack_.markNeverClean();
    // The edit is still outside the model: the object is as it was loaded or saved.
    undoStack_.changes().aboutToTouchObject(changedObject);
    undoStack_.changes().touchObject(changedObject);
}

void Workspace::keepBaseOf(const core::ContentId& id)
{
    if (!hasSaveLocation())
        return;
    const QString path = objectFileRelativePath(id);
    if (!record_.contains(path) || record_.holdBase(path))
        return;
    if (const core::ContentObject* object = project_->find(id))
        record_.keepBase(path, objectFileBytes(*object));
}

// ---- The record of the disk ----

void Workspace::watchFolder()
{
    changedOnDisk_.clear();
    otherFilesTouched_.clear();
    otherFilesUnknown_ = false;
    // A single project file's working folder is this program's own: only the file counts.
    if (hasProjectFile() || folderPath_.isEmpty())
        watch_.stop();
    else
        watch_.start(folderPath_);
}

void Workspace::recordFileStamp()
{
    // The moment before the stamp: a later write within the clock's granularity is caught.
    fileStampTakenAt_ = clockNow();
    fileStamp_ = hasProjectFile() ? ProjectFileRecord::stampOf(projectFilePath_) : std::nullopt;
}

void Workspace::adoptDiskAsBase()
{
    if (!hasSaveLocation())
        return;
    // What the open project holds may differ from the new base anywhere.
    undoStack_.changes().touchEverything();
    if (!hasProjectFile()) {
        watchFolder();
        record_.clear();
        record_.useFolder(folderPath_);
        record_.recordOtherTextFiles();
        holdEveryBase(record_);
        hashSnapshot_ = hashSnapshot(folderPath_);
        return;
    }
    recordFileStamp();
    fileMembers_.reset();
    const auto content = readProjectFile(projectFilePath_);
    if (!content) {
        setFileSha256({});
        return;
    }
    setFileSha256(sha256Hex(content->bytes));
    adoptedFileBase_ = content->text;
    hashSnapshot_ = bundleHashSnapshot(content->bytes);
}

// ---- Checks against the disk ----

std::optional<bool> Workspace::projectFileChangedByStamp() const
{
    // The pack under way is rewriting the file: what else changed it is seen once the pack
    // is done and the file's version is known again.
    if (!hasProjectFile() || pack_)
        return false;
    const auto now = ProjectFileRecord::stampOf(projectFilePath_);
    if (!now || !fileStamp_)
        return (now ? now->size : 0) != (fileStamp_ ? fileStamp_->size : 0) || now.has_value();
    if (*now != *fileStamp_)
        return true;
    // Written again within the same tick of the file system's clock, the file would keep its
    // stamp: while that can still be so, only its bytes tell.
    if (fileStampSettled() || !hasFileSha256())
        return false;
    return std::nullopt;
}

bool Workspace::projectFileChanged() const
{
    if (const std::optional<bool> told = projectFileChangedByStamp())
        return *told;
    // Bytes read once the clock has left the file's tick, under a stamp unchanged before and
    // after, settle it: any later write leaves another stamp, so the next check needs no read.
    // A scan held for the check read them already, beside the window.
    if (scanHeld_ && scan_ && scan_->stamp == fileStamp_ && scan_->hasSha256()) {
        if (scan_->sha256() != fileSha256())
            return true;
        if (ProjectFileRecord::stampOf(projectFilePath_) == fileStamp_)
            fileStampTakenAt_ = std::max(fileStampTakenAt_, scan_->takenAt);
        return false;
    }
    const std::int64_t readAt = clockNow();
    QFile file(projectFilePath_);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    Sha256 hash;
    hash.addData(file);
    if (QString::fromLatin1(hash.result().toHex()) != fileSha256())
        return true;
    if (ProjectFileRecord::stampOf(projectFilePath_) == fileStamp_)
        fileStampTakenAt_ = std::max(fileStampTakenAt_, readAt);
    return false;
}

bool Workspace::fileStampSettled() const
{
    return fileStamp_ && stampSettledAt(*fileStamp_, fileStampTakenAt_);
}

std::function<std::shared_ptr<const ProjectFileScan>()> Workspace::projectFileScanner() const
{
    ProjectFileScan::Base base{fileStamp_, adoptedFileBase_ ? std::nullopt : fileMembers_,
                               beforeHash_};
    return [path = projectFilePath_, base = std::move(base)] {
        return ProjectFileScan::read(path, base, true);
    };
}

bool Workspace::projectFileCheckNeedsScan() const
{
    if (!hasProjectFile() || pack_ || scanHeld_)
        return false;
    const auto now = ProjectFileRecord::stampOf(projectFilePath_);
    // A file that is gone, or that was not there, is told by its stamp alone.
    if (!now || !fileStamp_)
        return now.has_value();
    if (*now != *fileStamp_)
        return !scanServes(true);
    return !fileStampSettled() && hasFileSha256();
}

bool Workspace::scanServes(bool withSha256) const
{
    // A scan still of the file's present version, read once the clock had left the tick of
    // its stamp (so that no write since can have kept that stamp), against the version in
    // step now or of that very version.
    // A file caught half written has no hash to give: its scan says so as long as the file
    // keeps that stamp.
    return scan_ && scan_->stamp && (!withSha256 || scan_->hasSha256() || !scan_->complete)
           && stampSettledAt(*scan_->stamp, scan_->takenAt)
           && (scan_->baseStamp == fileStamp_ || scan_->stamp == fileStamp_)
           && scan_->stamp == ProjectFileRecord::stampOf(projectFilePath_);
}

bool Workspace::holdProjectFileScan(std::shared_ptr<const ProjectFileScan> scan)
{
    if (!scan || !hasProjectFile() || scan->baseStamp != fileStamp_) {
        releaseBeside(std::move(scan));
        return false;
    }
    releaseBeside(std::exchange(scan_, std::move(scan)));
    scanHeld_ = true;
    return true;
}

void Workspace::releaseProjectFileScan()
{
    scanHeld_ = false;
    // Taken in, or no longer the file's version: nothing is left to read from it, and its
    // mapping would hold a replaced file's space on the disk.
    if (scan_ && (scan_->stamp == fileStamp_
                  || scan_->stamp != ProjectFileRecord::stampOf(projectFilePath_)))
        releaseBeside(std::move(scan_));
}

std::shared_ptr<const ProjectFileScan> Workspace::projectFileScan(bool withSha256) const
{
    if ((scan_ && scanHeld_) || scanServes(withSha256))
        return scan_;
    releaseBeside(std::exchange(
        scan_, ProjectFileScan::read(projectFilePath_,
                                     {fileStamp_, adoptedFileBase_ ? std::nullopt : fileMembers_},
                                     withSha256)));
    return scan_;
}

void Workspace::recordFileMembers(const QByteArray& bytes)
{
    fileMembers_.reset();
    const ZipReader reader(bytes);
    if (const auto members = bundleMemberPaths(reader))
        fileMembers_ = BundleMemberSums::of(reader, *members);
}

const QSet<QString>& Workspace::changedTextFiles() const
{
    FolderWatch::Events events = watch_.take();
    if (!events.complete) {
        otherFilesUnknown_ = true;
        changedOnDisk_ = record_.walkForChanges();
        leaveOutPassedOver();
        return changedOnDisk_;
    }
    if (events.paths.empty() && changedOnDisk_.isEmpty() && !record_.hasUnsettledFiles())
        return changedOnDisk_;
    QSet<QByteArray> candidates;
    for (QByteArray& path : events.paths) {
        if (!isTrackedTextPath(QFile::decodeName(path)))
            otherFilesTouched_.insert(path);
        candidates.insert(std::move(path));
    }
    for (const QString& path : std::as_const(changedOnDisk_))
        candidates.insert(QFile::encodeName(path));
    changedOnDisk_ = record_.checkForChanges(candidates);
    leaveOutPassedOver();
    return changedOnDisk_;
}

void Workspace::leaveOutPassedOver() const
{
    // An object file the load passed over for its size is not recorded, so it looks like a
    // file someone just added; while it stays too large to read, taking it in would only be
    // refused again, and would hold up every edit meanwhile.
    if (passedOver_.isEmpty() || changedOnDisk_.isEmpty())
        return;
    const QDir folder(folderPath_);
    for (const QString& path : passedOver_) {
        const QString relative = QDir::fromNativeSeparators(folder.relativeFilePath(path));
        if (changedOnDisk_.contains(relative) && passedOverFile(path).tooLarge)
            changedOnDisk_.remove(relative);
    }
}

void Workspace::refreshOtherFiles()
{
    if (hasProjectFile()) {
        hashSnapshot_ = hashSnapshot(folderPath_);
        return;
    }
    const QSet<QString> changed = changedTextFiles(); // also sorts what the watch saw
    for (const QString& relative : changed) {
        if (!isProjectDataPath(relative))
            takeInTextFile(relative);
    }
    if (!watch_.isActive() || otherFilesUnknown_) {
        hashSnapshot_ = hashSnapshot(folderPath_);
    } else {
        for (const QByteArray& key : std::as_const(otherFilesTouched_))
            takeInOtherFile(QFile::decodeName(key));
    }
    otherFilesTouched_.clear();
    otherFilesUnknown_ = false;
}

void Workspace::takeInTextFile(const QString& relative)
{
    const QString path = QDir(folderPath_).filePath(relative);
    QFile file(path);
    const auto stamp = ProjectFileRecord::stampOf(path);
    if (stamp && file.open(QIODevice::ReadOnly))
        record_.remember(relative, file.readAll(), stamp);
    else
        record_.forget(relative);
    changedOnDisk_.remove(relative);
}

void Workspace::takeInOtherFile(const QString& relative)
{
    if (const auto hash = hashSnapshotEntry(folderPath_, relative))
        hashSnapshot_.insert(relative, *hash);
    else
        hashSnapshot_.remove(relative);
}

void Workspace::adoptOwnFiles(const QStringList& relativePaths)
{
    // A project file's base is the file itself, which holds the copies from the next save.
    if (!hasSaveLocation() || hasProjectFile())
        return;
    for (const QString& relative : relativePaths) {
        if (!isSafeFolderPath(relative) || isProjectDataPath(relative))
            continue;
        if (isTrackedTextPath(relative))
            takeInTextFile(relative);
        else
            takeInOtherFile(relative);
    }
}

bool Workspace::hasExternalChange() const
{
    if (!hasSaveLocation())
        return false;
    if (hasProjectFile())
        return projectFileChanged();
    return !changedTextFiles().isEmpty();
}

std::vector<ReconcileEntry> Workspace::reconcileWithDisk() const
{
    const auto sides = compareWithDisk();
    if (!sides)
        return {};
    return reconcileTexts(sides->base, sides->local, sides->remote);
}

std::vector<ReconcileEntry> Workspace::reconcileOutsideChanges() const
{
    const auto sides = compareWithDisk(true);
    if (!sides)
        return {};
    return reconcileTexts(sides->base, sides->local, sides->remote);
}

std::optional<Workspace::Sides> Workspace::compareWithDisk(bool outsideOnly) const
{
    if (!hasSaveLocation())
        return std::nullopt;
    const QDir folder(folderPath_);
    // A project file whose members in step with the working folder are known compares, as a
    // folder does, only what can differ between the sides: the members another version
    // changed, added or removed, and what comparedFolderPaths adds.
    std::shared_ptr<const ProjectFileScan> scan;
    const QStringList* changedMembers = nullptr;
    if (hasProjectFile() && fileMembers_ && !adoptedFileBase_
        && !undoStack_.changes().everything()) {
        scan = projectFileScan(false);
        if (!scan->complete)
            return std::nullopt;
        changedMembers = scan->changedSince(fileStamp_);
    }
    // A folder whose objects the open project did not all change compares only the object
    // files that changed on either side (comparedFolderPaths): the record's other object
    // files are not listed, which on a large project cost more than the comparison.
    const bool everyObject =
        (hasProjectFile() && !changedMembers) || undoStack_.changes().everything();
    QStringList recordedPaths = everyObject ? record_.paths() : record_.pathsBesideObjects();
    recordedPaths.removeIf([](const QString& path) { return !isProjectDataPath(path); });

    // Remote: the disk now. Base: the record's texts, kept or read back from the files that
    // still hold them; a file another program changed has a base only when it was kept.
    QMap<QString, QString> remote;
    QMap<QString, QString> base;
    QStringList localPaths = recordedPaths;
    if (changedMembers) {
        QStringList gone;
        if (changedMembers == &scan->changed && scan->kept != fileMembers_->count())
            for (const QString& path : record_.paths())
                if (fileMembers_->contains(path) && !scan->storedNames.contains(path))
                    gone.append(path);
        const QStringList compared =
            comparedFolderPaths(recordedPaths, *changedMembers + gone, outsideOnly);
        localPaths.clear();
        for (const QString& path : compared) {
            if (record_.contains(path))
                localPaths.append(path);
            if (scan->storedNames.contains(path)) {
                const auto data = scan->memberData(path);
                if (!data)
                    return std::nullopt;
                remote.insert(path, trackedText(*data));
            }
            if (const auto bytes = record_.recordedBytes(path))
                base.insert(path, trackedText(*bytes));
        }
    } else if (hasProjectFile()) {
        auto content = readProjectFile(projectFilePath_);
        if (!content)
            return std::nullopt;
        remote = projectDataOnly(content->text);
        if (adoptedFileBase_)
            base = projectDataOnly(*adoptedFileBase_);
        else
            for (const QString& path : std::as_const(recordedPaths))
                if (const auto bytes = record_.recordedBytes(path))
                    base.insert(path, trackedText(*bytes));
    } else {
        const QStringList compared = comparedFolderPaths(recordedPaths, {}, outsideOnly);
        // The files left out are alike on every side.
        localPaths.clear();
        for (const QString& path : compared)
            if (record_.contains(path))
                localPaths.append(path);
        for (const QString& path : compared) {
            const auto disk = readBytes(folder.filePath(path));
            if (disk)
                remote.insert(path, trackedText(*disk));
            const auto bytes = record_.recordedBytes(path, disk ? &*disk : nullptr);
            if (!bytes)
                continue;
            // Unchanged files share one text between the sides.
            if (disk && bytes->constData() == disk->constData())
                base.insert(path, remote.value(path));
            else
                base.insert(path, trackedText(*bytes));
        }
    }

    // A file the disk holds as it was is no other program's change, whatever the open project
    // made of it: it and its side here are left out.
    QSet<QString> asItWas;
    if (outsideOnly) {
        for (auto it = base.begin(); it != base.end();) {
            const auto disk = remote.constFind(it.key());
            if (disk != remote.cend() && *disk == *it) {
                asItWas.insert(it.key());
                remote.erase(disk);
                it = base.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Whether the open project's side of the path is compared.
    const auto compared = [&](const QString& path) {
        return !outsideOnly || base.contains(path) || remote.contains(path);
    };

    // Local, what a save would write now: the base wherever nothing changed in memory.
    const core::ChangeSet& changes = undoStack_.changes();
    QMap<QString, QString> local;
    for (const QString& path : std::as_const(localPaths)) {
        if (asItWas.contains(path))
            continue;
        if (const auto it = base.constFind(path); it != base.cend()) {
            local.insert(path, *it);
            continue;
        }
        // Changed on disk with no base kept: an object the open project never changed is
        // its own base.
        const auto id = objectIdOfPath(path);
        if (changes.everything() || id.isNull() || changes.objects().contains(id))
            continue;
        if (const core::ContentObject* object = project_->find(id)) {
            const QString text = objectFileText(*object);
            local.insert(path, text);
            base.insert(path, text);
        }
    }
    if (changes.everything()) {
        for (auto it = local.begin(); it != local.end();)
            it = it.key().startsWith(u"objects/"_s) ? local.erase(it) : std::next(it);
        for (const auto& [id, object] : project_->objects())
            if (const QString path = objectFileRelativePath(id); compared(path))
                local.insert(path, objectFileText(*object));
    } else {
        for (const core::ContentId& id : changes.objects()) {
            const QString path = objectFileRelativePath(id);
            if (!compared(path))
                continue;
            if (const core::ContentObject* object = project_->find(id))
                local.insert(path, objectFileText(*object));
            else
                local.remove(path);
        }
    }
    if (changes.categories()) {
        for (auto it = local.begin(); it != local.end();)
            it = it.key().startsWith(u"taxonomy/"_s) ? local.erase(it) : std::next(it);
        const core::Taxonomy& taxonomy = project_->taxonomy();
        for (const core::ContentId& id : taxonomy.ids())
            if (const QString path = categoryFileRelativePath(id); compared(path))
                local.insert(path, QString::fromUtf8(categoryFileBytes(*taxonomy.find(id))));
    }
    if (compared(u"project.json"_s))
        local.insert(u"project.json"_s, QString::fromUtf8(projectJsonFileBytes(*project_)));
    return Sides{std::move(base), std::move(local), std::move(remote)};
}

QStringList Workspace::comparedFolderPaths(const QStringList& recordedPaths,
                                           const std::optional<QStringList>& changedOnDisk,
                                           bool outsideOnly) const
{
    const QStringList& changedFiles =
        changedOnDisk ? *changedOnDisk : changedTextFiles().values();
    // Rewriting everything compares everything.
    const core::ChangeSet& changes = undoStack_.changes();
    if (changes.everything()) {
        QStringList paths = recordedPaths;
        for (const QString& path : changedFiles)
            if (isProjectDataPath(path) && !record_.contains(path))
                paths.append(path);
        return paths;
    }
    // Otherwise only the files that can differ between the sides: what another program
    // changed since the record (the watch, or a walk when it cannot tell, says which), the
    // objects the open project changed, and the settings and categories, which are few and
    // small and name the codex fields in a merge's conflicts. Every other file is the same
    // on all three sides and merges to itself; reading them all took seconds on a large
    // project, for every check.
    QSet<QString> compared{u"project.json"_s};
    for (const QString& path : changedFiles)
        if (isProjectDataPath(path))
            compared.insert(path);
    if (!outsideOnly)
        for (const core::ContentId& id : changes.objects())
            compared.insert(objectFileRelativePath(id));
    for (const QString& path : recordedPaths)
        if (!path.startsWith(u"objects/"_s))
            compared.insert(path);
    return QStringList(compared.cbegin(), compared.cend());
}

std::vector<ZipEntry> Workspace::backupProjectData(std::vector<ZipEntry> onDisk) const
{
    return backupSnapshot()(std::move(onDisk));
}

BackupSnapshot Workspace::backupSnapshot() const
{
    // A save writes only what the open project changed, so the other object files stay as
    // they are on disk: kept as read while the record holds exactly those bytes (another
    // program's change since the last load or save is not the open project's).
    // A project file's working folder can hold members of another version while the open
    // project is merged with it, so there every object is serialised.
    const core::ChangeSet& changes = undoStack_.changes();
    BackupSnapshot snapshot;
    snapshot.keepsFiles = !changes.everything() && !hasProjectFile();
    snapshot.objects.reserve(project_->objects().size());
    for (const auto& [id, object] : project_->objects())
        snapshot.objects.push_back(id);
    if (snapshot.keepsFiles) {
        QSet<core::ContentId> write(changes.objects().cbegin(), changes.objects().cend());
        for (const QString& path : changedTextFiles())
            if (const auto id = objectIdOfPath(path); !id.isNull())
                write.insert(id);
        for (const auto& [id, object] : project_->objects())
            if (write.contains(id) || !record_.contains(objectFileRelativePath(id)))
                snapshot.written.insert(id, objectFileBytes(*object));
    } else {
        for (const auto& [id, object] : project_->objects())
            snapshot.written.insert(id, objectFileBytes(*object));
    }
    const core::Taxonomy& taxonomy = project_->taxonomy();
    for (const core::ContentId& id : taxonomy.ids())
        snapshot.settings.push_back(
            {categoryFileRelativePath(id), categoryFileBytes(*taxonomy.find(id))});
    snapshot.settings.push_back({u"project.json"_s, projectJsonFileBytes(*project_)});
    return snapshot;
}

std::vector<ZipEntry> BackupSnapshot::operator()(std::vector<ZipEntry> onDisk) const
{
    std::vector<ZipEntry> data;
    QSet<core::ContentId> kept;
    if (keepsFiles) {
        const QSet<core::ContentId> held(objects.cbegin(), objects.cend());
        for (ZipEntry& entry : onDisk) {
            const ProjectDataFile file = projectDataFileOf(entry.name);
            const core::ContentId& id = file.id;
            // A file another program changed after the snapshot was taken is kept as read:
            // the open project never changed that object, so it differs from the disk only
            // by that other change.
            if (file.role != ProjectDataFile::Role::Object || !file.namedById
                || kept.contains(id) || written.contains(id) || !held.contains(id))
                continue;
            kept.insert(id);
            data.push_back(std::move(entry));
        }
    }
    for (const core::ContentId& id : objects)
        if (!kept.contains(id))
            if (const auto bytes = written.constFind(id); bytes != written.cend())
                data.push_back({objectFileRelativePath(id), *bytes});
    data.insert(data.end(), settings.cbegin(), settings.cend());
    return data;
}

FolderDiff Workspace::externalBinaryChanges() const
{
    if (!hasSaveLocation())
        return {};
    if (!hasProjectFile()) {
        // The watch says which other files were written since the snapshot: only those are
        // hashed again. Without it, or when it lost track, the folder is walked whole.
        changedTextFiles();
        if (!watch_.isActive() || otherFilesUnknown_)
            return diffSnapshots(hashSnapshot_, hashSnapshot(folderPath_));
        QMap<QString, QString> before;
        QMap<QString, QString> now;
        for (const QByteArray& key : std::as_const(otherFilesTouched_)) {
            const QString relative = QFile::decodeName(key);
            if (const auto it = hashSnapshot_.constFind(relative); it != hashSnapshot_.cend())
                before.insert(relative, *it);
            if (const auto hash = hashSnapshotEntry(folderPath_, relative))
                now.insert(relative, *hash);
        }
        return diffSnapshots(before, now);
    }
    // The members in step with the version the working folder holds are as the snapshot has
    // them: only those another version added, changed or removed are read and hashed.
    const auto scan = projectFileScan(false);
    if (!scan->complete)
        return {};
    const QStringList* changed =
        fileMembers_ && !adoptedFileBase_ ? scan->changedSince(fileStamp_) : nullptr;
    QMap<QString, QString> before;
    QMap<QString, QString> now;
    const auto hashNow = [&scan, &now](const QString& path) {
        if (const auto data = scan->memberData(path))
            now.insert(path, QString::fromLatin1(
                                 QCryptographicHash::hash(*data, QCryptographicHash::Sha1).toHex()));
    };
    if (!changed) {
        for (const BundleMember& member : scan->members)
            if (!isTrackedTextPath(member.path))
                hashNow(member.path);
        return diffSnapshots(hashSnapshot_, now);
    }
    for (const QString& path : *changed) {
        if (isTrackedTextPath(path))
            continue;
        if (const auto it = hashSnapshot_.constFind(path); it != hashSnapshot_.cend())
            before.insert(path, *it);
        hashNow(path);
    }
    for (auto it = hashSnapshot_.cbegin(); it != hashSnapshot_.cend(); ++it)
        if (!scan->storedNames.contains(it.key()))
            before.insert(it.key(), it.value());
    return diffSnapshots(before, now);
}

// ---- Saving ----

bool Workspace::isOwnFolder(const QString& folder) const
{
    return writesCurrentLocation(cleanAbsolute(folder), QString());
}

bool Workspace::writesCurrentLocation(const QString& folder, const QString& projectFile) const
{
    if (!hasSaveLocation())
        return false;
    if (hasProjectFile())
        return projectFile == projectFilePath_;
    return projectFile.isEmpty() && folder == folderPath_;
}

QString Workspace::describeFile(const QString& relativePath) const
{
    const ProjectDataFile file = projectDataFileOf(relativePath);
    if (file.role == ProjectDataFile::Role::Settings)
        return u"The project settings"_s;
    if (file.role == ProjectDataFile::Role::Category) {
        if (const core::Category* category = project_->taxonomy().find(file.id))
            return u"The category \u201c%1\u201d"_s.arg(category->name());
        return u"A codex category"_s;
    }
    const core::ContentObject* object = project_->find(file.id);
    if (!object)
        return u"An object the open project no longer has"_s;
    const QJsonObject json = objectToJson(*object);
    QString title = json.value(u"title"_s).toString();
    if (title.isEmpty())
        title = json.value(u"name"_s).toString();
    const QString kind = json.value(u"type"_s).toString().replace(u'_', u' ');
    if (title.isEmpty())
        return u"A %1"_s.arg(kind);
    return u"The %1 \u201c%2\u201d"_s.arg(kind, title);
}

QStringList Workspace::filesChangedOnDisk() const
{
    QStringList described;
    const auto sides = compareWithDisk();
    if (!sides)
        return described;
    QStringList paths = sides->remote.keys() + sides->base.keys();
    paths.removeDuplicates();
    std::sort(paths.begin(), paths.end());
    for (const QString& path : std::as_const(paths)) {
        const auto remote = sides->remote.constFind(path);
        const auto base = sides->base.constFind(path);
        if (remote == sides->remote.cend() || base == sides->base.cend() || *remote != *base)
            described.append(describeFile(path));
    }
    return described;
}

std::optional<QString> Workspace::refusalOverProjectFileChange()
{
    if (!projectFileOutOfStep())
        return std::nullopt;
    // A file deleted or moved away by another program is not brought back.
    if (!QFileInfo::exists(projectFilePath_))
        return u"The project file was deleted or moved by another program since it was last "
               u"loaded or saved, so nothing was saved. Use Save As to keep the open project: "
               u"%1"_s.arg(native(projectPath()));
    return outsideChangeMessage(filesChangedOnDisk(), false);
}

bool Workspace::projectFileOutOfStep()
{
    if (!projectFileChanged())
        return false;
    if (!QFileInfo::exists(projectFilePath_))
        return hasFileSha256();
    // Only the bytes tell whether there is anything a save would overwrite; a file of another
    // size than the version in step holds other bytes, which takes no read of the whole file
    // (hundreds of megabytes) to know.
    const auto now = ProjectFileRecord::stampOf(projectFilePath_);
    const bool sameSize = now && fileStamp_ && now->size == fileStamp_->size;
    if (hasFileSha256() && sameSize
        && (scanServes(true) && scan_->complete ? scan_->sha256()
                                                 : fileSha256Hex(projectFilePath_).value_or(QString()))
               == fileSha256()) {
        recordFileStamp();
        return false;
    }
    return true;
}

QString Workspace::outsideChangeMessage(const QStringList& changed, bool partial) const
{
    QString what = changed.isEmpty() ? QString() : changed.mid(0, 5).join(u"; "_s);
    if (changed.size() > 5)
        what += u"; and %1 more"_s.arg(changed.size() - 5);
    if (partial)
        return u"The project was changed on disk by another program while it was being "
               u"saved (%1); the changed file was left as it is and the save stopped there. "
               u"Reload it or merge the changes, then save again: %2"_s.arg(what,
                                                                           native(projectPath()));
    if (what.isEmpty())
        return u"The project was changed on disk by another program since it was last "
               u"loaded or saved, so nothing was saved. Reload it or merge the changes first: "
               u"%1"_s.arg(native(projectPath()));
    return u"The project was changed on disk by another program since it was last loaded or "
           u"saved (%1), so nothing was saved. Reload it or merge the changes first: %2"_s.arg(
               what, native(projectPath()));
}

void Workspace::notePacked(const QString& fileSha, FolderStamps placed,
                           const std::vector<WrittenMember>& members)
{
    setFileSha256(fileSha);
    adoptedFileBase_.reset();
    recordFileStamp();
    // Another program may have replaced the file right after it was written: the stamp just
    // taken would then be of its file, and its change would go unseen. While the file still
    // has the stamp it was put in place with, it is the file written.
    if (hasProjectFile() && !fileSha.isEmpty()) {
        fileMembers_.reset();
        if (fileStamp_ && placed.bundleStamp && *fileStamp_ == *placed.bundleStamp
            && placed.bundleSha256 == fileSha && !members.empty()) {
            fileMembers_ = BundleMemberSums::of(members);
        } else {
            const MappedFile file(projectFilePath_, kMaxProjectFileSize);
            if (!file.isOk() || sha256Hex(file.bytes()) != fileSha) {
                fileStamp_.reset();
                // The members written are still what the working folder holds: another
                // program's pack right after this one is taken in member by member.
                if (placed.bundleSha256 == fileSha && !members.empty())
                    fileMembers_ = BundleMemberSums::of(members);
            } else {
                recordFileMembers(file.bytes());
            }
        }
    }
    // The stamps of the folder as packed, kept for the next pack and written beside the
    // caller's way: they are only a shortcut for the next opening.
    if (hasProjectFile() && !fileSha.isEmpty() && placed.bundleSha256 == fileSha) {
        folderStamps_ = std::move(placed);
        placedStamps_.reset();
        writeStampsBeside(*folderStamps_);
    } else {
        folderStamps_.reset();
        placedStamps_.reset();
    }
}

std::optional<QString> Workspace::saveTo(const QString& givenFolder,
                                         const QString& givenProjectFile)
{
    lastSaveMetOutsideChange_ = false;
    const QString folder = cleanAbsolute(givenFolder);
    const QString projectFile = cleanAbsolute(givenProjectFile);
    const bool inPlace = writesCurrentLocation(folder, projectFile);
    const bool onlyPending =
        inPlace && hasProjectFile() && packingDeferred_ && !undoStack_.changes().everything();
    // Only edits written as pending go on beside a pack; anything else waits for it.
    if (pack_ && !onlyPending)
        settlePack();
    // Should this program end half-way through the save (killed while it checks the file,
    // takes in another program's change, writes the working folder or packs the file), what
    // the save brings into the file is first written beside the working folder as pending
    // edits: the next opening takes them in, merged with whatever another program packed
    // meanwhile, instead of finding only a working folder at odds with the file. Each edit
    // keeps the version it was made on, which every later version of the file comes from:
    // merged with the file as it is by then, it gives what this save would have made of it.
    // A save that stops for another program's change keeps the record for the save that
    // follows the change being taken in; one that fails otherwise while the program goes on
    // leaves its edits open here, and the record goes with it, unless it holds edits
    // acknowledged before.
    const bool recordsSave = inPlace && recordsSaves();
    const bool heldPendingEdits = pendingEditsWritten_ && !saveRecordLive_;
    if (recordsSave)
        if (auto error = heldPendingEdits ? savePendingEdits() : writeSaveRecord())
            return error;
    const auto dropRecord = qScopeGuard([&] {
        if (recordsSave && !heldPendingEdits && !lastSaveMetOutsideChange_)
            dropSaveRecord();
    });
    if (inPlace && hasProjectFile()) {
        if (auto refusal = refusalOverProjectFileChange()) {
            lastSaveMetOutsideChange_ = true;
            return refusal;
        }
        if (packingDeferred_ && !undoStack_.changes().everything())
            return savePendingEdits();
    }


    // A change taken in last may still be being written into the working folder beside the
    // window: the folder is read and written here only after it.
    if (hasProjectFile()) {
        waitForWritesBeside();
        if (auto behind = folderBehindError())
            return behind;
    }

    // A project that moves takes every file it holds along (map images, media), not only the
    // data written below.
    if (!inPlace && hasSaveLocation())
        if (auto error = copyProjectFiles(folderPath_, folder))
            return error;

    // Another location starts from nothing: every file is written there.
    ProjectFileRecord elsewhere;
    ProjectFileRecord& record = inPlace ? record_ : elsewhere;
    // A project file's working folder is written before the file: should the file turn out
    // to have been changed by another program meanwhile, the record goes back to the version
    // the file still is, with the bases it kept.
    std::optional<ProjectFileRecord::Kept> before;
    QStringList touched;
    if (inPlace && !projectFile.isEmpty()) {
        touched = filesASaveTouches(*project_, record_, undoStack_.changes());
        before = record_.keep(touched);
    }
    core::ChangeSet everything;
    everything.touchEverything();
    // Once files are written, the working folder may hold what no version of the file holds:
    // until a save succeeds, or the files are put back, another program's change is taken in
    // by a reload.
    std::optional<BundleMemberSums> membersInStep = std::exchange(fileMembers_, std::nullopt);
    SaveConflict conflict;
    // Whatever becomes of the save, what was made beside for it goes with it.
    const auto madeUsed = qScopeGuard([this] { filesBeside_.clear(); });
    if (auto error = saveProjectChanges(
            *project_, folder, record, inPlace ? undoStack_.changes() : everything, &conflict,
            SaveParts::All, [this](const core::ContentObject& object) {
                return fileForSave(object);
            })) {
        if (conflict.path.isEmpty())
            return error;
        lastSaveMetOutsideChange_ = true;
        return outsideChangeMessage({describeFile(conflict.path)}, conflict.partial);
    }
    QString fileSha;
    FolderStamps placed;
    std::vector<WrittenMember> members;
    if (!projectFile.isEmpty()) {
        bool changedOutside = false;
        if (beforePack_)
            beforePack_();
        // Another program packing the same file meanwhile would make this write fail and be
        // tried again; taking turns spares both.
        const ProjectFileWriteLock writing(projectFile);
        // The stamp that let the check above pass without reading the file vouches for it
        // again as it is replaced, unless it changed meanwhile. A file elsewhere is the
        // writer's choice to write over, whatever it holds. The stamps of the folder as the
        // last pack left it are the record beside it, without a read of it.
        if (inPlace)
            settleFileSha256(true);
        const FolderStamps* stampsBefore =
            inPlace && folderStamps_ && folderStamps_->bundleSha256 == fileSha256()
                ? &*folderStamps_
                : nullptr;
        // Another program that packed while this one waited its turn is met here, before the
        // pack, which would otherwise find it only once it had written the whole file, and
        // having no version to copy unchanged members from, would read every file of the
        // folder to do so: at a hundred thousand objects, tens of seconds for nothing.
        // Which files it changed is told below, once the folder is back in step.
        const bool metWhileWaiting = inPlace && hasProjectFile() && projectFileOutOfStep();
        auto packed = metWhileWaiting
                          ? std::expected<QString, QString>(std::unexpect)
                          : saveProjectFileWithHash(
                                folder, projectFile, inPlace ? fileSha256() : QString(),
                                &changedOutside,
                                inPlace && fileStampSettled() ? fileStamp_ : std::nullopt,
                                {stampsBefore, &members, nullptr, &placed, !inPlace, true});
        changedOutside = changedOutside || metWhileWaiting;
        if (!packed) {
            // Elsewhere, the open project has nothing to merge with what another program did.
            if (!changedOutside || !inPlace)
                return packed.error();
            lastSaveMetOutsideChange_ = true;
            if (before) {
                const std::vector<bool> recordedAfter = recordedAmong(record_, touched);
                record_.restore(*before);
                // Another program packing while this one waited its turn is the rule when
                // both have the file open, not a rare race: put back, the working folder is
                // the version in step again, and the other's change is taken in member by
                // member rather than by reading and unpacking the whole file anew.
                if (membersInStep && putBackRecorded(folder, record_, touched, recordedAfter))
                    fileMembers_ = std::move(membersInStep);
            }
            return outsideChangeMessage(filesChangedOnDisk(), false);
        }
        fileSha = *packed;
        // Everything the pending edits held was in the open project, and is in the file now;
        // unless some of them could not be taken into the open project yet (the file kept
        // changing while they were): those go into the file once this save is done.
        if (inPlace && !pendingEditsOutsideProject_)
            forgetPendingEdits();
    }

    const bool moved = !inPlace;
    folderPath_ = folder;
    projectFilePath_ = projectFile;
    notePacked(fileSha, std::move(placed), members);
    if (moved) {
        // The save under way of the file left behind is given up for this one.
        dropSaveRecord();
        joinOpeners();
        record_ = std::move(elsewhere);
        record_.recordOtherTextFiles();
        // Watched first: a file written while the snapshot is taken is then among those the
        // watch reports.
        watchFolder();
        hashSnapshot_ = hashSnapshot(folderPath_);
    } else {
        refreshOtherFiles();
    }
    // The project itself is on disk now, whatever happens to the libraries below; the files
    // hold the bases again. The libraries keep what they did not write for the next save.
    record_.releaseBases();
    const core::ChangeSet edits = undoStack_.changes();
    undoStack_.clearChanges();
    // Before anything below can fail: a sheet changed while its file was made beside stays
    // among the changes, or the next save would not write it.
    keepChangedSinceMade();

    if (auto error = libraries_.saveWritable(edits))
        return error; // not clean: the library edits are still unsaved
    undoStack_.setClean();
    // The clean state is where the stack stands now, edits made meanwhile included: those
    // kept among the changes above are unsaved still.
    if (!undoStack_.changes().objects().empty())
        undoStack_.markNeverClean();
    // Merged with the file just packed, as at an opening; should the file keep changing
    // again, they stay pending for the next save.
    if (inPlace && pendingEditsOutsideProject_)
        takeInPendingEdits();
    return std::nullopt;
}

bool Workspace::startMakingFilesBeside()
{
    if (undoStack_.isInMacro())
        return false;
    const core::ChangeSet& changes = undoStack_.changes();
    if (!changes.everything())
        return filesBeside_.start(*project_, changes.objects());
    std::set<core::ContentId> every;
    for (const auto& [id, object] : project_->objects())
        if (ObjectFilesBeside::takesLong(*object))
            every.insert(id);
    return filesBeside_.start(*project_, every);
}

bool Workspace::filesBesideMade() const
{
    return filesBeside_.isDone();
}

void Workspace::finishMakingFilesBeside()
{
    filesBeside_.takeMade();
}

QByteArray Workspace::fileForSave(const core::ContentObject& object) const
{
    if (auto made = filesBeside_.fileOf(object))
        return std::move(made->bytes);
    return objectFileBytes(object);
}

void Workspace::keepChangedSinceMade()
{
    for (const auto& [id, bytes] : filesBeside_.changedSinceMade(*project_)) {
        // The file holds what the object held when its copy was taken (the pack's record
        // says it will): that is the base of what changed since.
        record_.keepBase(objectFileRelativePath(id), bytes);
        undoStack_.changes().touchObject(id);
        undoStack_.markNeverClean();
    }
}

std::optional<QString> Workspace::save()
{
    if (!hasSaveLocation())
        return u"This project has no save location yet; use saveAs()."_s;
    return saveTo(folderPath_, projectFilePath_);
}

std::optional<QString> Workspace::saveAsFolder(const QString& folder)
{
    auto error = saveTo(folder, QString());
    if (!error)
        folderLock_.reset(); // a folder project has no working folder to hold
    return error;
}

std::optional<QString> Workspace::saveAs(const QString& projectFilePath)
{
    return saveAsWithLayout(projectFilePath, defaultWorkingCopyLayout(projectFilePath));
}

std::optional<QString> Workspace::saveAsWithLayout(const QString& projectFilePath,
                                                   const WorkingCopyLayout& givenLayout)
{
    const WorkingCopyLayout layout = absoluteLayout(givenLayout);
    const QString absoluteFile = cleanAbsolute(projectFilePath);
    // Saving again to the open file keeps its folder; any other file gets one of its own.
    if (hasProjectFile() && absoluteFile == projectFilePath_
        && cleanAbsolute(layout.workingCopiesRoot) == QFileInfo(folderPath_).absolutePath())
        return saveTo(folderPath_, absoluteFile);
    auto claimed = claimWorkingFolder(layout.workingCopiesRoot, absoluteFile);
    if (!claimed)
        return claimed.error();
    const QString folder = cleanAbsolute(claimed->folder);
    if (folder != folderPath_) {
        // A marker left by an earlier opening goes too: should the save below stop half-way,
        // the next opening must not take the half-written folder for edits to restore over
        // the file.
        if (!invalidateWorkingCopyMarker(folder)
            || (QFileInfo::exists(folder) && !QDir(folder).removeRecursively()))
            return u"Could not prepare the project's working folder: %1"_s.arg(native(folder));
    }
    auto error = saveTo(folder, absoluteFile);
    if (!error)
        folderLock_ = std::move(claimed->lock);
    return error;
}

Workspace::MergedSave Workspace::saveMergingWithDisk(int attempts)
{
    MergedSave result;
    // A save that packs the project file holds the turn to write it across its tries: having
    // waited for another program's pack, it takes that change in and packs, instead of letting
    // go of its turn meanwhile and finding the file changed again each time it comes back
    // (two agents' servers packing call after call kept each other waiting for tens of
    // seconds so).
    std::optional<ProjectFileWriteLock> turn;
    if (hasProjectFile() && (!packingDeferred_ || undoStack_.changes().everything())) {
        if (pack_)
            settlePack();
        turn.emplace(projectFilePath_);
    }
    std::optional<QString> error = save();
    for (int attempt = 0; error && lastSaveMetOutsideChange_ && attempt < attempts; ++attempt) {
        // First file by file: only what the other program changed is read and merged, at the
        // cost of those files rather than of the whole project.
        const Adoption adoption = adoptExternalChanges();
        if (adoption.outcome == AdoptOutcome::Refused && !adoption.conflicts.empty()) {
            dropSaveRecord();
            result.conflicts = adoption.conflicts;
            result.error = *error;
            return result;
        }
        if (adoption.outcome == AdoptOutcome::Adopted) {
            result.merged = true;
            result.adoptedObjects.insert(result.adoptedObjects.end(), adoption.objects.begin(),
                                         adoption.objects.end());
            result.adoptedSettings = result.adoptedSettings || adoption.settings;
            result.droppedSteps += adoption.droppedSteps;
        } else {
            // What cannot be taken in file by file (a category, a file under another name),
            // or a change not seen yet, is merged whole.
            const DiskMerge merge = mergeWithDisk();
            if (!merge.conflicts.empty()) {
                dropSaveRecord();
                result.conflicts = merge.conflicts;
                result.error = *error;
                return result;
            }
            if (!merge.merged) {
                error = merge.error;
                continue;
            }
            result.merged = true;
            result.replaced = true;
        }
        error = save();
    }
    if (error) {
        // Not tried again here: the edits stay open, unsaved, as after any failed save.
        dropSaveRecord();
        result.error = *error;
        return result;
    }
    result.saved = true;
    return result;
}

// ---- Reloading ----

std::optional<QString> Workspace::reload()
{
    if (pack_)
        settlePack();
    auto disk = readDisk();
    if (!disk)
        return disk.error();
    takeDisk(std::move(*disk));
    // The unsaved edits are given up, and the record of their save with them.
    dropSaveRecord();
    if (!hasProjectFile())
        return std::nullopt;
    // With them, whatever an opening that has ended since left unpacked, whoever's.
    QStringList roots = everyProgramsWorkingCopiesRoots();
    roots.prepend(QFileInfo(folderPath_).absolutePath());
    return takeInPendingEdits(roots);
}

// ---- Edits saved before the project file is packed ----

std::optional<QString> Workspace::takeInPendingEditsOverDisk(std::vector<core::ContentId>* adopted)
{
    if (pack_)
        settlePack();
    // The unsaved edits are given up, and the record of their save with them; the pending
    // edits hold what was answered.
    dropSaveRecord();
    QStringList own;
    for (const core::ContentId& id : undoStack_.changes().objects())
        own.append(objectFileRelativePath(id));
    if (undoStack_.changes().settings())
        own.append(u"project.json"_s);
    if (auto error = followProjectFile(&own, adopted))
        return error;
    // With them, whatever an opening that has ended since left unpacked, whoever's.
    QStringList roots = everyProgramsWorkingCopiesRoots();
    roots.prepend(QFileInfo(folderPath_).absolutePath());
    return takeInPendingEdits(roots, false, adopted);
}

Workspace::MergedSave Workspace::packPendingEdits()
{
    if (!pack_)
        return packPendingEditsNow();
    MergedSave finished = finishPack();
    if (!pendingEditsWritten_)
        return finished;
    // What was answered while the pack ran goes in too.
    MergedSave rest = packPendingEditsNow();
    finished.adoptedObjects.insert(finished.adoptedObjects.end(), rest.adoptedObjects.begin(),
                                   rest.adoptedObjects.end());
    rest.adoptedObjects = std::move(finished.adoptedObjects);
    rest.merged = rest.merged || finished.merged;
    rest.replaced = rest.replaced || finished.replaced;
    rest.adoptedSettings = rest.adoptedSettings || finished.adoptedSettings;
    rest.droppedSteps += finished.droppedSteps;
    return rest;
}

Workspace::MergedSave Workspace::packPendingEditsNow()
{
    const bool deferred = std::exchange(packingDeferred_, false);
    MergedSave result = saveMergingWithDisk();
    packingDeferred_ = deferred;
    if (result.saved || !pendingEditsWritten_
        || (result.conflicts.empty() && !lastSaveMetOutsideChange_))
        return result;
    // The pending edits were acknowledged: rather than drop them, the open project gives up
    // what it has not packed for what the disk holds, and they are merged into it, keeping
    // both sides where they overlap. Only the files that changed on either side are read and
    // written, not the whole project: at a hundred thousand objects, reading it anew took
    // minutes, once for every time another program packed meanwhile.
    const std::uint64_t generation = generation_;
    if (auto error = takeInPendingEditsOverDisk(&result.adoptedObjects)) {
        result.error = *error;
        return result;
    }
    result.saved = true;
    result.merged = true;
    result.replaced = generation != generation_;
    result.conflicts.clear();
    result.error.clear();
    return result;
}

bool Workspace::startPack(std::function<void()> beforeWrite,
                          std::function<void()> beforeFiles)
{
    if (pack_ || !hasProjectFile() || pendingEditsOutsideProject_ || undoStack_.isInMacro()
        || undoStack_.changes().everything() || (packingDeferred_ && !pendingEditsWritten_))
        return false;
    // Another program packed since: its change is merged in first, the way a save does.
    // While the identity of the version last taken in is still being taken, the stamp alone
    // is looked at here, not the bytes: the pack's thread compares the file with that
    // identity before it writes over it, and a change it meets is merged as any other.
    if (fileSha256StillComing() ? projectFileChangedByStamp().value_or(false)
                                : projectFileChanged())
        return false;
    // The version last taken in is the pack's to vouch for: its marker and stamps first,
    // written beside the window before anything the pack writes. Its identity may still be
    // being taken (a third of a second for a file of a hundred thousand objects): the pack's
    // thread waits for it, not the window.
    settleFileSha256Beside();
    // As a save on this thread does, a program that saves at the writer's word first writes
    // what the save brings beside the working folder, so that a kill at any moment of the
    // pack leaves it for the next opening: the pack's thread writes it before anything else.
    std::optional<PreparedSaveRecord> saveRecord;
    if (recordsSaves()) {
        if (pendingEditsWritten_ && !saveRecordLive_) {
            if (savePendingEdits())
                return false; // the save on this thread says what went wrong
        } else {
            saveRecord = prepareSaveRecord();
        }
    }
    // Only what changed is serialised here, and compared with the record; the files are
    // checked and written on the pack's thread, against the part of the record they need.
    const core::ChangeSet& changes = undoStack_.changes();
    auto planned = planProjectChanges(
        *project_, folderPath_, record_, changes, SaveParts::All,
        [this](const core::ContentObject& object) { return fileForSave(object); });
    if (!planned || planned->fresh)
        return false; // the save on this thread says what went wrong
    const QStringList touched = planned->touchedPaths();
    auto written = std::make_shared<ProjectFileRecord>(record_.part(touched));
    auto pack = std::make_unique<PackInFlight>();
    pack->before = record_.keep(filesASaveTouches(*project_, record_, changes));
    // Until the pack is taken in, the record says what the files are about to hold, and keeps
    // their bytes: the files themselves are the pack's until then.
    for (const PlannedProjectChanges::Part* part :
         {&planned->objects, &planned->categories, &planned->settings}) {
        for (const PlannedProjectChanges::Write& write : part->writes) {
            record_.remember(write.relative, write.bytes, ProjectFileRecord::Stamp{});
            record_.keepBase(write.relative, write.bytes);
        }
        for (const PlannedProjectChanges::Removal& removal : part->removals)
            record_.forget(removal.relative);
    }
    std::optional<PreparedSaveRecord> recordToWrite;
    if (saveRecord) {
        recordToWrite = saveRecord->toWrite();
        adoptSaveRecord(std::move(*saveRecord));
    }
    pack->changes.merge(changes);
    pack->logged = pendingLog_.size();
    // Once files are written, the working folder may hold what no version of the file holds.
    pack->membersBefore = std::exchange(fileMembers_, std::nullopt);
    // From here on, what the calls change is what the next pack takes.
    undoStack_.clearChanges();
    keepChangedSinceMade();
    filesBeside_.clear();
    auto plan = std::make_shared<const PlannedProjectChanges>(std::move(*planned));
    const QString folder = folderPath_;
    const QString file = projectFilePath_;
    const std::shared_future<QString> identity = fileIdentity();
    const auto vouching = fileStampSettled() ? fileStamp_ : std::nullopt;
    const auto expectedStamp = fileStamp_;
    // The stamps of the folder as the last pack left it, and where that pack wrote each
    // member, so that the pack neither reads them back from beside the folder nor reads the
    // file's index while the file is the one it wrote.
    // Those of a version whose identity is still coming have it filled in there.
    std::optional<FolderStamps> stampsBefore;
    if (folderStamps_
        && (fileSha256StillComing() ? folderStamps_->bundleSha256.isEmpty()
                                    : folderStamps_->bundleSha256 == fileSha256()))
        stampsBefore = folderStamps_;
    PackProgress* progress = &pack->progress;
    pack->done = std::async(std::launch::async, [=, hook = std::move(beforeWrite),
                                                 first = std::move(beforeFiles),
                                                 stamps = stampsWritten_, behind = folderBehind_,
                                                 placed = placedStamps_,
                                                 behindError = folderBehindMessage()]() mutable {
        // The pack copies what kept its stamp from the file's members: the stamps of the
        // last change taken in first.
        if (stamps.valid())
            stamps.wait();
        PackInFlight::Outcome outcome;
        if (behind->load()) {
            outcome.written = std::unexpected(behindError);
            outcome.folderUntouched = true;
            return outcome;
        }
        const QString expected = identity.get();
        if (stampsBefore && stampsBefore->bundleSha256.isEmpty())
            stampsBefore->bundleSha256 = expected;
        if (stampsBefore && placed)
            takePlaced(*stampsBefore, *placed);
        if (first)
            first();
        if (recordToWrite)
            if (auto error = writePendingEditsFile(folder, recordToWrite->fileBytes())) {
                outcome.written = std::unexpected(*error);
                return outcome;
            }
        if (hook)
            hook();
        // Another program packing the same file takes turns with this one, from before the
        // working folder is written until the file is in place: one that replaced the file
        // since (or was packing it: its turn is waited for) is met before anything is
        // written, so the folder still holds the version last in step and the other's change
        // is taken in member by member, not by comparing the whole project.
        const ProjectFileWriteLock writing(file);
        if (expectedStamp && ProjectFileRecord::stampOf(file) != expectedStamp) {
            outcome.changedOutside = true;
            outcome.folderUntouched = true;
            outcome.written = std::unexpected(
                u"The project file was changed by another program since it was last loaded "
                u"or saved: %1"_s.arg(native(file)));
            return outcome;
        }
        const auto error = writeProjectChanges(*plan, *written);
        outcome.placedFiles = written->keep(touched);
        if (error) {
            outcome.written = std::unexpected(*error);
            return outcome;
        }
        std::this_thread::sleep_for(kLetWritesSettle);
        FolderStamps placed;
        std::vector<WrittenMember> members;
        outcome.written = saveProjectFileWithHash(
            folder, file, expected, &outcome.changedOutside, vouching,
            {stampsBefore ? &*stampsBefore : nullptr, &members, progress, &placed, false});
        if (!outcome.written)
            return outcome;
        lookAtWrittenFile(file, *outcome.written, placed, members, outcome.stamp,
                          outcome.stampTakenAt, outcome.members);
        if (placed.bundleSha256 == *outcome.written)
            outcome.folderStamps = std::move(placed);
        outcome.otherFiles = hashSnapshot(folder);
        return outcome;
    });
    pack_ = std::move(pack);
    return true;
}

bool Workspace::startSaveAs(const QString& projectFilePath)
{
    return startSaveAsWithLayout(projectFilePath, defaultWorkingCopyLayout(projectFilePath));
}

bool Workspace::startSaveAsWithLayout(const QString& projectFilePath,
                                      const WorkingCopyLayout& givenLayout)
{
    const core::ChangeSet& changes = undoStack_.changes();
    if (pack_ || !hasSaveLocation() || undoStack_.isInMacro() || changes.everything())
        return false;
    const WorkingCopyLayout layout = absoluteLayout(givenLayout);
    const QString file = cleanAbsolute(projectFilePath);
    if (hasProjectFile() && file == projectFilePath_)
        return false;
    auto claimed = claimWorkingFolder(layout.workingCopiesRoot, file);
    if (!claimed)
        return false; // saveAs says why
    const QString folder = cleanAbsolute(claimed->folder);
    if (folder == folderPath_)
        return false;

    auto snapshot = std::make_shared<SaveAsSnapshot>();
    std::set<core::ContentId> write = changes.objects();
    // Only a project folder is written by other programs; a working folder is this one's.
    if (!hasProjectFile())
        for (const QString& path : changedTextFiles())
            if (const auto id = objectIdOfPath(path); !id.isNull())
                write.insert(id);
    for (const core::ContentId& id : write)
        if (const core::ContentObject* object = project_->find(id))
            snapshot->written.push_back({objectFileRelativePath(id), objectFileBytes(*object)});
    // Tens of thousands of objects: only their ids are taken here; whether the record vouches
    // for each one's file is looked up on the worker.
    snapshot->kept.reserve(project_->objects().size());
    for (const auto& [id, object] : project_->objects())
        if (write.empty() || !write.contains(id))
            snapshot->kept.push_back(id);
    const core::Taxonomy& taxonomy = project_->taxonomy();
    for (const core::ContentId& id : taxonomy.ids())
        snapshot->written.push_back(
            {categoryFileRelativePath(id), categoryFileBytes(*taxonomy.find(id))});
    snapshot->written.push_back({u"project.json"_s, projectJsonFileBytes(*project_)});
    snapshot->record = record_.frozen();

    auto pack = std::make_unique<PackInFlight>();
    pack->changes.merge(changes);
    pack->move = PackInFlight::Move{folder, file, std::move(claimed->lock), layout, {}};
    // From here on, what the writer changes is what the next save takes.
    undoStack_.clearChanges();
    const QString source = folderPath_;
    PackProgress* progress = &pack->progress;
    std::function<void()> beforeCopy = beforeSaveAsCopy_;
    pack->done = std::async(std::launch::async, [=, snapshot = std::move(snapshot),
                                                 besideFirst = stampsWritten_,
                                                 behind = folderBehind_,
                                                 behindError = folderBehindMessage()]() mutable {
        // The snapshot is let go of here, where it was read, rather than with the pack.
        const auto letGo = qScopeGuard([&snapshot] { snapshot.reset(); });
        PackInFlight::Outcome outcome;
        // The folder copied is the one a change taken in last may still be being written
        // into.
        if (besideFirst.valid())
            besideFirst.wait();
        if (behind->load()) {
            outcome.written = std::unexpected(behindError);
            return outcome;
        }
        snapshot->record.index();
        const auto kept = keptObjectFiles(*snapshot);
        if (!kept) {
            outcome.written = std::unexpected(u"An object's file is not recorded."_s);
            outcome.needsWindow = true;
            return outcome;
        }
        // A marker left by an earlier opening goes first: should the save stop half-way, the
        // next opening must not take the half-written folder for edits to restore.
        if (!invalidateWorkingCopyMarker(folder)
            || (QFileInfo::exists(folder) && !QDir(folder).removeRecursively())) {
            outcome.written = std::unexpected(
                u"Could not prepare the project's working folder: %1"_s.arg(native(folder)));
            return outcome;
        }
        if (beforeCopy)
            beforeCopy();
        auto record = fillWorkingFolder(*snapshot, *kept, source, folder, *progress,
                                        outcome.changedWhileCopied);
        if (!record) {
            outcome.written = std::unexpected(record.error());
            return outcome;
        }
        std::this_thread::sleep_for(kLetWritesSettle);
        FolderStamps placed;
        std::vector<WrittenMember> members;
        {
            const ProjectFileWriteLock writing(file);
            outcome.written = saveProjectFileWithHash(folder, file, {}, &outcome.changedOutside,
                                                      std::nullopt,
                                                      {nullptr, &members, progress, &placed, true});
        }
        // A file another program wrote or removed meanwhile is one the writer did not choose
        // to write over; the open project has nothing to merge with it.
        outcome.changedOutside = false;
        if (!outcome.written)
            return outcome;
        lookAtWrittenFile(file, *outcome.written, placed, members, outcome.stamp,
                          outcome.stampTakenAt, outcome.members);
        if (placed.bundleSha256 == *outcome.written)
            outcome.folderStamps = std::move(placed);
        outcome.record = std::move(*record);
        outcome.otherFiles = hashSnapshot(folder);
        return outcome;
    });
    pack_ = std::move(pack);
    return true;
}

bool Workspace::packFinished() const
{
    return pack_
           && pack_->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

Workspace::SettledPack Workspace::settlePack()
{
    SettledPack settled;
    if (!pack_)
        return settled;
    movedWithOutsideChanges_ = false;
    const std::unique_ptr<PackInFlight> pack = std::move(pack_);
    PackInFlight::Outcome outcome = pack->done.get();
    // Objects the calls changed while the pack ran: their files in the working folder still
    // hold what the record says, and are kept as the bases of a later merge.
    const auto holdTouched = [this](const std::set<core::ContentId>& ids) {
        for (const core::ContentId& id : ids)
            record_.holdBase(objectFileRelativePath(id));
    };
    if (!outcome.written) {
        // As before the pack: the record of the version the file still is, with the bases it
        // kept, and every change unsaved. A save into another file left this one's alone.
        const std::set<core::ContentId> since = undoStack_.changes().objects();
        if (!pack->move)
            record_.restore(pack->before);
        holdTouched(since);
        undoStack_.changes().merge(pack->changes);
        if (outcome.folderUntouched)
            fileMembers_ = std::move(pack->membersBefore);
        if (pack->move && outcome.needsWindow) {
            // Made here as a save into another file is when it cannot start beside the
            // window; it claims the new working folder afresh.
            pack->move->lock.reset();
            settled.error = saveAsWithLayout(pack->move->file, pack->move->layout);
            return settled;
        }
        settled.metOutsideChange = outcome.changedOutside;
        if (!outcome.changedOutside) {
            settled.error = outcome.written.error();
            // Not tried again here: the edits stay open, unsaved, as after any failed save.
            if (!pack->move)
                dropSaveRecord();
        }
        return settled;
    }
    if (pack->move) {
        // The save under way of the file left behind is given up for this one.
        dropSaveRecord();
        folderPath_ = pack->move->folder;
        projectFilePath_ = pack->move->file;
        folderLock_ = std::move(pack->move->lock);
        // One of the file's openers from now on, as an opening of it is: a server that has
        // the file open then packs each edit before answering it, instead of keeping edits
        // this window would not see until much later.
        joinOpeners();
        // The record of the folder left behind holds an entry per file: tens of thousands,
        // freed beside the window.
        releaseOnWorker(std::exchange(record_, std::move(*outcome.record)));
        // So is the watch over it: the system takes its time to drop a watch's marks.
        releaseOnWorker(std::exchange(watch_, FolderWatch()));
        watchFolder();
        pendingEditsWritten_ = false;
        pendingLog_.clear();
        pendingLatest_.clear();
        pendingStoredBytes_ = 0;
    }
    if (pack->move)
        for (const QString& path : std::as_const(outcome.changedWhileCopied))
            // The new file holds another program's version of it, or lacks it: the open
            // project's, whatever it took in, is written there by the save that follows.
            if (const core::ContentId id = objectIdOfPath(path); !id.isNull())
                pack->move->takenIn.touchObject(id);
    if (pack->move && !pack->move->takenIn.isEmpty()) {
        // Unsaved in the new file: the writer is asked about them as about any unsaved edit.
        undoStack_.changes().merge(pack->move->takenIn);
        undoStack_.markNeverClean();
        movedWithOutsideChanges_ = true;
    }
    setFileSha256(*outcome.written);
    adoptedFileBase_.reset();
    fileStamp_ = outcome.stamp;
    fileStampTakenAt_ = outcome.stampTakenAt;
    fileMembers_ = std::move(outcome.members);
    folderStamps_ = std::move(outcome.folderStamps);
    placedStamps_.reset();
    hashSnapshot_ = std::move(outcome.otherFiles);
    if (outcome.placedFiles)
        record_.restore(*outcome.placedFiles);
    // The files hold the bases again, but for what the calls changed meanwhile.
    record_.releaseBases();
    holdTouched(undoStack_.changes().objects());
    if (auto error = libraries_.saveWritable(pack->changes))
        settled.error = error;
    else if (undoStack_.changes().isEmpty())
        undoStack_.setClean();
    if (pack->move)
        return settled;
    // The pending file keeps only what the pack did not take in.
    std::vector<PendingEdit> since(
        pendingLog_.begin() + qsizetype(std::min(pack->logged, pendingLog_.size())),
        pendingLog_.end());
    if (since.empty()) {
        forgetPendingEdits();
        return settled;
    }
    if (writePendingEdits(recordStem_, {fileSha256(), since, 0}))
        return settled; // the whole file stays: what the pack took in settles as taken in
    pendingLog_ = std::move(since);
    pendingStoredBytes_ = QFileInfo(pendingEditsPath(recordStem_)).size();
    pendingLatest_.clear();
    for (const PendingEdit& edit : pendingLog_)
        pendingLatest_.insert(edit.path, edit.mine);
    return settled;
}

std::optional<QString> Workspace::finishPackAlone(bool nameChanges)
{
    lastSaveMetOutsideChange_ = false;
    const SettledPack settled = settlePack();
    if (!settled.metOutsideChange)
        return settled.error;
    lastSaveMetOutsideChange_ = true;
    if (!nameChanges && hasProjectFile() && !scanServes(false))
        return outsideChangeMessage({}, false);
    return outsideChangeMessage(filesChangedOnDisk(), false);
}

const PackProgress* Workspace::packProgress() const
{
    return pack_ ? &pack_->progress : nullptr;
}

bool Workspace::isSavingElsewhere() const
{
    return pack_ && pack_->move;
}

void Workspace::noteTakenInWhileSavingElsewhere(const core::ChangeSet& adopted)
{
    if (pack_ && pack_->move)
        pack_->move->takenIn.merge(adopted);
}

bool Workspace::changedBeforeSavingElsewhere(const core::ContentId& id) const
{
    return pack_ && pack_->move
           && (pack_->changes.everything() || pack_->changes.objects().contains(id));
}

Workspace::MergedSave Workspace::finishPack()
{
    MergedSave result;
    if (!pack_) {
        result.saved = true;
        return result;
    }
    const SettledPack settled = settlePack();
    if (settled.metOutsideChange)
        return packPendingEditsNow();
    result.saved = !settled.error;
    if (settled.error)
        result.error = *settled.error;
    return result;
}

void Workspace::joinOpeners()
{
    if (hasProjectFile())
        if (auto opener = joinProjectFileOpeners(projectFilePath_, folderPath_)) {
            recordStem_ = opener->recordStem;
            presence_ = std::move(opener->presence);
            return;
        }
    recordStem_ = folderPath_;
    presence_.reset();
}

bool Workspace::fileOpenElsewhere() const
{
    return hasProjectFile() && projectFileOpenElsewhere(projectFilePath_, recordStem_);
}

void Workspace::forgetPendingEdits()
{
    settleSaveRecordBeside();
    // The edits answered are in the file, and so is the save under way (whose record lies
    // beside the working folder); the record of another workspace's save under way is that
    // workspace's to remove.
    bool removed = true;
    if (recordStem_ != folderPath_)
        removed = removePendingEdits(recordStem_);
    if (!saveRecordHeldElsewhere())
        removed = removePendingEdits(folderPath_) && removed;
    if (!removed)
        return;
    if (saveRecordLive_) {
        const std::lock_guard guard(liveSaveRecordsMutex);
        liveSaveRecords.remove(saveRecordFolder_);
        saveRecordLive_ = false;
    }
    pendingEditsWritten_ = false;
    pendingEditsOutsideProject_ = false;
    pendingLog_.clear();
    pendingLatest_.clear();
    pendingStoredBytes_ = 0;
}

bool Workspace::saveRecordHeldElsewhere() const
{
    const std::lock_guard guard(liveSaveRecordsMutex);
    const Workspace* holder = liveSaveRecords.value(folderPath_);
    return holder && holder != this;
}

bool Workspace::recordsSaves() const
{
    return hasProjectFile() && !packingDeferred_ && !undoStack_.changes().everything();
}

void Workspace::recordSave()
{
    // The record of the pack under way stands for the save until the pack is taken in; one
    // written now would be taken against the version the pack is replacing.
    if (pack_ || !recordsSaves() || (pendingEditsWritten_ && !saveRecordLive_))
        return;
    // Written beside the window, in turn before anything else written there (the pack that
    // follows among them): its sync may wait on a disk busy with another program's pack of
    // hundreds of megabytes.
    std::optional<PreparedSaveRecord> prepared = prepareSaveRecord();
    if (!prepared)
        return;
    WriteBeside write;
    write.saveRecord = prepared->toWrite();
    adoptSaveRecord(std::move(*prepared));
    writeBeside(std::move(write));
    saveRecordBeside_ = stampsWritten_;
}

void Workspace::dropSaveRecord()
{
    if (!saveRecordLive_)
        return;
    settleSaveRecordBeside();
    // Removed while it still is this workspace's; one it cannot remove is taken in at the
    // next opening, as after a kill.
    removePendingEdits(saveRecordFolder_);
    {
        const std::lock_guard guard(liveSaveRecordsMutex);
        liveSaveRecords.remove(saveRecordFolder_);
    }
    saveRecordLive_ = false;
    if (saveRecordFolder_ == folderPath_) {
        pendingEditsWritten_ = false;
        pendingLog_.clear();
        pendingLatest_.clear();
        pendingStoredBytes_ = 0;
    }
}

std::optional<QString> Workspace::writeSaveRecord()
{
    settleSaveRecordBeside();
    std::optional<PreparedSaveRecord> prepared = prepareSaveRecord();
    if (!prepared)
        return std::nullopt;
    if (auto error = writePendingEditsFile(folderPath_, prepared->fileBytes()))
        return error;
    adoptSaveRecord(std::move(*prepared));
    return std::nullopt;
}

std::optional<Workspace::PreparedSaveRecord> Workspace::prepareSaveRecord()
{
    // Written whole each time, against the version the working folder was last in step
    // with: after another program's change was taken in, that is its version, and what the
    // edits make of it is the merge.
    std::vector<PendingEdit> edits = dataEditsSince({});
    if (edits.empty()) {
        dropSaveRecord();
        return std::nullopt;
    }
    // Ctrl+S writes the record as soon as the typing is committed, and the save writes it
    // again before its check for the saves that come by other roads: nothing changed in
    // between costs no second write and sync.
    // Right after another program's change was taken in, the identity of its version may
    // still be being taken: nothing waits for it here.
    const bool known = !fileSha256StillComing();
    if (known && saveRecordLive_ && saveRecordFolder_ == folderPath_
        && saveRecordBase_ == fileSha256() && edits == pendingLog_)
        return std::nullopt;
    PreparedSaveRecord prepared{std::move(edits), {}, fileIdentity()};
    // A record of large files (a sheet's of a hundred megabytes, twice) is made where it is
    // written rather than here: copying and summing it would keep this thread.
    constexpr qsizetype madeHereUpTo = 4 * 1024 * 1024;
    qsizetype size = 0;
    for (const PendingEdit& edit : prepared.edits)
        size += (edit.base ? edit.base->size() : 0) + (edit.mine ? edit.mine->size() : 0);
    if (known && size <= madeHereUpTo)
        prepared.bytes = pendingEditsFileBytes({fileSha256(), prepared.edits, 0});
    return prepared;
}

QByteArray Workspace::PreparedSaveRecord::fileBytes() const
{
    return bytes.isEmpty() ? pendingEditsFileBytes({base.get(), edits, 0}) : bytes;
}

Workspace::PreparedSaveRecord Workspace::PreparedSaveRecord::toWrite() const
{
    if (bytes.isEmpty())
        return *this;
    return {{}, bytes, {}};
}

void Workspace::adoptSaveRecord(PreparedSaveRecord prepared)
{
    if (!saveRecordLive_) {
        const std::lock_guard guard(liveSaveRecordsMutex);
        liveSaveRecords.insert(folderPath_, this);
    }
    saveRecordLive_ = true;
    saveRecordFolder_ = folderPath_;
    // A record whose bytes are still to be made is written anew, not appended to, should it
    // come to that; one whose version is not yet known is never taken for unchanged.
    saveRecordBase_ = prepared.bytes.isEmpty() ? QString() : fileSha256();
    pendingStoredBytes_ = prepared.bytes.isEmpty() ? -1 : prepared.bytes.size();
    pendingLatest_.clear();
    for (const PendingEdit& edit : prepared.edits)
        pendingLatest_.insert(edit.path, edit.mine);
    pendingLog_ = std::move(prepared.edits);
    pendingEditsWritten_ = true;
}

std::vector<PendingEdit>
Workspace::dataEditsSince(const QHash<QString, std::optional<QByteArray>>& latestEdits) const
{
    const core::ChangeSet& changes = undoStack_.changes();
    std::vector<PendingEdit> edits;
    const auto add = [&](const QString& path, std::optional<QByteArray> mine) {
        const auto latest = latestEdits.constFind(path);
        std::optional<QByteArray> base =
            latest != latestEdits.cend() ? *latest : record_.recordedBytes(path);
        if (base != mine)
            edits.push_back({path, std::move(base), std::move(mine)});
    };
    for (const core::ContentId& id : changes.objects()) {
        const core::ContentObject* object = project_->find(id);
        add(objectFileRelativePath(id),
            object ? std::optional(fileForSave(*object)) : std::nullopt);
    }
    if (changes.categories()) {
        const core::Taxonomy& taxonomy = project_->taxonomy();
        QSet<QString> kept;
        for (const core::ContentId& id : taxonomy.ids()) {
            const QString path = categoryFileRelativePath(id);
            kept.insert(path);
            add(path, categoryFileBytes(*taxonomy.find(id)));
        }
        QStringList gone = record_.paths();
        for (auto it = latestEdits.cbegin(); it != latestEdits.cend(); ++it)
            gone.append(it.key());
        for (const QString& path : std::as_const(gone))
            if (path.startsWith(u"taxonomy/"_s) && isProjectDataPath(path) && !kept.contains(path))
                add(path, std::nullopt);
    }
    add(u"project.json"_s, projectJsonFileBytes(*project_));
    return edits;
}

std::optional<QString> Workspace::savePendingEdits()
{
    settleSaveRecordBeside();
    // Each call appends what it changed: every file compared with what the last pending edit
    // of it (else the working folder, as last packed) holds.
    std::vector<PendingEdit> edits = dataEditsSince(pendingLatest_);
    if (edits.empty())
        return std::nullopt;
    if (pendingStoredBytes_ < 0) {
        // A file in the earlier form is written anew, with everything it held.
        std::vector<PendingEdit> all = pendingLog_;
        all.insert(all.end(), edits.begin(), edits.end());
        if (auto error = writePendingEdits(recordStem_, {fileSha256(), all, 0}))
            return error;
        pendingStoredBytes_ = QFileInfo(pendingEditsPath(recordStem_)).size();
    } else {
        auto appended = appendPendingEdits(recordStem_, pendingStoredBytes_, fileSha256(), edits);
        if (!appended)
            return appended.error();
        pendingStoredBytes_ = *appended;
    }
    for (PendingEdit& edit : edits) {
        pendingLatest_.insert(edit.path, edit.mine);
        pendingLog_.push_back(std::move(edit));
    }
    pendingEditsWritten_ = true;
    return std::nullopt;
}

namespace {

// Where the edits of a cut-short save that overlap another program's change wait for the
// writer: a pending file of their own beside the working folder, which no other program
// takes in.
QString heldOverlapsFolder(const QString& workingFolder)
{
    return workingFolder + u".held"_s;
}

// Where the edit and another program's change since made different changes to the same
// part of the file: the file with everything else of the edit taken in and those parts as
// the other program left them (or as they are, when that would not be valid). Nothing where
// they do not overlap.
std::optional<QByteArray> aroundOverlaps(const PendingEdit& edit,
                                         const std::optional<QByteArray>& now)
{
    if (!edit.mine || !now || edit.mine == now || edit.base == now || edit.base == edit.mine)
        return std::nullopt;
    const QString base = edit.base ? trackedText(*edit.base) : QString();
    const QString mine = trackedText(*edit.mine);
    const QString theirs = trackedText(*now);
    const FileMerge merge = mergeFileTexts(edit.path, base, mine, theirs);
    if (merge.conflicts.empty())
        return std::nullopt;
    const FileMerge around = mergeFileTexts(
        edit.path, base, mine, theirs,
        std::vector<ConflictChoice>(merge.conflicts.size(), ConflictChoice::Theirs));
    if (!mergedTextIsValid(edit.path, around.text))
        return now;
    return around.text.toUtf8();
}

} // namespace

void Workspace::noteTakenIn(const Adoption& adoption, std::vector<core::ContentId>* adopted)
{
    if (adoption.outcome != AdoptOutcome::Adopted)
        return;
    if (adopted)
        adopted->insert(adopted->end(), adoption.objects.begin(), adoption.objects.end());
    else
        ++generation_; // nobody to tell which objects: as if read anew
}

std::optional<QString> Workspace::followProjectFile(const QStringList* own,
                                                    std::vector<core::ContentId>* adopted)
{
    if (pack_)
        settlePack();
    // What cannot be told apart file by file (the codex tree, every object at once) or may
    // belong to a mounted library is given up by reading the file anew, as before.
    const core::ChangeSet& changes = undoStack_.changes();
    const bool fileByFile =
        !undoStack_.isInMacro()
        && (!own || !(changes.everything() || changes.categories() || !libraries_.isEmpty()));
    if (fileByFile) {
        const Adoption adoption = adoptProjectFileChanges(own);
        if (adoption.outcome == AdoptOutcome::Adopted
            || adoption.outcome == AdoptOutcome::Current) {
            if (own) {
                record_.releaseBases();
                undoStack_.clearChanges();
                undoStack_.setClean();
                undoStack_.noteOutsideChange();
            }
            // The members were written into the working folder beside; whatever reads the
            // folder next finds them there.
            waitForWritesBeside();
            if (!folderBehind_->load()) {
                noteTakenIn(adoption, adopted);
                return std::nullopt;
            }
        }
    }
    auto disk = readDisk();
    if (!disk)
        return disk.error();
    takeDisk(std::move(*disk));
    return std::nullopt;
}

std::optional<QString> Workspace::takeInPendingEdits(const QStringList& otherRoots,
                                                     bool holdOverlaps,
                                                     std::vector<core::ContentId>* adopted)
{
    // A save under way in another workspace of this process (the window's, while a merge's
    // worker opens the file) is not cut short: its record stays that save's.
    auto read = saveRecordHeldElsewhere()
                    ? std::expected<std::optional<PendingEdits>, QString>(std::nullopt)
                    : readPendingEdits(recordStem_);
    if (!read)
        return read.error();
    std::optional<PendingEdits> held;
    if (holdOverlaps) {
        auto heldRead = readPendingEdits(heldOverlapsFolder(folderPath_));
        if (!heldRead)
            return heldRead.error();
        held = std::move(*heldRead);
    }
    // What an earlier run of this opening left beside the working folder, where records went
    // while the place beside the file could not be had.
    std::optional<PendingEdits> besideFolder;
    if (recordStem_ != folderPath_ && !saveRecordHeldElsewhere()) {
        auto legacy = readPendingEdits(folderPath_);
        if (!legacy)
            return legacy.error();
        besideFolder = std::move(*legacy);
    }
    if (holdOverlaps)
        tookInCutShortSave_ = read->has_value() || besideFolder.has_value();
    cutShortOverlaps_.clear();
    std::vector<OrphanedPendingEdits> orphans;
    if (!otherRoots.isEmpty())
        orphans = claimOrphanedPendingEdits(otherRoots, projectFilePath_, folderPath_,
                                            recordStem_);
    pendingEditsWritten_ = read->has_value();
    pendingEditsOutsideProject_ = false;
    // Kept as the file holds them until they are in the project file.
    pendingLog_ = *read ? (*read)->edits : std::vector<PendingEdit>();
    pendingStoredBytes_ = *read ? (*read)->storedBytes : 0;
    pendingLatest_.clear();
    if (!*read && !besideFolder && orphans.empty() && !held)
        return std::nullopt;
    // The overlaps held apart earlier, then this folder's own edits, then each other
    // folder's, in turn: each edit is settled with what the ones before it made of the file.
    // Only this program's own are held apart: the writer asked about them is the one who
    // made them.
    std::vector<std::pair<const PendingEdits*, bool>> sets;
    if (held)
        sets.emplace_back(&*held, true);
    if (besideFolder)
        sets.emplace_back(&*besideFolder, holdOverlaps);
    if (*read)
        sets.emplace_back(&**read, holdOverlaps);
    for (const OrphanedPendingEdits& orphan : orphans)
        sets.emplace_back(&orphan.edits, false);
    std::vector<PendingEdit> holding;
    const QString heldFolder = heldOverlapsFolder(folderPath_);
    const auto forgetAll = [&]() -> std::optional<QString> {
        // What is held is kept before the files it came from go.
        if (!holding.empty()) {
            if (auto error = writePendingEdits(heldFolder, {fileSha256(), holding}))
                return error;
        } else if (held && !removePendingEdits(heldFolder)) {
            return u"Could not remove the edits already packed into the project file: %1"_s.arg(
                native(pendingEditsPath(heldFolder)));
        }
        forgetPendingEdits();
        if (besideFolder)
            removePendingEdits(folderPath_);
        for (const OrphanedPendingEdits& orphan : orphans)
            removePendingEdits(orphan.workingFolder);
        return std::nullopt;
    };
    const QDir folder(folderPath_);
    // The held edits as entries to settle, against the file as now read.
    const auto noteOverlaps = [&] {
        QMap<QString, QString> base;
        QMap<QString, QString> mine;
        QMap<QString, QString> now;
        for (const PendingEdit& edit : holding) {
            if (edit.base)
                base.insert(edit.path, trackedText(*edit.base));
            mine.insert(edit.path, trackedText(*edit.mine));
            if (const auto bytes = readBytes(folder.filePath(edit.path)))
                now.insert(edit.path, trackedText(*bytes));
        }
        cutShortOverlaps_ = reconcileTexts(base, mine, now);
    };
    const QString writeFailed =
        u"Could not take the edits not yet packed into the project's working folder: %1"_s.arg(
            native(folderPath_));
    constexpr int attempts = 8;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // The working folder holds the file as just read (what was being written into it
        // beside the window landed first); the edits go on top of it. What each file held
        // before is kept, to put the folder back should another program pack meanwhile.
        waitForWritesBeside();
        bool changed = false;
        holding.clear();
        std::vector<std::pair<QString, std::optional<QByteArray>>> before;
        for (const auto& [pending, hold] : sets) {
            for (const PendingEdit& edit : pending->edits) {
                const QString path = folder.filePath(edit.path);
                const std::optional<QByteArray> now = readBytes(path);
                std::optional<QByteArray> settled;
                if (auto around = hold ? aroundOverlaps(edit, now) : std::nullopt) {
                    holding.push_back(edit);
                    settled = std::move(around);
                } else {
                    settled = settlePendingEdit(edit, now);
                }
                if (settled == now)
                    continue;
                if (!changed && !clearMarker())
                    return writeFailed;
                changed = true;
                if (std::none_of(before.begin(), before.end(),
                                 [&edit](const auto& kept) { return kept.first == edit.path; }))
                    before.emplace_back(edit.path, now);
                const bool written = settled ? QDir().mkpath(QFileInfo(path).absolutePath())
                                                   && writeFileAtomically(path, *settled)
                                             : QFile::remove(path);
                if (!written)
                    return writeFailed;
            }
        }
        if (!changed) {
            if (auto error = forgetAll())
                return error;
            noteOverlaps();
            return std::nullopt;
        }
        bool changedOutside = false;
        std::expected<QString, QString> packed;
        FolderStamps placed;
        std::vector<WrittenMember> members;
        if (beforePack_)
            beforePack_();
        {
            const ProjectFileWriteLock writing(projectFilePath_);
            // The files the edits did not touch kept their stamps: copied from the file's
            // members rather than read, as a save's pack copies them.
            const FolderStamps* stampsBefore =
                folderStamps_ && folderStamps_->bundleSha256 == fileSha256() ? &*folderStamps_
                                                                             : nullptr;
            packed = saveProjectFileWithHash(
                folderPath_, projectFilePath_, fileSha256(), &changedOutside,
                fileStampSettled() ? fileStamp_ : std::nullopt,
                {stampsBefore, &members, nullptr, &placed, false, true});
        }
        if (!packed && !changedOutside)
            return packed.error();
        // Packed: the edits are in the file and the pending files can go. Else another
        // program packed meanwhile, and its file is where the edits go instead. Either way
        // the open project becomes the file as it is now, at the cost of the files that
        // changed rather than by reading and unpacking the whole file anew.
        if (packed) {
            if (auto error = forgetAll())
                return error;
            QStringList paths;
            for (const auto& [relative, bytes] : before)
                paths.append(relative);
            // The open project takes what the edits made of their files, as the working
            // folder holds them now: the version just packed.
            const Adoption adoption = adoptChangedFiles(paths, nullptr, true);
            if (adoption.outcome == AdoptOutcome::Adopted
                || adoption.outcome == AdoptOutcome::Current) {
                notePacked(*packed, std::move(placed), members);
                noteTakenIn(adoption, adopted);
                noteOverlaps();
                return std::nullopt;
            }
            auto disk = readDisk();
            if (!disk)
                return disk.error();
            takeDisk(std::move(*disk));
            noteOverlaps();
            return std::nullopt;
        }
        // The folder goes back to the version in step, which the other program's is then
        // compared with member by member.
        bool putBack = true;
        for (const auto& [relative, bytes] : before) {
            const QString path = folder.filePath(relative);
            putBack = putBack
                      && (bytes ? writeFileAtomically(path, *bytes)
                                : !QFileInfo::exists(path) || QFile::remove(path));
        }
        if (!putBack) {
            auto disk = readDisk();
            if (!disk)
                return disk.error();
            takeDisk(std::move(*disk));
            continue;
        }
        if (auto error = followProjectFile(nullptr, adopted))
            return error;
    }
    // The open project is the file as it is now, without this opening's own edits: a pack of
    // it must not count them as packed.
    pendingEditsOutsideProject_ = pendingEditsWritten_;
    return u"The project file kept changing while the edits not yet packed were taken into it; "
           u"they are kept and taken in at the next opening: %1"_s.arg(native(projectPath()));
}

std::optional<QString>
Workspace::settleCutShortOverlaps(const std::vector<ReconcileEntry>& overlaps,
                                  const QMap<QString, QString>& writes,
                                  const QStringList& deletions)
{
    if (!hasProjectFile() || pendingEditsWritten_ || saveRecordHeldElsewhere())
        return u"The project has edits of its own not yet packed into its file: %1"_s.arg(
            native(projectPath()));
    // Each choice is an edit of the file as the writer saw it: merged with what another
    // program changed since, like any pending edit.
    PendingEdits chosen{fileSha256(), {}};
    for (const ReconcileEntry& entry : overlaps) {
        PendingEdit edit{entry.path, entry.remoteText.toUtf8(), std::nullopt};
        if (writes.contains(entry.path))
            edit.mine = writes.value(entry.path).toUtf8();
        else if (!deletions.contains(entry.path))
            continue;
        if (entry.status == ReconcileStatus::DeleteConflict && !entry.localText.isEmpty())
            edit.base.reset(); // the file was gone there
        chosen.edits.push_back(std::move(edit));
    }
    if (auto error = writePendingEdits(recordStem_, chosen))
        return error;
    pendingEditsWritten_ = true;
    return takeInPendingEdits();
}

void Workspace::forgetCutShortOverlaps()
{
    if (removePendingEdits(heldOverlapsFolder(folderPath_)))
        cutShortOverlaps_.clear();
}

std::expected<Workspace::DiskProject, QString> Workspace::readDisk()
{
    if (!hasSaveLocation())
        return std::unexpected(u"This project has no save location to reload from."_s);

    DiskProject disk;
    if (hasProjectFile()) {
        // What is still being written into the working folder beside the window lands
        // before the folder is unpacked anew, not in it.
        std::shared_future<void> beside;
        {
            const std::lock_guard lock(markerBeside_);
            beside = besideTail_;
        }
        if (beside.valid())
            beside.wait();
        disk.stampTakenAt = clockNow();
        disk.stamp = ProjectFileRecord::stampOf(projectFilePath_);
        const auto content = readProjectFile(projectFilePath_);
        if (!content)
            return std::unexpected(u"The project file is not readable right now; try again."_s);
        const QString refreshFailed =
            u"Could not refresh the project's working folder: %1"_s.arg(native(folderPath_));
        if (!clearMarker())
            return std::unexpected(refreshFailed);
        if (QFileInfo::exists(folderPath_) && !QDir(folderPath_).removeRecursively())
            return std::unexpected(refreshFailed);
        // Exactly the bytes hashed, read once.
        auto unpacked = unpackProjectFile(ZipReader(content->bytes), projectFilePath_, folderPath_);
        if (!unpacked)
            return std::unexpected(unpacked.error());
        if (auto error = flushUnpackedFolder(folderPath_))
            return std::unexpected(*error);
        disk.fileSha256 = sha256Hex(content->bytes);
        writeWorkingCopyMarker(folderPath_, {projectFilePath_, disk.fileSha256});
        FolderStamps stamps{disk.fileSha256, ProjectFileRecord::fileSystemClock(), {}, {}, 0, {}};
        stamps.files.reserve(qsizetype(unpacked->members.size()));
        for (std::size_t i = 0; i < unpacked->members.size(); ++i)
            stamps.files.insert(QFile::encodeName(unpacked->members[i].path), unpacked->stamps[i]);
        writeWorkingFolderStamps(folderPath_, stamps);
        disk.fileBytes = content->bytes;
    } else if (auto missing = checkProjectFolder(folderPath_)) {
        // A vanished folder would load as an empty project and replace the only copy left.
        return std::unexpected(*missing);
    }

    // Watched from before the files are read, as at opening.
    if (!hasProjectFile())
        disk.watch.start(folderPath_);
    auto loaded =
        loadProject(folderPath_, &disk.record, &disk.misnamed, nullptr, &disk.passedOver);
    if (!loaded)
        return std::unexpected(loaded.error());
    disk.project = std::move(*loaded);
    disk.record.recordOtherTextFiles();
    return disk;
}

void Workspace::takeDisk(DiskProject disk)
{
    // Commands point into the old project: they go before it does.
    undoStack_.reset();
    project_ = std::move(disk.project);
    passedOver_ = std::move(disk.passedOver);
    ++generation_;
    filesBeside_.clear();
    reloadLibraries();
    fileStamp_ = disk.stamp;
    fileStampTakenAt_ = disk.stampTakenAt;
    setFileSha256(disk.fileSha256);
    folderStamps_.reset(); // the folder was read or unpacked anew
    placedStamps_.reset();
    folderBehind_->store(false);
    fileMembers_.reset();
    releaseBeside(std::move(scan_));
    scanHeld_ = false;
    if (hasProjectFile())
        recordFileMembers(disk.fileBytes);
    adoptedFileBase_.reset();
    record_ = std::move(disk.record);
    hashSnapshot_ = hashSnapshot(folderPath_);
    watch_ = std::move(disk.watch);
    changedOnDisk_.clear();
    otherFilesTouched_.clear();
    otherFilesUnknown_ = false;
    if (disk.misnamed) {
        undoStack_.changes().touchEverything();
        holdEveryBase(record_);
    }
}

// ---- Merging what another program changed ----

Workspace::DiskMerge Workspace::mergeWithDisk()
{
    if (pack_)
        settlePack();
    DiskMerge result;
    const auto sides = compareWithDisk();
    if (!sides) {
        result.error = u"The project on disk cannot be read right now; try again."_s;
        return result;
    }
    const std::vector<ReconcileEntry> entries =
        reconcileTexts(sides->base, sides->local, sides->remote);
    for (const ReconcileEntry& entry : entries)
        if (isReconcileConflict(entry))
            result.conflicts.insert(result.conflicts.end(), entry.conflicts.begin(),
                                    entry.conflicts.end());
    if (!result.conflicts.empty())
        return result;
    const ReconcileApplyResult plan = applyReconcile(entries);
    if (!plan.ok) {
        result.error = plan.error;
        return result;
    }

    // The disk's project and record, read once; the merge goes on top of it before it
    // replaces the open project, so that nothing changes when the merge cannot be made.
    auto disk = readDisk();
    if (!disk) {
        result.error = disk.error();
        return result;
    }
    QStringList touched;
    for (auto it = plan.writes.cbegin(); it != plan.writes.cend(); ++it) {
        const auto remote = sides->remote.constFind(it.key());
        if (remote == sides->remote.cend() || *remote != it.value())
            touched.append(it.key());
    }
    for (const QString& path : plan.deletions)
        if (sides->remote.contains(path))
            touched.append(path);
    // The merge was made against the disk as it was read then; a file changed again since
    // would have its newer text replaced by a merge that never saw it.
    for (const QString& path : std::as_const(touched)) {
        const auto remote = sides->remote.constFind(path);
        const bool same = remote == sides->remote.cend()
                              ? !disk->record.contains(path)
                              : disk->record.hasRecordedText(path, remote->toUtf8());
        if (!same) {
            result.error = u"The project changed on disk again while merging."_s;
            return result;
        }
    }
    if (auto error = mergeIntoLoadedProject(disk->project, disk->misnamed, plan.writes,
                                            plan.deletions, folderPath_)) {
        result.error = *error;
        return result;
    }
    takeDisk(std::move(*disk));
    core::ChangeSet& changes = undoStack_.changes();
    for (const QString& path : std::as_const(touched)) {
        // The disk as just read is the base of the next merge, should the disk move on again
        // before the merged files are saved.
        if (const auto remote = sides->remote.constFind(path); remote != sides->remote.cend())
            record_.keepBase(path, remote->toUtf8());
        const ProjectDataFile file = projectDataFileOf(path);
        if (file.role == ProjectDataFile::Role::Category)
            changes.touchCategories();
        else if (file.role == ProjectDataFile::Role::Object)
            changes.touchObject(file.id);
    }
    undoStack_.markNeverClean();
    result.merged = true;
    return result;
}

} // namespace ks::app
