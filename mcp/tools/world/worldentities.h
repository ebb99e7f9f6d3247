#pragma once
// Editing codex entities: creating one, a sparse update of any part of one, and deleting any
// titled object. Every check comes before the first command is pushed; the caller runs the
// body as one undo step.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

McpToolResult createEntityTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult updateEntityTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult deleteObjectTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace ks::app
