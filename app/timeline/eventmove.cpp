/*
 * Pushes a shift outward from one moved event through the events constrained by it, breadth first.
 * The constraints are first inverted into a map from each named event to those that depend on it.
 * The queue then takes one anchor at a time and shifts its dependants, and every shift is written
 * back to the shared span map, so later anchors are read at their current place.
 */
#include "app/timeline/eventmove.h"

#include "core/saturating.h"

#include <deque>
#include <set>
#include <utility>

namespace ks::app {

namespace {

using core::saturatingAdd;
using core::saturatingSub;

struct Dependant
{
    core::ContentId id;
    core::EventRelation relation;
};

} // namespace

std::map<core::ContentId, std::int64_t> applyEventMove(const std::vector<ConstrainedEvent>& events,
                                                       const core::ContentId& movedId)
{
    std::map<core::ContentId, std::pair<std::int64_t, std::int64_t>> spans;
    for (const ConstrainedEvent& event : events)
        spans[event.id] = {event.startMinute, event.endMinute};

    // Constraints that name no event, the event itself or an id outside the list are dropped here,
    // so the spans.at calls on dependants below cannot throw.
    std::map<core::ContentId, std::vector<Dependant>> dependants;
    for (const ConstrainedEvent& event : events)
        for (const core::TimelineEventConstraint& constraint : event.constraints)
            if (!constraint.otherId.isNull() && constraint.otherId != event.id
                && spans.contains(constraint.otherId))
                dependants[constraint.otherId].push_back({event.id, constraint.kind});

    std::map<core::ContentId, std::int64_t> result;
    std::deque<core::ContentId> queue{movedId};
    std::set<core::ContentId> queued;
    while (!queue.empty()) {
        const core::ContentId anchor = queue.front();
        queue.pop_front();
        const auto list = dependants.find(anchor);
        if (list == dependants.end())
            continue;
        // Read when the anchor leaves the queue, so shifts it received while waiting are included.
        const auto [anchorStart, anchorEnd] = spans.at(anchor);
        for (const Dependant& dependant : list->second) {
            // The moved event stays where it was put, even when a cycle leads back to it.
            if (dependant.id == movedId)
                continue;
            auto& [start, end] = spans.at(dependant.id);
            const std::int64_t duration = saturatingSub(end, start);
            std::optional<std::int64_t> newStart;
            // With an anchor at 100 to 200, "after" turns 150-180 into 200-230, "before" turns
            // 80-130 into 50-100, and "during" turns 180-230 into 150-200.
            switch (dependant.relation) {
            case core::EventRelation::After:
                if (start < anchorEnd)
                    newStart = anchorEnd;
                break;
            case core::EventRelation::Before:
                if (anchorStart < end)
                    newStart = saturatingSub(anchorStart, duration);
                break;
            case core::EventRelation::During:
                if (start < anchorStart)
                    newStart = anchorStart;
                else if (end > anchorEnd)
                    newStart = saturatingSub(anchorEnd, duration);
                break;
            }
            if (!newStart || *newStart == start)
                continue;
            start = *newStart;
            end = saturatingAdd(*newStart, duration);
            result[dependant.id] = *newStart;
            // An id enters the queue once at most, which ends the loop on cycles.
            if (queued.insert(dependant.id).second)
                queue.push_back(dependant.id);
        }
    }
    return result;
}

} // namespace ks::app
