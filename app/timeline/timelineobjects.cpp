/*
 * Keeps sets of ids by kind of object, so that edits can be applied to the sets instead of walking
 * the project and its libraries again. A full read fills them; after that noteEdits takes each
 * change set and re-files the edited ids or, for a change too broad to follow, clears read_ to
 * mark the sets as out of date. Separately from this upkeep, it answers whether the edits touch
 * anything the caller has read or would draw.
 */
#include "app/timeline/timelineobjects.h"

#include "app/storage/mountedlibraries.h"
#include "core/changeset.h"
#include "core/entity.h"
#include "core/project.h"

namespace ks::app {

namespace {

bool dated(const core::ContentObject& object)
{
    if (object.kind() != core::ObjectKind::Entity)
        return false;
    const auto& entity = static_cast<const core::Entity&>(object);
    return entity.birthInstant() || !entity.timedValues().empty();
}

} // namespace

void TimelineObjects::read(const core::Project& project, const MountedLibraries& libraries)
{
    events_.clear();
    timelines_.clear();
    maps_.clear();
    datedEntities_.clear();
    read_ = true;
    // One walk in ascending id order; an event or a timeline counts only as the project's own.
    libraries.forEachObject(project, [&](const core::ContentId& id,
                                         const core::ContentObject& object) {
        switch (object.kind()) {
        case core::ObjectKind::TimelineEvent:
            // Comparing addresses tells the project's own object from a library's. As the ids
            // ascend, the end is the right hint for a cheap insertion.
            if (project.find(id) == &object)
                events_.insert(events_.end(), id);
            break;
        case core::ObjectKind::Timeline:
            if (project.find(id) == &object)
                timelines_.insert(timelines_.end(), id);
            break;
        case core::ObjectKind::Map:
            maps_.insert(maps_.end(), id);
            break;
        default:
            if (dated(object))
                datedEntities_.insert(datedEntities_.end(), id);
            break;
        }
    });
}

bool TimelineObjects::follow(const core::Project& project, const MountedLibraries& libraries,
                             const core::ChangeSet& edits)
{
    // Returning false leaves the sets as they were, so the caller must not go on relying on them.
    if (edits.everything() || edits.settings())
        return false;
    for (const core::ContentId& id : edits.objects())
        take(id, project, libraries);
    return true;
}

bool TimelineObjects::noteEdits(const core::Project& project, const MountedLibraries& libraries,
                                const core::ChangeSet& edits,
                                const std::set<core::ContentId>& read,
                                const std::function<bool(const core::ContentObject&)>& drawn)
{
    // Has to come before the early returns below, which would otherwise leave the sets behind the
    // project. Sets that were not read have nothing to update.
    if (read_ && !follow(project, libraries, edits))
        read_ = false;
    if (edits.everything() || edits.settings() || edits.categories())
        return true;
    for (const core::ContentId& id : edits.objects()) {
        if (read.contains(id))
            return true;
        // A removed object is no longer found here, so its removal counts only if its id is among
        // those read.
        if (const core::ContentObject* object = project.find(id); object && drawn(*object))
            return true;
    }
    return false;
}

void TimelineObjects::take(const core::ContentId& id, const core::Project& project,
                           const MountedLibraries& libraries)
{
    // Erasing the id everywhere first covers deletion, a changed kind and lost dates alike: it
    // returns only to the set that fits it now.
    events_.erase(id);
    timelines_.erase(id);
    maps_.erase(id);
    datedEntities_.erase(id);
    if (const core::ContentObject* own = project.find(id)) {
        if (own->kind() == core::ObjectKind::TimelineEvent)
            events_.insert(id);
        else if (own->kind() == core::ObjectKind::Timeline)
            timelines_.insert(id);
    }
    // What the id now stands for: the project's object, else a library's it no longer hides.
    const core::ContentObject* object = libraries.findObject(project, id);
    if (!object)
        return;
    if (object->kind() == core::ObjectKind::Map)
        maps_.insert(id);
    else if (dated(*object))
        datedEntities_.insert(id);
}

} // namespace ks::app
