/*
 * Adds nothing to the server; registerMcpToolGroups calls it after the world tools.
 */
#include "mcp/mcpprogram.h"

namespace ks::app {

void registerMcpDocumentTools(McpServer&, Workspace&, McpChangeLog&)
{
}

} // namespace ks::app
