#pragma once
// The timeline tools: reading every timeline (or one) with its events and the project's
// eras, creating a dated event, and changing an event named by its title. Dates are read
// and written in the project's own calendar. Every editing body pushes commands only; the
// caller runs it as one undo step.

#include "mcp/server/server.h"

#include <QJsonObject>
#include <QString>

namespace ks::core {
class Project;
}

namespace ks::app {

class Workspace;

namespace datatools {

McpToolResult getTimelineTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult createTimelineEventTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult updateTimelineEventTool(Workspace& workspace, const QJsonObject& arguments);

// "## Eras" and one line per era in stored order; empty when the project has none.
QString erasSection(const core::Project& project);

} // namespace datatools
} // namespace ks::app
