#include "app/formats/importfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ks::app {

QString parentFolderPath(const QString& relativePath)
{
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    return slash < 0 ? QString() : relativePath.left(slash);
}

std::set<QString> collectFolderPaths(const std::vector<ImportFile>& files)
{
    std::set<QString> folders;
    for (const ImportFile& file : files) {
        QString folder = parentFolderPath(file.relativePath);
        while (!folder.isEmpty()) {
            folders.insert(folder);
            folder = parentFolderPath(folder);
        }
    }
    return folders;
}

QString folderOwnName(const QString& folderPath)
{
    return QFileInfo(QDir(folderPath).absolutePath()).fileName();
}

bool isInsideFolder(const QString& folderPath, const QString& path)
{
    const QString root = QFileInfo(folderPath).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    if (root.isEmpty() || target.isEmpty())
        return false;
    if (target == root)
        return true;
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return target.startsWith(prefix);
}

std::optional<QString> readImportText(const QString& folderPath, const QString& path)
{
    // Only regular files of a bounded size: opening a pipe can block, and a device can
    // deliver data forever.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxImportFileSize || !isInsideFolder(folderPath, path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

QStringList listImportFiles(const QString& folderPath, const QStringList& nameFilters)
{
    QStringList paths;
    const QDir root(folderPath);
    QDirIterator it(folderPath, nameFilters, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir::fromNativeSeparators(root.relativeFilePath(it.next())));
    return paths;
}

std::vector<ImportFile> readImportFiles(const QString& folderPath,
                                        const QStringList& nameFilters)
{
    std::vector<ImportFile> files;
    const QDir root(folderPath);
    for (const QString& relative : listImportFiles(folderPath, nameFilters)) {
        std::optional<QString> text = readImportText(folderPath, root.filePath(relative));
        if (text)
            files.push_back({relative, std::move(*text)});
    }
    std::sort(files.begin(), files.end(), [](const ImportFile& a, const ImportFile& b) {
        return a.relativePath < b.relativePath;
    });
    return files;
}

} // namespace ks::app
