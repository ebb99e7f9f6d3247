#pragma once
// The seeded random source of the genre tools. Every roll and generator builds its own
// 64-bit Mersenne Twister from a 64-bit seed and draws from it with the rule below, so a
// reported seed repeats a result exactly on every platform; a library's own uniform
// distribution would not.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>

namespace ks::app {

// An integer in [low, high] (low <= high) by multiply-and-reject: one 64-bit output times
// the range size as a 128-bit product, its high half the result, redrawn only while the low
// half falls below (2^64 - size) mod size. At least one output is consumed, also when low
// equals high.
std::int64_t drawInRange(std::mt19937_64& engine, std::int64_t low, std::int64_t high);

// An index into a list of the given size (at least 1): an integer in [0, size - 1].
inline std::size_t drawIndex(std::mt19937_64& engine, std::size_t size)
{
    return static_cast<std::size_t>(drawInRange(engine, 0, std::int64_t(size) - 1));
}

// An item of a non-empty list, drawn with drawIndex.
inline const QString& pick(std::mt19937_64& engine, const QStringList& list)
{
    return list.at(qsizetype(drawIndex(engine, std::size_t(list.size()))));
}

} // namespace ks::app
