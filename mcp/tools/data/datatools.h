#pragma once
// The data tool groups of the MCP server: timelines with eras and continuity, the calendar,
// spreadsheets with charts, and maps with media. registerMcpDataTools
// (mcp/server/program.h) calls them once, in this order, which is their order in tools/list.

namespace ks::app {

class McpServer;
class Workspace;
struct McpChangeLog;

void registerTimelineTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerCalendarTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerSpreadsheetTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerMapMediaTools(McpServer& server, Workspace& workspace, McpChangeLog& log);

} // namespace ks::app
