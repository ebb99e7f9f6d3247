#include "app/formats/obsidianimport.h"

#include "app/formats/importfolder.h"
#include "core/contentobject.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <utility>

namespace ks::app {

namespace {

// One note of the vault as links find it.
struct VaultNote
{
    // Relative path without ".md", lower-cased: what a link with a folder part names.
    QString path;
    // The name without ".md", trimmed and lower-cased: what a bare link names.
    QString key;
    core::ContentId id;
};
using VaultNotes = std::vector<VaultNote>;
// Half-open ranges of text positions.
using Ranges = std::vector<std::pair<qsizetype, qsizetype>>;

QString stripFrontMatter(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    if (lines.front().trimmed() != u"---")
        return text;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line == u"---" || line == u"...")
            return lines.mid(i + 1).join(u'\n').trimmed();
    }
    return text;
}

// The length of the run of the character c at the position.
qsizetype runLength(QStringView text, qsizetype position, QChar c)
{
    qsizetype end = position;
    while (end < text.size() && text[end] == c)
        ++end;
    return end - position;
}

// A line that opens or closes a fenced code block: up to three spaces, then at least three
// backticks or tildes. Returns the fence character and its length.
std::pair<QChar, qsizetype> codeFence(QStringView line)
{
    qsizetype indent = 0;
    while (indent < line.size() && indent < 4 && line[indent] == u' ')
        ++indent;
    if (indent > 3 || indent >= line.size())
        return {QChar(), 0};
    const QChar c = line[indent];
    if (c != u'`' && c != u'~')
        return {QChar(), 0};
    const qsizetype length = runLength(line, indent, c);
    return length >= 3 ? std::pair{c, length} : std::pair{QChar(), qsizetype(0)};
}

// Markdown shows code literally, so a wiki link written inside a fenced code block or an
// inline code span is an example, not a link: these are the ranges to leave alone.
Ranges codeRanges(const QString& text)
{
    Ranges ranges;
    QChar fenceChar;
    qsizetype fenceLength = 0;
    qsizetype fenceStart = 0;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QStringView line = QStringView(text).mid(lineStart, lineEnd - lineStart);
        const auto [c, length] = codeFence(line);
        if (fenceLength > 0) {
            if (c == fenceChar && length >= fenceLength
                && line.trimmed().size() == line.trimmed().count(c)) {
                ranges.push_back({fenceStart, lineEnd});
                fenceLength = 0;
            }
        } else if (length > 0) {
            fenceChar = c;
            fenceLength = length;
            fenceStart = lineStart;
        } else {
            // Inline code spans: a run of backticks closed by a run of the same length.
            qsizetype i = 0;
            while (i < line.size()) {
                if (line[i] != u'`') {
                    ++i;
                    continue;
                }
                const qsizetype open = runLength(line, i, u'`');
                qsizetype j = i + open;
                qsizetype close = -1;
                while (j < line.size()) {
                    if (line[j] == u'`') {
                        const qsizetype run = runLength(line, j, u'`');
                        if (run == open) {
                            close = j;
                            break;
                        }
                        j += run;
                    } else {
                        ++j;
                    }
                }
                if (close < 0) {
                    i += open;
                    continue;
                }
                ranges.push_back({lineStart + i, lineStart + close + open});
                i = close + open;
            }
        }
        lineStart = lineEnd + 1;
    }
    if (fenceLength > 0)
        ranges.push_back({fenceStart, text.size()});
    return ranges;
}

// The ranges come in ascending order and do not overlap.
bool insideRanges(const Ranges& ranges, qsizetype position)
{
    auto after = std::upper_bound(ranges.begin(), ranges.end(), position,
                                  [](qsizetype p, const auto& range) { return p < range.first; });
    return after != ranges.begin() && position < std::prev(after)->second;
}

int pathDepth(const QString& path)
{
    return int(path.count(u'/'));
}

