#pragma once
// The timeline tools: reading every timeline (or one) with its events and the project's
// eras, creating a dated event, and changing an event named by its title. Dates are read
// and written in the project's own calendar. Every editing body pushes commands only; the
// caller runs it as one undo step.

#include "mcp/server/listreads.h"
#include "mcp/server/server.h"

#include <QJsonObject>
#include <QString>

namespace ks::core {
class Project;
}

namespace ks::app {

class Workspace;

namespace datatools {

// The participants each event shows count as read; a participant list sent is merged with
// what another program changed in it since (listreads.h).
McpToolResult getTimelineTool(Workspace& workspace, const QJsonObject& arguments,
                              McpListReads& lists);
McpToolResult createTimelineEventTool(Workspace& workspace, const QJsonObject& arguments,
                                      McpListReads& lists);
McpToolResult updateTimelineEventTool(Workspace& workspace, const QJsonObject& arguments,
                                      McpListReads& lists);

// "## Eras" and one line per era in stored order; empty when the project has none.
QString erasSection(const core::Project& project);

} // namespace datatools
} // namespace ks::app
