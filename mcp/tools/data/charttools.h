#pragma once
// The chart tools: one chart's data as text, a chart created, and any part of a chart
// replaced. Each editing body pushes one command; the caller runs it as one undo step.

#include "mcp/server/listreads.h"
#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

namespace datatools {

// The categories and series shown count as read; categories or series sent are merged with
// what another program changed in them since (listreads.h).
McpToolResult getChartTool(Workspace& workspace, const QJsonObject& arguments,
                           McpListReads& lists);
McpToolResult createChartTool(Workspace& workspace, const QJsonObject& arguments,
                              McpListReads& lists);
McpToolResult updateChartTool(Workspace& workspace, const QJsonObject& arguments,
                              McpListReads& lists);

} // namespace datatools
} // namespace ks::app
