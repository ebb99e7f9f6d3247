/*
 * Checks that dated documents of a project become a timeline of events sorted by date, whose
 * participants are the entities named in each body. The scenes are built through one helper that
 * sets body and date together. A second project mounted as a library shows that its entities take
 * no part in the matching.
 */
#include "app/timeline/scenetimeline.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ks::app {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// event type, outside the unnamed one.
void PrintTo(const GeneratedTimelineEvent& event, std::ostream* os)
{
    *os << "{\"" << event.title.toStdString() << "\" at " << event.startMinute << " with";
    for (const core::ContentId& id : event.participantIds)
        *os << ' ' << id.toString().right(3).toStdString();
    *os << "}";
}

namespace {

using test::addEntity;
using test::tid;

core::Document& addScene(core::Project& project, int number, const QString& title,
                         const QString& body, std::optional<std::int64_t> date)
{
    auto& document =
        test::addObject<core::Document>(project, tid(number), core::DocumentKind::Prose, title);
    document.setBody(body);
    document.setSceneInstant(date);
    return document;
}

TEST(GenerateTimelineFromScenesTest, DatedDocumentsInDateOrderWithTheirEntities)
{
    core::Project project;
    addEntity(project, 2, "Ann");
    addEntity(project, 1, "Bo").setAliases({"Robert"});
    addEntity(project, 3, "Cid");
    // Ids do not follow the dates.
    addScene(project, 10, "Third", "Ann met Robert. ANN again, and Ann.", 300);
    addScene(project, 11, "First", "Nobody here.", 100);
    // The body is HTML, so names have to be found inside the markup. The empty title is kept as it
    // is.
    addScene(project, 12, "", "<!DOCTYPE html><p>Bo and Ann</p>", 200);
    addScene(project, 13, "Undated", "Cid waits.", std::nullopt);
    // A note counts like a prose document once it has a date, and its negative minute sorts before
    // 100.
    test::addObject<core::Document>(project, tid(14), core::DocumentKind::Note, "Note")
        .setSceneInstant(-5);
    // Cid is mentioned in another entity's values, which no event uses.
    project.findAs<core::Entity>(tid(2))->setValue("friend", "Cid");

    const GeneratedTimeline timeline = generateTimelineFromScenes(project);
    EXPECT_EQ(timeline.title, "Manuscript");
    // In "Third", "Robert" is an alias that stands for Bo, id 1, and the three mentions of Ann in
    // either letter case give id 2 once. Ann comes first in the text, but participants are listed
    // in id order.
    EXPECT_EQ(timeline.events, (std::vector<GeneratedTimelineEvent>{
                                   {"Note", -5, {}},
                                   {"First", 100, {}},
                                   {"", 200, {tid(1), tid(2)}},
                                   {"Third", 300, {tid(1), tid(2)}},
                               }));
}

TEST(GenerateTimelineFromScenesTest, NothingDatedAndLibrariesIgnored)
{
    test::TempDir folder;
    core::Project library;
    addEntity(library, 50, "Lorien");
    core::Project project;
    addScene(project, 10, "Undated", "Lorien", std::nullopt);
    EXPECT_TRUE(generateTimelineFromScenes(project).events.empty());
    EXPECT_EQ(generateTimelineFromScenes(project).title, "Manuscript");

    MountedLibraries libraries;
    // Mounting makes Lorien available to the project only through the library, so the scene dated
    // 7 still gets an event without participants.
    test::mountLibrary(folder, "lib", library, project, libraries);
    addScene(project, 11, "Dated", "To Lorien.", 7);
    EXPECT_EQ(generateTimelineFromScenes(project).events,
              (std::vector<GeneratedTimelineEvent>{{"Dated", 7, {}}}));
}

} // namespace
} // namespace ks::app
