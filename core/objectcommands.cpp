/*
 * Carries out the undoable edits that apply to any kind of content object. Adding and removing
 * pass one object between command and project by unique_ptr, so ownership moves with each apply
 * and revert and the object itself is not copied. Each apply records what the next revert needs,
 * so the two are meant to alternate.
 */
#include "core/objectcommands.h"

#include "core/project.h"

namespace ks::core {

// The id is read from held_, as the parameter has already been moved from; this relies on held_
// being declared before id_. The id is kept apart because held_ is empty while the project owns
// the object.
AddObjectCommand::AddObjectCommand(Project* project, std::unique_ptr<ContentObject> object)
    : project_(project), held_(std::move(object)), id_(held_ ? held_->id() : ContentId())
{
}

AddObjectCommand::~AddObjectCommand() = default;

void AddObjectCommand::apply()
{
    if (!held_) {
        added_ = false;
        return;
    }
    const bool taken = project_->contains(id_);
    // The project destroys a refused object; keep ours instead so that the command stays
    // whole, and remember that nothing was added.
    if (taken) {
        added_ = false;
        return;
    }
    project_->addObject(std::move(held_));
    added_ = true;
}

// After a refused add, id_ belongs to a different, older object, and taking it out here would
// remove the wrong one.
void AddObjectCommand::revert()
{
    if (!added_)
        return;
    held_ = project_->takeObject(id_);
    added_ = false;
}

QString AddObjectCommand::description() const
{
    return QStringLiteral("Add object");
}

RemoveObjectCommand::RemoveObjectCommand(Project* project, ContentId id)
    : project_(project), id_(id)
{
}

RemoveObjectCommand::~RemoveObjectCommand() = default;

void RemoveObjectCommand::apply()
{
    held_.reset();
    held_ = project_->takeObject(id_);
}

// An empty held_ means there is nothing to give back. The move empties it again, so a second
// revert adds nothing.
void RemoveObjectCommand::revert()
{
    if (held_)
        project_->addObject(std::move(held_));
}

QString RemoveObjectCommand::description() const
{
    return QStringLiteral("Remove object");
}

SetAiExclusionCommand::SetAiExclusionCommand(ContentObject* object, bool excluded)
    : SetValueCommand(
          object, excluded, [](const ContentObject& o) { return o.aiExcluded(); },
          [](ContentObject& o, bool v) { o.setAiExcluded(v); },
          QStringLiteral("Set AI exclusion"))
{
}

SetObjectVisibilityCommand::SetObjectVisibilityCommand(ContentObject* object,
                                                       std::set<QString> audiences)
    : SetValueCommand(
          object, std::move(audiences), [](const ContentObject& o) { return o.visibleTo(); },
          [](ContentObject& o, std::set<QString> v) { o.setVisibleTo(std::move(v)); },
          QStringLiteral("Set visibility"))
{
}

// The given set replaces the old one, so a caller adding one tag must pass the existing tags too.
SetObjectTagsCommand::SetObjectTagsCommand(ContentObject* object, std::set<QString> tags)
    : SetValueCommand(
          object, std::move(tags), [](const ContentObject& o) { return o.tags(); },
          [](ContentObject& o, std::set<QString> v) { o.setTags(std::move(v)); },
          QStringLiteral("Set tags"))
{
}

SetPinnedCommand::SetPinnedCommand(Project* project, ContentId id, bool pinned)
    : project_(project), id_(id), pinned_(pinned)
{
}

void SetPinnedCommand::apply()
{
    // Read at apply, not at construction, so undo returns to the state just before: pinning an
    // object that was already pinned leaves it pinned after undo.
    wasPinned_ = project_->isPinned(id_);
    project_->setPinned(id_, pinned_);
}

void SetPinnedCommand::revert()
{
    project_->setPinned(id_, wasPinned_);
}

QString SetPinnedCommand::description() const
{
    return pinned_ ? QStringLiteral("Pin") : QStringLiteral("Unpin");
}

} // namespace ks::core

namespace ks::core {

void AddObjectCommand::collectChanges(ChangeSet& changes) const
{
    // Uses the stored id, since held_ is empty once the object has been added.
    changes.touchObject(id_);
}

void RemoveObjectCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(id_);
}

void SetPinnedCommand::collectChanges(ChangeSet& changes) const
{
    // Pins live in project.json, which every save compares.
    Q_UNUSED(changes);
}

} // namespace ks::core
