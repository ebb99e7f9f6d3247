/*
 * Lists, adds, edits and deletes the note definitions of a document, which are kept apart from the
 * body and tied to it by [^id] markers. Each handler finds its document, checks its arguments and
 * returns an error before anything is pushed. The editing ones copy the document's list, alter the
 * copy and hand the whole of it to one undoable command. None of them writes to the body: a
 * missing or left-over marker is just mentioned in the reply.
 */
#include "mcp/tools/documents/footnotetools.h"

#include "app/storage/workspace.h"
#include "app/text/footnotes.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "mcp/server/documentlookup.h"
#include "mcp/server/schema.h"
#include "mcp/server/session.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace ks::app {

namespace {

QString kindName(bool endnote)
{
    return endnote ? QStringLiteral("endnote") : QStringLiteral("footnote");
}

// Looks for the literal marker, brackets included, so id "1" is not found in "[^10]". Case counts
// as well: "[^A]" does not cite the id "a".
bool bodyCites(const core::Document& document, const QString& id)
{
    return document.body().contains(QStringLiteral("[^") + id + QStringLiteral("]"),
                                    Qt::CaseSensitive);
}

// A key that is missing, not a string, or all blanks gives an empty string. Callers that must tell
// a missing key from an empty one have to ask contains() first.
QString trimmedString(const QJsonObject& arguments, const char* key)
{
    return arguments.value(QLatin1String(key)).toString().trimmed();
}

QString notDefinedMessage(const QString& id, const core::Document& document)
{
    return QStringLiteral("No footnote [^%1] is defined in '%2'.").arg(id, document.title());
}

// The command receives the complete new list, not a single change. Callers must start from a copy
// of the current list, or the notes they leave out would be lost.
void pushFootnotes(core::UndoStack& undoStack, core::Document& document,
                   std::vector<core::Footnote> footnotes)
{
    undoStack.push(
        std::make_unique<core::SetDocumentFootnotesCommand>(&document, std::move(footnotes)));
}

// Builds the shared title and id properties plus the tool's own; an extra with the same key as a
// shared one replaces it.
QJsonObject footnoteProperties(std::initializer_list<std::pair<const char*, QJsonObject>> extra)
{
    QJsonObject properties = mcpDocumentRefProperties();
    for (const auto& [key, property] : extra)
        properties.insert(QLatin1String(key), property);
    return properties;
}

} // namespace

// Splits the definitions into those the body cites, shown with the numbers a reader sees, and
// those it does not. The second group gets no number, since numbering follows the first reference
// in the body.
McpToolResult listFootnotes(core::Project& project, const QJsonObject& arguments)
{
    const McpDocumentLookup lookup = documentFromArguments(project, arguments);
    if (!lookup.document)
        return {false, lookup.error};
    const core::Document& document = *lookup.document;
    const QString body = document.body();
    // Both calls work on the same copy of the body and the same definitions, so the two lists
    // describe one state of the document.
    const auto numbered = renumberFootnotes(body, document.footnotes());
    const auto unreferenced = unreferencedFootnotes(body, document.footnotes());
    // A document without notes is a normal answer and not an error. With unreferenced definitions
    // alone the listing still goes ahead, so that they can be found and cited or removed.
    if (numbered.empty() && unreferenced.empty())
        return {true, QStringLiteral("No footnotes in '%1' yet.").arg(document.title())};

    // The empty string becomes the blank line after the heading when the lines are joined.
    QStringList lines{QStringLiteral("# Footnotes of '%1'").arg(document.title()), QString()};
    for (const NumberedFootnote& note : numbered) {
        lines.append(QStringLiteral("%1. [^%2] (%3) %4")
                         .arg(QString::number(note.number), note.id, kindName(note.endnote),
                              note.text));
    }
    if (!unreferenced.empty()) {
        lines.append(QString());
        lines.append(QStringLiteral("Unreferenced definitions (no [^id] marker in the body):"));
        for (const core::Footnote& note : unreferenced)
            lines.append(QStringLiteral("- [^%1] %2").arg(note.id, note.text));
    }
    return {true, lines.join(QLatin1Char('\n'))};
}

