/*
 * Lets the agent reshape the codex: create, rename, move and delete categories, and add, update,
 * remove and reorder their fields. Each tool finds its category by name in the open project's
 * taxonomy and makes its change by pushing commands on the undo stack, so the user can take it
 * back. Checks on the tree guard against cycles and too much depth. Options of choice fields pass
 * through the session's list record, so an update keeps what another program changed in them.
 */
#include "mcp/tools/world/worldschema.h"

#include "app/storage/workspace.h"
#include "core/categorycommands.h"
#include "core/codexcommands.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/treedepth.h"
#include "core/undostack.h"
#include "mcp/server/session.h"
#include "mcp/server/worldlookup.h"

#include <QJsonArray>
#include <QStringList>

namespace ks::app {

namespace {

// Why a category cannot go below the parent: the codex tree would not show it.
QString tooDeepCategory(const QString& name, const QString& parent)
{
    return QStringLiteral("Can't put '%1' under '%2': categories nest at most %3 levels deep, "
                          "and there '%1' (with the categories below it) would go deeper.")
        .arg(name, parent)
        .arg(core::kDeepestTreeLevel);
}

McpToolResult noCategory(const QString& name)
{
    return {false, QStringLiteral("No category named '%1'.").arg(name)};
}

// The key of the first own field whose label or key, trimmed and lower-cased, equals the
// text trimmed and lower-cased; empty when none does.
QString ownFieldKey(const core::Category& category, const QString& labelOrKey)
{
    const QString wanted = labelOrKey.trimmed().toLower();
    // Looks at the category's own fields alone. The callers rely on that: an empty key tells them
    // that the field is inherited or does not exist.
    for (const core::FieldDefinition& field : category.fields())
        if (field.label().trimmed().toLower() == wanted
            || field.key().trimmed().toLower() == wanted)
            return field.key();
    return {};
}

// Whether walking up from the new parent reaches the category. Bounded, so a parent cycle
// stored in damaged files cannot hang the call.
bool wouldNestInside(const core::Taxonomy& taxonomy, const core::ContentId& categoryId,
                     const core::ContentId& newParentId)
{
    // A chain without a cycle can be no longer than the number of categories, so the limit does
    // not cut a sound one short. With 3 categories the limit is 4 and the loop ends after 5 rounds
    // at the latest.
    const std::size_t limit = taxonomy.categories().size() + 1;
    core::ContentId current = newParentId;
    for (std::size_t steps = 0; !current.isNull() && steps <= limit; ++steps) {
        // The new parent itself is compared first, so moving a category under itself is caught as
        // well.
        if (current == categoryId)
            return true;
        const core::Category* category = taxonomy.find(current);
        // A parent id that leads to no category ends the walk as if the top had been reached.
        current = category ? category->parentId() : core::ContentId();
    }
    return false;
}

// Removes the category and files its entities under its parent, each move being a command of its
// own. This function moves entities only; the subcategories are left to RemoveCategoryCommand.
McpToolResult deleteCategory(core::Project& project, core::UndoStack& stack,
                             const core::Category& category)
{
    // Copied out before the push, because the reference may not outlive the removal, and all three
    // are needed after it.
    const core::ContentId id = category.id();
    const core::ContentId parentId = category.parentId();
    const QString name = category.name();
    stack.push(std::make_unique<core::RemoveCategoryCommand>(&project.taxonomy(), id));
    // Every entity filed directly in it, AI-excluded ones too, so none is left orphaned.
    for (const auto& [objectId, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Entity)
            continue;
        // For a top-level category the parent id is null, so its entities end up without a
        // category.
        auto* entity = static_cast<core::Entity*>(object.get());
        if (entity->categoryId() == id)
            stack.push(std::make_unique<core::SetEntityCategoryCommand>(entity, parentId));
    }
    return {true, QStringLiteral("Deleted category '%1'; its subcategories and entities moved up "
                                 "to its parent.")
                      .arg(name)};
}

} // namespace

// Creates a category, and the named parent too if there is none yet. Both go through
// resolveCategory, which is given the undo stack for that purpose.
McpToolResult createCategoryTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString name = stringArgument(arguments, QStringLiteral("name"));
    if (name.isEmpty())
        return {false, QStringLiteral("create_category needs a non-empty \"name\".")};
    core::Project& project = *workspace.project();
    core::Taxonomy& taxonomy = project.taxonomy();
    // An existing category counts as success, so the call can be repeated. It stays where it is,
    // even if another parent was sent.
    if (const core::Category* existing = taxonomy.find(findCategoryByName(taxonomy, name)))
        return {true, QStringLiteral("Category '%1' already exists.").arg(existing->name())};
    const QString parent = stringArgument(arguments, QStringLiteral("parent"));
    // Checked before anything is created. A parent already on the deepest level is refused, since
    // the new category would sit one level lower. A parent that does not exist yet has no level to
    // check.
    if (const core::ContentId existing = findCategoryByName(taxonomy, parent);
        !parent.isEmpty() && !existing.isNull()
        && core::categoryLevel(taxonomy, existing) >= core::kDeepestTreeLevel)
        return {false, tooDeepCategory(name, parent)};
    // Stays null when no parent was sent, which makes the new category a top-level one.
    core::ContentId parentId;
    if (!parent.isEmpty())
        parentId = resolveCategory(project, workspace.undoStack(), parent, {});
    resolveCategory(project, workspace.undoStack(), name, parentId);
    if (!parent.isEmpty())
        return {true, QStringLiteral("Created category '%1' under '%2'.").arg(name, parent)};
    return {true, QStringLiteral("Created category '%1'.").arg(name)};
}

