/*
 * Checks rollDice, which turns a dice expression and a seed into a DiceRoll, by its results alone.
 * One table holds expressions that must be accepted with exact dice, another those that must be
 * refused, and a last test covers the largest counts and repeated calls. The expected dice are
 * literals tied to their seeds, so a change in how numbers are drawn fails here even if the rolls
 * stay fair.
 */
#include "app/world/dice.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

struct RollCase
{
    const char* name;
    QString expression;
    std::uint64_t seed;
    // The dice kept, in roll order rather than sorted. For 4d6kh3 the roll 2, 5, 2, 6 loses its
    // second 2 and leaves 2, 5, 6; dropping the first would give 5, 2, 6. The total is 2 + 5 + 6 =
    // 13.
    std::vector<int> dice;
    std::int64_t modifier;
    std::int64_t total;
};

// Seed 42 rolls 5, 4, 5 on six-sided dice and seed 2497 rolls 2, 5, 2, 6.
TEST(DiceTest, RollsKeepsAndAddsTheModifier)
{
    const std::vector<RollCase> cases = {
        {"three dice plus two", "3d6+2", 42, {5, 4, 5}, 2, 16},
        {"capital D and a negative modifier", "1D20-1", 7, {16}, -1, 15},
        {"white space anywhere is ignored", " 3 d\t6\n+ 2 ", 42, {5, 4, 5}, 2, 16},
        {"keep highest three, the earlier of equal dice wins", "4d6kh3", 2497, {2, 5, 6}, 0,
         13},
        {"keep lowest one", "4d6kl1", 2497, {2}, 0, 2},
        {"keep lowest two: both twos, in roll order", "4d6KL2", 2497, {2, 2}, 0, 4},
        {"keep zero keeps one", "4d6kh0", 2497, {6}, 0, 6},
        {"keep more than rolled keeps all", "4d6kh9", 2497, {2, 5, 2, 6}, 0, 15},
        {"keep count beyond 64 bits keeps one", "4d6kh99999999999999999999", 2497, {6}, 0, 6},
        {"largest modifier", "3d6+1000000000000", 42, {5, 4, 5}, 1000000000000,
         1000000000014},
        {"smallest modifier", "3d6-1000000000000", 42, {5, 4, 5}, -1000000000000,
         -999999999986},
        {"modifier with leading zeros", "3d6+007", 42, {5, 4, 5}, 7, 21},
    };
    for (const RollCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DiceRoll roll = rollDice(c.expression, c.seed);
        // Ends the whole test on failure, so later cases do not run.
        ASSERT_TRUE(roll.ok);
        EXPECT_EQ(roll.dice, c.dice);
        EXPECT_EQ(roll.modifier, c.modifier);
        EXPECT_EQ(roll.total, c.total);
    }
}

TEST(DiceTest, RefusesWhatItCannotReadOrBound)
{
    const std::vector<std::pair<const char*, QString>> cases = {
        {"no dice count", "d20"},
        {"zero dice", "0d6"},
        {"zero faces", "1d0"},
        {"one die too many", "100001d6"},
        {"one face too many", "1d1000001"},
        {"counts far beyond 32 bits", "99999999d99999999"},
        {"dangling sign", "3d6+"},
        {"multiplication", "3d6*2"},
        {"empty", ""},
        {"blank", "  \t "},
        {"modifier just beyond the limit", "2d6+1000000000001"},
        {"negative modifier beyond the limit", "2d6-1000000000001"},
        {"modifier beyond 64 bits", "2d6+99999999999999999999"},
        {"keep clause without a count", "4d6kh"},
        {"keep clause of another letter", "4d6kx3"},
        {"two modifiers", "1d6+1+1"},
        {"digits of another script", QString::fromUtf16(u"\u0663d6")},
    };
    for (const auto& [name, expression] : cases) {
        SCOPED_TRACE(name);
        // A refusal must equal a default-constructed result; a false ok alone is not enough.
        EXPECT_EQ(rollDice(expression, 1), DiceRoll{});
    }
}

TEST(DiceTest, LimitsAreInclusiveAndTheRollIsRepeatable)
{
    // A one-faced die can only show 1, so the total equals the count whatever the seed.
    const DiceRoll ones = rollDice("100000d1", 3);
    ASSERT_TRUE(ones.ok);
    EXPECT_EQ(ones.total, 100000);
    EXPECT_EQ(ones.dice.size(), 100000u);

    const DiceRoll big = rollDice("2d1000000", 5);
    ASSERT_TRUE(big.ok);
    for (int die : big.dice) {
        EXPECT_GE(die, 1);
        EXPECT_LE(die, 1000000);
    }

    for (const QString& expression : {QString("4d6kh3+1"), QString("10d10"), QString("2 d 8")}) {
        SCOPED_TRACE(expression.toStdString());
        const DiceRoll first = rollDice(expression, 123456789);
        EXPECT_TRUE(first.ok);
        // Fails if generator state carries over from one call to the next.
        EXPECT_EQ(rollDice(expression, 123456789), first);
    }
    // Comparing two calls cannot notice a changed generator, as both would change alike; these
    // fixed values can.
    EXPECT_EQ(rollDice("2 d 8", 99).dice, (std::vector<int>{4, 8}));
}

} // namespace
} // namespace ks::app
