#pragma once
// The tools with which an agent reads the manuscript: the whole document tree, and one
// document's metadata and body. Neither edits anything.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::core {
class Project;
}

namespace ks::app {

// The tree in reading order, two spaces of indent per level, each document with its kind
// and words. Documents excluded from AI are left out together with everything below them.
McpToolResult getManuscriptTree(const core::Project& project);

// The document the arguments name: its metadata lines, then its body (a rich-text body as
// plain text).
McpToolResult getDocument(core::Project& project, const QJsonObject& arguments);

} // namespace ks::app
