#pragma once
// What cannot be true in the story world: the continuity checker looks at every timeline
// event of the project at once, and separately at the project's continuity rules. The entry
// points only read the project and recompute everything at each call.

#include "core/id.h"
#include "core/planning.h"
#include "core/timelineevent.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

class MountedLibraries;
class TimelineObjects;

// One conflict: a complete English message (not translated) and the ids it concerns, one or
// two event ids for a timeline conflict, the rule's entity id for a rule conflict.
struct TimelineConflict
{
    QString description;
    std::vector<core::ContentId> eventIds;

    friend bool operator==(const TimelineConflict&, const TimelineConflict&) = default;
};

// An event's span and relative constraints: the input of the relation test and of the
// propagation of a moved event.
struct ConstrainedEvent
{
    core::ContentId id;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    std::vector<core::TimelineEventConstraint> constraints;
};

// A constraint that does not hold: eventId holds it, otherId is the event it names.
struct ConstraintViolation
{
    core::ContentId eventId;
    core::ContentId otherId;
    core::EventRelation relation = core::EventRelation::After;

    friend bool operator==(const ConstraintViolation&, const ConstraintViolation&) = default;
};

// Dangling locations and participants, participants in two places at once, participants
// outside their lifespan, journeys too fast for the maps' routes and broken relative
// constraints, in that order. Only the project's own events are checked; ids resolve
// through the libraries when they are given (the project first), else in the project only.
std::vector<TimelineConflict> validateTimeline(const core::Project& project,
                                               const MountedLibraries* libraries);
// The same findings, reading only the events and maps the record names instead of walking
// every object: a record read from the same project and libraries gives the same result.
std::vector<TimelineConflict> validateTimeline(const core::Project& project,
                                               const MountedLibraries& libraries,
                                               const TimelineObjects& objects);

// The rules whose entity is gone from the project or whose field (at the rule's instant,
// when it has one) breaks the rule. Entities are looked up in the project only.
std::vector<TimelineConflict> checkContinuityRules(const core::Project& project,
                                                   const std::vector<core::ContinuityRule>& rules);

// The constraints that do not hold. "after": starts at or after the other's end; "before":
// ends at or before the other's start; "during": lies within the other (all inclusive).
// Constraints naming no record, the null id or the record itself are skipped.
std::vector<ConstraintViolation> findConstraintViolations(
    const std::vector<ConstrainedEvent>& events);

} // namespace ks::app
