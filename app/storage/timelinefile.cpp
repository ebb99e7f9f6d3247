/*
 * Converts timelines and timeline events between core objects and the JSON keys peculiar to each
 * kind. Reading builds the object from its id and a few constructor values, then passes the
 * remaining keys through setters, with conversions that put a fallback in place of bad input
 * instead of reporting an error. Writing inserts keys into the caller's object and leaves out
 * several event fields while they hold their default. The two directions therefore have to agree:
 * a key the writer omits must read back as that same default.
 */
#include "app/storage/timelinefile.h"

#include "app/storage/objectfiles.h"
#include "core/timeline.h"
#include "core/timelineevent.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <limits>

namespace ks::app {

namespace {

using core::ContentId;

// Ids that do not parse (and the null id) are skipped.
std::vector<ContentId> idList(const QJsonValue& value)
{
    std::vector<ContentId> ids;
    // A missing key or a value that is not an array gives an empty array here, so the result is an
    // empty list. Order and duplicates are kept.
    for (const QJsonValue element : value.toArray()) {
        const ContentId id = idFromJson(element);
        if (!id.isNull())
            ids.push_back(id);
    }
    return ids;
}

// Unlike idList, this filters nothing: each id is written in list order.
QJsonArray idArray(const std::vector<ContentId>& ids)
{
    QJsonArray array;
    for (const ContentId& id : ids)
        array.append(idToJsonText(id));
    return array;
}

std::vector<core::TimelineEventConstraint> constraintList(const QJsonValue& value)
{
    std::vector<core::TimelineEventConstraint> constraints;
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject entry = element.toObject();
        const ContentId other = idFromJson(entry.value(QLatin1String("otherId")));
        const auto relation =
            core::eventRelationFromString(entry.value(QLatin1String("kind")).toString());
        // Both halves must be usable, or the whole entry is dropped; an element that is not an
        // object yields no id and goes the same way.
        if (!other.isNull() && relation)
            constraints.push_back({other, *relation});
    }
    return constraints;
}

// A whole number, clamped into 32 bits rather than wrapped: an out-of-range ordinal keeps
// its sign and its place at the end of the order.
std::int32_t clampedInt32(const QJsonValue& value)
{
    using Limits = std::numeric_limits<std::int32_t>;
    // The value is read as 64 bits first, so that clamping sees the real number: 3000000000
    // becomes 2147483647, where a plain cast would give -1294967296. A fraction such as 2.5, or
    // text, reads as 0.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value.toInteger(0), Limits::min(), Limits::max()));
}

} // namespace

std::unique_ptr<core::Timeline> timelineFromJson(core::ContentId id, const QJsonObject& json)
{
    auto timeline =
        std::make_unique<core::Timeline>(id, json.value(QLatin1String("title")).toString());
    timeline->setDescription(json.value(QLatin1String("description")).toString());
    timeline->setSortIndex(int32FromJson(json.value(QLatin1String("sortIndex"))));
    return timeline;
}

void timelineToJson(const core::Timeline& timeline, QJsonObject& json)
{
    json.insert(QLatin1String("title"), timeline.title());
    json.insert(QLatin1String("description"), timeline.description());
    json.insert(QLatin1String("sortIndex"), timeline.sortIndex());
}

std::unique_ptr<core::TimelineEvent> timelineEventFromJson(core::ContentId id,
                                                           const QJsonObject& json)
{
    const auto key = [&json](const char* name) { return json.value(QLatin1String(name)); };
    // A single link is not skipped as list entries are: whatever idFromJson returns is stored, the
    // null id included.
    auto event = std::make_unique<core::TimelineEvent>(id, idFromJson(key("timelineId")),
                                                       key("title").toString());
    event->setStartMinute(int64FromJson(key("startMinute")));
    event->setDurationMinutes(int64FromJson(key("durationMinutes")));
    event->setOrdinal(clampedInt32(key("ordinal")));
    // Exact must stay the fallback, because the writer leaves the key out for exactly that value.
    event->setDateQualifier(core::datePrecisionFromString(key("dateQualifier").toString())
                                .value_or(core::DatePrecision::Exact));
    event->setParticipants(idList(key("participants")));
    event->setLocationId(idFromJson(key("locationId")));
    event->setParentId(idFromJson(key("parentId")));
    event->setCollapsed(key("collapsed").toBool(false));
    event->setConstraints(constraintList(key("constraints")));
    event->setSceneIds(idList(key("sceneIds")));
    event->setDescription(key("description").toString());
    event->setStyleColor(key("styleColor").toString());
    event->setStyleLabel(key("styleLabel").toString());
    event->setLayer(key("layer").toString());
    return event;
}

void timelineEventToJson(const core::TimelineEvent& event, QJsonObject& json)
{
    json.insert(QLatin1String("timelineId"), idToJsonText(event.timelineId()));
    json.insert(QLatin1String("title"), event.title());
    // The cast selects the 64-bit integer constructor of QJsonValue; where std::int64_t is long,
    // passing one directly would be ambiguous.
    json.insert(QLatin1String("startMinute"), qint64(event.startMinute()));
    json.insert(QLatin1String("durationMinutes"), qint64(event.durationMinutes()));
    json.insert(QLatin1String("ordinal"), event.ordinal());
    // Omitting a key does not remove one already present, so an object reused from an earlier
    // write would keep its old value.
    if (event.dateQualifier() != core::DatePrecision::Exact)
        json.insert(QLatin1String("dateQualifier"),
                    core::datePrecisionToString(event.dateQualifier()));
    // Written even when empty, unlike sceneIds below; both forms read back as an empty list.
    json.insert(QLatin1String("participants"), idArray(event.participants()));
    json.insert(QLatin1String("locationId"), idToJsonText(event.locationId()));
    if (!event.parentId().isNull())
        json.insert(QLatin1String("parentId"), idToJsonText(event.parentId()));
    if (event.collapsed())
        json.insert(QLatin1String("collapsed"), true);
    if (!event.constraints().empty()) {
        QJsonArray constraints;
        for (const auto& constraint : event.constraints())
            constraints.append(QJsonObject{
                {QLatin1String("otherId"), idToJsonText(constraint.otherId)},
                {QLatin1String("kind"), core::eventRelationToString(constraint.kind)},
            });
        // Inserted only after the loop, since the object takes the array as it is at that moment
        // and later appends would not reach it.
        json.insert(QLatin1String("constraints"), constraints);
    }
    if (!event.sceneIds().empty())
        json.insert(QLatin1String("sceneIds"), idArray(event.sceneIds()));
    json.insert(QLatin1String("description"), event.description());
    if (!event.styleColor().isEmpty())
        json.insert(QLatin1String("styleColor"), event.styleColor());
    if (!event.styleLabel().isEmpty())
        json.insert(QLatin1String("styleLabel"), event.styleLabel());
    if (!event.layer().isEmpty())
        json.insert(QLatin1String("layer"), event.layer());
}

} // namespace ks::app
