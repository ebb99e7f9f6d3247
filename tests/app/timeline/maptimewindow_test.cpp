/*
 * Checks how timeline events lead to regions on a map. Events first become time spans with a
 * place, a time window then selects places from such spans, and linked entity ids finally select a
 * map's regions. The tests build their own input for each step, so they share no state.
 */
#include "app/timeline/maptimewindow.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using test::tid;
using Ids = std::vector<core::ContentId>;

TEST(EventPlacesTest, EveryTimelineEventInIdOrder)
{
    core::Project project;
    test::addEvent(project, 3, "C", 50, 10, 70);
    test::addEvent(project, 1, "A", 0, 0).setTimelineId(tid(901));
    test::addEntity(project, 2, "Not an event");
    // Event 3 starts at 50 and lasts 10 minutes, which gives the span 50 to 60. Event 1 has no
    // place but still yields an entry, with a null id.
    EXPECT_EQ(eventPlaces(project),
              (std::vector<EventPlace>{{0, 0, {}}, {50, 60, tid(70)}}));
    EXPECT_TRUE(eventPlaces(core::Project()).empty());
}

TEST(LocationsInWindowTest, OverlapRuleOfTimelineSpans)
{
    const std::vector<EventPlace> places = {
        {0, 100, tid(1)},  // ends at the window start
        {200, 300, tid(2)}, // starts at the window end
        {100, 100, tid(3)}, // instant at the window start
        {200, 200, tid(4)}, // instant at the window end
        {150, 160, tid(5)}, {120, 130, tid(5)}, // the same place twice
        {150, 160, {}},     // no place
        {90, 110, tid(6)},
    };
    struct Case
    {
        const char* name;
        std::int64_t from, to;
        Ids expected;
    };
    // Touching end points is not an overlap, so 0 to 100 misses the window [100, 200] while 90 to
    // 110 meets it. An instant or a zero-length window counts at the other's start but not at its
    // end.
    const std::vector<Case> cases = {
        {"window [100, 200]", 100, 200, {tid(3), tid(5), tid(6)}},
        {"zero-length window", 150, 150, {tid(5)}},
        {"zero-length window on an instant", 100, 100, {tid(3), tid(6)}},
        {"nothing there", 1000, 2000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(locationsInWindow(places, c.from, c.to), c.expected);
    }
    EXPECT_TRUE(locationsInWindow({}, 0, 10).empty());
}

TEST(RegionsLinkedToTest, EveryRegionOfTheGivenEntities)
{
    core::Map map(tid(80), "Map");
    std::vector<core::MapRegion> regions(5);
    regions[0].linkedEntityId = tid(1);
    regions[2].linkedEntityId = tid(2);
    regions[3].linkedEntityId = tid(1);
    map.setRegions(regions);
    EXPECT_EQ(regionsLinkedTo(map, {tid(1)}), (std::vector<int>{0, 3}));
    // The null id must match nothing, or the unlinked regions 1 and 4 would be listed too. The
    // result follows region order, not id order.
    EXPECT_EQ(regionsLinkedTo(map, {tid(2), {}, tid(1)}), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(regionsLinkedTo(map, {{}}).empty());
    EXPECT_TRUE(regionsLinkedTo(map, {}).empty());
}

} // namespace
} // namespace ks::app
