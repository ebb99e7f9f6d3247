#pragma once
// Review comments: adding one to any titled object, listing threads, replying within a
// thread and resolving or reopening a comment. New comments always go into the open
// project; comments of mounted libraries are listed but never changed.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

McpToolResult addCommentTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult listCommentsTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult replyCommentTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult resolveCommentTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace ks::app
