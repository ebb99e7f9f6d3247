/*
 * Lists the files of a folder tree, reads the ones that pass the checks, and works out the folders
 * and sibling order a document tree needs. readImportFiles drives the reading: listImportFiles
 * walks the tree, readImportText vets and decodes each hit, and the result is sorted by path.
 * collectFolderPaths and siblingSortIndexes work on relative paths alone and never touch the disk.
 * Paths use "/" as separator throughout, and the empty path stands for the imported folder itself.
 */
#include "app/formats/importfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ks::app {

QString fileTooLargeMessage(const QString& path, qint64 size, qint64 limit, const QString& kind)
{
    constexpr qint64 megabyte = 1024 * 1024;
    // Rounding up keeps the message consistent: a file one byte over a 64 MB limit shows as 65 MB,
    // where rounding down would claim that 64 is larger than 64.
    return QStringLiteral("'%1' is %2 MB; %3 larger than %4 MB are not read.")
        .arg(path, QString::number((size + megabyte - 1) / megabyte), kind,
             QString::number((limit + megabyte - 1) / megabyte));
}

std::optional<QString> notRegularFileProblem(const QString& path)
{
    const QFileInfo info(path);
    // A missing path and a folder pass here without a complaint; readUtf8TextFile turns both away
    // later with its "Could not open" message.
    if (!info.exists() || info.isFile() || info.isDir())
        return std::nullopt;
    return QStringLiteral("'%1' is not a regular file (it is a pipe, a socket or a device), so "
                          "it was not read.")
        .arg(QDir::toNativeSeparators(path));
}

std::expected<QString, QString> readUtf8TextFile(const QString& path)
{
    // Must come before the open, which could block on a pipe.
    if (auto problem = notRegularFileProblem(path))
        return std::unexpected(*problem);
    const QFileInfo info(path);
    if (info.size() > kMaxImportFileSize)
        return std::unexpected(fileTooLargeMessage(QDir::toNativeSeparators(path), info.size(),
                                                   kMaxImportFileSize,
                                                   QStringLiteral("text files")));
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::unexpected(
            QStringLiteral("Could not open '%1'.").arg(QDir::toNativeSeparators(path)));
    return QString::fromUtf8(file.readAll());
}

QString parentFolderPath(const QString& relativePath)
{
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    return slash < 0 ? QString() : relativePath.left(slash);
}

int naturalCompare(QStringView a, QStringView b)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Digit runs are compared as numbers only where both names have one at the same point; a
        // digit against a letter falls through to the character comparison.
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // By value: without leading zeros, a longer run is a larger number.
            qsizetype startA = i;
            // Both loops stop before the last digit, so "000" still leaves "0" to compare.
            qsizetype startB = j;
            while (startA + 1 < endA && a[startA] == u'0')
                ++startA;
            while (startB + 1 < endB && b[startB] == u'0')
                ++startB;
            // Numbers are never converted, so a run of any length cannot overflow. "9" against
            // "10" is settled here by length, 1 < 2; runs of equal length are settled by their
            // digits below.
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB ? -1 : 1;
            const int digits = a.mid(startA, endA - startA).compare(b.mid(startB, endB - startB));
            if (digits != 0)
                return digits;
            i = endA;
            j = endB;
            continue;
        }
        const char32_t ca = QChar::toCaseFolded(char32_t(a[i].unicode()));
        const char32_t cb = QChar::toCaseFolded(char32_t(b[j].unicode()));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one name is used up here. If the other has text left, the shorter one comes first.
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Breaks ties such as "007" and "7", or "A" and "a", so that only identical names compare as
    // equal and the sort order of different names is fixed.
    return a.compare(b);
}

QHash<QString, int> siblingSortIndexes(const std::set<QString>& folders,
                                       const QStringList& files, bool foldersFirst)
{
    struct Entry
    {
        QString path;
        QString name;
        bool folder = false;
    };
    // Grouped by parent path, with top-level entries under the empty string. Each group is
    // numbered on its own, so the hash's iteration order has no effect on the result.
    QHash<QString, std::vector<Entry>> siblings;
    const auto add = [&siblings](const QString& path, bool folder) {
        siblings[parentFolderPath(path)].push_back(
            {path, path.mid(path.lastIndexOf(u'/') + 1), folder});
    };
    for (const QString& folder : folders)
        add(folder, true);
    for (const QString& file : files)
        add(file, false);

    QHash<QString, int> indexes;
    for (std::vector<Entry>& entries : siblings) {
        // For a folder "b" beside "a.md" and "c.md", foldersFirst gives b 0, a.md 1, c.md 2;
        // without it the order is a.md, b, c.md.
        std::sort(entries.begin(), entries.end(), [foldersFirst](const Entry& x, const Entry& y) {
            if (foldersFirst && x.folder != y.folder)
                return x.folder;
            return naturalCompare(x.name, y.name) < 0;
        });
        for (std::size_t k = 0; k < entries.size(); ++k)
            indexes.insert(entries[k].path, int(k));
    }
    return indexes;
}