// Appends a definition to the end of the list. Its place there does not set its number, which
// list_footnotes takes from the order of references in the body.
McpToolResult addFootnote(core::Project& project, core::UndoStack& undoStack,
                          const QJsonObject& arguments)
{
    const McpDocumentLookup lookup = documentFromArguments(project, arguments);
    if (!lookup.document)
        return {false, lookup.error};
    core::Document& document = *lookup.document;

    const QString text = trimmedString(arguments, "text");
    if (text.isEmpty())
        return {false, QStringLiteral("add_footnote needs a non-empty \"text\".")};
    // A blank id asks for a generated one, which is worked out from the ids already defined. An id
    // that was sent must be new to this document: a duplicate is refused and not overwritten,
    // since later edits find a note by its id alone.
    QString id = trimmedString(arguments, "footnote_id");
    if (id.isEmpty()) {
        id = nextFootnoteId(document.footnotes());
    } else if (footnoteIndex(document.footnotes(), id) >= 0) {
        return {false, QStringLiteral("Footnote [^%1] is already defined in '%2'; use "
                                      "update_footnote to change it.")
                           .arg(id, document.title())};
    }
    // Missing or not a boolean reads as false, which makes a footnote.
    const bool endnote = arguments.value(QLatin1String("endnote")).toBool();

    std::vector<core::Footnote> footnotes = document.footnotes();
    footnotes.push_back({id, text, endnote});
    pushFootnotes(undoStack, document, std::move(footnotes));

    QString result =
        QStringLiteral("Added %1 [^%2] to '%3'.").arg(kindName(endnote), id, document.title());
    // The definition is added either way; the reply just gains a hint. An agent may well have
    // written the marker first, and then the hint is left out.
    if (!bodyCites(document, id))
        result += QStringLiteral(" Put a [^%1] marker in the body to reference it.").arg(id);
    return {true, result};
}

// Changes just the keys that were sent and keeps the id, so markers in the body stay valid.
McpToolResult updateFootnote(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments)
{
    const McpDocumentLookup lookup = documentFromArguments(project, arguments);
    if (!lookup.document)
        return {false, lookup.error};
    core::Document& document = *lookup.document;

    const QString id = trimmedString(arguments, "footnote_id");
    if (id.isEmpty())
        return {false,
                QStringLiteral("update_footnote needs \"footnote_id\" (the footnote's id).")};
    // The position stays right for the copy made below, because nothing alters the document's list
    // in between. It is negative for an unknown id, so the check must come before it is used as an
    // index.
    const int index = footnoteIndex(document.footnotes(), id);
    if (index < 0)
        return {false, notDefinedMessage(id, document)};

    // Presence is tested apart from the value: without "text" the old wording stays, while an
    // empty "text" is refused further down. A call with neither key is turned away, so it leaves
    // no undo step that does nothing.
    const bool hasText = arguments.contains(QLatin1String("text"));
    const bool hasEndnote = arguments.contains(QLatin1String("endnote"));
    if (!hasText && !hasEndnote) {
        return {false, QStringLiteral("update_footnote changes nothing; provide \"text\" "
                                      "and/or \"endnote\".")};
    }
    std::vector<core::Footnote> footnotes = document.footnotes();
    // Refers into the local copy, so the early return for an empty text leaves the document as it
    // was. The reference must not be used once the list has been moved into the command.
    core::Footnote& note = footnotes[static_cast<std::size_t>(index)];
    if (hasText) {
        const QString text = trimmedString(arguments, "text");
        if (text.isEmpty())
            return {false, QStringLiteral("A footnote's \"text\" must not be empty.")};
        note.text = text;
    }
    // A value that is not a boolean, such as null, reads as false and turns the note into a
    // footnote.
    if (hasEndnote)
        note.endnote = arguments.value(QLatin1String("endnote")).toBool();
    pushFootnotes(undoStack, document, std::move(footnotes));
    return {true, QStringLiteral("Updated footnote [^%1].").arg(id)};
}

