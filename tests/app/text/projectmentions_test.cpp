#include "app/text/projectmentions.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "app/text/mentions.h"
#include "core/changeset.h"
#include "core/documentcommands.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/undostack.h"

#include "projectbuilder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::addDocument;
using test::addEntity;
using test::nid;

// What a fresh index over the whole project says: each entity's sources, once each, and its
// number of mentions.
std::map<core::ContentId, std::pair<std::vector<core::ContentId>, std::int64_t>>
freshCount(const core::Project& project)
{
    std::map<core::ContentId, std::pair<std::vector<core::ContentId>, std::int64_t>> counted;
    const MentionIndex index(&project);
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Entity)
            continue;
        auto& [sources, count] = counted[id];
        for (const MentionRef& mention : index.mentionsOf(id)) {
            if (sources.empty() || sources.back() != mention.sourceId)
                sources.push_back(mention.sourceId);
            ++count;
        }
    }
    return counted;
}

std::map<core::ContentId, std::pair<std::vector<core::ContentId>, std::int64_t>>
followedCount(const core::Project& project, ProjectMentions& mentions)
{
    std::map<core::ContentId, std::pair<std::vector<core::ContentId>, std::int64_t>> counted;
    EXPECT_TRUE(mentions.ensureReady());
    for (const auto& [id, object] : project.objects())
        if (object->kind() == core::ObjectKind::Entity)
            counted[id] = {mentions.table().sourcesOf(id), mentions.table().mentionCount(id)};
    return counted;
}

