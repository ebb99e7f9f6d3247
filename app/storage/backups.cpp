#include "app/storage/backups.h"

#include "app/storage/projectfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <limits>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;

const QString backupSuffix = u".ksbackup"_s;

bool hasDotPart(const QString& relativePath)
{
    const QStringList parts = relativePath.split(u'/');
    return std::any_of(parts.begin(), parts.end(),
                       [](const QString& part) { return part.startsWith(u'.'); });
}

// Strictly below the canonical base.
bool strictlyBelow(const QString& canonicalBase, const QString& canonicalPath)
{
    return !canonicalBase.isEmpty() && !canonicalPath.isEmpty()
           && canonicalPath.startsWith(canonicalBase + u'/');
}

enum class ReadOutcome { Read, NotRegular, Unreadable };

// The whole of a regular file in a buffer of its size. A backup holds every file of the
// project at once before it writes the archive, and readAll sizes its buffer for growth:
// most object files are a few KiB, which it rounds up to the next power of two, half as much
// again over a large project. The file is opened without following a link and without
// waiting, and read only when it is a regular file: a pipe put in its place meanwhile would
// hold the backup for good, and a device such as /dev/zero would fill the memory.
ReadOutcome readRegular(const QString& path, QByteArray& bytes)
{
    QFile file;
#if defined(Q_OS_LINUX)
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENXIO || errno == ELOOP ? ReadOutcome::NotRegular
                                                : ReadOutcome::Unreadable;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return ReadOutcome::NotRegular;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadOutcome::Unreadable;
    }
#else
    file.setFileName(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return ReadOutcome::Unreadable;
#endif
    const qint64 size = file.size();
    if (size <= 0 || size >= std::numeric_limits<qsizetype>::max() / 2) {
        bytes = file.readAll();
        return ReadOutcome::Read;
    }
    bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    const qint64 read = file.read(bytes.data(), size);
    if (read <= 0) {
        bytes.clear();
        return ReadOutcome::Read;
    }
    bytes.truncate(qsizetype(read));
    // A file written meanwhile may have grown: the rest is read as readAll would.
    if (read == size && !file.atEnd())
        bytes += file.readAll();
    return ReadOutcome::Read;
}

