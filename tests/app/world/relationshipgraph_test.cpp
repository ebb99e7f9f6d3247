/*
 * Checks how a project's reference fields turn into a graph of entities and how that graph is laid
 * out. The build tests fill a project by way of addSchema and addEntity, call
 * buildRelationshipGraph and compare nodes and edges in exact order; one of them also saves a
 * second project to disk and mounts it as a library. The layout test makes its graphs by hand,
 * without a project, and compares the positions from layoutRelationshipGraph. Fixed ids from
 * numberedId keep the expected values stable.
 */
#include "app/world/relationshipgraph.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "core/commandroundtrip.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using core::ContentId;
using core::FieldType;
using ks::test::numberedId;

// A category with a plain field and two reference fields, the second inherited.
void addSchema(core::Project& project, int parentId, int categoryId)
{
    // People ends up with ally from the parent, then its own age and mentor. That order decides
    // the order of the edges each entity gives.
    core::Category parent(numberedId(parentId), u"Beings"_s);
    parent.addField(core::FieldDefinition(u"ally"_s, u"Ally of"_s, FieldType::Reference));
    project.taxonomy().addCategory(std::move(parent));
    core::Category category(numberedId(categoryId), u"People"_s);
    category.setParentId(numberedId(parentId));
    category.addField(core::FieldDefinition(u"age"_s, u"Age"_s, FieldType::Number));
    category.addField(core::FieldDefinition(u"mentor"_s, u"Mentor"_s, FieldType::Reference));
    project.taxonomy().addCategory(std::move(category));
}

// Values are set before the project takes ownership through addObject. The returned reference
// points into the project, so it is good only while the entity stays there.
core::Entity& addEntity(core::Project& project, int id, const char* name, int category,
                        std::map<QString, QString> values = {})
{
    auto entity = std::make_unique<core::Entity>(numberedId(id), numberedId(category),
                                                 QString::fromUtf8(name));
    for (const auto& [key, value] : values)
        entity->setValue(key, value);
    return *static_cast<core::Entity*>(project.addObject(std::move(entity)));
}

QString ref(int id)
{
    return numberedId(id).toString();
}

TEST(RelationshipGraphBuild, ReferenceFieldsBecomeLabelledEdges)
{
    core::Project project;
    addSchema(project, 1, 2);
    // A document is no entity, so it must not show up as a node. Entity 13 below also uses its id
    // as a reference target.
    project.addObject(std::make_unique<core::Document>(numberedId(40),
                                                       core::DocumentKind::Prose, u"Notes"_s));
    // age holds the id of a real entity, yet gives no edge because the field's type is Number and
    // not Reference.
    addEntity(project, 10, "Ana", 2,
              {{u"mentor"_s, "{" + ref(11).toUpper() + "}"}, {u"ally"_s, ref(12)},
               {u"age"_s, ref(11)}});
    addEntity(project, 11, "Bo", 2, {{u"mentor"_s, ref(11)}, {u"ally"_s, ref(11)}});
    // Values that name nothing usable give no edge.
    addEntity(project, 12, "Cy", 2,
              {{u"mentor"_s, u""_s}, {u"ally"_s, u"Ana"_s}});
    // Id 40 exists but is the document, and id 99 belongs to nothing, so both references are
    // dropped without adding a node.
    addEntity(project, 13, "Di", 2, {{u"mentor"_s, ref(40)}, {u"ally"_s, ref(99)}});

    const MountedLibraries none;
    const RelationshipGraph graph = buildRelationshipGraph(project, none);
    const std::vector<RelationshipNode> nodes{{numberedId(10), u"Ana"_s},
                                              {numberedId(11), u"Bo"_s},
                                              {numberedId(12), u"Cy"_s},
                                              {numberedId(13), u"Di"_s}};
    EXPECT_EQ(graph.nodes, nodes);
    // Inherited fields first; braces and capitals accepted; a field naming its own entity
    // gives a loop and two fields naming one target give two edges.
    const std::vector<RelationshipEdge> edges{
        {numberedId(10), numberedId(12), u"Ally of"_s},
        {numberedId(10), numberedId(11), u"Mentor"_s},
        {numberedId(11), numberedId(11), u"Ally of"_s},
        {numberedId(11), numberedId(11), u"Mentor"_s},
    };
    EXPECT_EQ(graph.edges, edges);

    EXPECT_TRUE(buildRelationshipGraph(core::Project(), none).nodes.empty());
    EXPECT_TRUE(layoutRelationshipGraph({}).empty());
}

