#include "app/world/randomtableroll.h"

#include "app/world/seededrandom.h"
#include "core/randomtable.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace ks::app {
namespace {

std::unique_ptr<core::RandomTable> tableOf(std::vector<core::RandomTableEntry> entries)
{
    auto table = std::make_unique<core::RandomTable>(core::ContentId::generate(), "Table");
    table->setEntries(std::move(entries));
    return table;
}

// The number in [1, total] that the roll draws for a seed.
std::int64_t drawnNumber(std::uint64_t seed, std::int64_t total)
{
    std::mt19937_64 engine(seed);
    return drawInRange(engine, 1, total);
}

TEST(RandomTableRollTest, WalksTheWeightsWithTheDrawnNumber)
{
    struct Case
    {
        const char* name;
        std::vector<core::RandomTableEntry> entries;
        // The index chosen for each drawn number 1, 2, 3, ...
        std::vector<int> indexByNumber;
    };
    constexpr int intMax = std::numeric_limits<int>::max();
    const std::vector<Case> cases = {
        {"weights 1 and 3", {{1, "a"}, {3, "b"}}, {0, 1, 1, 1}},
        {"zero and negative weights count as 1", {{0, "a"}, {-5, "b"}, {0, "c"}}, {0, 1, 2}},
        {"single entry", {{7, "only"}}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto owned = tableOf(c.entries);
        const core::RandomTable& table = *owned;
        ASSERT_EQ(std::size_t(table.totalWeight()), c.indexByNumber.size());
        std::vector<bool> seen(c.indexByNumber.size());
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            const std::int64_t number = drawnNumber(seed, table.totalWeight());
            seen[std::size_t(number - 1)] = true;
            const RandomTableRoll roll = rollRandomTable(table, seed);
            const int index = c.indexByNumber[std::size_t(number - 1)];
            EXPECT_EQ(roll, (RandomTableRoll{true, index, c.entries[std::size_t(index)].text}));
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "every number was drawn";
    }

    // Beyond the cap only the entries that reach into [1, 2147483647] can win.
    const auto capped = tableOf({{intMax - 10, "big"}, {5, "mid"}, {intMax, "never"}});
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const std::int64_t number = drawnNumber(seed, intMax);
        EXPECT_EQ(rollRandomTable(*capped, seed).index, number <= intMax - 10 ? 0 : 1);
    }
}

TEST(RandomTableRollTest, EmptyTableFindsNothingAndRollsRepeat)
{
    for (std::uint64_t seed : {std::uint64_t(0), std::uint64_t(42), ~std::uint64_t(0)})
        EXPECT_EQ(rollRandomTable(*tableOf({}), seed), RandomTableRoll{});

    // Seeds 0, 1 and 2 draw 1, 1 and 4 from weights 1 and 3 (known values of the rule).
    const auto table = tableOf({{1, "a"}, {3, "b"}});
    EXPECT_EQ(rollRandomTable(*table, 0).index, 0);
    EXPECT_EQ(rollRandomTable(*table, 1).index, 0);
    EXPECT_EQ(rollRandomTable(*table, 2).index, 1);
    EXPECT_EQ(rollRandomTable(*table, 9), rollRandomTable(*table, 9));

    // A new text keeps the chosen index; a new weight may move it.
    const auto renamed = tableOf({{1, "x"}, {3, "y"}});
    for (std::uint64_t seed = 0; seed < 50; ++seed)
        EXPECT_EQ(rollRandomTable(*renamed, seed).index, rollRandomTable(*table, seed).index);
}

} // namespace
} // namespace ks::app
