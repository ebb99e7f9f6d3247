/*
 * Converts the event enums to and from their names in files, and copies an event's editable fields
 * into and out of a TimelineEventData record. The edit command passes timelineEventData and
 * writeEvent to its base as getter and setter. The two therefore have to cover the same fields,
 * and a field added to the record belongs in both.
 */
#include "core/timelineevent.h"

#include "core/enumnames.h"
#include "core/saturating.h"

#include <array>

namespace ks::core {

namespace {

// "after" has to stay the first row: eventRelationToString takes its fallback from
// relationNames[0].
constexpr std::array<EnumName<EventRelation>, 3> relationNames{{
    {EventRelation::After, u"after"},
    {EventRelation::Before, u"before"},
    {EventRelation::During, u"during"},
}};

// "exact" stays first for the same reason; a value such as 9, in no row, is written as "exact".
constexpr std::array<EnumName<DatePrecision>, 5> precisionNames{{
    {DatePrecision::Exact, u"exact"},
    {DatePrecision::Circa, u"circa"},
    {DatePrecision::Before, u"before"},
    {DatePrecision::After, u"after"},
    {DatePrecision::During, u"during"},
}};

// Takes the record by value so that its strings and lists can be moved into the event. A field
// missing here would keep its old value through an edit.
void writeEvent(TimelineEvent& event, TimelineEventData data)
{
    event.setTimelineId(data.timelineId);
    event.setTitle(std::move(data.title));
    event.setStartMinute(data.startMinute);
    event.setDurationMinutes(data.durationMinutes);
    event.setOrdinal(data.ordinal);
    event.setDateQualifier(data.dateQualifier);
    event.setParticipants(std::move(data.participants));
    event.setConstraints(std::move(data.constraints));
    event.setLocationId(data.locationId);
    event.setParentId(data.parentId);
    event.setCollapsed(data.collapsed);
    event.setSceneIds(std::move(data.sceneIds));
    event.setDescription(std::move(data.description));
    event.setStyleColor(std::move(data.styleColor));
    event.setStyleLabel(std::move(data.styleLabel));
    event.setLayer(std::move(data.layer));
}

} // namespace

QString eventRelationToString(EventRelation relation)
{
    return enumToName<EventRelation>(relationNames, relation, relationNames[0].name);
}

std::optional<EventRelation> eventRelationFromString(QStringView name)
{
    return enumFromName<EventRelation>(relationNames, name);
}

QString datePrecisionToString(DatePrecision precision)
{
    return enumToName<DatePrecision>(precisionNames, precision, precisionNames[0].name);
}

std::optional<DatePrecision> datePrecisionFromString(QStringView name)
{
    return enumFromName<DatePrecision>(precisionNames, name);
}

std::int64_t TimelineEvent::endMinute() const
{
    // A plain sum could overflow, which is undefined for signed integers. Start 100 with duration
    // 30 gives 130.
    return saturatingAdd(startMinute_, durationMinutes_);
}

// Builds an independent copy, so later changes to the event do not reach the record. A field left
// out here would hold its default, and writeEvent would then put that default into the event.
TimelineEventData timelineEventData(const TimelineEvent& event)
{
    TimelineEventData data;
    data.timelineId = event.timelineId();
    data.title = event.title();
    data.startMinute = event.startMinute();
    data.durationMinutes = event.durationMinutes();
    data.ordinal = event.ordinal();
    data.dateQualifier = event.dateQualifier();
    data.participants = event.participants();
    data.constraints = event.constraints();
    data.locationId = event.locationId();
    data.parentId = event.parentId();
    data.collapsed = event.collapsed();
    data.sceneIds = event.sceneIds();
    data.description = event.description();
    data.styleColor = event.styleColor();
    data.styleLabel = event.styleLabel();
    data.layer = event.layer();
    return data;
}

// Takes a copy of the command's record, so the command keeps it for the next redo or undo.
SetTimelineEventCommand::SetTimelineEventCommand(TimelineEvent* event, TimelineEventData data)
    : SetValueCommand(event, std::move(data), timelineEventData, writeEvent,
                      QStringLiteral("Edit timeline event"))
{
}

} // namespace ks::core
