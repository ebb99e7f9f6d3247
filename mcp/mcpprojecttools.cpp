/*
 * The last group registerMcpToolGroups calls; it adds nothing to the server.
 */
#include "mcp/mcpprogram.h"

namespace ks::app {

void registerMcpProjectTools(McpServer&, Workspace&, McpChangeLog&)
{
}

} // namespace ks::app
