/*
 * Builds a tree of note documents from Markdown files and their folders in two passes. The first
 * pass creates the folder documents, then those for the remaining pages, and records each page's
 * id under its decoded file name. The second pass replaces links in the stored bodies, which has
 * to wait until the ids of all pages are known. A page and a folder whose paths differ only by the
 * ".md" ending share one document.
 */
#include "app/formats/notionimport.h"

#include "app/formats/importfolder.h"
#include "core/contentobject.h"

#include <QMap>
#include <QRegularExpression>
#include <QUrl>

namespace ks::app {

namespace {

using PageIds = QMap<QString, core::ContentId>;

QString percentDecoded(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString notionPageKey(const QString& path)
{
    // The key keeps the trailing id, so two pages with the same title but different ids stay
    // apart. Folders are not part of it: if two files have the same name, the later insert
    // replaces the earlier id.
    return percentDecoded(withoutMdSuffix(lastPathComponent(path)));
}

QString cleanNotionTitle(const QString& name)
{
    // Only 32 hex digits at the very end, after white space, count as an id: "Plan
    // 0123456789abcdef0123456789abcdef" becomes "Plan", while a name that is nothing but the id
    // stays whole.
    static const QRegularExpression trailingId(QStringLiteral("\\s+[0-9a-fA-F]{32}$"));
    QString title = name;
    title.remove(trailingId);
    title = title.trimmed();
    return title.isEmpty() ? name.trimmed() : title;
}

QString rewriteNotionLinks(const QString& text, const PageIds& pageIds)
{
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]*)\\]\\(([^)]+\\.md)\\)"));
    QString out;
    // End of the last match already handled. In "see [A](B.md) now" the match spans 4 to 13, so
    // "see " is copied before it and " now" after the loop.
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = link.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += QStringView(text).mid(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();
        const QString key = withoutMdSuffix(lastPathComponent(percentDecoded(match.captured(2))));
        const auto id = pageIds.constFind(key);
        // A target that is no imported page, such as a web address ending in ".md", keeps its link
        // as written.
        if (id == pageIds.cend()) {
            out += match.capturedView();
            continue;
        }
        const QString label = match.captured(1);
        out += u'[' + (label.isEmpty() ? cleanNotionTitle(key) : label) + QStringLiteral("](")
               + core::objectUrl(*id) + u')';
    }
    out += QStringView(text).mid(copied);
    return out;
}

ImportedManuscript buildNotionDocuments(const std::vector<ImportFile>& files,
                                        const QString& rootTitle)
{
    ImportedManuscript result;
    result.documents.push_back(newNote(rootTitle));
    const core::ContentId rootId = result.documents.front()->id();

    // Maps a page's path without ".md" to its index in files, so that a folder's path finds its
    // page directly.
    QMap<QString, qsizetype> pagePaths;
    for (qsizetype i = 0; i < qsizetype(files.size()); ++i) {
        const QString& path = files[i].relativePath;
        if (path.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive))
            pagePaths.insert(path.chopped(3), i);
    }

    QMap<QString, core::ContentId> folderIds;
    PageIds pageIds;
    std::set<qsizetype> mergedPages;
    std::vector<qsizetype> linkFixes;

    // A page with sub-pages is its folder's document; the other pages are files. Neither
    // order of the export is Notion's own, so siblings read in natural order of their names.
    const std::set<QString> folders = collectFolderPaths(files);
    QStringList pageFiles;
    for (const ImportFile& file : files) {
        if (!folders.contains(file.relativePath.chopped(3)))
            pageFiles.append(file.relativePath);
    }
    const QHash<QString, int> sortIndexes = siblingSortIndexes(folders, pageFiles, false);

    // The set's order puts "a" before "a/b", so a parent's id is already in folderIds when its
    // child asks for it.
    for (const QString& folder : folders) {
        const QString parentPath = parentFolderPath(folder);
        auto document = newNote(cleanNotionTitle(percentDecoded(lastPathComponent(folder))));
        document->setParentId(parentPath.isEmpty() ? rootId : folderIds.value(parentPath));
        document->setSortIndex(sortIndexes.value(folder));
        const auto page = pagePaths.constFind(folder);
        if (page != pagePaths.cend()) {
            const ImportFile& file = files[*page];
            document->setBody(file.text);
            pageIds.insert(notionPageKey(file.relativePath), document->id());
            mergedPages.insert(*page);
            // Taken before the push_back below, the size is the index this document will get.
            linkFixes.push_back(qsizetype(result.documents.size()));
        }
        folderIds.insert(folder, document->id());
        result.documents.push_back(std::move(document));
    }

    for (qsizetype i = 0; i < qsizetype(files.size()); ++i) {
        if (mergedPages.contains(i))
            continue;
        const ImportFile& file = files[i];
        const QString parentPath = parentFolderPath(file.relativePath);
        const QString key = notionPageKey(file.relativePath);
        auto document = newNote(cleanNotionTitle(key));
        document->setParentId(parentPath.isEmpty() ? rootId : folderIds.value(parentPath));
        document->setSortIndex(sortIndexes.value(file.relativePath));
        document->setBody(file.text);
        pageIds.insert(key, document->id());
        linkFixes.push_back(qsizetype(result.documents.size()));
        result.documents.push_back(std::move(document));
    }

    for (qsizetype position : linkFixes) {
        core::Document& document = *result.documents[position];
        document.setBody(rewriteNotionLinks(document.body(), pageIds));
    }
    return result;
}

} // namespace

ImportedManuscript importNotion(const QString& folderPath)
{
    return importMarkdownFolder(folderPath, buildNotionDocuments);
}

} // namespace ks::app
