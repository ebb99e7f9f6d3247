/*
 * Looks for contradictions among timeline events, the entities taking part and the routes on maps,
 * and reports each as a sentence with the ids it concerns. Both validateTimeline overloads set up
 * a Resolver, a list of events and a way to get the maps, then hand them to validateEvents, which
 * runs its checks one after another into a shared list, so findings are grouped by check. The
 * lists and tables built on the way hold plain pointers to objects owned elsewhere and serve only
 * during the call. checkContinuityRules is separate: it compares entity fields with stated rules
 * and does not look at events.
 */
#include "app/timeline/continuitychecker.h"

#include "app/storage/mountedlibraries.h"
#include "app/timeline/eventspans.h"
#include "app/timeline/timelineobjects.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/project.h"
#include "core/saturating.h"

#include <QLatin1String>

#include <functional>
#include <map>
#include <set>
#include <utility>

namespace ks::app {

namespace {

using core::ContentId;
using core::TimelineEvent;

// Resolves ids the way the checker was asked to: through the libraries when given.
class Resolver
{
public:
    // Keeps a reference and a pointer and owns neither, so it must not outlive the project or the
    // libraries. A null pointer means that the project alone is searched.
    Resolver(const core::Project& project, const MountedLibraries* libraries)
        : project_(project), libraries_(libraries)
    {
    }

    const core::ContentObject* find(const ContentId& id) const
    {
        // A null id is answered here, without a lookup.
        if (id.isNull())
            return nullptr;
        return libraries_ ? libraries_->findObject(project_, id) : project_.find(id);
    }

    // The kind is tested first because static_cast checks nothing by itself. An id of some other
    // kind of object gives null just like a missing one, so a participant can pass
    // checkDanglingReferences and still be skipped by checkLifespans.
    const core::Entity* entity(const ContentId& id) const
    {
        const core::ContentObject* object = find(id);
        return object && object->kind() == core::ObjectKind::Entity
                   ? static_cast<const core::Entity*>(object)
                   : nullptr;
    }

