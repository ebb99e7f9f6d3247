/*
 * Finds where events in a time window take place and which map regions show it: eventPlaces
 * gathers the events, locationsInWindow reduces them to distinct locations, and regionsLinkedTo
 * turns ids into region indexes.
 */
#include "app/timeline/maptimewindow.h"

#include "app/timeline/eventspans.h"
#include "core/map.h"
#include "core/project.h"
#include "core/timelineevent.h"

#include <set>

namespace ks::app {

std::vector<EventPlace> eventPlaces(const core::Project& project)
{
    std::vector<EventPlace> places;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::TimelineEvent)
            continue;
        // The kind check above is what makes this cast valid.
        const auto* event = static_cast<const core::TimelineEvent*>(object.get());
        places.push_back({event->startMinute(), event->endMinute(), event->locationId()});
    }
    return places;
}

std::vector<core::ContentId> locationsInWindow(const std::vector<EventPlace>& places,
                                               std::int64_t fromMinute, std::int64_t toMinute)
{
    std::vector<core::ContentId> locations;
    std::set<core::ContentId> seen;
    for (const EventPlace& place : places) {
        if (place.locationId.isNull())
            continue;
        // An event from 50 to 100 misses a window from 100 to 200, while an instant at 100 is in
        // it.
        if (!spansOverlap({place.startMinute, place.endMinute}, {fromMinute, toMinute}))
            continue;
        // The set only detects repeats; the vector keeps the order of first appearance.
        if (seen.insert(place.locationId).second)
            locations.push_back(place.locationId);
    }
    return locations;
}

std::vector<int> regionsLinkedTo(const core::Map& map, const std::vector<core::ContentId>& ids)
{
    std::set<core::ContentId> wanted;
    for (const core::ContentId& id : ids)
        if (!id.isNull())
            wanted.insert(id);
    std::vector<int> indexes;
    const std::vector<core::MapRegion>& regions = map.regions();
    // Regions sharing one linked id are each listed, in ascending index order.
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (!regions[i].linkedEntityId.isNull() && wanted.contains(regions[i].linkedEntityId))
            indexes.push_back(static_cast<int>(i));
    return indexes;
}

} // namespace ks::app
