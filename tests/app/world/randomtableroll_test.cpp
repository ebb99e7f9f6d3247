/*
 * Checks weighted rolls against the number a seed is known to draw. The tests repeat that draw
 * with the same engine and drawInRange, work out which entry the number falls in, and expect
 * rollRandomTable to choose the same one. This relies on the roll making its draw first from a
 * freshly seeded engine over 1 to the total weight. Small tables cover each number, large ones
 * cover sums beyond 32 bits.
 */
#include "app/world/randomtableroll.h"

#include "app/world/seededrandom.h"
#include "core/randomtable.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace ks::app {
namespace {

// The caller owns the table and must keep the pointer alive while using a reference to it.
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
    // With weights 1 and 3 the total is 4: number 1 falls to index 0, and 2, 3 and 4 to index 1.
    // Zero and negative weights count as 1 in the total as well, so three such entries span the
    // numbers 1 to 3.
    const std::vector<Case> cases = {
        {"weights 1 and 3", {{1, "a"}, {3, "b"}}, {0, 1, 1, 1}},
        {"zero and negative weights count as 1", {{0, "a"}, {-5, "b"}, {0, "c"}}, {0, 1, 2}},
        {"single entry", {{7, "only"}}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto owned = tableOf(c.entries);
        const core::RandomTable& table = *owned;
        // Numbers start at 1, so number - 1 indexes the vectors below; a different total could run
        // past their end.
        ASSERT_EQ(std::size_t(table.totalWeight()), c.indexByNumber.size());
        std::vector<bool> seen(c.indexByNumber.size());
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            const std::int64_t number = drawnNumber(seed, table.totalWeight());
            seen[std::size_t(number - 1)] = true;
            const RandomTableRoll roll = rollRandomTable(table, seed);
            const int index = c.indexByNumber[std::size_t(number - 1)];
            EXPECT_EQ(roll, (RandomTableRoll{true, index, c.entries[std::size_t(index)].text}));
        }
        // Guards the test itself: a number that no seed drew would leave its row value unchecked.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "every number was drawn";
    }

}

// Weights whose sum passes the 32-bit limit still give every entry its share: the number
// drawn runs over the whole sum.
TEST(RandomTableRollTest, LargestWeightsLeaveNoEntryUnreachable)
{
    constexpr std::int64_t intMax = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        const char* name;
        std::vector<core::RandomTableEntry> entries;
    };
    const std::vector<Case> cases = {
        {"three largest weights", {{intMax, "first"}, {intMax, "second"}, {intMax, "third"}}},
        {"a small weight past the limit",
         {{intMax - 10, "big"}, {5, "mid"}, {intMax, "last"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table = tableOf(c.entries);
        // Summed in 64 bits, since three largest weights make 6442450941.
        std::int64_t total = 0;
        for (const core::RandomTableEntry& entry : c.entries)
            total += entry.weight;
        ASSERT_EQ(table->totalWeight(), total);
        std::vector<int> hits(c.entries.size());
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            const std::int64_t number = drawnNumber(seed, total);
            std::int64_t end = 0;
            int expected = 0;
            // Moves on while the number lies beyond the running end, so a number equal to an end
            // still belongs to that entry. In the second case the ends are 2147483637, 2147483642
            // and 4294967289, and the number 2147483640 gives index 1. The number never exceeds
            // the total, so the loop stops by the last entry.
            while (number > (end += c.entries[std::size_t(expected)].weight))
                ++expected;
            const RandomTableRoll roll = rollRandomTable(*table, seed);
            EXPECT_EQ(roll.index, expected) << "seed " << seed;
            ++hits[std::size_t(roll.index)];
        }
        // The middle entry is not required to be hit: a weight of 5 among over four billion
        // numbers may well be missed by 200 seeds.
        EXPECT_GT(hits.front(), 0);
        EXPECT_GT(hits.back(), 0) << "the last entry is reached";
    }
}

TEST(RandomTableRollTest, EmptyTableFindsNothingAndRollsRepeat)
{
    // The inverted zero is the largest seed. With no entries, the result must equal a default-made
    // one whatever the seed.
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
    // Both tables total 4, so a seed draws the same number from each and lands on the same index.
    for (std::uint64_t seed = 0; seed < 50; ++seed)
        EXPECT_EQ(rollRandomTable(*renamed, seed).index, rollRandomTable(*table, seed).index);
}

} // namespace
} // namespace ks::app
