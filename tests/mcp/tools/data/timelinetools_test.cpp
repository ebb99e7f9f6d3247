/*
 * Calls four timeline tools by name (get_timeline, create_timeline_event, update_timeline_event,
 * manage_eras) on a project held by a harness and compares the replies word for word. SetUp builds
 * a shared world, and three tests open a smaller one of their own. The calls of a table go to the
 * same project in order, so a later row can depend on what an earlier row changed. After a table
 * the tests look into the live project, its undo stack or a fresh load, to confirm that the stored
 * objects match the replies.
 */
#include "core/entity.h"
#include "core/timelinesettings.h"
#include "mcp/tools/data/datafixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

using test::addEvent;
using test::addTimeline;
using test::dayMinute;
using test::mcpId;

// Reply template for a date that cannot be read. The rows fill %1 with the value as the reply
// quotes it: text as it was sent, an empty string as '', and a JSON true as the word true.
const QString badDate = QStringLiteral(
    "The date '%1' was not understood; use the project calendar (e.g. \"25 Harvestmoon 1250\" "
    "or \"1250\").");

// The tests rely on these id numbers: 1 to 4 are entities, 20 to 24 timelines and 30 to 34 events.
// Ghost, Secret and Hidden deed are excluded from AI, which gives an entity, a timeline and an
// event that the tools must leave out or refuse. The world is built anew for each test, so changes
// do not carry over from one to the next.
class McpTimelineToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        world.category(10, "Characters");
        // The alias lets tests send "annie" or "Annie" and expect entity 1.
        world.entity(1, "Anna", 10).setAliases({"Annie"});
        world.entity(2, "Bram", 10);
        world.entity(3, "Keep", 10);
        world.entity(4, "Ghost", 10).setAiExcluded(true);
        addTimeline(world, 20, "Main");
        addTimeline(world, 21, "Beta");
        // The trailing 1 is the sort index. It puts Aardvark last in the listing although its
        // title would sort first.
        addTimeline(world, 22, "Aardvark", 1);
        addTimeline(world, 23, "Secret").setAiExcluded(true);
        // The lower-case initial shows the order by code unit: 'a' (97) comes after 'M' (77), so
        // alpha is listed after Main.
        addTimeline(world, 24, "alpha");
        // Durations are in minutes and a day has 1440, so 2 * 1440 from 5 March ends on 7 March,
        // which is what the listing prints.
        auto& battle = addEvent(world, 30, 20, "Battle", dayMinute(1250, 3, 5), 2 * 1440);
        // Entity 4 is excluded from AI, so the listing names just Anna and gives no hint that a
        // participant was left out.
        battle.setParticipants({mcpId(1), mcpId(4)});
        battle.setLocationId(mcpId(3));
        // The line break and the run of spaces must each become one space: the listing reads
        // "Swords clash".
        battle.setDescription("Swords\n  clash ");
        // The update tool offers no argument for the ordinal or for the constraint below. Both are
        // set so that the update test can show that they survive an edit.
        battle.setOrdinal(7);
        battle.setConstraints({{mcpId(31), core::EventRelation::After}});
        // Neither id is an entity: 99 belongs to no object in this world and 20 is a timeline.
        // Both are listed as "(missing)", unlike an excluded participant, who is dropped silently.
        addEvent(world, 31, 20, "Dawn", dayMinute(1250, 3, 1, 6, 30))
            .setParticipants({mcpId(99), mcpId(20)});
        // An excluded event on a visible timeline. Dated 1 January, it would be the first line
        // under Main if it were not filtered out.
        addEvent(world, 32, 20, "Hidden deed", dayMinute(1250)).setAiExcluded(true);
        // The reverse case: the event is not excluded itself, but its timeline is.
        addEvent(world, 33, 23, "Secret meeting", dayMinute(1250));
        // With its sole participant excluded, this event is listed without a "(with ...)" part.
        addEvent(world, 34, 24, "Only", dayMinute(1250, 2, 1)).setParticipants({mcpId(4)});
        world.project().setTimelineEras({{"First Age", dayMinute(1), dayMinute(100), ""}});
        // The world has to be complete here, because take() hands the project on to the harness
        // that the tests then call.
        harness.open(world.take(), test::registerDataTools);
    }

    core::Project& project() { return *harness.workspace->project(); }

    // Finds an event by its exact, case-sensitive title and returns null when there is none. It
    // reads the model directly, so events excluded from AI are found too. The pointer leads to the
    // live object, so changes made by later tool calls can be seen through it.
    const core::TimelineEvent* eventTitled(const QString& title)
    {
        // The map mixes object types; findAs gives null for an object that is no event, which
        // passes over entities and timelines.
        for (const auto& [id, object] : project().objects())
            if (const auto* event = project().findAs<core::TimelineEvent>(id))
                if (event->title() == title)
                    return event;
        return nullptr;
    }

    // The same search for timelines. The match is exact, so "Travels" is found only if the tool
    // trimmed the " Travels " it was sent.
    const core::Timeline* timelineTitled(const QString& title)
    {
        for (const auto& [id, object] : project().objects())
            if (const auto* timeline = project().findAs<core::Timeline>(id))
                if (timeline->title() == title)
                    return timeline;
        return nullptr;
    }

    test::McpToolHarness harness;
};

