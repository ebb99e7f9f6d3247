#pragma once
// The six undoable edits of the codex schema. Each holds the taxonomy and names its
// category by id, looking it up again at every apply and revert, so it stays valid when
// another command's undo or redo has destroyed and re-created the category object. When
// the category is missing at apply, apply and the following revert do nothing. Entities
// are never touched: removing a field leaves its values on the entities, removing a
// category leaves its id on them.

#include "core/command.h"
#include "core/taxonomy.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace ks::core {

// Adds a copy of the held category; an id already present leaves the taxonomy as it was,
// and undo then leaves the older category alone.
class AddCategoryCommand : public Command
{
public:
    AddCategoryCommand(Taxonomy* taxonomy, Category category);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Taxonomy* taxonomy_;
    Category category_;
    ContentId id_;
    bool added_ = false;
};

// Replaces the field with the same key in place, or appends; undo restores the previous
// definition at its position or removes the added field.
class AddFieldCommand : public Command
{
public:
    AddFieldCommand(Taxonomy* taxonomy, ContentId categoryId, FieldDefinition field);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Taxonomy* taxonomy_;
    ContentId categoryId_;
    FieldDefinition field_;
    bool applied_ = false;
    std::optional<FieldDefinition> previous_;
};

// Moves a field to min(index, last position).
class MoveFieldCommand : public Command
{
public:
    MoveFieldCommand(Taxonomy* taxonomy, ContentId categoryId, QString key, std::size_t index);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Taxonomy* taxonomy_;
    ContentId categoryId_;
    QString key_;
    std::size_t index_;
    std::size_t oldIndex_ = 0;
    bool moved_ = false;
};

// Removes a category, its children moving up to its parent; undo brings it back whole and
// makes the children it had its children again.
class RemoveCategoryCommand : public Command
{
public:
    RemoveCategoryCommand(Taxonomy* taxonomy, ContentId categoryId);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Taxonomy* taxonomy_;
    ContentId categoryId_;
    std::optional<Category> removed_;
    std::vector<ContentId> childIds_;
};

// Undo puts the field back at its old index.
class RemoveFieldCommand : public Command
{
public:
    RemoveFieldCommand(Taxonomy* taxonomy, ContentId categoryId, QString key);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Taxonomy* taxonomy_;
    ContentId categoryId_;
    QString key_;
    std::optional<FieldDefinition> removed_;
    std::size_t index_ = 0;
};

class RenameCategoryCommand : public Command
{
public:
    RenameCategoryCommand(Taxonomy* taxonomy, ContentId categoryId, QString name);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Taxonomy* taxonomy_;
    ContentId categoryId_;
    QString name_;
    std::optional<QString> oldName_;
};

} // namespace ks::core
