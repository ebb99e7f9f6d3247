/*
 * Reads a project's timelines as Markdown and pushes commands that add or change dated events.
 * Each tool resolves its arguments first (dates, entity names, the target timeline or event) and
 * pushes to the workspace's undo stack only once nothing can fail any more, so a refused call
 * leaves the project as it was. Objects marked as excluded from AI are neither listed nor editable
 * here. The McpListReads passed through all three tools is shared state: showing or creating an
 * event records its participants, and a later update merges against that record.
 */
#include "mcp/tools/data/timelinetools.h"

#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/saturating.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "mcp/tools/data/datalookup.h"
#include "mcp/server/session.h"
#include "mcp/server/worldlookup.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace ks::app::datatools {

namespace {

using core::ContentId;
using core::TimelineEvent;

// Minutes are a plain count that only the project's calendar can turn into a date, so every date
// in a reply goes through here.
QString formatMinute(const core::Project& project, std::int64_t minute)
{
    return project.calendar().formatMinute(minute);
}

// Half of the key that read, wrote and merge use for a participant list, next to the event's id.
// All three must use the same text, or an update would not find what an earlier read recorded.
const QString participantsList = QStringLiteral("participants");

// Ids rather than names go into the list records, so renaming an entity does not look like a
// change of participants.
QJsonArray participantIds(const std::vector<ContentId>& ids)
{
    QJsonArray json;
    for (const ContentId& id : ids)
        json.append(id.toString());
    return json;
}

// An id for which no name comes back is left out of the text, so the result can name fewer
// participants than the event holds, or be empty.
QString participantNames(Workspace& workspace, const std::vector<ContentId>& ids)
{
    QStringList names;
    for (const ContentId& id : ids) {
        const QString name = referencedEntityName(workspace, id);
        if (!name.isEmpty())
            names.append(name);
    }
    return names.join(QStringLiteral(", "));
}

// Builds one Markdown bullet, such as "- START to END -- **Title** (with A, B; at C):
// description", where each part with nothing to show is dropped along with its punctuation. Every
// piece is filled in separately and then appended, so a "%1" inside a title is never taken for a
// placeholder by a later arg().
QString eventLine(Workspace& workspace, const TimelineEvent& event)
{
    const core::Project& project = *workspace.project();
    QString line = QStringLiteral("- %1").arg(formatMinute(project, event.startMinute()));
    // A duration of 0 marks a moment: only the start is printed.
    if (event.durationMinutes() > 0)
        line += QStringLiteral(" to %1").arg(formatMinute(project, event.endMinute()));
    line += QStringLiteral(" -- **%1**").arg(event.title());

    QStringList details;
    if (const QString with = participantNames(workspace, event.participants()); !with.isEmpty())
        details.append(QStringLiteral("with %1").arg(with));
    if (const QString at = referencedEntityName(workspace, event.locationId()); !at.isEmpty())
        details.append(QStringLiteral("at %1").arg(at));
    if (!details.isEmpty())
        line += QStringLiteral(" (%1)").arg(details.join(QStringLiteral("; ")));

    // simplified() turns line breaks and runs of spaces into single spaces, which keeps the event
    // on one line and the list intact.
    if (!event.description().isEmpty())
        line += QStringLiteral(": %1").arg(event.description().simplified());
    return line;
}

// Events are not held by their timeline; each carries a timeline id, so the whole project is
// scanned once per timeline shown.
QString timelineSection(Workspace& workspace, const core::Timeline& timeline,
                        McpListReads& lists)
{
    core::Project& project = *workspace.project();
    std::vector<const TimelineEvent*> events;
    for (const ContentId& id : project.ids()) {
        const auto* event = project.findAs<TimelineEvent>(id);
        if (event && !event->aiExcluded() && event->timelineId() == timeline.id())
            events.push_back(event);
    }
    // Events come in order of their start. The sort is stable, so events starting on the same
    // minute keep the project's id order and the output does not shuffle between calls.
    std::stable_sort(events.begin(), events.end(), [](const auto* a, const auto* b) {
        return a->startMinute() < b->startMinute();
    });

    QStringList lines{QStringLiteral("## %1").arg(timeline.title())};
    if (events.empty())
        lines.append(QStringLiteral("No events on this timeline yet."));
    for (const TimelineEvent* event : events) {
        lines.append(eventLine(workspace, *event));
        // Records the full id list, including participants whose names the line left out, because
        // a later merge compares ids and not the text shown.
        lists.read({event->id(), participantsList}, participantIds(event->participants()));
    }
    return lines.join(QLatin1Char('\n'));
}

// Appends the entities the argument names, in order; blank names are skipped. On failure the
// error is written and the ids appended so far are the caller's to discard. An unknown name
// fails. What is no name at all (a list given as one text, an element that is an object) is
// never dropped without a word: it fails too, or, given `notStored`, is named there and left
// out.
bool resolveParticipants(Workspace& workspace, const QJsonValue& names,
                         std::vector<ContentId>& ids, QString& error,
                         QStringList* notStored = nullptr)
{
    // An argument that is absent or null means no participants and succeeds with ids untouched. An
    // update checks for the key first, so there a null counts as an empty list.
    if (names.isUndefined() || names.isNull())
        return true;
    if (!names.isArray()) {
        const QString problem =
            QStringLiteral("\"participants\" must be an array of entity names, not %1")
                .arg(jsonValueText(names));
        // With `notStored` the caller goes on and reports the problem in its reply; creating an
        // event passes it, updating one does not and so refuses the call.
        if (notStored) {
            notStored->append(problem);
            return true;
        }
        error = problem + u'.';
        return false;
    }
    for (const QJsonValue element : names.toArray()) {
        // Numbers pass as names, since an entity may be called "1984" and the argument may arrive
        // as the number 1984; scalarText turns it into text for the lookup.
        if (!element.isString() && !element.isDouble()) {
            const QString problem =
                QStringLiteral("the participant %1, which is no entity name")
                    .arg(jsonValueText(element));
            if (notStored) {
                notStored->append(problem);
                continue;
            }
            error = QStringLiteral("Every participant must be an entity name; %1 is not one.")
                        .arg(jsonValueText(element));
            return false;
        }
        const QString name = scalarText(element).trimmed();
        if (name.isEmpty())
            continue;
        const core::Entity* entity = findEntityByName(workspace, name, error);
        if (!entity)
            return false;
        ids.push_back(entity->id());
    }
    return true;
}

// The timeline a new event goes on: the one so named, or the first one when no name is
// given; a name that matches nothing creates the timeline (as does a project without any),
// and the title of the timeline so created is handed back.
ContentId resolveEventTimeline(Workspace& workspace, const QString& name, QString& error,
                               QString& created)
{
    // A null id returned from here means failure with `error` set; `created` is filled only when a
    // timeline was made. May push a command, so the caller must have done every check that can
    // fail before calling.
    core::Project& project = *workspace.project();
    std::vector<const core::Timeline*> candidates;
    // Remembers that an excluded timeline matched, so that a request naming it is refused further
    // down instead of quietly creating a second timeline with the same title.
    bool excludedSeen = false;
    for (const ContentId& id : project.ids()) {
        const auto* timeline = project.findAs<core::Timeline>(id);
        if (!timeline || (!name.isEmpty() && !sameName(timeline->title(), name)))
            continue;
        if (timeline->aiExcluded())
            excludedSeen = true;
        else
            candidates.push_back(timeline);
    }
    // Several candidates are ambiguous only when a name was given. Without one every visible
    // timeline is a candidate, and the first in the project's id order is taken, which need not be
    // the first one getTimelineTool lists.
    if (!name.isEmpty() && candidates.size() > 1) {
        error = QStringLiteral("%1 different timelines are named '%2'; rename one in Kestrine "
                               "and retry.")
                    .arg(QString::number(candidates.size()), name);
        return {};
    }
    if (!candidates.empty())
        return candidates.front()->id();
    // Applies to named requests only: with no name and nothing but excluded timelines, a new one
    // titled "Timeline" is created.
    if (!name.isEmpty() && excludedSeen) {
        error = excludedMessage(name, true);
        return {};
    }
    auto timeline = std::make_unique<core::Timeline>(
        ContentId::generate(), name.isEmpty() ? QStringLiteral("Timeline") : name);
    // The id and title are read before the push, because the command takes ownership of the
    // timeline and the local pointer is null afterwards.
    const ContentId id = timeline->id();
    created = timeline->title();
    workspace.undoStack().push(
        std::make_unique<core::AddObjectCommand>(&project, std::move(timeline)));
    return id;
}

// Succeeds only when exactly one visible event has the title. Excluded events do not count towards
// ambiguity: one visible and one excluded event of the same title yield the visible one, and the
// excluded one matters only when nothing else matched.
TimelineEvent* findEventByTitle(Workspace& workspace, const QString& title, QString& error)
{
    core::Project& project = *workspace.project();
    std::vector<TimelineEvent*> matches;
    bool excludedSeen = false;
    for (const ContentId& id : project.ids()) {
        auto* event = project.findAs<TimelineEvent>(id);
        if (!event || !sameName(event->title(), title))
            continue;
        if (event->aiExcluded())
            excludedSeen = true;
        else
            matches.push_back(event);
    }
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty()) {
        error = excludedSeen ? excludedMessage(title, true)
                             : QStringLiteral("No timeline event titled '%1' exists.").arg(title);
        return nullptr;
    }
    // The start dates let the agent tell the namesakes apart, since their titles cannot.
    QStringList starts;
    for (const TimelineEvent* event : matches)
        starts.append(formatMinute(project, event->startMinute()));
    error = QStringLiteral("%1 events are titled '%2' (at %3); retitle one so the title is "
                           "unique, then retry.")
                .arg(QString::number(matches.size()), title, starts.join(QStringLiteral("; ")));
    return nullptr;
}

