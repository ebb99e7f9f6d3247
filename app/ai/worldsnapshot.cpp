#include "app/ai/worldsnapshot.h"

#include "core/entity.h"
#include "core/project.h"

namespace ks::app {

WorldSnapshot buildWorldSnapshot(const core::Project& project)
{
    WorldSnapshot snapshot;
    const core::Taxonomy& taxonomy = project.taxonomy();
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Entity || object->aiExcluded())
            continue;
        const auto& entity = static_cast<const core::Entity&>(*object);
        SnapshotEntity copy;
        copy.name = entity.name();
        if (const core::Category* category = taxonomy.find(entity.categoryId()))
            copy.category = category->name();
        copy.fields.reserve(entity.values().size());
        for (const auto& [key, value] : entity.values())
            copy.fields.emplace_back(key, value);
        snapshot.entities.push_back(std::move(copy));
    }

    // Walking down from the roots never enters a parent cycle of a damaged file: no member
    // of a cycle is a root's descendant.
    std::vector<const core::Category*> stack = taxonomy.roots();
    while (!stack.empty()) {
        const core::Category* category = stack.back();
        stack.pop_back();
        snapshot.categories.append(category->name());
        for (const core::Category* child : taxonomy.children(category->id()))
            stack.push_back(child);
    }
    return snapshot;
}

} // namespace ks::app
