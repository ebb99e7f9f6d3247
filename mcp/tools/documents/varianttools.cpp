/*
 * Manages the alternate drafts of one document: one entry point reads the action and hands over to
 * a function for listing, creating, switching, renaming or deleting. The live draft is the
 * document's body, with its name held beside it, while the other drafts sit in a list with their
 * own text. Each change works out the complete new state of list, active name and body and pushes
 * it as one command, so a single undo brings all three back together. Refusals return before
 * anything is pushed.
 */
#include "mcp/tools/documents/varianttools.h"

#include "app/timeline/htmltext.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/undostack.h"
#include "mcp/server/documentlookup.h"

#include <QStringList>

#include <memory>

namespace ks::app {

namespace {

// Case is ignored, so "draft 1" and "Draft 1" are one name. An unnamed active draft has an empty
// name, which matches nothing as long as callers turn away blank names first.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

McpToolResult alreadyExists(const QString& name, const core::Document& document)
{
    return {false, QStringLiteral("A draft named '%1' already exists on '%2'.")
                       .arg(name, document.title())};
}

} // namespace

// The static is created on first use and lives until the program ends, so callers may keep the
// reference.
const QString& defaultVariantName()
{
    static const QString name = QStringLiteral("Draft 1");
    return name;
}

// The command takes the whole state, not a difference. A caller that changes one part must pass
// the current values of the other two.
void pushVariantsChange(core::UndoStack& undoStack, core::Document& document,
                        const DocumentVariantState& state)
{
    undoStack.push(std::make_unique<core::SetDocumentVariantsCommand>(
        &document, state.variants, state.activeVariant, state.body));
}

int findVariantByName(const core::Document& document, const QString& name, QString& error)
{
    // A result of -2 means several drafts share the name, and another negative result means none
    // has it. Both become -1 for the caller, who learns the difference from the error text; on
    // success the error is left untouched.
    const int index = variantIndex(document.variants(), name);
    if (index == -2)
        error = QStringLiteral("More than one alternate draft is named '%1'.").arg(name);
    else if (index < 0)
        error = QStringLiteral("No alternate draft named '%1' on '%2'.")
                    .arg(name, document.title());
    return index < 0 ? -1 : index;
}

McpToolResult manageVariants(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments)
{
    const McpDocumentLookup lookup = documentFromArguments(project, arguments);
    if (!lookup.document)
        return {false, lookup.error};
    core::Document& document = *lookup.document;
    // Trimmed and lower-cased, so " Create " works. The names are trimmed as well, which lets the
    // functions below test for a blank name with isEmpty alone.
    const QString action = arguments.value(QLatin1String("action")).toString().trimmed().toLower();
    const QString name = arguments.value(QLatin1String("name")).toString().trimmed();
    if (action.isEmpty() || action == QLatin1String("list"))
        return listVariants(document);
    if (action == QLatin1String("create"))
        return createVariant(undoStack, document, name);
    if (action == QLatin1String("switch"))
        return switchVariant(undoStack, document, name);
    // Takes "new_name" and ignores "name", since only the active draft can be renamed.
    if (action == QLatin1String("rename"))
        return renameActiveVariant(
            undoStack, document,
            arguments.value(QLatin1String("new_name")).toString().trimmed());
    if (action == QLatin1String("delete"))
        return deleteVariant(undoStack, document, name);
    return {false, QStringLiteral("Unknown action '%1' (use list, create, switch, rename, or "
                                  "delete).")
                       .arg(action)};
}

McpToolResult listVariants(const core::Document& document)
{
    // The bracketed text is only a label for the reply; the document's active name stays empty.
    const QString active = document.activeVariant().isEmpty()
                               ? QStringLiteral("(single unnamed draft)")
                               : document.activeVariant();
    QStringList lines{
        QStringLiteral("Active draft of '%1': %2").arg(document.title(), active)};
    if (document.variants().empty()) {
        lines.append(QStringLiteral("No alternate drafts. Use action \"create\" to branch one."));
    } else {
        lines.append(QStringLiteral("Alternate drafts (%1):").arg(document.variants().size()));
        // Markup is stripped before counting, so tags do not add to the number of words.
        for (const core::DocumentVariant& variant : document.variants())
            lines.append(QStringLiteral("- %1 (%2 words)")
                             .arg(variant.name, QString::number(core::countWords(
                                                    htmlToPlainText(variant.text)))));
    }
    return {true, lines.join(QLatin1Char('\n'))};
}

McpToolResult createVariant(core::UndoStack& undoStack, core::Document& document,
                            const QString& name)
{
    if (name.isEmpty())
        return {false, QStringLiteral("manage_variants \"create\" needs \"name\".")};
    // A document without an active name parks its live draft under the default name, so
    // that name is taken too: two drafts of one name could no longer be told apart.
    const QString parkedName = document.activeVariant().isEmpty() ? defaultVariantName()
                                                                  : document.activeVariant();
    // Comparing with -1 also catches -2, so a name that several drafts already share counts as
    // taken.
    if (sameName(name, parkedName) || variantIndex(document.variants(), name) != -1)
        return alreadyExists(name, document);
    pushVariantsChange(undoStack, document,
                       addDocumentVariant(document.variants(), document.activeVariant(),
                                          document.body(), name, defaultVariantName()));
    return {true, QStringLiteral("Created variant '%1' from the current draft; it is now active.")
                      .arg(name)};
}

McpToolResult switchVariant(core::UndoStack& undoStack, core::Document& document,
                            const QString& name)
{
    if (name.isEmpty())
        return {false, QStringLiteral("manage_variants \"switch\" needs \"name\".")};
    // Counts as success but pushes nothing, so no empty undo step appears.
    if (sameName(name, document.activeVariant()))
        return {true, QStringLiteral("'%1' is already the active draft.").arg(name)};
    QString error;
    const int index = findVariantByName(document, name, error);
    if (index < 0)
        return {false, error};
    // The index is a position in the list as it stands now, so nothing may change the drafts
    // between the lookup and this call.
    pushVariantsChange(undoStack, document,
                       switchDocumentVariant(document.variants(), document.activeVariant(),
                                             document.body(), index, defaultVariantName()));
    // Read after the push, which relies on the push running the command at once. The reply thus
    // gives the name the document now holds, not the one the caller typed.
    return {true, QStringLiteral("Switched to draft '%1'.").arg(document.activeVariant())};
}

McpToolResult renameActiveVariant(core::UndoStack& undoStack, core::Document& document,
                                  const QString& name)
{
    if (name.isEmpty())
        return {false, QStringLiteral("manage_variants \"rename\" needs \"new_name\" (renames "
                                      "the active draft).")};
    // Only the alternate drafts are searched, not the active name, so changing just the case of
    // the active name is allowed. An unnamed draft gets its first name this way too.
    if (variantIndex(document.variants(), name) != -1)
        return alreadyExists(name, document);
    // The order is list, active name, body. Name and body are both strings, so swapping them would
    // still compile and would store the text as the name.
    pushVariantsChange(undoStack, document, {document.variants(), name, document.body()});
    return {true, QStringLiteral("Renamed the active draft to '%1'.").arg(name)};
}

McpToolResult deleteVariant(core::UndoStack& undoStack, core::Document& document,
                            const QString& name)
{
    if (name.isEmpty())
        return {false, QStringLiteral("manage_variants \"delete\" needs \"name\".")};
    // The active draft's text is the document's body, so deleting it would leave the document
    // without a live draft.
    if (sameName(name, document.activeVariant()))
        return {false, QStringLiteral("'%1' is the active draft; switch to another draft before "
                                      "deleting it.")
                           .arg(name)};
    QString error;
    const int index = findVariantByName(document, name, error);
    if (index < 0)
        return {false, error};
    // Works on a copy, because the document itself may change only through the command; editing
    // its list directly would leave nothing to undo.
    std::vector<core::DocumentVariant> variants = document.variants();
    // The index is known to be non-negative here. Removing index 1 of three drafts leaves the
    // first and third in their order.
    variants.erase(variants.begin() + index);
    // The active name and the body go back unchanged, so deleting an alternate draft never touches
    // the live text.
    pushVariantsChange(undoStack, document,
                       {std::move(variants), document.activeVariant(), document.body()});
    return {true, QStringLiteral("Deleted the alternate draft '%1'.").arg(name)};
}

} // namespace ks::app
