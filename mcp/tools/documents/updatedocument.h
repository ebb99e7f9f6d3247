#pragma once
// The tools that change an existing document: a sparse update of its fields and place in
// the tree, and appending text to its body. Every refusal comes before the first push, so a
// refused call changes nothing.

#include "core/document.h"
#include "core/id.h"
#include "mcp/server/server.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ks::core {
class Project;
class UndoStack;
}

namespace ks::app {

// What one update_document call asks for; a field left unset leaves the document's field
// alone. Read and validated whole before anything is applied.
struct DocumentUpdatePlan
{
    std::optional<QString> newTitle;     // trimmed
    std::optional<QString> body;         // as sent
    std::optional<QString> synopsis;     // trimmed; empty clears
    std::optional<QString> status;       // trimmed; empty clears
    std::optional<QString> pointOfView;  // trimmed; empty clears
    std::optional<std::int32_t> wordCountTarget; // never negative; 0 clears
    std::optional<core::DocumentKind> kind;
    bool moveRequested = false;
    core::ContentId newParentId;         // null: the top level
    QString parentLabel;                 // "the top level" or the parent's title quoted
    QString error;                       // the refusal; empty while the plan is valid
};

// Fills the move of the plan from "parent" and "parent_id": the presence of either key asks
// for a move, both empty mean the top level. Refuses a parent inside the document's own
// subtree (the document itself included).
void parentFromArguments(core::Project& project, const core::Document& document,
                         const QJsonObject& arguments, DocumentUpdatePlan& plan);

DocumentUpdatePlan planDocumentUpdate(core::Project& project, const core::Document& document,
                                      const QJsonObject& arguments);
// Pushes one command per change asked for, even when the value is unchanged, in a fixed
// order, and returns the phrase of each in that order.
QStringList applyDocumentUpdate(core::Project& project, core::UndoStack& undoStack,
                                core::Document& document, const DocumentUpdatePlan& plan);

McpToolResult updateDocument(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments);
McpToolResult appendToDocument(core::Project& project, core::UndoStack& undoStack,
                               const QJsonObject& arguments);

} // namespace ks::app
