/*
 * Checks the search for contradictions in a story's timeline: people in two places at once, events
 * outside a lifespan, journeys too short for the routes on the maps, broken relations between
 * events, and broken rules about field values. validateTimeline reads a project, with or without
 * its mounted libraries, and returns conflicts whose order and wording are compared exactly. It
 * can also work from a TimelineObjects record that is kept up to date by change sets, and one test
 * holds both ways against each other. Relations and rules have functions of their own, tested here
 * on small inputs.
 */
#include "app/timeline/continuitychecker.h"
#include "app/timeline/timelineobjects.h"
#include "core/changeset.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <vector>

namespace ks::app {

// Has to be in the namespace of TimelineConflict for GoogleTest to find it by argument-dependent
// lookup.
void PrintTo(const TimelineConflict& conflict, std::ostream* os)
{
    *os << '"' << conflict.description.toStdString() << "\" [";
    // The last three characters are enough to tell the small numbered test ids apart.
    for (const core::ContentId& id : conflict.eventIds)
        *os << ' ' << id.toString().right(3).toStdString();
    *os << " ]";
}

namespace {

using test::addEntity;
using test::addEvent;
using test::addObject;
using test::tid;

// The number 0 is used for a null target.
core::TimelineEventConstraint constraint(int other, core::EventRelation relation)
{
    return {tid(other), relation};
}

core::Map& addMap(core::Project& project, int number, std::vector<core::MapRoute> routes)
{
    auto& map = addObject<core::Map>(project, tid(number), QStringLiteral("Map"));
    map.setRoutes(std::move(routes));
    return map;
}

// Travel time follows from the distance: 2.5 is 30 minutes in the cases below, so one unit takes
// 12 minutes.
core::MapRoute route(int from, int to, double distance)
{
    return {tid(from), tid(to), distance};
}

// Places 50 ("Harbour") and 51 ("Keep") and the character 10 ("Ann") exist in every case.
void addPlacesAndAnn(core::Project& project)
{
    addEntity(project, 10, QStringLiteral("Ann"));
    addEntity(project, 50, QStringLiteral("Harbour"));
    addEntity(project, 51, QStringLiteral("Keep"));
}

TEST(ValidateTimelineTest, ReportsEachCheckInItsOrder)
{
    struct Case
    {
        const char* name;
        // Runs after the shared places and Ann have been added, so it may look them up and change
        // them.
        std::function<void(core::Project&)> build;
        std::vector<TimelineConflict> expected;
    };
    // The two numbers after an event's title are its start and its duration, followed by the place
    // and the participants. A place of 0 means none is set.
    const std::vector<Case> cases = {
        {"no events", [](core::Project&) {}, {}},
        {"missing location still counts as a place",
         [](core::Project& p) {
             // Place 70 does not exist, yet it still differs from 51. The spans 0 to 60 and 30 to
             // 90 overlap, so the event is reported for its place and Ann for being in two.
             addEvent(p, 1, "Feast", 0, 60, 70, {10});
             addEvent(p, 2, "Duel", 30, 60, 51, {10});
         },
         {{"\"Feast\" happens at a location that no longer exists.", {tid(1)}},
          {"Ann is in two places at once: \"Feast\" and \"Duel\".", {tid(1), tid(2)}}}},
        {"missing participants: repeats once, nulls never",
         [](core::Project& p) { addEvent(p, 1, "Raid", 0, 10, 0, {60, 0, 60, 61, 10, 0}); },
         {{"\"Raid\" lists a participant that no longer exists.", {tid(1)}},
          {"\"Raid\" lists a participant that no longer exists.", {tid(1)}}}},
        {"untitled event and percent signs are not expanded again",
         [](core::Project& p) {
             // The name holds a placeholder on purpose: filling in the message one argument at a
             // time would replace it with an event title.
             p.findAs<core::Entity>(tid(10))->setName(QStringLiteral("Ann %2"));
             addEvent(p, 1, "", 0, 60, 50, {10});
             // Ann is listed twice here but must be reported once. The event is an instant, inside
             // the span of the first one.
             addEvent(p, 2, "50%3 off", 10, 0, 51, {10, 10});
         },
         {{"Ann %2 is in two places at once: \"Untitled event\" and \"50%3 off\".",
           {tid(1), tid(2)}}}},
        {"participant that is not an entity is named generically",
         [](core::Project& p) {
             // The id resolves, so the participant is not missing; but a document is no entity,
             // and the message falls back to "An entity".
             addObject<core::Document>(p, tid(20), core::DocumentKind::Note, "Crowd");
             addEvent(p, 1, "A", 0, 60, 50, {20});
             addEvent(p, 2, "B", 0, 60, 51, {20});
         },
         {{"An entity is in two places at once: \"A\" and \"B\".", {tid(1), tid(2)}}}},
        {"instant at a span's start overlaps, at its end does not",
         [](core::Project& p) {
             // Spans include their start and exclude their end: the instant at 0 falls within 0 to
             // 60, the instant at 60 does not.
             addEvent(p, 1, "Long", 0, 60, 50, {10});
             addEvent(p, 2, "At start", 0, 0, 51, {10});
             addEvent(p, 3, "At end", 60, 0, 51, {10});
         },
         {{"Ann is in two places at once: \"Long\" and \"At start\".", {tid(1), tid(2)}}}},
        {"events of different timelines are compared, same place never conflicts",
         [](core::Project& p) {
             addEvent(p, 1, "A", 0, 60, 50, {10});
             // Neither another timeline nor an approximate date exempts an event from the
             // comparison. A and C overlap as well, but share place 50.
             addEvent(p, 2, "B", 10, 60, 51, {10}).setTimelineId(tid(901));
             addEvent(p, 3, "C", 10, 60, 50, {10});
             p.findAs<core::TimelineEvent>(tid(2))->setDateQualifier(
                 core::DatePrecision::Circa);
         },
         {{"Ann is in two places at once: \"A\" and \"B\".", {tid(1), tid(2)}},
          {"Ann is in two places at once: \"B\" and \"C\".", {tid(2), tid(3)}}}},
        {"lifespan: birth conflict before death conflict, the very minutes are fine",
         [](core::Project& p) {
             auto& ann = *p.findAs<core::Entity>(tid(10));
             // "Whole" runs from 50 to 250 and so crosses both birth and death. "Born" starts at
             // exactly 100 and "Dies" ends at 150 + 50 = 200; both are allowed.
             ann.setBirthInstant(100);
             ann.setDeathInstant(200);
             addEvent(p, 1, "Whole", 50, 200, 0, {10});
             addEvent(p, 2, "Born", 100, 0, 0, {10});
             addEvent(p, 3, "Dies", 150, 50, 0, {10});
         },
         {{"Ann takes part in \"Whole\" before being born.", {tid(1)}},
          {"Ann takes part in \"Whole\" after death.", {tid(1)}}}},
        {"no birth instant never gives a birth conflict",
         [](core::Project& p) {
             // A missing birth must not be read as minute 0, or this event at -500 would come
             // before it.
             p.findAs<core::Entity>(tid(10))->setDeathInstant(0);
             addEvent(p, 1, "Early", -500, 10, 0, {10});
         },
         {}},
        {"travel: gap 0 with a 30-minute route, earlier by start not by id",
         [](core::Project& p) {
             // The journey needs 30 minutes and the gap is 0. Ids and start times run in opposite
             // order here, so the expected pair (2, 1) proves that events are paired by start.
             addMap(p, 80, {route(50, 51, 2.5)});
             addEvent(p, 1, "Later", 60, 60, 51, {10});
             addEvent(p, 2, "Earlier", 0, 60, 50, {10});
         },
         {{"Ann cannot travel from Harbour to Keep in time between \"Earlier\" and \"Later\".",
           {tid(2), tid(1)}}}},
        {"travel: a route of time 0, or a time equal to the gap, is fine",
         [](core::Project& p) {
             // A distance of 0 takes no time, so a gap of 0 is enough.
             addMap(p, 80, {route(50, 51, 0.0)});
             addEvent(p, 1, "A", 0, 60, 50, {10});
             addEvent(p, 2, "B", 60, 60, 51, {10});
             // Bo leaves at 60 and arrives at 90; the gap of 30 equals the 30 minutes for 2.5. He
             // and the mill are added after the events that use them, which is fine because the
             // check runs on the finished project.
             addEvent(p, 3, "C", 0, 60, 50, {11});
             addEvent(p, 4, "D", 90, 60, 52, {11});
             addEntity(p, 11, "Bo");
             addEntity(p, 52, "Mill");
             addMap(p, 81, {route(50, 52, 2.5)});
         },
         {}},
        {"travel: fastest of both directions over all maps",
         [](core::Project& p) {
             // The direct route takes 120 minutes, the one stored in the other direction on the
             // second map 48. The shorter one counts both ways: 47 minutes from A to B are one too
             // few, while the 48 from B to C are just enough.
             addMap(p, 80, {route(50, 51, 10.0)});
             addMap(p, 81, {route(51, 50, 4.0)});
             addEvent(p, 1, "A", 0, 0, 50, {10});
             addEvent(p, 2, "B", 47, 0, 51, {10});
             addEvent(p, 3, "C", 95, 0, 50, {10});
         },
         {{"Ann cannot travel from Harbour to Keep in time between \"A\" and \"B\".",
           {tid(1), tid(2)}}}},
        {"travel: negative distances, loops and unlinked places add nothing",
         [](core::Project& p) {
             // None of these may count as a link between 50 and 51: a negative distance, a loop,
             // and a route with a null end. A and B are one minute apart, so a time taken from any
             // of them would be likely to show up as a conflict.
             addMap(p, 80, {route(50, 51, -1.0), route(50, 50, 100.0), route(0, 51, 100.0)});
             addEvent(p, 1, "A", 0, 0, 50, {10});
             addEvent(p, 2, "B", 1, 0, 51, {10});
         },
         {}},
        {"relations: broken ones named, edge cases hold",
         [](core::Project& p) {
             // The siege runs from 100 to 200. The parley starts at 200, which is already after
             // it.
             addEvent(p, 1, "Siege", 100, 100);
             addEvent(p, 2, "Parley", 200, 10).setConstraints(
                 {constraint(1, core::EventRelation::After)});
             // The sortie runs from 99 to 200: it starts too early to be during the siege and ends
             // too late to be before it. The targets in between, the event itself, a null id and
             // an unknown id, are skipped. The two conflicts come in the order of the constraints.
             addEvent(p, 3, "Sortie", 99, 101).setConstraints(
                 {constraint(1, core::EventRelation::During),
                  constraint(3, core::EventRelation::Before),
                  constraint(0, core::EventRelation::After),
                  constraint(77, core::EventRelation::After),
                  constraint(1, core::EventRelation::Before)});
             // An equal span counts as during.
             addEvent(p, 4, "Same", 100, 100).setConstraints(
                 {constraint(1, core::EventRelation::During)});
         },
         {{"\"Sortie\" must happen during \"Siege\", but does not.", {tid(3), tid(1)}},
          {"\"Sortie\" must end before \"Siege\", but does not.", {tid(3), tid(1)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        addPlacesAndAnn(project);
        c.build(project);
        EXPECT_EQ(validateTimeline(project, nullptr), c.expected);
    }
}

TEST(ValidateTimelineTest, ResolvesThroughMountedLibrariesOnlyWhenGiven)
{
    test::TempDir folder;
    core::Project library;
    auto& sage = addEntity(library, 10, QStringLiteral("Sage"));
    sage.setBirthInstant(50);
    addEntity(library, 50, QStringLiteral("Harbour"));
    addEntity(library, 51, QStringLiteral("Keep"));
    // A distance of 5.0 takes 60 minutes, twice the gap between the two events below.
    addMap(library, 80, {route(50, 51, 5.0)});
    // An event of the library is never checked itself.
    addEvent(library, 30, "Library event", 0, 10, 99, {98});

    core::Project project;
    addEvent(project, 1, "A", 0, 0, 50, {10});
    addEvent(project, 2, "B", 30, 0, 51, {10});
    MountedLibraries libraries;
    test::mountLibrary(folder, QStringLiteral("lib"), library, project, libraries);

    // People, places and routes come from the library, while the events are the project's own.
    // Sage is born at 50, so both events are too early, and lifespans are reported before travel.
    const std::vector<TimelineConflict> withLibraries = {
        {"Sage takes part in \"A\" before being born.", {tid(1)}},
        {"Sage takes part in \"B\" before being born.", {tid(2)}},
        {"Sage cannot travel from Harbour to Keep in time between \"A\" and \"B\".",
         {tid(1), tid(2)}},
    };
    EXPECT_EQ(validateTimeline(project, &libraries), withLibraries);

    // Without the library neither the places nor Sage can be found. With nobody to look up, the
    // birth and travel conflicts disappear, and each event reports its place before its
    // participant.
    const std::vector<TimelineConflict> alone = {
        {"\"A\" happens at a location that no longer exists.", {tid(1)}},
        {"\"A\" lists a participant that no longer exists.", {tid(1)}},
        {"\"B\" happens at a location that no longer exists.", {tid(2)}},
        {"\"B\" lists a participant that no longer exists.", {tid(2)}},
    };
    EXPECT_EQ(validateTimeline(project, nullptr), alone);
}

// A record of the events and maps, read once and then told of each edit, finds what a walk of
// every object finds: a project map hiding a library's, the library's showing again once the
// project's goes, a new event, a library event never counted.
TEST(ValidateTimelineTest, ARecordFollowedEditByEditFindsWhatAWalkFinds)
{
    test::TempDir folder;
    core::Project library;
    auto& sage = addEntity(library, 10, QStringLiteral("Sage"));
    sage.setBirthInstant(50);
    addEntity(library, 50, QStringLiteral("Harbour"));
    addEntity(library, 51, QStringLiteral("Keep"));
    addMap(library, 80, {route(50, 51, 5.0)});
    addEvent(library, 30, "Library event", 0, 10, 99, {98});

    core::Project project;
    addEvent(project, 1, "A", 0, 0, 50, {10});
    addEvent(project, 2, "B", 30, 0, 51, {10});
    MountedLibraries libraries;
    test::mountLibrary(folder, QStringLiteral("lib"), library, project, libraries);

    TimelineObjects objects;
    objects.read(project, libraries);
    EXPECT_EQ(objects.events(), (std::set<core::ContentId>{tid(1), tid(2)}));
    // Tells the record which ids were touched, then expects the same conflicts from it as from a
    // full walk. The project has to be changed before the call, and the list has to name each
    // object added or removed since the last one.
    const auto followed = [&](const char* step, const std::vector<core::ContentId>& touched) {
        core::ChangeSet edits;
        for (const core::ContentId& id : touched)
            edits.touchObject(id);
        EXPECT_TRUE(objects.follow(project, libraries, edits));
        EXPECT_EQ(validateTimeline(project, libraries, objects),
                  validateTimeline(project, &libraries))
            << step;
    };
    followed("as read", {});
    // Two births and one journey. The fixed number guards against both ways agreeing on a wrong or
    // empty answer.
    EXPECT_EQ(validateTimeline(project, libraries, objects).size(), 3u);

    // This map has the id of the library's map but no routes. It hides the 60-minute route, so the
    // travel conflict goes and two remain.
    addObject<core::Map>(project, tid(80), QStringLiteral("The project's map"));
    followed("a project map hides the library's", {tid(80)});
    EXPECT_EQ(validateTimeline(project, libraries, objects).size(), 2u);

    // The project's map is gone, yet its id still has to be reported: that is how the record
    // learns that the library's map counts again.
    project.takeObject(tid(80));
    followed("the library's map shows again", {tid(80)});
    EXPECT_EQ(validateTimeline(project, libraries, objects).size(), 3u);

    // One added and one removed event share a single change set, so the record must handle both in
    // one step.
    addEvent(project, 3, "C", 60, 0, 50, {10});
    project.takeObject(tid(2));
    followed("an event added, another removed", {tid(3), tid(2)});
    EXPECT_EQ(objects.events(), (std::set<core::ContentId>{tid(1), tid(3)}));
}

// Works on plain records, without a project. Unlike addEvent, these hold a start and an end, not a
// duration.
TEST(FindConstraintViolationsTest, InclusiveTestsAndIgnoredTargets)
{
    using R = core::EventRelation;
    struct Case
    {
        const char* name;
        std::vector<ConstrainedEvent> events;
        std::vector<ConstraintViolation> expected;
    };
    // The limits are inclusive: after needs a start at or past the other's end, so 60 passes and
    // 59 fails; before needs an end at or ahead of the other's start; during needs both ends
    // within the other's span. In the last case event 1 is listed again after event 2 and now ends
    // at 50. Event 2 starts at 20, which would satisfy the old end of 10 but not the new one, so
    // the whole list has to be read before a constraint is judged.
    const std::vector<Case> cases = {
        {"after holds from the other's end",
         {{tid(1), 0, 60, {}}, {tid(2), 60, 70, {constraint(1, R::After)}}},
         {}},
        {"after fails one minute early",
         {{tid(1), 0, 60, {}}, {tid(2), 59, 70, {constraint(1, R::After)}}},
         {{tid(2), tid(1), R::After}}},
        {"before holds up to the other's start, fails past it",
         {{tid(1), 100, 160, {}},
          {tid(2), 40, 100, {constraint(1, R::Before)}},
          {tid(3), 40, 101, {constraint(1, R::Before)}}},
         {{tid(3), tid(1), R::Before}}},
        {"during holds for equal spans, fails starting a minute earlier",
         {{tid(1), 0, 60, {}},
          {tid(2), 0, 60, {constraint(1, R::During)}},
          {tid(3), -1, 59, {constraint(1, R::During)}}},
         {{tid(3), tid(1), R::During}}},
        {"during fails ending a minute after its container, or outlasting it",
         {{tid(1), 0, 60, {}},
          {tid(2), 1, 61, {constraint(1, R::During)}},
          {tid(3), 0, 120, {constraint(1, R::During)}},
          {tid(4), 10, 50, {constraint(1, R::During)}}},
         {{tid(2), tid(1), R::During}, {tid(3), tid(1), R::During}}},
        {"self, null and unknown targets are skipped",
         {{tid(1), 0, 60, {constraint(1, R::After), constraint(0, R::After),
                           constraint(9, R::During)}}},
         {}},
        {"a later record with the same id replaces the earlier one",
         {{tid(1), 0, 10, {}}, {tid(2), 20, 30, {constraint(1, R::After)}},
          {tid(1), 0, 50, {}}},
         {{tid(2), tid(1), R::After}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findConstraintViolations(c.events), c.expected);
    }
}

TEST(CheckContinuityRulesTest, EvaluatesRulesAgainstPlainAndTimedValues)
{
    using Cmp = core::ContinuityComparison;
    struct Case
    {
        const char* name;
        core::ContinuityRule rule;
        std::vector<TimelineConflict> expected;
    };
    // Without an instant the rule is checked against the plain value of the field; with one,
    // against the timed value in force at that minute.
    const auto rule = [](QString name, int entity, QString key, Cmp cmp, QString value,
                         std::optional<std::int64_t> instant = std::nullopt) {
        return core::ContinuityRule{QString(), name, tid(entity), key, cmp, value, instant};
    };
    // The rank shows how instants work: at 150 the value set at 100 applies, so it is "major",
    // while at 10 no timed value has begun and the plain "captain" is used. An unset field breaks
    // a rule that demands a value and satisfies one that forbids it. A rule without a name is
    // reported under its field key.
    const std::vector<Case> cases = {
        {"equal value holds", rule("Eyes", 10, "eyes", Cmp::Equals, "green"), {}},
        {"comparison is exact",
         rule("Eyes", 10, "eyes", Cmp::Equals, "Green"),
         {{"Rule \"Eyes\": Ann's eyes must be \"Green\", but is \"green\".", {tid(10)}}}},
        {"must be on an unset field",
         rule("Scar", 10, "scar", Cmp::Equals, "left"),
         {{"Rule \"Scar\": Ann's scar must be \"left\", but is \"(unset)\".", {tid(10)}}}},
        {"must not be on an unset field holds", rule("Scar", 10, "scar", Cmp::NotEquals, "x"),
         {}},
        {"must not be, label falls back to the key",
         rule("", 10, "eyes", Cmp::NotEquals, "green"),
         {{"Rule \"eyes\": Ann's eyes must not be \"green\", but is \"green\".", {tid(10)}}}},
        {"instant reads the timed value in force",
         rule("Rank", 10, "rank", Cmp::Equals, "captain", 150),
         {{"Rule \"Rank\": Ann's rank must be \"captain\", but is \"major\".", {tid(10)}}}},
        {"instant before every timed value reads the plain value",
         rule("Rank", 10, "rank", Cmp::Equals, "captain", 10), {}},
        {"missing entity",
         rule("Gone", 77, "x", Cmp::Equals, "y"),
         {{"Rule \"Gone\" refers to an entity that is no longer in the project.", {tid(77)}}}},
        {"an object that is not an entity is missing too",
         rule("Doc", 20, "x", Cmp::Equals, "y"),
         {{"Rule \"Doc\" refers to an entity that is no longer in the project.", {tid(20)}}}},
        {"percent signs in values stay literal",
         rule("%2", 10, "eyes", Cmp::Equals, "%1"),
         {{"Rule \"%2\": Ann's eyes must be \"%1\", but is \"green\".", {tid(10)}}}},
    };
    // The cases share this project, which works because checking a rule leaves it as it is.
    core::Project project;
    auto& ann = addEntity(project, 10, QStringLiteral("Ann"));
    ann.setValue(QStringLiteral("eyes"), QStringLiteral("green"));
    ann.setValue(QStringLiteral("rank"), QStringLiteral("captain"));
    // "major" applies from 100 until "general" takes over at 200.
    ann.setTimedValues({{QStringLiteral("rank"), 100, QStringLiteral("major")},
                        {QStringLiteral("rank"), 200, QStringLiteral("general")}});
    // Makes id 20 exist without being an entity, for the rule named "Doc".
    addObject<core::Document>(project, tid(20), core::DocumentKind::Note, QStringLiteral("D"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each rule is checked on its own, so a conflict can come from no other row.
        EXPECT_EQ(checkContinuityRules(project, {c.rule}), c.expected);
    }
}

TEST(CheckContinuityRulesTest, EntitiesOfLibrariesDoNotCount)
{
    test::TempDir folder;
    core::Project library;
    addEntity(library, 10, QStringLiteral("Sage"));
    core::Project project;
    MountedLibraries libraries;
    // Mounting must make no difference here: the check takes the project alone, and Sage lives in
    // the library.
    test::mountLibrary(folder, QStringLiteral("lib"), library, project, libraries);
    const core::ContinuityRule rule{QString(), "R", tid(10), "k", {}, "v", std::nullopt};
    const std::vector<TimelineConflict> expected = {
        {"Rule \"R\" refers to an entity that is no longer in the project.", {tid(10)}}};
    // Passing the same rule twice gives two conflicts; repeats are not merged.
    EXPECT_EQ(checkContinuityRules(project, {rule, rule}),
              (std::vector<TimelineConflict>{expected[0], expected[0]}));
}

} // namespace
} // namespace ks::app
