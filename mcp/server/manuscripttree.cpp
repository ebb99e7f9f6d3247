#include "mcp/server/manuscripttree.h"

#include "core/chunkedwork.h"
#include "core/document.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace ks::app {

namespace {

using TreeEntry = std::pair<core::ContentId, int>; // document id, depth

// The deepest level the tree indents. A line further down keeps this indentation and says
// its depth instead, so that the listing grows with the number of documents and not with
// the square of the tree's depth.
constexpr int kMaxTreeIndentDepth = 32;

void pushChildren(const std::vector<core::ContentId>& children, int depth,
                  std::vector<TreeEntry>& stack)
{
    // Reversed, so the first sibling is taken first.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack.emplace_back(*it, depth);
}

} // namespace

ManuscriptTreeWalk walkManuscriptTree(const ManuscriptChildren& children,
                                      const ManuscriptLineOf& lineOf, std::size_t steps)
{
    ManuscriptTreeWalk walk;
    walk.entries.reserve(steps);
    std::vector<TreeEntry> stack;
    pushChildren(children(core::ContentId()), 0, stack);
    while (!stack.empty() && steps-- > 0) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        const ManuscriptLine* line = lineOf(id);
        if (!line)
            continue;
        ++walk.met;
        if (line->aiExcluded) {
            // Its documents are not listed either; those not kept from AI themselves are
            // counted, so that the tree accounts for every document the project counts.
            std::vector<core::ContentId> below(children(id));
            while (!below.empty() && steps-- > 0) {
                const core::ContentId next = below.back();
                below.pop_back();
                const ManuscriptLine* hidden = lineOf(next);
                if (!hidden)
                    continue;
                ++walk.met;
                if (!hidden->aiExcluded)
                    ++walk.belowKept;
                const auto& more = children(next);
                below.insert(below.end(), more.begin(), more.end());
            }
            continue;
        }
        ++walk.listed;
        walk.entries.push_back({line, depth});
        walk.totalWords += line->words;
        pushChildren(children(id), depth + 1, stack);
    }
    return walk;
}

namespace {

// Appends the line of one document; with room reserved it never reallocates.
void appendTreeLine(QString& text, const ManuscriptTreeEntry& entry, const QString (&kinds)[3])
{
    const int depth = entry.depth;
    text.resize(text.size() + 2 * qsizetype(std::min(depth, kMaxTreeIndentDepth)),
                QLatin1Char(' '));
    text += QLatin1String("- ");
    if (depth > kMaxTreeIndentDepth)
        text += QStringLiteral("[depth %1] ").arg(depth);
    text += entry.line->title;
    text += QLatin1String(" (");
    const auto kind = std::size_t(entry.line->kind);
    if (kind < std::size(kinds))
        text += kinds[kind];
    else
        text += core::documentKindToString(entry.line->kind);
    text += QLatin1String(", ");
    text += QString::number(entry.line->words);
    text += QLatin1String(" words)");
}

// The characters the lines from first to last take, or a little more: what their text
// reserves.
qsizetype treeLinesSize(const std::vector<ManuscriptTreeEntry>& entries, std::size_t first,
                        std::size_t last, const QString (&kinds)[3])
{
    qsizetype kindSize = 0;
    for (const QString& kind : kinds)
        kindSize = std::max(kindSize, kind.size());
    qsizetype size = 0;
    for (std::size_t i = first; i < last; ++i) {
        const ManuscriptTreeEntry& entry = entries[i];
        // Indent, "- ", a depth note, the title, " (", the kind, ", ", at most 11 digits,
        // " words)" and the line feed.
        size += 2 * qsizetype(std::min(entry.depth, kMaxTreeIndentDepth))
                + (entry.depth > kMaxTreeIndentDepth ? 20 : 0) + entry.line->title.size()
                + (std::size_t(entry.line->kind) < std::size(kinds)
                       ? kindSize
                       : core::documentKindToString(entry.line->kind).size())
                + 24;
    }
    return size;
}

// Lines written per piece: the pieces are written on a few threads, since reading every
// title, each in a place of its own in memory, is most of the cost, then joined.
constexpr std::size_t linesPerPiece = 512;

} // namespace

QString manuscriptTreeText(const ManuscriptTreeWalk& walk, QStringList unplaced)
{
    QStringList& sentences = unplaced;
    if (walk.belowKept > 0)
        sentences.append(QStringLiteral("%1 document(s) below a document excluded from AI.")
                             .arg(walk.belowKept));
    const QString notes = sentences.isEmpty()
                              ? QString()
                              : QStringLiteral("\n\nNot in the tree: ")
                                    + sentences.join(QLatin1Char(' '));
    if (walk.listed == 0 && notes.isEmpty())
        return QStringLiteral("No documents yet.");
    const QString kinds[] = {core::documentKindToString(core::DocumentKind::Prose),
                             core::documentKindToString(core::DocumentKind::Screenplay),
                             core::documentKindToString(core::DocumentKind::Note)};
    const std::vector<ManuscriptTreeEntry>& entries = walk.entries;
    std::vector<QString> pieces((entries.size() + linesPerPiece - 1) / linesPerPiece);
    core::forEachItem(pieces.size(), [&](std::size_t piece) {
        const std::size_t first = piece * linesPerPiece;
        const std::size_t last = std::min(entries.size(), first + linesPerPiece);
        QString& text = pieces[piece];
        text.reserve(treeLinesSize(entries, first, last, kinds));
        for (std::size_t i = first; i < last; ++i) {
            if (i > first)
                text += QLatin1Char('\n');
            appendTreeLine(text, entries[i], kinds);
        }
    });
    QString text = QStringLiteral("# Manuscript (%1 document(s), %2 words)")
                       .arg(walk.listed)
                       .arg(walk.totalWords);
    qsizetype size = text.size() + notes.size();
    for (const QString& piece : pieces)
        size += piece.size() + 2;
    text.reserve(size);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        text += i == 0 ? QLatin1String("\n\n") : QLatin1String("\n");
        text += pieces[i];
    }
    text += notes;
    return text;
}

} // namespace ks::app
