/*
 * Measures the document and category trees in two ways: downwards level by level through an
 * outline, and upwards through parent links. Each walk keeps a set of the ids it has met, so
 * parent links that form a loop cannot keep it running. The walks use loops and not recursion, so
 * a very deep tree does not use up the stack.
 */
#include "core/treedepth.h"

#include "core/categoryoutline.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "core/taxonomy.h"

#include <unordered_set>
#include <utility>

namespace ks::core {

// The walk starts from the null id, the parent of the top level, so at depth 1 next holds level 1.
// At depth 1001 it holds the first level past the limit, which becomes tops.
TooDeepRows documentsTooDeep(const Project& project)
{
    const DocumentOutline outline(project);
    TooDeepRows deep;
    // Level by level from the top; past the deepest level only counted.
    std::vector<ContentId> level{ContentId()};
    std::unordered_set<ContentId> seen;
    for (int depth = 1; !level.empty(); ++depth) {
        std::vector<ContentId> next;
        for (const ContentId& parent : level)
            for (const ContentId& child : outline.children(parent))
                if (seen.insert(child).second)
                    next.push_back(child);
        if (depth > kDeepestTreeLevel) {
            if (deep.tops.empty())
                deep.tops = next;
            // The tops are counted too: two rows on level 1001 and three on level 1002 give two
            // tops and a count of 5.
            deep.count += next.size();
        }
        level = std::move(next);
    }
    return deep;
}

int documentLevel(const Project& project, const ContentId& documentId)
{
    std::unordered_set<ContentId> seen;
    int level = 0;
    // An id that finds no document gives 0. In a chain of 1500 the climb ends at 1001, enough to
    // tell that the limit is passed.
    for (const Document* at = project.findAs<Document>(documentId);
         at && level <= kDeepestTreeLevel && seen.insert(at->id()).second;
         at = project.findAs<Document>(at->parentId()))
        ++level;
    return level;
}

// Unlike documentLevel this has no cap: a chain of 1500 gives 1500. The starting id is not looked
// up, so the result is at least 1.
int documentSubtreeLevels(const Project& project, const ContentId& documentId)
{
    const DocumentOutline outline(project);
    std::vector<ContentId> level{documentId};
    std::unordered_set<ContentId> seen{documentId};
    int levels = 0;
    while (!level.empty()) {
        ++levels;
        std::vector<ContentId> next;
        for (const ContentId& parent : level)
            for (const ContentId& child : outline.children(parent))
                if (seen.insert(child).second)
                    next.push_back(child);
        level = std::move(next);
    }
    return levels;
}

TooDeepRows categoriesTooDeep(const Taxonomy& taxonomy)
{
    const CategoryOutline outline(taxonomy);
    TooDeepRows deep;
    std::vector<const Category*> level = outline.children(ContentId());
    // Categories in a loop hang below no root, so the walk would miss them without a head to start
    // from.
    for (const ContentId& head : unplacedCategories(taxonomy).loopHeads)
        level.push_back(taxonomy.find(head));
    // The starting rows are marked as seen first; otherwise a loop would lead back to its head and
    // count it as its own descendant.
    std::unordered_set<ContentId> seen;
    for (const Category* category : level)
        seen.insert(category->id());
    // Level by level; past the deepest level only counted.
    for (int depth = 2; !level.empty(); ++depth) {
        std::vector<const Category*> next;
        for (const Category* parent : level)
            for (const Category* child : outline.children(parent->id()))
                if (seen.insert(child->id()).second)
                    next.push_back(child);
        if (depth > kDeepestTreeLevel) {
            if (deep.tops.empty())
                for (const Category* top : next)
                    deep.tops.push_back(top->id());
            deep.count += next.size();
        }
        level = std::move(next);
    }
    return deep;
}

// Climbs like documentLevel: 0 for an unknown id, at most 1001.
int categoryLevel(const Taxonomy& taxonomy, const ContentId& categoryId)
{
    std::unordered_set<ContentId> seen;
    int level = 0;
    for (const Category* at = taxonomy.find(categoryId);
         at && level <= kDeepestTreeLevel && seen.insert(at->id()).second;
         at = taxonomy.find(at->parentId()))
        ++level;
    return level;
}

int categorySubtreeLevels(const Taxonomy& taxonomy, const ContentId& categoryId)
{
    const CategoryOutline outline(taxonomy);
    std::vector<ContentId> level{categoryId};
    std::unordered_set<ContentId> seen{categoryId};
    int levels = 0;
    while (!level.empty()) {
        ++levels;
        std::vector<ContentId> next;
        for (const ContentId& parent : level)
            for (const Category* child : outline.children(parent))
                if (seen.insert(child->id()).second)
                    next.push_back(child->id());
        level = std::move(next);
    }
    return levels;
}

} // namespace ks::core
