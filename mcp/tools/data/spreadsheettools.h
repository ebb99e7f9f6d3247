#pragma once
// The spreadsheet tools: one sheet read as a Markdown table of evaluated values, a sheet
// created with a header row and data rows, and cells set by A1 address with the values of
// the formulas among them reported back. The values come from the core formula engine.
// Editing bodies push commands only; the caller runs each as one undo step.

#include "mcp/server/server.h"

#include <QJsonObject>
#include <QString>

namespace ks::app {

class Workspace;

namespace datatools {

McpToolResult getSpreadsheetTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult createSpreadsheetTool(Workspace& workspace, const QJsonObject& arguments);
McpToolResult updateSpreadsheetTool(Workspace& workspace, const QJsonObject& arguments);

// "B7", "$b$7" and the like as a zero-based row and column; false (leaving both alone) for
// anything else: up to three column letters, a row number from 1 of up to seven digits.
bool parseA1Address(const QString& text, int& row, int& column);

} // namespace datatools
} // namespace ks::app
