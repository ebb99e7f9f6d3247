#pragma once
// The tool that adds a document to the manuscript tree, last among its siblings.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::core {
class Project;
class UndoStack;
}

namespace ks::app {

// Refuses a title that any document already has (documents excluded from AI included), so
// every document stays addressable by name. Pushes one command.
McpToolResult createDocument(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments);

} // namespace ks::app
