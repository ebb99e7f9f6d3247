#pragma once
// The act-mode write tools: ten tools through which the model changes the open project.
// Each call validates its arguments, finds its target by name or title, refuses objects
// excluded from AI and pushes ordinary undoable commands; a refused call pushes nothing.

#include "app/ai/chatcompletions.h"
#include "core/id.h"

#include <QString>

#include <optional>
#include <vector>

class QJsonObject;

namespace ks::core {
class Document;
class Entity;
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

// The pieces of the tools.
core::Entity* findEntityForWrite(core::Project& project, const QString& name, QString& error);
core::Document* findDocumentForWrite(core::Project& project, const QString& title,
                                     QString& error);
// The key under which a value named fieldName is stored for an entity of the category: a
// matching text field of the category (inherited ones included), or a new text field added
// for it. None for a matching field of another type or a blank name.
std::optional<QString> resolveFieldForWrite(core::Project& project, core::UndoStack& undoStack,
                                            core::ContentId categoryId,
                                            const QString& fieldName);
// The category of that name, created as a root with a "summary" field when absent.
core::ContentId ensureCategory(core::Project& project, core::UndoStack& undoStack,
                               const QString& name);

WriteToolResult createCategory(core::Project&, core::UndoStack&, const QJsonObject& arguments);
WriteToolResult createEntity(core::Project&, core::UndoStack&, const QJsonObject& arguments);
WriteToolResult setEntityField(core::Project&, core::UndoStack&, const QJsonObject& arguments);
WriteToolResult setEntityAliases(core::Project&, core::UndoStack&,
                                 const QJsonObject& arguments);
WriteToolResult setEntityLifespan(core::Project&, core::UndoStack&,
                                  const QJsonObject& arguments);
WriteToolResult createDocument(core::Project&, core::UndoStack&, const QJsonObject& arguments);
WriteToolResult setDocumentBody(core::Project&, core::UndoStack&,
                                const QJsonObject& arguments);
WriteToolResult setDocumentTitle(core::Project&, core::UndoStack&,
                                 const QJsonObject& arguments);
WriteToolResult createTimelineEvent(core::Project&, core::UndoStack&,
                                    const QJsonObject& arguments);
WriteToolResult createSpreadsheet(core::Project&, core::UndoStack&,
                                  const QJsonObject& arguments);

} // namespace ks::app
