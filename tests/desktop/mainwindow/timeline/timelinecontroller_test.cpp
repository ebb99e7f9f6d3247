// The timeline event actions: what each pushes on the undo stack (how many steps, under
// which label), what the events look like afterwards, and what a refusal leaves alone.

#include "timelinecontrollerfixture.h"

#include "core/document.h"
#include "core/entity.h"
#include "desktop/timeline/timelineeventdialog.h"
#include "support/qtprinters.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::core::EventRelation;
using ks::core::TimelineEvent;

// Adds nothing to the shared fixture; deriving from it gives these tests a suite name of their
// own.
class TimelineEventActionsTest : public ks::test::TimelineControllerFixture
{
};

// An event anchored After another starts where that one ends, and the move follows the chain: A
// goes to 100 and ends at 160, so B starts at 160 and ends at 190, where C starts. C is anchored
// to B and not to A, so this also covers the indirect case.
TEST_F(TimelineEventActionsTest, DraggingAnEventCarriesItsAnchoredEventsInOneStep)
{
    const ContentId line = addTimeline(u"Main"_s);
    TimelineEvent* a = addEvent(line, u"A"_s, 0, 60);
    TimelineEvent* b = addEvent(line, u"B"_s, 60, 30);
    TimelineEvent* c = addEvent(line, u"C"_s, 90, 10);
    TimelineEvent* loose = addEvent(line, u"Loose"_s, 500, 10);
    anchor(b, a, EventRelation::After);
    anchor(c, b, EventRelation::After);

    actions_->moveTimelineEvent(a->id(), 100);
    // The count covers the whole test so far, so it also relies on addTimeline, addEvent and
    // anchor changing the project without going through the undo stack.
    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().undoText(), u"Move event"_s);
    EXPECT_EQ(a->startMinute(), 100);
    EXPECT_EQ(b->startMinute(), 160);
    EXPECT_EQ(c->startMinute(), 190);
    // The moved event keeps its own constraints; only its start changed.
    EXPECT_EQ(b->constraints().size(), 1u);

    // A single undo has to bring back all three starts; if the anchored events were moved by
    // commands of their own, B or C would stay behind here.
    stack().undo();
    EXPECT_EQ(a->startMinute(), 0);
    EXPECT_EQ(b->startMinute(), 60);
    EXPECT_EQ(c->startMinute(), 90);

    // Nothing is anchored to this event, so the step has the plain edit label instead of "Move
    // event". The second argument is the new start, not a distance: 500 becomes 700.
    actions_->moveTimelineEvent(loose->id(), 700);
    EXPECT_EQ(stack().undoText(), u"Edit timeline event"_s);
    EXPECT_EQ(loose->startMinute(), 700);
}

// A During anchor asks that the event lie within its target, so the correction is the smallest
// shift that puts it back inside. The war moves from 0–100 to 100–200, and each row gives a
// battle's start before and after that move.
TEST_F(TimelineEventActionsTest, DuringAnchorsAreShiftedOnlyWhenTheyFallOutside)
{
    const ContentId line = addTimeline(u"Main"_s);
    TimelineEvent* war = addEvent(line, u"War"_s, 0, 100);
    struct Row
    {
        const char* name;
        qint64 start;
        qint64 duration;
        qint64 expected;
    };
    // With the war at 100–200, 120–150 fits and stays. 50–80 begins too early and is moved to 100.
    // 180–230 ends 30 minutes too late, so it starts at 200 - 50 = 150. Durations are not cut.
    const Row rows[] = {
        {"inside stays", 120, 30, 120},
        {"starts before: moved to the anchor's start", 50, 30, 100},
        {"ends after: moved to end with it", 180, 50, 150},
    };
    std::vector<TimelineEvent*> battles;
    for (const Row& row : rows) {
        // The battles are placed while the war still spans 0–100, so two of them start outside it.
        // Setting the anchor does not correct them; the move below does.
        battles.push_back(addEvent(line, QString::fromLatin1(row.name), row.start,
                                   row.duration));
        anchor(battles.back(), war, EventRelation::During);
    }
    actions_->moveTimelineEvent(war->id(), 100);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(battles[i]->startMinute(), rows[i].expected) << rows[i].name;
    EXPECT_EQ(stack().count(), 1);
}

