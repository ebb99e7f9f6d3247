#pragma once
// Character names made of syllables of one of three styles, from a seed.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ks::app {

// Any other value acts as Fantasy.
enum class NameStyle : std::int32_t { Fantasy = 0, Harsh = 1, Elvish = 2 };

struct NameSyllables
{
    QStringList starts;
    QStringList middles;
    QStringList ends;
};

NameSyllables nameSyllables(NameStyle style);

// Two or three start-and-middle pairs and one end, the first letter upper-cased.
QString generateName(NameStyle style, std::uint64_t seed);
// Name i is generateName(style, seed + i) (wrapping); empty for a count below 1.
QStringList generateNames(NameStyle style, int count, std::uint64_t seed);

} // namespace ks::app
