/*
 * Pins down how a flat list of events with parent links turns into indented rows, and which events
 * count as nested under a chosen one. The tables build nodes through one small helper, pass them
 * to eventHierarchyRows or eventDescendants and compare the complete result, so row order, depth,
 * flags and spans are checked together. Missing parents, self parents, loops and duplicate ids
 * must still give a definite answer.
 */
#include "app/timeline/eventhierarchy.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ks::app {

// GoogleTest finds this printer through the argument's namespace, so it has to stay outside the
// unnamed namespace below. Just the tail of the id is printed, so ids that differ earlier look
// alike in a message.
void PrintTo(const EventHierarchyRow& row, std::ostream* os)
{
    *os << "{" << row.id.toString().right(3).toStdString() << " depth " << row.depth
        << (row.hasChildren ? " parent" : "") << (row.collapsed ? " collapsed" : "") << " ["
        << row.startMinute << ", " << row.endMinute << "]}";
}

namespace {

using test::tid;

EventNode node(int id, int parent, std::int64_t start, std::int64_t end, bool collapsed = false)
{
    return {tid(id), tid(parent), start, end, collapsed};
}

TEST(EventHierarchyRowsTest, DepthVisibilityAndSubtreeSpans)
{
    struct Case
    {
        const char* name;
        std::vector<EventNode> nodes;
        std::vector<EventHierarchyRow> expected;
    };
    // Expected rows read id, depth, has children, collapsed, start, end, in input order. The
    // collapsed parent at 150 to 160 widens to min(150, 100, 90) = 90 and max(160, 200, 95) = 200,
    // so grandchildren count too. Of two mutual parents, each has the other as its one ancestor,
    // hence depth 1.
    const std::vector<Case> cases = {
        {"missing parent is top level", {node(1, 9, 0, 10)}, {{tid(1), 0, false, false, 0, 10}}},
        {"self parent is top level and no child of itself",
         {node(1, 1, 0, 10)},
         {{tid(1), 0, false, false, 0, 10}}},
        {"mutual parents, neither collapsed",
         {node(1, 2, 0, 10), node(2, 1, 20, 30)},
         {{tid(1), 1, true, false, 0, 10}, {tid(2), 1, true, false, 20, 30}}},
        {"mutual parents, first collapsed",
         {node(1, 2, 0, 10, true), node(2, 1, 20, 30)},
         {{tid(1), 1, true, true, 0, 30}}},
        {"collapsed parent covers its subtree and hides it",
         {node(1, 0, 150, 160, true), node(2, 1, 100, 200), node(3, 2, 90, 95)},
         {{tid(1), 0, true, true, 90, 200}}},
        {"expanded parent keeps its own span",
         {node(1, 0, 150, 160), node(2, 1, 100, 200)},
         {{tid(1), 0, true, false, 150, 160}, {tid(2), 1, false, false, 100, 200}}},
        {"collapsed leaf keeps its own span",
         {node(1, 0, 5, 6, true)},
         {{tid(1), 0, false, true, 5, 6}}},
        {"a collapsed grandparent hides an expanded grandchild",
         {node(3, 2, 0, 1), node(2, 1, 0, 1), node(1, 0, 0, 1, true)},
         {{tid(1), 0, true, true, 0, 1}}},
        {"a duplicate id: links lead to the later node",
         {node(1, 0, 0, 1), node(2, 1, 0, 1), node(1, 0, 5, 6, true)},
         {{tid(1), 0, false, false, 0, 1}, {tid(1), 0, true, true, 0, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventHierarchyRows(c.nodes), c.expected);
    }
}

// A chain of events thirty thousand deep, listed from its deepest event up (so that no event's
// parent is read before it), with a loop of three below a tail and one collapsed event in the
// chain: each event's depth counts its ancestors, and everything below the collapsed one is
// folded away. A climb per event up the whole chain took seconds at this length.
TEST(EventHierarchyRowsTest, ADeepChainAndALoopAreEachReadOnce)
{
    constexpr int length = 30000;
    constexpr int collapsedAt = 20000; // its depth: 19,999
    std::vector<EventNode> nodes;
    // Level n gets id 1000 + n and the instant n as its span, so the ids stay clear of the loop's
    // 5 to 9 and a folded span reads as a range of levels.
    for (int level = length; level >= 1; --level)
        nodes.push_back(node(1000 + level, level == 1 ? 0 : 999 + level, level, level,
                             level == collapsedAt));
    // 5 -> 6 -> 7 -> 5 loop, with 8 and 9 hanging below 7.
    nodes.push_back(node(5, 7, 0, 1));
    nodes.push_back(node(6, 5, 0, 1));
    nodes.push_back(node(7, 6, 0, 1));
    nodes.push_back(node(8, 7, 0, 1));
    nodes.push_back(node(9, 8, 0, 1));
    const std::vector<EventHierarchyRow> rows = eventHierarchyRows(nodes);
    // Levels 20,001 to 30,000 are hidden, leaving 20,000 chain rows plus five for the loop. A
    // wrong size must end the test here, because the indexing below relies on it.
    ASSERT_EQ(rows.size(), std::size_t(collapsedAt + 5));
    EXPECT_EQ(rows.front(), (EventHierarchyRow{tid(1000 + collapsedAt), collapsedAt - 1, true,
                                               true, collapsedAt, length}));
    EXPECT_EQ(rows[std::size_t(collapsedAt) - 1].id, tid(1001));
    EXPECT_EQ(rows[std::size_t(collapsedAt) - 1].depth, 0);
    // A loop member has the two others as ancestors; 8 hangs below all three and gets 3, and 9
    // gets 4.
    const std::vector<int> loopDepths{2, 2, 2, 3, 4};
    for (std::size_t at = 0; at < loopDepths.size(); ++at)
        EXPECT_EQ(rows[std::size_t(collapsedAt) + at].depth, loopDepths[at]) << at;
}

TEST(EventDescendantsTest, EveryNestedEventButNeverTheRoot)
{
    using Ids = std::set<core::ContentId>;
    // Chain 1 -> 2 -> 3 (3 the top), a sibling 4 under 3, and the cycle 5 <-> 6.
    const std::vector<EventNode> nodes = {node(1, 2, 0, 0), node(2, 3, 0, 0), node(3, 0, 0, 0),
                                          node(4, 3, 0, 0), node(5, 6, 0, 0), node(6, 5, 0, 0)};
    struct Case
    {
        const char* name;
        int root;
        Ids expected;
    };
    // Root 0 yields nothing although event 3 has parent 0, so it does not stand for the top level.
    const std::vector<Case> cases = {
        {"grandchildren included", 3, {tid(1), tid(2), tid(4)}},
        {"middle of the chain", 2, {tid(1)}},
        {"leaf", 1, {}},
        {"a cycle does not bring the root back", 5, {tid(6)}},
        {"unknown root", 9, {}},
        {"null root", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventDescendants(nodes, tid(c.root)), c.expected);
    }
}

} // namespace
} // namespace ks::app
