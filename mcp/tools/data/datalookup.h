#pragma once
// What the data tools (timelines, eras, continuity, the calendar, spreadsheets, charts, maps
// and media) share: their schema properties, the binding of a tool body to its handler, the
// lookups of an object by title and of an entity by name or alias, and the texts that
// several tools answer with. Titles are looked up in the open project only; entities also in
// the mounted libraries. Objects excluded from AI never match. Nothing is kept between calls,
// since a reload may replace every object.

#include "core/id.h"
#include "mcp/server/server.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace ks::core {
class Entity;
class Project;
} // namespace ks::core

namespace ks::app {

class Workspace;
struct McpChangeLog;

namespace datatools {

// ---- Input schemas -------------------------------------------------------------------

QJsonObject numberProperty(const QString& description);
QJsonObject objectProperty(const QString& description);
// An array of strings.
QJsonObject stringArrayProperty(const QString& description);
// An array of objects, their members described only in the text.
QJsonObject objectArrayProperty(const QString& description);

// ---- Handlers ------------------------------------------------------------------------

using WorkspaceReader = std::function<McpToolResult(Workspace&)>;
using ArgumentsBody = std::function<McpToolResult(Workspace&, const QJsonObject&)>;

// Read-only: the handler returns the body's result, nothing pushed or saved.
void addReadingTool(McpServer& server, Workspace& workspace, McpToolDef definition,
                    ArgumentsBody body);
// Read-only, ignoring any arguments sent.
void addListingTool(McpServer& server, Workspace& workspace, McpToolDef definition,
                    WorkspaceReader body);
// Editing: one undo step under the label, undone when the body fails, saved and logged when
// it succeeds.
void addEditingTool(McpServer& server, Workspace& workspace, McpChangeLog& log,
                    McpToolDef definition, const QString& undoLabel, ArgumentsBody body);

// ---- Arguments -----------------------------------------------------------------------

// The argument read as a JSON string and trimmed; any other value reads as empty.
QString textArgument(const QJsonObject& arguments, QLatin1StringView key);
// A date or value argument: a string, a number (read as digits) or a boolean as text,
// trimmed; null, arrays and objects read as empty.
QString scalarArgument(const QJsonObject& arguments, QLatin1StringView key);
QString scalarText(const QJsonValue& value);
// A text argument whose empty value clears what it names: a string (trimmed) or null (empty).
// Any other JSON type gives no value and the refusal in `error`, instead of reading as empty
// and clearing the value behind the agent's back.
std::optional<QString> clearingTextArgument(const QJsonObject& arguments, QLatin1StringView key,
                                            QString& error);
// A JSON value as the agent wrote it, for a refusal that names it.
QString jsonValueText(const QJsonValue& value);

// Equal after trimming and lower-casing both.
bool sameName(const QString& a, const QString& b);

// ---- Lookups -------------------------------------------------------------------------

// The one object of kind T in the open project whose title (a media item's caption) is the
// same name as the title. Objects excluded from AI do not match; a read reports them as
// missing, a change as excluded. On failure null, with the message in error. Instantiated
// for Chart, Map, Media, Spreadsheet and Timeline.
template <typename T>
T* resolveUniqueByTitle(Workspace& workspace, const QString& kindWord, const QString& title,
                        bool forChange, QString& error);

// The name of the first mounted library, in mount order, holding an object of kind T with
// that title; empty when none does.
template <typename T>
QString libraryHoldingTitle(Workspace& workspace, const QString& title);

// The one entity of the open project or a mounted library named or aliased so; null with
// the message in error otherwise.
core::Entity* findEntityByName(Workspace& workspace, const QString& name, QString& error);
bool entityMatchesName(const core::Entity& entity, const QString& name);

// The name of the entity the id names, for listings: empty for the null id and for an
// object excluded from AI, "(missing)" when the id names no entity.
QString referencedEntityName(Workspace& workspace, const core::ContentId& id);

// ---- Dates ---------------------------------------------------------------------------

// The failure for a date that the project calendar cannot read, quoting the text.
McpToolResult badDateResult(const QString& dateText);
// The instant a date text names in the project calendar; none for an empty or unreadable
// text.
std::optional<std::int64_t> parseDateMinute(const core::Project& project, const QString& text);

} // namespace datatools
} // namespace ks::app
