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
    // The climb of node i marks the positions it met with i + 1, so no set is rebuilt per node.
    std::vector<std::size_t> climbMark(nodes.size(), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::size_t mark = i + 1;
        climbMark[i] = mark;
        int depth = 0;
        bool hidden = false;
        int p = links.parent[i];
        while (p >= 0) {
            const auto position = static_cast<std::size_t>(p);
            if (climbMark[position] == mark)
                break;
            climbMark[position] = mark;
            ++depth;
            if (nodes[position].collapsed)
                hidden = true;
            p = links.parent[position];
        }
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
