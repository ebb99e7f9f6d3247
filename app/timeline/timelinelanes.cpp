/*
 * Turns keys into lanes in two steps: events are first grouped by key, then the groups are put in
 * the order stored for the current grouping. Events are carried as indexes into the caller's list,
 * so the results make sense only beside that list. The arrangement written after a lane change has
 * the form the second step reads, where the position among the entries of one grouping is the
 * display order.
 */
#include "app/timeline/timelinelanes.h"

#include <QHash>
#include <QSet>

namespace ks::app {

std::vector<TimelineLaneGroup> groupTimelineEvents(
    const std::vector<std::vector<QString>>& keysPerEvent, const QString& noGroupLabel)
{
    std::vector<TimelineLaneGroup> groups;
    // Holds positions, not pointers, because the vector of groups may reallocate as it grows.
    QHash<QString, std::size_t> groupOf;
    std::vector<std::int32_t> withoutKey;
    for (std::size_t i = 0; i < keysPerEvent.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        QSet<QString> seen;
        for (const QString& key : keysPerEvent[i]) {
            if (key.isEmpty() || seen.contains(key))
                continue;
            seen.insert(key);
            auto found = groupOf.constFind(key);
            if (found == groupOf.constEnd()) {
                found = groupOf.insert(key, groups.size());
                groups.push_back({key, {}});
            }
            groups[*found].eventIndexes.push_back(index);
        }
        // Also true for an event whose keys are all empty strings.
        if (seen.isEmpty())
            withoutKey.push_back(index);
    }
    if (!withoutKey.empty())
        groups.push_back({noGroupLabel, std::move(withoutKey)});
    return groups;
}

std::vector<TimelineLane> timelineLanes(
    const std::vector<TimelineLaneGroup>& groups,
    const std::vector<core::TimelineLaneArrangement>& arrangements,
    core::TimelineGroupBy groupBy)
{
    QHash<QString, std::size_t> firstGroup;
    // A real key may equal the label given to events without one. The first group then takes the
    // stored entry, and the other follows unarranged.
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (!firstGroup.contains(groups[i].label))
            firstGroup.insert(groups[i].label, i);

    std::vector<bool> placed(groups.size(), false);
    std::vector<TimelineLane> lanes;
    for (const core::TimelineLaneArrangement& entry : arrangements) {
        if (entry.groupBy != groupBy)
            continue;
        const auto found = firstGroup.constFind(entry.label);
        // Entries whose label has no group at present are passed over, and for a label stored
        // twice the first entry decides.
        if (found == firstGroup.constEnd() || placed[*found])
            continue;
        placed[*found] = true;
        const TimelineLaneGroup& group = groups[*found];
        // A hidden lane stays in the result with its flag set; leaving it out of the picture is up
        // to the caller.
        lanes.push_back({group.label, group.eventIndexes, entry.hidden, entry.collapsed});
    }
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (!placed[i])
            lanes.push_back({groups[i].label, groups[i].eventIndexes, false, false});
    return lanes;
}

std::vector<core::TimelineLaneArrangement> replaceLaneArrangement(
    const std::vector<core::TimelineLaneArrangement>& arrangements,
    core::TimelineGroupBy groupBy,
    const std::vector<core::TimelineSeriesArrangement>& lanes)
{
    std::vector<core::TimelineLaneArrangement> result;
    for (const core::TimelineLaneArrangement& entry : arrangements)
        if (entry.groupBy != groupBy)
            result.push_back(entry);
    for (const core::TimelineSeriesArrangement& lane : lanes)
        if (!lane.label.isEmpty())
            result.push_back({groupBy, lane.label, lane.hidden, lane.collapsed});
    return result;
}

TimelineLayers timelineLayers(const std::vector<QString>& layerPerEvent)
{
    TimelineLayers layers;
    QSet<QString> seen;
    for (const QString& layer : layerPerEvent) {
        if (layer.isEmpty()) {
            layers.hasUnlayered = true;
        } else if (!seen.contains(layer)) {
            seen.insert(layer);
            layers.names.append(layer);
        }
    }
    layers.names.sort(Qt::CaseSensitive);
    return layers;
}

} // namespace ks::app