    // Every object find gives, in ascending id order, in one walk without a lookup each.
    void forEachObject(
        const std::function<void(const ContentId&, const core::ContentObject&)>& visit) const
    {
        if (libraries_) {
            libraries_->forEachObject(project_, visit);
            return;
        }
        for (const auto& [id, object] : project_.objects())
            visit(id, *object);
    }

private:
    const core::Project& project_;
    const MountedLibraries* libraries_;
};

// Falls back to a general wording when the id gives no entity or the entity has no name, so that a
// message never has a gap in it.
QString entityDisplayName(const Resolver& resolver, const ContentId& id)
{
    const core::Entity* entity = resolver.entity(id);
    if (!entity || entity->name().isEmpty())
        return QStringLiteral("An entity");
    return entity->name();
}

QString eventDisplayTitle(const TimelineEvent& event)
{
    return event.title().isEmpty() ? QStringLiteral("Untitled event") : event.title();
}

// Participant ids in listed order, without nulls and with repeats dropped.
std::vector<ContentId> distinctParticipants(const TimelineEvent& event)
{
    // The set spots repeats while the vector keeps the listed order, which also decides the order
    // of findings within an event.
    std::vector<ContentId> result;
    std::set<ContentId> seen;
    for (const ContentId& id : event.participants())
        if (!id.isNull() && seen.insert(id).second)
            result.push_back(id);
    return result;
}

// Takes the project's own events only; events held in libraries are not checked. Their order here
// carries over into the order of the findings.
std::vector<const TimelineEvent*> projectEvents(const core::Project& project)
{
    std::vector<const TimelineEvent*> events;
    for (const auto& [id, object] : project.objects())
        if (object->kind() == core::ObjectKind::TimelineEvent)
            events.push_back(static_cast<const TimelineEvent*>(object.get()));
    return events;
}

using ParticipantMap = std::map<ContentId, std::vector<const TimelineEvent*>>;

// Only participants that resolve to some object are keys; an event counts once per key.
ParticipantMap eventsByParticipant(const std::vector<const TimelineEvent*>& events,
                                   const Resolver& resolver)
{
    // Counting an event once per participant keeps it from being paired with itself in the checks
    // that compare every two events of a list. Participants that resolve to nothing are left to
    // checkDanglingReferences.
    ParticipantMap map;
    for (const TimelineEvent* event : events)
        for (const ContentId& id : distinctParticipants(*event))
            if (resolver.find(id))
                map[id].push_back(event);
    return map;
}

std::pair<std::int64_t, std::int64_t> span(const TimelineEvent& event)
{
    return {event.startMinute(), event.endMinute()};
}

using LocationPair = std::pair<ContentId, ContentId>;
using TravelTimeTable = std::map<LocationPair, double>;

// Puts the smaller id first, so that a route from A to B and a journey from B to A share one key.
LocationPair unorderedPair(const ContentId& a, const ContentId& b)
{
    return a < b ? LocationPair{a, b} : LocationPair{b, a};
}

// Every map the resolver finds, in one walk of every object.
std::vector<const core::Map*> everyMap(const Resolver& resolver)
{
    std::vector<const core::Map*> maps;
    resolver.forEachObject([&maps](const ContentId&, const core::ContentObject& object) {
        if (object.kind() == core::ObjectKind::Map)
            maps.push_back(static_cast<const core::Map*>(&object));
    });
    return maps;
}

// The maps are asked for only when some journey is to be timed.
using MapSource = std::function<std::vector<const core::Map*>()>;

// The shortest known travel time in minutes for each pair of places, over all maps given. Only
// direct routes count: A to B and B to C give no entry for A to C.
TravelTimeTable travelTimeTable(const std::vector<const core::Map*>& maps)
{
    TravelTimeTable table;
    for (const core::Map* map : maps) {
        const double speed = map->travelSpeedPerHour();
        // Written as a negation so that a speed that is not a number is skipped along with zero
        // and negative ones; the speed is a divisor below.
        if (!(speed > 0.0))
            continue;
        for (const core::MapRoute& route : map->routes()) {
            // "Not at least 0" also keeps a distance that is not a number out of the table.
            if (route.fromEntityId.isNull() || route.toEntityId.isNull()
                || route.fromEntityId == route.toEntityId || !(route.distance >= 0.0))
                continue;
            // Speed is per hour and event times are in minutes: a distance of 30 at speed 40 takes
            // 45 minutes.
            const double minutes = route.distance / speed * 60.0;
            const LocationPair key = unorderedPair(route.fromEntityId, route.toEntityId);
            const auto found = table.find(key);
            // Of several routes between the same two places the quickest stays, even when they
            // come from different maps: 90 minutes and then 60 leave 60.
            if (found == table.end())
                table.emplace(key, minutes);
            else if (minutes < found->second)
                found->second = minutes;
        }
    }
    return table;
}

void checkDanglingReferences(const std::vector<const TimelineEvent*>& events,
                             const Resolver& resolver, std::vector<TimelineConflict>& out)
{
    for (const TimelineEvent* event : events) {
        // An event without a location is no finding; only an id that leads nowhere is.
        if (!event->locationId().isNull() && !resolver.find(event->locationId()))
            out.push_back({QStringLiteral("\"%1\" happens at a location that no longer exists.")
                               .arg(eventDisplayTitle(*event)),
                           {event->id()}});
        // Two different missing participants give two findings with the same text, while one
        // missing participant listed twice gives one.
        for (const ContentId& id : distinctParticipants(*event))
            if (!resolver.find(id))
                out.push_back({QStringLiteral("\"%1\" lists a participant that no longer exists.")
                                   .arg(eventDisplayTitle(*event)),
                               {event->id()}});
    }
}

void checkTwoPlacesAtOnce(const ParticipantMap& participants, const Resolver& resolver,
                          std::vector<TimelineConflict>& out)
{
    for (const auto& [participant, list] : participants) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Starting after i compares each two events once: four events of a participant make
            // six pairs.
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const TimelineEvent& a = *list[i];
                const TimelineEvent& b = *list[j];
                // An event without a location says nothing about where the participant is, so its
                // pairs are passed over. Places are compared by id alone.
                if (a.locationId().isNull() || b.locationId().isNull()
                    || a.locationId() == b.locationId() || !spansOverlap(span(a), span(b)))
                    continue;
                // Reported per participant: when two people share the same two clashing events,
                // each of them gets a finding.
                out.push_back({QStringLiteral("%1 is in two places at once: \"%2\" and \"%3\".")
                                   .arg(entityDisplayName(resolver, participant),
                                        eventDisplayTitle(a), eventDisplayTitle(b)),
                               {a.id(), b.id()}});
            }
        }
    }
}

