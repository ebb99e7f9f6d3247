#pragma once
// Two timelines side by side: their events paired by title, each pair unchanged or changed in
// time, and the events present in only one of them.

#include "core/id.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::app {

struct ComparedEvent
{
    core::ContentId id;
    QString title;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
};

enum class TimelineChange : std::int32_t {
    Unchanged = 0,
    Changed = 1,
    OnlyInFirst = 2,
    OnlyInSecond = 3,
};

// One row of the comparison. The side an event is missing from has a null id and the span
// (0, 0); the title is the first event's, or the second's for an event only in the second.
struct TimelineComparisonRow
{
    core::ContentId firstId;
    core::ContentId secondId;
    QString title;
    TimelineChange change = TimelineChange::Unchanged;
    std::int64_t firstStart = 0;
    std::int64_t firstEnd = 0;
    std::int64_t secondStart = 0;
    std::int64_t secondEnd = 0;

    friend bool operator==(const TimelineComparisonRow&, const TimelineComparisonRow&) = default;
};

// Events pair when their titles match after trimming and lower-casing, the k-th of the first
// list with the k-th of the second. Rows: the pairs in the first list's order, then the
// first list's unpaired events, then the second list's unpaired events in its order.
std::vector<TimelineComparisonRow> compareTimelines(const std::vector<ComparedEvent>& first,
                                                    const std::vector<ComparedEvent>& second);

} // namespace ks::app
