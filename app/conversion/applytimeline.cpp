// Applying a conversion's dated events and eras, read in the project's calendar. A calendar
// the notes imply is only reported, never applied.

#include "app/conversion/conversionapplier.h"

#include "core/entity.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "core/timelinesettings.h"

namespace ks::app {

// Only builds commands and report lines; events and eras reach the project when the composite
// command is pushed. A proposal with neither returns before the search below.
void ConversionApplier::applyTimeline()
{
    if (proposal.timelineEvents.empty() && proposal.eras.empty())
        return;
    core::ContentId timeline;
    // The first Timeline in the order of project.ids() receives every proposed event; any further
    // timelines are left alone.
    for (const core::ContentId& id : project.ids()) {
        const core::ContentObject* object = project.find(id);
        if (object && object->kind() == core::ObjectKind::Timeline) {
            timeline = id;
            break;
        }
    }
    // Eras belong to the project rather than to a timeline object, so a proposal with eras alone
    // creates no timeline and the id stays null.
    if (timeline.isNull() && !proposal.timelineEvents.empty()) {
        auto created = std::make_unique<core::Timeline>(core::ContentId::generate(),
                                                        QStringLiteral("Imported Timeline"));
        // The id has to be read before the move, because created is null once addObject has taken
        // it.
        timeline = created->id();
        addObject(std::move(created));
        ++report.timelines;
    }
    for (const ProposedTimelineEvent& event : proposal.timelineEvents)
        addEvent(timeline, event);
    applyEras();
    if (!proposal.calendarHint.trimmed().isEmpty())
        skip(QStringLiteral("The notes mention a calendar ('%1'); it was NOT applied "
                            "automatically -- review Edit Calendar if the world uses one.")
                 .arg(proposal.calendarHint));
}

void ConversionApplier::addEvent(const core::ContentId& timeline,
                                 const ProposedTimelineEvent& proposed)
{
    // The start date is the one date an event cannot do without; nothing has been built yet, so
    // leaving here adds no command and no count.
    const auto start = readDate(proposed.when);
    if (!start) {
        skip(QStringLiteral("Event '%1': date '%2' was not understood, so the event was skipped.")
                 .arg(proposed.title, proposed.when));
        return;
    }
    auto event = std::make_unique<core::TimelineEvent>(core::ContentId::generate(), timeline,
                                                       proposed.title);
    event->setStartMinute(*start);
    // With a start at minute 1000 and an end at minute 1600 the duration is 600. An end that is
    // blank, unreadable, equal to the start or earlier leaves the duration unset, and the event is
    // still added.
    if (const auto end = readDate(proposed.until); end && *end > *start)
        event->setDurationMinutes(*end - *start);
    if (!proposed.description.isEmpty())
        event->setDescription(proposed.description);
    std::vector<core::ContentId> participants;
    // A name that findEntity does not know is left out without a report line, and the event keeps
    // the participants that were found.
    for (const QString& name : proposed.participants)
        if (const core::Entity* entity = findEntity(name))
            participants.push_back(entity->id());
    if (!participants.empty())
        event->setParticipants(std::move(participants));
    if (!proposed.location.isEmpty())
        if (const core::Entity* location = findEntity(proposed.location))
            event->setLocationId(location->id());
    addObject(std::move(event));
    ++report.events;
}

void ConversionApplier::applyEras()
{
    // Works on a copy of the existing eras, since the command takes the complete list: the old
    // eras have to be in it along with the new ones.
    std::vector<core::TimelineEra> eras = project.timelineEras();
    bool changed = false;
    for (const ProposedEra& proposed : proposal.eras) {
        const QString key = applyKey(proposed.name);
        // The search covers eras added earlier in this loop too, so "Age of Ash" followed by " age
        // of ash" gives one era. A first entry skipped for its dates was not added and does not
        // block a later one of the same name.
        const bool present = std::any_of(eras.cbegin(), eras.cend(), [&key](const auto& era) {
            return applyKey(era.name) == key;
        });
        if (present)
            continue;
        const auto start = readDate(proposed.from);
        const auto end = readDate(proposed.to);
        // Unlike an event, an era needs both dates.
        if (!start || !end) {
            skip(QStringLiteral("Era '%1': its dates were not understood, so it was skipped.")
                     .arg(proposed.name));
            continue;
        }
        eras.push_back({proposed.name, *start, *end, QString()});
        ++report.eras;
        changed = true;
    }
    if (changed)
        commands.push_back(
            std::make_unique<core::SetTimelineErasCommand>(&project, std::move(eras)));
}

} // namespace ks::app
