#pragma once
// The continuity tools: every conflict of the timelines and of the writer's continuity
// rules, the rules listed, and rules added and removed by name. A rule says that one field
// of one entity must (or must not) hold a value, at one story moment or at any time. The
// editing bodies push one command with the whole new rule list; the caller runs them as one
// undo step.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

namespace datatools {

McpToolResult getConflictsTool(Workspace& workspace);
McpToolResult listContinuityRulesTool(Workspace& workspace);
McpToolResult createContinuityRuleTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult deleteContinuityRuleTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace datatools
} // namespace ks::app
