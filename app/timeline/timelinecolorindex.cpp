/*
 * Numbers the distinct keys once at construction and answers lookups from a map, while a parallel
 * list keeps the same slots in order of first appearance.
 */
#include "app/timeline/timelinecolorindex.h"

#include <algorithm>

namespace ks::app {

TimelineColorIndex::TimelineColorIndex(const std::vector<QString>& keys, int paletteSize,
                                       int variantCount)
{
    const int palette = std::max(paletteSize, 1);
    const int variants = std::max(variantCount, 1);
    std::size_t n = 0;
    for (const QString& key : keys) {
        if (key.isEmpty() || slots_.contains(key))
            continue;
        // The variant advances once per full palette: with 3 colours and 2 variants the fifth key
        // (n = 4) gets (1, 1), and the seventh (n = 6) is back at (0, 0).
        const TimelineColorSlot slot{static_cast<int>(n % static_cast<std::size_t>(palette)),
                                     static_cast<int>((n / static_cast<std::size_t>(palette))
                                                      % static_cast<std::size_t>(variants))};
        slots_.emplace(key, slot);
        entries_.push_back({key, slot.colorIndex, slot.variantIndex});
        ++n;
    }
}

TimelineColorSlot TimelineColorIndex::indexOf(const QString& key) const
{
    if (key.isEmpty())
        return {};
    const auto found = slots_.find(key);
    return found == slots_.end() ? TimelineColorSlot{} : found->second;
}

} // namespace ks::app
