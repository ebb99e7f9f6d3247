#include "core/categorycommands.h"

#include "core/entity.h"
#include "core/taxonomy.h"

namespace ks::core {

ReparentCategoryCommand::ReparentCategoryCommand(Taxonomy* taxonomy, ContentId categoryId,
                                                 ContentId newParentId)
    : taxonomy_(taxonomy), categoryId_(categoryId), newParentId_(newParentId)
{
}

void ReparentCategoryCommand::apply()
{
    const Category* category = taxonomy_->find(categoryId_);
    if (!category) {
        applied_ = false;
        return;
    }
    oldParentId_ = category->parentId();
    applied_ = !taxonomy_->reparentCategory(categoryId_, newParentId_).has_value();
}

void ReparentCategoryCommand::revert()
{
    if (!applied_)
        return;
    // The old parent is put back as it was, without the checks of a move: a parent that a
    // damaged file left dangling would otherwise be refused and the undo would change
    // nothing.
    if (Category* category = taxonomy_->find(categoryId_))
        category->setParentId(oldParentId_);
}

QString ReparentCategoryCommand::description() const
{
    return QStringLiteral("Move category");
}

SetEntityCategoryCommand::SetEntityCategoryCommand(Entity* entity, ContentId newCategoryId)
    : entity_(entity), newCategoryId_(newCategoryId)
{
}

void SetEntityCategoryCommand::apply()
{
    oldCategoryId_ = entity_->categoryId();
    entity_->setCategoryId(newCategoryId_);
}

void SetEntityCategoryCommand::revert()
{
    entity_->setCategoryId(oldCategoryId_);
}

QString SetEntityCategoryCommand::description() const
{
    return QStringLiteral("Move entity to category");
}

} // namespace ks::core

namespace ks::core {

void ReparentCategoryCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchCategories();
}

void SetEntityCategoryCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(entity_->id());
}

} // namespace ks::core
