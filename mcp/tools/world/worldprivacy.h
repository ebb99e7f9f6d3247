#pragma once
// The two privacy settings every content object carries: the audiences it is visible to,
// and whether it is excluded from AI. Only objects of the open project are changed.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

McpToolResult setVisibilityTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult setAiExclusionTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace ks::app