TEST_F(McpTimelineToolsTest, ReadsEveryVisibleTimelineInListOrderWithTheEras)
{
    // The dates come from SetUp, where dayMinute(1) is the first minute of year 1 and prints as 1
    // January. This section closes the reply even when a single timeline is asked for.
    const QString eras =
        QStringLiteral("## Eras\n- First Age: 1 January, Year 1 CE to 1 January, Year 100 CE");
    // Events are listed by start, so Dawn precedes Battle although Battle was added first. The
    // time is printed for 06:30 but left off at midnight, and an end appears just for the event
    // that has a duration.
    const QString main = QStringLiteral(
        "## Main\n"
        "- 1 March, Year 1250 CE, 06:30 -- **Dawn** (with (missing), (missing))\n"
        "- 5 March, Year 1250 CE to 7 March, Year 1250 CE -- **Battle** (with Anna; at Keep): "
        "Swords clash");
    // A row holds a label, the tool, its arguments, whether the call should succeed, and the exact
    // reply. Reading the excluded timeline answers that none of that name exists, whereas
    // create_timeline_event says openly that it is excluded.
    test::expectDataCalls(
        harness,
        {
            {"all timelines: sort index, then title by code unit; excluded ones left out",
             "get_timeline",
             {},
             true,
             "## Beta\nNo events on this timeline yet.\n\n" + main +
                 "\n\n## alpha\n- 1 February, Year 1250 CE -- **Only**\n\n"
                 "## Aardvark\nNo events on this timeline yet.\n\n" + eras},
            {"one timeline by title in other case, still followed by the eras",
             "get_timeline",
             {{"timeline", " MAIN "}},
             true,
             main + "\n\n" + eras},
            {"a timeline excluded from AI reads as missing",
             "get_timeline",
             {{"timeline", "Secret"}},
             false,
             "No timeline named 'Secret' exists."},
        });
}

TEST_F(McpTimelineToolsTest, AProjectWithoutTimelinesSaysSoEvenWithEras)
{
    test::WorldBuilder world;
    // The era is there to prove a point: without a timeline the reply stops at "No timelines yet."
    // and has no era section, though the call still succeeds.
    world.project().setTimelineEras({{"Age", 0, 10, ""}});
    // A second harness is needed because the one opened by SetUp already has timelines.
    test::McpToolHarness empty;
    empty.open(world.take(), test::registerDataTools);
    test::expectDataCalls(empty, {{"no timelines", "get_timeline", {}, true, "No timelines yet."}});
}

