#include "app/text/findreplace.h"

#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"

#include <QHash>
#include <QRegularExpressionMatchIterator>
#include <QSet>

#include <algorithm>
#include <ranges>

namespace ks::app {

namespace {

const QRegularExpression& embedMarkupPattern()
{
    static const QRegularExpression pattern(QStringLiteral("!\\[\\[[^\\]]*\\]\\]"));
    return pattern;
}

// Also takes the empty reference "[^]", which is no footnote but is markup all the same.
const QRegularExpression& footnoteMarkupPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[\\^[^\\]]*\\]"));
    return pattern;
}

bool isSearchable(const QRegularExpression& pattern)
{
    return pattern.isValid() && !pattern.pattern().isEmpty();
}

// Visits every match, empty ones included, left to right; returns false when the engine
// gave up (a match or depth limit) before the end of the text.
template <typename Visit>
bool forEachMatch(const QString& text, const QRegularExpression& pattern, Visit&& visit)
{
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    bool lastWasEmptyAtEnd = false;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        lastWasEmptyAtEnd = match.capturedLength() == 0 && match.capturedEnd() == text.size();
        visit(match);
    }
    // An engine error leaves the iterator invalid. So does, harmlessly, an empty match at
    // the very end of the text, after which the iterator tries to step past the end.
    return it.isValid() || lastWasEmptyAtEnd;
}

// The room one character takes in storedTextSize; a surrogate half counts half of the
// four bytes of its pair.
int storedCharSize(char16_t c)
{
    if (c == u'"' || c == u'\\' || c == u'\b' || c == u'\f' || c == u'\n' || c == u'\r'
        || c == u'\t')
        return 2;
    if (c < 0x20)
        return 6; // a backslash, 'u' and four hexadecimal digits
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (QChar::isSurrogate(c))
        return 2;
    return 3;
}

// The stored size of one match's replacement, without building it.
qint64 expandedSize(const QString& replacement, const QRegularExpressionMatch& match)
{
    qint64 size = 0;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        if (c == u'\\' && i + 1 < replacement.size()) {
            const QChar next = replacement.at(i + 1);
            if (next >= u'1' && next <= u'9') {
                size += storedTextSize(match.capturedView(next.unicode() - u'0'));
                ++i;
                continue;
            }
        }
        size += storedCharSize(c.unicode());
    }
    return size;
}

bool hasCaptureReference(const QString& replacement)
{
    for (qsizetype i = 0; i + 1 < replacement.size(); ++i)
        if (replacement.at(i) == u'\\' && replacement.at(i + 1) >= u'1'
            && replacement.at(i + 1) <= u'9')
            return true;
    return false;
}

using Sibling = core::OutlineEntry;
using core::outlineLess;

} // namespace

QRegularExpression buildFindRegex(const FindOptions& options)
{
    QString pattern = options.regex ? options.text : QRegularExpression::escape(options.text);
    if (options.wholeWord && !options.regex && !pattern.isEmpty())
        pattern = QStringLiteral("\\b") + pattern + QStringLiteral("\\b");
    return QRegularExpression(pattern, options.matchCase
                                           ? QRegularExpression::NoPatternOption
                                           : QRegularExpression::CaseInsensitiveOption);
}

QString searchableText(const QString& text)
{
    QString result = text;
    result.replace(embedMarkupPattern(), QStringLiteral(" "));
    result.replace(footnoteMarkupPattern(), QStringLiteral(" "));
    return result;
}

std::vector<TextMatch> findMatches(const QString& text, const QRegularExpression& pattern,
                                   bool* complete)
{
    if (complete)
        *complete = true;
    std::vector<TextMatch> matches;
    if (!isSearchable(pattern))
        return matches;
    // Matches come in text order: the line of each is found from where the last one was,
    // and matches on one line share one copy of it. Walking back from every match to its
    // line's start, and copying the line for each, took time and memory with the square of
    // a long line.
    qsizetype scanned = 0;
    qsizetype lineStart = 0;
    qsizetype lineEnd = -1; // of the line held in `line`; -1 before the first
    QString line;
    const bool finished = forEachMatch(text, pattern, [&](const QRegularExpressionMatch& match) {
        if (match.capturedLength() <= 0)
            return;
        const qsizetype start = match.capturedStart();
        for (; scanned < start; ++scanned)
            if (text.at(scanned) == u'\n')
                lineStart = scanned + 1;
        if (lineEnd < lineStart) {
            // From the match's start, not its end: a match over a line feed keeps its first
            // line.
            lineEnd = start;
            while (lineEnd < text.size() && text.at(lineEnd) != u'\n')
                ++lineEnd;
            line = text.mid(lineStart, lineEnd - lineStart);
        }
        matches.push_back({static_cast<int>(start), static_cast<int>(match.capturedLength()),
                           line, static_cast<int>(start - lineStart)});
    });
    if (complete)
        *complete = finished;
    return matches;
}

