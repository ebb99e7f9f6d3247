/*
 * Checks how project-wide settings pass between a core::Project and its JSON form.
 * projectJsonObject builds the object, applyProjectJson reads one into a project, and
 * readProjectJson does the same from project.json in a folder. The tests enter from hand-written
 * text, from a filled project sent out and back, and from a real file. Both helpers return a fresh
 * project, so the tests share no state. Strictness differs by direction: some values are dropped
 * on writing although the reader would accept them, and malformed input falls back to a default
 * instead of failing.
 */
#include "app/storage/projectfolder.h"
#include "app/storage/projectsettingsfile.h"
#include "core/project.h"
#include "support/tempproject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// A parse error is reported by a non-fatal EXPECT, so the function carries on with an empty object
// and the caller's own checks then run against default settings.
std::unique_ptr<core::Project> fromText(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    auto project = std::make_unique<core::Project>();
    applyProjectJson(*project, document.object());
    return project;
}

// The copy starts as a default project, so a setting lost on the way shows up as its default. A
// test value therefore proves something only if it differs from that default.
std::unique_ptr<core::Project> roundTrip(const core::Project& project)
{
    auto copy = std::make_unique<core::Project>();
    // Through the bytes, as a save and a load would.
    const QByteArray bytes =
        QJsonDocument(projectJsonObject(project)).toJson(QJsonDocument::Indented);
    applyProjectJson(*copy, QJsonDocument::fromJson(bytes).object());
    return copy;
}

TEST(ProjectSettingsFileTest, EmptyObjectIsANewProject)
{
    const auto project = fromText("{}");
    const core::Project fresh;
    EXPECT_EQ(projectJsonObject(*project), projectJsonObject(fresh));
    // The comparison above would still hold if the defaults themselves changed, so the literal
    // values are pinned here.
    EXPECT_EQ(project->calendar().months().size(), 12u);
    EXPECT_EQ(project->calendar().eraName(), "CE");
    EXPECT_EQ(project->timelineViewSettings(), core::TimelineViewSettings());
    // A new top-level key makes this count fail, which is the cue to cover that key in the round
    // trip below as well.
    EXPECT_EQ(project->writingGoal(), core::WritingGoal());
    // Every key is written, also for empty collections.
    EXPECT_EQ(projectJsonObject(fresh).keys().size(), 17);
}

