/*
 * Changes an existing document in two stages: the arguments are first read into a plan, with every
 * check made there, and the plan is then turned into undo commands. The second stage checks
 * nothing itself, so a plan whose error is set must never reach it. The move to another parent is
 * planned by its own function, which reports a refusal through the same error field. Appending
 * text needs no plan: it checks its one argument and pushes a single command with the new body.
 */
#include "mcp/tools/documents/updatedocument.h"

#include "core/documentcommands.h"
#include "core/treedepth.h"
#include "core/project.h"
#include "core/undostack.h"
#include "mcp/tools/documents/documentbody.h"
#include "mcp/server/documentlookup.h"

#include <memory>
#include <set>

namespace ks::app {

namespace {

// A missing key and a value that is not a string both read as empty text. Callers that must tell
// "absent" from "empty" ask hasKey first.
QString updateArgument(const QJsonObject& arguments, const char* key)
{
    return arguments.value(QLatin1String(key)).toString();
}

// Tests presence only: a key sent with a JSON null counts as present.
bool hasKey(const QJsonObject& arguments, const char* key)
{
    return arguments.contains(QLatin1String(key));
}

// Keeps three cases apart: an absent key gives no value, a blank one gives an empty string, and
// the rest gives the trimmed text. Optional text fields rely on this, since no value leaves the
// field alone while an empty string clears it.
std::optional<QString> trimmedArgument(const QJsonObject& arguments, const char* key)
{
    if (!hasKey(arguments, key))
        return std::nullopt;
    return updateArgument(arguments, key).trimmed();
}

// Whether the document is the candidate parent or one of its ancestors. The walk remembers
// where it has been, so a parent chain that already loops in the data ends it.
bool liesInSubtree(core::Project& project, const core::Document& document,
                   const core::Document& parent)
{
    std::set<core::ContentId> visited;
    core::ContentId current = parent.id();
    // The walk starts at the candidate itself, so a document is also refused as its own parent. To
    // move A under C, where C lies under B and B under A, it visits C, B and then A, and answers
    // true. A null id means the top was reached without meeting the document.
    while (!current.isNull() && visited.insert(current).second) {
        if (current == document.id())
            return true;
        const auto* ancestor = project.findAs<core::Document>(current);
        // A parent id that leads to no document ends the chain, and the candidate counts as
        // outside the subtree.
        if (!ancestor)
            break;
        current = ancestor->parentId();
    }
    return false;
}

// Looks at whether a value was given, not at what it is: an empty synopsis or a target of 0 is a
// change, because both clear something. A field added to the plan must be added here too, or a
// call that sets only that field is refused.
bool asksForChange(const DocumentUpdatePlan& plan)
{
    return plan.newTitle || plan.kind || plan.body || plan.synopsis || plan.status
           || plan.pointOfView || plan.wordCountTarget || plan.moveRequested;
}

// The plan comes back partly filled, with the fields read before the refusal still in it; only the
// error marks it as unusable.
DocumentUpdatePlan refused(DocumentUpdatePlan plan, QString error)
{
    plan.error = std::move(error);
    return plan;
}

QString clearedOrSet(const QString& value, const char* cleared, const QString& set)
{
    return value.isEmpty() ? QString::fromLatin1(cleared) : set;
}

} // namespace

void parentFromArguments(core::Project& project, const core::Document& document,
                         const QJsonObject& arguments, DocumentUpdatePlan& plan)
{
    if (!hasKey(arguments, "parent") && !hasKey(arguments, "parent_id"))
        return;
    // Set before the checks, so a refused move still has this flag and a null parent id, which
    // would read as a move to the top level. Callers must therefore look at the error first.
    plan.moveRequested = true;
    const QString parentTitle = updateArgument(arguments, "parent").trimmed();
    const QString parentIdText = updateArgument(arguments, "parent_id").trimmed();
    // Only when both are blank is the top level meant; if one is filled, the lookup below gets
    // both. This path returns early, so the subtree and depth checks do not apply to it.
    if (parentTitle.isEmpty() && parentIdText.isEmpty()) {
        plan.newParentId = core::ContentId();
        plan.parentLabel = QStringLiteral("the top level");
        return;
    }
    const McpDocumentLookup parent = lookupMcpDocument(project, parentTitle, parentIdText,
                                                       QStringLiteral("parent \"parent\""));
    if (!parent.document) {
        plan.error = parent.error;
        return;
    }
    if (liesInSubtree(project, document, *parent.document)) {
        plan.error = QStringLiteral("'%1' cannot be moved under '%2' -- that would place the "
                                    "document inside its own subtree.")
                         .arg(document.title(), parent.document->title());
        return;
    }
    // The manuscript tree shows no deeper level: the document and those below it must fit.
    if (core::documentLevel(project, parent.document->id())
            + core::documentSubtreeLevels(project, document.id())
        > core::kDeepestTreeLevel) {
        plan.error = QStringLiteral("'%1' cannot be moved under '%2': documents nest at most %3 "
                                    "levels deep, and there '%1' (with the documents below it) "
                                    "would go deeper.")
                         .arg(document.title(), parent.document->title())
                         .arg(core::kDeepestTreeLevel);
        return;
    }
    // Reached only once every check has passed, so id and label are set together or not at all.
    plan.newParentId = parent.document->id();
    plan.parentLabel = QStringLiteral("'%1'").arg(parent.document->title());
}

// Reads the fields in a fixed order and stops at the first refusal, so a call with several
// mistakes hears only of the first. Nothing in the project is changed here.
DocumentUpdatePlan planDocumentUpdate(core::Project& project, const core::Document& document,
                                      const QJsonObject& arguments)
{
    DocumentUpdatePlan plan;
    if (const auto title = trimmedArgument(arguments, "new_title")) {
        if (title->isEmpty())
            return refused(std::move(plan), QStringLiteral("\"new_title\" must not be empty."));
        plan.newTitle = *title;
    }
    if (const auto kindText = trimmedArgument(arguments, "kind")) {
        // Lower-casing makes " Prose " match as "prose", while the refusal quotes the text in the
        // caller's own case.
        plan.kind = core::documentKindFromString(kindText->toLower());
        if (!plan.kind)
            return refused(std::move(plan),
                           QStringLiteral("Unknown document kind '%1' (use prose, note, or "
                                          "screenplay).")
                               .arg(*kindText));
    }
    // Not trimmed, unlike the other texts, because whitespace at the edges is part of the body. An
    // empty string is a valid new body.
    if (hasKey(arguments, "body"))
        plan.body = updateArgument(arguments, "body");
    plan.synopsis = trimmedArgument(arguments, "synopsis");
    plan.status = trimmedArgument(arguments, "status");
    plan.pointOfView = trimmedArgument(arguments, "point_of_view");
    if (hasKey(arguments, "word_count_target")) {
        // Anything but a JSON number becomes -1 and is refused, so the string "500" is turned down
        // just like the number -5.
        const QJsonValue value = arguments.value(QLatin1String("word_count_target"));
        // A fraction or a number beyond 32 bits reads as 0.
        const int target = value.isDouble() ? value.toInt(0) : -1;
        if (target < 0)
            return refused(std::move(plan),
                           QStringLiteral("\"word_count_target\" must be a non-negative integer "
                                          "(0 clears the target)."));
        plan.wordCountTarget = target;
    }
    parentFromArguments(project, document, arguments, plan);
    if (!plan.error.isEmpty())
        return plan;
    // Comes last because only now has every field been read.
    if (!asksForChange(plan))
        return refused(std::move(plan),
                       QStringLiteral("update_document changes nothing without at least one of "
                                      "\"new_title\", \"body\", \"synopsis\", \"status\", "
                                      "\"point_of_view\", \"word_count_target\", \"kind\", or "
                                      "\"parent\"."));
    return plan;
}

// Expects a plan without an error. A plan with a new title and a status pushes two commands and
// returns two phrases.
QStringList applyDocumentUpdate(core::Project& project, core::UndoStack& undoStack,
                                core::Document& document, const DocumentUpdatePlan& plan)
{
    QStringList phrases;
    if (plan.newTitle) {
        undoStack.push(std::make_unique<core::SetDocumentTitleCommand>(&document, *plan.newTitle));
        phrases.append(QStringLiteral("renamed to '%1'").arg(*plan.newTitle));
    }
    if (plan.kind) {
        undoStack.push(std::make_unique<core::SetDocumentKindCommand>(&document, *plan.kind));
        phrases.append(QStringLiteral("kind set to ") + core::documentKindToString(*plan.kind));
    }
    if (plan.body) {
        undoStack.push(std::make_unique<core::SetDocumentBodyCommand>(&document, *plan.body));
        // QString counts UTF-16 units, so a character outside the basic plane, such as many emoji,
        // counts as two.
        phrases.append(QStringLiteral("body replaced (%1 characters)").arg(plan.body->size()));
    }
    if (plan.synopsis) {
        undoStack.push(
            std::make_unique<core::SetDocumentSynopsisCommand>(&document, *plan.synopsis));
        phrases.append(
            clearedOrSet(*plan.synopsis, "synopsis cleared", QStringLiteral("synopsis set")));
    }
    if (plan.status) {
        undoStack.push(std::make_unique<core::SetDocumentStatusCommand>(&document, *plan.status));
        phrases.append(clearedOrSet(*plan.status, "status cleared",
                                    QStringLiteral("status set to '%1'").arg(*plan.status)));
    }
    if (plan.pointOfView) {
        undoStack.push(
            std::make_unique<core::SetDocumentPointOfViewCommand>(&document, *plan.pointOfView));
        phrases.append(
            clearedOrSet(*plan.pointOfView, "point of view cleared",
                         QStringLiteral("point of view set to '%1'").arg(*plan.pointOfView)));
    }
    if (plan.wordCountTarget) {
        undoStack.push(
            std::make_unique<core::SetDocumentTargetCommand>(&document, *plan.wordCountTarget));
        phrases.append(*plan.wordCountTarget == 0
                           ? QStringLiteral("word-count target cleared")
                           : QStringLiteral("word-count target set to %1")
                                 .arg(*plan.wordCountTarget));
    }
    // The number of children the new parent has serves as the position, which puts the document at
    // the end: under a parent with three children it goes in at index 3.
    if (plan.moveRequested) {
        undoStack.push(std::make_unique<core::MoveDocumentCommand>(
            &project, document.id(), plan.newParentId,
            childDocumentCount(project, plan.newParentId)));
        phrases.append(QStringLiteral("moved under ") + plan.parentLabel);
    }
    return phrases;
}

McpToolResult updateDocument(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments)
{
    const McpDocumentLookup lookup = documentFromArguments(project, arguments);
    if (!lookup.document)
        return {false, lookup.error};
    const DocumentUpdatePlan plan = planDocumentUpdate(project, *lookup.document, arguments);
    if (!plan.error.isEmpty())
        return {false, plan.error};
    // Copied before the update, since a rename changes the document's title. The reply then names
    // the document as it was: "Updated 'Old': renamed to 'New'."
    const QString oldTitle = lookup.document->title();
    const QStringList phrases = applyDocumentUpdate(project, undoStack, *lookup.document, plan);
    return {true, QStringLiteral("Updated '%1': %2.")
                      .arg(oldTitle, phrases.join(QStringLiteral(", ")))};
}

McpToolResult appendToDocument(core::Project& project, core::UndoStack& undoStack,
                               const QJsonObject& arguments)
{
    const McpDocumentLookup lookup = documentFromArguments(project, arguments);
    if (!lookup.document)
        return {false, lookup.error};
    const QString text = updateArgument(arguments, "text");
    // Trimming serves only this check; the text is handed on with its whitespace intact.
    if (text.trimmed().isEmpty())
        return {false, QStringLiteral("append_to_document needs non-empty \"text\".")};
    core::Document& document = *lookup.document;
    undoStack.push(std::make_unique<core::SetDocumentBodyCommand>(
        &document, appendToBody(document.body(), text)));
    // Counts the words of the appended text alone, not of the whole body.
    return {true, QStringLiteral("Appended %1 word(s) to '%2'.")
                      .arg(QString::number(core::countWords(text)), document.title())};
}

} // namespace ks::app
