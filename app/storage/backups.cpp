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

// The whole file in a buffer of its size. A backup holds every file of the project at once
// before it writes the archive, and readAll sizes its buffer for growth: most object files
// are a few KiB, which it rounds up to the next power of two, half as much again over a
// large project.
QByteArray readWhole(QFile& file)
{
    const qint64 size = file.size();
    if (size <= 0 || size >= std::numeric_limits<qsizetype>::max() / 2)
        return file.readAll();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const qint64 read = file.read(bytes.data(), size);
    if (read <= 0)
        return {};
    bytes.truncate(qsizetype(read));
    // A file written meanwhile may have grown: the rest is read as readAll would.
    if (read == size && !file.atEnd())
        bytes += file.readAll();
    return bytes;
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
    std::vector<ZipEntry> entries = QFileInfo(projectFolder).isDir()
                                        ? collectBackupFiles(projectFolder, backupsPath)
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

std::vector<ZipEntry> collectBackupFiles(const QString& folder, const QString& excludedFolder)
{
    std::vector<ZipEntry> entries;
    const QDir root(QDir(folder).absolutePath());
    const QString excludedPrefix = excludedFolder.isEmpty()
        ? QString()
        : QDir(excludedFolder).absolutePath() + u'/';
    // Without QDir::Hidden the walk leaves out what the platform reports as hidden.
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString absolute = it.next();
        if (!excludedPrefix.isEmpty() && absolute.startsWith(excludedPrefix))
            continue;
        const QString relative = root.relativeFilePath(absolute);
        // Version-control folders, editor droppings and the like are not project content.
        if (hasDotPart(relative))
            continue;
        QFile file(absolute);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        entries.push_back({relative, readWhole(file)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
    return entries;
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
