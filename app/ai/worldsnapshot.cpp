/*
 * Copies what the AI may see out of a live project into a plain value: first the entities that are
 * not excluded, with their category names and field values, then the names of all categories. The
 * category walk uses a stack instead of recursion and remembers the ids it has listed, which keeps
 * it finite on a taxonomy whose parents form a loop.
 */
#include "app/ai/worldsnapshot.h"

#include "core/categoryoutline.h"
#include "core/entity.h"
#include "core/project.h"

#include <unordered_set>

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

    // Down from the roots, then from one category of each parent cycle of a damaged file,
    // each category once, with every list of children read in one pass.
    const core::CategoryOutline outline(taxonomy);
    std::vector<const core::Category*> stack = outline.children(core::ContentId());
    // Each head goes in at the bottom of the stack, so the loops are walked only after the trees
    // under the real roots.
    for (const core::ContentId& head : core::unplacedCategories(taxonomy).loopHeads)
        stack.insert(stack.begin(), taxonomy.find(head));
    std::unordered_set<core::ContentId> listed;
    while (!stack.empty()) {
        const core::Category* category = stack.back();
        stack.pop_back();
        // The children of a loop lead back to its head; without this test the walk would never
        // end.
        if (!listed.insert(category->id()).second)
            continue;
        snapshot.categories.append(category->name());
        for (const core::Category* child : outline.children(category->id()))
            stack.push_back(child);
    }
    return snapshot;
}

} // namespace ks::app