// Where a field may be left empty, the lists pair a filled entry with a bare one, so that both the
// written value and its absence have to survive.
TEST(ProjectSettingsFileTest, EveryCollectionSurvivesARoundTrip)
{
    core::Project project;
    const auto entity = core::ContentId::generate();
    const auto doc = core::ContentId::generate();
    // The pin is written because the project holds this object; a pin that names no object is left
    // out, as the next test shows.
    project.addObject(std::make_unique<core::ContentObject>(entity, core::ObjectKind::Entity));
    project.setPinned(entity, true);
    project.setSavedSearches({{u"S"_s, u"q"_s}});
    project.setEntityTemplates({{u"T"_s, entity, {{u"a"_s, u"1"_s}}}, {u"U"_s, {}, {}}});
    // An empty audience name keeps its place in the list, unlike an empty lane or series label,
    // which is dropped.
    project.setAudiences({u"GM"_s, u""_s});
    project.setPlotThreads({{u"t"_s, u"Main"_s, u"#fff"_s, u"d"_s, entity},
                            {u"u"_s, u"Sub"_s, {}, {}, {}}});
    // The first rule has a negative instant and the second has none, so unset must stay distinct
    // from a number.
    project.setContinuityRules(
        {{u"r"_s, u"R"_s, entity, u"k"_s, core::ContinuityComparison::NotEquals, u"v"_s, -5},
         {u"s"_s, u"S"_s, {}, u"k"_s, core::ContinuityComparison::Equals, u"v"_s, {}}});
    project.setTimelineEras({{u"E"_s, -10, 10, u"#000"_s}, {u"F"_s, 1, 2, {}}});
    project.setTimelineMarkers({{u"M"_s, 3, true}, {u"N"_s, 4, false}});
    project.setTimelineBookmarks({{u"B"_s, 5, 6}});
    // The template name has to be set here: without one the writer emits an empty beat sheet and
    // the assignment is lost.
    project.setBeatSheet({u"tpl"_s, {{u"Opening"_s, doc}}});
    project.setLibraryMounts({{u"../lib"_s, u"Lib"_s, true}});
    project.writingLog().addWords(QDate(2024, 3, 7), 500);
    core::WritingGoal goal;
    goal.setDailyWordTarget(100);
    goal.setDeadline(QDate(2025, 1, 2));
    // writingGoal() on a non-const project gives access to the stored goal, so assigning through
    // it changes the project, as addWords does for the log.
    project.writingGoal() = goal;
    core::Calendar calendar;
    calendar.setMonths({{u"Only"_s, 360}});
    calendar.setEraName(u"AR"_s);
    project.setCalendar(calendar);
    project.setReckonings({{u"R"_s, calendar, -1440}});
    core::TimelineViewSettings view;
    view.groupBy = core::TimelineGroupBy::Pov;
    // Set to false because the reader falls back to true, so a lost value would be noticed.
    view.showLabels = false;
    view.laneArrangements = {{core::TimelineGroupBy::Character, u"Anna"_s, true, false}};
    view.seriesArrangements = {{u"Tension"_s, false, true}};
    project.setTimelineViewSettings(view);
    project.setTimelineViewPresets({{u"P"_s, view}});

    const auto copy = roundTrip(project);
    EXPECT_TRUE(copy->isPinned(entity));
    EXPECT_EQ(copy->savedSearches(), project.savedSearches());
    EXPECT_EQ(copy->entityTemplates(), project.entityTemplates());
    EXPECT_EQ(copy->audiences(), project.audiences());
    EXPECT_EQ(copy->plotThreads(), project.plotThreads());
    EXPECT_EQ(copy->continuityRules(), project.continuityRules());
    EXPECT_EQ(copy->timelineEras(), project.timelineEras());
    EXPECT_EQ(copy->timelineMarkers(), project.timelineMarkers());
    EXPECT_EQ(copy->timelineBookmarks(), project.timelineBookmarks());
    EXPECT_EQ(copy->beatSheet(), project.beatSheet());
    EXPECT_EQ(copy->libraryMounts(), project.libraryMounts());
    EXPECT_EQ(copy->writingLog(), project.writingLog());
    EXPECT_EQ(copy->writingGoal(), project.writingGoal());
    EXPECT_EQ(copy->calendar(), project.calendar());
    EXPECT_EQ(copy->reckonings(), project.reckonings());
    EXPECT_EQ(copy->timelineViewSettings(), project.timelineViewSettings());
    EXPECT_EQ(copy->timelineViewPresets(), project.timelineViewPresets());
}

TEST(ProjectSettingsFileTest, WhatARoundTripDropsOnPurpose)
{
    core::Project project;
    project.setPinned(core::ContentId::generate(), true); // names no object
    project.setBeatSheet({{}, {{u"Opening"_s, core::ContentId::generate()}}});
    core::Calendar calendar;
    // Empty lists do not survive: months and weekdays come back as the default calendar's, while
    // the era name set beside them is kept.
    calendar.setMonths({});
    calendar.setWeekdays({});
    calendar.setEraName(u"X"_s);
    project.setCalendar(calendar);
    core::TimelineViewSettings view;
    // A value the writer has no name for; it is written as "none" and so reads back as the default
    // colouring.
    view.colorBy = static_cast<core::TimelineColorBy>(77);
    // The flags are set so that an entry kept in spite of its empty label would make the view
    // differ from the default.
    view.laneArrangements = {{core::TimelineGroupBy::Tag, u""_s, true, true}};
    view.seriesArrangements = {{u""_s, true, false}};
    project.setTimelineViewSettings(view);

    // Looking at the written object first shows that the pin, the beat sheet and the odd colour
    // are already gone on writing, not merely ignored on reading.
    const QJsonObject written = projectJsonObject(project);
    EXPECT_EQ(written.value(u"pinned"_s).toArray(), QJsonArray());
    EXPECT_EQ(written.value(u"beatSheet"_s).toObject(), QJsonObject());
    EXPECT_EQ(written.value(u"timelineView"_s).toObject().value(u"colorBy"_s), u"none"_s);

    const auto copy = roundTrip(project);
    EXPECT_EQ(copy->pinnedIds(), std::vector<core::ContentId>());
    EXPECT_EQ(copy->beatSheet(), core::BeatSheet());
    EXPECT_EQ(copy->calendar().months(), core::Calendar().months());
    EXPECT_EQ(copy->calendar().weekdays(), core::Calendar().weekdays());
    EXPECT_EQ(copy->calendar().eraName(), "X");
    EXPECT_EQ(copy->timelineViewSettings(), core::TimelineViewSettings());
}

