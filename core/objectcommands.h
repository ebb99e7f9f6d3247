#pragma once
// Commands on what every content object has: adding and removing objects, AI exclusion,
// visibility, pins and tags.

#include "core/command.h"
#include "core/contentobject.h"

#include <memory>
#include <set>

namespace ks::core {

class Project;

// Owns its object until the first apply and again while the addition is undone.
class AddObjectCommand : public Command
{
public:
    AddObjectCommand(Project* project, std::unique_ptr<ContentObject> object);
    ~AddObjectCommand() override;

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Project* project_;
    std::unique_ptr<ContentObject> held_;
    ContentId id_;
    // Whether the last apply put the object into the project. When the id was already taken
    // the project refused the object; revert must then leave the older object in place.
    bool added_ = false;
};

// Owns the removed object while the removal is in effect, so undo hands back the very same
// object.
class RemoveObjectCommand : public Command
{
public:
    RemoveObjectCommand(Project* project, ContentId id);
    ~RemoveObjectCommand() override;

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Project* project_;
    ContentId id_;
    std::unique_ptr<ContentObject> held_;
};

class SetAiExclusionCommand : public SetValueCommand<ContentObject, bool>
{
public:
    SetAiExclusionCommand(ContentObject* object, bool excluded);
};

class SetObjectVisibilityCommand : public SetValueCommand<ContentObject, std::set<QString>>
{
public:
    SetObjectVisibilityCommand(ContentObject* object, std::set<QString> audiences);
};

class SetObjectTagsCommand : public SetValueCommand<ContentObject, std::set<QString>>
{
public:
    SetObjectTagsCommand(ContentObject* object, std::set<QString> tags);
};

// Labelled "Pin" or "Unpin" by its new value, whatever the current state.
class SetPinnedCommand : public Command
{
public:
    SetPinnedCommand(Project* project, ContentId id, bool pinned);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Project* project_;
    ContentId id_;
    bool pinned_;
    bool wasPinned_ = false;
};

} // namespace ks::core