// Every kind of edit, told through the record of changes as the window tells it (or not
// told at all, for an edit beside any record): after each, the followed table says what a
// fresh index says.
TEST(ProjectMentionsTest, FollowsEveryEditAsAFreshIndexCountsIt)
{
    auto project = std::make_unique<core::Project>();
    addEntity(*project, 1, "Aldric").setAliases({"The Grey"});
    addEntity(*project, 2, "Mara").setValue("notes", "Rides with ALDRIC and Aldric.");
    addEntity(*project, 3, "Bo");
    addDocument(*project, 10, "Arrival", "Aldric came with mara at dawn. The grey rain fell.");
    addDocument(*project, 11, "Departure", "Nobody saw Zed leave; bo waved.");
    addDocument(*project, 12, "Epilogue",
                "<!DOCTYPE html><html><body><p>The <b>grey</b> road, Mara.</p></body></html>");
    Workspace workspace(std::move(project));
    core::Project& open = *workspace.project();
    core::UndoStack& stack = workspace.undoStack();
    ProjectMentions mentions;
    mentions.setWorkspace(&workspace);
    const auto document = [&open](int number) { return open.findAs<core::Document>(nid(number)); };
    const auto entity = [&open](int number) { return open.findAs<core::Entity>(nid(number)); };

    struct Step
    {
        const char* name;
        std::function<void()> edit;
        // Told as the window tells it: the record of changes, or (false) nobody says what
        // changed and every object is looked at.
        bool told = true;
    };
    const std::vector<Step> steps = {
        {"as opened", [] {}},
        {"a body rewritten",
         [&] {
             stack.push(std::make_unique<core::SetDocumentBodyCommand>(document(11),
                                                                       "Bo and Zed and bo."));
         }},
        {"an entity whose name the texts already hold",
         [&] {
             stack.push(std::make_unique<core::AddObjectCommand>(
                 &open, std::make_unique<core::Entity>(nid(4), core::ContentId(), "Zed")));
         }},
        {"an entity renamed, its old name left in the texts",
         [&] { stack.push(std::make_unique<core::SetEntityNameCommand>(entity(2), "Marra")); }},
        {"an alias taken away",
         [&] {
             stack.push(std::make_unique<core::SetEntityAliasesCommand>(entity(1),
                                                                        std::set<QString>()));
         }},
        {"a field value naming others",
         [&] {
             stack.push(std::make_unique<core::SetFieldValueCommand>(entity(3), "notes",
                                                                      "Sworn to zed, not bo."));
         }},
        {"a document taken away", [&] {
             stack.push(std::make_unique<core::RemoveObjectCommand>(&open, nid(10)));
         }},
        {"an entity taken away", [&] {
             stack.push(std::make_unique<core::RemoveObjectCommand>(&open, nid(4)));
         }},
        {"undone", [&] { stack.undo(); }},
        {"a body written beside any record",
         [&] { document(12)->setBody("Marra, Bo, Zed and the grey."); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        stack.clearChanges();
        step.edit();
        if (step.told) {
            mentions.follow(stack.changes());
        } else {
            core::ChangeSet everything;
            everything.touchEverything();
            mentions.follow(everything);
        }
        EXPECT_EQ(followedCount(open, mentions), freshCount(open));
    }
}

// A project whose texts are searched on worker threads: many long scenes, a few naming Aldric.
std::unique_ptr<core::Project> largeProject()
{
    auto project = std::make_unique<core::Project>();
    addEntity(*project, 1, "Aldric");
    addEntity(*project, 2, "Mara");
    QString filler;
    while (filler.size() < ProjectMentions::searchAtOnceBelowBytes / 20)
        filler += QStringLiteral("The rider waited by the gate. ");
    for (int i = 0; i < 30; ++i)
        addDocument(*project, 10 + i, "Scene",
                    i % 7 == 0 ? filler + QStringLiteral("Aldric rode on.") : filler);
    return project;
}

bool waitUntilMade(ProjectMentions& mentions)
{
    const QDeadlineTimer deadline(30000);
    while (mentions.isMaking() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    return !mentions.isMaking();
}

std::vector<QString> namesOf(const ProjectMentions& mentions)
{
    std::vector<QString> names;
    if (mentions.names())
        for (const EntityNames& entity : *mentions.names())
            names.push_back(entity.name);
    return names;
}

// The texts taken where the project was read make the table in place of a walk over the
// project; edits made while it is made are in it once it is, and texts read with another
// project are not taken for this one.
TEST(ProjectMentionsTest, TextsReadWithTheProjectMakeTheTableAndEditsMeanwhileAreKept)
{
    struct Case
    {
        const char* name;
        bool readWithThisProject;
    };
    for (const Case& c : {Case{"read with it", true}, Case{"read with another", false}}) {
        SCOPED_TRACE(c.name);
        auto project = largeProject();
        const auto other = largeProject();
        std::shared_ptr<const ReadTexts> read =
            ReadTexts::of(c.readWithThisProject ? *project : *other);
        Workspace workspace(std::move(project));
        core::Project& open = *workspace.project();
        core::UndoStack& stack = workspace.undoStack();
        ProjectMentions mentions;
        mentions.setWorkspace(&workspace, read);
        // Asked before anything is made: not ready, and no names yet.
        EXPECT_FALSE(mentions.ensureReady());
        EXPECT_FALSE(mentions.namesCurrent());

        // While it is made: a scene names Mara, and Aldric is renamed.
        stack.push(std::make_unique<core::SetDocumentBodyCommand>(
            open.findAs<core::Document>(nid(11)), "Mara and Aldwin met."));
        mentions.follow(stack.changes());
        stack.push(std::make_unique<core::SetEntityNameCommand>(
            open.findAs<core::Entity>(nid(1)), "Aldwin"));
        mentions.follow(stack.changes());

        ASSERT_TRUE(waitUntilMade(mentions));
        EXPECT_EQ(followedCount(open, mentions), freshCount(open));
        EXPECT_TRUE(mentions.namesCurrent());
        EXPECT_EQ(namesOf(mentions), (std::vector<QString>{"Aldwin", "Mara"}));
    }
}

// The project's snapshot taken alone, with its libraries' laid in afterwards, is the snapshot
// taken of both at once: in id order, and where a library holds an id of the project, or of
// a library mounted before it, that one's object.
TEST(ProjectMentionsTest, TheLibrariesLaidInAProjectsSnapshotAreThoseOfOneWalk)
{
    test::TempDir folder;
    core::Project first;
    addEntity(first, 5, "Corin");
    addEntity(first, 2, "Shadowed Aldric");
    addDocument(first, 13, "Library note", "Mara passed.");
    core::Project second;
    addEntity(second, 5, "Second Corin");
    addEntity(second, 30, "Wren");
    auto project = std::make_unique<core::Project>();
    addEntity(*project, 2, "Aldric");
    addEntity(*project, 8, "Mara");
    addDocument(*project, 11, "Scene", "Aldric met Corin and Wren.");
    MountedLibraries libraries;
    test::mountLibrary(folder, "first", first, *project, libraries);
    test::mountLibrary(folder, "second", second, *project, libraries);

    const MentionSnapshot whole = MentionSnapshot::of(*project, &libraries);
    MentionSnapshot laid = MentionSnapshot::of(*project);
    laid.addLibraries(MentionSnapshot::ofLibraries(*project, libraries));
    const auto namesOf = [](const MentionSnapshot& snapshot) {
        std::vector<std::pair<core::ContentId, QString>> names;
        for (const EntityNames& entity : snapshot.names)
            names.emplace_back(entity.id, entity.name);
        return names;
    };
    const auto sourcesOf = [](const MentionSnapshot& snapshot) {
        std::vector<std::pair<core::ContentId, QString>> sources;
        for (const MentionSnapshot::Source& source : snapshot.sources)
            sources.emplace_back(source.id, source.text());
        return sources;
    };
    EXPECT_EQ(namesOf(laid), namesOf(whole));
    EXPECT_EQ(sourcesOf(laid), sourcesOf(whole));
    EXPECT_EQ(namesOf(laid), (std::vector<std::pair<core::ContentId, QString>>{
                                 {nid(2), u"Aldric"_s},
                                 {nid(5), u"Corin"_s},
                                 {nid(8), u"Mara"_s},
                                 {nid(30), u"Wren"_s}}));

    // A snapshot with the objects that changed since taken in again is the snapshot taken
    // afresh: renamed, added, removed, one of the project's now hiding a library's, and an id
    // named that no object has.
    project->findAs<core::Entity>(nid(2))->setName(u"Aldric the Elder"_s);
    addEntity(*project, 40, "Tamsin").setValue("notes", "Follows Aldric the Elder.");
    project->takeObject(nid(11));
    addEntity(*project, 30, "Project Wren");
    const std::set<core::ContentId> changed{nid(2), nid(40), nid(11), nid(30), nid(99)};
    const MentionSnapshot patched = MentionSnapshot::patched(
        whole, changed, MentionSnapshot::ofObjects(*project, &libraries, changed));
    const MentionSnapshot afresh = MentionSnapshot::of(*project, &libraries);
    EXPECT_EQ(namesOf(patched), namesOf(afresh));
    EXPECT_EQ(sourcesOf(patched), sourcesOf(afresh));
    EXPECT_EQ(namesOf(patched).back(), std::pair(nid(40), u"Tamsin"_s));
}

} // namespace
} // namespace ks::app