TEST(RelationshipGraphBuild, LibraryEntitiesUseTheirOwnSchema)
{
    const ks::test::TempDir folder;
    // The library calls its reference field "rival"; the project has no such field.
    core::Project library;
    core::Category category(numberedId(5), u"Rivals"_s);
    category.addField(core::FieldDefinition(u"rival"_s, u"Rival of"_s, FieldType::Reference));
    library.taxonomy().addCategory(std::move(category));
    addEntity(library, 20, "Lib", 5, {{u"rival"_s, ref(10)}});
    // The library has to be on disk before it can be mounted. saveProject returns something true
    // only on failure, so false means it was written.
    ASSERT_FALSE(saveProject(library, folder.filePath(u"library"_s)));

    core::Project project;
    addSchema(project, 1, 2);
    addEntity(project, 10, "Ana", 2, {{u"mentor"_s, ref(20)}});
    project.setLibraryMounts({{folder.filePath(u"library"_s), u"Lib"_s, false}});
    MountedLibraries libraries;
    // reload takes the mounts from the project, so it has to come after setLibraryMounts.
    libraries.reload(project, folder.path());
    ASSERT_EQ(libraries.libraries().size(), 1u);

    const RelationshipGraph graph = buildRelationshipGraph(project, libraries);
    // Asserted rather than expected, since nodes[1] is read next. The project's entity comes
    // first, the library's after it.
    ASSERT_EQ(graph.nodes.size(), 2u);
    EXPECT_EQ(graph.nodes[1].name, u"Lib"_s);
    // References cross between project and library both ways. The second label comes from the
    // library's own taxonomy; the project's schema has no rival field to take it from.
    const std::vector<RelationshipEdge> edges{
        {numberedId(10), numberedId(20), u"Mentor"_s},
        {numberedId(20), numberedId(10), u"Rival of"_s},
    };
    EXPECT_EQ(graph.edges, edges);
}

TEST(RelationshipGraphLayout, LayersByLongestPathCentredOnZero)
{
    struct Case
    {
        const char* name;
        std::vector<int> nodes;
        std::vector<std::pair<int, int>> edges;
        std::map<int, QPointF> positions;
    };
    // Layers are 96 apart in y and neighbours 190 apart in x. In a layer of n nodes, node i sits
    // at (i - (n - 1) / 2) * 190, so two nodes get -95 and 95, three get -190, 0 and 190.
    const std::vector<Case> cases{
        {"chain A > B > C", {1, 2, 3}, {{1, 2}, {2, 3}},
         {{1, {0, 0}}, {2, {0, 96}}, {3, {0, 192}}}},
        {"longest path wins: A > C and A > B > C", {1, 2, 3}, {{1, 3}, {1, 2}, {2, 3}},
         {{1, {0, 0}}, {2, {0, 96}}, {3, {0, 192}}}},
        {"two roots", {1, 2}, {}, {{1, {-95, 0}}, {2, {95, 0}}}},
        {"three in a layer", {1, 2, 3, 4}, {{4, 1}, {4, 2}, {4, 3}},
         {{4, {0, 0}}, {1, {-190, 96}}, {2, {0, 96}}, {3, {190, 96}}}},
        {"a pair naming each other stays in layer 0", {1, 2}, {{1, 2}, {2, 1}},
         {{1, {-95, 0}}, {2, {95, 0}}}},
        {"a cycle keeps the layer its outside predecessor gave", {1, 2, 3},
         {{1, 2}, {2, 3}, {3, 2}}, {{1, {-95, 0}}, {2, {0, 96}}, {3, {95, 0}}}},
        {"an endpoint outside the nodes counts but gets no position", {1, 2}, {{9, 2}},
         {{1, {-95, 0}}, {2, {95, 0}}}},
        {"a self loop keeps its node in layer 0", {1}, {{1, 1}}, {{1, {0, 0}}}},
    };
    for (const Case& c : cases) {
        RelationshipGraph graph;
        for (const int id : c.nodes)
            graph.nodes.push_back({numberedId(id), QString::number(id)});
        for (const auto& [from, to] : c.edges)
            graph.edges.push_back({numberedId(from), numberedId(to), u"link"_s});
        std::map<ContentId, QPointF> expected;
        for (const auto& [id, point] : c.positions)
            expected[numberedId(id)] = point;
        // Comparing whole maps also fails on surplus entries, which is how the case with endpoint
        // 9 shows that an id missing from the nodes gets no position. In the cycle case 2 lies one
        // layer below 1, while 3, whose only predecessor is in the cycle, stays in layer 0.
        EXPECT_EQ(layoutRelationshipGraph(graph), expected) << c.name;
    }
}

} // namespace
} // namespace ks::app
