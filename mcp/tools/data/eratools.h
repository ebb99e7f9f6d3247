#pragma once
// The era tool: adding, removing and renaming the project's named eras, the labelled bands
// of story time behind every timeline. One call replaces the whole era list with one
// command; the caller runs the body as one undo step.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

namespace datatools {

McpToolResult manageErasTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace datatools
} // namespace ks::app
