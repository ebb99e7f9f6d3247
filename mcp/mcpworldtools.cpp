/*
 * Defines a registration function whose empty body adds no tools.
 */
#include "mcp/mcpprogram.h"

namespace ks::app {

void registerMcpWorldTools(McpServer&, Workspace&, McpChangeLog&)
{
}

} // namespace ks::app
