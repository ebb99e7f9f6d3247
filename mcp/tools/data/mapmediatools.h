#pragma once
// The map and media tools: one map described (base image, scale, grid, regions, pins,
// tokens, routes), one edit made to a map (add or move a pin, place a token, reveal or hide
// a region), the media items listed, and a media item recaptioned. Map positions are
// fractions of the base image's width and height. Editing bodies push at most one command;
// the caller runs each as one undo step.

#include "mcp/server/server.h"

#include <QJsonObject>

namespace ks::app {

class Workspace;

namespace datatools {

McpToolResult getMapTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult updateMapTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult listMediaTool(Workspace& workspace);
McpToolResult setMediaCaptionTool(Workspace& workspace, const QJsonObject& arguments);

} // namespace datatools
} // namespace ks::app
