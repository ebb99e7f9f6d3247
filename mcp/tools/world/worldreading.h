#pragma once
// Reading the codex: one entity in full, the entities of a category, and a category's place
// in the tree with its field schema. They change nothing.

#include "mcp/server/listreads.h"
#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

// What it shows of the entity's lists (aliases, tags, state over time) counts as read.
McpToolResult getEntityTool(Workspace& workspace, const QJsonObject& arguments,
                            McpListReads& lists);
McpToolResult listCategoryTool(Workspace& workspace, const QJsonObject& arguments);
// The options of the category's own choice fields count as read.
McpToolResult getCategoryTool(Workspace& workspace, const QJsonObject& arguments,
                              McpListReads& lists);

} // namespace ks::app
