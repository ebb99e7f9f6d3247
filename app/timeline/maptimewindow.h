#pragma once
// The map following the timeline: the places of the events inside a time window, and the
// regions of a map that stand for those places.

#include "core/id.h"

#include <cstdint>
#include <vector>

namespace ks::core {
class Map;
class Project;
}

namespace ks::app {

struct EventPlace
{
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    core::ContentId locationId; // null: no location

    friend bool operator==(const EventPlace&, const EventPlace&) = default;
};

// Every timeline event of the project, of every timeline, in id order.
std::vector<EventPlace> eventPlaces(const core::Project& project);

// The distinct locations of the events whose span overlaps [fromMinute, toMinute] as spans
// overlap on the timeline (an event ending at the window's start is outside), in the order
// of the first such event.
std::vector<core::ContentId> locationsInWindow(const std::vector<EventPlace>& places,
                                               std::int64_t fromMinute, std::int64_t toMinute);

// The indexes of the map's regions linked to one of the ids.
std::vector<int> regionsLinkedTo(const core::Map& map, const std::vector<core::ContentId>& ids);

} // namespace ks::app
