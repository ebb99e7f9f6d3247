#include "app/storage/workspace.h"

#include "app/storage/backups.h"
#include "app/storage/singlefile.h"
#include "app/storage/staletemporaries.h"
#include "core/project.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#if defined(Q_OS_LINUX)
#include <sys/stat.h>
#endif

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isInside(const QString& canonicalFolder, const QString& canonicalPath)
{
    return !canonicalPath.isEmpty()
           && (canonicalPath == canonicalFolder
               || canonicalPath.startsWith(canonicalFolder + u'/'));
}

// A file's size and modification time, compared only with another stamp of the same kind.
// QFileInfo's times are local times, and turning them into numbers looks the time zone up on
// every call: on Linux that costs more than the stat itself, so the stat is made directly
// (with nanoseconds, too). Elsewhere the directory listing already holds both values.
std::optional<std::pair<qint64, qint64>> sizeAndTime(const QString& path, const QFileInfo& info)
{
#if defined(Q_OS_LINUX)
    Q_UNUSED(info);
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair{qint64(status.st_size),
                     qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
#else
    Q_UNUSED(path);
    return std::pair{info.size(),
                     info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch()};
#endif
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
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ProjectFileContent content{file.readAll(), {}};
    content.text = bundleTextSnapshot(content.bytes);
    if (!content.text.contains(u"project.json"_s))
        return std::nullopt;
    return content;
}

} // namespace

WorkingCopyLayout defaultWorkingCopyLayout(const QString& projectFilePath)
{
    const QDir data(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return {data.filePath(u"workingcopies"_s),
            data.filePath(u"backups/"_s + QFileInfo(projectFilePath).completeBaseName()),
            backupStamp(QDateTime::currentDateTime())};
}

QMap<QString, QString> projectDataOnly(const QMap<QString, QString>& snapshot)
{
    QMap<QString, QString> data;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
        if (isProjectDataPath(it.key()))
            data.insert(it.key(), it.value());
    return data;
}

// ---- Construction and opening ----

Workspace::Workspace(std::unique_ptr<core::Project> project, QString folder)
    : Workspace(std::move(project), folder, {}, captureDiskRecord(folder, true))
{
}

Workspace::Workspace() : Workspace(nullptr, QString()) {}

Workspace::Workspace(std::unique_ptr<core::Project> project, QString folder,
                     QString projectFile, DiskRecord disk)
    : project_(project ? std::move(project) : std::make_unique<core::Project>()),
      folderPath_(std::move(folder)),
      projectFilePath_(std::move(projectFile))
{
    applyDiskRecord(std::move(disk));
    reloadLibraries();
}

Workspace::~Workspace() = default;

std::expected<std::unique_ptr<Workspace>, QString> Workspace::open(const QString& path)
{
    if (isProjectFile(path))
        return openWithLayout(path, defaultWorkingCopyLayout(path));
    return openWithLayout(path, {});
}

std::expected<std::unique_ptr<Workspace>, QString>
Workspace::openWithLayout(const QString& path, const WorkingCopyLayout& layout)
{
    if (!isProjectFile(path)) {
        // Recorded before loading: a change landing in between reads as a change on disk
        // instead of being taken for what was loaded.
        DiskRecord disk = captureDiskRecord(path, true);
        ProjectFileRecord fileRecord;
        auto loaded = loadProject(path, &fileRecord);
        if (!loaded)
            return std::unexpected(loaded.error());
        std::unique_ptr<Workspace> workspace(
            new Workspace(std::move(*loaded), path, {}, std::move(disk)));
        workspace->fileRecord_ = std::move(fileRecord);
        return workspace;
    }

    const QString absoluteFile = cleanAbsolute(path);
    removeStaleSaveTemporaries(absoluteFile);
    const QFileInfo before(absoluteFile);
    const qint64 sizeBefore = before.size();
    const QDateTime timeBefore = before.fileTime(QFileDevice::FileModificationTime);
    auto opened =
        openProjectFile(path, layout.workingCopiesRoot, layout.backupsDir, layout.stamp);
    if (!opened)
        return std::unexpected(opened.error());
    ProjectFileRecord fileRecord;
    auto loaded = loadProject(opened->workingFolder, &fileRecord);
    if (!loaded)
        return std::unexpected(loaded.error());
    std::unique_ptr<Workspace> workspace(
        new Workspace(std::move(*loaded), opened->workingFolder, absoluteFile,
                      captureDiskRecord(opened->workingFolder, false)));
    workspace->fileRecord_ = std::move(fileRecord);
    workspace->openOutcome_ = opened->outcome;
    workspace->staleBackupPath_ = opened->backupPath;
    workspace->fileSha256_ = opened->fileSha256;
    if (opened->outcome == WorkingCopyOutcome::Restored) {
        workspace->recordFileStamp(); // the opening itself rewrote the file
    } else {
        // The stamp from before the file was read: a write landing after it shows up as a
        // change instead of being mistaken for the version that was loaded.
        workspace->fileSize_ = sizeBefore;
        workspace->fileTime_ = timeBefore;
    }
    return workspace;
}

// ---- Small accessors ----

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

// ---- The record of the disk ----

QHash<QString, Workspace::FileStamp> Workspace::textFileStamps(const QString& folder)
{
    // The same files as the text snapshot, which lists them the same way. This runs before
    // every tool call of the MCP server, so it costs one look-up per file at most.
    QHash<QString, FileStamp> stamps;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return stamps;
    const QString walked = dir.path();
    const qsizetype prefix = walked.endsWith(u'/') ? walked.size() : walked.size() + 1;
    QString root;
    QDirIterator it(walked, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot < 0 || !trackedTextSuffixes().contains(name.mid(dot + 1).toLower()))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) {
            if (root.isEmpty())
                root = dir.canonicalPath();
            if (!isInside(root, info.canonicalFilePath()))
                continue;
        }
        if (const auto stamp = sizeAndTime(path, info))
            stamps.insert(path.mid(prefix), {stamp->first, stamp->second});
    }
    return stamps;
}

