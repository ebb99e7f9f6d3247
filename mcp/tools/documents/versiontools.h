#pragma once
// Saved versions of a document's body: frozen copies with a label and the moment they were
// taken, oldest first. The desktop program's version history shows and restores the same
// list.

#include "mcp/server/server.h"

#include <QDateTime>
#include <QJsonObject>

namespace ks::core {
class Project;
class UndoStack;
}

namespace ks::app {

// The document's versions, numbered from 1, with their time in UTC and their words.
McpToolResult getDocumentVersions(core::Project& project, const QJsonObject& arguments);

// Appends a version of the body as stored now, labelled from "label" or, without one, with
// the time. The time is the current time unless the caller gives one.
McpToolResult snapshotDocumentVersion(core::Project& project, core::UndoStack& undoStack,
                                      const QJsonObject& arguments,
                                      const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace ks::app