// Writes into the caller's working copy and may have changed it before failing, so a failed result
// means `data` and `changes` are to be thrown away.
McpToolResult applyEventDates(const core::Project& project, const QJsonObject& arguments,
                              core::TimelineEventData& data, QStringList& changes)
{
    // The start is applied before the end is looked at, so an "until" in the same call is measured
    // from the new start. With "when" alone the duration stays and the end moves along: an event
    // at minute 100 lasting 60 that moves to 200 ends at 260.
    if (arguments.contains(QLatin1String("when"))) {
        const QString when = scalarArgument(arguments, QLatin1String("when"));
        const auto start = parseDateMinute(project, when);
        if (!start)
            return badDateResult(when);
        data.startMinute = *start;
        changes.append(QStringLiteral("date"));
    }
    if (arguments.contains(QLatin1String("until"))) {
        const QString until = scalarArgument(arguments, QLatin1String("until"));
        // An empty "until" removes the end and makes the event a moment.
        if (until.isEmpty()) {
            data.durationMinutes = 0;
        } else {
            const auto end = parseDateMinute(project, until);
            if (!end)
                return badDateResult(until);
            // An end equal to the start is accepted and gives a duration of 0.
            if (*end < data.startMinute)
                return {false, QStringLiteral("The end date '%1' is before the event's start.")
                                   .arg(until)};
            // Events store a duration, not an end: start 200 and end 230 give 30. The subtraction
            // saturates because two far apart 64-bit minutes could overflow a plain one.
            data.durationMinutes = core::saturatingSub(*end, data.startMinute);
        }
        changes.append(QStringLiteral("duration"));
    }
    return {true, {}};
}

