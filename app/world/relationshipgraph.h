#pragma once
// The relationship graph: codex entities as nodes and their reference fields as directed,
// labelled links, built from the open project and its mounted libraries, and a layered
// layout that places the entities nothing refers to at the top.

#include "core/id.h"

#include <QPointF>
#include <QString>

#include <map>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

class MountedLibraries;

struct RelationshipNode
{
    core::ContentId id;
    QString name;

    friend bool operator==(const RelationshipNode&, const RelationshipNode&) = default;
};

// From the entity holding the reference field to the entity it names, labelled with the
// field definition's label (not its key).
struct RelationshipEdge
{
    core::ContentId from;
    core::ContentId to;
    QString label;

    friend bool operator==(const RelationshipEdge&, const RelationshipEdge&) = default;
};

struct RelationshipGraph
{
    std::vector<RelationshipNode> nodes;
    std::vector<RelationshipEdge> edges;
};

// Every entity of the project and the libraries, in id order, as a node; one edge per
// reference field whose value names an entity, read with the field definitions of the
// taxonomy of the project that holds the entity. Links are not merged.
RelationshipGraph buildRelationshipGraph(const core::Project& project,
                                         const MountedLibraries& libraries);

// Layers by longest path from the nodes without incoming links (breadth first); a node on
// a cycle keeps the layer its predecessors outside the cycle gave it, or layer 0. Each
// layer is centred on x = 0 with 190 units between neighbours; layers lie 96 units apart.
// Only nodes of the graph get a position.
std::map<core::ContentId, QPointF> layoutRelationshipGraph(const RelationshipGraph& graph);

} // namespace ks::app
