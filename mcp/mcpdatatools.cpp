/*
 * Adds nothing to the server; registerMcpToolGroups calls it between the document and project
 * groups.
 */
#include "mcp/mcpprogram.h"

namespace ks::app {

void registerMcpDataTools(McpServer&, Workspace&, McpChangeLog&)
{
}

} // namespace ks::app
