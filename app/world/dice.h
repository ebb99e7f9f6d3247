#pragma once
// Tabletop dice expressions such as 3d6+2, 1d20 or 4d6kh3, rolled from a seed.

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::app {

struct DiceRoll
{
    bool ok = false;
    // The kept dice plus the modifier.
    std::int64_t total = 0;
    // The kept dice in the order they were rolled; dropped dice are not reported.
    std::vector<int> dice;
    std::int64_t modifier = 0;

    friend bool operator==(const DiceRoll&, const DiceRoll&) = default;
};

// Limits that keep one roll small and its total far inside 64 bits.
inline constexpr int maximumDiceCount = 100000;
inline constexpr int maximumDieFaces = 1000000;
inline constexpr std::int64_t maximumDiceModifier = 1000000000000;

// Rolls "NdM", optionally followed by "khK" or "klK" (keep the K highest or lowest; K is
// held to 1..N) and a signed modifier. White space anywhere is ignored. A pure function of
// its two inputs. An expression it cannot read, or one beyond the limits above, gives a
// failed roll (ok false, everything else empty); the caller words the message.
DiceRoll rollDice(const QString& expression, std::uint64_t seed);

} // namespace ks::app
