/*
 * Stores the project's objects in a map sorted by id and keeps two records beside it: a count per
 * kind and a number of removals. addObject and takeObject are where objects enter and leave, so
 * both records are updated there. refillObject replaces content inside a stored instance, which
 * leaves both records and outside pointers valid. Pins are a separate set of ids, matched against
 * the objects only when listed.
 */
#include "core/project.h"

#include "core/canvas.h"
#include "core/chart.h"
#include "core/comment.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/language.h"
#include "core/map.h"
#include "core/media.h"
#include "core/randomtable.h"
#include "core/source.h"
#include "core/spreadsheet.h"
#include "core/statblock.h"
#include "core/task.h"
#include "core/timeline.h"
#include "core/timelineevent.h"

#include <algorithm>

namespace ks::core {

namespace {

std::size_t kindPlace(ObjectKind kind, std::size_t places)
{
    // With 16 places, kinds 0 to 14 have their own and kind 15 or 20 lands in place 15.
    return std::min(std::size_t(kind), places - 1);
}

} // namespace

Project::Project() = default;
Project::~Project() = default;

// The shared last count can be too high for one kind, but zero still means there are none. Callers
// such as objectsOf therefore check the kind of each object themselves.
std::size_t Project::countOf(ObjectKind kind) const
{
    const std::size_t place = std::size_t(kind);
    // Kinds outside the table share the last place: its count may hold others.
    return place < kindCounts_.size() - 1 ? kindCounts_[place]
                                          : kindCounts_[kindCounts_.size() - 1];
}

ContentObject* Project::addObject(std::unique_ptr<ContentObject> object)
{
    if (!object)
        return nullptr;
    const ContentId id = object->id();
    // One search serves both the duplicate check and, as the hint, the insertion.
    auto position = objects_.lower_bound(id);
    if (position != objects_.end() && position->first == id)
        return nullptr; // the newcomer dies with the argument
    // Taken before the move below, which leaves the argument null.
    ContentObject* stored = object.get();
    objects_.emplace_hint(position, id, std::move(object));
    ++kindCounts_[kindPlace(stored->kind(), kindCounts_.size())];
    return stored;
}

std::unique_ptr<ContentObject> Project::takeObject(const ContentId& id)
{
    const auto it = objects_.find(id);
    if (it == objects_.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the object with its map node.
    auto object = std::move(it->second);
    objects_.erase(it);
    ++removals_;
    if (object)
        --kindCounts_[kindPlace(object->kind(), kindCounts_.size())];
    return object;
}

namespace {

template <typename T>
void moveContent(ContentObject& into, ContentObject& from)
{
    // Assigns as the concrete class, since assigning as ContentObject would leave out the fields T
    // adds. Both arguments must really be a T: the cast is unchecked, and refillObject compares
    // the kinds first.
    static_cast<T&>(into) = std::move(static_cast<T&>(from));
}

} // namespace

bool Project::refillObject(std::unique_ptr<ContentObject> object)
{
    if (!object)
        return false;
    ContentObject* stored = find(object->id());
    if (!stored)
        return addObject(std::move(object)) != nullptr;
    // Must come before the switch, which picks the class for both objects from the stored one's
    // kind alone.
    if (stored->kind() != object->kind())
        return false;
    switch (stored->kind()) {
    case ObjectKind::Document: moveContent<Document>(*stored, *object); break;
    case ObjectKind::Entity: moveContent<Entity>(*stored, *object); break;
    case ObjectKind::Spreadsheet: moveContent<Spreadsheet>(*stored, *object); break;
    case ObjectKind::Chart: moveContent<Chart>(*stored, *object); break;
    case ObjectKind::Map: moveContent<Map>(*stored, *object); break;
    case ObjectKind::Timeline: moveContent<Timeline>(*stored, *object); break;
    case ObjectKind::TimelineEvent: moveContent<TimelineEvent>(*stored, *object); break;
    case ObjectKind::Media: moveContent<Media>(*stored, *object); break;
    case ObjectKind::Source: moveContent<Source>(*stored, *object); break;
    case ObjectKind::Task: moveContent<Task>(*stored, *object); break;
    case ObjectKind::Canvas: moveContent<Canvas>(*stored, *object); break;
    case ObjectKind::Comment: moveContent<Comment>(*stored, *object); break;
    case ObjectKind::Language: moveContent<Language>(*stored, *object); break;
    case ObjectKind::RandomTable: moveContent<RandomTable>(*stored, *object); break;
    case ObjectKind::StatBlock: moveContent<StatBlock>(*stored, *object); break;
    default:
        // A plain ContentObject carries only the common fields.
        static_cast<ContentObject&>(*stored) = std::move(*object);
        break;
    }
    return true;
}

ContentObject* Project::find(const ContentId& id)
{
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

const ContentObject* Project::find(const ContentId& id) const
{
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

std::vector<ContentId> Project::ids() const
{
    std::vector<ContentId> result;
    result.reserve(objects_.size());
    for (const auto& [id, object] : objects_)
        result.push_back(id);
    return result;
}

void Project::setPinned(const ContentId& id, bool pinned)
{
    if (pinned)
        pinned_.insert(id);
    else
        pinned_.erase(id);
}

std::vector<ContentId> Project::pinnedIds() const
{
    // The result follows id order, not the order of pinning, because the set is sorted.
    std::vector<ContentId> result;
    for (const auto& id : pinned_)
        if (objects_.contains(id))
            result.push_back(id);
    return result;
}

} // namespace ks::core