// Streams the members into the save file, so the archive is never held in memory beside
// the collected files.
bool writeArchive(const QString& path, const std::vector<ZipEntry>& entries)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    ZipWriter writer(file);
    for (const ZipEntry& entry : entries) {
        if (writer.addData(entry.name, entry.data) != ZipWriter::Status::Ok) {
            file.cancelWriting();
            return false;
        }
    }
    if (writer.finish() != ZipWriter::Status::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QString backupStamp(const QDateTime& localTime)
{
    return localTime.toString(u"yyyyMMdd-HHmmsszzz"_s);
}

BackupResult createBackup(const QString& projectFolder, const QString& backupsFolder,
                          const QString& baseName, const QString& stamp, int keep,
                          const std::function<void()>& filesRead,
                          const BackupProjectData& projectData)
{
    BackupResult result;
    const QString backupsPath = QFileInfo(backupsFolder).absoluteFilePath();
    std::vector<ZipEntry> entries =
        QFileInfo(projectFolder).isDir()
            ? collectBackupFiles(projectFolder, backupsPath, &result.passedOver)
            : std::vector<ZipEntry>{};
    if (filesRead)
        filesRead();
    if (projectData && QFileInfo(projectFolder).isDir()) {
        std::vector<ZipEntry> data;
        std::vector<ZipEntry> others;
        for (ZipEntry& entry : entries)
            (isProjectDataPath(entry.name) ? data : others).push_back(std::move(entry));
        entries = std::move(others);
        for (ZipEntry& entry : projectData(std::move(data)))
            entries.push_back(std::move(entry));
        std::sort(entries.begin(), entries.end(),
                  [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
    }
    if (entries.empty())
        return result;
    if (!QDir().mkpath(backupsPath))
        return result;
    const QString archivePath = QDir(backupsPath).filePath(baseName + u'-' + stamp
                                                           + backupSuffix);
    if (!writeArchive(archivePath, entries))
        return result;
    result.path = archivePath;
    result.pruned = pruneBackups(backupsPath, baseName, keep);
    return result;
}

std::vector<ZipEntry> collectBackupFiles(const QString& folder, const QString& excludedFolder,
                                         std::vector<BackupPassedOver>* passedOver)
{
    std::vector<ZipEntry> entries;
    std::vector<BackupPassedOver> skipped;
    const QDir root(QDir(folder).absolutePath());
    const QString canonicalRoot = QFileInfo(root.path()).canonicalFilePath();
    const QString excludedPrefix = excludedFolder.isEmpty()
        ? QString()
        : QDir(excludedFolder).absolutePath() + u'/';
    const QString canonicalExcluded =
        excludedFolder.isEmpty() ? QString() : QFileInfo(excludedFolder).canonicalFilePath();
    const auto passOver = [&skipped](const QString& relative, BackupPassedOver::Reason why) {
        skipped.push_back({relative, why});
    };
    // Without QDir::Hidden the walk leaves out what the platform reports as hidden; with
    // QDir::System it lists pipes, devices and links that lead nowhere, so that they can be
    // named. It never enters a linked folder.
    QDirIterator it(root.path(), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString absolute = it.next();
        if (!excludedPrefix.isEmpty() && absolute.startsWith(excludedPrefix))
            continue;
        const QString relative = root.relativeFilePath(absolute);
        // Version-control folders, editor droppings and the like are not project content.
        if (hasDotPart(relative))
            continue;
        const QFileInfo info = it.fileInfo();
        QString readFrom = absolute;
        if (info.isSymLink()) {
            // A link is followed only to what lies inside the project: the file it leads to
            // is then the project's own (its contents are archived under both names). A link
            // that leads nowhere holds nothing.
            const QString target = info.canonicalFilePath();
            if (target.isEmpty())
                continue;
            if (!strictlyBelow(canonicalRoot, target)) {
                passOver(relative, BackupPassedOver::Reason::LinkOutside);
                continue;
            }
            if (info.isDir() || (!canonicalExcluded.isEmpty()
                                 && (target == canonicalExcluded
                                     || strictlyBelow(canonicalExcluded, target))))
                continue;
            readFrom = target;
        } else if (info.isDir()) {
            continue;
        }
        if (!info.isFile()) {
            passOver(relative, BackupPassedOver::Reason::NotRegular);
            continue;
        }
        QByteArray bytes;
        switch (readRegular(readFrom, bytes)) {
        case ReadOutcome::Read:
            entries.push_back({relative, std::move(bytes)});
            break;
        case ReadOutcome::NotRegular:
            passOver(relative, BackupPassedOver::Reason::NotRegular);
            break;
        case ReadOutcome::Unreadable:
            break;
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
    if (passedOver) {
        std::sort(skipped.begin(), skipped.end(),
                  [](const BackupPassedOver& a, const BackupPassedOver& b) {
                      return a.path < b.path;
                  });
        *passedOver = std::move(skipped);
    }
    return entries;
}

QString passedOverInBackupText(const std::vector<BackupPassedOver>& passedOver)
{
    constexpr std::size_t named = 10;
    QStringList parts;
    for (std::size_t i = 0; i < passedOver.size() && i < named; ++i) {
        const BackupPassedOver& file = passedOver[i];
        parts.append(u"%1 (%2)"_s.arg(
            QDir::toNativeSeparators(file.path),
            file.reason == BackupPassedOver::Reason::LinkOutside
                ? u"a link that leads out of the project folder"_s
                : u"not a regular file but a pipe, a socket or a device"_s));
    }
    if (passedOver.size() > named)
        parts.append(u"and %1 more"_s.arg(passedOver.size() - named));
    return parts.join(u", "_s);
}

int pruneBackups(const QString& backupsFolder, const QString& baseName, int keep)
{
    if (keep < 1)
        return 0;
    // The base name is matched literally: a wildcard pattern would let "[", "*" or "?" in a
    // project's name, or a longer name that starts with it, pick another project's archives.
    const QRegularExpression pattern(u"^"_s + QRegularExpression::escape(baseName)
                                     + uR"(-[0-9]{8}-[0-9]{9}\.ksbackup$)"_s);
    const QDir dir(backupsFolder);
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        if (pattern.match(name).hasMatch())
            names.append(name);
    }
    std::sort(names.begin(), names.end());

    int deleted = 0;
    for (qsizetype k = 0; names.size() - k > keep; ++k) {
        if (QFile::remove(dir.filePath(names[k])))
            ++deleted;
    }
    return deleted;
}

} // namespace ks::app
