/*
 * Checks which places are reported as referring to an entity, and which fields of a category can
 * hold such references. The main test fills one project with links of many kinds, mixed with near
 * misses that must stay out, and compares the result with a single expected list, so order,
 * repeats, titles and labels are all fixed by it. A change to the project's content therefore has
 * to be matched by a change to that list.
 */
#include "app/text/entityreferences.h"

#include "core/canvas.h"
#include "core/comment.h"
#include "core/map.h"
#include "core/task.h"
#include "core/timelineevent.h"

#include "projectbuilder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ks::app {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EntityReference and outside the unnamed one. Only the last three characters of the id are
// printed, to keep failures short.
void PrintTo(const EntityReference& r, std::ostream* os)
{
    *os << "{" << r.objectId.toString().right(3).toStdString() << ", \""
        << r.title.toStdString() << "\", \"" << r.label.toStdString() << "\"}";
}

namespace {

using test::nid;

constexpr int person = 100;  // category: leader (reference), notes (text)
constexpr int officer = 101; // under person: mentor (reference)

// Officer is a child of Person, so its entities have the inherited leader beside their own mentor.
// The text field notes is there to hold an id that must not count.
void addCategories(core::Project& project)
{
    core::Category root(nid(person), "Person");
    root.addField({"leader", "Leader", core::FieldType::Reference});
    root.addField({"notes", "Notes", core::FieldType::Text});
    core::Category child(nid(officer), "Officer");
    child.setParentId(nid(person));
    child.addField({"mentor", "Mentor", core::FieldType::Reference});
    project.taxonomy().addCategory(std::move(root));
    project.taxonomy().addCategory(std::move(child));
}

TEST(EntityReferencesTest, ListsEveryPlaceInOrder)
{
    core::Project project;
    addCategories(project);
    // Letters in the id, so that its upper-case form differs.
    const core::ContentId ann =
        core::ContentId::fromString(u"abcdef00-0000-4000-8000-00000000000a");
    const QString annText = ann.toString();
    const QString link = core::objectUrl(ann);

    // Ann names herself as leader, and the expected list leaves this self-reference out.
    test::add<core::Entity>(project, ann, nid(person), "Ann").setValue("leader", annText);
    core::Entity& bob = test::addEntity(project, 2, "Bob", nid(officer));
    bob.setValue("leader", annText);
    bob.setValue("mentor", annText);
    bob.setValue("notes", annText);
    // Cid and Dee hold Ann's id in braces and in upper case. Neither is listed, so the stored text
    // must have the exact form that toString gives.
    test::addEntity(project, 3, "Cid", nid(person))
        .setValue("leader", ann.uuid().toString(QUuid::WithBraces));
    test::addEntity(project, 4, "Dee", nid(person)).setValue("leader", annText.toUpper());
    // No category 999 exists, so nothing declares this value to be a reference.
    test::addEntity(project, 12, "Eve", nid(999)).setValue("leader", annText);

    auto& event = test::add<core::TimelineEvent>(project, nid(5), nid(50), "Battle");
    // Ann takes part twice but gets one participant entry; the location adds a second entry for
    // the same event.
    event.setParticipants({ann, nid(2), ann});
    event.setLocationId(ann);
    auto& map = test::add<core::Map>(project, nid(6), "World");
    core::MapRegion region;
    region.linkedEntityId = ann;
    // Unlike participants, regions are listed one by one: two linked regions give two entries and
    // the empty one between them none.
    map.setRegions({region, {}, region});
    // A route counts once even if both ends are Ann, so these three routes give two entries.
    map.setRoutes({{ann, ann, 1.0}, {nid(2), ann, 2.0}, {nid(2), nid(3), 3.0}});
    core::MapToken token;
    token.linkedEntityId = ann;
    map.setTokens({token});
    test::add<core::Comment>(project, nid(7), ann, "me", "note", QDateTime());
    test::add<core::Task>(project, nid(8), "Ask").setTargetId(ann);
    test::add<core::Canvas>(project, nid(9), "Board").setCardPosition(ann, 1, 2);
    // Three links in one body make one entry, and a link in a synopsis makes none.
    test::addDocument(project, 10, "Chapter", link + " " + link + " " + link);
    test::addDocument(project, 11, "Synopsis only").setSynopsis(link);

    project.setPlotThreads({{"t1", "Ann's arc", "", "", ann}, {"t2", "Other", "", "", nid(2)}});
    project.setEntityTemplates({{"Officer A", nid(officer), {{"mentor", annText}}},
                                {"Officer B", nid(officer), {{"mentor", annText}}},
                                {"Text only", nid(person), {{"notes", annText}}}});
    project.setContinuityRules({{"r1", "Ann lives", ann, "alive", {}, "yes", {}}});

    // Entries for project objects come first. Plot threads, templates and rules follow with a null
    // id, since they are no objects, and use their own name as the title.
    const std::vector<EntityReference> expected = {
        {nid(2), "Bob", "reference field \"leader\""},
        {nid(2), "Bob", "reference field \"mentor\""},
        {nid(5), "Battle", "timeline participant"},
        {nid(5), "Battle", "timeline location"},
        {nid(6), "World", "map region"},
        {nid(6), "World", "map region"},
        {nid(6), "World", "map route"},
        {nid(6), "World", "map route"},
        {nid(6), "World", "map token"},
        {nid(7), "", "comment"},
        {nid(8), "Ask", "task"},
        {nid(9), "Board", "research-canvas card"},
        {nid(10), "Chapter", "prose link"},
        {{}, "Ann's arc", "plot-thread character arc"},
        {{}, "Officer A", "entity-template default \"mentor\""},
        {{}, "Officer B", "entity-template default \"mentor\""},
        {{}, "Ann lives", "continuity rule"},
    };
    EXPECT_EQ(findEntityReferences(project, ann), expected);
    EXPECT_TRUE(findEntityReferences(project, nid(10)).empty()) << "a document is no entity";
    EXPECT_EQ(findEntityReferences(project, nid(2)).size(), 4u)
        << "participant, two routes and an arc";
    EXPECT_TRUE(findEntityReferences(project, nid(77)).empty()) << "an unknown id";
}

TEST(EntityReferencesTest, ReferenceFieldKeysIncludeInheritedOnes)
{
    core::Project project;
    addCategories(project);
    EXPECT_EQ(referenceFieldKeys(project, nid(officer)),
              (std::vector<QString>{"leader", "mentor"}));
    EXPECT_EQ(referenceFieldKeys(project, nid(person)), (std::vector<QString>{"leader"}));
    // A category that does not exist gives an empty list and no failure.
    EXPECT_TRUE(referenceFieldKeys(project, nid(999)).empty());
}

} // namespace
} // namespace ks::app