QString expandReplacement(const QString& replacement, const QRegularExpressionMatch& match)
{
    QString result;
    result.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        if (c == u'\\' && i + 1 < replacement.size()) {
            const QChar next = replacement.at(i + 1);
            if (next >= u'1' && next <= u'9') {
                result += match.captured(next.unicode() - u'0');
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

qint64 storedTextSize(QStringView text)
{
    qint64 size = 0;
    for (const QChar c : text)
        size += storedCharSize(c.unicode());
    return size;
}

std::optional<qint64> replacedTextSize(const QString& text, const QRegularExpression& pattern,
                                       const QString& replacement, int* count)
{
    if (count)
        *count = 0;
    if (!isSearchable(pattern))
        return storedTextSize(text);
    const bool references = hasCaptureReference(replacement);
    const qint64 fixed = references ? 0 : storedTextSize(replacement);
    qint64 size = 0;
    qsizetype last = 0;
    const bool finished = forEachMatch(text, pattern, [&](const QRegularExpressionMatch& match) {
        if (match.capturedEnd() <= match.capturedStart())
            return;
        size += storedTextSize(QStringView(text).mid(last, match.capturedStart() - last));
        size += references ? expandedSize(replacement, match) : fixed;
        last = match.capturedEnd();
        if (count)
            ++*count;
    });
    if (!finished)
        return std::nullopt;
    return size + storedTextSize(QStringView(text).mid(last));
}

ReplaceResult replaceAllMatches(const QString& text, const QRegularExpression& pattern,
                                const QString& replacement, qint64 maxSize)
{
    if (!isSearchable(pattern))
        return {text, 0};
    if (maxSize >= 0) {
        // Measured before anything is built, so that a refused text costs no memory.
        int matches = 0;
        const std::optional<qint64> size = replacedTextSize(text, pattern, replacement, &matches);
        if (!size)
            return {text, 0, false};
        // A text left as it is was stored before; only a change can be too large.
        if (matches > 0 && *size > maxSize) {
            ReplaceResult refused{text, 0};
            refused.tooLarge = true;
            refused.size = *size;
            return refused;
        }
    }
    QString result;
    qsizetype last = 0;
    int count = 0;
    const bool finished = forEachMatch(text, pattern, [&](const QRegularExpressionMatch& match) {
        if (match.capturedEnd() <= match.capturedStart())
            return;
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += expandReplacement(replacement, match);
        last = match.capturedEnd();
        ++count;
    });
    // Half a replacement would look like a finished one; give back the text untouched.
    if (!finished)
        return {text, 0, false};
    if (count == 0)
        return {text, 0};
    result += QStringView(text).mid(last);
    return {result, count};
}

std::vector<core::ContentId> documentSubtreeIds(const core::Project& project,
                                                core::ContentId parent)
{
    std::vector<Sibling> topLevel;
    QHash<core::ContentId, std::vector<Sibling>> children;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Document)
            continue;
        const auto* document = static_cast<const core::Document*>(object.get());
        Sibling sibling{document, id.toString()};
        if (document->parentId().isNull())
            topLevel.push_back(std::move(sibling));
        else
            children[document->parentId()].push_back(std::move(sibling));
    }
    std::ranges::sort(topLevel, outlineLess);
    for (auto& list : children)
        std::ranges::sort(list, outlineLess);

    std::vector<const core::Document*> stack;
    if (!parent.isNull()) {
        const auto* root = project.findAs<core::Document>(parent);
        if (!root)
            return {};
        stack.push_back(root);
    } else {
        for (const Sibling& sibling : std::views::reverse(topLevel))
            stack.push_back(sibling.document);
    }

    std::vector<core::ContentId> result;
    QSet<core::ContentId> visited;
    while (!stack.empty()) {
        const core::Document* document = stack.back();
        stack.pop_back();
        const core::ContentId id = document->id();
        if (visited.contains(id))
            continue;
        visited.insert(id);
        result.push_back(id);
        const auto found = children.constFind(id);
        if (found == children.cend())
            continue;
        for (const Sibling& child : std::views::reverse(*found))
            stack.push_back(child.document);
    }
    return result;
}

} // namespace ks::app
