#include "app/storage/workingcopy.h"

#include "app/storage/backups.h"
#include "app/storage/folderwalk.h"
#include "app/storage/lockfile.h"
#include "app/storage/mappedfile.h"
#include "app/storage/nativepath.h"
#include "app/storage/singlefile.h"
#include "app/storage/zipreader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kSlugLength = 40;
constexpr qsizetype kHashDigits = 12;
constexpr int kBackupsToKeep = 15;
// More processes than anyone keeps open on one file; a claim past them fails.
constexpr int kWorkingFolderSlots = 32;

// Where file names ignore letter case, two spellings of one path name one file and must
// share its working folder; where they do not, they are two files and must not.
QString workingFolderKey(const QString& projectFilePath)
{
    const QString key = QDir::cleanPath(QFileInfo(projectFilePath).absoluteFilePath());
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    return key.toLower();
#else
    return key;
#endif
}

enum class FolderState { Absent, Equal, Different, Unpackable };

bool isEmptyFolder(const QString& folder)
{
    const QDir dir(folder);
    return !dir.exists() || dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
}

FolderState compareFolder(const QString& folder, QByteArrayView fileBytes)
{
    if (isEmptyFolder(folder))
        return FolderState::Absent;
    const auto equal = projectFolderPacksTo(folder, fileBytes);
    if (!equal)
        return FolderState::Unpackable;
    return *equal ? FolderState::Equal : FolderState::Different;
}

// Every file below the folder that a pack takes, with its stamp now.
QHash<QByteArray, ProjectFileRecord::Stamp> folderStamps(const QString& folder)
{
    QHash<QByteArray, ProjectFileRecord::Stamp> stamps;
    const auto visit = [&stamps](const QByteArray& path, const ProjectFileRecord::Stamp& stamp) {
        // The walk's path lives in a buffer it reuses.
        stamps.insert(QByteArray(path.constData(), path.size()), stamp);
    };
    for (const FileGroup group : {FileGroup::TrackedText, FileGroup::Other})
        forEachFolderFile(folder, group, {}, visit);
    return stamps;
}

// Whether the folder, whose files have the stamps given, still holds exactly the members of
// the file its record was taken for: the same files, each with its recorded stamp. A file
// recorded within the time granularity may have been written again unseen: its bytes must be
// the member's.
bool stillAsRecorded(const QString& folder, const QHash<QByteArray, ProjectFileRecord::Stamp>& now,
                     const FolderStamps& record, const ZipReader& reader,
                     const std::vector<BundleMember>& members)
{
    if (now.size() != record.files.size() || qsizetype(members.size()) != now.size())
        return false;
    const QDir dir(folder);
    for (const BundleMember& member : members) {
        const QByteArray key = QFile::encodeName(member.path);
        const auto recorded = record.files.constFind(key);
        const auto found = now.constFind(key);
        if (recorded == record.files.cend() || found == now.cend() || *found != *recorded)
            return false;
        if (ProjectFileRecord::settledAt(*recorded, record.takenAt))
            continue;
        QFile file(dir.filePath(member.path));
        const auto data = reader.fileData(member.storedName);
        if (!data || !file.open(QIODevice::ReadOnly) || file.readAll() != *data)
            return false;
    }
    return true;
}

QDataStream& operator<<(QDataStream& out, const ProjectFileRecord::Stamp& stamp)
{
    return out << qint64(stamp.size) << qint64(stamp.modified) << qint64(stamp.changed)
               << quint64(stamp.inode);
}

QDataStream& operator>>(QDataStream& in, ProjectFileRecord::Stamp& stamp)
{
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    quint64 inode = 0;
    in >> size >> modified >> changed >> inode;
    stamp = {size, modified, changed, inode};
    return in;
}

constexpr quint32 kStampsMagic = 0x4B535354; // "KSST"
constexpr quint32 kStampsVersion = 1;
// More files than any project file holds: a record claiming more is not one this program wrote.
constexpr quint32 kMaxStampedFiles = 16 * 1024 * 1024;

