/*
 * Rates fights with encounterDifficulty and compares the whole result with an expected one, case
 * by case. Party size times a per-character budget for the level gives four thresholds, while the
 * foes' experience is summed and scaled by a percentage that grows with their number. With a party
 * present, the highest threshold reached sets the band, and treasure depends on band and level.
 * The table leans on the edges: levels outside 1 to 20, no party, foe counts below 1 and sums
 * beyond 32 bits.
 */
#include "app/world/encounterbalance.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace ks::app {
namespace {

// Serves as party size, experience and count at once in the clamping case, so budgets and foe sums
// both pass the 32-bit limit.
constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();

// The numbers are the easy, medium, hard and deadly budgets, total experience, foe count,
// multiplier in percent and scaled experience. The braces fill the aggregate by position, so this
// order must match its members.
EncounterAssessment assessment(std::array<std::int32_t, 8> numbers, DifficultyBand band,
                               std::int32_t treasure)
{
    return {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4],
            numbers[5], numbers[6], numbers[7], band,       treasure};
}

struct BalanceCase
{
    const char* name;
    int partySize;
    int partyLevel;
    std::vector<EncounterFoe> foes;
    EncounterAssessment expected;
};

TEST(EncounterBalanceTest, RatesTheFight)
{
    using B = DifficultyBand;
    // Two Orcs and four Wolves give 2 * 450 + 4 * 50 = 1100; six foes scale that by 200 percent to
    // 2200, past the medium budget of 2000 but short of 3000. Seven Kobolds give 7 * 250 / 100 =
    // 17 with the fraction dropped, below the easy budget of 25. Without a party the zero budgets
    // do not make a fight deadly: it is trivial.
    const std::vector<BalanceCase> cases = {
        {"four at level 5 against one foe: easy", 4, 5, {{"Ogre", 1100, 1}},
         assessment({1000, 2000, 3000, 4400, 1100, 1, 100, 1100}, B::Easy, 500)},
        {"six foes double the experience: medium", 4, 5, {{"Orc", 450, 2}, {"Wolf", 50, 4}},
         assessment({1000, 2000, 3000, 4400, 1100, 6, 200, 2200}, B::Medium, 1000)},
        {"reaching the hard budget exactly rates hard", 4, 5, {{"Troll", 3000, 1}},
         assessment({1000, 2000, 3000, 4400, 3000, 1, 100, 3000}, B::Hard, 1500)},
        {"deadly at level 1", 1, 1, {{"Dragon", 100, 1}},
         assessment({25, 50, 75, 100, 100, 1, 100, 100}, B::Deadly, 200)},
        {"below easy is trivial, still some treasure", 4, 1, {{"Rat", 10, 1}},
         assessment({100, 200, 300, 400, 10, 1, 100, 10}, B::Trivial, 25)},
        {"level 0 reads as level 1", 1, 0, {},
         assessment({25, 50, 75, 100, 0, 0, 100, 0}, B::Trivial, 0)},
        {"level 25 reads as level 20", 1, 25, {},
         assessment({2800, 5700, 8500, 12700, 0, 0, 100, 0}, B::Trivial, 0)},
        {"level 3", 2, 3, {}, assessment({150, 300, 450, 800, 0, 0, 100, 0}, B::Trivial, 0)},
        {"level 10", 1, 10, {}, assessment({600, 1200, 1900, 2800, 0, 0, 100, 0}, B::Trivial, 0)},
        {"level 17 with a large treasure base", 1, 17, {{"Lich", 8800, 1}},
         assessment({2000, 3900, 5900, 8800, 8800, 1, 100, 8800}, B::Deadly, 100000)},
        {"no party: no budget, no treasure", 0, 5, {{"Ogre", 1100, 3}},
         assessment({0, 0, 0, 0, 3300, 3, 200, 6600}, B::Trivial, 0)},
        {"negative party counts as none", -3, 5, {{"Ogre", 1100, 1}},
         assessment({0, 0, 0, 0, 1100, 1, 100, 1100}, B::Trivial, 0)},
        {"counts below 1 contribute nothing", 4, 5, {{"Ghost", 5000, 0}, {"Shade", 700, -2}},
         assessment({1000, 2000, 3000, 4400, 0, 0, 100, 0}, B::Trivial, 0)},
        {"two foes: 150 percent", 1, 1, {{"Goblin", 10, 2}},
         assessment({25, 50, 75, 100, 20, 2, 150, 30}, B::Easy, 50)},
        {"fourteen foes: 300 percent", 1, 1, {{"Kobold", 1, 14}},
         assessment({25, 50, 75, 100, 14, 14, 300, 42}, B::Easy, 50)},
        {"fifteen foes: 400 percent", 1, 1, {{"Kobold", 1, 15}},
         assessment({25, 50, 75, 100, 15, 15, 400, 60}, B::Medium, 100)},
        {"seven foes: 250 percent", 1, 1, {{"Kobold", 1, 7}},
         assessment({25, 50, 75, 100, 7, 7, 250, 17}, B::Trivial, 25)},
        {"sums beyond int are clamped, not wrapped", intMax, 20,
         {{"Titan", intMax, intMax}, {"Titan", intMax, intMax}},
         assessment({intMax, intMax, intMax, intMax, intMax, intMax, 400, intMax}, B::Deadly,
                    100000)},
        {"negative experience clamps to zero", 1, 1, {{"Odd", -500, 3}},
         assessment({25, 50, 75, 100, 0, 3, 200, 0}, B::Trivial, 25)},
    };
    for (const BalanceCase& c : cases) {
        // Names the failing row, since one non-fatal expectation serves the whole table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encounterDifficulty(c.partySize, c.partyLevel, c.foes), c.expected);
    }
}

} // namespace
} // namespace ks::app
