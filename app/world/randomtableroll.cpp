/*
 * Draws a number from 1 to the total weight and walks the entries, subtracting weights until the
 * number is used up.
 */
#include "app/world/randomtableroll.h"

#include "app/world/seededrandom.h"
#include "core/randomtable.h"

#include <random>

namespace ks::app {

RandomTableRoll rollRandomTable(const core::RandomTable& table, std::uint64_t seed)
{
    const std::int64_t total = table.totalWeight();
    if (total < 1)
        return {};
    std::mt19937_64 engine(seed);
    std::int64_t remaining = drawInRange(engine, 1, total);
    const auto& entries = table.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // With weights 2, 3 and 5, a draw of 4 leaves 2 and then -1, so index 1 is chosen.
        remaining -= entries[i].weight < 1 ? 1 : entries[i].weight;
        if (remaining <= 0)
            return {true, std::int32_t(i), entries[i].text};
    }
    return {true, std::int32_t(entries.size() - 1), entries.back().text};
}

} // namespace ks::app
