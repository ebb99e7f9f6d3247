#pragma once
// The lanes of the timeline: events grouped by the keys of the chosen grouping, arranged by
// the order and hidden or collapsed state the user stored for that grouping, and the layer
// names for the layer filter.

#include "core/timelinesettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace ks::app {

struct TimelineLaneGroup
{
    QString label; // the key, or the label of events without a key
    std::vector<std::int32_t> eventIndexes; // into the caller's events, ascending

    friend bool operator==(const TimelineLaneGroup&, const TimelineLaneGroup&) = default;
};

struct TimelineLane
{
    QString label;
    std::vector<std::int32_t> eventIndexes;
    bool hidden = false;
    bool collapsed = false;

    friend bool operator==(const TimelineLane&, const TimelineLane&) = default;
};

struct TimelineLayers
{
    QStringList names; // distinct, sorted case-sensitively
    bool hasUnlayered = false;

    friend bool operator==(const TimelineLayers&, const TimelineLayers&) = default;
};

// One group per distinct non-empty key, in order of first occurrence; an event joins every
// group of its keys. Events without a key form one last group under noGroupLabel. Keys
// compare exactly.
std::vector<TimelineLaneGroup> groupTimelineEvents(
    const std::vector<std::vector<QString>>& keysPerEvent, const QString& noGroupLabel);

// The groups in the stored order of the grouping's arrangement entries, with their flags;
// groups that no entry names follow in group order, shown and expanded.
std::vector<TimelineLane> timelineLanes(
    const std::vector<TimelineLaneGroup>& groups,
    const std::vector<core::TimelineLaneArrangement>& arrangements,
    core::TimelineGroupBy groupBy);

// The arrangement after a change of lane state: the entries of other groupings unchanged and
// in front, then one entry per labelled lane of this grouping in display order.
std::vector<core::TimelineLaneArrangement> replaceLaneArrangement(
    const std::vector<core::TimelineLaneArrangement>& arrangements,
    core::TimelineGroupBy groupBy,
    const std::vector<core::TimelineSeriesArrangement>& lanes);

// The distinct non-empty layer texts of the events, and whether any event has none.
TimelineLayers timelineLayers(const std::vector<QString>& layerPerEvent);

} // namespace ks::app