Workspace::DiskRecord Workspace::captureDiskRecord(const QString& folder, bool withStamps)
{
    DiskRecord disk;
    if (folder.isEmpty())
        return disk;
    // Stamps first: a file changing while the texts are read then shows a newer stamp, and
    // the next check reads its text again rather than trusting a stale one.
    if (withStamps)
        disk.textStamps = textFileStamps(folder);
    disk.text = textSnapshot(folder);
    disk.hash = hashSnapshot(folder);
    return disk;
}

void Workspace::applyDiskRecord(DiskRecord disk)
{
    textSnapshot_ = std::move(disk.text);
    hashSnapshot_ = std::move(disk.hash);
    textStamps_ = std::move(disk.textStamps);
}

void Workspace::recordFileStamp()
{
    if (!hasProjectFile()) {
        fileSize_ = -1;
        fileTime_ = QDateTime();
        return;
    }
    const QFileInfo info(projectFilePath_);
    fileSize_ = info.size();
    fileTime_ = info.fileTime(QFileDevice::FileModificationTime);
}

void Workspace::adoptDiskAsBase()
{
    if (!hasSaveLocation())
        return;
    if (!hasProjectFile()) {
        applyDiskRecord(captureDiskRecord(folderPath_, true));
        return;
    }
    recordFileStamp();
    const auto content = readProjectFile(projectFilePath_);
    if (!content) {
        fileSha256_.clear();
        return;
    }
    fileSha256_ = sha256Hex(content->bytes);
    textSnapshot_ = content->text;
    hashSnapshot_ = bundleHashSnapshot(content->bytes);
}

// ---- Checks against the disk ----

bool Workspace::projectFileChanged() const
{
    if (!hasProjectFile())
        return false;
    const QFileInfo info(projectFilePath_);
    const qint64 size = info.exists() ? info.size() : 0;
    if (size != fileSize_)
        return true;
    return info.fileTime(QFileDevice::FileModificationTime) != fileTime_;
}

