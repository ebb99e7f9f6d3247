#pragma once
// Reading the codex forest whole. Taxonomy::children scans every category for each call, so a
// walk over the whole forest through it grows with the square of its size; a walk reads the
// forest once through CategoryOutline instead. Files written by other programs can hold
// categories whose parent links loop, which no walk from the roots meets: they are found
// here, so that whoever shows the forest shows and names them rather than hiding them.

#include "core/id.h"

#include <unordered_map>
#include <vector>

namespace ks::core {

class Category;
class Taxonomy;

// The forest as it stood when it was read: the children of every category from one pass
// over the taxonomy. It does not follow later changes, and its pointers are valid only while
// the taxonomy keeps those categories.
class CategoryOutline
{
public:
    explicit CategoryOutline(const Taxonomy& taxonomy);

    // Exactly what Taxonomy::children gives for the same id (null: the roots), in id order;
    // empty for a category without children and for an unknown id.
    const std::vector<const Category*>& children(const ContentId& parentId) const;

private:
    std::unordered_map<ContentId, std::vector<const Category*>> children_;
};

// The categories that no walk from the roots reaches, and why: their parent links loop (a
// category that is its own parent, categories that are each other's, and every category
// below them), or they hang below a parent that is missing. Each list is in id order.
struct UnplacedCategories
{
    std::vector<ContentId> inLoops;
    std::vector<ContentId> belowMissingParents;
    // One category of each loop (the one of lowest id): shown as if it were a root, every
    // other category of its loop, and those below them, come below it.
    std::vector<ContentId> loopHeads;
    bool isEmpty() const { return inLoops.empty() && belowMissingParents.empty(); }
};
UnplacedCategories unplacedCategories(const Taxonomy& taxonomy);

} // namespace ks::core
