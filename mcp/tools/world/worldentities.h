#pragma once
// Editing codex entities: creating one, a sparse update of any part of one, and deleting any
// titled object. Every check comes before the first command is pushed; the caller runs the
// body as one undo step.

#include "mcp/server/listreads.h"
#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::core {
class Entity;
}

namespace ks::app {

class Workspace;

McpToolResult createEntityTool(Workspace& workspace, const QJsonObject& arguments);
// Aliases, tags and timed values sent are merged with what changed since the session read
// them (listreads.h).
McpToolResult updateEntityTool(Workspace& workspace, const QJsonObject& arguments,
                               McpListReads& lists);
// The lists of an entity as the session's lists keep them: "aliases", "tags" and
// "timed_values" (each told apart by its field and instant).
QJsonArray entityListJson(const QString& list, const core::Entity& entity);
McpToolResult deleteObjectTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace ks::app
