// The world tool group: the codex and the objects around it. Read-only tools call their body
// directly; editing tools run it as one undo step under their label, saved at once and
// logged. Every body takes the project and undo stack from the workspace when it runs, since
// a reload between two calls replaces both.

#include "app/storage/workspace.h"
#include "mcp/server/program.h"
#include "mcp/server/server.h"
#include "mcp/server/session.h"
#include "mcp/tools/world/worldcomments.h"
#include "mcp/tools/world/worldentities.h"
#include "mcp/server/worldlookup.h"
#include "mcp/tools/world/worldmerge.h"
#include "mcp/tools/world/worldoverview.h"
#include "mcp/tools/world/worldprivacy.h"
#include "mcp/tools/world/worldreading.h"
#include "mcp/tools/world/worldschema.h"

#include <functional>
#include <vector>

namespace ks::app {

namespace {

using WorldToolBody = std::function<McpToolResult(Workspace&, const QJsonObject&)>;

// One row of the table that worldTools() builds and registerMcpWorldTools() consumes. Rows are
// filled by position, so the member order here is the column order there. Name, description and
// undo label are plain strings, and swapping two of those members would still compile while
// sending the wrong text to each place. A row such as the one for list_comments has two empty
// braces in a row: the first stands for required and the second for undoLabel. The second one is
// what makes that tool read-only.
struct WorldTool
{
    QString name;
    QString description;
    // The arguments the tool advertises, in the order they are written. Together with required
    // they become the input schema through objectSchema() at registration. The same names are what
    // a body has to look up in its JSON arguments, so renaming one here means changing the body
    // too.
    std::vector<PropertySpec> properties;
    // Names taken from properties, repeated as plain strings and not compared with them here, so
    // both lists must be edited together. Where a tool accepts an id for ambiguous names, the id
    // stays optional and the name stays required: get_entity requires "name" even when "id" is
    // sent along with it.
    QStringList required;
    // Empty for a read-only tool.
    QString undoLabel;
    // Holds a plain function, a withLists() wrapper or a lambda, all reduced to one signature. The
    // workspace arrives as an argument at each call, which lets the table be built without one and
    // keeps a row from holding on to a project that a reload would replace.
    WorldToolBody body;
};

// Shorthand for a string argument, the commonest kind in the table. The name is read as Latin-1,
// one character per byte, so it has to stay plain ASCII to match the JSON key. The description is
// read as UTF-8 and may contain other characters.
PropertySpec text(const char* name, const char* description)
{
    return {QLatin1String(name), QStringLiteral("string"), QString::fromUtf8(description)};
}

// Same as text() for the other argument types. The type word is passed on exactly as written and a
// misspelling is not caught here. The table uses "boolean", "integer", "array", "object" and
// "objects". The last is a word of its own: timed_values uses it for a list of {field, when,
// value} objects, while aliases is an "array" and fields is one "object".
PropertySpec typed(const char* name, const char* type, const char* description)
{
    return {QLatin1String(name), QLatin1String(type), QString::fromUtf8(description)};
}

// Builds the table afresh on each call and returns it by value. Rows made through withLists() keep
// a reference to the lists passed in, so that object has to outlive every copy of those bodies,
// including the ones the server stores after the table itself is gone.
std::vector<WorldTool> worldTools(McpListReads& lists)
{
    // The tools that read or replace a whole list keep the session's lists (listreads.h).
    const auto withLists = [&lists](McpToolResult (*body)(Workspace&, const QJsonObject&,
                                                          McpListReads&)) -> WorldToolBody {
        // The two captures differ on purpose. The lists are shared, so what one tool notes in them
        // is there for the next, and the reference leads to the caller's object, which is still
        // there after worldTools() returns. The function pointer is a parameter of withLists() and
        // ends with that call, so it must be copied; capturing it by reference would leave it
        // dangling.
        return [&lists, body](Workspace& workspace, const QJsonObject& arguments) {
            // Puts the lists in as the third argument, which turns a three-argument tool function
            // into the two-argument body that a row stores.
            return body(workspace, arguments, lists);
        };
    };
    // Columns are name, description, arguments, required names, undo label, body. A new editing
    // tool needs a label: with an empty one it would change the project outside an undo step and
    // without a log entry. Reading tools such as get_category go through withLists() as well as
    // editing ones, because add_field merges a choice field's options against what the session
    // read earlier. The project overview needs a lambda since its function takes no arguments
    // object. The descriptions are sent to the client, so a change in a tool's behaviour has to be
    // reflected in its text.
    return {
        {QStringLiteral("get_project_overview"),
         QStringLiteral("The project at a glance: object counts per content type, the category "
                        "tree with entity counts, the calendar, the audience registry, and the "
                        "mounted libraries with their permissions."),
         {},
         {},
         {},
         [](Workspace& workspace, const QJsonObject&) { return getProjectOverview(workspace); }},
        {QStringLiteral("search"),
         QStringLiteral("Searches every content type by title/name and entity aliases, plus "
                        "document body text, across the project and its mounted libraries. "
                        "Returns up to 50 matches with one-line context and says so honestly "
                        "when capped."),
         {text("query", "What to find; matched case-insensitively.")},
         {QStringLiteral("query")},
         {},
         searchTool},
        {QStringLiteral("get_entity"),
         QStringLiteral("One entity in full: category, aliases, tags, lifespan in the project "
                        "calendar, field values (references resolved to names), state over "
                        "time, gallery size, and where it is mentioned."),
         {text("name", "The entity's name or alias."),
          text("id", "The entity's id, when the name is ambiguous.")},
         {QStringLiteral("name")},
         {},
         withLists(getEntityTool)},
        {QStringLiteral("list_category"),
         QStringLiteral("Lists the entities of a named codex category with one-line summaries."),
         {text("category", "The category's name.")},
         {QStringLiteral("category")},
         {},
         listCategoryTool},
        {QStringLiteral("get_category"),
         QStringLiteral("Shows a category's parent, subcategories, entity count, and its full "
                        "field schema (each field's type, options, whether required, and own "
                        "vs inherited) -- the read side of add_field / remove_field / "
                        "move_field."),
         {text("category", "The category's name.")},
         {QStringLiteral("category")},
         {},
         withLists(getCategoryTool)},
        {QStringLiteral("create_category"),
         QStringLiteral("Creates a codex category (with a standard Summary field). Pass "
                        "\"parent\" to nest it under another category (the parent is created "
                        "when absent). A category that already exists is a valid no-op."),
         {text("name", "The new category's name."),
          text("parent", "Optional parent category to nest it under (by name).")},
         {QStringLiteral("name")},
         QStringLiteral("MCP: create category"),
         createCategoryTool},
        {QStringLiteral("update_category"),
         QStringLiteral("Renames, moves, or deletes a codex category. Provide \"category\" (the "
                        "one to change) and one of: \"new_name\" to rename; \"parent\" to move "
                        "it under another category (an empty string makes it top-level; the "
                        "parent is created when absent); or \"delete\": true to remove it, "
                        "promoting its subcategories and entities to its parent. A move that "
                        "would nest a category inside its own subcategory is refused."),
         {text("category", "The category to change (by name)."),
          text("new_name", "A new name for the category."),
          text("parent", "Move it under this category (empty = top-level)."),
          typed("delete", "boolean", "Delete the category (promotes its contents to its parent).")},
         {QStringLiteral("category")},
         QStringLiteral("MCP: update category"),
         updateCategoryTool},
        {QStringLiteral("add_field"),
         QStringLiteral("Defines a typed field on a codex category's schema (or replaces the "
                        "same-named field already on it). \"type\" is text (default), number, "
                        "boolean, date, reference, choice, or url; a choice field needs an "
                        "\"options\" list. The field then applies to every entity in the "
                        "category and its subcategories."),
         {text("category", "The category to add the field to (by name)."),
          text("label", "The field's display label, e.g. \"Eye Color\"."),
          text("type", "text | number | boolean | date | reference | choice | url."),
          typed("options", "array", "Allowed values (choice fields only)."),
          typed("required", "boolean", "Whether entities must supply a value."),
          text("description", "Optional help text for the field.")},
         {QStringLiteral("category"), QStringLiteral("label")},
         QStringLiteral("MCP: add field"),
         withLists(addFieldTool)},
        {QStringLiteral("remove_field"),
         QStringLiteral("Removes a field from a codex category's own schema. Existing entity "
                        "values under the field are kept (so the removal is reversible). An "
                        "inherited field must be removed from the parent category that defines "
                        "it."),
         {text("category", "The category to edit (by name)."),
          text("field", "The field's label or key.")},
         {QStringLiteral("category"), QStringLiteral("field")},
         QStringLiteral("MCP: remove field"),
         removeFieldTool},
        {QStringLiteral("move_field"),
         QStringLiteral("Reorders a field within a codex category's own schema, changing the "
                        "order fields are shown. \"position\" is a 0-based index (clamped to the "
                        "valid range)."),
         {text("category", "The category to edit (by name)."),
          text("field", "The field's label or key."),
          typed("position", "integer", "The 0-based index to move it to.")},
         {QStringLiteral("category"), QStringLiteral("field"), QStringLiteral("position")},
         QStringLiteral("MCP: move field"),
         moveFieldTool},
        {QStringLiteral("create_entity"),
         QStringLiteral("Creates a codex entity. The category is created when absent; extra "
                        "fields are created as text fields on it."),
         {text("name", "The new entity's name (must not exist yet)."),
          text("category", "The category to file it under."),
          text("summary", "A one-paragraph summary."),
          typed("fields", "object", "Extra field values as label -> value.")},
         {QStringLiteral("name"), QStringLiteral("category")},
         QStringLiteral("MCP: create entity"),
         createEntityTool},
        {QStringLiteral("update_entity"),
         QStringLiteral("Sparse update of one entity: only the provided keys change, absent keys "
                        "leave the entity untouched. \"new_name\" renames it; \"category\" moves "
                        "it to another category (created when absent). \"aliases\" and \"tags\" "
                        "replace their whole set; an empty \"born\"/\"died\" string clears that "
                        "date. \"fields\" is for CUSTOM fields only -- a built-in property named "
                        "there is refused."),
         {text("entity", "The entity's name or alias."),
          text("id", "The entity's id, when the name is ambiguous."),
          text("new_name", "Rename the entity to this (must not collide with another entity)."),
          text("category", "Move the entity into this category (created when absent)."),
          typed("fields", "object", "CUSTOM text field values as label -> value."),
          typed("aliases", "array", "The replacement alias set."),
          text("born", "Birth date in the project calendar; \"\" clears it."),
          text("died", "Death date in the project calendar; \"\" clears it."),
          typed("tags", "array", "The replacement tag set."),
          typed("references", "object", "Reference field values as label -> target entity name."),
          typed("timed_values", "objects",
                "The replacement state-over-time set: objects of {field, when, value}, dates in "
                "the project calendar; [] clears it.")},
         {QStringLiteral("entity")},
         QStringLiteral("MCP: update entity"),
         withLists(updateEntityTool)},
        {QStringLiteral("delete_object"),
         QStringLiteral("Deletes any titled object (entity, document, map, spreadsheet, timeline "
                        "event, ...) by name and states what type it deleted. One undo step."),
         {text("name", "The object's title or name."),
          text("id", "The object's id, when the name is ambiguous.")},
         {QStringLiteral("name")},
         QStringLiteral("MCP: delete object"),
         deleteObjectTool},
        {QStringLiteral("merge_entities"),
         QStringLiteral("Merges the source entity into the target: fills gaps in the target, "
                        "re-points every reference from the source, then removes the source. "
                        "One undo step."),
         {text("source", "The entity to merge away."),
          text("target", "The entity that survives."),
          text("source_id", "The source's id, when its name is ambiguous."),
          text("target_id", "The target's id, when its name is ambiguous.")},
         {QStringLiteral("source"), QStringLiteral("target")},
         QStringLiteral("MCP: merge entities"),
         mergeEntitiesTool},
        {QStringLiteral("split_entity"),
         QStringLiteral("Carves a new entity off an existing one (the inverse of "
                        "merge_entities): the new entity is created in the source's category, "
                        "copying the chosen fields (and optionally the lifespan). The source is "
                        "left intact -- you then divide the references between the two by "
                        "hand."),
         {text("source", "The entity to split (name or alias)."),
          text("source_id", "The source's id, when its name is ambiguous."),
          text("new_name", "The new entity's name (must not collide with an existing one)."),
          typed("fields", "array",
                "Field labels/keys to copy into the new entity (omit to copy none)."),
          typed("copy_lifespan", "boolean", "Also copy the source's birth/death instants.")},
         {QStringLiteral("source"), QStringLiteral("new_name")},
         QStringLiteral("MCP: split entity"),
         splitEntityTool},
        {QStringLiteral("set_visibility"),
         QStringLiteral("Restricts an object to the named audiences (an empty array makes it "
                        "visible to everyone). Audience names the project has not seen yet are "
                        "added to its registry."),
         {text("name", "The object's title or name."),
          text("id", "The object's id, when the name is ambiguous."),
          typed("audiences", "array",
                "The audiences that may see the object; empty means everyone.")},
         {QStringLiteral("name"), QStringLiteral("audiences")},
         QStringLiteral("MCP: set visibility"),
         withLists(setVisibilityTool)},
        {QStringLiteral("set_ai_exclusion"),
         QStringLiteral("Toggles whether an object is excluded from AI features (per-object "
                        "privacy). When excluded, its content is withheld from the agent's world "
                        "snapshot, the semantic/RAG index, and canon-consistency checks. Pass "
                        "\"excluded\": false to include it again."),
         {text("name", "The object's title or name."),
          text("id", "The object's id, when the name is ambiguous."),
          typed("excluded", "boolean", "true to hide it from AI, false to include it again.")},
         {QStringLiteral("name"), QStringLiteral("excluded")},
         QStringLiteral("MCP: set AI exclusion"),
         setAiExclusionTool},
        {QStringLiteral("add_comment"),
         QStringLiteral("Adds a review comment on a named object (Markdown body permitted)."),
         {text("target", "The annotated object's title or name."),
          text("target_id", "The annotated object's id, when the name is ambiguous."),
          text("body", "The comment text."),
          text("author", "The display author; defaults to \"Claude\"."),
          text("anchor", "An optional locator within the target (e.g. a quoted snippet).")},
         {QStringLiteral("target"), QStringLiteral("body")},
         QStringLiteral("MCP: add comment"),
         addCommentTool},
        {QStringLiteral("list_comments"),
         QStringLiteral("Lists comment threads: for one target, or grouped by target across the "
                        "whole project. Only threads with open work unless include_resolved is "
                        "true."),
         {text("target", "Limit to one object's comments (title or name)."),
          text("target_id", "The target's id, when the name is ambiguous."),
          typed("include_resolved", "boolean", "Include fully resolved threads too.")},
         {},
         {},
         listCommentsTool},
        {QStringLiteral("reply_comment"),
         QStringLiteral("Posts a threaded reply to an existing comment (address it by the id "
                        "list_comments prints). The reply shares the original's target and joins "
                        "its thread."),
         {text("comment", "The id of the comment to reply to."),
          text("body", "The reply text."),
          text("author", "The display author; defaults to \"Claude\".")},
         {QStringLiteral("comment"), QStringLiteral("body")},
         QStringLiteral("MCP: reply to comment"),
         replyCommentTool},
        {QStringLiteral("resolve_comment"),
         QStringLiteral("Marks a comment resolved (or reopens it with resolved: false). Address "
                        "it by the id list_comments prints."),
         {text("comment", "The id of the comment to resolve."),
          typed("resolved", "boolean", "true (default) to resolve, false to reopen.")},
         {QStringLiteral("comment")},
         QStringLiteral("MCP: resolve comment"),
         resolveCommentTool},
    };
}

} // namespace

// Turns each row into a tool on the server. The handlers keep references to the workspace and,
// directly or through the lists, to the log, so both must live as long as the server can still
// call them. Two examples: "search" has no label and its handler calls searchTool directly, while
// "move_field" carries "MCP: move field" and its handler passes moveFieldTool to runMutation()
// under that label.
void registerMcpWorldTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    // Comes before the registrations, so no handler added below can use the lists before they have
    // been tied to this workspace.
    log.lists.follow(workspace);
    // The loop keeps the returned table alive until it ends, so the temporary is fine here. The
    // reference is not const because each row's body is moved into its handler; a row is therefore
    // used up by its pass and must not be read afterwards.
    for (WorldTool& tool : worldTools(log.lists)) {
        // Name and description are copied out of the row, and the arguments and required names are
        // merged into one schema. The definition is then moved into whichever registration applies
        // below.
        McpToolDef definition{tool.name, tool.description,
                              objectSchema(tool.properties, tool.required)};
        // The undo label alone decides how a tool runs; no other flag marks it as reading or
        // editing. The test is made once, at registration, so the choice is fixed for the
        // handler's lifetime.
        if (tool.undoLabel.isEmpty()) {
            // The handler owns its body, because the table is destroyed when the loop ends. It
            // captures no log, since a read-only call makes no entry and opens no undo step.
            server.registerTool(std::move(definition),
                                [&workspace, body = std::move(tool.body)](
                                    const QJsonObject& arguments) {
                                    return body(workspace, arguments);
                                });
            // Needed because the definition and the body have just been moved away. Falling
            // through would register the tool a second time with whatever the moves left behind.
            continue;
        }
        // The label is copied and the body moved into the handler, which may be called many times,
        // so both have to stay in it unchanged from one call to the next.
        server.registerTool(
            std::move(definition),
            [&workspace, &log, label = tool.undoLabel,
             body = std::move(tool.body)](const QJsonObject& arguments) {
                // The body is wrapped so that runMutation() can surround it with the undo step,
                // the save and the log entry. The wrapper borrows the handler's body and this
                // call's arguments by reference, so it is valid only while this call runs and must
                // not be stored or run later.
                return runMutation(workspace, log, label,
                                   [&] { return body(workspace, arguments); });
            });
    }
}

} // namespace ks::app