// Whether the folder, whose files have the stamps given, still has the files its record was
// taken of, each with its recorded stamp.
bool unchangedSinceRecorded(const QHash<QByteArray, ProjectFileRecord::Stamp>& now,
                            const FolderStamps& record)
{
    if (now.size() != record.files.size())
        return false;
    for (auto it = record.files.cbegin(); it != record.files.cend(); ++it) {
        const auto found = now.constFind(it.key());
        if (found == now.cend() || *found != *it)
            return false;
    }
    return true;
}

WorkingCopyOutcome chooseOutcome(FolderState state, bool markerMatches)
{
    switch (state) {
    case FolderState::Absent:
        return WorkingCopyOutcome::Extracted;
    case FolderState::Equal:
        return WorkingCopyOutcome::Reused;
    case FolderState::Different:
        return markerMatches ? WorkingCopyOutcome::Restored : WorkingCopyOutcome::Replaced;
    case FolderState::Unpackable:
        break;
    }
    return WorkingCopyOutcome::Replaced;
}

// Unpacks the file into the folder and keeps what was written beside it; the caller is
// handed it while the folder is flushed to disk.
std::optional<QString>
extractInto(UnpackedProjectFile& file, const QString& projectFilePath, const QString& folder,
            const std::function<void(const UnpackedProjectFile&)>& whileFlushing)
{
    auto unpacked = unpackProjectFile(file.reader, projectFilePath, folder);
    if (!unpacked)
        return unpacked.error();
    file.members = std::move(unpacked->members);
    file.folder.files.reserve(file.members.size());
    for (std::size_t i = 0; i < file.members.size(); ++i)
        file.folder.files.push_back({file.members[i].path, unpacked->stamps[i]});
    file.folder.bytes = [&file](std::size_t i) {
        return file.reader.fileData(file.members[i].storedName);
    };
    auto flushing =
        std::async(std::launch::async, [folder] { return flushUnpackedFolder(folder); });
    if (whileFlushing)
        whileFlushing(file);
    return flushing.get();
}

// Describes a folder that holds exactly the file's members as if it had just been unpacked
// from it, with the stamps its files have now; false when a member's file is not there.
bool takeFolderAsUnpacked(UnpackedProjectFile& file,
                          const QHash<QByteArray, ProjectFileRecord::Stamp>& stamps)
{
    auto members = bundleMemberPaths(file.reader);
    if (!members)
        return false;
    std::vector<WrittenFolder::File> files;
    files.reserve(members->size());
    for (const BundleMember& member : *members) {
        const auto stamp = stamps.constFind(QFile::encodeName(member.path));
        if (stamp == stamps.cend())
            return false;
        files.push_back({member.path, *stamp});
    }
    file.members = std::move(*members);
    file.folder.files = std::move(files);
    file.folder.bytes = [&file](std::size_t i) {
        return file.reader.fileData(file.members[i].storedName);
    };
    return true;
}

} // namespace

UnpackedProjectFile::UnpackedProjectFile(const QString& projectFilePath)
    : file(projectFilePath, kMaxProjectFileSize)
    , reader(file.bytes())
{
}

QString workingCopySlug(const QString& baseName)
{
    QString slug;
    slug.reserve(baseName.size());
    for (const QChar c : baseName) {
        const bool keep = c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_';
        slug.append(keep ? c : QChar(u'_'));
    }
    slug = slug.trimmed().left(kSlugLength).trimmed();
    return slug.isEmpty() ? u"project"_s : slug;
}

QString workingFolderPath(const QString& workingCopiesRoot, const QString& projectFilePath)
{
    const QString key = workingFolderKey(projectFilePath);
    const QString hash = sha256Hex(key.toUtf8());
    const QString slug = workingCopySlug(QFileInfo(key).completeBaseName());
    return QDir(workingCopiesRoot).filePath(slug + u'-' + hash.left(kHashDigits));
}

QStringList workingFolderSlots(const QString& workingCopiesRoot, const QString& projectFilePath)
{
    const QString first = workingFolderPath(workingCopiesRoot, projectFilePath);
    QStringList folders{first};
    for (int slot = 2; slot <= kWorkingFolderSlots; ++slot)
        folders.append(first + u'-' + QString::number(slot));
    return folders;
}