// Applies each argument that is present to `data`, leaving the event itself alone, and notes the
// changed fields in `changes` for the reply. The first bad argument ends the work with its error.
// On success the result's text is the note on the participant merge, empty if there is none.
McpToolResult applyEventEdits(Workspace& workspace, const QJsonObject& arguments,
                              const TimelineEvent& event, McpListReads& lists,
                              core::TimelineEventData& data, QStringList& changes)
{
    if (arguments.contains(QLatin1String("new_title"))) {
        const QString title = textArgument(arguments, QLatin1String("new_title"));
        if (title.isEmpty())
            return {false, QStringLiteral("\"new_title\" must not be empty.")};
        data.title = title;
        changes.append(QStringLiteral("title"));
    }
    if (McpToolResult dates = applyEventDates(*workspace.project(), arguments, data, changes);
        !dates.ok)
        return dates;
    if (arguments.contains(QLatin1String("description"))) {
        QString error;
        const auto description =
            clearingTextArgument(arguments, QLatin1String("description"), error);
        // No value means the argument was refused, whereas an empty text is a valid request to
        // clear the description. The location below keeps the same distinction.
        if (!description)
            return {false, error};
        data.description = *description;
        changes.append(QStringLiteral("description"));
    }
    QString note;
    if (arguments.contains(QLatin1String("participants"))) {
        std::vector<ContentId> ids;
        QString error;
        if (!resolveParticipants(workspace, arguments.value(QLatin1String("participants")), ids,
                                 error))
            return {false, error};
        // The list sent is the agent's as it read it: a participant another program added
        // since stays.
        const QJsonArray current = participantIds(data.participants);
        // The key must equal the one timelineSection and createTimelineEventTool record under. The
        // merged elements, not the ids just resolved, become the new list.
        const McpListMerge merged = lists.merge(workspace, {event.id(), participantsList},
                                                current, participantIds(ids), current);
        // When the sent list and a change made meanwhile collide, the whole update is refused,
        // including the title and dates already put into `data`.
        if (merged.overlaps)
            return {false, changedMeanwhileRefusal(
                               QStringLiteral("%1 — participants").arg(event.title()))};
        data.participants.clear();
        for (const QJsonValue id : merged.elements)
            data.participants.push_back(ContentId::fromString(id.toString()));
        note = mcpListMergeNote(merged, participantsList, [&workspace](const QJsonValue& id) {
            return referencedEntityName(workspace, ContentId::fromString(id.toString()));
        });
        changes.append(QStringLiteral("participants"));
    }
    if (arguments.contains(QLatin1String("location"))) {
        QString error;
        const auto location = clearingTextArgument(arguments, QLatin1String("location"), error);
        if (!location)
            return {false, error};
        const QString& name = *location;
        if (name.isEmpty()) {
            // A default-constructed id is the null id and stands for no location.
            data.locationId = {};
        } else {
            const core::Entity* entity = findEntityByName(workspace, name, error);
            if (!entity)
                return {false, error};
            data.locationId = entity->id();
        }
        changes.append(QStringLiteral("location"));
    }
    return {true, note};
}

} // namespace

