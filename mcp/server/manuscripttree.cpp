#include "mcp/server/manuscripttree.h"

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
    const QString kinds[] = {core::documentKindToString(core::DocumentKind::Prose),
                             core::documentKindToString(core::DocumentKind::Screenplay),
                             core::documentKindToString(core::DocumentKind::Note)};
    ManuscriptTreeWalk walk;
    QString& lines = walk.lines;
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
        if (walk.listed++ > 0)
            lines += QLatin1Char('\n');
        lines.resize(lines.size() + 2 * qsizetype(std::min(depth, kMaxTreeIndentDepth)),
                     QLatin1Char(' '));
        lines += QLatin1String("- ");
        if (depth > kMaxTreeIndentDepth)
            lines += QStringLiteral("[depth %1] ").arg(depth);
        lines += line->title;
        lines += QLatin1String(" (");
        const auto kind = std::size_t(line->kind);
        lines += kind < std::size(kinds) ? kinds[kind] : core::documentKindToString(line->kind);
        lines += QLatin1String(", ");
        lines += QString::number(line->words);
        lines += QLatin1String(" words)");
        walk.totalWords += line->words;
        pushChildren(children(id), depth + 1, stack);
    }
    return walk;
}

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
    return QStringLiteral("# Manuscript (%1 document(s), %2 words)")
               .arg(walk.listed)
               .arg(walk.totalWords)
           + (walk.listed == 0 ? QString() : QStringLiteral("\n\n") + walk.lines) + notes;
}

} // namespace ks::app
