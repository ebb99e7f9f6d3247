/*
 * Tests the dialog that edits one timeline event as a plain record. The dialog collects its
 * choices from a project when it is built; a record is then put into the widgets, changed through
 * them and read back. Most tests compare that record with the one put in, which shows what
 * survives unchanged, what is trimmed or limited, and what falls back when a reference is unknown.
 * The choice of timeline decides which events are offered as parent or constraint target, so it
 * comes before the choices that depend on it.
 */
#include "desktop/timeline/timelineeventdialog.h"

#include "core/document.h"
#include "timelinedialogfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace ks::desktop {
namespace {

using test::idFrom;

QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

class TimelineEventDialogTest : public ::testing::Test
{
protected:
    // The data holds the awkward cases: an event without a title, a layer used twice, a
    // capitalised layer beside a lower-case one, and one event on the second timeline.
    TimelineEventDialogTest()
    {
        test::addTimeline(project, 1, "Main");
        test::addTimeline(project, 2, "Side");
        test::addEvent(project, 10, 1, "Battle")->setLayer("war");
        test::addEvent(project, 11, 1, "")->setLayer("Alpha");
        test::addEvent(project, 12, 1, "Aftermath")->setLayer("war");
        test::addEvent(project, 13, 2, "Voyage");
        test::addEntity(project, 20, "Bree");
        test::addEntity(project, 21, "Aragorn");
        project.addObject(
            std::make_unique<core::Document>(idFrom(30), core::DocumentKind::Prose, "Opening"));
    }

    // Finds a widget by type and object name, and gives null if either differs. The tests use the
    // result unchecked, so the names must match those set by the dialog.
    template <typename T>
    T* child(const TimelineEventDialog& dialog, const char* name)
    {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }

