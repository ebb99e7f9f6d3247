#pragma once
// The BibTeX import that add_source and import_file share.

#include "mcp/mcpserver.h"

#include <QString>

namespace ks::core {
class Project;
class UndoStack;
} // namespace ks::core

namespace ks::app::projecttools {

// Adds one source per BibTeX entry of the text, in text order; fails when none parses.
McpToolResult addSourcesFromBibTeX(core::Project& project, core::UndoStack& stack,
                                   const QString& text);

} // namespace ks::app::projecttools
