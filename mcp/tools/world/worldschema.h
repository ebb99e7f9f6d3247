#pragma once
// Shaping the codex schema: creating, renaming, moving and deleting categories, and adding,
// removing and reordering the typed fields of one. Every body pushes commands only; the
// caller runs it as one undo step.

#include "mcp/server/listreads.h"
#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

McpToolResult createCategoryTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult updateCategoryTool(Workspace& workspace, const QJsonObject& arguments);
// The options sent for a choice field that is already one are merged with what another
// program changed in them since the session read them (listreads.h).
McpToolResult addFieldTool(Workspace& workspace, const QJsonObject& arguments,
                           McpListReads& lists);
// The key under which the session's lists keep a field's options.
QString fieldOptionsList(const QString& fieldKey);
McpToolResult removeFieldTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult moveFieldTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace ks::app
