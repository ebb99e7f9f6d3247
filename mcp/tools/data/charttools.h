#pragma once
// The chart tools: one chart's data as text, a chart created, and any part of a chart
// replaced. Each editing body pushes one command; the caller runs it as one undo step.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

namespace datatools {

McpToolResult getChartTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult createChartTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult updateChartTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace datatools
} // namespace ks::app