// An optional value of the wrong JSON type does not stop a creation: the event is made without it
// and the reply lists what was not stored. A well-formed value that cannot be used, such as an
// unknown participant or an end before the start, refuses the whole call. The update tool is
// stricter and also refuses participants, a description or a location of the wrong type.
TEST_F(McpTimelineToolsTest, CreatesEventsAndRefusesBadInputWithoutChangingAnything)
{
    // The refused rows that carry a title all use "X", so one lookup after the table shows that
    // none of them left an event behind. Replies quote names as sent but without outer spaces:
    // 'ghost' for the entity Ghost, 'Travels' for " Travels ".
    test::expectDataCalls(
        harness,
        {
            {"a year given as a JSON number", "create_timeline_event",
             {{"title", "Coronation"}, {"when", 1250}}, true,
             "Created the event 'Coronation' at 1 January, Year 1250 CE."},
            {"an end equal to the start", "create_timeline_event",
             {{"title", "Blink"}, {"when", "3 May 1250 14:05"}, {"until", "3 may 1250 14:05"}},
             true, "Created the event 'Blink' at 3 May, Year 1250 CE, 14:05."},
            {"a duration event", "create_timeline_event",
             {{"title", "March"},
              {"when", "1 Jun 1250"},
              {"until", "4 Jun 1250"},
              {"participants", QJsonArray{"annie", " ", "Bram", "Anna"}},
              {"location", "keep"},
              {"description", "  Long walk "}},
             true, "Created the event 'March' at 1 June, Year 1250 CE."},
            {"no when", "create_timeline_event", {{"title", "X"}}, false,
             "create_timeline_event needs \"title\" and \"when\"."},
            {"no title", "create_timeline_event", {{"when", "1250"}}, false,
             "create_timeline_event needs \"title\" and \"when\"."},
            {"unreadable start", "create_timeline_event", {{"title", "X"}, {"when", "Smarch 1250"}},
             false, badDate.arg("Smarch 1250")},
            {"a boolean is no date", "create_timeline_event", {{"title", "X"}, {"when", true}},
             false, badDate.arg("true")},
            {"unreadable end", "create_timeline_event",
             {{"title", "X"}, {"when", "1250"}, {"until", "soon"}}, false, badDate.arg("soon")},
            {"end before start", "create_timeline_event",
             {{"title", "X"}, {"when", "3 May 1250"}, {"until", "2 May 1250"}}, false,
             "The end date '2 May 1250' is before the start '3 May 1250'."},
            {"unknown participant", "create_timeline_event",
             {{"title", "X"}, {"when", "1250"}, {"participants", QJsonArray{"Anna", "Nobody"}}},
             false, "No entity named 'Nobody' exists."},
            {"participant excluded from AI", "create_timeline_event",
             {{"title", "X"}, {"when", "1250"}, {"participants", QJsonArray{"ghost"}}}, false,
             "'ghost' is excluded from AI and cannot be used here."},
            {"unknown location", "create_timeline_event",
             {{"title", "X"}, {"when", "1250"}, {"location", "Atlantis"}}, false,
             "No entity named 'Atlantis' exists."},
            {"timeline excluded from AI", "create_timeline_event",
             {{"title", "X"}, {"when", "1250"}, {"timeline", "secret"}}, false,
             "'secret' is excluded from AI and cannot be changed."},
            {"participants as a string are not stored, and the reply says so; a new timeline "
             "name creates it",
             "create_timeline_event",
             {{"title", "Voyage"},
              {"when", "1251"},
              {"participants", "Anna"},
              {"timeline", " Travels "}},
             true,
             "Created the event 'Voyage' at 1 January, Year 1251 CE. No timeline was named "
             "'Travels', so a new timeline 'Travels' was created for it. Not stored: "
             "\"participants\" must be an array of entity names, not \"Anna\"."},
            {"values that are no names, dates or texts are named as not stored",
             "create_timeline_event",
             {{"title", "Parley"},
              {"when", "1251"},
              {"until", QJsonObject{{"year", 1252}}},
              {"description", 7},
              {"participants", QJsonArray{"Anna", QJsonObject{{"name", "Keep"}}}}},
             true,
             "Created the event 'Parley' at 1 January, Year 1251 CE. Not stored: the participant "
             "{\"name\":\"Keep\"}, which is no entity name; \"until\" ({\"year\":1252} is no "
             "date); \"description\" (7 is no text)."},
        });

    const core::TimelineEvent* coronation = eventTitled("Coronation");
    ASSERT_NE(coronation, nullptr);
    // Without a "timeline" argument the event goes to Main, the lowest id. The listing starts with
    // Beta instead, so the default target and the display order are different things.
    EXPECT_EQ(coronation->timelineId(), mcpId(20)) << "the first timeline in id order";
    // A bare year stands for its first minute, 1 January at midnight.
    EXPECT_EQ(coronation->startMinute(), dayMinute(1250));
    // The end repeats the start with a lower-case month, so the difference is zero. That makes an
    // event at one moment, not an error.
    EXPECT_EQ(eventTitled("Blink")->durationMinutes(), 0);

    const core::TimelineEvent* march = eventTitled("March");
    ASSERT_NE(march, nullptr);
    // From 1 June to 4 June is three days, or 4320 minutes; the end day is not counted as a
    // further day.
    EXPECT_EQ(march->durationMinutes(), 3 * 1440);
    // "annie" is Anna's alias, so entity 1 appears twice. Resolved names keep their order and
    // their duplicates, while the blank entry is skipped.
    EXPECT_EQ(march->participants(), (std::vector{mcpId(1), mcpId(2), mcpId(1)}));
    EXPECT_EQ(march->locationId(), mcpId(3));
    EXPECT_EQ(march->description(), "Long walk");

    const core::Timeline* travels = timelineTitled("Travels");
    ASSERT_NE(travels, nullptr);
    // The event must be on the timeline made by the same call, not on the default one with id 20.
    EXPECT_EQ(eventTitled("Voyage")->timelineId(), travels->id());
    EXPECT_TRUE(eventTitled("Voyage")->participants().empty());
    ASSERT_NE(eventTitled("Parley"), nullptr);
    // One unusable entry does not discard the array: Anna is kept and the JSON object is dropped.
    EXPECT_EQ(eventTitled("Parley")->participants(), std::vector{mcpId(1)});
    // An "until" that was not stored leaves the event without a duration, just as if it had not
    // been sent.
    EXPECT_EQ(eventTitled("Parley")->durationMinutes(), 0);
    EXPECT_TRUE(eventTitled("Parley")->description().isEmpty());
    EXPECT_EQ(eventTitled("X"), nullptr);

    // Saved at once: a fresh load sees the new event.
    const auto reopened = harness.reopened();
    ASSERT_NE(reopened, nullptr);
    // eventTitled searches the harness's own project, so the reloaded one needs its own scan.
    // Joining with || keeps a hit from being reset by the events that follow it.
    bool saved = false;
    for (const auto& [id, object] : reopened->project()->objects())
        if (const auto* event = reopened->project()->findAs<core::TimelineEvent>(id))
            saved = saved || event->title() == "Voyage";
    EXPECT_TRUE(saved);
}