bool Workspace::folderTextChanged(bool projectDataOnlyWanted) const
{
    const QHash<QString, FileStamp> now = textFileStamps(folderPath_);
    bool stampsEqual = true;
    if (projectDataOnlyWanted) {
        qsizetype count = 0;
        for (auto it = now.cbegin(); it != now.cend() && stampsEqual; ++it) {
            if (!isProjectDataPath(it.key()))
                continue;
            ++count;
            const auto old = textStamps_.constFind(it.key());
            stampsEqual = old != textStamps_.cend() && *old == it.value();
        }
        const auto recorded = std::count_if(textStamps_.keyBegin(), textStamps_.keyEnd(),
                                            [](const QString& path) {
                                                return isProjectDataPath(path);
                                            });
        stampsEqual = stampsEqual && count == recorded;
    } else {
        stampsEqual = now == textStamps_;
    }
    if (stampsEqual)
        return false;

    const QMap<QString, QString> text = textSnapshot(folderPath_);
    if (projectDataOnlyWanted)
        return projectDataOnly(text) != projectDataOnly(textSnapshot_);
    if (text != textSnapshot_)
        return true;
    // Rewritten with the same text (a touch, a sync tool): keep the check cheap next time.
    textStamps_ = now;
    return false;
}

bool Workspace::hasExternalChange() const
{
    if (!hasSaveLocation())
        return false;
    if (hasProjectFile())
        return projectFileChanged();
    return folderTextChanged(false);
}

std::vector<ReconcileEntry> Workspace::reconcileWithDisk() const
{
    if (!hasSaveLocation())
        return {};
    QMap<QString, QString> remote;
    if (hasProjectFile()) {
        auto content = readProjectFile(projectFilePath_);
        if (!content)
            return {};
        remote = std::move(content->text);
    } else {
        remote = textSnapshot(folderPath_);
    }
    QTemporaryDir scratch;
    if (!scratch.isValid() || saveProject(*project_, scratch.path()))
        return {};
    return reconcileTexts(projectDataOnly(textSnapshot_),
                          projectDataOnly(textSnapshot(scratch.path())),
                          projectDataOnly(remote));
}

FolderDiff Workspace::externalBinaryChanges() const
{
    if (!hasSaveLocation())
        return {};
    if (!hasProjectFile())
        return diffSnapshots(hashSnapshot_, hashSnapshot(folderPath_));
    const auto content = readProjectFile(projectFilePath_);
    if (!content)
        return {};
    return diffSnapshots(hashSnapshot_, bundleHashSnapshot(content->bytes));
}

// ---- Saving ----

bool Workspace::writesCurrentLocation(const QString& folder, const QString& projectFile) const
{
    if (!hasSaveLocation())
        return false;
    if (hasProjectFile())
        return !projectFile.isEmpty() && cleanAbsolute(projectFile) == projectFilePath_;
    return projectFile.isEmpty() && cleanAbsolute(folder) == cleanAbsolute(folderPath_);
}

std::optional<QString> Workspace::refusalOverExternalChanges()
{
    bool changed = false;
    if (hasProjectFile()) {
        if (projectFileChanged() && QFileInfo::exists(projectFilePath_)) {
            // Only the bytes tell whether there is anything a save would overwrite.
            QFile file(projectFilePath_);
            changed = fileSha256_.isEmpty() || !file.open(QIODevice::ReadOnly)
                      || sha256Hex(file.readAll()) != fileSha256_;
            if (!changed)
                recordFileStamp();
        }
    } else {
        // Saving writes and deletes only the project data; other files are never touched.
        changed = folderTextChanged(true);
    }
    if (!changed)
        return std::nullopt;
    return u"The project was changed on disk by another program since it was last loaded or "
           u"saved, so nothing was saved. Reload it or merge the changes first: %1"_s.arg(
               native(projectPath()));
}

