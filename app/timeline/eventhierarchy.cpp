#include "app/timeline/eventhierarchy.h"

#include <algorithm>
#include <map>

namespace ks::app {

namespace {

// The parent and child links of a node list, by position. When two nodes share an id the
// later one is the one that parent links lead to.
struct EventChildren
{
    std::map<core::ContentId, int> index;
    std::vector<int> parent;               // -1: top level
    std::vector<std::vector<int>> children; // in node order
};

EventChildren buildEventChildren(const std::vector<EventNode>& nodes)
{
    EventChildren links;
    const int count = static_cast<int>(nodes.size());
    for (int i = 0; i < count; ++i)
        links.index[nodes[static_cast<std::size_t>(i)].id] = i;
    links.parent.assign(nodes.size(), -1);
    links.children.resize(nodes.size());
    for (int i = 0; i < count; ++i) {
        const core::ContentId& parentId = nodes[static_cast<std::size_t>(i)].parentId;
        if (parentId.isNull())
            continue;
        const auto found = links.index.find(parentId);
        // A node that names itself as parent has none.
        if (found == links.index.end() || found->second == i)
            continue;
        links.parent[static_cast<std::size_t>(i)] = found->second;
        links.children[static_cast<std::size_t>(found->second)].push_back(i);
    }
    return links;
}

// Positions reachable from the root through child lists, each once, the root excluded.
std::vector<int> reachableFrom(const EventChildren& links, int root)
{
    std::vector<bool> visited(links.children.size(), false);
    visited[static_cast<std::size_t>(root)] = true;
    std::vector<int> stack{root};
    std::vector<int> reached;
    while (!stack.empty()) {
        const int position = stack.back();
        stack.pop_back();
        for (const int child : links.children[static_cast<std::size_t>(position)]) {
            if (visited[static_cast<std::size_t>(child)])
                continue;
            visited[static_cast<std::size_t>(child)] = true;
            reached.push_back(child);
            stack.push_back(child);
        }
    }
    return reached;
}

} // namespace

std::set<core::ContentId> eventDescendants(const std::vector<EventNode>& nodes,
                                           const core::ContentId& rootId)
{
    const EventChildren links = buildEventChildren(nodes);
    const auto root = links.index.find(rootId);
    if (root == links.index.end())
        return {};
    std::set<core::ContentId> result;
    for (const int position : reachableFrom(links, root->second))
        result.insert(nodes[static_cast<std::size_t>(position)].id);
    // Another node carrying the root's id may hang below it; the root is never its own
    // descendant.
    result.erase(rootId);
    return result;
}

std::vector<EventHierarchyRow> eventHierarchyRows(const std::vector<EventNode>& nodes)
{
    const EventChildren links = buildEventChildren(nodes);
    std::vector<EventHierarchyRow> rows;
    // Each node's depth (the distinct ancestors its climb meets) and whether a collapsed one
    // is among them, settled once: each node's from its parent's, so that a chain tens of
    // thousands long is not climbed again for every node of it.
    const std::size_t count = nodes.size();
    std::vector<int> depthOf(count, -1);
    std::vector<char> hiddenOf(count, 0);
    std::vector<std::size_t> onClimb(count, 0); // position in the current climb, plus one
    std::vector<std::size_t> climb;
    for (std::size_t start = 0; start < count; ++start) {
        if (depthOf[start] >= 0)
            continue;
        climb.clear();
        int p = static_cast<int>(start);
        while (p >= 0 && depthOf[std::size_t(p)] < 0 && onClimb[std::size_t(p)] == 0) {
            climb.push_back(std::size_t(p));
            onClimb[std::size_t(p)] = climb.size();
            p = links.parent[std::size_t(p)];
        }
        std::size_t settledFrom = climb.size();
        if (p >= 0 && onClimb[std::size_t(p)] != 0) {
            // A loop of parent links: each of its nodes climbs through all the others.
            const std::size_t first = onClimb[std::size_t(p)] - 1;
            const int length = int(climb.size() - first);
            int collapsedInLoop = 0;
            for (std::size_t at = first; at < climb.size(); ++at)
                collapsedInLoop += nodes[climb[at]].collapsed ? 1 : 0;
            for (std::size_t at = first; at < climb.size(); ++at) {
                depthOf[climb[at]] = length - 1;
                hiddenOf[climb[at]] = collapsedInLoop - (nodes[climb[at]].collapsed ? 1 : 0) > 0;
            }
            settledFrom = first;
        }
        for (std::size_t at = settledFrom; at-- > 0;) {
            const std::size_t position = climb[at];
            const int parent = links.parent[position];
            if (parent < 0) {
                depthOf[position] = 0;
                hiddenOf[position] = 0;
            } else {
                depthOf[position] = depthOf[std::size_t(parent)] + 1;
                hiddenOf[position] =
                    hiddenOf[std::size_t(parent)] || nodes[std::size_t(parent)].collapsed;
            }
        }
        for (const std::size_t position : climb)
            onClimb[position] = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const int depth = depthOf[i];
        const bool hidden = hiddenOf[i] != 0;
        if (hidden)
            continue;

        const EventNode& node = nodes[i];
        EventHierarchyRow row{node.id,        depth,          !links.children[i].empty(),
                              node.collapsed, node.startMinute, node.endMinute};
        if (node.collapsed && row.hasChildren) {
            for (const int position : reachableFrom(links, static_cast<int>(i))) {
                const EventNode& below = nodes[static_cast<std::size_t>(position)];
                row.startMinute = std::min(row.startMinute, below.startMinute);
                row.endMinute = std::max(row.endMinute, below.endMinute);
            }
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace ks::app