QString workingFolderLockPath(const QString& workingFolder)
{
    return QDir::cleanPath(QFileInfo(workingFolder).absoluteFilePath()) + u".lock"_s;
}

std::expected<ClaimedWorkingFolder, QString> claimWorkingFolder(const QString& workingCopiesRoot,
                                                                const QString& projectFilePath)
{
    if (!QDir().mkpath(workingCopiesRoot))
        return std::unexpected(
            u"Could not create the folder for working copies: %1"_s.arg(native(workingCopiesRoot)));
    static std::mutex mutex;
    static QHash<QString, std::weak_ptr<QLockFile>> held;
    const std::lock_guard guard(mutex);
    for (const QString& folder : workingFolderSlots(workingCopiesRoot, projectFilePath)) {
        const QString lockPath = workingFolderLockPath(folder);
        if (auto mine = held.value(lockPath).lock())
            return ClaimedWorkingFolder{folder, std::move(mine)};
        auto lock = std::make_shared<QLockFile>(lockPath);
        // Held for as long as the project is open: only a process that is gone gives it up.
        lock->setStaleLockTime(0);
        if (tryLockTakingOver(*lock, std::chrono::milliseconds(0))) {
            held.insert(lockPath, lock);
            return ClaimedWorkingFolder{folder, std::move(lock)};
        }
    }
    return std::unexpected(
        u"Too many programs have this project file open at once: %1"_s.arg(native(projectFilePath)));
}

namespace {

// The write locks this thread holds, by lock file, and how deep: a save that holds the lock
// across its tries holds it for every write inside them too. A child process forked by this
// thread inherits the table but not the locks: the process that took each one is kept.
struct HeldWriteLock
{
    qint64 process = 0;
    int depth = 0;
};
thread_local QHash<QString, HeldWriteLock> writeLocksHeldHere;

} // namespace

QString projectFileWriteLockPath(const QString& projectFilePath)
{
    // Beside no one's data: the temporary folder is where every program of the user's looks.
    const QString key = sha256Hex(workingFolderKey(projectFilePath).toUtf8()).left(24);
    return QDir(QDir::tempPath()).filePath(u"kestrine-write-"_s + key + u".lock"_s);
}

ProjectFileWriteLock::ProjectFileWriteLock(const QString& projectFilePath,
                                           std::chrono::milliseconds wait)
{
    path_ = projectFileWriteLockPath(projectFilePath);
    const qint64 process = QCoreApplication::applicationPid();
    if (const auto held = writeLocksHeldHere.find(path_); held != writeLocksHeldHere.end()) {
        if (held->process == process) {
            ++held->depth;
            nested_ = true;
            return;
        }
        writeLocksHeldHere.erase(held);
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    const auto left = [deadline] {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                              - Clock::now()));
    };
    // Programs that pack call after call (agents' servers, each answering only once its edit
    // is in the file) take the lock again a moment after they let it go: left to whoever
    // looks first, one of them could wait behind the others for many turns. The one waiting
    // holds the place in line, which a program wanting the lock back must take first: turns
    // go round.
    QLockFile inLine(path_ + u".next"_s);
    inLine.setStaleLockTime(std::chrono::minutes(5));
    const bool first = tryLockTakingOver(inLine, left());
    lock_ = std::make_unique<QLockFile>(path_);
    // A write takes seconds at most; a lock older than this belongs to a program that hangs.
    lock_->setStaleLockTime(std::chrono::minutes(5));
    if (!tryLockTakingOver(*lock_, first ? left() : std::chrono::milliseconds(0))) {
        lock_.reset();
        return;
    }
    writeLocksHeldHere.insert(path_, {process, 1});
}

ProjectFileWriteLock::~ProjectFileWriteLock()
{
    if (!nested_ && !lock_)
        return;
    const auto held = writeLocksHeldHere.find(path_);
    if (held != writeLocksHeldHere.end() && --held->depth == 0)
        writeLocksHeldHere.erase(held);
}

bool ProjectFileWriteLock::isLocked() const
{
    return nested_ || lock_ != nullptr;
}

