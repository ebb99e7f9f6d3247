/*
 * Checks how categories that cannot be reached from a root are sorted into groups, and that a
 * prebuilt outline agrees with the taxonomy it was built from. Each case fills a fresh taxonomy,
 * asks unplacedCategories() for its three id lists, then builds a CategoryOutline and compares its
 * child lists with children() and roots().
 */
#include "core/categoryoutline.h"

#include "core/taxonomy.h"

#include "categorytesting.h"
#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::core {
namespace {

using ks::test::category;
using ks::test::idsOf;
using ks::test::numberedId;

// Categories that no walk from the roots reaches are told apart: those whose parent links
// loop (and those below them), with one head per loop to show them from, and those below a
// missing parent.
TEST(CategoryOutlineTest, UnplacedCategoriesTellLoopsFromMissingParents)
{
    struct Case
    {
        const char* name;
        std::vector<Category> categories;
        std::vector<int> inLoops;
        std::vector<int> belowMissing;
        std::vector<int> heads;
    };
    // The ids expected here ascend whatever order the categories are added in, and the head of a
    // loop is its smallest id. In the chain case 9 leads to 8, 8 to 7, and 7, 6 and 5 form the
    // loop. All five count as in loops, but the head is 5, because 8 and 9 only hang below the
    // loop.
    const std::vector<Case> cases{
        {"a forest", {category(1, "P", 0), category(2, "C", 1)}, {}, {}, {}},
        {"its own parent", {category(1, "P", 0), category(3, "Self", 3)}, {3}, {}, {3}},
        {"each other's parent, with one below", {category(5, "A", 4), category(4, "B", 5),
                                                 category(6, "Below", 5)},
         {4, 5, 6}, {}, {4}},
        {"a chain into a loop of three", {category(9, "Tail", 8), category(8, "T2", 7),
                                         category(7, "L1", 6), category(6, "L2", 5),
                                         category(5, "L3", 7)},
         {5, 6, 7, 8, 9}, {}, {5}},
        {"below a missing parent", {category(1, "P", 0), category(2, "Lost", 42),
                                    category(3, "Under", 2)},
         {}, {2, 3}, {}},
        {"two loops and a lost one", {category(1, "A", 2), category(2, "B", 1),
                                      category(3, "C", 3), category(4, "Lost", 99)},
         {1, 2, 3}, {4}, {1, 3}},
    };
    const auto ids = [](const std::vector<int>& numbers) {
        std::vector<ContentId> result;
        for (int number : numbers)
            result.push_back(numberedId(number));
        return result;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Taxonomy taxonomy;
        for (const Category& added : c.categories)
            taxonomy.addCategory(added);
        const UnplacedCategories unplaced = unplacedCategories(taxonomy);
        EXPECT_EQ(unplaced.inLoops, ids(c.inLoops));
        EXPECT_EQ(unplaced.belowMissingParents, ids(c.belowMissing));
        EXPECT_EQ(unplaced.loopHeads, ids(c.heads));
        // The outline lists what children() lists, for every id and the roots.
        const CategoryOutline outline(taxonomy);
        const Taxonomy& view = taxonomy;
        for (const ContentId& id : view.ids())
            EXPECT_EQ(idsOf(outline.children(id)), idsOf(view.children(id)));
        // The null id asks the outline for the roots, so a category whose parent is missing must
        // not turn up in this list.
        EXPECT_EQ(idsOf(outline.children({})), idsOf(view.roots()));
    }
}

} // namespace
} // namespace ks::core