// Deletes a category, or renames it, moves it, or does both in one call. The id is looked up once
// at the start and used throughout, so the move still finds the category after it was renamed.
McpToolResult updateCategoryTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString name = stringArgument(arguments, QStringLiteral("category"));
    if (name.isEmpty())
        return {false,
                QStringLiteral("update_category needs \"category\" (the category to change).")};
    core::Project& project = *workspace.project();
    core::UndoStack& stack = workspace.undoStack();
    core::Taxonomy& taxonomy = project.taxonomy();
    const core::ContentId id = findCategoryByName(taxonomy, name);
    const core::Category* category = taxonomy.find(id);
    if (!category)
        return noCategory(name);

    // Deletion comes first and ends the call: a new name or parent sent along with it has no
    // effect.
    if (arguments.value(QStringLiteral("delete")).toBool(false))
        return deleteCategory(project, stack, *category);

    QStringList parts;
    const QString newName = stringArgument(arguments, QStringLiteral("new_name"));
    if (!newName.isEmpty()) {
        stack.push(std::make_unique<core::RenameCategoryCommand>(&taxonomy, id, newName));
        parts.append(QStringLiteral("renamed to '%1'").arg(newName));
    }
    // Tests for presence, not content, because an empty parent has a meaning of its own: it makes
    // the category top-level. Leaving the argument out keeps the category where it is.
    if (arguments.contains(QStringLiteral("parent"))) {
        const QString parent = stringArgument(arguments, QStringLiteral("parent"));
        const core::ContentId parentId =
            parent.isEmpty() ? core::ContentId() : resolveCategory(project, stack, parent, {});
        // A null parent ends the walk at once, so a move to the top passes. Without this check a
        // category could become its own ancestor and drop out of the tree.
        if (wouldNestInside(taxonomy, id, parentId))
            return {false, QStringLiteral("Can't move '%1' under '%2': that would nest a category "
                                          "inside one of its own subcategories.")
                               .arg(name, parent)};
        // The whole subtree moves along, so its height counts too. Under a parent on level 3, a
        // category with one layer below it spans 2 levels and reaches level 5, and that sum must
        // not exceed the deepest level.
        if (!parentId.isNull()
            && core::categoryLevel(taxonomy, parentId) + core::categorySubtreeLevels(taxonomy, id)
                   > core::kDeepestTreeLevel)
            return {false, tooDeepCategory(name, parent)};
        stack.push(std::make_unique<core::ReparentCategoryCommand>(&taxonomy, id, parentId));
        parts.append(parent.isEmpty() ? QStringLiteral("made a top-level category")
                                      : QStringLiteral("moved under '%1'").arg(parent));
    }
    if (parts.isEmpty())
        return {false, QStringLiteral("update_category needs one of: \"new_name\", \"parent\", or "
                                      "\"delete\": true.")};
    return {true, QStringLiteral("Updated category '%1': %2.")
                      .arg(name, parts.join(QStringLiteral(", ")))};
}

