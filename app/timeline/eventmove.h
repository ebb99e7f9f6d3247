#pragma once
// When an event is dragged or resized, the events constrained by it (and those constrained
// by them) shift just enough for their constraints to hold again.

#include "app/timeline/continuitychecker.h"
#include "core/id.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ks::app {

// The new start minute of every event that has to shift, the moved event never among them.
// The records carry the moved event already at its new span. The propagation only pushes:
// a dependant moves by the least shift that restores its broken constraint, each event's
// dependants are visited once, so cycles end, and what stays broken (a constraint of the
// moved event itself, a dependant longer than its anchor) is left to the checker.
std::map<core::ContentId, std::int64_t> applyEventMove(const std::vector<ConstrainedEvent>& events,
                                                       const core::ContentId& movedId);

} // namespace ks::app
