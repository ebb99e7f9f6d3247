/*
 * Turns ordered events into a map from id to 0-based position, either by sorting keys or by moving
 * one id within an existing order. Both ways number the final list from front to back, so a
 * repeated id keeps its last position.
 */
#include "app/timeline/eventsequence.h"

#include "core/saturating.h"

#include <algorithm>

namespace ks::app {

namespace {

std::map<core::ContentId, int> positionsOf(const std::vector<core::ContentId>& order)
{
    std::map<core::ContentId, int> positions;
    for (std::size_t i = 0; i < order.size(); ++i)
        positions[order[i]] = static_cast<int>(i);
    return positions;
}

} // namespace

std::map<core::ContentId, int> eventSequence(std::vector<EventSequenceKey> keys)
{
    std::stable_sort(keys.begin(), keys.end(),
                     [](const EventSequenceKey& a, const EventSequenceKey& b) {
                         if (a.ordinal != b.ordinal)
                             return a.ordinal < b.ordinal;
                         if (a.startMinute != b.startMinute)
                             return a.startMinute < b.startMinute;
                         // The id settles ties, so distinct events get the same positions whatever
                         // order the keys arrive in.
                         return a.id < b.id;
                     });
    std::map<core::ContentId, int> positions;
    for (std::size_t i = 0; i < keys.size(); ++i)
        positions[keys[i].id] = static_cast<int>(i);
    return positions;
}

std::map<core::ContentId, int> reorderTimelineEvent(const std::vector<core::ContentId>& order,
                                                    const core::ContentId& moved,
                                                    int targetIndex)
{
    const auto found = std::find(order.begin(), order.end(), moved);
    if (found == order.end())
        return positionsOf(order);
    const auto last = static_cast<std::ptrdiff_t>(order.size()) - 1;
    // The moved id was found, so last is at least 0 and the clamp range is valid.
    const std::ptrdiff_t target = std::clamp<std::ptrdiff_t>(targetIndex, 0, last);
    std::vector<core::ContentId> reordered = order;
    reordered.erase(reordered.begin() + (found - order.begin()));
    // The target counts places after the removal: moving A to 1 in A, B, C leaves B, C and then
    // gives B, A, C.
    reordered.insert(reordered.begin() + target, moved);
    return positionsOf(reordered);
}

std::int64_t minutesFor(int count, std::int64_t minutesPerUnit)
{
    // The explicit type widens count before the multiplication.
    return core::saturatingMul<std::int64_t>(count, minutesPerUnit);
}

} // namespace ks::app
