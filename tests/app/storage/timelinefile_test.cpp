/*
 * Pins the JSON form of timelines and their events. Filled objects go through the shared fixture
 * check, and tables of small JSON texts show how the event reader treats missing, mistyped and
 * out-of-range values. Numbers fall back to 0 or are clamped depending on the field, while
 * unusable entries in the lists of participants and constraints are dropped. The last tests cover
 * the keys an event leaves out when written and the fallbacks of a timeline's sort index.
 */
#include "app/storage/timelinefile.h"
#include "core/timeline.h"
#include "core/timelineevent.h"

#include "kindfixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace ks::app {
namespace {

using core::DatePrecision;
using core::EventRelation;
using core::TimelineEvent;
using ks::test::fixtureId;
using ks::test::parseObject;

// Writes into a fresh object, so that the tests can see which keys the writer leaves out.
QJsonObject written(const TimelineEvent& event)
{
    QJsonObject json;
    timelineEventToJson(event, json);
    return json;
}

TEST(TimelineFileTest, EveryFieldMatchesTheFixture)
{
    core::Timeline timeline(fixtureId(1), QStringLiteral("Age of Iron"));
    timeline.setDescription(QStringLiteral("From the founding to the fall."));
    timeline.setSortIndex(-2);
    ks::test::expectFixtureRoundTrip(timeline, QStringLiteral("timeline.json"),
                                     timelineFromJson, timelineToJson);

    TimelineEvent event(fixtureId(2), fixtureId(1), QStringLiteral("Siege of Vell"));
    // Start and duration both lie outside the 32-bit range, and the start is negative, so a
    // narrowing anywhere on the way to JSON or back would change them.
    event.setStartMinute(-9000000000000LL);
    event.setDurationMinutes(4320000000LL);
    event.setOrdinal(7);
    event.setDateQualifier(DatePrecision::Circa);
    event.setParentId(fixtureId(3));
    event.setCollapsed(true);
    event.setParticipants({fixtureId(10), fixtureId(11)});
    event.setConstraints({{fixtureId(20), EventRelation::During},
                          {fixtureId(21), EventRelation::Before}});
    event.setLocationId(fixtureId(30));
    event.setSceneIds({fixtureId(40), fixtureId(41)});
    event.setDescription(QStringLiteral("The walls fall."));
    event.setStyleColor(QStringLiteral("#aa3300"));
    event.setStyleLabel(QStringLiteral("S"));
    event.setLayer(QStringLiteral("War"));
    ks::test::expectFixtureRoundTrip(event, QStringLiteral("timeline_event.json"),
                                     timelineEventFromJson, timelineEventToJson);
}

TEST(TimelineFileTest, ReadingEvents)
{
    // An id in braces must be accepted on reading; the participants case below also checks that it
    // is written back in the plain form without them.
    const QString braced = QLatin1Char('{') + fixtureId(5).toString().toUpper() + u'}';
    // The raw string is closed and reopened around the id, which is known only at run time. This
    // is also why the cases hold a std::string and not a plain literal.
    const std::string participants =
        R"({"participants": ["", "no id", 12, ")" + braced.toStdString() + R"("]})";
    struct Case
    {
        const char* name;
        std::string json;
        std::function<void(const TimelineEvent&)> check;
    };
    const std::vector<Case> cases = {
        {"only the common keys", R"({"id": "x", "type": "timeline_event"})",
         [](const TimelineEvent& e) {
             EXPECT_TRUE(e.timelineId().isNull());
             EXPECT_TRUE(e.title().isEmpty());
             // The type in this JSON has no effect on the fields: what is missing reads as zero,
             // empty, null or Exact, and the event is still returned.
             EXPECT_EQ(e.startMinute(), 0);
             EXPECT_EQ(e.durationMinutes(), 0);
             EXPECT_EQ(e.dateQualifier(), DatePrecision::Exact);
             EXPECT_TRUE(e.parentId().isNull());
             EXPECT_TRUE(e.locationId().isNull());
             EXPECT_TRUE(e.participants().empty());
             EXPECT_TRUE(e.constraints().empty());
             EXPECT_TRUE(e.sceneIds().empty());
             EXPECT_FALSE(e.collapsed());
         }},
        {"negative duration reads as 0", R"({"durationMinutes": -60})",
         [](const TimelineEvent& e) { EXPECT_EQ(e.durationMinutes(), 0); }},
        {"fractional start reads as 0", R"({"startMinute": 12.5})",
         [](const TimelineEvent& e) { EXPECT_EQ(e.startMinute(), 0); }},
        {"start before the epoch", R"({"startMinute": -90})",
         [](const TimelineEvent& e) { EXPECT_EQ(e.startMinute(), -90); }},
        {"largest start is exact", R"({"startMinute": 9223372036854775807})",
         [](const TimelineEvent& e) {
             // This is 2 to the power 63, minus 1. A double has 53 bits of precision and would
             // round it up to 2 to the power 63, so the number has to be read as an integer.
             EXPECT_EQ(e.startMinute(), std::numeric_limits<std::int64_t>::max());
         }},
        {"duration beyond 64 bits reads as 0", R"({"durationMinutes": 1e30})",
         [](const TimelineEvent& e) { EXPECT_EQ(e.durationMinutes(), 0); }},
        {"start as text reads as 0", R"({"startMinute": "90"})",
         [](const TimelineEvent& e) { EXPECT_EQ(e.startMinute(), 0); }},
        {"ordinal beyond 32 bits is clamped", R"({"ordinal": 3000000000})",
         [](const TimelineEvent& e) {
             // An ordinal that is too large is held at the nearest limit, 2147483647, unlike a
             // duration that is too large, which becomes 0.
             EXPECT_EQ(e.ordinal(), std::numeric_limits<std::int32_t>::max());
         }},
        {"negative ordinal beyond 32 bits is clamped", R"({"ordinal": -3000000000})",
         [](const TimelineEvent& e) {
             EXPECT_EQ(e.ordinal(), std::numeric_limits<std::int32_t>::min());
         }},
        {"capitalised precision reads as exact", R"({"dateQualifier": "Circa"})",
         [](const TimelineEvent& e) { EXPECT_EQ(e.dateQualifier(), DatePrecision::Exact); }},
        {"precision name", R"({"dateQualifier": "during"})",
         [](const TimelineEvent& e) { EXPECT_EQ(e.dateQualifier(), DatePrecision::During); }},
        {"participants that are no id are skipped", participants,
         [](const TimelineEvent& e) {
             // Of the four entries the empty text, the text that is no id and the number 12 are
             // dropped. No null id is left in their place.
             EXPECT_EQ(e.participants(), std::vector<core::ContentId>{fixtureId(5)});
             EXPECT_EQ(written(e).value(QLatin1String("participants")).toArray(),
                       QJsonArray{fixtureId(5).toString()});
         }},
        {"bad constraints are dropped, the rest keep their order",
         R"({"constraints": [
              {"otherId": "00000000-0000-4000-8000-000000000001", "kind": "before"},
              {"otherId": "00000000-0000-4000-8000-000000000002", "kind": "Before"},
              {"otherId": "", "kind": "after"},
              "not an object",
              {"otherId": "00000000-0000-4000-8000-000000000003", "kind": "during"}]})",
         [](const TimelineEvent& e) {
             // Only the first and the last of the five entries remain. An unknown kind such as
             // "Before" drops the whole constraint, as does an empty id; neither is replaced by a
             // default.
             EXPECT_EQ(e.constraints(),
                       (std::vector<core::TimelineEventConstraint>{
                           {fixtureId(1), EventRelation::Before},
                           {fixtureId(3), EventRelation::During}}));
         }},
        {"keys of the wrong type", R"({"title": 5, "collapsed": "true", "sceneIds": "x",
                                      "timelineId": 3, "participants": {}})",
         [](const TimelineEvent& e) {
             EXPECT_TRUE(e.title().isEmpty());
             // The text "true" is not taken as a boolean, so the flag stays off.
             EXPECT_FALSE(e.collapsed());
             EXPECT_TRUE(e.sceneIds().empty());
             EXPECT_TRUE(e.timelineId().isNull());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = timelineEventFromJson(fixtureId(99), parseObject(c.json.c_str()));
        ASSERT_TRUE(event);
        // The id comes from the argument and not from the JSON: the first case even carries "x" as
        // its id.
        EXPECT_EQ(event->id(), fixtureId(99));
        c.check(*event);
    }
}

