#pragma once
// The BibTeX import that add_source and import_file share.

#include "mcp/server/server.h"

#include <QString>

namespace ks::core {
class Project;
class UndoStack;
} // namespace ks::core

namespace ks::app::projecttools {

// Adds one source per BibTeX entry of the text, in text order; fails when none parses or
// the text is refused. origin names the text in a refusal: the file it was read from in
// quotes, or "the BibTeX text".
McpToolResult addSourcesFromBibTeX(core::Project& project, core::UndoStack& stack,
                                   const QString& text, const QString& origin);

} // namespace ks::app::projecttools