TEST_F(McpTimelineToolsTest, ATimelineNameTwoTimelinesShareIsRefused)
{
    test::WorldBuilder world;
    addTimeline(world, 20, "Saga");
    addTimeline(world, 21, "SAGA");
    test::McpToolHarness twins;
    twins.open(world.take(), test::registerDataTools);
    // The second row asks for "Saga", the exact spelling of timeline 20, and is still refused: an
    // exact match does not win over one in other case. Both replies quote the name as the caller
    // wrote it.
    test::expectDataCalls(
        twins, {{"two timelines of that name", "create_timeline_event",
                 {{"title", "X"}, {"when", "1250"}, {"timeline", "saga"}}, false,
                 "2 different timelines are named 'saga'; rename one in Kestrine and retry."},
                {"reading that title is ambiguous too", "get_timeline", {{"timeline", "Saga"}},
                 false,
                 "2 different timelines are named 'Saga'; this tool cannot tell them apart -- "
                 "rename one in Kestrine and retry."}});
}

TEST_F(McpTimelineToolsTest, TheFirstEventOfAProjectCreatesItsTimelineInTheSameUndoStep)
{
    test::WorldBuilder world;
    // This timeline exists but may not be written to, so the tool has to act as if there were none
    // and make one called "Timeline".
    addTimeline(world, 20, "Hidden").setAiExcluded(true);
    test::McpToolHarness fresh;
    fresh.open(world.take(), test::registerDataTools);
    // The local name hides the fixture's project(), which would return the project of the other
    // harness.
    core::Project& project = *fresh.workspace->project();

    const test::McpCallResult created =
        fresh.call("create_timeline_event", {{"title", "Start"}, {"when", "1 March 1"}});
    // The later checks make no sense without the event, so the test stops here and prints the
    // tool's reply as the reason.
    ASSERT_TRUE(created.ok) << created.text.toStdString();
    EXPECT_EQ(created.text, "Created the event 'Start' at 1 March, Year 1 CE. It went on a new "
                            "timeline 'Timeline': the project had none this server may write to.");
    // The excluded timeline, the new timeline and the event make three.
    EXPECT_EQ(project.objects().size(), 3u);
    EXPECT_EQ(fresh.workspace->undoStack().undoText(), "MCP: create timeline event");
    // The excluded timeline is absent from the listing, and without eras the reply ends after the
    // last event.
    EXPECT_EQ(fresh.call("get_timeline").text,
              "## Timeline\n- 1 March, Year 1 CE -- **Start**");

    // Two objects were added by the call. If they were separate steps, one undo would leave the
    // new timeline in place and the count would be two.
    fresh.workspace->undoStack().undo();
    EXPECT_EQ(project.objects().size(), 1u) << "one undo removes the event and its timeline";
}

