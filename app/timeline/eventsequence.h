#pragma once
// Events in sequence order instead of by date: each event's position in the sequence, the
// positions after one event is dragged to another place, and the slot width on the axis.

#include "core/id.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ks::app {

struct EventSequenceKey
{
    std::int32_t ordinal = 0;
    std::int64_t startMinute = 0;
    core::ContentId id;
};

// The 0-based position of each event ordered by ordinal, start minute and id; an id listed
// twice ends with its later position.
std::map<core::ContentId, int> eventSequence(std::vector<EventSequenceKey> keys);

// The position of every id after moving `moved` to targetIndex (clamped into the list);
// the unchanged positions when `moved` is not in the order.
std::map<core::ContentId, int> reorderTimelineEvent(const std::vector<core::ContentId>& order,
                                                    const core::ContentId& moved,
                                                    int targetIndex);

// count x minutesPerUnit in 64 bits, clamped at the limits.
std::int64_t minutesFor(int count, std::int64_t minutesPerUnit);

} // namespace ks::app
