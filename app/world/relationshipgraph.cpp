/*
 * Builds a graph of entities and the references between them, then places its nodes in rows.
 * Building resolves ids through the project and its mounted libraries and reads each entity's
 * reference fields. The layout works on the graph alone: it counts incoming edges, walks from the
 * nodes that have none to assign layers, and spreads each layer around the centre.
 */
#include "app/world/relationshipgraph.h"

#include "app/storage/mountedlibraries.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"

#include <QUuid>

#include <deque>

namespace ks::app {

namespace {

constexpr double nodeSpacing = 190.0;
constexpr double layerSpacing = 96.0;

const core::Entity* entityAt(const core::Project& project, const MountedLibraries& libraries,
                             const core::ContentId& id)
{
    const core::ContentObject* object = libraries.findObject(project, id);
    // The kind is tested first because static_cast does not check the type itself.
    return object && object->kind() == core::ObjectKind::Entity
               ? static_cast<const core::Entity*>(object)
               : nullptr;
}

} // namespace

RelationshipGraph buildRelationshipGraph(const core::Project& project,
                                         const MountedLibraries& libraries)
{
    RelationshipGraph graph;
    for (const core::ContentId& id : libraries.allObjectIds(project)) {
        const core::Entity* entity = entityAt(project, libraries, id);
        if (!entity)
            continue;
        // Added before the fields are read, so an entity without references still appears.
        graph.nodes.push_back({entity->id(), entity->name()});
        // A library's entity is read with the schema of the library that holds it.
        const core::Project* holder = libraries.projectContaining(project, id);
        if (!holder)
            continue;
        for (const core::FieldDefinition& field :
             holder->taxonomy().effectiveFields(entity->categoryId())) {
            if (field.type() != core::FieldType::Reference)
                continue;
            const std::optional<QString> value = entity->value(field.key());
            if (!value || value->isEmpty())
                continue;
            const core::ContentId target(QUuid::fromString(*value));
            // Text that is not a UUID gives a null id. That, or an id that names no entity, makes
            // no edge, so the edges built here always end at an entity.
            if (target.isNull() || !entityAt(project, libraries, target))
                continue;
            graph.edges.push_back({entity->id(), target, field.label()});
        }
    }
    return graph;
}

std::map<core::ContentId, QPointF> layoutRelationshipGraph(const RelationshipGraph& graph)
{
    // Edges may name ids outside the nodes (a filtered graph): they count for in-degrees and
    // walks, but only nodes are placed.
    std::map<core::ContentId, int> inDegree;
    std::map<core::ContentId, std::vector<core::ContentId>> successors;
    std::map<core::ContentId, int> layer;
    for (const RelationshipNode& node : graph.nodes)
        inDegree[node.id] = 0;
    for (const RelationshipEdge& edge : graph.edges) {
        successors[edge.from].push_back(edge.to);
        ++inDegree[edge.to];
    }

    std::deque<core::ContentId> queue;
    for (const RelationshipNode& node : graph.nodes) {
        // The layer test keeps an id listed twice among the nodes from being queued twice.
        if (inDegree[node.id] == 0 && !layer.contains(node.id)) {
            layer[node.id] = 0;
            queue.push_back(node.id);
        }
    }
    // A node is queued once its last incoming edge has been used, so its layer is final when it is
    // taken out. With A to B, A to C and B to C, A gets 0 and B gets 1; C gets 1 from A, then 2
    // from B.
    while (!queue.empty()) {
        const core::ContentId u = queue.front();
        queue.pop_front();
        const int next = layer[u] + 1;
        const auto found = successors.find(u);
        if (found == successors.end())
            continue;
        for (const core::ContentId& v : found->second) {
            int& vLayer = layer[v]; // 0 when it had none yet
            vLayer = std::max(vLayer, next);
            // On a cycle this count never falls to 0, so such a node is not queued and the loop
            // ends.
            if (--inDegree[v] == 0)
                queue.push_back(v);
        }
    }

    std::map<int, std::vector<core::ContentId>> layers;
    for (const RelationshipNode& node : graph.nodes) {
        const auto found = layer.find(node.id);
        // Nodes the walk never reached go to layer 0. Within a layer, ids keep the order of
        // graph.nodes.
        layers[found == layer.end() ? 0 : found->second].push_back(node.id);
    }
    std::map<core::ContentId, QPointF> positions;
    for (const auto& [level, ids] : layers) {
        // Half the width of the row in steps: three nodes lie at -190, 0 and 190, two at -95 and
        // 95.
        const double half = (double(ids.size()) - 1.0) * 0.5;
        for (std::size_t k = 0; k < ids.size(); ++k)
            positions[ids[k]] = QPointF((double(k) - half) * nodeSpacing, level * layerSpacing);
    }
    return positions;
}

} // namespace ks::app