TEST_F(McpTimelineToolsTest, UpdatesEventsSparselyAndKeepsTheFieldsItDoesNotEdit)
{
    // Expected at the end of this test, when the former Battle is titled Dawn as well. Its start
    // of 1 April is listed before 1 March, so the matches are not sorted by date.
    const QString several = QStringLiteral(
        "2 events are titled 'dawn' (at 1 April, Year 1250 CE; 1 March, Year 1250 CE, 06:30); "
        "retitle one so the title is unique, then retry.");
    // The one success comes last, so the checks after the table also show that no refusal touched
    // the start or the duration. Battle starts on 5 March, which makes an end on 1 March too
    // early. When the same call moves the start to 10 March, an end on 9 March is refused although
    // it lies after the stored start: the new start is the one that counts.
    test::expectDataCalls(
        harness,
        {
            {"no event", "update_timeline_event", {{"when", "1250"}}, false,
             "update_timeline_event needs \"event\" (the event's title)."},
            {"unknown event", "update_timeline_event", {{"event", " Nope "}, {"when", "1250"}},
             false, "No timeline event titled 'Nope' exists."},
            {"event excluded from AI", "update_timeline_event",
             {{"event", "hidden deed"}, {"when", "1250"}}, false,
             "'hidden deed' is excluded from AI and cannot be changed."},
            {"nothing to change", "update_timeline_event",
             {{"event", "Battle"}, {"colour", "red"}}, false,
             "Provide at least one of \"new_title\", \"when\", \"until\", \"description\", "
             "\"participants\", or \"location\"."},
            {"blank new title", "update_timeline_event", {{"event", "Battle"}, {"new_title", "  "}},
             false, "\"new_title\" must not be empty."},
            // Read as empty, these cleared the description or the place under a success reply.
            {"a number as the description", "update_timeline_event",
             {{"event", "Battle"}, {"description", 5}}, false,
             "\"description\" must be a string (\"\" clears it), not 5."},
            {"a list as the location", "update_timeline_event",
             {{"event", "Battle"}, {"location", QJsonArray{"Annie"}}}, false,
             "\"location\" must be a string (\"\" clears it), not [\"Annie\"]."},
            {"empty when", "update_timeline_event", {{"event", "Battle"}, {"when", ""}}, false,
             badDate.arg("")},
            {"end before the start", "update_timeline_event",
             {{"event", "Battle"}, {"until", "1 March 1250"}}, false,
             "The end date '1 March 1250' is before the event's start."},
            {"end before a new start given in the same call", "update_timeline_event",
             {{"event", "Battle"}, {"when", "10 March 1250"}, {"until", "9 March 1250"}}, false,
             "The end date '9 March 1250' is before the event's start."},
            {"unknown participant", "update_timeline_event",
             {{"event", "Battle"}, {"participants", QJsonArray{"Nobody"}}}, false,
             "No entity named 'Nobody' exists."},
            // Read as an empty list, these cleared the participants under a success reply.
            {"participants as a string", "update_timeline_event",
             {{"event", "Battle"}, {"participants", "Anna"}}, false,
             "\"participants\" must be an array of entity names, not \"Anna\"."},
            {"a participant that is no name", "update_timeline_event",
             {{"event", "Battle"}, {"participants", QJsonArray{QJsonArray{"Anna"}}}}, false,
             "Every participant must be an entity name; [\"Anna\"] is not one."},
            {"start moves, duration stays", "update_timeline_event",
             {{"event", "battle"}, {"when", "10 March 1250"}}, true,
             "Updated the event 'battle' (date)."},
        });
    // Kept for the rest of the test, through two changes of title and an undo, so it relies on
    // those changing the event in place.
    const core::TimelineEvent* battle = eventTitled("Battle");
    EXPECT_EQ(battle->startMinute(), dayMinute(1250, 3, 10));
    // Moving the start keeps the duration, so the end moves with it: from 7 March to 12 March.
    EXPECT_EQ(battle->durationMinutes(), 2 * 1440);

    // For these four fields an empty value means "clear", sent here as an empty string, an empty
    // array and null. "when" has no such meaning, and an empty one was refused above as an
    // unreadable date. The reply names the changed fields in an order of its own, not in that of
    // the arguments.
    test::expectDataCalls(
        harness,
        {
            {"clear end, location, participants and description (null)", "update_timeline_event",
             {{"event", "Battle"},
              {"until", ""},
              {"location", ""},
              {"participants", QJsonArray{}},
              {"description", QJsonValue::Null}},
             true, "Updated the event 'Battle' (duration, description, participants, location)."},
        });
    EXPECT_EQ(battle->durationMinutes(), 0);
    EXPECT_TRUE(battle->locationId().isNull());
    EXPECT_TRUE(battle->participants().empty());
    EXPECT_TRUE(battle->description().isEmpty());
    EXPECT_EQ(battle->ordinal(), 7) << "fields the tool does not edit are written back";
    // The one left is the constraint on event 31 from SetUp.
    EXPECT_EQ(battle->constraints().size(), 1u);

    // These rows form a chain: the event becomes Siege, then Dawn, and the third row then matches
    // two events. A shared title is accepted on renaming and becomes a problem only when an event
    // is looked up by it. The location is resolved by alias as well, and an entity from Characters
    // is accepted as a place.
    test::expectDataCalls(
        harness,
        {
            {"three fields in one call quote the old title", "update_timeline_event",
             {{"event", "Battle"},
              {"location", "Annie"},
              {"when", "1 April 1250"},
              {"new_title", "Siege"}},
             true, "Updated the event 'Battle' (title, date, location)."},
            {"a title another event has is allowed", "update_timeline_event",
             {{"event", "Siege"}, {"new_title", "Dawn"}}, true,
             "Updated the event 'Siege' (title)."},
            {"then the title is ambiguous", "update_timeline_event",
             {{"event", "dawn"}, {"description", "x"}}, false, several},
        });
    // The last call was refused and left no undo step, so the top one is the rename from Siege to
    // Dawn. Undoing it gives "Siege" and not "Battle".
    EXPECT_EQ(harness.workspace->undoStack().undoText(), "MCP: update timeline event");
    harness.workspace->undoStack().undo();
    EXPECT_EQ(battle->title(), "Siege") << "one call is one undo step";
}