void checkLifespans(const std::vector<const TimelineEvent*>& events, const Resolver& resolver,
                    std::vector<TimelineConflict>& out)
{
    for (const TimelineEvent* event : events) {
        for (const ContentId& id : distinctParticipants(*event)) {
            const core::Entity* entity = resolver.entity(id);
            if (!entity)
                continue;
            const QString name = entityDisplayName(resolver, id);
            // A participant without a known birth skips this test, and likewise for death below.
            // Both may be reported for one event.
            const auto birth = entity->birthInstant();
            // Starting in the very minute of birth is allowed: with a birth at 1000, a start at
            // 1000 passes and one at 999 is reported.
            if (birth && event->startMinute() < *birth)
                out.push_back({QStringLiteral("%1 takes part in \"%2\" before being born.")
                                   .arg(name, eventDisplayTitle(*event)),
                               {event->id()}});
            const auto death = entity->deathInstant();
            // Tests the event's end, so an event that begins during the life but runs on past
            // death is reported, while one ending in the minute of death is not.
            if (death && event->endMinute() > *death)
                out.push_back({QStringLiteral("%1 takes part in \"%2\" after death.")
                                   .arg(name, eventDisplayTitle(*event)),
                               {event->id()}});
        }
    }
}

void checkTravelTimes(const ParticipantMap& participants, const Resolver& resolver,
                      const MapSource& maps, std::vector<TimelineConflict>& out)
{
    // Without an event that two could share, no route is worth reading.
    if (participants.empty())
        return;
    // This call is what collects the maps, so it stays behind the test for participants.
    const TravelTimeTable table = travelTimeTable(maps());
    if (table.empty())
        return;
    for (const auto& [participant, list] : participants) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const TimelineEvent* a = list[i];
                const TimelineEvent* b = list[j];
                // Overlapping events in different places are already reported by
                // checkTwoPlacesAtOnce; here only events apart in time matter.
                if (a->locationId().isNull() || b->locationId().isNull()
                    || a->locationId() == b->locationId() || spansOverlap(span(*a), span(*b)))
                    continue;
                // The list is not sorted by time, so each pair is put in order by its start. When
                // the starts are equal, the first of the pair counts as the earlier.
                const TimelineEvent* earlier = b->startMinute() < a->startMinute() ? b : a;
                const TimelineEvent* later = earlier == a ? b : a;
                const auto found =
                    table.find(unorderedPair(earlier->locationId(), later->locationId()));
                // Without a direct route between the places nothing is known about the journey,
                // and nothing is claimed.
                if (found == table.end())
                    continue;
                // Time left for the journey: from an end at 100 to a start at 130 there are 30
                // minutes. A route of 30 minutes just fits, one of 45 is reported. Saturating
                // keeps extreme dates from overflowing.
                const double gap = static_cast<double>(
                    core::saturatingSub(later->startMinute(), earlier->endMinute()));
                // The negated form also passes over a travel time that is not a number, as an
                // infinite distance at an infinite speed would give.
                if (!(found->second > gap))
                    continue;
                out.push_back(
                    {QStringLiteral("%1 cannot travel from %2 to %3 in time between \"%4\" and "
                                    "\"%5\".")
                         .arg(entityDisplayName(resolver, participant),
                              entityDisplayName(resolver, earlier->locationId()),
                              entityDisplayName(resolver, later->locationId()),
                              eventDisplayTitle(*earlier), eventDisplayTitle(*later)),
                     {earlier->id(), later->id()}});
            }
        }
    }
}

