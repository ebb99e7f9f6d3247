#pragma once
// Reading a folder of another tool's text files (Manuskript outlines, Notion exports,
// Obsidian vaults): the sorted file list and the folder tree built from it.

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

namespace ks::app {

// One listed file of a scanned folder.
struct ImportFile
{
    // Path relative to the scanned folder, components separated by "/".
    QString relativePath;
    // The whole file decoded as UTF-8, read in text mode (CR LF arrives as LF).
    QString text;
};

// The largest file an importer reads; a bigger one counts as unreadable.
inline constexpr qint64 kMaxImportFileSize = 64 * 1024 * 1024;

// The text before the last "/", or an empty string when there is none.
QString parentFolderPath(const QString& relativePath);

// Every folder that holds a listed file at any depth, each once, in ascending QString order,
// so a folder always comes before its subfolders.
std::set<QString> collectFolderPaths(const std::vector<ImportFile>& files);

// The folder's own name: the last component of its absolute path.
QString folderOwnName(const QString& folderPath);

// Whether the path, with every link resolved, lies inside the folder (or is the folder). A
// file that links out of the folder being imported is treated as unreadable.
bool isInsideFolder(const QString& folderPath, const QString& path);

// The whole file decoded as UTF-8 and read in text mode, or no value when it cannot be
// opened, is no regular file, is bigger than kMaxImportFileSize or lies outside the folder.
std::optional<QString> readImportText(const QString& folderPath, const QString& path);

// The files below the folder whose names match one of the patterns (case ignored), found
// recursively without hidden files or folders and without following links to folders; the
// paths are relative to the folder, with "/" separators, and not sorted.
QStringList listImportFiles(const QString& folderPath, const QStringList& nameFilters);

// The text of every listed file that can be read (see readImportText), sorted ascending by
// relative path. Unreadable files are left out.
std::vector<ImportFile> readImportFiles(const QString& folderPath,
                                        const QStringList& nameFilters);

} // namespace ks::app
