#include "core/categoryoutline.h"

#include "core/taxonomy.h"

#include <algorithm>
#include <unordered_set>

namespace ks::core {

CategoryOutline::CategoryOutline(const Taxonomy& taxonomy)
{
    // The taxonomy is in id order, and so is every list made from it.
    for (const auto& [id, category] : taxonomy.categories())
        children_[category.parentId()].push_back(&category);
}

const std::vector<const Category*>& CategoryOutline::children(const ContentId& parentId) const
{
    static const std::vector<const Category*> none;
    const auto found = children_.find(parentId);
    return found == children_.end() ? none : found->second;
}

UnplacedCategories unplacedCategories(const Taxonomy& taxonomy)
{
    const auto& categories = taxonomy.categories();
    const CategoryOutline outline(taxonomy);
    // Everything a walk from the roots meets.
    std::unordered_set<ContentId> placed;
    std::vector<ContentId> stack{ContentId()};
    while (!stack.empty()) {
        const ContentId parent = stack.back();
        stack.pop_back();
        for (const Category* child : outline.children(parent))
            if (placed.insert(child->id()).second)
                stack.push_back(child->id());
    }
    UnplacedCategories unplaced;
    if (placed.size() == categories.size())
        return unplaced;
    // Each chain of parents is followed until it meets a settled category, a missing parent,
    // or a category of its own walk again (a loop, whose head is then settled); what it
    // passed shares that fate. Every category is passed once.
    std::unordered_map<ContentId, bool> inLoop;
    for (const auto& [id, start] : categories) {
        if (placed.contains(id) || inLoop.contains(id))
            continue;
        std::vector<ContentId> path;
        std::unordered_map<ContentId, std::size_t> onPath;
        bool loops = false;
        for (const Category* at = &start;;) {
            onPath.emplace(at->id(), path.size());
            path.push_back(at->id());
            const Category* parent = taxonomy.find(at->parentId());
            if (!parent)
                break;
            if (const auto settled = inLoop.find(parent->id()); settled != inLoop.end()) {
                loops = settled->second;
                break;
            }
            if (const auto again = onPath.find(parent->id()); again != onPath.end()) {
                loops = true;
                unplaced.loopHeads.push_back(
                    *std::min_element(path.begin() + std::ptrdiff_t(again->second), path.end()));
                break;
            }
            at = parent;
        }
        for (const ContentId& passed : path)
            inLoop.emplace(passed, loops);
    }
    for (const auto& [id, loops] : inLoop)
        (loops ? unplaced.inLoops : unplaced.belowMissingParents).push_back(id);
    std::ranges::sort(unplaced.inLoops);
    std::ranges::sort(unplaced.belowMissingParents);
    std::ranges::sort(unplaced.loopHeads);
    return unplaced;
}

} // namespace ks::core
