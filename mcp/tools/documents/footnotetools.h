#pragma once
// The footnote tools: list a document's notes in reader numbering, and add, update or remove
// one note record. They never touch the body; where a "[^id]" marker is missing or left
// behind, their result says so.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::core {
class Project;
class UndoStack;
} // namespace ks::core

namespace ks::app {

class Workspace;
struct McpChangeLog;

McpToolResult listFootnotes(core::Project& project, const QJsonObject& arguments);
// Each editing tool pushes exactly one command replacing the document's notes on success,
// and nothing on failure.
McpToolResult addFootnote(core::Project& project, core::UndoStack& undoStack,
                          const QJsonObject& arguments);
McpToolResult updateFootnote(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments);
McpToolResult removeFootnote(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments);

// Registers list_footnotes, add_footnote, update_footnote and remove_footnote, in this
// order; the editing ones run as one undo step saved at once.
void registerMcpFootnoteTools(McpServer& server, Workspace& workspace, McpChangeLog& log);

} // namespace ks::app
