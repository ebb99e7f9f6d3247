/*
 * Checks timelines and their events: the text names of relations and date precisions, the values a
 * new event starts with, how durations and ends are clamped, and the edit and rename commands.
 * fieldsOf gathers an event's state into one TimelineEventData, so that a whole event is compared
 * by a single equality. everyFieldSet supplies the state an edit should reach. The command tests
 * apply a command to a local event or timeline, read the object back through its getters, then
 * undo. That object is declared before the command or stack holding a pointer to it, and so
 * outlives it.
 */
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "core/undostack.h"

#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// The values are matched by position, so the getters must stay in the order in which
// TimelineEventData takes its fields. Swapping two neighbours of one type, such as the location
// and parent ids, would still compile.
TimelineEventData fieldsOf(const TimelineEvent& e)
{
    return {e.timelineId(),   e.title(),          e.startMinute(), e.durationMinutes(),
            e.ordinal(),      e.dateQualifier(),  e.participants(), e.constraints(),
            e.locationId(),   e.parentId(),       e.collapsed(),   e.sceneIds(),
            e.description(),  e.styleColor(),     e.styleLabel(),  e.layer()};
}

// Neighbours of one type get different values, such as 30 and 31 for the location and parent ids,
// so an edit that skips or swaps a field shows up in the comparison. The start lies 365 days of
// 1440 minutes before minute 0, and the duration is two days.
TimelineEventData everyFieldSet()
{
    return {numberedId(2),
            QStringLiteral("Siege of Vell"),
            -525600,
            2880,
            4,
            DatePrecision::Circa,
            {numberedId(10), numberedId(11)},
            {{numberedId(20), EventRelation::During}, {numberedId(21), EventRelation::Before}},
            numberedId(30),
            numberedId(31),
            true,
            {numberedId(40)},
            QStringLiteral("The walls fall."),
            QStringLiteral("#aa3300"),
            QStringLiteral("S"),
            QStringLiteral("War")};
}