std::set<QString> collectFolderPaths(const std::vector<ImportFile>& files)
{
    std::set<QString> folders;
    // "a/b/c.md" adds "a/b" and then "a". The climb ends at the empty path, so the imported folder
    // itself is not in the set.
    for (const ImportFile& file : files) {
        QString folder = parentFolderPath(file.relativePath);
        // A folder met before brought its own parents along already.
        while (!folder.isEmpty() && folders.insert(folder).second)
            folder = parentFolderPath(folder);
    }
    return folders;
}

QString lastPathComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString withoutMdSuffix(QString name)
{
    if (name.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive))
        name.chop(3);
    return name;
}

QString folderOwnName(const QString& folderPath)
{
    // Going through QDir drops a trailing slash and resolves ".", either of which would otherwise
    // give an empty or useless file name.
    return QFileInfo(QDir(folderPath).absolutePath()).fileName();
}

bool isInsideFolder(const QString& folderPath, const QString& path)
{
    const QString root = QFileInfo(folderPath).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    // A canonical path is empty when the file does not exist, which counts as outside.
    if (root.isEmpty() || target.isEmpty())
        return false;
    if (target == root)
        return true;
    // The closing slash keeps "/notes-old/a.md" from passing as part of "/notes". A file system
    // root already ends in one and must not get a second.
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return target.startsWith(prefix);
}

std::optional<QString> readImportText(const QString& folderPath, const QString& path)
{
    // Only regular files of a bounded size: opening a pipe can block, and a device can
    // deliver data forever.
    const QFileInfo info(path);
    // isFile and size follow links, so a link to a regular file gets as far as isInsideFolder,
    // which judges it by its target.
    if (!info.isFile() || info.size() > kMaxImportFileSize || !isInsideFolder(folderPath, path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

QStringList listImportFiles(const QString& folderPath, const QStringList& nameFilters,
                            QStringList* notEntered)
{
    QStringList paths;
    // Folders still to list, relative to the root, with how deep each one is.
    std::vector<std::pair<QString, std::size_t>> pending{{QString(), 0}};
    while (!pending.empty()) {
        // The entry is moved into a local before pop_back destroys it; the emplace_back below may
        // also reallocate the vector. Taking from the back makes this a depth-first walk without
        // recursion.
        const auto [relative, depth] = std::move(pending.back());
        pending.pop_back();
        const QDir folder(relative.isEmpty() ? folderPath : folderPath + u'/' + relative);
        const QString prefix = relative.isEmpty() ? QString() : relative + u'/';
        for (const QString& name : folder.entryList(nameFilters, QDir::Files))
            paths.append(prefix + name);
        // The name filters are not applied to folders, or "*.md" would stop the walk at the top.
        // Leaving out links also rules out endless cycles.
        for (const QString& name :
             folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            // Files in a folder at depth 255 are still listed, while its subfolders are only
            // noted. What lies below a noted folder is never seen, so a whole deep branch counts
            // once.
            if (depth + 1 > kMaxImportFolderDepth) {
                if (notEntered)
                    notEntered->append(prefix + name);
                continue;
            }
            pending.emplace_back(prefix + name, depth + 1);
        }
    }
    return paths;
}

std::vector<ImportFile> readImportFiles(const QString& folderPath,
                                        const QStringList& nameFilters, QStringList* notEntered)
{
    std::vector<ImportFile> files;
    const QDir root(folderPath);
    for (const QString& relative : listImportFiles(folderPath, nameFilters, notEntered)) {
        std::optional<QString> text = readImportText(folderPath, root.filePath(relative));
        if (text)
            files.push_back({relative, std::move(*text)});
    }
    // Plain string order, in which "Chapter 10.md" precedes "Chapter 9.md". It makes the result
    // independent of the order of the walk; the natural order comes from siblingSortIndexes.
    std::sort(files.begin(), files.end(), [](const ImportFile& a, const ImportFile& b) {
        return a.relativePath < b.relativePath;
    });
    return files;
}

QString foldersNotEnteredOmission(qsizetype count, const QString& singular,
                                  const QString& plural)
{
    // The added one counts the imported folder as the first level: the deepest folder entered, at
    // depth 255, is then level 256.
    return QStringLiteral("%1 %2 nested deeper than %3 levels %4 not read.")
        .arg(QString::number(count), count == 1 ? singular : plural)
        .arg(kMaxImportFolderDepth + 1)
        .arg(count == 1 ? QStringLiteral("was") : QStringLiteral("were"));
}

} // namespace ks::app