// Unlike the move of a single event, the number is a distance added to each start, and anchored
// events are not carried along. A goes from 0 to 500 and C from 200 to 700, while B stays at 60
// although it is anchored to A.
TEST_F(TimelineEventActionsTest, GroupMoveShiftsExactlyTheGivenEvents)
{
    const ContentId line = addTimeline(u"Main"_s);
    TimelineEvent* a = addEvent(line, u"A"_s, 0, 60);
    TimelineEvent* b = addEvent(line, u"B"_s, 60, 30);
    TimelineEvent* c = addEvent(line, u"C"_s, 200, 30);
    anchor(b, a, EventRelation::After);

    // The freshly generated id belongs to no event; it is skipped and does not stop the others
    // from moving.
    actions_->moveTimelineEvents({a->id(), c->id(), ContentId::generate()}, 500);
    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().undoText(), u"Move events"_s);
    EXPECT_EQ(a->startMinute(), 500);
    EXPECT_EQ(b->startMinute(), 60);
    EXPECT_EQ(c->startMinute(), 700);

    // When none of the ids names an event there is nothing to move, and no empty step may appear
    // on the stack.
    actions_->moveTimelineEvents({ContentId::generate()}, 10);
    EXPECT_EQ(stack().count(), 1);
}

// The target is a position in the sorted sequence, not an ordinal. The moved event is taken out
// and put in at that position, then all four are numbered from 0. Moving event 2 to the front
// gives the order 2, 0, 1, 3, so events 0 to 3 get the ordinals 1, 2, 0, 3.
TEST_F(TimelineEventActionsTest, ReorderRenumbersTheWholeSequence)
{
    struct Row
    {
        const char* name;
        std::vector<int> ordinals; // of events starting at 0, 10, 20, 30
        int moved;
        int target;
        // Indexed by event, as created, and not by position in the new order.
        std::vector<int> expected;
        // The checks below use just whether this is zero: however many events change, they share
        // one undo step, and no change means no step.
        int changed; // events given a command
    };
    // Targets outside the sequence are clamped to its ends. The last two rows leave the order as
    // it is but still push a step, because the ordinals themselves change: 0, 5, 9, 12 become 0,
    // 1, 2, 3, which alters three of the four.
    const Row rows[] = {
        {"to the front", {0, 1, 2, 3}, 2, 0, {1, 2, 0, 3}, 3},
        {"past the end goes last", {0, 1, 2, 3}, 0, 99, {3, 0, 1, 2}, 4},
        {"negative goes first", {0, 1, 2, 3}, 3, -5, {1, 2, 3, 0}, 4},
        {"onto its own place", {0, 1, 2, 3}, 1, 1, {0, 1, 2, 3}, 0},
        {"shared ordinals are spread", {0, 0, 0, 0}, 0, 0, {0, 1, 2, 3}, 3},
        {"gaps are closed", {0, 5, 9, 12}, 1, 1, {0, 1, 2, 3}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one project and one stack, so both are emptied first; otherwise the step
        // count and the sequence would include what the previous row left.
        workspace_.undoStack().reset();
        for (const ContentId& id : project().ids())
            project().takeObject(id);
        const ContentId line = addTimeline(u"Main"_s);
        std::vector<TimelineEvent*> events;
        // Rising starts settle the order when ordinals are equal, which makes the row with four
        // zeros predictable.
        for (int i = 0; i < 4; ++i)
            events.push_back(addEvent(line, QString::number(i), i * 10, 0, row.ordinals[i]));

        actions_->reorderTimelineEvent(events[row.moved]->id(), row.target);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(events[i]->ordinal(), row.expected[i]) << "event " << i;
        EXPECT_EQ(stack().count(), row.changed == 0 ? 0 : 1);
        if (row.changed != 0) {
            EXPECT_EQ(stack().undoText(), u"Reorder timeline event"_s);
        }
    }
}

// The ordinal outranks the time: "late" starts at 500 but has ordinal 0, so it sorts before
// "early", which starts at 0 with ordinal 1.
TEST_F(TimelineEventActionsTest, EventOrderIsOrdinalThenStartThenId)
{
    const ContentId line = addTimeline(u"Main"_s);
    TimelineEvent* late = addEvent(line, u"late"_s, 500, 0, 0);
    TimelineEvent* early = addEvent(line, u"early"_s, 0, 0, 1);
    EXPECT_TRUE(ks::desktop::TimelineController::eventOrderLess(*late, *early));
    TimelineEvent* twin = addEvent(line, u"twin"_s, 500, 0, 0);
    // Ordinal and start are equal here, so the id decides. The test does not fix which id is
    // smaller, so the expected answer is computed from the ids.
    EXPECT_EQ(ks::desktop::TimelineController::eventOrderLess(*late, *twin),
              late->id() < twin->id());
}

// The label depends on whether other events had to follow: a lone event gives a plain edit, one
// with an event anchored to it gives "Resize event".
TEST_F(TimelineEventActionsTest, ResizeIsOneStepNamedAfterWhatMoved)
{
    const ContentId line = addTimeline(u"Main"_s);
    TimelineEvent* siege = addEvent(line, u"Siege"_s, 0, 60);
    actions_->resizeTimelineEvent(siege->id(), 10, 200);
    EXPECT_EQ(siege->startMinute(), 10);
    EXPECT_EQ(siege->durationMinutes(), 200);
    EXPECT_EQ(stack().undoText(), u"Edit timeline event"_s);

    TimelineEvent* fall = addEvent(line, u"Fall"_s, 220, 10);
    anchor(fall, siege, EventRelation::After);
    // The start stays at 10, but the end moves from 210 to 310, and that alone pushes the anchored
    // event to 310.
    actions_->resizeTimelineEvent(siege->id(), 10, 300);
    EXPECT_EQ(stack().undoText(), u"Resize event"_s);
    EXPECT_EQ(fall->startMinute(), 310);
    stack().undo();
    // Undo restores the start the event had, 220, and does not recompute it from the anchor, which
    // would give 210.
    EXPECT_EQ(fall->startMinute(), 220);
    EXPECT_EQ(siege->durationMinutes(), 200);
}

// A new event gets one more than the highest ordinal in the project, or 0 when there are no events
// yet.
TEST_F(TimelineEventActionsTest, NewEventsTakeTheNextOrdinalOfAllTimelines)
{
    const ContentId first = addTimeline(u"First"_s);
    ks::core::TimelineEventData data;
    data.timelineId = first;
    data.title = u"Opening"_s;
    data.layer = u"politics"_s;
    actions_->pushNewTimelineEvent(data);
    ASSERT_EQ(project().ids().size(), 2u);
    // Finds the event by title, since its id is not known to the test. Ids of other objects, such
    // as the timelines, are passed over, and null means no event has the title.
    const auto findTitled = [this](const QString& title) -> TimelineEvent* {
        for (const ContentId& id : project().ids()) {
            if (auto* e = event(id); e && e->title() == title)
                return e;
        }
        return nullptr;
    };
    ASSERT_NE(findTitled(u"Opening"_s), nullptr);
    EXPECT_EQ(findTitled(u"Opening"_s)->ordinal(), 0);
    EXPECT_EQ(findTitled(u"Opening"_s)->layer(), u"politics"_s);

    const ContentId second = addTimeline(u"Second"_s);
    // The highest ordinal, 7, sits on the first timeline while the next event goes to the second,
    // so the expected 8 shows that the numbering spans both.
    addEvent(first, u"Old"_s, 0, 0, 7);
    data.timelineId = second;
    data.title = u"Sequel"_s;
    actions_->pushNewTimelineEvent(data);
    ASSERT_NE(findTitled(u"Sequel"_s), nullptr);
    EXPECT_EQ(findTitled(u"Sequel"_s)->ordinal(), 8);
    EXPECT_EQ(stack().undoText(), u"Add object"_s);
}

// Both ways of creating an event stop before a dialog opens, the second one with an empty lane id
// as well.
TEST_F(TimelineEventActionsTest, NewEventWithoutATimelineExplains)
{
    actions_->newTimelineEvent();
    actions_->createTimelineEventAt(100, {});
    EXPECT_EQ(messages_, QStringList({u"New Event: Create a timeline first."_s,
                                      u"New Event: Create a timeline first."_s}));
    EXPECT_EQ(dialogsRun_, 0);
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(TimelineEventActionsTest, EventAtAClickStartsThereInTheLanesTimeline)
{
    addTimeline(u"First"_s);
    // The lane is the second timeline, so an action that simply took the first one would be
    // noticed.
    const ContentId lane = addTimeline(u"Second"_s);
    // There are 1440 minutes in a day, so this is 400 whole days and 10 hours.
    const qint64 instant = 1440 * 400 + 600;
    // The handler changes the title alone. The timeline and start checked below must therefore
    // come from what the action filled in before showing the dialog.
    onDialog_ = [](QDialog& dialog) {
        auto& eventDialog = dynamic_cast<ks::desktop::TimelineEventDialog&>(dialog);
        ks::core::TimelineEventData data = eventDialog.eventData();
        data.title = u"Ambush"_s;
        eventDialog.setEventData(data);
        return int(QDialog::Accepted);
    };
    actions_->createTimelineEventAt(instant, lane);
    ASSERT_EQ(stack().count(), 1);
    const TimelineEvent* created = nullptr;
    for (const ContentId& id : project().ids()) {
        if (const TimelineEvent* e = event(id))
            created = e;
    }
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->title(), u"Ambush"_s);
    EXPECT_EQ(created->timelineId(), lane);
    EXPECT_EQ(created->startMinute(), instant);
}

// The ordinal, the collapsed state and the style have to survive an edit, so each is given a value
// that would be missed if the event were rebuilt from defaults.
TEST_F(TimelineEventActionsTest, EditKeepsWhatTheDialogDoesNotEditAndSkipsNoChange)
{
    const ContentId line = addTimeline(u"Main"_s);
    TimelineEvent* coronation = addEvent(line, u"Coronation"_s, 1440, 60, 4);
    coronation->setStyleColor(u"#00ff00"_s);
    coronation->setStyleLabel(u"joy"_s);
    coronation->setCollapsed(true);

    // Accepting the dialog with nothing changed must not leave a step that undoes nothing.
    onDialog_ = [](QDialog&) { return int(QDialog::Accepted); };
    actions_->editTimelineEvent(coronation->id());
    EXPECT_EQ(dialogsRun_, 1);
    EXPECT_EQ(stack().count(), 0);

    onDialog_ = [](QDialog& dialog) {
        auto& eventDialog = dynamic_cast<ks::desktop::TimelineEventDialog&>(dialog);
        ks::core::TimelineEventData data = eventDialog.eventData();
        data.title = u"Crowning"_s;
        eventDialog.setEventData(data);
        return int(QDialog::Accepted);
    };
    actions_->editTimelineEvent(coronation->id());
    ASSERT_EQ(stack().count(), 1);
    EXPECT_EQ(coronation->title(), u"Crowning"_s);
    EXPECT_EQ(coronation->ordinal(), 4);
    EXPECT_TRUE(coronation->collapsed());
    EXPECT_EQ(coronation->styleColor(), u"#00ff00"_s);
    EXPECT_EQ(coronation->styleLabel(), u"joy"_s);

    // Neither a rejected dialog nor an id without an event may add to the one step already there.
    onDialog_ = [](QDialog&) { return int(QDialog::Rejected); };
    actions_->editTimelineEvent(coronation->id());
    actions_->editTimelineEvent(ContentId::generate());
    EXPECT_EQ(stack().count(), 1);
}

// An event without a title is called "this event" in the question. A copy gets a new id and "
// (copy)" after its title, but keeps the start and even the ordinal, so it shares the number 3
// with its source.
TEST_F(TimelineEventActionsTest, DeleteAsksFirstAndDuplicateNamesTheCopy)
{
    const ContentId line = addTimeline(u"Main"_s);
    TimelineEvent* battle = addEvent(line, u"Battle"_s, 30, 0, 3);
    TimelineEvent* untitled = addEvent(line, QString(), 40);

    answerYes_ = false;
    actions_->deleteTimelineEvent(untitled->id());
    EXPECT_EQ(messages_.last(), u"Delete “this event”? Edit › Undo will restore it."_s);
    EXPECT_NE(event(untitled->id()), nullptr);

    // The id is kept by value because the event is looked up again after its deletion, when the
    // pointer can no longer be relied on.
    const ContentId battleId = battle->id();
    actions_->duplicateTimelineEvent(battleId);
    ASSERT_EQ(stack().count(), 1);
    int copies = 0;
    for (const ContentId& id : project().ids()) {
        const TimelineEvent* e = event(id);
        if (e && e->title() == u"Battle (copy)"_s) {
            ++copies;
            EXPECT_NE(id, battleId);
            EXPECT_EQ(e->ordinal(), 3);
            EXPECT_EQ(e->startMinute(), 30);
        }
    }
    EXPECT_EQ(copies, 1);

    answerYes_ = true;
    actions_->deleteTimelineEvent(battleId);
    EXPECT_EQ(messages_.last(), u"Delete “Battle”? Edit › Undo will restore it."_s);
    EXPECT_EQ(event(battleId), nullptr);
    // The event comes back under the same id, so whatever refers to it by id finds it again.
    stack().undo();
    EXPECT_NE(event(battleId), nullptr);
}

// Here the steps are not grouped: three dated scenes give one step for the timeline and one for
// each event, four in all.
TEST_F(TimelineEventActionsTest, GenerateFromScenesAddsOneStepPerObject)
{
    actions_->generateTimeline();
    EXPECT_EQ(messages_, QStringList(u"Generate Timeline: No scenes have a date yet. Set a "
                                     "scene date in Document Info."_s));
    EXPECT_EQ(stack().count(), 0);

    for (int i = 0; i < 3; ++i) {
        auto scene = std::make_unique<ks::core::Document>(
            ContentId::generate(), ks::core::DocumentKind::Prose, u"Scene %1"_s.arg(i));
        // The scenes get days 3, 2 and 1, so they are created in the reverse of their order in
        // time.
        scene->setSceneInstant(1440 * (3 - i));
        project().addObject(std::move(scene));
    }
    actions_->generateTimeline();
    EXPECT_EQ(stack().count(), 4);
    int events = 0;
    bool timelineFound = false;
    for (const ContentId& id : project().ids()) {
        events += event(id) != nullptr;
        if (const auto* line = project().findAs<ks::core::Timeline>(id))
            timelineFound = line->title() == u"Manuscript"_s;
    }
    EXPECT_EQ(events, 3);
    EXPECT_TRUE(timelineFound);
    // Undoing three of the four steps removes the events and leaves the timeline, which shows that
    // the timeline was added first.
    for (int i = 0; i < 3; ++i)
        stack().undo();
    EXPECT_EQ(project().ids().size(), 4u); // the three scenes and the timeline
}

// An edit asks for a colour and then for its meaning, and cancelling either leaves the event as it
// was. Nothing is pushed until both are answered.
TEST_F(TimelineEventActionsTest, ColourIsAskedForAndClearedInOneStepEach)
{
    const ContentId line = addTimeline(u"Main"_s);
    TimelineEvent* feast = addEvent(line, u"Feast"_s, 0, 10);
    TimelineEvent* other = addEvent(line, u"Other"_s, 100);
    // The anchor is there for the end of the test, which checks that a change of colour does not
    // lose the event's constraints.
    anchor(feast, other, EventRelation::Before);

    QColor offered;
    QColor chosen;
    // Replaces the colour dialog. It notes the colour offered and returns the chosen one; a
    // default QColor is invalid and stands for cancelling. Both variables are captured by
    // reference, so the test can change the answer between calls.
    actions_->pickColour = [&](const QColor& initial) {
        offered = initial;
        return chosen;
    };
    actions_->editTimelineEventColour(feast->id()); // colour dialog cancelled
    EXPECT_EQ(offered, QColor(Qt::red));
    EXPECT_EQ(stack().count(), 0);

    chosen = QColor(0, 128, 255);
    answer({std::nullopt}); // meaning cancelled
    actions_->editTimelineEventColour(feast->id());
    EXPECT_EQ(stack().count(), 0);

    // The spaces around the meaning are trimmed before it is stored.
    answer({u"  a feast day "_s});
    actions_->editTimelineEventColour(feast->id());
    ASSERT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().undoText(), u"Edit timeline event"_s);
    EXPECT_EQ(feast->styleColor(), u"#0080ff"_s);
    EXPECT_EQ(feast->styleLabel(), u"a feast day"_s);

    // On a second edit both questions start from what the event has now, the colour as well as the
    // meaning, instead of from red.
    answer({u"again"_s});
    actions_->editTimelineEventColour(feast->id());
    EXPECT_EQ(offered, QColor(0, 128, 255));
    EXPECT_EQ(initials_.last(), u"a feast day"_s);

    // Empty strings clear the colour and the meaning together.
    actions_->applyTimelineEventColour(feast->id(), {}, {});
    EXPECT_TRUE(feast->styleColor().isEmpty());
    EXPECT_TRUE(feast->styleLabel().isEmpty());
    EXPECT_EQ(feast->constraints().size(), 1u);
    EXPECT_EQ(feast->durationMinutes(), 10);
}

