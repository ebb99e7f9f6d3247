#include "core/treedepth.h"

#include "core/categoryoutline.h"
#include "core/taxonomy.h"

#include "categorytesting.h"
#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::core {
namespace {

using ks::test::category;
using ks::test::numberedId;

// A chain deeper than a tree shows: its levels are counted, and what lies past the deepest
// level is named from its first category. A loop's head counts as the top level.
TEST(TreeDepthTest, LevelsOfACategoryChainAndWhatLiesTooDeep)
{
    const int deepest = kDeepestTreeLevel;
    Taxonomy taxonomy;
    const int chain = deepest + 5;
    for (int number = 1; number <= chain; ++number)
        taxonomy.addCategory(category(number, "Level", number - 1));
    EXPECT_EQ(categoryLevel(taxonomy, numberedId(1)), 1);
    EXPECT_EQ(categoryLevel(taxonomy, numberedId(deepest)), deepest);
    EXPECT_GT(categoryLevel(taxonomy, numberedId(chain)), deepest);
    EXPECT_EQ(categorySubtreeLevels(taxonomy, numberedId(1)), chain);
    EXPECT_EQ(categorySubtreeLevels(taxonomy, numberedId(chain)), 1);
    const TooDeepRows deep = categoriesTooDeep(taxonomy);
    EXPECT_EQ(deep.count, 5u);
    EXPECT_EQ(deep.tops, std::vector<ContentId>{numberedId(deepest + 1)});

    // Closed into a loop, the chain is shown from its head and stays as deep.
    taxonomy.find(numberedId(1))->setParentId(numberedId(chain));
    EXPECT_EQ(unplacedCategories(taxonomy).loopHeads, std::vector<ContentId>{numberedId(1)});
    EXPECT_EQ(categoriesTooDeep(taxonomy).count, 5u);
    EXPECT_LE(categoryLevel(taxonomy, numberedId(chain)), deepest + 1);
}

} // namespace
} // namespace ks::core
