#pragma once
// One event on a timeline: a span of whole minutes on the project calendar, with links by
// id to its timeline, participants, location, scenes, parent and related events. The links
// are stored as given; checking and ordering them is the timeline services' business.

#include "core/command.h"
#include "core/contentobject.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace ks::core {

// How an event stands to another event.
enum class EventRelation : std::int32_t { After = 0, Before = 1, During = 2 };

// How certain an event's date is.
enum class DatePrecision : std::int32_t { Exact = 0, Circa = 1, Before = 2, After = 3, During = 4 };

// Names in files. A value outside the table is written as "after" and "exact".
QString eventRelationToString(EventRelation relation);
std::optional<EventRelation> eventRelationFromString(QStringView name);
QString datePrecisionToString(DatePrecision precision);
std::optional<DatePrecision> datePrecisionFromString(QStringView name);

struct TimelineEventConstraint
{
    ContentId otherId;
    EventRelation kind = EventRelation::After;

    friend bool operator==(const TimelineEventConstraint&,
                           const TimelineEventConstraint&) = default;
};

// Every editable field of an event, as one value for the event editor and its command.
struct TimelineEventData
{
    ContentId timelineId;
    QString title;
    std::int64_t startMinute = 0;
    std::int64_t durationMinutes = 0;
    std::int32_t ordinal = 0;
    DatePrecision dateQualifier = DatePrecision::Exact;
    std::vector<ContentId> participants;
    std::vector<TimelineEventConstraint> constraints;
    ContentId locationId;
    ContentId parentId;
    bool collapsed = false;
    std::vector<ContentId> sceneIds;
    QString description;
    QString styleColor;
    QString styleLabel;
    QString layer;

    friend bool operator==(const TimelineEventData&, const TimelineEventData&) = default;
};

class TimelineEvent : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::TimelineEvent;

    TimelineEvent(ContentId id, ContentId timelineId, QString title)
        : ContentObject(id, staticKind), timelineId_(timelineId), title_(std::move(title))
    {
    }

    ContentId timelineId() const { return timelineId_; }
    void setTimelineId(ContentId id) { timelineId_ = id; }
    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    std::int64_t startMinute() const { return startMinute_; }
    void setStartMinute(std::int64_t minute) { startMinute_ = minute; }
    std::int64_t durationMinutes() const { return durationMinutes_; }
    // A negative duration is stored as 0: an event never ends before it starts.
    void setDurationMinutes(std::int64_t minutes) { durationMinutes_ = minutes < 0 ? 0 : minutes; }
    // Start plus duration, clamped at the largest instant instead of overflowing.
    std::int64_t endMinute() const;
    // Lists of events are ordered by ordinal, then start minute, then id.
    std::int32_t ordinal() const { return ordinal_; }
    void setOrdinal(std::int32_t ordinal) { ordinal_ = ordinal; }
    DatePrecision dateQualifier() const { return dateQualifier_; }
    void setDateQualifier(DatePrecision precision) { dateQualifier_ = precision; }
    ContentId parentId() const { return parentId_; }
    void setParentId(ContentId id) { parentId_ = id; }
    bool collapsed() const { return collapsed_; }
    void setCollapsed(bool collapsed) { collapsed_ = collapsed; }
    const std::vector<ContentId>& participants() const { return participants_; }
    void setParticipants(std::vector<ContentId> ids) { participants_ = std::move(ids); }
    const std::vector<TimelineEventConstraint>& constraints() const { return constraints_; }
    void setConstraints(std::vector<TimelineEventConstraint> constraints)
    {
        constraints_ = std::move(constraints);
    }
    ContentId locationId() const { return locationId_; }
    void setLocationId(ContentId id) { locationId_ = id; }
    const std::vector<ContentId>& sceneIds() const { return sceneIds_; }
    void setSceneIds(std::vector<ContentId> ids) { sceneIds_ = std::move(ids); }
    const QString& description() const { return description_; }
    void setDescription(QString description) { description_ = std::move(description); }
    const QString& styleColor() const { return styleColor_; }
    void setStyleColor(QString color) { styleColor_ = std::move(color); }
    const QString& styleLabel() const { return styleLabel_; }
    void setStyleLabel(QString label) { styleLabel_ = std::move(label); }
    const QString& layer() const { return layer_; }
    void setLayer(QString layer) { layer_ = std::move(layer); }

private:
    ContentId timelineId_;
    QString title_;
    std::int64_t startMinute_ = 0;
    std::int64_t durationMinutes_ = 0;
    std::int32_t ordinal_ = 0;
    DatePrecision dateQualifier_ = DatePrecision::Exact;
    ContentId parentId_;
    bool collapsed_ = false;
    std::vector<ContentId> participants_;
    std::vector<TimelineEventConstraint> constraints_;
    ContentId locationId_;
    std::vector<ContentId> sceneIds_;
    QString description_;
    QString styleColor_;
    QString styleLabel_;
    QString layer_;
};

// Replaces every editable field of an event at once. The fields pass through the setters,
// so a negative duration in the record is stored as 0.
// Everything the event edit command replaces, read from the event.
TimelineEventData timelineEventData(const TimelineEvent& event);

class SetTimelineEventCommand : public SetValueCommand<TimelineEvent, TimelineEventData>
{
public:
    SetTimelineEventCommand(TimelineEvent* event, TimelineEventData data);
};

} // namespace ks::core
