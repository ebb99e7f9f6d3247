#pragma once
// Reading the codex: one entity in full, the entities of a category, and a category's place
// in the tree with its field schema. They change nothing.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

McpToolResult getEntityTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult listCategoryTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult getCategoryTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace ks::app
