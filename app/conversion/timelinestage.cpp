/*
 * Asks the model for dated events, eras and a hint of a custom calendar, and reads the answer into
 * a timeline. The known entity names serve twice: they are listed in the request, and the parser
 * then uses them to filter participants and locations. Both calls should therefore get the same
 * list. Dates stay text as the reply gives them; nothing here interprets or sorts them, so events
 * and eras keep the order of the reply.
 */
#include "app/conversion/timelinestage.h"

#include "app/conversion/stagereading.h"
#include "app/text/replyjson.h"

#include <QSet>

namespace ks::app {

namespace {

const QString timelineSystem = QStringLiteral(
    "You build a story timeline from source text. Extract only what the text supports: dated "
    "events, named eras, and any sign of a custom calendar. Reply with ONLY a JSON object and "
    "nothing else, with keys \"events\", \"eras\", and \"calendarHint\". \"events\" is an array "
    "of {\"title\", \"when\", \"until\", \"description\", \"participants\", \"location\"}: "
    "\"when\" is the start instant exactly as the text writes it, \"until\" is \"\" unless the "
    "event spans time, \"participants\" is an array of KNOWN entity names and \"location\" a "
    "known name or \"\". \"eras\" is an array of {\"name\", \"from\", \"to\"}. \"calendarHint\" "
    "is one short sentence when the text implies its own reckoning (era suffixes, invented "
    "months), else \"\". Never invent dates the text does not state.");

} // namespace

AiRequest buildTimelineRequest(const QString& source, const QStringList& knownNames)
{
    return makeStageRequest(timelineSystem, QStringLiteral("Known entities:\n")
                                                + knownNames.join(QStringLiteral(", "))
                                                + QStringLiteral("\n\nSource:\n") + source);
}

TimelineReply parseTimelineReply(const QString& reply, const QStringList& knownNames)
{
    TimelineReply result;
    const QJsonObject object = replyJsonObject(reply);
    result.calendarHint = memberScalarText(object, QStringLiteral("calendarHint"));

    QSet<QString> taken;
    const QJsonValue events = object.value(QStringLiteral("events"));
    for (const QJsonValue& element : events.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject item = element.toObject();
        ProposedTimelineEvent event;
        event.title = memberText(item, QStringLiteral("title"));
        // Dates go through the scalar reader because a bare year may arrive as a JSON number,
        // which memberText would read as empty.
        event.when = memberScalarText(item, QStringLiteral("when"));
        if (event.title.isEmpty() || event.when.isEmpty())
            continue;
        // Title and start together identify an event. "Siege" at "1203" and "Siege" at "1210" are
        // two events, while a second "siege" at "1203" is dropped, even if its description
        // differs.
        if (!insertIfNew(taken, event.title + QLatin1Char('|') + event.when))
            continue;
        event.until = memberScalarText(item, QStringLiteral("until"));
        event.description = memberText(item, QStringLiteral("description"));
        for (const QJsonValue& value : item.value(QStringLiteral("participants")).toArray()) {
            const QString name = jsonScalarText(value).trimmed();
            // Unknown names are left out while the event itself stays. The name is stored in the
            // reply's spelling, so it may differ in case from the known entity; repeats are caught
            // the same way, ignoring case.
            if (matchesKnownName(name, knownNames)
                && !event.participants.contains(name, Qt::CaseInsensitive))
                event.participants.append(name);
        }
        const QString location = memberScalarText(item, QStringLiteral("location"));
        // A place that is not a known name leaves the location empty and does not cost the event.
        if (matchesKnownName(location, knownNames))
            event.location = location;
        result.events.push_back(std::move(event));
    }

    for (const QJsonValue& element : object.value(QStringLiteral("eras")).toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject item = element.toObject();
        ProposedEra era{memberText(item, QStringLiteral("name")),
                        memberScalarText(item, QStringLiteral("from")),
                        memberScalarText(item, QStringLiteral("to"))};
        // An era needs a name and a start; an empty end is accepted, for instance for an era still
        // running. Unlike events, eras are not deduplicated, so two with the same name both stay.
        if (!era.name.isEmpty() && !era.from.isEmpty())
            result.eras.push_back(std::move(era));
    }
    return result;
}

} // namespace ks::app