// Names the options list of a field in the session's list record, for example "options of rank".
// getCategoryTool stores its reading under this name and addFieldTool looks it up, so a change to
// the text has to reach both through this function.
QString fieldOptionsList(const QString& fieldKey)
{
    return QStringLiteral("options of ") + fieldKey;
}

// Adds a field to a category, or updates the one that has the same key. The field is looked up in
// the category itself, so an inherited field with that key does not count as existing.
McpToolResult addFieldTool(Workspace& workspace, const QJsonObject& arguments,
                           McpListReads& lists)
{
    const QString categoryName = stringArgument(arguments, QStringLiteral("category"));
    const QString label = stringArgument(arguments, QStringLiteral("label"));
    if (categoryName.isEmpty() || label.isEmpty())
        return {false, QStringLiteral("add_field needs \"category\" and a non-empty \"label\".")};
    core::Project& project = *workspace.project();
    core::Taxonomy& taxonomy = project.taxonomy();
    const core::Category* category = taxonomy.find(findCategoryByName(taxonomy, categoryName));
    if (!category)
        return noCategory(categoryName);

    const QString typeName = stringArgument(arguments, QStringLiteral("type"));
    // Text is the type whenever none is sent, for a field that already exists as well.
    core::FieldType type = core::FieldType::Text;
    if (!typeName.isEmpty()) {
        const auto parsed = core::fieldTypeFromString(typeName);
        if (!parsed)
            return {false, QStringLiteral("Unknown field type '%1'; use one of: text, number, "
                                          "boolean, date, reference, choice, url.")
                               .arg(typeName)};
        type = *parsed;
    }
    QStringList options;
    // A missing or mistyped argument gives an empty array. Elements that are not strings turn into
    // empty text and are dropped with the blank ones: "Low", " High ", "" and 3 leave Low and
    // High.
    for (const QJsonValue element : arguments.value(QStringLiteral("options")).toArray()) {
        const QString option = element.toString().trimmed();
        if (!option.isEmpty())
            options.append(option);
    }
    if (type == core::FieldType::Choice && options.isEmpty())
        return {false, QStringLiteral("A choice field needs a non-empty \"options\" array.")};

    // The key is the label in lower case with its spaces kept, so "Blood Type" gets the key "blood
    // type". A label that differs only in case therefore meets the same field and updates it.
    const QString key = label.toLower();
    const core::FieldDefinition* existing = category->field(key);
    // Noted before the push, as the command may replace the definition that the pointer refers to,
    // and the reply still has to choose between "Updated" and "Added".
    const bool existed = existing != nullptr;
    QString note;
    const McpListKey optionsKey{category->id(), fieldOptionsList(key)};
    if (type == core::FieldType::Choice && existing
        && existing->type() == core::FieldType::Choice) {
        // The options sent are the agent's as it read them: what another program changed in
        // them since stays.
        const QJsonArray current = mcpTextList(existing->options());
        // If the agent read Low and High, another program has since added Mid, and the agent now
        // sends Low and Top, then Mid is kept. An overlap is refused before anything is pushed.
        const McpListMerge merged =
            lists.merge(workspace, optionsKey, current, mcpTextList(options), current);
        if (merged.overlaps)
            return {false, changedMeanwhileRefusal(
                               QStringLiteral("%1 — %2 options").arg(category->name(), label))};
        const std::vector<QString> texts = mcpTexts(merged.elements);
        options = QStringList(texts.begin(), texts.end());
        note = mcpListMergeNote(merged, QStringLiteral("options"));
    } else if (type == core::FieldType::Choice) {
        // A new field, or one that had another type until now, has no earlier options to merge
        // with, so the list sent is recorded as it is.
        lists.wrote(optionsKey, mcpTextList(options));
    }
    // Built from this call's arguments and not from the existing definition: "required" becomes
    // false and the description empty when they are left out.
    core::FieldDefinition field(key, label, type);
    field.setRequired(arguments.value(QStringLiteral("required")).toBool(false));
    // Options sent for another type are ignored without an error.
    if (type == core::FieldType::Choice)
        field.setOptions(options);
    field.setDescription(stringArgument(arguments, QStringLiteral("description")));
    workspace.undoStack().push(
        std::make_unique<core::AddFieldCommand>(&taxonomy, category->id(), std::move(field)));
    return {true, QStringLiteral("%1 the %2 field '%3' on category '%4'.")
                      .arg(existed ? QStringLiteral("Updated") : QStringLiteral("Added"),
                           core::fieldTypeToString(type), label, categoryName)
                      + note};
}

