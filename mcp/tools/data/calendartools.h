#pragma once
// The calendar tools: the project's in-world calendar shown as text, and its months,
// weekday cycle or era label replaced. Story moments are stored as minutes, so a changed
// calendar re-reads every stored date and moves none. The editing body pushes one command
// with the whole calendar; the caller runs it as one undo step.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

namespace datatools {

McpToolResult getCalendarTool(Workspace& workspace);
McpToolResult updateCalendarTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace datatools
} // namespace ks::app
