#pragma once
// The calendar tools: the project's in-world calendar shown as text, and its months,
// weekday cycle or era label replaced. Story moments are stored as minutes, so a changed
// calendar re-reads every stored date and moves none. The editing body pushes one command
// with the whole calendar; the caller runs it as one undo step.

#include "mcp/server/listreads.h"
#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

namespace datatools {

// The months and weekdays shown count as read; months or weekdays sent are merged with what
// another program changed in them since (listreads.h).
McpToolResult getCalendarTool(Workspace& workspace, McpListReads& lists);
McpToolResult updateCalendarTool(Workspace& workspace, const QJsonObject& arguments,
                                 McpListReads& lists);

} // namespace datatools
} // namespace ks::app
