#pragma once
// Shaping the codex schema: creating, renaming, moving and deleting categories, and adding,
// removing and reordering the typed fields of one. Every body pushes commands only; the
// caller runs it as one undo step.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

McpToolResult createCategoryTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult updateCategoryTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult addFieldTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult removeFieldTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult moveFieldTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace ks::app
