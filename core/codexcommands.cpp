/*
 * Carries out and undoes the edits of the category tree and its fields. Each apply first drops or
 * overwrites what the previous one remembered, looks its target up, saves what undo will need and
 * only then changes the taxonomy. Revert acts only if that saved state says the apply took effect,
 * so a refused step stays harmless on undo. Apply and revert therefore have to alternate, as an
 * undo stack calls them.
 */
#include "core/codexcommands.h"

#include <QString>

#include <algorithm>

namespace ks::core {

namespace {

std::optional<std::size_t> fieldIndex(const Category& category, const QString& key)
{
    const auto& fields = category.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].key() == key)
            return i;
    return std::nullopt;
}

} // namespace

// id_ is read from the member, as the parameter has been moved from by then; this relies on
// category_ being declared before id_.
AddCategoryCommand::AddCategoryCommand(Taxonomy* taxonomy, Category category)
    : taxonomy_(taxonomy), category_(std::move(category)), id_(category_.id())
{
}

void AddCategoryCommand::apply()
{
    added_ = taxonomy_->addCategory(category_);
}

void AddCategoryCommand::revert()
{
    if (added_)
        taxonomy_->removeCategory(id_);
    added_ = false;
}

QString AddCategoryCommand::description() const
{
    return QStringLiteral("Add category");
}

AddFieldCommand::AddFieldCommand(Taxonomy* taxonomy, ContentId categoryId,
                                 FieldDefinition field)
    : taxonomy_(taxonomy), categoryId_(categoryId), field_(std::move(field))
{
}

void AddFieldCommand::apply()
{
    // A definition left from an earlier apply would make undo put that field back instead of
    // removing the added one.
    previous_.reset();
    Category* category = taxonomy_->find(categoryId_);
    applied_ = category != nullptr;
    if (!category)
        return;
    // Copied before addField, which replaces the definition this pointer refers to.
    if (const FieldDefinition* existing = category->field(field_.key()))
        previous_ = *existing;
    category->addField(field_);
}

void AddFieldCommand::revert()
{
    Category* category = taxonomy_->find(categoryId_);
    if (!applied_ || !category)
        return;
    if (previous_)
        category->addField(*previous_);
    else
        category->removeField(field_.key());
}

QString AddFieldCommand::description() const
{
    return QStringLiteral("Add field");
}

MoveFieldCommand::MoveFieldCommand(Taxonomy* taxonomy, ContentId categoryId, QString key,
                                   std::size_t index)
    : taxonomy_(taxonomy), categoryId_(categoryId), key_(std::move(key)), index_(index)
{
}

void MoveFieldCommand::apply()
{
    moved_ = false;
    Category* category = taxonomy_->find(categoryId_);
    if (!category)
        return;
    const std::optional<std::size_t> from = fieldIndex(*category, key_);
    if (!from)
        return;
    oldIndex_ = *from;
    // The subtraction cannot wrap, since the key was found and there is at least one field. With
    // three fields, index 9 becomes min(9, 2) = 2.
    moved_ = category->moveField(key_, std::min(index_, category->fields().size() - 1));
}

void MoveFieldCommand::revert()
{
    Category* category = taxonomy_->find(categoryId_);
    if (moved_ && category)
        category->moveField(key_, oldIndex_);
}

QString MoveFieldCommand::description() const
{
    return QStringLiteral("Move field");
}

RemoveCategoryCommand::RemoveCategoryCommand(Taxonomy* taxonomy, ContentId categoryId)
    : taxonomy_(taxonomy), categoryId_(categoryId)
{
}

void RemoveCategoryCommand::apply()
{
    removed_.reset();
    childIds_.clear();
    const Category* category = taxonomy_->find(categoryId_);
    if (!category)
        return;
    // The copy and the child ids are taken before the removal: afterwards the pointer is no longer
    // usable, and the children, moved up to the grandparent, could not be told from its own.
    removed_ = *category;
    for (const Category* child : taxonomy_->children(categoryId_))
        childIds_.push_back(child->id());
    taxonomy_->removeCategory(categoryId_);
}

void RemoveCategoryCommand::revert()
{
    if (!removed_)
        return;
    // The category returns first, so that the children are never given a parent that is absent. A
    // child that no longer exists is skipped.
    taxonomy_->addCategory(*removed_);
    for (const ContentId& childId : childIds_)
        if (Category* child = taxonomy_->find(childId))
            child->setParentId(categoryId_);
}

QString RemoveCategoryCommand::description() const
{
    return QStringLiteral("Remove category");
}

RemoveFieldCommand::RemoveFieldCommand(Taxonomy* taxonomy, ContentId categoryId, QString key)
    : taxonomy_(taxonomy), categoryId_(categoryId), key_(std::move(key))
{
}

void RemoveFieldCommand::apply()
{
    removed_.reset();
    Category* category = taxonomy_->find(categoryId_);
    if (!category)
        return;
    const std::optional<std::size_t> index = fieldIndex(*category, key_);
    if (!index)
        return;
    index_ = *index;
    removed_ = category->fields()[*index];
    category->removeField(key_);
}

void RemoveFieldCommand::revert()
{
    Category* category = taxonomy_->find(categoryId_);
    // addField would append: with fields a, b, c and b removed, undo would give a, c, b. Inserting
    // at index 1 restores a, b, c.
    if (removed_ && category)
        category->insertField(index_, *removed_);
}

QString RemoveFieldCommand::description() const
{
    return QStringLiteral("Remove field");
}

RenameCategoryCommand::RenameCategoryCommand(Taxonomy* taxonomy, ContentId categoryId,
                                             QString name)
    : taxonomy_(taxonomy), categoryId_(categoryId), name_(std::move(name))
{
}

void RenameCategoryCommand::apply()
{
    // An empty optional means nothing was renamed, which an empty old name could not express.
    oldName_.reset();
    Category* category = taxonomy_->find(categoryId_);
    if (!category)
        return;
    oldName_ = category->name();
    category->setName(name_);
}

void RenameCategoryCommand::revert()
{
    Category* category = taxonomy_->find(categoryId_);
    if (oldName_ && category)
        category->setName(*oldName_);
}

QString RenameCategoryCommand::description() const
{
    return QStringLiteral("Rename category");
}

} // namespace ks::core

namespace ks::core {

void AddCategoryCommand::collectChanges(ChangeSet& changes) const
{
    // Reported even if the add was refused; that costs the next save a comparison and nothing
    // more.
    changes.touchCategories();
}

void AddFieldCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchCategories();
}

void MoveFieldCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchCategories();
}

void RemoveCategoryCommand::collectChanges(ChangeSet& changes) const
{
    // Covers the re-parented children too, as the tree is compared as a whole.
    changes.touchCategories();
}

void RemoveFieldCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchCategories();
}

void RenameCategoryCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchCategories();
}

} // namespace ks::core