// Removes a field the category defines itself, found by label or key. When there is none, the
// reply tells an inherited field from an unknown one, so the agent knows whether to turn to a
// parent category.
McpToolResult removeFieldTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString categoryName = stringArgument(arguments, QStringLiteral("category"));
    const QString fieldName = stringArgument(arguments, QStringLiteral("field"));
    if (categoryName.isEmpty() || fieldName.isEmpty())
        return {false, QStringLiteral("remove_field needs \"category\" and \"field\".")};
    core::Taxonomy& taxonomy = workspace.project()->taxonomy();
    const core::Category* category = taxonomy.find(findCategoryByName(taxonomy, categoryName));
    if (!category)
        return noCategory(categoryName);
    if (const QString key = ownFieldKey(*category, fieldName); !key.isEmpty()) {
        workspace.undoStack().push(
            std::make_unique<core::RemoveFieldCommand>(&taxonomy, category->id(), key));
        return {true, QStringLiteral("Removed the field '%1' from category '%2'. Entity values "
                                     "under it are kept, so undo restores the field with its "
                                     "data.")
                          .arg(fieldName, categoryName)};
    }
    // Reached only when the category has no such field of its own, so a type found here belongs to
    // a field from further up.
    if (fieldTypeByLabel(taxonomy, category->id(), fieldName))
        return {false, QStringLiteral("'%1' is inherited from a parent category, not defined on "
                                      "'%2'; remove it from the parent that defines it.")
                           .arg(fieldName, categoryName)};
    return {false,
            QStringLiteral("Category '%1' has no field '%2'.").arg(categoryName, fieldName)};
}

// Changes the place of a field among the category's own fields; an inherited one has no place
// there and is refused.
McpToolResult moveFieldTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString categoryName = stringArgument(arguments, QStringLiteral("category"));
    const QString fieldName = stringArgument(arguments, QStringLiteral("field"));
    if (categoryName.isEmpty() || fieldName.isEmpty())
        return {false, QStringLiteral("move_field needs \"category\" and \"field\".")};
    const QJsonValue positionValue = arguments.value(QStringLiteral("position"));
    // Without this check a missing position, or one sent as text such as "2", would be read as 0
    // and move the field to the front.
    if (!positionValue.isDouble())
        return {false, QStringLiteral("move_field needs \"position\" (a 0-based integer index).")};
    const int position = positionValue.toInt(0);
    // Has to come before the cast to an unsigned type below, which would turn -1 into a huge
    // index.
    if (position < 0)
        return {false, QStringLiteral("\"position\" must be a non-negative index.")};
    core::Taxonomy& taxonomy = workspace.project()->taxonomy();
    const core::Category* category = taxonomy.find(findCategoryByName(taxonomy, categoryName));
    if (!category)
        return noCategory(categoryName);
    const QString key = ownFieldKey(*category, fieldName);
    if (key.isEmpty())
        return {false, QStringLiteral("Category '%1' has no own field '%2' to reorder.")
                           .arg(categoryName, fieldName)};
    workspace.undoStack().push(std::make_unique<core::MoveFieldCommand>(
        &taxonomy, category->id(), key, static_cast<std::size_t>(position)));
    return {true, QStringLiteral("Moved the field '%1' to position %2 on category '%3'.")
                      .arg(fieldName, QString::number(position), categoryName)};
}

} // namespace ks::app
