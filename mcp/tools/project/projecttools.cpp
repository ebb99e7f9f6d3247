/*
 * Adds the project tools to the MCP server by passing the same server, workspace and change log
 * down through group functions to the functions that register the tools themselves. The calls run
 * straight through with nothing returned or tested, so their order here is the order of
 * registration. Dice, export and text extraction are registered without the change log; the other
 * registration functions receive it. Nothing is kept here between calls.
 */
#include "mcp/tools/project/projecttools.h"

#include "mcp/server/program.h"

namespace ks::app {

void registerPlanningTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    projecttools::registerTaskTools(server, workspace, log);
    projecttools::registerPlotThreadTools(server, workspace, log);
    projecttools::registerBeatSheetTools(server, workspace, log);
}

void registerTtrpgTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    projecttools::registerStatBlockTools(server, workspace, log);
    projecttools::registerRandomTableTools(server, workspace, log);
    projecttools::registerDiceTools(server, workspace);
}

void registerExportImportTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    projecttools::registerExportTools(server, workspace);
    projecttools::registerExtractTextTool(server, workspace);
    projecttools::registerImportTool(server, workspace, log);
    projecttools::registerContentPackTools(server, workspace, log);
}

void registerMcpProjectTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    registerSourceTools(server, workspace, log);
    registerPlanningTools(server, workspace, log);
    registerLanguageTools(server, workspace, log);
    registerTtrpgTools(server, workspace, log);
    registerExportImportTools(server, workspace, log);
}

} // namespace ks::app
