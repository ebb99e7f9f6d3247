#include "core/project.h"

namespace ks::core {

Project::Project() = default;
Project::~Project() = default;

ContentObject* Project::addObject(std::unique_ptr<ContentObject> object)
{
    if (!object)
        return nullptr;
    const ContentId id = object->id();
    auto position = objects_.lower_bound(id);
    if (position != objects_.end() && position->first == id)
        return nullptr; // the newcomer dies with the argument
    ContentObject* stored = object.get();
    objects_.emplace_hint(position, id, std::move(object));
    return stored;
}

std::unique_ptr<ContentObject> Project::takeObject(const ContentId& id)
{
    const auto it = objects_.find(id);
    if (it == objects_.end())
        return nullptr;
    auto object = std::move(it->second);
    objects_.erase(it);
    return object;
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
    std::vector<ContentId> result;
    for (const auto& id : pinned_)
        if (objects_.contains(id))
            result.push_back(id);
    return result;
}

} // namespace ks::core