    core::Project project;
};

TEST_F(TimelineEventDialogTest, FillsChoicesFromTheProject)
{
    TimelineEventDialog dialog(&project);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Timeline Event"));
    EXPECT_EQ(comboTexts(child<QComboBox>(dialog, "timeline")), QStringList({"Main", "Side"}));
    // Voyage is missing because it belongs to the second timeline, while the first one is selected
    // at the start.
    EXPECT_EQ(comboTexts(child<QComboBox>(dialog, "parentEvent")),
              QStringList({"(none)", "Battle", "(untitled event)", "Aftermath"}));
    EXPECT_EQ(comboTexts(child<QComboBox>(dialog, "location")),
              QStringList({"(none)", "Bree", "Aragorn"}));
    // The layer "war" is set on two events but offered once, and the empty choice for no layer
    // comes first.
    EXPECT_EQ(comboTexts(child<QComboBox>(dialog, "layer")), QStringList({"", "Alpha", "war"}));
    EXPECT_EQ(child<QListWidget>(dialog, "scenes")->count(), 1);
    EXPECT_EQ(child<QComboBox>(dialog, "month")->count(), 12);

    // The initial state reads back as a default record on the first timeline.
    core::TimelineEventData expected;
    expected.timelineId = idFrom(1);
    EXPECT_EQ(dialog.eventData(), expected);
}

// The dialog reads the project only while it is built: the window may reload the project,
// and free the one the dialog was built from, while the writer is still choosing.
TEST_F(TimelineEventDialogTest, ChoicesOutliveTheProjectTheyCameFrom)
{
    auto reloaded = std::make_unique<core::Project>();
    test::addTimeline(*reloaded, 1, "Main");
    test::addTimeline(*reloaded, 2, "Side");
    test::addEvent(*reloaded, 10, 1, "Battle");
    test::addEvent(*reloaded, 13, 2, "Voyage");
    TimelineEventDialog dialog(reloaded.get());
    // The project is destroyed before the timeline is switched, so refilling the parent choices
    // can only work from copies made while the dialog was built.
    reloaded.reset();
    auto* timeline = child<QComboBox>(dialog, "timeline");
    timeline->setCurrentIndex(1);
    EXPECT_EQ(comboTexts(child<QComboBox>(dialog, "parentEvent")),
              QStringList({"(none)", "Voyage"}));
    timeline->setCurrentIndex(0);
    EXPECT_EQ(comboTexts(child<QComboBox>(dialog, "parentEvent")),
              QStringList({"(none)", "Battle"}));
}

TEST_F(TimelineEventDialogTest, RecordRoundTripsThroughTheWidgets)
{
    core::TimelineEventData data;
    data.timelineId = idFrom(2);
    data.title = "  Council  ";
    data.startMinute = project.calendar().toMinute({1250, 3, 14, 9, 45});
    // A day has 1440 minutes, so 1441 splits into 1 day, 0 hours and 1 minute.
    data.durationMinutes = 1441;
    data.dateQualifier = core::DatePrecision::Before;
    data.participants = {idFrom(21)};
    data.sceneIds = {idFrom(30)};
    data.locationId = idFrom(20);
    // The parent lies on the record's own timeline, as it must to be among the choices. The
    // constraint below points to an event on the other timeline and has to survive all the same.
    data.parentId = idFrom(13);
    data.constraints = {{idFrom(10), core::EventRelation::During}};
    data.description = "They talk.";
    data.layer = "politics";

    TimelineEventDialog dialog(&project);
    dialog.setEventData(data);
    EXPECT_EQ(child<QSpinBox>(dialog, "durationDays")->value(), 1);
    EXPECT_EQ(child<QSpinBox>(dialog, "durationHours")->value(), 0);
    EXPECT_EQ(child<QSpinBox>(dialog, "durationMinutes")->value(), 1);
    EXPECT_EQ(child<QListWidget>(dialog, "constraints")->item(0)->text(),
              QStringLiteral("During: Battle"));
    EXPECT_EQ(dialog.eventData(), data);

    // The title is returned as typed, the layer trimmed.
    child<QComboBox>(dialog, "layer")->setCurrentText("  court  ");
    EXPECT_EQ(dialog.eventData().layer, QStringLiteral("court"));
    EXPECT_EQ(dialog.eventData().title, QStringLiteral("  Council  "));
}

TEST_F(TimelineEventDialogTest, MissingReferencesFallBack)
{
    core::TimelineEventData data;
    // No timeline has this id, so the dialog settles on the first one.
    data.timelineId = idFrom(99);
    data.locationId = idFrom(10); // an event, not an entity
    data.parentId = idFrom(98);
    // Only the participant that is present in the project, 20, comes back; the unknown id is
    // dropped.
    data.participants = {idFrom(20), idFrom(97)};
    data.sceneIds = {idFrom(96)};
    // Unlike the other references, a constraint with an unknown target is kept as it is and merely
    // shown as untitled.
    data.constraints = {{idFrom(95), core::EventRelation::Before}};
    // The year and the day count both exceed what the fields accept. Year 5000000 is read back as
    // 1000000, and 2000000 days as 1000000 days.
    data.startMinute = project.calendar().toMinute({5000000, 1, 1, 0, 0});
    data.durationMinutes = 2000000LL * 1440;

    TimelineEventDialog dialog(&project);
    dialog.setEventData(data);
    EXPECT_EQ(child<QListWidget>(dialog, "constraints")->item(0)->text(),
              QStringLiteral("Before: (untitled event)"));
    const core::TimelineEventData read = dialog.eventData();
    EXPECT_EQ(read.timelineId, idFrom(1));
    EXPECT_TRUE(read.locationId.isNull());
    EXPECT_TRUE(read.parentId.isNull());
    EXPECT_EQ(read.participants, std::vector<core::ContentId>({idFrom(20)}));
    EXPECT_TRUE(read.sceneIds.empty());
    EXPECT_EQ(read.constraints, data.constraints);
    EXPECT_EQ(read.startMinute, project.calendar().toMinute({1000000, 1, 1, 0, 0}));
    EXPECT_EQ(read.durationMinutes, 1000000LL * 1440);
}

TEST_F(TimelineEventDialogTest, EditedEventAndItsDescendantsAreNeverOffered)
{
    TimelineEventDialog dialog(&project);
    // Event 10 is being edited and 12 is passed as its descendant. Offering either as parent would
    // allow a loop, so of the first timeline's events only the untitled one remains.
    dialog.setEditedEvent(idFrom(10), {idFrom(12)});
    EXPECT_EQ(comboTexts(child<QComboBox>(dialog, "parentEvent")),
              QStringList({"(none)", "(untitled event)"}));
    EXPECT_EQ(comboTexts(child<QComboBox>(dialog, "target")),
              QStringList({"(untitled event)", "Aftermath"}));

    // A parent that is excluded selects "(none)", so accepting clears it.
    core::TimelineEventData data;
    data.timelineId = idFrom(1);
    data.parentId = idFrom(12);
    dialog.setEventData(data);
    EXPECT_TRUE(dialog.eventData().parentId.isNull());
}

TEST_F(TimelineEventDialogTest, ConstraintsAddOncePerTargetAndRelationAndSurviveTimelineChange)
{
    TimelineEventDialog dialog(&project);
    auto* relation = child<QComboBox>(dialog, "relation");
    auto* target = child<QComboBox>(dialog, "target");
    auto* list = child<QListWidget>(dialog, "constraints");
    // The entries store the id as text, so the lookup must use the text form too.
    target->setCurrentIndex(target->findData(idFrom(12).toString()));
    dialog.addConstraint();
    // The same target and relation a second time adds nothing. With relation index 1, "Before",
    // the pair is new, so three calls leave two rows.
    dialog.addConstraint();
    relation->setCurrentIndex(1);
    dialog.addConstraint();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("After: Aftermath"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Before: Aftermath"));

    // Switching the timeline refills the target and parent choices but must leave the constraints
    // already listed alone, even though their target is no longer offered.
    child<QComboBox>(dialog, "timeline")->setCurrentIndex(1);
    EXPECT_EQ(comboTexts(target), QStringList({"Voyage"}));
    EXPECT_EQ(comboTexts(child<QComboBox>(dialog, "parentEvent")),
              QStringList({"(none)", "Voyage"}));
    EXPECT_EQ(list->count(), 2);

    list->setCurrentRow(0);
    // Row 0 is the "After" entry, so only "Before" remains in the record.
    dialog.removeCurrentConstraint();
    EXPECT_EQ(dialog.eventData().constraints,
              std::vector<core::TimelineEventConstraint>(
                  {{idFrom(12), core::EventRelation::Before}}));

    // Without a target nothing is added.
    core::Project empty;
    test::addTimeline(empty, 1, "Only");
    TimelineEventDialog lonely(&empty);
    // This project has a timeline but no events, so the target box is empty.
    lonely.addConstraint();
    EXPECT_TRUE(lonely.eventData().constraints.empty());
}

// With no months the month box has no entry and thus no current index. The dialog must then read
// month 0, not -1, when it computes the start minute.
TEST_F(TimelineEventDialogTest, CalendarWithoutMonthsReadsMonthZero)
{
    core::Calendar calendar;
    calendar.setMonths({});
    project.setCalendar(calendar);
    TimelineEventDialog dialog(&project);
    EXPECT_EQ(child<QComboBox>(dialog, "month")->count(), 0);
    child<QSpinBox>(dialog, "year")->setValue(3);
    child<QSpinBox>(dialog, "day")->setValue(2);
    EXPECT_EQ(dialog.eventData().startMinute, calendar.toMinute({3, 0, 2, 0, 0}));
}

TEST_F(TimelineEventDialogTest, DayRangeFollowsTheMonth)
{
    TimelineEventDialog dialog(&project);
    auto* month = child<QComboBox>(dialog, "month");
    auto* day = child<QSpinBox>(dialog, "day");
    // The second month is chosen before the first, so the day limit has to shrink to 28 and then
    // grow back to 31.
    month->setCurrentIndex(1);
    EXPECT_EQ(day->maximum(), 28);
    month->setCurrentIndex(0);
    EXPECT_EQ(day->maximum(), 31);
}

} // namespace
} // namespace ks::desktop