// What counts is being some event's parent, not its times or anchors. A childless event, a
// timeline's id and an empty id each add nothing to the menu.
TEST_F(TimelineEventActionsTest, CollapseEntryOnlyForEventsWithChildren)
{
    const ContentId line = addTimeline(u"Main"_s);
    TimelineEvent* war = addEvent(line, u"War"_s, 0, 100);
    TimelineEvent* battle = addEvent(line, u"Battle"_s, 10, 10);
    battle->setParentId(war->id());

    QMenu menu;
    actions_->addTimelineEventCollapseAction(&menu, battle->id());
    actions_->addTimelineEventCollapseAction(&menu, line);
    actions_->addTimelineEventCollapseAction(&menu, ContentId());
    EXPECT_TRUE(menu.actions().isEmpty());

    actions_->addTimelineEventCollapseAction(&menu, war->id());
    ASSERT_EQ(texts(&menu), QStringList(u"Collapse"_s));
    menu.actions().first()->trigger();
    EXPECT_TRUE(war->collapsed());
    EXPECT_EQ(stack().undoText(), u"Edit timeline event"_s);

    // The text is chosen when the entry is added, from the state at that moment, so a fresh menu
    // is needed to see "Expand".
    QMenu again;
    actions_->addTimelineEventCollapseAction(&again, war->id());
    EXPECT_EQ(texts(&again), QStringList(u"Expand"_s));
}

// The id may belong to either kind of object: an event opens its dialog, while an entity is
// navigated to without one, so the dialog count stays at 1.
TEST_F(TimelineEventActionsTest, ConflictFixEditsAnEventOrShowsAnEntity)
{
    const ContentId line = addTimeline(u"Main"_s);
    TimelineEvent* duel = addEvent(line, u"Duel"_s, 0);
    const ContentId hero = ContentId::generate();
    project().addObject(std::make_unique<ks::core::Entity>(hero, ContentId(), u"Hero"_s));

    onDialog_ = [](QDialog& dialog) {
        // Casting the pointer gives null for any other dialog, which fails the check; the
        // reference casts in the tests above would throw instead.
        EXPECT_NE(dynamic_cast<ks::desktop::TimelineEventDialog*>(&dialog), nullptr);
        return int(QDialog::Rejected);
    };
    actions_->fixTimelineConflict(duel->id());
    EXPECT_EQ(dialogsRun_, 1);
    EXPECT_TRUE(navigated_.empty());

    actions_->fixTimelineConflict(hero);
    EXPECT_EQ(dialogsRun_, 1);
    EXPECT_EQ(navigated_, std::vector<ContentId>{hero});
}

} // namespace
