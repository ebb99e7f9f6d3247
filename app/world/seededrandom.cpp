#include "app/world/seededrandom.h"

namespace ks::app {

std::int64_t drawInRange(std::mt19937_64& engine, std::int64_t low, std::int64_t high)
{
    using u128 = unsigned __int128;
    // Unsigned arithmetic: the width of any signed range fits, and wraps to 0 only for
    // the full 64-bit range, where every output is already uniform.
    const std::uint64_t size = std::uint64_t(high) - std::uint64_t(low) + 1;
    std::uint64_t x = engine();
    if (size == 0)
        return std::int64_t(std::uint64_t(low) + x);
    u128 product = u128(x) * size;
    auto lowBits = static_cast<std::uint64_t>(product);
    if (lowBits < size) {
        const std::uint64_t threshold = (0 - size) % size;
        while (lowBits < threshold) {
            x = engine();
            product = u128(x) * size;
            lowBits = static_cast<std::uint64_t>(product);
        }
    }
    return std::int64_t(std::uint64_t(low) + static_cast<std::uint64_t>(product >> 64));
}

} // namespace ks::app