QString workingCopyMarkerPath(const QString& workingFolder)
{
    return workingFolder + u".json"_s;
}

std::optional<WorkingCopyMarker> readWorkingCopyMarker(const QString& workingFolder)
{
    QFile file(workingCopyMarkerPath(workingFolder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    WorkingCopyMarker marker{object.value(u"bundlePath"_s).toString(),
                             object.value(u"bundleSha256"_s).toString()};
    if (marker.bundlePath.isEmpty() || marker.bundleSha256.isEmpty())
        return std::nullopt;
    return marker;
}

bool writeWorkingCopyMarker(const QString& workingFolder, const WorkingCopyMarker& marker)
{
    const QString path = workingCopyMarkerPath(workingFolder);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QJsonObject object{{u"bundlePath"_s, marker.bundlePath},
                             {u"bundleSha256"_s, marker.bundleSha256}};
    return writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented));
}

bool invalidateWorkingCopyMarker(const QString& workingFolder)
{
    // The stamps alone never make a folder pass for a version of the file, but a folder about
    // to be refilled is better without them.
    QFile::remove(workingFolderStampsPath(workingFolder));
    return removeWorkingCopyMarker(workingFolder);
}

bool removeWorkingCopyMarker(const QString& workingFolder)
{
    const QString path = workingCopyMarkerPath(workingFolder);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(path);
}

QString workingFolderStampsPath(const QString& workingFolder)
{
    return workingFolder + u".stamps"_s;
}

