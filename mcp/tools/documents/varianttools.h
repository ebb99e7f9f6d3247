#pragma once
// The alternate drafts of a document as an agent manages them: list, create (branch), switch,
// rename the active draft, delete an alternate. Draft names are trimmed on input and compared
// without regard to case. Every change is one SetDocumentVariantsCommand, so one undo brings
// back the list, the active name and the body together.

#include "app/text/documentvariants.h"
#include "mcp/server/server.h"

#include <QJsonObject>
#include <QString>

namespace ks::core {
class Document;
class Project;
class UndoStack;
}

namespace ks::app {

// "Draft 1": the name the live draft is parked under while the document has no active name.
const QString& defaultVariantName();

// Stores the state's list, active name and body on the document as one command.
void pushVariantsChange(core::UndoStack& undoStack, core::Document& document,
                        const DocumentVariantState& state);

// The index of the one alternate with the name, or -1 with the error set.
int findVariantByName(const core::Document& document, const QString& name, QString& error);

// Dispatches on "action" (list when empty).
McpToolResult manageVariants(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments);

McpToolResult listVariants(const core::Document& document);
McpToolResult createVariant(core::UndoStack& undoStack, core::Document& document,
                            const QString& name);
McpToolResult switchVariant(core::UndoStack& undoStack, core::Document& document,
                            const QString& name);
McpToolResult renameActiveVariant(core::UndoStack& undoStack, core::Document& document,
                                  const QString& name);
McpToolResult deleteVariant(core::UndoStack& undoStack, core::Document& document,
                            const QString& name);

} // namespace ks::app
