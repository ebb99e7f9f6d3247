/*
 * Checks the path from event keys to the lanes of a timeline. Keys are grouped first, stored
 * arrangements then order the groups and set their flags, and a changed lane order is written back
 * into the stored list. Since one list holds the arrangements of several groupings, reading and
 * replacing must touch only the current one. Layer names are collected separately and do not
 * depend on the lanes.
 */
#include "app/timeline/timelinelanes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ks::app {

void PrintTo(const TimelineLaneGroup& group, std::ostream* os)
{
    *os << "{\"" << group.label.toStdString() << "\":";
    for (const std::int32_t i : group.eventIndexes)
        *os << ' ' << i;
    *os << "}";
}

// The flags are printed only when set, so a plain lane reads like a group in a failure message.
void PrintTo(const TimelineLane& lane, std::ostream* os)
{
    *os << "{\"" << lane.label.toStdString() << "\":";
    for (const std::int32_t i : lane.eventIndexes)
        *os << ' ' << i;
    *os << (lane.hidden ? " hidden" : "") << (lane.collapsed ? " collapsed" : "") << "}";
}

namespace {

using core::TimelineGroupBy;
using Arrangement = core::TimelineLaneArrangement;
using Keys = std::vector<std::vector<QString>>;

TEST(GroupTimelineEventsTest, GroupsInOrderOfFirstKey)
{
    struct Case
    {
        const char* name;
        Keys keys;
        std::vector<TimelineLaneGroup> expected;
    };
    // An event joins one group for each distinct key, so event 0 with A and B is in both, and its
    // repeated A adds it only once. An event with nothing but empty keys counts as having none.
    // The no-key group is kept apart from a real key with the same text, so a label alone does not
    // identify a group.
    const std::vector<Case> cases = {
        {"no events: no group at all", {}, {}},
        {"no keys anywhere: one no-key group", {{}, {""}, {}},
         {{"(none)", {0, 1, 2}}}},
        {"repeated and empty keys",
         {{"A", "", "A", "B"}, {"B"}, {}},
         {{"A", {0}}, {"B", {0, 1}}, {"(none)", {2}}}},
        {"letter case makes two groups", {{"ann"}, {"Ann"}}, {{"ann", {0}}, {"Ann", {1}}}},
        {"a key equal to the no-key label",
         {{"(none)"}, {}},
         {{"(none)", {0}}, {"(none)", {1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(groupTimelineEvents(c.keys, "(none)"), c.expected);
    }
}

TEST(TimelineLanesTest, StoredOrderAndFlagsOfTheCurrentGrouping)
{
    const std::vector<TimelineLaneGroup> groups = {
        {"A", {0}}, {"B", {1}}, {"C", {2}}, {"C", {3}}};
    struct Case
    {
        const char* name;
        std::vector<Arrangement> arrangements;
        std::vector<TimelineLane> expected;
    };
    // An arrangement is matched by grouping and label, and the first match wins: B is placed once,
    // with the flags of its first entry. Of the two groups labelled C only the first takes a
    // stored place. The groups left over, A and the second C, follow in their own order without
    // flags.
    const std::vector<Case> cases = {
        {"nothing stored",
         {},
         {{"A", {0}}, {"B", {1}}, {"C", {2}}, {"C", {3}}}},
        {"stored order and flags; other groupings and unknown labels ignored",
         {{TimelineGroupBy::Tag, "A", true, true},
          {TimelineGroupBy::Character, "B", true, false},
          {TimelineGroupBy::Character, "Gone", true, true},
          {TimelineGroupBy::Character, "B", false, true},
          {TimelineGroupBy::Character, "C", false, true},
          {TimelineGroupBy::Character, "C", true, true}},
         {{"B", {1}, true, false}, {"C", {2}, false, true}, {"A", {0}}, {"C", {3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(timelineLanes(groups, c.arrangements, TimelineGroupBy::Character), c.expected);
    }
}

TEST(ReplaceLaneArrangementTest, KeepsOtherGroupingsAndStoresTheDisplayOrder)
{
    const std::vector<Arrangement> stored = {
        {TimelineGroupBy::Character, "Old", true, false},
        {TimelineGroupBy::Tag, "t", false, true},
        {TimelineGroupBy::Character, "Older", false, false},
    };
    // Old entries of this grouping are dropped, even those whose label is not in the new list, and
    // the new ones go after the entries of other groupings. A lane with an empty label is not
    // stored.
    EXPECT_EQ(replaceLaneArrangement(stored, TimelineGroupBy::Character,
                                     {{"B", false, false}, {"", true, true}, {"A", true, false}}),
              (std::vector<Arrangement>{{TimelineGroupBy::Tag, "t", false, true},
                                        {TimelineGroupBy::Character, "B", false, false},
                                        {TimelineGroupBy::Character, "A", true, false}}));
    // An empty lane list clears what was stored for this grouping alone.
    EXPECT_EQ(replaceLaneArrangement(stored, TimelineGroupBy::Character, {}),
              (std::vector<Arrangement>{{TimelineGroupBy::Tag, "t", false, true}}));
}

TEST(TimelineLayersTest, DistinctSortedNamesAndUnlayeredFlag)
{
    // The empty name is not listed as a layer but sets the flag. Names that differ only in letter
    // case stay separate.
    EXPECT_EQ(timelineLayers({"b", "A", "", "a", "b"}), (TimelineLayers{{"A", "a", "b"}, true}));
    EXPECT_EQ(timelineLayers({"x"}), (TimelineLayers{{"x"}, false}));
    EXPECT_EQ(timelineLayers({}), (TimelineLayers{{}, false}));
}

} // namespace
} // namespace ks::app