// Deletes the definition and leaves the body alone, so the prose may still hold its marker.
McpToolResult removeFootnote(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments)
{
    const McpDocumentLookup lookup = documentFromArguments(project, arguments);
    if (!lookup.document)
        return {false, lookup.error};
    core::Document& document = *lookup.document;

    const QString id = trimmedString(arguments, "footnote_id");
    if (id.isEmpty())
        return {false,
                QStringLiteral("remove_footnote needs \"footnote_id\" (the footnote's id).")};
    const int index = footnoteIndex(document.footnotes(), id);
    if (index < 0)
        return {false, notDefinedMessage(id, document)};

    std::vector<core::Footnote> footnotes = document.footnotes();
    // Needs the check for a negative index above, since erasing before the start of a vector is
    // undefined. The later notes move up and keep their ids.
    footnotes.erase(footnotes.begin() + index);
    pushFootnotes(undoStack, document, std::move(footnotes));

    QString result = QStringLiteral("Removed footnote [^%1].").arg(id);
    // The note is gone even when this is true; the added sentence tells the agent which marker to
    // take out with a separate edit of the body.
    if (bodyCites(document, id)) {
        result += QStringLiteral(" The body still has a [^%1] marker -- remove it from the "
                                 "prose too so it is not left dangling.")
                      .arg(id);
    }
    return {true, result};
}

// Registers one reading tool and three editing tools. The schemas tell an agent what to send, but
// the handlers check again, because a required string may still be blank.
void registerMcpFootnoteTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    // Registered directly, as a listing needs no undo step and no log entry. The project is taken
    // from the workspace inside the closure, at each call.
    server.registerTool(
        {QStringLiteral("list_footnotes"),
         QStringLiteral("Lists a document's footnotes and endnotes in reader numbering (order "
                        "of first [^id] reference in the body), plus any unreferenced "
                        "definitions."),
         mcpObjectSchema(mcpDocumentRefProperties(), {QStringLiteral("title")})},
        [&workspace](const QJsonObject& arguments) {
            return listFootnotes(*workspace.project(), arguments);
        });
    // "footnote_id" is optional here, unlike in the two tools below, because the handler can
    // generate one.
    registerMcpEditingTool(
        server, workspace, log,
        {QStringLiteral("add_footnote"),
         QStringLiteral("Adds a footnote or endnote definition to a document. The inline [^id] "
                        "reference goes in the body (write it with the body/append tools); "
                        "this defines the note's text. A fresh definition is an orphan until "
                        "the body cites [^id]."),
         mcpObjectSchema(
             footnoteProperties(
                 {{"text", mcpStringProperty(QStringLiteral("The note's content (Markdown)."))},
                  {"footnote_id",
                   mcpStringProperty(QStringLiteral(
                       "An id for the [^id] reference; auto-generated when omitted."))},
                  {"endnote",
                   mcpBooleanProperty(QStringLiteral("true to make it an endnote (collected at "
                                                     "the end) rather than a footnote."))}}),
             {QStringLiteral("title"), QStringLiteral("text")})},
        addFootnote);
    // The schema cannot say that at least one of "text" and "endnote" is needed, so both stay
    // optional and updateFootnote refuses a call that has neither.
    registerMcpEditingTool(
        server, workspace, log,
        {QStringLiteral("update_footnote"),
         QStringLiteral("Edits an existing footnote definition's text and/or endnote flag, by "
                        "id."),
         mcpObjectSchema(
             footnoteProperties(
                 {{"footnote_id", mcpStringProperty(QStringLiteral(
                                      "The footnote's id (as shown by list_footnotes)."))},
                  {"text",
                   mcpStringProperty(QStringLiteral("New content for the note (non-empty)."))},
                  {"endnote", mcpBooleanProperty(QStringLiteral("Set the endnote flag."))}}),
             {QStringLiteral("title"), QStringLiteral("footnote_id")})},
        updateFootnote);
    registerMcpEditingTool(
        server, workspace, log,
        {QStringLiteral("remove_footnote"),
         QStringLiteral("Deletes a footnote definition by id. Any [^id] marker left in the body "
                        "is reported so it can be removed from the prose too."),
         mcpObjectSchema(footnoteProperties({{"footnote_id",
                                              mcpStringProperty(QStringLiteral(
                                                  "The footnote's id to remove."))}}),
                         {QStringLiteral("title"), QStringLiteral("footnote_id")})},
        removeFootnote);
}

} // namespace ks::app
