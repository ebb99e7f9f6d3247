#pragma once
// The tools that concern the session as a whole: save, undo, the change transcript and a
// backup archive.

#include "mcp/server/server.h"
#include "mcp/server/session.h"

namespace ks::app {

class Workspace;

void registerMcpCoreTools(McpServer& server, Workspace& workspace, McpChangeLog& log);

McpToolResult undoLastTool(Workspace& workspace, McpChangeLog& log);
McpToolResult backupProjectTool(Workspace& workspace);

} // namespace ks::app
