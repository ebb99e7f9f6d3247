/*
 * Checks how moving one event pushes the events tied to it by after, before and during
 * constraints. Each case lists events with event 1 already at its new span, and applyEventMove
 * returns the new starts of the others that had to shift. A shifted event can push its own
 * dependants in turn, so the cases also cover chains, cycles and repeated shifts.
 */
#include "app/timeline/eventmove.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace ks::app {
namespace {

using test::tid;
using R = core::EventRelation;
using Moves = std::map<core::ContentId, std::int64_t>;

// A constraint is stored on the event that has to give way and names its anchor: event 2 with {1,
// After} must start no earlier than event 1 ends.
ConstrainedEvent event(int id, std::int64_t start, std::int64_t end,
                       std::vector<std::pair<int, R>> constraints = {})
{
    ConstrainedEvent e{tid(id), start, end, {}};
    for (const auto& [other, relation] : constraints)
        e.constraints.push_back({tid(other), relation});
    return e;
}

TEST(ApplyEventMoveTest, PushesDependantsByTheLeastShift)
{
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max();
    struct Case
    {
        const char* name;
        std::vector<ConstrainedEvent> events; // event 1 is moved, already at its new span
        // Holds new starts, not distances; an event that stays put has no entry, and neither does
        // the moved event.
        Moves expected;
    };
    // Durations are kept: 190 to 230 lasts 40, so ending at 200 means starting at 160. In the
    // double shift, event 3 first goes to 100 behind event 1, then to 110 once event 2 occupies
    // 100 to 110. Event 3 may end up at -10, outside event 4, because event 4 did not move and so
    // enforces nothing.
    const std::vector<Case> cases = {
        {"after: pushed to the anchor's end",
         {event(1, 40, 100), event(2, 30, 90, {{1, R::After}})},
         {{tid(2), 100}}},
        {"after: anchor moved earlier, nothing follows it",
         {event(1, 0, 10), event(2, 100, 160, {{1, R::After}})},
         {}},
        {"before: pulled to end at the anchor's start",
         {event(1, 30, 60), event(2, 0, 50, {{1, R::Before}})},
         {{tid(2), -20}}},
        {"during: starts too early", {event(1, 100, 200), event(2, 50, 80, {{1, R::During}})},
         {{tid(2), 100}}},
        {"during: ends too late", {event(1, 100, 200), event(2, 190, 230, {{1, R::During}})},
         {{tid(2), 160}}},
        {"during: already inside", {event(1, 100, 200), event(2, 120, 130, {{1, R::During}})},
         {}},
        {"during: longer than its anchor starts with it",
         {event(1, 100, 200), event(2, 50, 350, {{1, R::During}})},
         {{tid(2), 100}}},
        {"chain: C follows B when B's new end passes C's start",
         {event(1, 0, 100), event(2, 50, 80, {{1, R::After}}),
          event(3, 120, 130, {{2, R::After}})},
         {{tid(2), 100}, {tid(3), 130}}},
        {"chain: C stays when B's new end does not reach it",
         {event(1, 0, 100), event(2, 50, 80, {{1, R::After}}),
          event(3, 200, 210, {{2, R::After}})},
         {{tid(2), 100}}},
        {"cycle: B moves once and A is never moved",
         {event(1, 0, 100, {{2, R::After}}), event(2, 50, 60, {{1, R::After}})},
         {{tid(2), 100}}},
        {"the moved event's own constraint is not enforced",
         {event(1, 0, 10, {{2, R::After}}), event(2, 50, 60)},
         {}},
        {"shifted twice: the last shift is returned",
         {event(1, 0, 100), event(2, 0, 10, {{1, R::After}}),
          event(3, 50, 60, {{1, R::After}, {2, R::After}})},
         {{tid(2), 100}, {tid(3), 110}}},
        {"only pushes from events that moved",
         {event(1, 0, 100), event(4, 0, 300), event(3, 50, 60, {{1, R::Before}, {4, R::During}})},
         {{tid(3), -10}}},
        {"null, self and unknown targets are ignored",
         {event(1, 0, 100), event(2, 0, 10, {{0, R::After}, {2, R::After}, {9, R::After}})},
         {}},
        {"shifts clamp at the end of time",
         {event(1, big - 10, big), event(2, 0, 100, {{1, R::After}})},
         {{tid(2), big}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applyEventMove(c.events, tid(1)), c.expected);
    }
}

} // namespace
} // namespace ks::app
