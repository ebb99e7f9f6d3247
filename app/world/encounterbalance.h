#pragma once
// Rates a planned fight for a party with the fifth-edition encounter-building rules: the
// party's experience budgets, the foes' experience adjusted for their number, the
// difficulty band and a suggested treasure.

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::app {

struct EncounterFoe
{
    QString name; // for the callers only
    int xp = 0;   // of one creature
    int count = 0; // below 1 the entry counts for nothing
};

enum class DifficultyBand : std::int32_t {
    Trivial = 0,
    Easy = 1,
    Medium = 2,
    Hard = 3,
    Deadly = 4,
};

// Every field is clamped to [0, 2147483647].
struct EncounterAssessment
{
    std::int32_t easy = 0;
    std::int32_t medium = 0;
    std::int32_t hard = 0;
    std::int32_t deadly = 0;
    std::int32_t rawXp = 0;
    std::int32_t foeCount = 0;
    std::int32_t multiplierPercent = 100;
    std::int32_t adjustedXp = 0;
    DifficultyBand band = DifficultyBand::Trivial;
    std::int32_t treasure = 0; // gold pieces

    friend bool operator==(const EncounterAssessment&, const EncounterAssessment&) = default;
};

// The same result under the name the genre tools panel uses.
using EncounterRating = EncounterAssessment;

// The party level is clamped to 1..20 and a negative party size counts as 0. Never fails.
EncounterAssessment encounterDifficulty(int partySize, int partyLevel,
                                        const std::vector<EncounterFoe>& foes);

} // namespace ks::app
