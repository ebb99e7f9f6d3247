#pragma once
// The tools that concern the session as a whole: save, undo, the change transcript and a
// backup archive.

#include "mcp/server/server.h"
#include "mcp/server/session.h"

namespace ks::app {

class Workspace;

void registerMcpCoreTools(McpServer& server, Workspace& workspace, McpChangeLog& log);

McpToolResult undoLastTool(Workspace& workspace, McpChangeLog& log);
// Where backup_project writes: the desktop program's backups folder for the project's name,
// beside the server's own data folder under the same organization, so that the writer finds
// the agent's backups where Kestrine keeps its own and restores them from there.
QString desktopBackupsFolder(const QString& baseName);
// What it packs first takes in another program's changes: the session's log hears of them.
McpToolResult backupProjectTool(Workspace& workspace, McpChangeLog* log = nullptr);

} // namespace ks::app