TEST(ProjectSettingsFileTest, LenientReading)
{
    struct Case
    {
        const char* name;
        const char* json;
        // A failed ASSERT inside a check leaves just that lambda, so the remaining cases still
        // run.
        std::function<void(const core::Project&)> check;
    };
    // The first check captures this by reference, so it has to outlive the loop that runs the
    // cases.
    const QDate march7(2024, 3, 7);
    const std::vector<Case> cases{
        {"writing log entries add up, bad dates and zero counts dropped",
         R"({"writingLog": [{"date": "2024-03-07", "words": 300},
                            {"date": "2024-03-07", "words": 200},
                            {"date": "2024-03-08", "words": 0},
                            {"date": "07/03/2024", "words": 50},
                            {"date": "2024/03/09", "words": 50},
                            {"date": "2024-03-10x", "words": 50},
                            "not an object"]})",
         [&](const core::Project& p) {
             // Both entries for 7 March are summed, 300 + 200 = 500. Comparing the whole map also
             // proves that the zero count, the three malformed dates and the bare string left no
             // entry.
             EXPECT_EQ(p.writingLog().entries(), (std::map<QDate, std::int32_t>{{march7, 500}}));
         }},
        {"comparison with capital letter is equals; null instant is minute 0",
         R"({"continuityRules": [{"comparison": "NotEquals", "instant": null}, {}]})",
         [](const core::Project& p) {
             ASSERT_EQ(p.continuityRules().size(), 2u);
             EXPECT_EQ(p.continuityRules()[0].comparison, core::ContinuityComparison::Equals);
             // The presence of the key decides, not its value: a null instant becomes minute 0,
             // while the rule without the key has no instant.
             EXPECT_EQ(p.continuityRules()[0].instant, std::optional<std::int64_t>(0));
             EXPECT_EQ(p.continuityRules()[1].instant, std::nullopt);
         }},
        {"calendar without era name has none; missing calendar keeps CE",
         R"({"calendar": {"months": [{"name": "M"}]}, "reckonings": [{}]})",
         [](const core::Project& p) {
             // Once a calendar object is present its missing era name reads as empty; "CE" stays
             // only when the calendar itself is absent, as in the reckoning below.
             EXPECT_EQ(p.calendar().eraName(), "");
             ASSERT_EQ(p.calendar().months().size(), 1u);
             // A month without a day count is kept with 0 days, so code that uses the length can
             // meet zero.
             EXPECT_EQ(p.calendar().months()[0].days, 0);
             ASSERT_EQ(p.reckonings().size(), 1u);
             EXPECT_EQ(p.reckonings()[0].calendar, core::Calendar());
         }},
        {"group by pov; capital letters and unknown names fall back",
         R"({"timelineView": {"groupBy": "pov", "colorBy": "rainbow", "showLabels": "no",
                              "rowHeight": 2.5},
             "timelineViewPresets": [{"settings": {"groupBy": "Pov"}}, {}]})",
         [](const core::Project& p) {
             EXPECT_EQ(p.timelineViewSettings().groupBy, core::TimelineGroupBy::Pov);
             EXPECT_EQ(p.timelineViewSettings().colorBy, core::TimelineColorBy::None);
             EXPECT_TRUE(p.timelineViewSettings().showLabels);
             // A fraction is not rounded or cut: 2.5 reads as 0, not 2.
             EXPECT_EQ(p.timelineViewSettings().rowHeight, 0);
             ASSERT_EQ(p.timelineViewPresets().size(), 2u);
             // Names match by exact case: "pov" above is recognised, "Pov" falls back to Timeline.
             EXPECT_EQ(p.timelineViewPresets()[0].settings.groupBy,
                       core::TimelineGroupBy::Timeline);
             EXPECT_EQ(p.timelineViewPresets()[1].settings, core::TimelineViewSettings());
         }},
        {"lanes without labels are dropped; a lane's missing group is timeline",
         R"({"timelineView": {"laneArrangements": [{"label": "A"}, {"groupBy": "tag"}],
                              "seriesArrangements": [{"hidden": true}, {"label": "S"}]}})",
         [](const core::Project& p) {
             const auto& view = p.timelineViewSettings();
             ASSERT_EQ(view.laneArrangements.size(), 1u);
             // The label is required for a lane to be kept, whereas a missing group just takes the
             // fallback.
             EXPECT_EQ(view.laneArrangements[0].groupBy, core::TimelineGroupBy::Timeline);
             ASSERT_EQ(view.seriesArrangements.size(), 1u);
             EXPECT_EQ(view.seriesArrangements[0].label, "S");
         }},
        {"audience that is a number is an empty name; pins need not exist",
         R"({"audiences": ["GM", 3], "pinned": ["nonsense",
                                                "aaaaaaaa-0000-4000-8000-000000000001"]})",
         [](const core::Project& p) {
             // The number 3 is not skipped but becomes an empty name, so later entries keep their
             // positions.
             EXPECT_EQ(p.audiences(), (std::vector<QString>{u"GM"_s, u""_s}));
             // Reading accepts a pin whose object is not in the project; the filter for that
             // applies on writing.
             EXPECT_TRUE(p.isPinned(
                 core::ContentId::fromString(u"aaaaaaaa-0000-4000-8000-000000000001")));
         }},
        {"goal targets below 1 are none; a bad deadline is none",
         R"({"writingGoal": {"dailyWordTarget": -5, "manuscriptWordTarget": 1e12,
                             "deadline": "soon"}})",
         [](const core::Project& p) { EXPECT_EQ(p.writingGoal(), core::WritingGoal()); }},
        {"minutes beyond 32 bits are kept",
         R"({"timelineBookmarks": [{"startMinute": 9007199254740993, "endMinute": "x"}]})",
         [](const core::Project& p) {
             ASSERT_EQ(p.timelineBookmarks().size(), 1u);
             // This is 2^53 + 1, which a double cannot hold and would round to 9007199254740992,
             // so the value must travel as a 64-bit integer.
             EXPECT_EQ(p.timelineBookmarks()[0].startMinute, 9007199254740993LL);
             EXPECT_EQ(p.timelineBookmarks()[0].endMinute, 0);
         }},
        {"beat assignments are read even without a template",
         R"({"beatSheet": {"assignments": [{"beatName": "B"}]}})",
         [](const core::Project& p) {
             // The reader keeps these assignments, but writing the project again drops them as
             // long as no template is named.
             ASSERT_EQ(p.beatSheet().assignments.size(), 1u);
             EXPECT_TRUE(p.beatSheet().assignments[0].documentId.isNull());
         }},
    };
    for (const Case& c : cases) {
        // Adds the case name to failure messages, since all cases share the same loop.
        SCOPED_TRACE(c.name);
        // The project is a temporary that lives until the check returns, so a check must not keep
        // references into it.
        c.check(*fromText(c.json));
    }
}

TEST(ProjectSettingsFileTest, FileReading)
{
    test::TempDir dir;
    core::Project project;
    // Has to run before the first write, while the folder has no project.json. The result is an
    // error message, and nullopt means success.
    EXPECT_EQ(readProjectJson(project, dir.path()), std::nullopt); // no file: success
    // Well-formed JSON whose top level is an array is refused with the same message as invalid
    // JSON.
    ASSERT_TRUE(dir.write(u"project.json"_s, "[1, 2]"));
    EXPECT_EQ(readProjectJson(project, dir.path()),
              u"Invalid JSON in file: %1"_s.arg(dir.filePath(u"project.json"_s)));
    // Replaces the refused file, and the same project is loaded again: a failed read does not
    // block a later one, and an unknown key is ignored.
    ASSERT_TRUE(dir.write(u"project.json"_s, R"({"audiences": ["A"], "unknown": 1})"));
    EXPECT_EQ(readProjectJson(project, dir.path()), std::nullopt);
    EXPECT_EQ(project.audiences(), std::vector<QString>{u"A"_s});
}

} // namespace
} // namespace ks::app
