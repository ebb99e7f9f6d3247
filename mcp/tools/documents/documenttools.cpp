// The document tool group: the tools with which an agent reads and edits the manuscript.
// Each handler takes the project and undo stack from the workspace when it runs, since a
// reload between two calls replaces both; editing tools run as one undo step saved at once.

#include "app/storage/workspace.h"
#include "core/project.h"
#include "mcp/tools/documents/createdocument.h"
#include "mcp/tools/documents/findreplacetool.h"
#include "mcp/tools/documents/footnotetools.h"
#include "mcp/tools/documents/manuscripttools.h"
#include "mcp/server/program.h"
#include "mcp/server/schema.h"
#include "mcp/server/server.h"
#include "mcp/server/session.h"
#include "mcp/tools/documents/updatedocument.h"
#include "mcp/tools/documents/varianttools.h"
#include "mcp/tools/documents/versiontools.h"

#include <functional>

namespace ks::app {

namespace {

using ReadingTool = std::function<McpToolResult(core::Project&, const QJsonObject&)>;

// Adds a tool's own properties to the shared ones that name a document. QJsonObject::insert
// overwrites an existing key, so an extra called "title" or "id" would replace the shared
// description instead of standing beside it.
QJsonObject withDocumentRef(std::initializer_list<std::pair<const char*, QJsonObject>> extra)
{
    QJsonObject properties = mcpDocumentRefProperties();
    for (const auto& [key, property] : extra)
        properties.insert(QLatin1String(key), property);
    return properties;
}

// Wraps a handler that needs neither undo stack nor change log in the one-argument form the server
// calls. The handler still receives a mutable project, so the types do not stop it from editing; a
// tool that edits belongs with registerMcpEditingTool, which is given the log and supplies the
// undo stack.
void registerReading(McpServer& server, Workspace& workspace, McpToolDef definition,
                     ReadingTool tool)
{
    // The closure is kept after this function returns, so the handler is moved into it. The
    // workspace is held by reference and must live as long as the tool can be called.
    server.registerTool(std::move(definition),
                        [&workspace, tool = std::move(tool)](const QJsonObject& arguments) {
                            // Needs a loaded project at the time of the call, since the result of
                            // project() is dereferenced at once.
                            return tool(*workspace.project(), arguments);
                        });
}

// The tool takes no arguments, hence the empty object schema; the handler registered for it
// ignores whatever is sent.
McpToolDef getManuscriptTreeDef()
{
    return {QStringLiteral("get_manuscript_tree"),
            QStringLiteral("Shows the manuscript's document tree in reading order, each document "
                           "with its kind (prose/note/screenplay) and word count."),
            mcpEmptyObjectSchema()};
}

// The schema requires "title" and leaves "id" optional, so by the schema a caller who has to
// settle a title collision sends the id along with the title.
McpToolDef getDocumentDef()
{
    return {QStringLiteral("get_document"),
            QStringLiteral("Reads one document: kind, status, point of view, synopsis, word "
                           "count, and its body as Markdown. Address it by title (or by id when "
                           "titles collide)."),
            mcpObjectSchema(mcpDocumentRefProperties(), {QStringLiteral("title")})};
}

McpToolDef createDocumentDef()
{
    // A new document has no id that a caller could know, so "id" is taken out of the shared
    // properties. "title" stays and changes its role: here it names the document to be made, not
    // one to be found.
    QJsonObject properties = mcpDocumentRefProperties();
    properties.remove(QLatin1String("id"));
    properties.insert(QLatin1String("kind"), mcpStringProperty(QStringLiteral(
                                                 "Document kind: prose (default), note, or "
                                                 "screenplay.")));
    properties.insert(QLatin1String("body"),
                      mcpStringProperty(QStringLiteral(
                          "Initial body as Markdown (Fountain for a screenplay).")));
    properties.insert(QLatin1String("synopsis"),
                      mcpStringProperty(QStringLiteral(
                          "A short synopsis for the outline and corkboard.")));
    properties.insert(QLatin1String("parent"),
                      mcpStringProperty(QStringLiteral(
                          "Title of the parent document to nest under (omit for top level).")));
    // "parent" and "parent_id" mirror the title and id pair of the shared properties, but point at
    // the document to nest under. Neither is required, and leaving both out asks for the top
    // level.
    properties.insert(QLatin1String("parent_id"),
                      mcpStringProperty(QStringLiteral(
                          "Id of the parent document, when its title collides.")));
    return {QStringLiteral("create_document"),
            QStringLiteral("Creates a document in the manuscript tree, appended after its "
                           "siblings. Args: title (must be unique), optional "
                           "kind/body/synopsis/parent."),
            mcpObjectSchema(properties, {QStringLiteral("title")})};
}

// Two title keys are needed here: "title" finds the document and "new_title" renames it. The
// descriptions also make a missing key differ from an empty one: {"title": "One", "synopsis": ""}
// asks for the synopsis to be cleared, while {"title": "One"} leaves it alone. A handler that read
// both as an empty string would break that promise.
McpToolDef updateDocumentDef()
{
    const QJsonObject properties = withDocumentRef({
        {"new_title", mcpStringProperty(QStringLiteral("Rename the document to this title."))},
        {"body", mcpStringProperty(QStringLiteral(
                     "Replace the whole body with this Markdown (empty clears it)."))},
        {"synopsis", mcpStringProperty(QStringLiteral("Replace the synopsis (empty clears it)."))},
        {"status", mcpStringProperty(QStringLiteral(
                       "Workflow status shown in the outline/corkboard, e.g. \"Draft\", "
                       "\"Revised\", \"Final\" (empty clears it)."))},
        {"point_of_view",
         mcpStringProperty(QStringLiteral("The scene's point-of-view label (empty clears it)."))},
        {"word_count_target",
         mcpIntegerProperty(QStringLiteral(
             "A word-count writing goal for the document (0 clears the target)."))},
        {"kind", mcpStringProperty(QStringLiteral("Change the kind: prose, note, or screenplay."))},
        {"parent", mcpStringProperty(QStringLiteral(
                       "Move the document under this parent title; an empty string moves it to "
                       "the top level."))},
        {"parent_id", mcpStringProperty(QStringLiteral(
                          "Move under this parent id, when the parent's title collides."))},
    });
    return {QStringLiteral("update_document"),
            QStringLiteral("Sparse update of one document: only the keys you pass change "
                           "(new_title, body, synopsis, status, point_of_view, "
                           "word_count_target, kind, parent). Omitted keys stay untouched."),
            mcpObjectSchema(properties, {QStringLiteral("title")})};
}

// Unlike the sparse update, this tool has nothing to do without its text, so "text" is required
// beside the title. The promise to keep the stored format is what appendToBody provides, by adding
// HTML paragraphs to a rich-text body and the text as sent to any other.
McpToolDef appendToDocumentDef()
{
    const QJsonObject properties = withDocumentRef({
        {"text", mcpStringProperty(QStringLiteral(
                     "The prose to add at the end of the body (Markdown)."))},
    });
    return {QStringLiteral("append_to_document"),
            QStringLiteral("Appends prose to the end of a document's body, preserving its stored "
                           "format (use this to continue a chapter without resending the whole "
                           "body)."),
            mcpObjectSchema(properties, {QStringLiteral("title"), QStringLiteral("text")})};
}

McpToolDef getDocumentVersionsDef()
{
    return {QStringLiteral("get_document_versions"),
            QStringLiteral("Lists a document's saved version snapshots with labels and "
                           "timestamps, oldest first."),
            mcpObjectSchema(mcpDocumentRefProperties(), {QStringLiteral("title")})};
}

// "label" is left out of the required list because the description promises a label with a
// timestamp when none is given.
McpToolDef snapshotDocumentVersionDef()
{
    const QJsonObject properties = withDocumentRef({
        {"label", mcpStringProperty(QStringLiteral(
                      "A name for the snapshot (defaults to a timestamped label)."))},
    });
    return {QStringLiteral("snapshot_document_version"),
            QStringLiteral("Saves a version snapshot of a document's current body, so the draft "
                           "can later be compared against or restored in Kestrine's Version "
                           "History."),
            mcpObjectSchema(properties, {QStringLiteral("title")})};
}

// One tool serves five actions, and which names it needs depends on the action: "name" for create,
// switch and delete, "new_name" for rename. The required list cannot express that, so it holds the
// title alone, and "action" may be missing because list is the default.
McpToolDef manageVariantsDef()
{
    const QJsonObject properties = withDocumentRef({
        {"action", mcpStringProperty(QStringLiteral(
                       "list (default), create, switch, rename, or delete."))},
        {"name", mcpStringProperty(QStringLiteral(
                     "The draft name to create / switch to / delete (address alternates by "
                     "name)."))},
        {"new_name",
         mcpStringProperty(QStringLiteral("The new name for the active draft (rename)."))},
    });
    return {QStringLiteral("manage_variants"),
            QStringLiteral("Manages a document's alternate ('what-if') drafts, distinct from "
                           "version snapshots. action: list; create (branches a new draft from "
                           "the current one and makes it active); switch (parks the live body "
                           "and loads the named draft -- no draft is lost); rename (renames the "
                           "active draft); delete (removes a named alternate, never the active "
                           "one). Address drafts by name, which must stay unique."),
            mcpObjectSchema(properties, {QStringLiteral("title")})};
}

} // namespace

// Connects each definition with its handler. Handlers that just read go through registerReading;
// those that edit go through registerMcpEditingTool, which also takes the log. Workspace and log
// are passed on by reference for use in later calls, so both must outlive the registered tools.
void registerMcpDocumentTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    // The tree handler takes the project alone, so this lambda drops the arguments to fit the
    // ReadingTool signature.
    registerReading(server, workspace, getManuscriptTreeDef(),
                    [](core::Project& project, const QJsonObject&) {
                        return getManuscriptTree(project);
                    });
    registerReading(server, workspace, getDocumentDef(), getDocument);
    registerMcpEditingTool(server, workspace, log, createDocumentDef(), createDocument);
    registerMcpEditingTool(server, workspace, log, updateDocumentDef(), updateDocument);
    registerMcpEditingTool(server, workspace, log, appendToDocumentDef(), appendToDocument);
    // find_replace runs the mutation wrapper itself, and only to replace.
    registerMcpFindReplaceTool(server, workspace, log);
    registerReading(server, workspace, getDocumentVersionsDef(), getDocumentVersions);
    // The lambda has the same three parameters as the other editing handlers and passes them on
    // unchanged.
    registerMcpEditingTool(server, workspace, log, snapshotDocumentVersionDef(),
                           [](core::Project& project, core::UndoStack& undoStack,
                              const QJsonObject& arguments) {
                               return snapshotDocumentVersion(project, undoStack, arguments);
                           });
    // Registers four tools, of which the listing is a plain reading tool and the other three are
    // editing tools.
    registerMcpFootnoteTools(server, workspace, log);
    // Every action runs in the wrapper, the listing included, so each call is logged alike.
    registerMcpEditingTool(server, workspace, log, manageVariantsDef(), manageVariants);
}

} // namespace ks::app
