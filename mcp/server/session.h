#pragma once
// How the MCP server edits a project the writer may also have open in the desktop program:
// every tool first adopts changes made on disk, and every editing call is one undo step
// saved at once.

#include "mcp/server/listreads.h"
#include "mcp/server/server.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ks::core {
class Project;
class UndoStack;
} // namespace ks::core

namespace ks::app {

class Workspace;

// What this session changed, oldest first, plus whether the project on disk holds changes
// the session could not adopt.
struct McpChangeLog
{
    QStringList entries;
    // The reload error of the last attempt to adopt a change made on disk; empty when the
    // open project is current. While it is set, editing calls are refused: saving the stale
    // project would write over the newer files.
    QString unadoptedChangeError;
    // The lists this session read and wrote, so that a call replacing a whole list keeps
    // what another program changed in it since.
    McpListReads lists;
};

// The work of one editing call: pushes its commands and returns its result; it neither
// saves nor logs.
using McpMutationBody = std::function<McpToolResult()>;

// Runs the body inside one undo macro labelled with the label. A failed body leaves the
// project as it was; a successful one is saved at once and its text logged.
McpToolResult runMutation(Workspace& workspace, McpChangeLog& log, const QString& label,
                          const McpMutationBody& body);

// An editing tool's work on the open project: pushes its commands and returns its result.
using McpEditingTool =
    std::function<McpToolResult(core::Project&, core::UndoStack&, const QJsonObject&)>;

// Registers the tool so that every call runs in runMutation, labelled "MCP: <tool name>".
void registerMcpEditingTool(McpServer& server, Workspace& workspace, McpChangeLog& log,
                            McpToolDef definition, McpEditingTool tool);

// The message an editing call gets while a change on disk could not be adopted; empty when
// editing may go on.
QString unadoptedChangeRefusal(const McpChangeLog& log);

// The reply to a change dropped because another program changed the same part of the project
// meanwhile (the headings name it, "Chapter One — body"). The refusal comes first: an agent
// that reads the first words must not take the call for done.
QString changedMeanwhileRefusal(const QString& headings);

// Brings the indexes and the session's lists up to date with what was taken in from another
// program: the objects, and whether the project's settings were among them.
void takenInBeside(const Workspace& workspace, McpChangeLog& log,
                   const std::vector<core::ContentId>& objects, bool settings);

// Hands the pages that loading a project or building an index freed back to the system: the
// server lives long and should hold what the project needs, not what reading it needed.
// Called after every open, reload and index build. The work waits until the reply at hand
// has gone out (releasePendingMemory), so that no client waits for it.
void releaseFreedMemory();
// Does what releaseFreedMemory asked for since the last time; the line loop calls it after
// each line it has answered. A thread that has just freed much of what another thread made
// calls releaseFreedMemoryNow (app/storage/freedmemory.h) itself: the allocator then sorts
// those pieces on this thread rather than in the next call.
void releasePendingMemory();

// Takes in what changed on disk before a tool runs (Workspace::adoptExternalChanges), with
// the indexes following, and reloads only what cannot be taken in file by file; a change
// that cannot be taken in is reported on standard error and remembered in the log.
std::function<void(const QString&)> mcpExternalChangeHook(Workspace& workspace,
                                                          McpChangeLog& log);

} // namespace ks::app
