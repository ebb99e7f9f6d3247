/*
 * Answers two read requests with Markdown-like text: the whole manuscript tree, and one document
 * with its metadata. The tree comes either from an index kept for the project or from an outline
 * built for this one call; two lambdas hide the difference, so a single walk and a single
 * formatter serve both. After the walk, the number of documents it met decides whether the project
 * must be searched for documents the top level does not reach. A single document is found through
 * the shared argument lookup, and a failed lookup passes its error straight back.
 */
#include "mcp/tools/documents/manuscripttools.h"

#include "app/timeline/htmltext.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "mcp/tools/documents/documentbody.h"
#include "mcp/server/documentlookup.h"
#include "mcp/server/indexes.h"
#include "mcp/server/manuscriptindex.h"
#include "mcp/server/manuscripttree.h"

#include <QStringList>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace ks::app {

namespace {

// Blankness is judged on a trimmed copy, but a plain body is returned with its own leading and
// trailing whitespace.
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

// The sentences on the documents no walk from the top meets (their parent links loop, or
// their parent is missing), named; none when the walk met every document (`met` of them).
QStringList unplacedSentences(const core::Project& project, qsizetype met)
{
    QStringList sentences;
    qsizetype documents = 0;
    // Excluded documents are counted here too, so this is the total of all Document objects. With
    // 12 documents and 12 met nothing more is done; with 10 met, the costlier search below runs.
    for (const auto& [id, object] : project.objects())
        documents += object->kind() == core::ObjectKind::Document ? 1 : 0;
    if (met >= documents)
        return sentences;
    const core::UnplacedDocuments unplaced = core::unplacedDocuments(project);
    // Excluded documents are dropped by title here, so the sentences count titles, not ids: three
    // looping documents with one excluded read as "2 document(s)". If all are excluded, the list
    // is empty and no sentence is written, which keeps their existence out of the answer.
    const auto named = [&project](const std::vector<core::ContentId>& ids) {
        QStringList titles;
        for (const core::ContentId& id : ids)
            if (const auto* document = project.findAs<core::Document>(id);
                document && !document->aiExcluded())
                titles.append(QLatin1Char('\'') + document->title() + QLatin1Char('\''));
        return titles;
    };
    // The titles are filled in by the last arg call, so a title that itself contains a marker such
    // as "%1" is not substituted again.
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
    return sentences;
}

} // namespace

McpToolResult getManuscriptTree(const core::Project& project)
{
    // The served project's tree and lines are kept between calls; any other is read anew.
    const McpManuscriptIndex* index = McpIndexes::find<McpManuscriptIndex>(project);
    // The kept text is the finished answer, sentences on unplaced documents included, so neither
    // the walk nor that search is repeated.
    if (index && index->treeText())
        return {true, *index->treeText()};
    // Built only when there is no index. The children lambda dereferences it on just that path,
    // and it must outlive the walk.
    std::optional<core::DocumentOutline> outline;
    if (!index)
        outline.emplace(project);
    // The reference return type matters: with plain auto the lambda would return a copy of the
    // list on each call.
    const auto children = [&](const core::ContentId& parentId) -> const auto& {
        return index ? index->children(parentId) : outline->children(parentId);
    };
    // The lines read from the project stay where they are until the text is written.
    std::deque<ManuscriptLine> read;
    const auto lineOf = [&](const core::ContentId& id) -> const ManuscriptLine* {
        if (index)
            return index->line(project, id);
        const auto* document = project.findAs<core::Document>(id);
        if (!document)
            return nullptr;
        // Adding to the end of a deque leaves references to earlier elements valid. A vector could
        // move its elements while growing and leave the walk with dangling pointers.
        return &read.emplace_back(document->title(), document->kind(), document->aiExcluded(),
                                  documentWordCount(*document));
    };

    // The size passed covers objects of every kind, so it is never smaller than the number of
    // documents.
    const ManuscriptTreeWalk walk =
        walkManuscriptTree(children, lineOf, project.objects().size());
    QString text = manuscriptTreeText(walk, unplacedSentences(project, walk.met));
    // The index must get the text before the return below moves it away.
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

    // Optional fields that are empty get no line, so a missing line tells the reader that the
    // field is unset. Title, kind and word count are always written.
    QStringList lines{QStringLiteral("# ") + document.title(), QString(),
                      QStringLiteral("- Kind: ") + core::documentKindToString(document.kind())};
    if (!document.status().isEmpty())
        lines.append(QStringLiteral("- Status: ") + document.status());
    if (!document.pointOfView().isEmpty())
        lines.append(QStringLiteral("- Point of view: ") + document.pointOfView());
    if (!document.synopsis().isEmpty())
        lines.append(QStringLiteral("- Synopsis: ") + document.synopsis());
    const int words = documentWordCount(document);
    // A target of zero or less means there is none. 1200 words with a target of 2000 read as "-
    // Words: 1200 (target 2000)".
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
