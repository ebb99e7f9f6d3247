#include "app/text/projectmentions.h"

#include "app/storage/workspace.h"
#include "app/text/mentions.h"
#include "core/changeset.h"
#include "core/documentcommands.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/undostack.h"

#include "projectbuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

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

} // namespace
} // namespace ks::app
