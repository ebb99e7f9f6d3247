#pragma once
// The two privacy settings every content object carries: the audiences it is visible to,
// and whether it is excluded from AI. Only objects of the open project are changed.

#include "mcp/server/listreads.h"
#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

// The audiences sent are merged with what another program set since the session last set
// them (listreads.h); the reply names the set stored.
McpToolResult setVisibilityTool(Workspace& workspace, const QJsonObject& arguments,
                                McpListReads& lists);
McpToolResult setAiExclusionTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace ks::app