std::optional<FolderStamps> readWorkingFolderStamps(const QString& workingFolder,
                                                    const QString& ofVersion)
{
    QFile file(workingFolderStampsPath(workingFolder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 version = 0;
    FolderStamps stamps;
    qint64 takenAt = 0;
    bool hasBundleStamp = false;
    qint64 bundleStampTakenAt = 0;
    quint32 count = 0;
    in >> magic >> version;
    if (magic != kStampsMagic || version != kStampsVersion)
        return std::nullopt;
    in >> stamps.bundleSha256 >> takenAt >> hasBundleStamp;
    if (!ofVersion.isEmpty() && stamps.bundleSha256 != ofVersion)
        return std::nullopt;
    if (hasBundleStamp) {
        ProjectFileRecord::Stamp bundle;
        in >> bundle >> bundleStampTakenAt;
        stamps.bundleStamp = bundle;
    }
    in >> count;
    if (in.status() != QDataStream::Ok || count > kMaxStampedFiles || stamps.bundleSha256.isEmpty())
        return std::nullopt;
    stamps.takenAt = takenAt;
    stamps.bundleStampTakenAt = bundleStampTakenAt;
    stamps.files.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        QByteArray path;
        ProjectFileRecord::Stamp stamp;
        in >> path >> stamp;
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        stamps.files.insert(path, stamp);
    }
    if (qsizetype(count) != stamps.files.size())
        return std::nullopt;
    return stamps;
}

bool writeWorkingFolderStamps(const QString& workingFolder, const FolderStamps& stamps)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kStampsMagic << kStampsVersion << stamps.bundleSha256 << qint64(stamps.takenAt)
        << stamps.bundleStamp.has_value();
    if (stamps.bundleStamp)
        out << *stamps.bundleStamp << qint64(stamps.bundleStampTakenAt);
    out << quint32(stamps.files.size());
    for (auto it = stamps.files.cbegin(); it != stamps.files.cend(); ++it)
        out << it.key() << it.value();
    return out.status() == QDataStream::Ok
           && writeFileAtomically(workingFolderStampsPath(workingFolder), bytes);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::expected<OpenedWorkingCopy, QString>
openProjectFile(const QString& projectFilePath, const QString& workingCopiesRoot,
                const QString& backupsFolder, const QString& stamp,
                const std::function<void(const UnpackedProjectFile&)>& whileFlushing)
{
    return openProjectFileIn(projectFilePath, workingFolderPath(workingCopiesRoot, projectFilePath),
                             backupsFolder, stamp, whileFlushing);
}

std::expected<OpenedWorkingCopy, QString>
openProjectFileIn(const QString& projectFilePath, const QString& folder,
                  const QString& backupsFolder, const QString& stamp,
                  const std::function<void(const UnpackedProjectFile&)>& whileFlushing)
{
    // The file's stamp before and after it is mapped: when the two agree, it is the stamp of
    // the very version mapped, and may stand for its bytes later.
    const std::int64_t fileStampTakenAt = ProjectFileRecord::fileSystemClock();
    const auto stampBefore = ProjectFileRecord::stampOf(projectFilePath);
    // Mapped, not copied. Kept until the file's hash is taken, which runs beside the folder's
    // comparison with the file or its unpacking: each of them reads all of it. A folder
    // unpacked afresh is loaded from it too.
    auto file = std::make_shared<UnpackedProjectFile>(projectFilePath);
    if (auto problem = projectFileReadProblem(file->file, projectFilePath))
        return std::unexpected(*problem);
    const auto fileStamp = stampBefore && ProjectFileRecord::stampOf(projectFilePath) == stampBefore
                               ? stampBefore
                               : std::nullopt;
    std::vector<BundleMember> members;
    {
        // An archive that would unpack to more than a project holds says so, rather than
        // passing for a damaged one.
        const ZipReader& reader = file->reader;
        auto listed = bundleMemberPaths(reader);
        if (!listed && !listed.error().isEmpty())
            return std::unexpected(projectFileNotOpenedMessage(projectFilePath, listed.error()));
        // Only project.json is read here: every other member is checked before it is unpacked.
        const auto isProject = [](const BundleMember& member) {
            return member.path == u"project.json"_s;
        };
        const auto project = listed ? std::find_if(listed->cbegin(), listed->cend(), isProject)
                                    : std::vector<BundleMember>::const_iterator();
        if (!listed)
            return std::unexpected(
                u"Not a valid Kestrine project file: %1"_s.arg(native(projectFilePath)));
        if (project == listed->cend())
            return std::unexpected(
                projectFileNotOpenedMessage(projectFilePath, u"it holds no project.json"_s));
        if (!reader.fileData(project->storedName))
            return std::unexpected(projectFileNotOpenedMessage(
                projectFilePath, damagedMemberReason(reader, project->storedName)));
        members = std::move(*listed);
    }
    // Taken beside whatever else reads the whole file, and only when something needs it.
    std::shared_future<QString> hashing;
    const auto fileHash = [&] {
        if (!hashing.valid())
            hashing = std::async(std::launch::async, [mapped = &file->file] {
                          return sha256Hex(mapped->bytes());
                      }).share();
        return hashing;
    };
    const auto marker = readWorkingCopyMarker(folder);

    // A folder whose files all still have the stamps they had when it was last in step with
    // the version its marker names is still that version, without a byte of it read; the
    // file is that version too when its own stamp has not moved since (or its bytes say so).
    FolderState state = FolderState::Absent;
    QString fileSha;
    // The folder's files now, and the moment before they were looked at.
    std::optional<QHash<QByteArray, ProjectFileRecord::Stamp>> stampsNow;
    std::int64_t stampsTakenAt = 0;
    const auto takeStamps = [&] {
        stampsTakenAt = ProjectFileRecord::fileSystemClock();
        stampsNow = folderStamps(folder);
    };
    bool knownByStamps = false;
    // Whether the record says all it can without another look at any byte.
    bool recordSettled = false;
    const auto record = marker ? readWorkingFolderStamps(folder) : std::nullopt;
    if (record && record->bundleSha256 == marker->bundleSha256) {
        const bool sameFile = fileStamp && record->bundleStamp == fileStamp
                              && ProjectFileRecord::settledAt(*fileStamp,
                                                              record->bundleStampTakenAt);
        if (!sameFile)
            fileHash();
        takeStamps();
        if (stillAsRecorded(folder, *stampsNow, *record, file->reader, members)
            && (sameFile || fileHash().get() == record->bundleSha256)) {
            state = FolderState::Equal;
            fileSha = record->bundleSha256;
            knownByStamps = true;
            recordSettled = sameFile;
            for (auto it = record->files.cbegin(); recordSettled && it != record->files.cend();
                 ++it)
                recordSettled = ProjectFileRecord::settledAt(*it, record->takenAt);
        }
    }
    if (!knownByStamps) {
        fileHash();
        // Taken before the folder is read: what the comparison finds equal was in the files
        // when they had these stamps, or they show other stamps later.
        if (!isEmptyFolder(folder))
            takeStamps();
        state = compareFolder(folder, file->file.bytes());
        // Only a folder that differs from the file needs the hash to choose what to do.
        if (state == FolderState::Different)
            fileSha = fileHash().get();
    }
    const bool markerMatches = marker && marker->bundleSha256 == fileSha;
    // Another program saved the file since the folder was last in step with it (an agent's
    // server while this program was closed or killed), and the folder still has the files of
    // that older version, each with the stamp it had then: it holds nothing of its own, and
    // the opening is a fresh one with nothing to tell. It is still backed up first, quietly:
    // a write that left a stamp as it was would otherwise be lost unseen.
    const bool onlyOlder = state == FolderState::Different && !markerMatches && record
                           && record->bundleSha256 == marker->bundleSha256 && stampsNow
                           && unchangedSinceRecorded(*stampsNow, *record);

    OpenedWorkingCopy opened{folder, chooseOutcome(state, markerMatches), {}, fileSha, {}};
    // Until the folder holds the whole file again, no marker may claim it is in step with any
    // version of the file: a half-unpacked folder would otherwise be "restored" over it.
    const auto clearMarker = [&]() -> std::optional<QString> {
        if (invalidateWorkingCopyMarker(folder))
            return std::nullopt;
        return u"Could not clear the stale working copy: %1"_s.arg(
            native(workingCopyMarkerPath(folder)));
    };
    // What the folder holds once it is in step with the file, when it is known by stamps.
    std::optional<FolderStamps> inStep;
    const auto stampedAsUnpacked = [&] {
        FolderStamps stamps;
        stamps.takenAt = ProjectFileRecord::fileSystemClock();
        stamps.files.reserve(qsizetype(file->folder.files.size()));
        for (const WrittenFolder::File& written : file->folder.files)
            stamps.files.insert(QFile::encodeName(written.path), written.stamp);
        return stamps;
    };

    switch (opened.outcome) {
    case WorkingCopyOutcome::Extracted:
        if (auto error = clearMarker())
            return std::unexpected(*error);
        if (auto error = extractInto(*file, projectFilePath, folder, whileFlushing))
            return std::unexpected(*error);
        inStep = stampedAsUnpacked();
        opened.unpacked = file;
        break;
    case WorkingCopyOutcome::Reused:
        // The folder packs to the file's very bytes, so it is loaded from them rather than
        // read a second time; the stamps are those its files have now.
        if (stampsNow && (!knownByStamps || !recordSettled)) {
            inStep = FolderStamps{};
            inStep->takenAt = stampsTakenAt;
            inStep->files = *stampsNow;
        }
        if (whileFlushing && stampsNow && takeFolderAsUnpacked(*file, *stampsNow)) {
            whileFlushing(*file);
            opened.unpacked = file;
        }
        break;
    case WorkingCopyOutcome::Restored: {
        // Packed again straight into the file, which is replaced only once it is whole.
        const QString failed = u"Could not restore unsaved changes into the project file: %1"_s
                                   .arg(native(projectFilePath));
        if (hashing.valid())
            hashing.wait();
        file.reset(); // let go of the version about to be replaced
        // Only over the version the folder was compared with: another program that saved the
        // file meanwhile made the folder stale, and the opening starts again from its file.
        bool changedOutside = false;
        QString writtenSha;
        FolderStamps packed;
        bool written = false;
        {
            const ProjectFileWriteLock writing(projectFilePath);
            written = writeProjectFileOver(folder, projectFilePath, fileSha, &changedOutside,
                                           &writtenSha, std::nullopt, &packed)
                          .has_value();
        }
        if (!written) {
            if (changedOutside)
                return openProjectFileIn(projectFilePath, folder, backupsFolder, stamp,
                                         whileFlushing);
            return std::unexpected(failed);
        }
        if (writtenSha.isEmpty())
            return std::unexpected(failed);
        opened.fileSha256 = writtenSha;
        if (!packed.bundleSha256.isEmpty())
            inStep = std::move(packed);
        break;
    }
    case WorkingCopyOutcome::Replaced: {
        const BackupResult backup = createBackup(
            folder, backupsFolder, QFileInfo(projectFilePath).completeBaseName(), stamp,
            kBackupsToKeep);
        opened.backupPath = backup.path;
        // The folder may hold the only copy of edits that never reached the file.
        if (backup.path.isEmpty() && !collectBackupFiles(folder, backupsFolder).empty())
            return std::unexpected(
                u"Could not back up the stale working copy, so it was left as it is: %1"_s.arg(
                    native(folder)));
        if (auto error = clearMarker())
            return std::unexpected(*error);
        if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively())
            return std::unexpected(
                u"Could not clear the stale working copy: %1"_s.arg(native(folder)));
        if (auto error = extractInto(*file, projectFilePath, folder, whileFlushing))
            return std::unexpected(*error);
        inStep = stampedAsUnpacked();
        opened.unpacked = file;
        if (onlyOlder) {
            opened.outcome = WorkingCopyOutcome::Extracted;
            opened.backupPath.clear();
        }
        break;
    }
    }
    if (opened.fileSha256.isEmpty())
        opened.fileSha256 = fileHash().get();

    writeWorkingCopyMarker(folder, {QFileInfo(projectFilePath).absoluteFilePath(),
                                    opened.fileSha256});
    if (inStep) {
        inStep->bundleSha256 = opened.fileSha256;
        if (opened.outcome != WorkingCopyOutcome::Restored) {
            // The version mapped is the one hashed, unpacked or compared.
            inStep->bundleStamp = fileStamp;
            inStep->bundleStampTakenAt = fileStampTakenAt;
        }
        writeWorkingFolderStamps(folder, *inStep);
    }
    return opened;
}

