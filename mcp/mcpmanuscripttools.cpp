/*
 * Answers two questions about a project as Markdown text: the tree of its documents with word
 * counts, and one document with its details and body. The tree is walked depth first over a
 * DocumentOutline, using an explicit stack that pushChildren fills. The single document comes from
 * documentFromArguments, and its body passes through bodyBlock. Both answers count words with
 * documentWordCount.
 */
#include "mcp/mcpmanuscripttools.h"

#include "app/timeline/htmltext.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "mcp/mcpdocumentbody.h"
#include "mcp/mcpdocumentlookup.h"

#include <QStringList>

#include <set>
#include <utility>
#include <vector>

namespace ks::app {

namespace {

using TreeEntry = std::pair<core::ContentId, int>; // document id, depth

// Children land on top of what already waits, so a document's subtree is listed before its next
// sibling: with top-level A and B and a child A1 of A, the stack holds B A, then B A1, then B.
void pushChildren(const core::DocumentOutline& outline, const core::ContentId& parentId,
                  int depth, std::vector<TreeEntry>& stack)
{
    const std::vector<core::ContentId>& children = outline.children(parentId);
    // Reversed, so the first sibling is taken first.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack.emplace_back(*it, depth);
}

QString bodyBlock(const QString& body)
{
    // Trimming serves only this test; a body with any text is passed on with its outer whitespace.
    if (body.trimmed().isEmpty())
        return QStringLiteral("_The body is empty._");
    if (isRichTextBody(body))
        return QStringLiteral("_This body was written in the rich-text editor; shown as plain "
                              "text (inline formatting not preserved)._\n\n")
               + htmlToReadableText(body);
    return body;
}

} // namespace

McpToolResult getManuscriptTree(const core::Project& project)
{
    QStringList lines;
    long long totalWords = 0;
    std::set<core::ContentId> visited;
    const core::DocumentOutline outline(project);
    std::vector<TreeEntry> stack;
    pushChildren(outline, core::ContentId(), 0, stack);
    while (!stack.empty()) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        // A document skipped here never has its children pushed, so an excluded one takes its
        // whole subtree, and those words, out of the listing.
        const auto* document = project.findAs<core::Document>(id);
        // A parent link that loops back would otherwise list the same documents forever.
        if (!document || !visited.insert(id).second || document->aiExcluded())
            continue;
        const int words = documentWordCount(*document);
        // All four texts go into one arg call, which fills the places in a single pass, so a title
        // containing "%3" is printed as written. Depth 2 gives an indent of four spaces.
        lines.append(QStringLiteral("%1- %2 (%3, %4 words)")
                         .arg(QString(depth * 2, QLatin1Char(' ')), document->title(),
                              core::documentKindToString(document->kind()),
                              QString::number(words)));
        totalWords += words;
        pushChildren(outline, id, depth + 1, stack);
    }
    // Also reached when documents exist but none of them passed the checks above; it still counts
    // as success.
    if (lines.isEmpty())
        return {true, QStringLiteral("No documents yet.")};
    // Each listed document added exactly one entry to lines, so its size is the document count.
    return {true, QStringLiteral("# Manuscript (%1 document(s), %2 words)\n\n")
                          .arg(lines.size())
                          .arg(totalWords)
                      + lines.join(QLatin1Char('\n'))};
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
    // A target of zero or less counts as none and is left out of the line.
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
