#pragma once
// Folding one codex entity into another, and carving a new entity off an existing one. The
// work is done by the merge and split builders; the tools resolve, check, push one command
// and report.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

McpToolResult mergeEntitiesTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult splitEntityTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace ks::app