// Returns empty text instead of a lone heading, so getTimelineTool can leave the block out.
QString erasSection(const core::Project& project)
{
    if (project.timelineEras().empty())
        return {};
    QStringList lines{QStringLiteral("## Eras")};
    for (const core::TimelineEra& era : project.timelineEras())
        lines.append(QStringLiteral("- %1: %2 to %3")
                         .arg(era.name, formatMinute(project, era.startMinute),
                              formatMinute(project, era.endMinute)));
    return lines.join(QLatin1Char('\n'));
}

// Lists the visible timelines, or the single one named, then the eras. The eras belong to the
// project, so they follow even when one timeline was asked for.
McpToolResult getTimelineTool(Workspace& workspace, const QJsonObject& arguments,
                              McpListReads& lists)
{
    core::Project& project = *workspace.project();
    const QString name = textArgument(arguments, QLatin1String("timeline"));
    std::vector<const core::Timeline*> timelines;
    if (name.isEmpty()) {
        for (const ContentId& id : project.ids()) {
            const auto* timeline = project.findAs<core::Timeline>(id);
            if (timeline && !timeline->aiExcluded())
                timelines.push_back(timeline);
        }
        // The sort index decides and the title breaks ties: indexes 2 "B", 1 "C", 2 "A" come out
        // as C, A, B.
        std::stable_sort(timelines.begin(), timelines.end(), [](const auto* a, const auto* b) {
            if (a->sortIndex() != b->sortIndex())
                return a->sortIndex() < b->sortIndex();
            return a->title() < b->title();
        });
    } else {
        QString error;
        const auto* timeline = resolveUniqueByTitle<core::Timeline>(
            workspace, QStringLiteral("timeline"), name, false, error);
        if (!timeline)
            return {false, error};
        timelines.push_back(timeline);
    }
    if (timelines.empty())
        return {true, QStringLiteral("No timelines yet.")};

    QStringList blocks;
    for (const core::Timeline* timeline : timelines)
        blocks.append(timelineSection(workspace, *timeline, lists));
    if (const QString eras = erasSection(project); !eras.isEmpty())
        blocks.append(eras);
    return {true, blocks.join(QStringLiteral("\n\n"))};
}