// The words follow the tests in findConstraintViolations: Before looks at the holder's end, After
// at its start. They are placed between the two titles in the message.
QString relationPhrase(core::EventRelation relation)
{
    switch (relation) {
    case core::EventRelation::Before:
        return QStringLiteral("must end before");
    case core::EventRelation::During:
        return QStringLiteral("must happen during");
    case core::EventRelation::After:
        break;
    }
    return QStringLiteral("must start after");
}

void checkRelations(const std::vector<const TimelineEvent*>& events,
                    std::vector<TimelineConflict>& out)
{
    // Copies ids, minutes and constraints into plain records, since findConstraintViolations works
    // without the event objects; the map beside it leads from an id back to the event for its
    // title.
    std::vector<ConstrainedEvent> records;
    records.reserve(events.size());
    std::map<ContentId, const TimelineEvent*> byId;
    for (const TimelineEvent* event : events) {
        records.push_back(
            {event->id(), event->startMinute(), event->endMinute(), event->constraints()});
        byId[event->id()] = event;
    }
    for (const ConstraintViolation& violation : findConstraintViolations(records)) {
        // at cannot fail here: a violation names the record it came from and another found among
        // the same records.
        const TimelineEvent* holder = byId.at(violation.eventId);
        const TimelineEvent* other = byId.at(violation.otherId);
        out.push_back({QStringLiteral("\"%1\" %2 \"%3\", but does not.")
                           .arg(eventDisplayTitle(*holder), relationPhrase(violation.relation),
                                eventDisplayTitle(*other)),
                       {violation.eventId, violation.otherId}});
    }
}

std::vector<TimelineConflict> validateEvents(const Resolver& resolver,
                                             const std::vector<const TimelineEvent*>& events,
                                             const MapSource& maps)
{
    std::vector<TimelineConflict> conflicts;
    checkDanglingReferences(events, resolver, conflicts);
    // Built once and shared by the two checks that compare a participant's events pair by pair.
    const ParticipantMap participants = eventsByParticipant(events, resolver);
    checkTwoPlacesAtOnce(participants, resolver, conflicts);
    checkLifespans(events, resolver, conflicts);
    checkTravelTimes(participants, resolver, maps, conflicts);
    checkRelations(events, conflicts);
    return conflicts;
}

} // namespace

std::vector<TimelineConflict> validateTimeline(const core::Project& project,
                                               const MountedLibraries* libraries)
{
    // Every finding is about one of the project's events: without any, nothing is walked.
    if (project.countOf(core::ObjectKind::TimelineEvent) == 0)
        return {};
    const Resolver resolver(project, libraries);
    // The map source holds the resolver by reference, which is fine as it is called only before
    // validateEvents returns. It walks every object, libraries included when given.
    return validateEvents(resolver, projectEvents(project),
                          [&resolver] { return everyMap(resolver); });
}

// Works from ids already collected in the objects argument, so neither the events nor the maps
// need a walk over the whole project.
std::vector<TimelineConflict> validateTimeline(const core::Project& project,
                                               const MountedLibraries& libraries,
                                               const TimelineObjects& objects)
{
    const Resolver resolver(project, &libraries);
    std::vector<const TimelineEvent*> events;
    events.reserve(objects.events().size());
    // An id that no longer leads to an event in the project is skipped without a finding.
    for (const ContentId& id : objects.events())
        if (const auto* event = project.findAs<TimelineEvent>(id))
            events.push_back(event);
    // Map ids go through the resolver and not the project alone, so maps from libraries bring in
    // their routes too.
    return validateEvents(resolver, events, [&resolver, &objects] {
        std::vector<const core::Map*> maps;
        for (const ContentId& id : objects.maps())
            if (const core::ContentObject* object = resolver.find(id);
                object && object->kind() == core::ObjectKind::Map)
                maps.push_back(static_cast<const core::Map*>(object));
        return maps;
    });
}

