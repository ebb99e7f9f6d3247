#include "mcp/tools/documents/manuscripttools.h"

#include "app/timeline/htmltext.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "mcp/tools/documents/documentbody.h"
#include "mcp/server/documentlookup.h"
#include "mcp/server/indexes.h"
#include "mcp/server/manuscriptindex.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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

QString bodyBlock(const QString& body)
{
    if (body.trimmed().isEmpty())
        return QStringLiteral("_The body is empty._");
    if (isRichTextBody(body))
        return QStringLiteral("_This body was written in the rich-text editor; shown as plain "
                              "text (inline formatting not preserved)._\n\n")
               + htmlToReadableText(body);
    return body;
}

// What the tree leaves out that the project counts, as a paragraph after it: the documents
// no walk from the top meets (their parent links loop, or their parent is missing), named,
// and those below a document kept from AI, counted. Empty when the tree holds every document
// the walk could meet (`met` of them).
QString unplacedNote(const core::Project& project, qsizetype met, qsizetype belowKept)
{
    QStringList sentences;
    qsizetype documents = 0;
    for (const auto& [id, object] : project.objects())
        documents += object->kind() == core::ObjectKind::Document ? 1 : 0;
    if (met < documents) {
        const core::UnplacedDocuments unplaced = core::unplacedDocuments(project);
        const auto named = [&project](const std::vector<core::ContentId>& ids) {
            QStringList titles;
            for (const core::ContentId& id : ids)
                if (const auto* document = project.findAs<core::Document>(id);
                    document && !document->aiExcluded())
                    titles.append(QLatin1Char('\'') + document->title() + QLatin1Char('\''));
            return titles;
        };
        if (const QStringList titles = named(unplaced.inLoops); !titles.isEmpty())
            sentences.append(QStringLiteral("%1 document(s) whose parent links loop back to "
                                            "them: %2.")
                                 .arg(titles.size())
                                 .arg(titles.join(QStringLiteral(", "))));
        if (const QStringList titles = named(unplaced.belowMissingParents); !titles.isEmpty())
            sentences.append(QStringLiteral("%1 document(s) below a parent that does not exist: "
                                            "%2.")
                                 .arg(titles.size())
                                 .arg(titles.join(QStringLiteral(", "))));
    }
    if (belowKept > 0)
        sentences.append(QStringLiteral("%1 document(s) below a document excluded from AI.")
                             .arg(belowKept));
    if (sentences.isEmpty())
        return {};
    return QStringLiteral("\n\nNot in the tree: ") + sentences.join(QLatin1Char(' '));
}

} // namespace

McpToolResult getManuscriptTree(const core::Project& project)
{
    // The served project's tree and lines are kept between calls; any other is read anew.
    const McpManuscriptIndex* index = McpIndexes::find<McpManuscriptIndex>(project);
    if (index && index->treeText())
        return {true, *index->treeText()};
    std::optional<core::DocumentOutline> outline;
    if (!index)
        outline.emplace(project);
    const auto children = [&](const core::ContentId& parentId) -> const auto& {
        return index ? index->children(parentId) : outline->children(parentId);
    };
    ManuscriptLine read;
    const auto lineOf = [&](const core::ContentId& id) -> const ManuscriptLine* {
        if (index)
            return index->line(project, id);
        const auto* document = project.findAs<core::Document>(id);
        if (!document)
            return nullptr;
        read = {document->title(), document->kind(), document->aiExcluded(),
                documentWordCount(*document)};
        return &read;
    };

    // A walk from the top meets every document at most once: a document is listed under
    // its one parent, and one whose parent links loop back never hangs below the top. A walk
    // longer than the project all the same stops rather than list documents forever.
    std::size_t steps = project.objects().size();
    const QString kinds[] = {core::documentKindToString(core::DocumentKind::Prose),
                             core::documentKindToString(core::DocumentKind::Screenplay),
                             core::documentKindToString(core::DocumentKind::Note)};
    QString lines;
    qsizetype listed = 0;
    qsizetype met = 0;        // every document the walk met, listed or not
    qsizetype belowKept = 0;  // documents left out below one kept from AI
    long long totalWords = 0;
    std::vector<TreeEntry> stack;
    pushChildren(children(core::ContentId()), 0, stack);
    while (!stack.empty() && steps-- > 0) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        const ManuscriptLine* line = lineOf(id);
        if (!line)
            continue;
        ++met;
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
                ++met;
                if (!hidden->aiExcluded)
                    ++belowKept;
                const auto& more = children(next);
                below.insert(below.end(), more.begin(), more.end());
            }
            continue;
        }
        if (listed++ > 0)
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
        totalWords += line->words;
        pushChildren(children(id), depth + 1, stack);
    }
    const QString notes = unplacedNote(project, met, belowKept);
    QString text = listed == 0 && notes.isEmpty()
                       ? QStringLiteral("No documents yet.")
                       : QStringLiteral("# Manuscript (%1 document(s), %2 words)")
                                 .arg(listed)
                                 .arg(totalWords)
                             + (listed == 0 ? QString() : QStringLiteral("\n\n") + lines) + notes;
    if (index)
        index->keepTreeText(text);
    return {true, std::move(text)};
}

McpToolResult getDocument(core::Project& project, const QJsonObject& arguments)
{
    const McpDocumentLookup lookup = documentFromArguments(project, arguments);
    if (!lookup.document)
        return {false, lookup.error};
    const core::Document& document = *lookup.document;

    QStringList lines{QStringLiteral("# ") + document.title(), QString(),
                      QStringLiteral("- Kind: ") + core::documentKindToString(document.kind())};
    if (!document.status().isEmpty())
        lines.append(QStringLiteral("- Status: ") + document.status());
    if (!document.pointOfView().isEmpty())
        lines.append(QStringLiteral("- Point of view: ") + document.pointOfView());
    if (!document.synopsis().isEmpty())
        lines.append(QStringLiteral("- Synopsis: ") + document.synopsis());
    const int words = documentWordCount(document);
    if (document.wordCountTarget() <= 0)
        lines.append(QStringLiteral("- Words: %1").arg(words));
    else
        lines.append(QStringLiteral("- Words: %1 (target %2)")
                         .arg(words)
                         .arg(document.wordCountTarget()));
    if (!document.footnotes().empty())
        lines.append(QStringLiteral("- Footnotes: %1 (use list_footnotes for the notes)")
                         .arg(document.footnotes().size()));
    if (!document.versions().empty())
        lines.append(QStringLiteral("- Versions: %1 saved snapshot(s) (use get_document_versions)")
                         .arg(document.versions().size()));
    lines << QString() << QStringLiteral("## Body") << QString() << bodyBlock(document.body());
    return {true, lines.join(QLatin1Char('\n'))};
}

} // namespace ks::app