std::optional<QString> Workspace::saveTo(const QString& folder, const QString& projectFile)
{
    const bool inPlace = writesCurrentLocation(folder, projectFile);
    if (inPlace)
        if (auto refusal = refusalOverExternalChanges())
            return refusal;

    if (auto error = saveProject(*project_, folder, &fileRecord_)) {
        // Whatever part did reach a project folder in place is this program's own writing,
        // not a change by someone else for the next save to refuse.
        if (inPlace && !hasProjectFile())
            applyDiskRecord(captureDiskRecord(folderPath_, true));
        return error;
    }
    QString absoluteFile;
    QString fileSha;
    if (!projectFile.isEmpty()) {
        absoluteFile = cleanAbsolute(projectFile);
        auto packed = saveProjectFileWithHash(folder, absoluteFile);
        if (!packed)
            return packed.error();
        fileSha = *packed;
    }

    folderPath_ = folder;
    projectFilePath_ = absoluteFile;
    fileSha256_ = fileSha;
    recordFileStamp();
    // The project itself is on disk now, whatever happens to the libraries below: the
    // record must show it, or the next save would take this one for someone else's change.
    applyDiskRecord(captureDiskRecord(folderPath_, !hasProjectFile()));

    if (auto error = libraries_.saveWritable())
        return error; // not clean: the library edits are still unsaved
    undoStack_.setClean();
    return std::nullopt;
}

std::optional<QString> Workspace::save()
{
    if (!hasSaveLocation())
        return u"This project has no save location yet; use saveAs()."_s;
    return saveTo(folderPath_, projectFilePath_);
}

std::optional<QString> Workspace::saveAsFolder(const QString& folder)
{
    return saveTo(folder, QString());
}

std::optional<QString> Workspace::saveAs(const QString& projectFilePath)
{
    return saveAsWithLayout(projectFilePath, defaultWorkingCopyLayout(projectFilePath));
}

std::optional<QString> Workspace::saveAsWithLayout(const QString& projectFilePath,
                                                   const WorkingCopyLayout& layout)
{
    const QString absoluteFile = cleanAbsolute(projectFilePath);
    const QString folder = workingFolderPath(layout.workingCopiesRoot, absoluteFile);
    if (folder != folderPath_) {
        // A marker left by an earlier opening goes too: should the save below stop half-way,
        // the next opening must not take the half-written folder for edits to restore over
        // the file.
        if (!invalidateWorkingCopyMarker(folder)
            || (QFileInfo::exists(folder) && !QDir(folder).removeRecursively()))
            return u"Could not prepare the project's working folder: %1"_s.arg(native(folder));
    }
    return saveTo(folder, absoluteFile);
}

// ---- Reloading ----

std::optional<QString> Workspace::reload()
{
    if (!hasSaveLocation())
        return u"This project has no save location to reload from."_s;

    qint64 sizeBefore = -1;
    QDateTime timeBefore;
    QString fileSha;
    if (hasProjectFile()) {
        const QFileInfo before(projectFilePath_);
        sizeBefore = before.size();
        timeBefore = before.fileTime(QFileDevice::FileModificationTime);
        const auto content = readProjectFile(projectFilePath_);
        if (!content)
            return u"The project file is not readable right now; try again."_s;
        const QString refreshFailed =
            u"Could not refresh the project's working folder: %1"_s.arg(native(folderPath_));
        if (!invalidateWorkingCopyMarker(folderPath_))
            return refreshFailed;
        if (QFileInfo::exists(folderPath_) && !QDir(folderPath_).removeRecursively())
            return refreshFailed;
        if (auto extracted = extractProjectFile(projectFilePath_, folderPath_); !extracted)
            return extracted.error();
        fileSha = sha256Hex(content->bytes);
        writeWorkingCopyMarker(folderPath_, {projectFilePath_, fileSha});
    } else if (auto missing = checkProjectFolder(folderPath_)) {
        // A vanished folder would load as an empty project and replace the only copy left.
        return missing;
    }

    DiskRecord disk = captureDiskRecord(folderPath_, !hasProjectFile());
    auto loaded = loadProject(folderPath_, &fileRecord_);
    if (!loaded)
        return loaded.error();

    // Commands point into the old project: they go before it does.
    undoStack_.reset();
    project_ = std::move(*loaded);
    reloadLibraries();
    fileSize_ = sizeBefore;
    fileTime_ = timeBefore;
    fileSha256_ = fileSha;
    applyDiskRecord(std::move(disk));
    return std::nullopt;
}

} // namespace ks::app