TEST_F(McpTimelineToolsTest, ManagesErasByNameAndListsThemAfterTheTimelines)
{
    // Era names are compared without regard to case or outer spaces. A rename does not clash with
    // the era itself, so "First Age" may become "First AGE", while "second AGE" is refused because
    // another era has that name. A missing name is reported before the action is judged. An
    // unknown action is quoted in lower case, a name as it was sent.
    test::expectDataCalls(
        harness,
        {
            {"no name, even with an unknown action", "manage_eras", {{"action", "delete"}}, false,
             "manage_eras needs \"name\" (the era's name)."},
            {"unknown action", "manage_eras", {{"action", "Delete"}, {"name", "X"}}, false,
             "Unknown action 'delete' (use add, remove, or rename)."},
            {"add with numbers for years, action in capitals", "manage_eras",
             {{"action", " ADD "}, {"name", "Second Age"}, {"start", 1200}, {"end", 1300}}, true,
             "Added the era 'Second Age' (1 January, Year 1200 CE to 1 January, Year 1300 CE)."},
            {"a name in other case is taken", "manage_eras",
             {{"action", "add"}, {"name", " second age "}, {"start", "1"}, {"end", "2"}}, false,
             "An era named 'second age' already exists."},
            {"add without an end", "manage_eras",
             {{"action", "add"}, {"name", "Third"}, {"start", "1"}}, false,
             "Adding an era needs \"start\" and \"end\" dates."},
            {"unreadable start", "manage_eras",
             {{"action", "add"}, {"name", "Third"}, {"start", "dawn"}, {"end", "2"}}, false,
             badDate.arg("dawn")},
            {"unreadable end", "manage_eras",
             {{"action", "add"}, {"name", "Third"}, {"start", "1"}, {"end", "dusk"}}, false,
             badDate.arg("dusk")},
            {"end before start", "manage_eras",
             {{"action", "add"}, {"name", "Third"}, {"start", "1200"}, {"end", "1100"}}, false,
             "The era's end '1100' is before its start '1200'."},
            {"one day, any colour text", "manage_eras",
             {{"action", "add"},
              {"name", "Moment"},
              {"start", "5 May 1250"},
              {"end", "5 May 1250"},
              {"color", " reddish "}},
             true, "Added the era 'Moment' (5 May, Year 1250 CE to 5 May, Year 1250 CE)."},
            {"overlapping eras are fine", "manage_eras",
             {{"action", "add"}, {"name", "Overlap"}, {"start", "50"}, {"end", "1250"}}, true,
             "Added the era 'Overlap' (1 January, Year 50 CE to 1 January, Year 1250 CE)."},
            {"remove quotes the name as written", "manage_eras",
             {{"action", "remove"}, {"name", "MOMENT"}}, true, "Removed the era 'MOMENT'."},
            {"remove an unknown era", "manage_eras", {{"action", "remove"}, {"name", "Nope"}},
             false, "No era named 'Nope' exists."},
            {"rename to its own name in other case", "manage_eras",
             {{"action", "rename"}, {"name", "first age"}, {"new_name", "First AGE"}}, true,
             "Renamed the era 'first age' to 'First AGE'."},
            {"rename to another era's name", "manage_eras",
             {{"action", "rename"}, {"name", "First AGE"}, {"new_name", "second AGE"}}, false,
             "An era named 'second AGE' already exists."},
            {"rename without a new name", "manage_eras",
             {{"action", "rename"}, {"name", "First AGE"}}, false,
             "Renaming an era needs a non-empty \"new_name\"."},
            {"rename an unknown era", "manage_eras",
             {{"action", "rename"}, {"name", "Nope"}, {"new_name", "X"}}, false,
             "No era named 'Nope' exists."},
        });
    // Eras are appended, not sorted by start: Overlap begins in year 50 but stays after Second
    // Age. A rename keeps the era's position, and Moment is gone because it was removed.
    const std::vector<core::TimelineEra> expected = {
        {"First AGE", dayMinute(1), dayMinute(100), ""},
        {"Second Age", dayMinute(1200), dayMinute(1300), ""},
        {"Overlap", dayMinute(50), dayMinute(1250), ""}};
    EXPECT_EQ(project().timelineEras(), expected);
    // Comparing just the end of the reply pins the era section, which follows the stored order and
    // shows the new spelling.
    EXPECT_TRUE(harness.call("get_timeline", {{"timeline", "Beta"}})
                    .text.endsWith("\n\n## Eras\n"
                                   "- First AGE: 1 January, Year 1 CE to 1 January, Year 100 CE\n"
                                   "- Second Age: 1 January, Year 1200 CE to 1 January, Year "
                                   "1300 CE\n"
                                   "- Overlap: 1 January, Year 50 CE to 1 January, Year 1250 CE"));

    // Five calls changed the eras: three additions, a removal and a rename. The refused calls and
    // the read above added no step, so the first undo reverts the rename.
    EXPECT_EQ(harness.workspace->undoStack().undoText(), "MCP: manage eras");
    harness.workspace->undoStack().undo();
    EXPECT_EQ(project().timelineEras().front().name, "First Age");
    // The first of these two undos brings Moment back and the second takes Overlap out, which
    // leaves First Age, Second Age and Moment.
    harness.workspace->undoStack().undo();
    harness.workspace->undoStack().undo();
    ASSERT_EQ(project().timelineEras().size(), 3u) << "the removal and the last addition undone";
    // Moment is last again and comes back complete, with its colour trimmed from " reddish ".
    EXPECT_EQ(project().timelineEras().back().color, "reddish");
}

} // namespace
} // namespace ks::app
