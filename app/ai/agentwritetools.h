#pragma once
// The act-mode write tools: ten tools through which the model changes the open project.
// Each call validates its arguments, finds its target by name or title, refuses objects
// excluded from AI and pushes ordinary undoable commands; a refused call pushes nothing.

#include "app/ai/chatcompletions.h"
#include "core/id.h"

#include <QString>

#include <vector>

namespace ks::core {
class Project;
class UndoStack;
} // namespace ks::core

namespace ks::app {

// text is one line for the model, quoting names with single quotes. Some calls that change
// nothing still succeed (creating a category that exists).
struct WriteToolResult
{
    bool ok = false;
    QString text;
};

std::vector<AiToolDefinition> agentWriteTools();

// Runs one write-tool call on the GUI thread, pushing its commands on the undo stack (inside
// the caller's macro). Names and titles match trimmed and ignoring letter case, in the
// project's id order, first match wins.
WriteToolResult runAgentWriteTool(core::Project& project, core::UndoStack& undoStack,
                                  const AiToolCall& call);

} // namespace ks::app
