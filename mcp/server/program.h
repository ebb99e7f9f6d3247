#pragma once
// The MCP server program: start-up, the line loop over standard input and output, and the
// registration of every tool group.

#include "app/storage/workspace.h"

#include <QString>

namespace ks::app {

class McpServer;
struct McpChangeLog;

// Where the server keeps working copies of single project files: "workingcopies-mcp" and
// "backups/<file's complete base name>" in its application data folder.
WorkingCopyLayout mcpWorkingCopyLayout(const QString& projectFilePath);

// Registers every tool group in the order tools/list shows them.
void registerMcpToolGroups(McpServer& server, Workspace& workspace, McpChangeLog& log);

// The whole program; returns the exit code.
int runServer(int argc, char** argv);

// The tool groups that later parts of the server fill in.
void registerMcpWorldTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerMcpDocumentTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerMcpDataTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerMcpProjectTools(McpServer& server, Workspace& workspace, McpChangeLog& log);

} // namespace ks::app