std::expected<QString, QString>
saveProjectFileWithHash(const QString& workingFolder, const QString& projectFilePath,
                        const QString& expectedSha256, bool* changedOutside,
                        std::optional<ProjectFileRecord::Stamp> vouching,
                        const PackOptions& options)
{
    if (changedOutside)
        *changedOutside = false;
    QString writtenSha;
    FolderStamps packed;
    PackOptions withBefore = options;
    std::optional<FolderStamps> before;
    if (!withBefore.before && vouching && !expectedSha256.isEmpty()) {
        before = readWorkingFolderStamps(workingFolder);
        if (before && before->bundleSha256 == expectedSha256)
            withBefore.before = &*before;
    }
    auto written = expectedSha256.isEmpty() && !options.anyVersion
                       ? writeProjectFile(workingFolder, projectFilePath)
                       : writeProjectFileOver(workingFolder, projectFilePath, expectedSha256,
                                              changedOutside, &writtenSha, vouching, &packed,
                                              withBefore);
    if (!written)
        return std::unexpected(written.error());
    if (!writtenSha.isEmpty()) {
        writeWorkingCopyMarker(workingFolder,
                               {QFileInfo(projectFilePath).absoluteFilePath(), writtenSha});
        if (!packed.bundleSha256.isEmpty()
            && !(options.packed && options.stampsWrittenByCaller))
            writeWorkingFolderStamps(workingFolder, packed);
        if (options.packed)
            *options.packed = std::move(packed);
        return writtenSha;
    }
    const auto sha = fileSha256Hex(projectFilePath);
    if (!sha)
        return QString();
    writeWorkingCopyMarker(workingFolder, {QFileInfo(projectFilePath).absoluteFilePath(), *sha});
    return *sha;
}

std::optional<QString> saveProjectFile(const QString& workingFolder,
                                       const QString& projectFilePath)
{
    auto saved = saveProjectFileWithHash(workingFolder, projectFilePath);
    if (!saved)
        return saved.error();
    return std::nullopt;
}

} // namespace ks::app
