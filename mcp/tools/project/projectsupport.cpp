/*
 * Supplies what the project tools share: building their JSON schemas, registering them, reading
 * their arguments and finding entities by name. A definition from toolDef goes with a body into
 * one of the add functions, which wraps the body in a handler and gives it to the server. On a
 * call, reading bodies run directly, while editing bodies run inside runMutation with the undo
 * label and the change log. Bodies then use the text readers and findEntityByName, which report
 * problems through empty text or an error string.
 */
#include "mcp/tools/project/projectsupport.h"

#include "app/storage/workspace.h"
#include "core/undostack.h"
#include "mcp/server/session.h"

#include <QJsonArray>

namespace ks::app::projecttools {

QJsonObject schemaProperty(const QString& type, const QString& description)
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("description"), description}};
}

QJsonObject stringProperty(const QString& description)
{
    return schemaProperty(QStringLiteral("string"), description);
}

QJsonObject booleanProperty(const QString& description)
{
    return schemaProperty(QStringLiteral("boolean"), description);
}

QJsonObject integerProperty(const QString& description)
{
    return schemaProperty(QStringLiteral("integer"), description);
}

QJsonObject objectProperty(const QString& description)
{
    return schemaProperty(QStringLiteral("object"), description);
}

// Items is the schema of one element, so a list of names passes a string property here.
QJsonObject arrayProperty(const QString& description, const QJsonObject& items)
{
    QJsonObject property = schemaProperty(QStringLiteral("array"), description);
    property.insert(QStringLiteral("items"), items);
    return property;
}

QJsonObject toolSchema(const QJsonObject& properties, const QStringList& required)
{
    QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")},
                       {QStringLiteral("properties"), properties}};
    // The "required" key is left out when nothing is required, so a tool without arguments gets
    // just the type and an empty properties object.
    if (!required.isEmpty())
        schema.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    return schema;
}

McpToolDef toolDef(const char* name, const QString& description, const QJsonObject& schema)
{
    return {QString::fromLatin1(name), description, schema};
}

// The handlers keep references to the workspace and the log, which outlive the server, and
// ask the workspace for its project on every call: a reload replaces it.

void addReadingTool(McpServer& server, Workspace& workspace, McpToolDef definition,
                    ReadingBody body)
{
    // The body is moved into the handler, which owns it from then on.
    server.registerTool(std::move(definition),
                        [&workspace, body = std::move(body)](const QJsonObject& arguments) {
                            return body(*workspace.project(), arguments);
                        });
}

void addWorkspaceTool(McpServer& server, Workspace& workspace, McpToolDef definition,
                      WorkspaceBody body)
{
    server.registerTool(std::move(definition),
                        [&workspace, body = std::move(body)](const QJsonObject& arguments) {
                            return body(workspace, arguments);
                        });
}

void addEditingTool(McpServer& server, Workspace& workspace, McpChangeLog& log,
                    McpToolDef definition, const QString& undoLabel, EditingBody body)
{
    // The label is captured by value because the caller's string may be a temporary that is gone
    // once registration returns.
    server.registerTool(
        std::move(definition),
        [&workspace, &log, undoLabel, body = std::move(body)](const QJsonObject& arguments) {
            // The inner lambda borrows the arguments and the body, so it is valid only during this
            // call. It asks for the project when it runs, not before.
            return runMutation(workspace, log, undoLabel, [&workspace, &body, &arguments] {
                return body(*workspace.project(), workspace.undoStack(), arguments);
            });
        });
}

void addWorkspaceEditingTool(McpServer& server, Workspace& workspace, McpChangeLog& log,
                             McpToolDef definition, const QString& undoLabel,
                             WorkspaceEditingBody body)
{
    // Differs from addEditingTool only in also handing the workspace to the body.
    server.registerTool(
        std::move(definition),
        [&workspace, &log, undoLabel, body = std::move(body)](const QJsonObject& arguments) {
            return runMutation(workspace, log, undoLabel, [&workspace, &body, &arguments] {
                return body(*workspace.project(), workspace.undoStack(), workspace, arguments);
            });
        });
}

QString rawText(const QJsonObject& arguments, QLatin1StringView key)
{
    // A missing key and a value that is not a string both give empty text; callers that must tell
    // absent from empty check contains first.
    return arguments.value(key).toString();
}

QString trimmedText(const QJsonObject& arguments, QLatin1StringView key)
{
    return rawText(arguments, key).trimmed();
}

// Lowercased so that keyword arguments can be compared without regard to case.
QString wordText(const QJsonObject& arguments, QLatin1StringView key)
{
    return trimmedText(arguments, key).toLower();
}

QString boardLabel(const QString& board)
{
    return board.isEmpty() ? QStringLiteral("(default)") : board;
}

QString excludedFromAiMessage(const QString& name)
{
    return QStringLiteral("'%1' is excluded from AI and cannot be changed.").arg(name);
}

// An entity matches at most once, even if its name and an alias share a key, so it cannot become
// ambiguous with itself.
bool entityMatchesName(const core::Entity& entity, const QString& name)
{
    const QString target = nameKey(name);
    if (nameKey(entity.name()) == target)
        return true;
    for (const QString& alias : entity.aliases())
        if (nameKey(alias) == target)
            return true;
    return false;
}

// Excluded entities never enter the matches, so a visible entity is found even when an excluded
// one shares its name. If only an excluded one matches, refuseExcluded decides between saying so
// and answering as if no such entity existed.
core::Entity* findEntityByName(core::Project& project, const QString& name,
                               bool refuseExcluded, QString& error)
{
    std::vector<core::Entity*> matches;
    bool excludedSeen = false;
    for (const core::ContentId& id : project.ids()) {
        core::Entity* entity = project.findAs<core::Entity>(id);
        if (!entity || !entityMatchesName(*entity, name))
            continue;
        if (entity->aiExcluded())
            excludedSeen = true;
        else
            matches.push_back(entity);
    }
    // The pointer still belongs to the project; callers must not delete it.
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty())
        error = refuseExcluded && excludedSeen
                    ? excludedFromAiMessage(name)
                    : QStringLiteral("No entity named '%1' exists.").arg(name);
    else
        error = QStringLiteral("The name '%1' matches %2 entities; make the name unique in the "
                               "desktop app, or use a more specific name.")
                    .arg(name, QString::number(matches.size()));
    return nullptr;
}

int countAiExcludedDocuments(const core::Project& project)
{
    int count = 0;
    for (const core::ContentId& id : project.ids())
        if (const auto* document = project.findAs<core::Document>(id);
            document && document->aiExcluded())
            ++count;
    return count;
}

} // namespace ks::app::projecttools
