#pragma once
// Moving a codex category under another parent and moving an entity to another category.
// Only the MCP server issues these; the desktop program edits the tree through its own
// dialogs.

#include "core/command.h"
#include "core/id.h"

namespace ks::core {

class Entity;
class Taxonomy;

// A refused move (unknown category or parent, or a cycle) leaves a step that changes
// nothing, also on undo; a caller that wants to tell why checks
// Taxonomy::reparentCategory's answer before pushing.
class ReparentCategoryCommand : public Command
{
public:
    ReparentCategoryCommand(Taxonomy* taxonomy, ContentId categoryId, ContentId newParentId);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Taxonomy* taxonomy_;
    ContentId categoryId_;
    ContentId newParentId_;
    ContentId oldParentId_;
    bool applied_ = false;
};

// No check that the category exists: the calling tool makes it.
class SetEntityCategoryCommand : public Command
{
public:
    SetEntityCategoryCommand(Entity* entity, ContentId newCategoryId);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Entity* entity_;
    ContentId newCategoryId_;
    ContentId oldCategoryId_;
};

} // namespace ks::core
