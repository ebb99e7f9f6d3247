#pragma once
// The project tool groups of the MCP server: sources, planning (tasks, plot threads, the
// beat sheet), constructed languages, tabletop material, and export and import. They are
// registered last, in this order, by registerMcpProjectTools (mcp/server/program.h).

namespace ks::app {

class McpServer;
class Workspace;
struct McpChangeLog;

void registerSourceTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerPlanningTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerLanguageTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerTtrpgTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerExportImportTools(McpServer& server, Workspace& workspace, McpChangeLog& log);

namespace projecttools {

// The parts of the groups above, each in its own source file, registered in this order
// within their group.
void registerTaskTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerPlotThreadTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerBeatSheetTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerStatBlockTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerRandomTableTools(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerDiceTools(McpServer& server, Workspace& workspace);
void registerExportTools(McpServer& server, Workspace& workspace);
void registerExtractTextTool(McpServer& server, Workspace& workspace);
void registerImportTool(McpServer& server, Workspace& workspace, McpChangeLog& log);
void registerContentPackTools(McpServer& server, Workspace& workspace, McpChangeLog& log);

} // namespace projecttools
} // namespace ks::app
