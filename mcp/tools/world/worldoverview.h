#pragma once
// The agent's bearings: one page about the open project, and a search by title, alias and
// document text across the project and its mounted libraries.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

McpToolResult getProjectOverview(Workspace& workspace);
McpToolResult searchTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace ks::app