TEST(TimelineFileTest, OptionalEventKeysAreLeftOut)
{
    const TimelineEvent event(fixtureId(1), {}, QStringLiteral("Dawn"));
    // Comparing whole objects shows which keys are optional. Participants are written even when
    // empty, but scene ids, constraints, the collapsed flag and an exact date qualifier are left
    // out. The null timeline id becomes an empty string.
    const QJsonObject expected = parseObject(R"({
        "timelineId": "", "title": "Dawn", "startMinute": 0, "durationMinutes": 0,
        "ordinal": 0, "participants": [], "locationId": "", "description": ""})");
    EXPECT_EQ(written(event), expected);

    TimelineEvent circa(fixtureId(1), {}, {});
    circa.setDateQualifier(DatePrecision::Circa);
    EXPECT_EQ(written(circa).value(QLatin1String("dateQualifier")), "circa");

    // The value 7 has no name of its own, so the writer falls back to "after". The reader is
    // stricter and drops a constraint whose kind it does not know.
    circa.setConstraints({{fixtureId(2), static_cast<EventRelation>(7)}});
    EXPECT_EQ(written(circa)[QLatin1String("constraints")][0][QLatin1String("kind")], "after");
}

TEST(TimelineFileTest, ReadingTimelines)
{
    const auto missing = timelineFromJson(fixtureId(1), parseObject(R"({"title": "Main"})"));
    EXPECT_EQ(missing->title(), "Main");
    EXPECT_EQ(missing->sortIndex(), 0);
    const auto fraction = timelineFromJson(fixtureId(1), parseObject(R"({"sortIndex": 2.5})"));
    EXPECT_EQ(fraction->sortIndex(), 0);
    // The value 4294967296 is 2 to the power 32. A sort index out of range reads as 0 and is not
    // clamped as an event's ordinal is.
    const auto outOfRange =
        timelineFromJson(fixtureId(1), parseObject(R"({"sortIndex": 4294967296})"));
    EXPECT_EQ(outOfRange->sortIndex(), 0);
}

} // namespace
} // namespace ks::app
