#pragma once
// Events nest through their parent links. These functions read a list of events as a tree
// that may be broken in any way (parents missing from the list, an event its own parent,
// cycles) and always terminate.

#include "core/id.h"

#include <cstdint>
#include <set>
#include <vector>

namespace ks::app {

struct EventNode
{
    core::ContentId id;
    core::ContentId parentId; // null: top level
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    bool collapsed = false;
};

// One event that is not folded away under a collapsed ancestor.
struct EventHierarchyRow
{
    core::ContentId id;
    int depth = 0; // distinct ancestors met by following parent links
    bool hasChildren = false;
    bool collapsed = false;
    // The event's own span; a collapsed event with children covers its whole subtree.
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;

    friend bool operator==(const EventHierarchyRow&, const EventHierarchyRow&) = default;
};

// Every event nested below the root, the root itself never included; empty when the root
// is not in the list. The event editor leaves these out of the choice of parent.
std::set<core::ContentId> eventDescendants(const std::vector<EventNode>& nodes,
                                           const core::ContentId& rootId);

// The visible events in list order with their depth and drawn span.
std::vector<EventHierarchyRow> eventHierarchyRows(const std::vector<EventNode>& nodes);

} // namespace ks::app
