#pragma once
// Reading a folder of another tool's text files (Manuskript outlines, Notion exports,
// Obsidian vaults): the sorted file list and the folder tree built from it.

#include <QString>
#include <QStringList>

#include <QHash>
#include <QStringView>

#include <expected>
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

// "'<path>' is <size> MB; <kind> larger than <limit> MB are not read.", sizes rounded up to
// whole megabytes (MiB); kind names the files in the plural ("text files").
QString fileTooLargeMessage(const QString& path, qint64 size, qint64 limit, const QString& kind);

// Why the path names something that is neither a regular file nor a folder (a pipe, a
// socket, a device), or nothing when it is one of those or does not exist.
std::optional<QString> notRegularFileProblem(const QString& path);

// The whole of a file picked for import, decoded as UTF-8 (read in text mode), or why it was
// not read: it is not a regular file (a pipe would block the program for good, a device could
// deliver data for ever), it is larger than kMaxImportFileSize, or it cannot be opened. The
// message names the file.
std::expected<QString, QString> readUtf8TextFile(const QString& path);

// The text before the last "/", or an empty string when there is none.
QString parentFolderPath(const QString& relativePath);

// Names compared as people read them: runs of ASCII digits by their value ("Chapter 9"
// before "Chapter 10"), everything else without regard to case; names equal that way
// compare as QString does. Negative, zero or positive like QString::compare.
int naturalCompare(QStringView a, QStringView b);

// The place of every folder and file of an import among its siblings (the entries of the
// same folder), numbered from 0 in natural order of their names, so that the tree reads in
// the order of the source and not by title. With foldersFirst the sub-folders of a folder
// come before its files. Keyed by relative path.
QHash<QString, int> siblingSortIndexes(const std::set<QString>& folders,
                                       const QStringList& files, bool foldersFirst);

// Every folder that holds a listed file at any depth, each once, in ascending QString order,
// so a folder always comes before its subfolders.
std::set<QString> collectFolderPaths(const std::vector<ImportFile>& files);

// The last component of a "/"-separated path: the path itself when it has no "/".
QString lastPathComponent(const QString& path);

// The name without a final ".md" in any case.
QString withoutMdSuffix(QString name);

// The folder's own name: the last component of its absolute path.
QString folderOwnName(const QString& folderPath);

// Whether the path, with every link resolved, lies inside the folder (or is the folder). A
// file that links out of the folder being imported is treated as unreadable.
bool isInsideFolder(const QString& folderPath, const QString& path);

// The whole file decoded as UTF-8 and read in text mode, or no value when it cannot be
// opened, is no regular file, is bigger than kMaxImportFileSize or lies outside the folder.
std::optional<QString> readImportText(const QString& folderPath, const QString& path);

// How many folders deep an import walks below the folder it was given. A folder nested
// deeper is not entered: nothing in it could be placed in the project (documents nest no
// deeper than kMaxImportNesting), and walking a chain of folders as deep as the file system
// allows took minutes.
inline constexpr std::size_t kMaxImportFolderDepth = 255;

// The files below the folder whose names match one of the patterns (case ignored), found
// recursively without hidden files or folders, without following links to folders and without
// entering a folder more than kMaxImportFolderDepth levels down (those go to notEntered, when
// given, as paths relative to the folder); the paths are relative to the folder, with "/"
// separators, and not sorted.
QStringList listImportFiles(const QString& folderPath, const QStringList& nameFilters,
                            QStringList* notEntered = nullptr);

// The text of every listed file that can be read (see readImportText), sorted ascending by
// relative path. Unreadable files are left out; folders too deep to enter go to notEntered.
std::vector<ImportFile> readImportFiles(const QString& folderPath,
                                        const QStringList& nameFilters,
                                        QStringList* notEntered = nullptr);

// "<n> folder(s) nested deeper than <limit> levels <was/were> not read.", with the kind of
// folder ("outline folder", "folder") in the singular and the plural.
QString foldersNotEnteredOmission(qsizetype count, const QString& singular,
                                  const QString& plural);

} // namespace ks::app
