#pragma once
// How deep the project's trees go: documents below documents, categories below categories.
// A tree view lays out each level inside its call for the level above, so a chain of tens of
// thousands of levels overflows the window's stack. Neither program nests deeper than this;
// a deeper tree read from files shows its first levels, and the rest is named.

#include "core/id.h"

#include <cstddef>
#include <vector>

namespace ks::core {

// The top level is level 1.
constexpr int kDeepestTreeLevel = 1000;

// What lies deeper than kDeepestTreeLevel in a tree: the first rows past it (each hiding
// itself and everything below it), in the order a walk from the top meets them, and how many
// rows there are in all at those depths.
struct TooDeepRows
{
    std::vector<ContentId> tops;
    std::size_t count = 0;
    bool isEmpty() const { return count == 0; }
};

class Project;
class Taxonomy;

// The documents of the tree that lie deeper than kDeepestTreeLevel, which the manuscript tree
// does not show.
TooDeepRows documentsTooDeep(const Project& project);
// The level of the document in the tree, 1 at the top level, counted up through its
// parents; the count stops past kDeepestTreeLevel, and at a parent that is missing or loops.
int documentLevel(const Project& project, const ContentId& documentId);
// How many levels the document and those below it span: 1 for a document without children.
int documentSubtreeLevels(const Project& project, const ContentId& documentId);

// The categories that lie deeper than kDeepestTreeLevel below a root or a loop's head, which
// the codex tree does not show.
TooDeepRows categoriesTooDeep(const Taxonomy& taxonomy);
// The level of the category, 1 for a root, counted up through its parents; the count stops
// past kDeepestTreeLevel, and at a parent that is missing or loops.
int categoryLevel(const Taxonomy& taxonomy, const ContentId& categoryId);
// How many levels the category and those below it span: 1 for a category without children.
int categorySubtreeLevels(const Taxonomy& taxonomy, const ContentId& categoryId);

} // namespace ks::core