// The note a link target names, as the vault resolves it: a target with a folder part by
// that path (from the vault's top, then from the linking note's folder, then as the end of
// a longer path); a bare name by the note of that name in the linking note's own folder,
// else by the one nearest the vault's top. Among equals the one listed later wins.
const VaultNote* resolveLink(const VaultNotes& notes, QString target, const QString& folder)
{
    target = withoutMdSuffix(target.trimmed()).toLower();
    while (target.startsWith(QStringLiteral("./")))
        target.remove(0, 2);
    if (target.startsWith(u'/'))
        target.remove(0, 1);
    const QString here = folder.toLower();
    const VaultNote* best = nullptr;
    const auto consider = [&best](const VaultNote& note) {
        if (!best || pathDepth(note.path) <= pathDepth(best->path))
            best = &note;
    };
    if (target.contains(u'/')) {
        const QString fromFolder = here.isEmpty() ? target : here + u'/' + target;
        for (const QString& wanted : {target, fromFolder}) {
            for (const VaultNote& note : notes) {
                if (note.path == wanted)
                    best = &note;
            }
            if (best)
                return best;
        }
        for (const VaultNote& note : notes) {
            if (note.path.endsWith(u'/' + target))
                consider(note);
        }
        return best;
    }
    const VaultNote* sameFolder = nullptr;
    for (const VaultNote& note : notes) {
        if (note.key != target)
            continue;
        if (parentFolderPath(note.path) == here)
            sameFolder = &note;
        consider(note);
    }
    return sameFolder ? sameFolder : best;
}

QString rewriteWikiLinks(const QString& text, const VaultNotes& notes, const QString& folder)
{
    static const QRegularExpression wikiLink(QStringLiteral("\\[\\[([^\\]]+)\\]\\]"));
    const Ranges code = codeRanges(text);
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = wikiLink.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (insideRanges(code, match.capturedStart()))
            continue;
        out += QStringView(text).mid(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();

        const QString inner = match.captured(1);
        const qsizetype bar = inner.indexOf(u'|');
        QString target = bar < 0 ? inner : inner.left(bar);
        const QString alias = bar < 0 ? QString() : inner.mid(bar + 1).trimmed();
        for (QChar cut : {u'#', u'^'}) {
            const qsizetype at = target.indexOf(cut);
            if (at >= 0)
                target.truncate(at);
        }
        const VaultNote* note = resolveLink(notes, target, folder);
        if (!note) {
            out += match.capturedView();
            continue;
        }
        out += u'[' + (alias.isEmpty() ? target.trimmed() : alias) + QStringLiteral("](")
               + core::objectUrl(note->id) + u')';
    }
    out += QStringView(text).mid(copied);
    return out;
}

ImportedManuscript buildObsidianDocuments(const std::vector<ImportFile>& files,
                                          const QString& rootTitle)
{
    ImportedManuscript result;
    result.documents.push_back(newNote(rootTitle));
    const core::ContentId rootId = result.documents.front()->id();

    // As the vault's file list shows them: folders first, then notes, each in natural order.
    const std::set<QString> folders = collectFolderPaths(files);
    QStringList notePaths;
    for (const ImportFile& file : files)
        notePaths.append(file.relativePath);
    const QHash<QString, int> sortIndexes = siblingSortIndexes(folders, notePaths, true);

    QMap<QString, core::ContentId> folderIds;
    for (const QString& folder : folders) {
        const QString parentPath = parentFolderPath(folder);
        auto document = newNote(withoutMdSuffix(lastPathComponent(folder)));
        document->setParentId(parentPath.isEmpty() ? rootId : folderIds.value(parentPath));
        document->setSortIndex(sortIndexes.value(folder));
        folderIds.insert(folder, document->id());
        result.documents.push_back(std::move(document));
    }

    VaultNotes notes;
    std::vector<std::pair<qsizetype, QString>> linkFixes;
    for (const ImportFile& file : files) {
        const QString parentPath = parentFolderPath(file.relativePath);
        const QString name = withoutMdSuffix(lastPathComponent(file.relativePath));
        auto document = newNote(name);
        document->setParentId(parentPath.isEmpty() ? rootId : folderIds.value(parentPath));
        document->setSortIndex(sortIndexes.value(file.relativePath));
        document->setBody(stripFrontMatter(file.text));
        notes.push_back({withoutMdSuffix(file.relativePath).toLower(), name.trimmed().toLower(),
                         document->id()});
        linkFixes.emplace_back(qsizetype(result.documents.size()), parentPath);
        result.documents.push_back(std::move(document));
    }

    for (const auto& [position, folder] : linkFixes) {
        core::Document& document = *result.documents[position];
        document.setBody(rewriteWikiLinks(document.body(), notes, folder));
    }
    return result;
}

} // namespace

ImportedManuscript importObsidian(const QString& folderPath)
{
    return importMarkdownFolder(folderPath, buildObsidianDocuments);
}

} // namespace ks::app