std::vector<ConstraintViolation> findConstraintViolations(
    const std::vector<ConstrainedEvent>& events)
{
    // Leads from an id to its position in the list; if an id occurs twice, the later record is the
    // one others are compared with.
    std::map<ContentId, std::size_t> index;
    for (std::size_t i = 0; i < events.size(); ++i)
        index[events[i].id] = i;

    std::vector<ConstraintViolation> violations;
    for (const ConstrainedEvent& a : events) {
        for (const core::TimelineEventConstraint& constraint : a.constraints) {
            // A constraint without a target, or on the event itself, is ignored, as is one whose
            // target is not in the list.
            if (constraint.otherId.isNull() || constraint.otherId == a.id)
                continue;
            const auto found = index.find(constraint.otherId);
            if (found == index.end())
                continue;
            const ConstrainedEvent& b = events[found->second];
            bool holds = true;
            switch (constraint.kind) {
            // Touching events satisfy After and Before: with b ending at 200, an a that starts at
            // 200 holds and one that starts at 199 does not.
            case core::EventRelation::After:
                holds = a.startMinute >= b.endMinute;
                break;
            case core::EventRelation::Before:
                holds = a.endMinute <= b.startMinute;
                break;
            case core::EventRelation::During:
                // Both bounds are inclusive, so two events with equal spans are each during the
                // other.
                holds = b.startMinute <= a.startMinute && a.endMinute <= b.endMinute;
                break;
            }
            // Each constraint is judged by itself: if one event says Before and the other says
            // After about the same pair, a clash gives two violations.
            if (!holds)
                violations.push_back({a.id, constraint.otherId, constraint.kind});
        }
    }
    return violations;
}

std::vector<TimelineConflict> checkContinuityRules(const core::Project& project,
                                                   const std::vector<core::ContinuityRule>& rules)
{
    std::vector<TimelineConflict> conflicts;
    for (const core::ContinuityRule& rule : rules) {
        // A rule without a name is shown by the key of its field.
        const QString label = rule.name.isEmpty() ? rule.fieldKey : rule.name;
        // Looks in the project alone, without libraries, so an entity held only in a library
        // counts as no longer there.
        const auto* entity = project.findAs<core::Entity>(rule.entityId);
        if (!entity) {
            conflicts.push_back(
                {QStringLiteral("Rule \"%1\" refers to an entity that is no longer in the "
                                "project.")
                     .arg(label),
                 {rule.entityId}});
            continue;
        }
        // With an instant the field is read as of that minute, otherwise its plain value is taken.
        // Either may give no value.
        const std::optional<QString> value = rule.instant
                                                 ? entity->valueAt(rule.fieldKey, *rule.instant)
                                                 : entity->value(rule.fieldKey);
        // A missing value equals nothing, not even an empty text in the rule, so it breaks an
        // "equals" rule and satisfies the opposite one.
        const bool equal = value && *value == rule.value;
        const bool mustEqual = rule.comparison == core::ContinuityComparison::Equals;
        // The rule holds when both agree: equal where it must be, or different where it must not
        // be.
        if (equal == mustEqual)
            continue;
        conflicts.push_back(
            {QStringLiteral("Rule \"%1\": %2's %3 %4 \"%5\", but is \"%6\".")
                 .arg(label, entity->name(), rule.fieldKey,
                      mustEqual ? QStringLiteral("must be") : QStringLiteral("must not be"),
                      rule.value, value ? *value : QStringLiteral("(unset)")),
             {rule.entityId}});
    }
    return conflicts;
}

} // namespace ks::app
