/*
 * Validates a request for a new document, then builds it and adds it to the project through one
 * undoable command. Title, kind and parent are all checked before anything is constructed, so a
 * refused request changes nothing. Without a parent the document goes to the top level.
 */
#include "mcp/tools/documents/createdocument.h"

#include "core/document.h"
#include "core/treedepth.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "mcp/server/documentlookup.h"

#include <memory>

namespace ks::app {

namespace {

// A missing key and a value that is not a string both read as empty, so a numeric title is refused
// as missing and a numeric kind falls back to prose.
QString createArgument(const QJsonObject& arguments, const char* key)
{
    return arguments.value(QLatin1String(key)).toString();
}

} // namespace

McpToolResult createDocument(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments)
{
    const QString title = createArgument(arguments, "title").trimmed();
    if (title.isEmpty())
        return {false, QStringLiteral("create_document needs a non-empty \"title\".")};
    if (!documentsTitled(project, title).empty())
        return {false, QStringLiteral("A document titled '%1' already exists; choose a distinct "
                                      "title so each document stays addressable by name.")
                           .arg(title)};

    core::DocumentKind kind = core::DocumentKind::Prose;
    if (const QString kindText = createArgument(arguments, "kind").trimmed();
        !kindText.isEmpty()) {
        // Lower-cased so that "Note" works like "note"; the error quotes the text as it was sent.
        const auto parsed = core::documentKindFromString(kindText.toLower());
        if (!parsed)
            return {false, QStringLiteral("Unknown document kind '%1' (use prose, note, or "
                                          "screenplay).")
                               .arg(kindText)};
        kind = *parsed;
    }

    const QString parentTitle = createArgument(arguments, "parent").trimmed();
    const QString parentIdText = createArgument(arguments, "parent_id").trimmed();
    // Remains null when neither argument is given, and a null parent id means the top level.
    core::ContentId parentId;
    if (!parentTitle.isEmpty() || !parentIdText.isEmpty()) {
        const McpDocumentLookup parent = lookupMcpDocument(
            project, parentTitle, parentIdText, QStringLiteral("parent \"parent\""));
        if (!parent.document)
            return {false, parent.error};
        // The manuscript tree shows no deeper level, so no document is made there.
        if (core::documentLevel(project, parent.document->id()) >= core::kDeepestTreeLevel)
            return {false, QStringLiteral("Cannot create '%1' under '%2': documents nest at "
                                          "most %3 levels deep, and '%2' lies that deep already.")
                               .arg(title, parent.document->title())
                               .arg(core::kDeepestTreeLevel)};
        parentId = parent.document->id();
    }

    // The body is kept exactly as sent, since its leading and trailing whitespace may be meant;
    // the other texts are trimmed.
    const QString body = createArgument(arguments, "body");
    const QString synopsis = createArgument(arguments, "synopsis").trimmed();
    auto document = std::make_unique<core::Document>(core::ContentId::generate(), kind, title);
    document->setParentId(parentId);
    // The count of existing children serves as the index, so with siblings at 0, 1 and 2 the new
    // document gets 3 and comes last. It must be taken before the document is added, or it would
    // count itself.
    document->setSortIndex(childDocumentCount(project, parentId));
    if (!body.isEmpty())
        document->setBody(body);
    if (!synopsis.isEmpty())
        document->setSynopsis(synopsis);
    // The command takes ownership here, so the reply is built from the local values and not from
    // `document`.
    undoStack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(document)));

    // The placement quotes what the agent sent, so it reads back as the request did: the id
    // when one was sent, since it alone chose the parent and a title beside it was ignored.
    const QString placement =
        parentId.isNull() ? QStringLiteral("at the top level")
                          : QStringLiteral("under '%1'").arg(parentIdText.isEmpty() ? parentTitle
                                                                                    : parentIdText);
    // One arg() call with four strings fills all placeholders in a single pass, so a title
    // containing "%3" is not expanded. size() counts UTF-16 units: an emoji outside the basic
    // plane counts as two characters.
    return {true, QStringLiteral("Created the %1 document '%2' %3 (%4 characters).")
                      .arg(core::documentKindToString(kind), title, placement,
                           QString::number(body.size()))};
}

} // namespace ks::app
