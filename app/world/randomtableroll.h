#pragma once
// Picks one outcome of a random table, each with a chance proportional to its weight.

#include <QString>

#include <cstdint>

namespace ks::core {
class RandomTable;
}

namespace ks::app {

struct RandomTableRoll
{
    bool found = false;
    std::int32_t index = -1; // position of the chosen entry
    QString text;

    friend bool operator==(const RandomTableRoll&, const RandomTableRoll&) = default;
};

// A pure function of the table and the seed. Weights below 1 count as 1, and every entry
// has its chance however large the weights. Nothing is found only for a table without
// entries.
RandomTableRoll rollRandomTable(const core::RandomTable& table, std::uint64_t seed);

} // namespace ks::app
