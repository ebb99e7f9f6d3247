/*
 * Turns a party and a list of foes into budgets, an experience total, a difficulty band and a
 * treasure. The level picks a threshold row, which is multiplied by the party size. The foes are
 * summed, and the sum is scaled by a percentage that depends on how many there are. The scaled
 * figure is compared with the budgets to choose the band, and the band and level set the treasure.
 * Sums run in 64 bits and are narrowed when stored in the result.
 */
#include "app/world/encounterbalance.h"

#include "core/saturating.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ks::app {

namespace {

struct Thresholds
{
    std::int64_t easy;
    std::int64_t medium;
    std::int64_t hard;
    std::int64_t deadly;
};

// Experience thresholds per character, levels 1 to 20.
constexpr std::array<Thresholds, 20> thresholdTable = {{
    {25, 50, 75, 100},
    {50, 100, 150, 200},
    {75, 150, 225, 400},
    {125, 250, 375, 500},
    {250, 500, 750, 1100},
    {300, 600, 900, 1400},
    {350, 750, 1100, 1700},
    {450, 900, 1400, 2100},
    {550, 1100, 1600, 2400},
    {600, 1200, 1900, 2800},
    {800, 1600, 2400, 3600},
    {1000, 2000, 3000, 4500},
    {1100, 2200, 3400, 5100},
    {1250, 2500, 3800, 5700},
    {1400, 2800, 4300, 6400},
    {1600, 3200, 4800, 7200},
    {2000, 3900, 5900, 8800},
    {2100, 4200, 6300, 9500},
    {2400, 4900, 7300, 10900},
    {2800, 5700, 8500, 12700},
}};

// Negative values become 0 and large ones stop at the int32 maximum, so the narrowing cast cannot
// change the sign.
std::int32_t clampToField(std::int64_t value)
{
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    return std::int32_t(std::clamp<std::int64_t>(value, 0, largest));
}

// A percentage rather than a factor, so that one and a half (150) needs no floating point.
std::int32_t multiplierFor(std::int32_t foeCount)
{
    if (foeCount <= 1)
        return 100;
    if (foeCount == 2)
        return 150;
    if (foeCount <= 6)
        return 200;
    if (foeCount <= 10)
        return 250;
    if (foeCount <= 14)
        return 300;
    return 400;
}

std::int64_t treasureBase(int level)
{
    if (level <= 4)
        return 100;
    if (level <= 10)
        return 1000;
    if (level <= 16)
        return 10000;
    return 50000;
}

std::int64_t treasurePercent(DifficultyBand band)
{
    switch (band) {
    case DifficultyBand::Trivial: return 25;
    case DifficultyBand::Easy: return 50;
    case DifficultyBand::Medium: return 100;
    case DifficultyBand::Hard: return 150;
    case DifficultyBand::Deadly: return 200;
    }
    // Reached only by a value outside the enumerators, which then gives no treasure.
    return 0;
}

} // namespace

EncounterAssessment encounterDifficulty(int partySize, int partyLevel,
                                        const std::vector<EncounterFoe>& foes)
{
    using core::saturatingAdd;
    using core::saturatingMul;

    // Keeps the row index below within 0..19.
    const int level = std::clamp(partyLevel, 1, 20);
    const std::int64_t party = std::max(partySize, 0);
    const Thresholds& row = thresholdTable[std::size_t(level - 1)];

    EncounterAssessment result;
    result.easy = clampToField(row.easy * party);
    result.medium = clampToField(row.medium * party);
    result.hard = clampToField(row.hard * party);
    result.deadly = clampToField(row.deadly * party);

    std::int64_t raw = 0;
    std::int64_t count = 0;
    for (const EncounterFoe& foe : foes) {
        if (foe.count < 1)
            continue;
        // The explicit 64-bit type widens both ints before they are multiplied, so a large xp
        // times a large count does not overflow an int.
        raw = saturatingAdd(raw, saturatingMul<std::int64_t>(foe.xp, foe.count));
        count = saturatingAdd<std::int64_t>(count, foe.count);
    }
    result.rawXp = clampToField(raw);
    result.foeCount = clampToField(count);
    result.multiplierPercent = multiplierFor(result.foeCount);
    // Widened first, because an int32 times 400 can pass the int32 range. Division drops the
    // fraction: 25 at 150 percent gives 37.
    result.adjustedXp
        = clampToField(std::int64_t(result.rawXp) * result.multiplierPercent / 100);

    const std::int32_t adjusted = result.adjustedXp;
    // With no party all budgets are 0 and any total would reach Deadly, so the band stays Trivial.
    // Example: four level 5 characters have budgets 1000, 2000, 3000 and 4400; three foes of 450
    // make 1350, doubled to 2700, which is Medium.
    if (result.easy >= 1 && adjusted >= result.easy) {
        result.band = DifficultyBand::Easy;
        if (adjusted >= result.medium)
            result.band = DifficultyBand::Medium;
        if (adjusted >= result.hard)
            result.band = DifficultyBand::Hard;
        if (adjusted >= result.deadly)
            result.band = DifficultyBand::Deadly;
    }

    // Without a party or foes the treasure keeps its default of 0.
    if (party < 1 || result.foeCount < 1)
        return result;
    result.treasure = clampToField(treasurePercent(result.band) * treasureBase(level) / 100);
    return result;
}

} // namespace ks::app