TEST(TimelineNamesTest, RelationAndPrecisionTables)
{
    struct Case
    {
        const char* name;
        QString text;
        // No value means that this table must refuse the text.
        std::optional<EventRelation> relation;
        std::optional<DatePrecision> precision;
    };
    const std::vector<Case> cases = {
        {"after is in both tables", QStringLiteral("after"), EventRelation::After,
         DatePrecision::After},
        {"before is in both tables", QStringLiteral("before"), EventRelation::Before,
         DatePrecision::Before},
        {"during is in both tables", QStringLiteral("during"), EventRelation::During,
         DatePrecision::During},
        {"circa is only a precision", QStringLiteral("circa"), std::nullopt,
         DatePrecision::Circa},
        {"exact is only a precision", QStringLiteral("exact"), std::nullopt,
         DatePrecision::Exact},
        {"capitalised name", QStringLiteral("Circa"), std::nullopt, std::nullopt},
        {"leading blank", QStringLiteral(" circa"), std::nullopt, std::nullopt},
        {"empty text", QString(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventRelationFromString(c.text), c.relation);
        EXPECT_EQ(datePrecisionFromString(c.text), c.precision);
        // Names that were recognised must also convert back to the same text.
        if (c.relation) {
            EXPECT_EQ(eventRelationToString(*c.relation), c.text);
        }
        if (c.precision) {
            EXPECT_EQ(datePrecisionToString(*c.precision), c.text);
        }
    }
    // A number cast straight to the enum must still come back as a name: 7 reads as after, 9 as
    // exact.
    EXPECT_EQ(eventRelationToString(static_cast<EventRelation>(7)), "after");
    EXPECT_EQ(datePrecisionToString(static_cast<DatePrecision>(9)), "exact");
}

TEST(TimelineEventTest, NewEventDefaults)
{
    const TimelineEvent event(numberedId(1), numberedId(2), QStringLiteral("Coronation"));
    // Only the id and title are filled in, so the defaults of the event and of TimelineEventData
    // have to agree in the remaining fields.
    TimelineEventData expected;
    expected.timelineId = numberedId(2);
    expected.title = QStringLiteral("Coronation");
    EXPECT_EQ(fieldsOf(event), expected);
    EXPECT_EQ(event.endMinute(), event.startMinute());
    EXPECT_EQ(event.kind(), ObjectKind::TimelineEvent);
}

TEST(TimelineEventTest, DurationAndEnd)
{
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    struct Case
    {
        const char* name;
        std::int64_t start;
        std::int64_t duration;
        std::int64_t storedDuration;
        std::int64_t end;
    };
    // In the last row the plain sum would pass the 64-bit maximum by 50, so the end stops at the
    // maximum while the stored duration remains 60.
    const std::vector<Case> cases = {
        {"ordinary span", 100, 30, 30, 130},
        {"negative duration is stored as 0", 100, -30, 0, 100},
        {"before the epoch", -90, 60, 60, -30},
        {"end clamps instead of overflowing", largest - 10, 60, 60, largest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineEvent event(numberedId(1), {}, {});
        event.setStartMinute(c.start);
        event.setDurationMinutes(c.duration);
        EXPECT_EQ(event.durationMinutes(), c.storedDuration);
        EXPECT_EQ(event.endMinute(), c.end);
    }
}

TEST(TimelineEventTest, EditReplacesEveryFieldAndUndoes)
{
    TimelineEvent event(numberedId(1), numberedId(3), QStringLiteral("Old"));
    // Gives the old state a duration of its own, which the snapshot taken before the edit must
    // show.
    event.setDurationMinutes(45);
    SetTimelineEventCommand command(&event, everyFieldSet());
    EXPECT_EQ(command.description(), "Edit timeline event");
    const auto [before, after] = expectApplyRevertApply(command, [&] { return fieldsOf(event); });
    EXPECT_EQ(after, everyFieldSet());
    EXPECT_EQ(before.durationMinutes, 45);
}

TEST(TimelineEventTest, EditWithNegativeDurationStoresZeroAndUndoRestores)
{
    TimelineEvent event(numberedId(1), numberedId(3), QStringLiteral("Battle"));
    event.setDurationMinutes(90);
    TimelineEventData data = fieldsOf(event);
    // The negative value arrives through the data and not through the setter, and has to be stored
    // as 0 all the same.
    data.durationMinutes = -30;
    UndoStack stack;
    stack.push(std::make_unique<SetTimelineEventCommand>(&event, data));
    EXPECT_EQ(event.durationMinutes(), 0);
    stack.undo();
    EXPECT_EQ(event.durationMinutes(), 90);
}

TEST(TimelineEventTest, ChangingOnlyTheTimelineMovesTheEvent)
{
    TimelineEvent event(numberedId(1), numberedId(3), QStringLiteral("Battle"));
    TimelineEventData data = fieldsOf(event);
    // The other fields equal the event's current ones, so the changed timeline id alone must be
    // enough for the edit to take effect.
    data.timelineId = numberedId(4);
    UndoStack stack;
    stack.push(std::make_unique<SetTimelineEventCommand>(&event, data));
    EXPECT_EQ(event.timelineId(), numberedId(4));
    EXPECT_EQ(event.title(), "Battle");
    stack.undo();
    EXPECT_EQ(event.timelineId(), numberedId(3));
    stack.redo();
    EXPECT_EQ(event.timelineId(), numberedId(4));
}

TEST(TimelineTest, DefaultsAndRename)
{
    Timeline timeline(numberedId(1), QString());
    EXPECT_TRUE(timeline.description().isEmpty());
    EXPECT_EQ(timeline.sortIndex(), 0);
    EXPECT_EQ(timeline.kind(), ObjectKind::Timeline);

    UndoStack stack;
    stack.push(std::make_unique<SetTimelineTitleCommand>(&timeline, QStringLiteral("Main")));
    EXPECT_EQ(stack.undoText(), "Rename timeline");
    EXPECT_EQ(timeline.title(), "Main");
    stack.undo();
    // Undo has to bring back the empty title the timeline was created with.
    EXPECT_TRUE(timeline.title().isEmpty());
}

} // namespace
} // namespace ks::core
