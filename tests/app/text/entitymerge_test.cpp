/*
 * Checks the commands that merge one entity into another and split a new entity off an existing
 * one, and the collecting of tags. A merge case is a pair of functions, one that prepares a fresh
 * project and one that inspects it after the merge; runMergeCase drives both through an undo stack
 * and compares the project's serialized bytes around undo and redo. The split test follows the
 * same course with a table of arguments and expected outcomes. Since whole projects are compared
 * byte by byte, a change left behind anywhere in the stored data fails a case even if its own
 * check does not look there.
 */
#include "app/text/entitymerge.h"

#include "core/canvas.h"
#include "core/comment.h"
#include "core/map.h"
#include "core/objectcommands.h"
#include "core/task.h"
#include "core/timelineevent.h"
#include "core/undostack.h"

#include "projectbuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ks::app {
namespace {

using test::nid;

// Source 1 "Sam" and target 2 "Tom" in category 100 (leader: reference, rank: text); 3 "Xan"
// and 4 "Zed" in the same category.
constexpr int sam = 1;
constexpr int tom = 2;
constexpr int xan = 3;
constexpr int zed = 4;
// Further objects in the cases must take numbers other than 1 to 4 and 100, unless the clash is
// the point, as in the split case with a taken id.
constexpr int personCategory = 100;

// The holder passed in owns the project, and the returned pointer is valid only as long as the
// holder keeps it. The two field types matter to the cases: an id in leader is a reference that a
// merge repoints, while the same id in rank is mere text.
core::Project* newProject(std::unique_ptr<core::Project>& holder)
{
    holder = std::make_unique<core::Project>();
    core::Category category(nid(personCategory), "Person");
    category.addField({"leader", "Leader", core::FieldType::Reference});
    category.addField({"rank", "Rank", core::FieldType::Text});
    holder->taxonomy().addCategory(std::move(category));
    test::addEntity(*holder, sam, "Sam", nid(personCategory));
    test::addEntity(*holder, tom, "Tom", nid(personCategory));
    test::addEntity(*holder, xan, "Xan", nid(personCategory));
    test::addEntity(*holder, zed, "Zed", nid(personCategory));
    return holder.get();
}

// Dereferences the result unchecked, so the number must name an entity that is still in the
// project. After a merge that rules out sam.
core::Entity& entity(core::Project& project, int number)
{
    return *project.findAs<core::Entity>(nid(number));
}

// Overload for the check functions, which receive the project as const.
const core::Entity& entity(const core::Project& project, int number)
{
    return *project.findAs<core::Entity>(nid(number));
}

// Reference fields hold an id in this text form, so setups and expectations both go through here.
QString idText(int number)
{
    return nid(number).toString();
}

using Setup = std::function<void(core::Project&)>;
using Check = std::function<void(const core::Project&)>;

// The setup runs before the first snapshot and the check once, after the merge is first applied.
// The state after a redo is covered by comparing bytes, not by calling check again.
struct MergeCase
{
    const char* name;
    Setup setup;
    Check check;
};

// Applies the merge through an undo stack, checks it, then undoes and redoes it: the undo
// must bring back the very bytes the project would store, and the redo those of the merge.
void runMergeCase(const MergeCase& c)
{
    // All merge cases share the assertions below, so a failure needs the case's name to be traced
    // back.
    SCOPED_TRACE(c.name);
    std::unique_ptr<core::Project> holder;
    core::Project& project = *newProject(holder);
    c.setup(project);
    // Taken after the setup, because undo must return to the state the command was built on, not
    // to the bare project.
    const QByteArray before = test::projectBytes(project);

    auto command = buildMergeEntitiesCommand(project, nid(sam), nid(tom));
    // A fatal failure leaves only this function, so the caller's loop still runs the remaining
    // cases.
    ASSERT_TRUE(command);
    EXPECT_EQ(command->description(), "Merge entities");
    core::UndoStack stack;
    stack.push(std::move(command));
    EXPECT_FALSE(project.contains(nid(sam))) << "the source is removed last";
    // A pin is kept by id, so removing the object is checked separately from removing its pin.
    EXPECT_FALSE(project.isPinned(nid(sam)));
    c.check(project);
    const QByteArray merged = test::projectBytes(project);
    // Gives the comparisons below their worth: had the merge changed nothing, undo and redo would
    // match trivially.
    ASSERT_NE(merged, before);

    stack.undo();
    EXPECT_EQ(test::projectBytes(project), before) << "undo restores everything";
    // The redo below still works at a count of zero, so the count covers applied commands and not
    // those waiting to be redone.
    EXPECT_EQ(stack.count(), 0);
    stack.redo();
    EXPECT_EQ(test::projectBytes(project), merged) << "redo repeats the merge";
}

TEST(MergeEntitiesTest, CarriesOverWhatTheSourceHolds)
{
    const std::vector<MergeCase> cases = {
        {"values the target lacks; the target's own, even empty, win",
         [](core::Project& p) {
             // Tom has no rank and takes "captain". He has a title, and although it is empty it
             // wins over "Sir", since the key's presence decides. An empty source value such as
             // blank is not carried. The values self and ally name the two entities being joined;
             // carried over, they would make Tom refer to himself, so both are dropped.
             core::Entity& s = entity(p, sam);
             s.setValue("rank", "captain");
             s.setValue("title", "Sir");
             s.setValue("blank", "");
             s.setValue("self", idText(sam));
             s.setValue("ally", idText(tom));
             entity(p, tom).setValue("title", "");
         },
         [](const core::Project& p) {
             const core::Entity& t = entity(p, tom);
             EXPECT_EQ(t.values(), (std::map<QString, QString>{{"rank", "captain"},
                                                                {"title", ""}}));
         }},
        {"lifespan ends the target lacks",
         [](core::Project& p) {
             // Each end of the lifespan is decided on its own: Tom lacks a birth and takes 10, but
             // keeps his death at 50 instead of Sam's 20.
             entity(p, sam).setBirthInstant(10);
             entity(p, sam).setDeathInstant(20);
             entity(p, tom).setDeathInstant(50);
         },
         [](const core::Project& p) {
             EXPECT_EQ(entity(p, tom).birthInstant(), 10);
             EXPECT_EQ(entity(p, tom).deathInstant(), 50);
         }},
        {"tags, AI exclusion, gallery and values over time",
         [](core::Project& p) {
             core::Entity& s = entity(p, sam);
             core::Entity& t = entity(p, tom);
             s.setTags({"b", "a"});
             t.setTags({"a", "c"});
             // Only the source is excluded, and the merged entity must be too: the exclusion
             // outweighs its absence on the target.
             s.setAiExcluded(true);
             // The target's pictures keep their order and new ones follow once each: 50, 51 joined
             // by 51, 52, 52 gives 50, 51, 52.
             t.setGallery({nid(50), nid(51)});
             s.setGallery({nid(51), nid(52), nid(52)});
             // Equal entries are dropped both between the two entities and within the source, so
             // the cadet entry that both hold and Sam's double mate entry each end up once.
             t.setTimedValues({{"rank", 1, "cadet"}});
             s.setTimedValues({{"rank", 1, "cadet"}, {"rank", 2, "mate"}, {"rank", 2, "mate"}});
         },
         [](const core::Project& p) {
             const core::Entity& t = entity(p, tom);
             EXPECT_EQ(t.tags(), (std::set<QString>{"a", "b", "c"}));
             EXPECT_TRUE(t.aiExcluded());
             EXPECT_EQ(t.gallery(), (std::vector<core::ContentId>{nid(50), nid(51), nid(52)}));
             EXPECT_EQ(t.timedValues(),
                       (std::vector<core::TimedValue>{{"rank", 1, "cadet"}, {"rank", 2, "mate"}}));
         }},
        {"aliases gain the source's name and aliases, never the target's name",
         [](core::Project& p) {
             // The source's name and aliases, Bob, Robert and Bobby, join Tom's alias Rob. Robert
             // is then left out because the target already bears it as its name.
             entity(p, sam).setName("Bob");
             entity(p, sam).setAliases({"Robert", "Bobby"});
             entity(p, tom).setName("Robert");
             entity(p, tom).setAliases({"Rob"});
         },
         [](const core::Project& p) {
             EXPECT_EQ(entity(p, tom).aliases(), (std::set<QString>{"Bob", "Bobby", "Rob"}));
             EXPECT_EQ(entity(p, tom).name(), "Robert");
         }},
        {"nothing to carry: only the removal",
         [](core::Project&) {},
         [](const core::Project& p) {
             EXPECT_TRUE(entity(p, tom).values().empty());
             // Even an otherwise empty source leaves its name behind as an alias, so the merge
             // does slightly more than remove an object.
             EXPECT_EQ(entity(p, tom).aliases(), std::set<QString>{"Sam"});
         }},
    };
    for (const MergeCase& c : cases)
        runMergeCase(c);
}

// An empty set means visible to everyone. A plain union of {"A"} and {} would give {"A"} and
// narrow the audience of the open side, so one empty side makes the result empty, and names are
// joined only when both sides are restricted.
TEST(MergeEntitiesTest, VisibilityUnionWhereEveryoneDominates)
{
    struct Case
    {
        const char* name;
        std::set<QString> source;
        std::set<QString> target;
        std::set<QString> merged;
    };
    const std::vector<Case> cases = {
        {"source restricted, target everyone", {"A"}, {}, {}},
        {"both restricted", {"A"}, {"B"}, {"A", "B"}},
        {"target restricted, source everyone", {}, {"B"}, {}},
        {"both everyone", {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Both lambdas hold the loop's case by reference, which works because runMergeCase calls
        // them before it returns.
        runMergeCase({c.name,
                      [&](core::Project& p) {
                          entity(p, sam).setVisibleTo(c.source);
                          entity(p, tom).setVisibleTo(c.target);
                      },
                      [&](const core::Project& p) {
                          EXPECT_EQ(entity(p, tom).visibleTo(), c.merged);
                      }});
    }
}

TEST(MergeEntitiesTest, RepointsEveryReference)
{
    // The links are made before the table because lambdas in it capture them by reference and run
    // later, in the loop at the end.
    const QString samLink = core::objectUrl(nid(sam));
    const QString tomLink = core::objectUrl(nid(tom));
    const std::vector<MergeCase> cases = {
        {"reference fields: others point at the target, the target's own is emptied",
         [](core::Project& p) {
             entity(p, xan).setValue("leader", idText(sam));
             // The same id in a text field must stay, which shows that the field's declared type
             // decides and not the look of its value.
             entity(p, xan).setValue("rank", idText(sam));
             entity(p, tom).setValue("leader", idText(sam));
         },
         [](const core::Project& p) {
             EXPECT_EQ(entity(p, xan).value("leader"), idText(tom));
             EXPECT_EQ(entity(p, xan).value("rank"), idText(sam))
                 << "a text field is no reference";
             // The key remains with an empty string; a missing value would not compare equal to
             // "".
             EXPECT_EQ(entity(p, tom).value("leader"), "");
         }},
        {"timeline participants and location",
         [](core::Project& p) {
             auto& a = test::add<core::TimelineEvent>(p, nid(10), nid(9), "A");
             // Tom already takes part here, so Sam is removed and Tom keeps his later place: Sam,
             // Xan, Tom becomes Xan, Tom. In the next event Tom is absent and takes Sam's first
             // place, and the second Sam disappears: Sam, Xan, Sam becomes Tom, Xan.
             a.setParticipants({nid(sam), nid(xan), nid(tom)});
             // Set so that the check can show that changing the participants leaves the rest of
             // the event alone.
             a.setDescription("kept");
             test::add<core::TimelineEvent>(p, nid(11), nid(9), "B")
                 .setParticipants({nid(sam), nid(xan), nid(sam)});
             test::add<core::TimelineEvent>(p, nid(12), nid(9), "C").setLocationId(nid(sam));
         },
         [](const core::Project& p) {
             const auto* a = p.findAs<core::TimelineEvent>(nid(10));
             EXPECT_EQ(a->participants(), (std::vector<core::ContentId>{nid(xan), nid(tom)}));
             EXPECT_EQ(a->description(), "kept");
             EXPECT_EQ(p.findAs<core::TimelineEvent>(nid(11))->participants(),
                       (std::vector<core::ContentId>{nid(tom), nid(xan)}));
             EXPECT_EQ(p.findAs<core::TimelineEvent>(nid(12))->locationId(), nid(tom));
         }},
        {"map regions, routes and tokens",
         [](core::Project& p) {
             auto& map = test::add<core::Map>(p, nid(20), "World");
             core::MapRegion region;
             region.label = "North";
             region.linkedEntityId = nid(sam);
             // This link leads to a map and not to an entity, so the merge must pass it by.
             region.linkedMapId = nid(21);
             map.setRegions({region});
             // The first route would run from Tom to Tom once Sam is replaced, so it is removed.
             // The route from Zed to Zed was a loop before the merge and stays: only loops that
             // the merge itself would create are dropped. The others keep their order and their
             // numbers.
             map.setRoutes({{nid(sam), nid(tom), 1.0},
                            {nid(sam), nid(zed), 2.5},
                            {nid(zed), nid(zed), 3.0},
                            {nid(xan), nid(zed), 4.0}});
             core::MapToken token;
             token.linkedEntityId = nid(sam);
             map.setTokens({token});
         },
         [](const core::Project& p) {
             const auto* map = p.findAs<core::Map>(nid(20));
             // Fatal, because the next lines index into the vector.
             ASSERT_EQ(map->regions().size(), 1u);
             EXPECT_EQ(map->regions()[0].linkedEntityId, nid(tom));
             EXPECT_EQ(map->regions()[0].linkedMapId, nid(21));
             EXPECT_EQ(map->routes(), (std::vector<core::MapRoute>{{nid(tom), nid(zed), 2.5},
                                                                   {nid(zed), nid(zed), 3.0},
                                                                   {nid(xan), nid(zed), 4.0}}));
             EXPECT_EQ(map->tokens()[0].linkedEntityId, nid(tom));
         }},
        {"comments and tasks",
         [](core::Project& p) {
             test::add<core::Comment>(p, nid(30), nid(sam), "me", "hm", QDateTime());
             test::add<core::Task>(p, nid(31), "Ask").setTargetId(nid(sam));
         },
         [](const core::Project& p) {
             EXPECT_EQ(p.findAs<core::Comment>(nid(30))->targetId(), nid(tom));
             EXPECT_EQ(p.findAs<core::Task>(nid(31))->targetId(), nid(tom));
         }},
        {"canvas: the target takes the source's card and connections",
         [](core::Project& p) {
             auto& canvas = test::add<core::Canvas>(p, nid(40), "Board");
             canvas.setCardPosition(nid(zed), 1, 1);
             // Tom has no card, so he gets one at Sam's position (7, 8). It is appended after
             // Zed's and Xan's cards and does not take Sam's slot between them.
             canvas.setCardPosition(nid(sam), 7, 8);
             canvas.setCardPosition(nid(xan), 2, 2);
             // Entered as Zed to Sam, this comes out as Tom to Zed, so the order in which the two
             // ends were given is not preserved.
             canvas.addConnection(nid(zed), nid(sam));
             canvas.addConnection(nid(sam), nid(xan));
         },
         [](const core::Project& p) {
             const auto* canvas = p.findAs<core::Canvas>(nid(40));
             EXPECT_EQ(canvas->cards(),
                       (std::vector<core::CanvasCard>{
                           {nid(zed), 1, 1}, {nid(xan), 2, 2}, {nid(tom), 7, 8}}));
             EXPECT_EQ(canvas->connections(),
                       (std::vector<core::CanvasConnection>{{nid(tom), nid(zed)},
                                                            {nid(tom), nid(xan)}}));
         }},
        {"canvas: the target keeps its own card; no connection to itself",
         [](core::Project& p) {
             auto& canvas = test::add<core::Canvas>(p, nid(40), "Board");
             canvas.setCardPosition(nid(tom), 5, 5);
             // Tom has a card of his own at (5, 5), so Sam's position is discarded.
             canvas.setCardPosition(nid(sam), 7, 8);
             canvas.setCardPosition(nid(zed), 1, 1);
             // After the merge this would join Tom to himself and is dropped. The link from Zed to
             // Sam turns into one between Zed and Tom, which the board already has, so of three
             // connections one remains.
             canvas.addConnection(nid(sam), nid(tom));
             canvas.addConnection(nid(tom), nid(zed));
             canvas.addConnection(nid(zed), nid(sam));
         },
         [](const core::Project& p) {
             const auto* canvas = p.findAs<core::Canvas>(nid(40));
             EXPECT_EQ(canvas->cards(), (std::vector<core::CanvasCard>{{nid(tom), 5, 5},
                                                                        {nid(zed), 1, 1}}));
             EXPECT_EQ(canvas->connections(),
                       (std::vector<core::CanvasConnection>{{nid(tom), nid(zed)}}));
         }},
        {"prose links in bodies, not in synopses",
         [&](core::Project& p) {
             // The body holds the link twice to show that each occurrence is replaced. The
             // synopsis must come through unchanged, although its link then names an entity that
             // is gone.
             test::addDocument(p, 50, "Ch", "See " + samLink + " and " + samLink + ".")
                 .setSynopsis(samLink);
         },
         [&](const core::Project& p) {
             const auto* document = p.findAs<core::Document>(nid(50));
             EXPECT_EQ(document->body(), "See " + tomLink + " and " + tomLink + ".");
             EXPECT_EQ(document->synopsis(), samLink);
         }},
        {"plot threads, entity templates and continuity rules",
         [](core::Project& p) {
             // The second thread belongs to Xan and shows that links to others are left as they
             // are.
             p.setPlotThreads(
                 {{"t1", "Arc", "", "", nid(sam)}, {"t2", "Other", "", "", nid(xan)}});
             // Defaults follow the field types of the template's category, so the leader default
             // is repointed and the rank default stays, just as with values on entities.
             p.setEntityTemplates({{"Tpl", nid(personCategory),
                                    {{"leader", idText(sam)}, {"rank", idText(sam)}}}});
             p.setContinuityRules({{"r1", "Rule", nid(sam), "rank", {}, "x", {}}});
         },
         [](const core::Project& p) {
             EXPECT_EQ(p.plotThreads()[0].characterId, nid(tom));
             EXPECT_EQ(p.plotThreads()[1].characterId, nid(xan));
             EXPECT_EQ(p.entityTemplates()[0].fieldValues,
                       (std::map<QString, QString>{{"leader", idText(tom)},
                                                   {"rank", idText(sam)}}));
             EXPECT_EQ(p.continuityRules()[0].entityId, nid(tom));
         }},
        {"pins: both pinned, only the source is unpinned",
         [](core::Project& p) {
             // That Sam's pin is gone is checked for every case by runMergeCase, so the two pin
             // cases look only at Tom: here he stays pinned, in the next he gains the pin.
             p.setPinned(nid(sam), true);
             p.setPinned(nid(tom), true);
         },
         [](const core::Project& p) { EXPECT_TRUE(p.isPinned(nid(tom))); }},
        {"pins: the pin moves to the target",
         [](core::Project& p) { p.setPinned(nid(sam), true); },
         [](const core::Project& p) { EXPECT_TRUE(p.isPinned(nid(tom))); }},
    };
    for (const MergeCase& c : cases)
        runMergeCase(c);
}

TEST(MergeEntitiesTest, RefusesWhatIsNoMergeOfTwoEntities)
{
    std::unique_ptr<core::Project> holder;
    core::Project& project = *newProject(holder);
    // Provides an id that exists but is no entity's; 77 below stands for one that no object has.
    test::addDocument(project, 9, "Doc");
    const QByteArray before = test::projectBytes(project);
    struct Case
    {
        const char* name;
        core::ContentId source;
        core::ContentId target;
    };
    const std::vector<Case> cases = {
        {"into itself", nid(sam), nid(sam)},
        {"null source", {}, nid(tom)},
        {"null target", nid(sam), {}},
        {"a document as source", nid(9), nid(tom)},
        {"a document as target", nid(sam), nid(9)},
        {"an unknown id", nid(sam), nid(77)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal is a null command, so callers have to test the result before pushing it.
        EXPECT_FALSE(buildMergeEntitiesCommand(project, c.source, c.target));
    }
    // One comparison after the loop is enough to show that none of the refused calls touched the
    // project.
    EXPECT_EQ(test::projectBytes(project), before);
}

TEST(SplitEntityTest, AddsANewEntityWithChosenFields)
{
    struct Case
    {
        const char* name;
        core::ContentId source;
        core::ContentId newId;
        // This is what the new entity is to be called, while name above labels the case.
        QString name_;
        std::vector<QString> keys;
        bool lifespan;
        bool built;
    };
    // In the first case Sam lacks the key "nothing", which is skipped, but blank is present and
    // copied although empty, unlike in a merge. A name of spaces passes and an empty one does not,
    // so the name is not trimmed before it is judged.
    const std::vector<Case> cases = {
        {"chosen fields, missing keys skipped", nid(sam), nid(60), "Young Sam",
         {"rank", "nothing", "blank"}, false, true},
        {"with lifespan", nid(sam), nid(60), "Old Sam", {}, true, true},
        {"a name of spaces is used as passed", nid(sam), nid(60), "   ", {}, false, true},
        {"empty name", nid(sam), nid(60), "", {}, false, false},
        {"null new id", nid(sam), {}, "New", {}, false, false},
        {"new id taken", nid(sam), nid(tom), "New", {}, false, false},
        {"source is no entity", nid(9), nid(60), "New", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<core::Project> holder;
        core::Project& project = *newProject(holder);
        test::addDocument(project, 9, "Doc");
        core::Entity& source = entity(project, sam);
        source.setValue("rank", "captain");
        source.setValue("blank", "");
        source.setValue("other", "kept home");
        // Aliases and tags are given to the source only so that the test can show they are not
        // copied.
        source.setAliases({"S"});
        source.setTags({"t"});
        source.setBirthInstant(5);
        const QByteArray before = test::projectBytes(project);

        auto command =
            buildSplitEntityCommand(project, c.source, c.newId, c.name_, c.keys, c.lifespan);
        // This loop sits in the test body, so a mismatch here ends the whole test and not just the
        // case.
        ASSERT_EQ(bool(command), c.built);
        // Refused cases end here, as there is no command to push or undo.
        if (!command)
            continue;
        // A split is recorded as a plain addition of an object; the source is not edited.
        EXPECT_EQ(command->description(), "Add object");
        core::UndoStack stack;
        stack.push(std::move(command));
        const auto* created = project.findAs<core::Entity>(c.newId);
        ASSERT_TRUE(created);
        EXPECT_EQ(created->name(), c.name_);
        EXPECT_EQ(created->categoryId(), nid(personCategory));
        std::map<QString, QString> expected;
        // The expectation is worked out from the source after the push, which is sound only
        // because a split leaves the source's values in place, as the size check below confirms.
        for (const QString& key : c.keys)
            if (source.hasValue(key))
                expected[key] = *source.value(key);
        EXPECT_EQ(created->values(), expected);
        // Without the lifespan the new entity must have no birth at all, which differs from a
        // birth at instant 0.
        EXPECT_EQ(created->birthInstant(), c.lifespan ? std::optional<std::int64_t>(5)
                                                      : std::nullopt);
        EXPECT_TRUE(created->aliases().empty() && created->tags().empty());
        EXPECT_EQ(source.values().size(), 3u) << "the source keeps its values";
        stack.undo();
        EXPECT_EQ(test::projectBytes(project), before);
    }
}

TEST(CollectTagsTest, DistinctTagsOfProjectAndLibrariesInCodeUnitOrder)
{
    // Declared first and so destroyed last, after the library that is mounted with it.
    test::TempDir folder;
    core::Project library;
    test::addDocument(library, 5, "L").setTags({"c", "zed"});
    core::Project project;
    test::addDocument(project, 1, "A").setTags({"b"});
    test::addDocument(project, 2, "B").setTags({"a"});
    // The tag "a" is also on document 2 and must be listed once. By code unit the capital Z (0x5A)
    // comes before a (0x61), so "Zed" leads the list while "zed" ends it.
    test::addEntity(project, 3, "C").setTags({"a", "Zed"});
    MountedLibraries libraries;
    // The library project exists by now but is not mounted, so its tags are still absent.
    EXPECT_EQ(collectTags(project, libraries), (QStringList{"Zed", "a", "b"}));
    test::mountLibrary(folder, "lib", library, project, libraries);
    EXPECT_EQ(collectTags(project, libraries), (QStringList{"Zed", "a", "b", "c", "zed"}));
}

} // namespace
} // namespace ks::app
