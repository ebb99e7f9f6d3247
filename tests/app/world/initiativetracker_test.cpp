/*
 * Checks that the tracker keeps combatants in descending initiative and that the index of the
 * current one stays right as the list changes. A table row builds a starting tracker, applies one
 * action, and states the resulting names and index. The index is -1 when the tracker is empty and
 * wraps at both ends when stepping.
 */
#include "app/world/initiativetracker.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QStringList>

namespace ks::app {
namespace {

QStringList names(const InitiativeTracker& tracker)
{
    QStringList list;
    for (const Combatant& c : tracker.combatants())
        list.append(c.name);
    return list;
}

// The first combatant added becomes current, and the later ones have lower initiative, so the turn
// is at index 0, on A.
InitiativeTracker abc()
{
    InitiativeTracker tracker;
    tracker.add("A", 20);
    tracker.add("B", 15);
    tracker.add("C", 10);
    return tracker;
}

struct InitiativeCase
{
    const char* name;
    // A factory rather than a stored tracker, so the row's action works on a freshly built one.
    std::function<InitiativeTracker()> start;
    std::function<void(InitiativeTracker&)> act;
    QStringList order;
    int current;
};

TEST(InitiativeTrackerTest, KeepsTurnOrderAndCurrentCombatant)
{
    // Returns a factory that steps forward from A: moveTo(2) leaves the turn with C. The inner
    // lambda copies index because it runs after this call has returned.
    const auto moveTo = [](int index) {
        return [index] {
            InitiativeTracker tracker = abc();
            for (int i = 0; i < index; ++i)
                tracker.next();
            return tracker;
        };
    };
    const std::vector<InitiativeCase> cases = {
        {"a new tracker is empty", [] { return InitiativeTracker(); }, [](auto&) {}, {}, -1},
        {"insertion before the current takes over its turn",
         [] { return InitiativeTracker(); },
         [](InitiativeTracker& t) {
             // A holds the turn alone until B goes in front of it. The index stays 0, so the turn
             // is now B's. C ties with A and lands behind it.
             t.add("A", 15);
             t.add("B", 20);
             t.add("C", 15);
         },
         {"B", "A", "C"}, 0},
        {"equal initiative goes after earlier additions", abc,
         [](InitiativeTracker& t) { t.add("D", 15); }, {"A", "B", "D", "C"}, 0},
        {"removing before the current keeps its combatant", moveTo(2),
         [](InitiativeTracker& t) { t.remove(0); }, {"B", "C"}, 1},
        {"removing the current last passes the turn to the first", moveTo(2),
         [](InitiativeTracker& t) { t.remove(2); }, {"A", "B"}, 0},
        {"removing the current passes the turn to the next", moveTo(1),
         [](InitiativeTracker& t) { t.remove(1); }, {"A", "C"}, 1},
        {"removing after the current changes nothing else", moveTo(0),
         [](InitiativeTracker& t) { t.remove(2); }, {"A", "B"}, 0},
        {"an index outside the list is ignored", moveTo(1),
         [](InitiativeTracker& t) {
             // These are the nearest invalid indexes on either side of a three-entry list.
             t.remove(-1);
             t.remove(3);
         },
         {"A", "B", "C"}, 1},
        {"removing the last combatant empties the tracker", [] {
             InitiativeTracker t;
             t.add("A", 1);
             return t;
         },
         [](InitiativeTracker& t) { t.remove(0); }, {}, -1},
        {"next wraps to the first", moveTo(2), [](InitiativeTracker& t) { t.next(); },
         {"A", "B", "C"}, 0},
        {"previous wraps to the last", abc, [](InitiativeTracker& t) { t.previous(); },
         {"A", "B", "C"}, 2},
        {"next and previous do nothing when empty", [] { return InitiativeTracker(); },
         [](InitiativeTracker& t) {
             t.next();
             t.previous();
         },
         {}, -1},
        {"clear empties", moveTo(2), [](InitiativeTracker& t) { t.clear(); }, {}, -1},
        {"adding after clear starts at the first", moveTo(2),
         [](InitiativeTracker& t) {
             // The turn was at index 2 before clearing; the new entry must get index 0, not that
             // leftover.
             t.clear();
             t.add("E", 3);
         },
         {"E"}, 0},
    };
    for (const InitiativeCase& c : cases) {
        SCOPED_TRACE(c.name);
        InitiativeTracker tracker = c.start();
        c.act(tracker);
        EXPECT_EQ(names(tracker), c.order);
        // The index needs its own check because equal names can hide a wrong turn. From C at index
        // 2, removing A must give 1, still C; removing C itself must wrap to 0.
        EXPECT_EQ(tracker.current(), c.current);
    }
}

} // namespace
} // namespace ks::app