// Title and "when" are required; the rest is optional. Misspelt entity names and unreadable dates
// fail the call, while values of the wrong type are left out and listed under "Not stored".
McpToolResult createTimelineEventTool(Workspace& workspace, const QJsonObject& arguments,
                                      McpListReads& lists)
{
    core::Project& project = *workspace.project();
    const QString title = textArgument(arguments, QLatin1String("title"));
    const QString when = scalarArgument(arguments, QLatin1String("when"));
    if (title.isEmpty() || when.isEmpty())
        return {false, QStringLiteral("create_timeline_event needs \"title\" and \"when\".")};
    const auto start = parseDateMinute(project, when);
    if (!start)
        return badDateResult(when);

    const QString until = scalarArgument(arguments, QLatin1String("until"));
    // Stays unset without an "until", in which case the new event keeps the duration it was
    // constructed with.
    std::optional<std::int64_t> end;
    if (!until.isEmpty()) {
        end = parseDateMinute(project, until);
        if (!end)
            return badDateResult(until);
        if (*end < *start)
            return {false, QStringLiteral("The end date '%1' is before the start '%2'.")
                               .arg(until, when)};
    }

    std::vector<ContentId> participants;
    QString error;
    // What is stored of the call is named: the agent is never told the event was created
    // whole when part of what it sent was left out.
    QStringList notStored;
    if (!resolveParticipants(workspace, arguments.value(QLatin1String("participants")),
                             participants, error, &notStored))
        return {false, error};
    // A value of a type the argument cannot hold reads as empty: the reply says so.
    for (const auto& [key, what, scalar] :
         {std::tuple{"until", "date", true}, std::tuple{"description", "text", false},
          std::tuple{"location", "entity name", false}}) {
        const QJsonValue value = arguments.value(QLatin1String(key));
        // Only "until" may also be a number: "until": 1450 fits, while "description": 1450 is
        // reported as not stored.
        const bool fits = value.isUndefined() || value.isNull() || value.isString()
                          || (scalar && value.isDouble());
        if (!fits)
            notStored.append(QStringLiteral("\"%1\" (%2 is no %3)")
                                 .arg(QLatin1String(key), jsonValueText(value),
                                      QLatin1String(what)));
    }

    ContentId locationId;
    if (const QString location = textArgument(arguments, QLatin1String("location"));
        !location.isEmpty()) {
        const core::Entity* entity = findEntityByName(workspace, location, error);
        if (!entity)
            return {false, error};
        locationId = entity->id();
    }

    QString createdTimeline;
    // Runs after all other lookups because it may push a new timeline. Were the location checked
    // later, a misspelt place would fail the call with an empty timeline already added.
    const ContentId timelineId = resolveEventTimeline(
        workspace, textArgument(arguments, QLatin1String("timeline")), error, createdTimeline);
    if (timelineId.isNull())
        return {false, error};

    auto event = std::make_unique<TimelineEvent>(ContentId::generate(), timelineId, title);
    // Recorded as written so the agent can update the list without reading it back first. It has
    // to come before the participants and the event are moved from below.
    lists.wrote({event->id(), participantsList}, participantIds(participants));
    event->setStartMinute(*start);
    if (end)
        event->setDurationMinutes(core::saturatingSub(*end, *start));
    if (const QString description = textArgument(arguments, QLatin1String("description"));
        !description.isEmpty())
        event->setDescription(description);
    if (!participants.empty())
        event->setParticipants(std::move(participants));
    if (!locationId.isNull())
        event->setLocationId(locationId);
    // The event's timeline must already be in the project, which holds here because
    // resolveEventTimeline pushed any new one first. Undo then takes them back in reverse order.
    workspace.undoStack().push(
        std::make_unique<core::AddObjectCommand>(&project, std::move(event)));
    QString reply =
        QStringLiteral("Created the event '%1' at %2.").arg(title, formatMinute(project, *start));
    // A mistyped timeline name makes a new timeline: the agent is told, so it can notice.
    const bool named = !textArgument(arguments, QLatin1String("timeline")).isEmpty();
    if (!createdTimeline.isEmpty() && !named)
        reply += QStringLiteral(" It went on a new timeline '%1': the project had none this "
                                "server may write to.")
                     .arg(createdTimeline);
    else if (!createdTimeline.isEmpty())
        reply += QStringLiteral(" No timeline was named '%1', so a new timeline '%1' was created "
                                "for it.")
                     .arg(createdTimeline);
    if (!notStored.isEmpty())
        reply += QStringLiteral(" Not stored: %1.").arg(notStored.join(QStringLiteral("; ")));
    return {true, reply};
}

// Changes only the fields that were sent; the others keep the values copied from the event.
McpToolResult updateTimelineEventTool(Workspace& workspace, const QJsonObject& arguments,
                                      McpListReads& lists)
{
    const QString title = textArgument(arguments, QLatin1String("event"));
    if (title.isEmpty())
        return {false,
                QStringLiteral("update_timeline_event needs \"event\" (the event's title).")};
    QString error;
    TimelineEvent* event = findEventByTitle(workspace, title, error);
    if (!event)
        return {false, error};

    // All edits go to this copy, so an error halfway leaves the event untouched and the command
    // sets every field at once.
    core::TimelineEventData data = core::timelineEventData(*event);
    QStringList changes;
    const McpToolResult edits = applyEventEdits(workspace, arguments, *event, lists, data, changes);
    if (!edits.ok)
        return edits;
    // Tells whether any known field was sent, not whether a value differs: sending the present
    // title again still pushes a command.
    if (changes.isEmpty())
        return {false, QStringLiteral("Provide at least one of \"new_title\", \"when\", \"until\", "
                                      "\"description\", \"participants\", or \"location\".")};
    workspace.undoStack().push(
        std::make_unique<core::SetTimelineEventCommand>(event, std::move(data)));
    // Quotes the title the call used to find the event, even when "new_title" has just replaced
    // it.
    return {true, QStringLiteral("Updated the event '%1' (%2).")
                      .arg(title, changes.join(QStringLiteral(", ")))
                      + edits.text};
}

} // namespace ks::app::datatools
