#pragma once
// What the project tools (sources, planning, languages, tabletop, export and import) share:
// the schema builders, the binding of a tool body to its handler, the argument readers and
// the lookups of objects by name with their messages. Objects excluded from AI are invisible
// to every lookup here; nothing keeps state between calls, since a reload may replace every
// object of the project.

#include "core/document.h"
#include "core/entity.h"
#include "core/language.h"
#include "core/project.h"
#include "core/randomtable.h"
#include "core/source.h"
#include "core/statblock.h"
#include "core/task.h"
#include "mcp/server/server.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ks::core {
class UndoStack;
}

namespace ks::app {

class Workspace;
struct McpChangeLog;

namespace projecttools {

// ---- Input schemas -------------------------------------------------------------------

// {"type": type, "description": description}; the description is present even when empty.
QJsonObject schemaProperty(const QString& type, const QString& description);
QJsonObject stringProperty(const QString& description);
QJsonObject booleanProperty(const QString& description);
QJsonObject integerProperty(const QString& description);
QJsonObject objectProperty(const QString& description);
QJsonObject arrayProperty(const QString& description, const QJsonObject& items);
// {"type": "object", "properties": ...}, with "required" only when the list is not empty.
QJsonObject toolSchema(const QJsonObject& properties, const QStringList& required = {});

// ---- Handlers ------------------------------------------------------------------------

using ReadingBody = std::function<McpToolResult(const core::Project&, const QJsonObject&)>;
using EditingBody =
    std::function<McpToolResult(core::Project&, core::UndoStack&, const QJsonObject&)>;
using WorkspaceBody = std::function<McpToolResult(Workspace&, const QJsonObject&)>;
using WorkspaceEditingBody = std::function<McpToolResult(core::Project&, core::UndoStack&,
                                                         Workspace&, const QJsonObject&)>;

McpToolDef toolDef(const char* name, const QString& description, const QJsonObject& schema);

// Read-only: the body runs directly on the project of the moment; no undo step, no save.
void addReadingTool(McpServer& server, Workspace& workspace, McpToolDef definition,
                    ReadingBody body);
// Read-only bodies that write files beside the project or need its folder.
void addWorkspaceTool(McpServer& server, Workspace& workspace, McpToolDef definition,
                      WorkspaceBody body);
// Editing: the body runs as one undo step under the label, saved at once and logged.
void addEditingTool(McpServer& server, Workspace& workspace, McpChangeLog& log,
                    McpToolDef definition, const QString& undoLabel, EditingBody body);
void addWorkspaceEditingTool(McpServer& server, Workspace& workspace, McpChangeLog& log,
                             McpToolDef definition, const QString& undoLabel,
                             WorkspaceEditingBody body);

// ---- Arguments -----------------------------------------------------------------------

// The argument's string as sent; any value that is not a JSON string reads as empty.
QString rawText(const QJsonObject& arguments, QLatin1StringView key);
// The same, trimmed.
QString trimmedText(const QJsonObject& arguments, QLatin1StringView key);
// A word from a fixed set: trimmed and lower-cased.
QString wordText(const QJsonObject& arguments, QLatin1StringView key);

// ---- Names ---------------------------------------------------------------------------

// Two names are the same when equal after trimming and lower-casing both.
inline QString nameKey(const QString& name) { return name.trimmed().toLower(); }

inline const QString& storedName(const core::Document& object) { return object.title(); }
inline const QString& storedName(const core::Language& object) { return object.name(); }
inline const QString& storedName(const core::RandomTable& object) { return object.title(); }
inline const QString& storedName(const core::StatBlock& object) { return object.title(); }
inline const QString& storedName(const core::Task& object) { return object.title(); }

// "(default)" for the empty board name, else the name.
QString boardLabel(const QString& board);

// "'%1' is excluded from AI and cannot be changed."
QString excludedFromAiMessage(const QString& name);

// Every object of kind T whose compared text (the stored name unless a key is given) is the
// same name, in id order. Matches excluded from AI are left out and only noted.
template <typename T, typename P, typename Key>
auto objectsNamed(P& project, const QString& name, bool& excludedSeen, Key key)
{
    using Pointer = decltype(project.template findAs<T>(core::ContentId()));
    const QString target = nameKey(name);
    std::vector<Pointer> matches;
    for (const core::ContentId& id : project.ids()) {
        Pointer object = project.template findAs<T>(id);
        if (!object || nameKey(key(*object)) != target)
            continue;
        if (object->aiExcluded())
            excludedSeen = true;
        else
            matches.push_back(object);
    }
    return matches;
}

template <typename T, typename P>
auto objectsNamed(P& project, const QString& name, bool& excludedSeen)
{
    return objectsNamed<T>(project, name, excludedSeen,
                           [](const T& object) -> const QString& { return storedName(object); });
}

inline QString candidateText(const core::Task& task)
{
    return QStringLiteral("'%1' (board %2, status %3)")
        .arg(task.title(), boardLabel(task.board()), task.status());
}
template <typename T>
QString candidateText(const T& object)
{
    return QStringLiteral("'%1'").arg(storedName(object));
}

// The one object of kind T with that name, or null with the message in error: "No %1 named
// '%2' exists." (or the AI-exclusion refusal for an editing lookup that matched only excluded
// objects), or the ambiguity message listing the candidates.
template <typename T, typename P>
auto findNamedObject(P& project, const QString& name, const QString& kindWord,
                     bool refuseExcluded, QString& error)
    -> decltype(project.template findAs<T>(core::ContentId()))
{
    bool excludedSeen = false;
    const auto matches = objectsNamed<T>(project, name, excludedSeen);
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty()) {
        error = refuseExcluded && excludedSeen
                    ? excludedFromAiMessage(name)
                    : QStringLiteral("No %1 named '%2' exists.").arg(kindWord, name);
        return nullptr;
    }
    QStringList candidates;
    for (const auto* match : matches)
        candidates.append(candidateText(*match));
    error = QStringLiteral("The name '%1' matches %2 %3s: %4. Make the name unique in the "
                           "desktop app, or use a more specific name.")
                .arg(name, QString::number(matches.size()), kindWord,
                     candidates.join(QStringLiteral("; ")));
    return nullptr;
}

// Whether the name is the entity's name or one of its aliases.
bool entityMatchesName(const core::Entity& entity, const QString& name);
// The one entity with that name or alias, or null with the message in error.
core::Entity* findEntityByName(core::Project& project, const QString& name,
                               bool refuseExcluded, QString& error);

// How many documents are excluded from AI.
int countAiExcludedDocuments(const core::Project& project);

inline QString joinLines(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace projecttools
} // namespace ks::app
