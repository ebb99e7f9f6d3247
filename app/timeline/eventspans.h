#pragma once
// Small computations on the minute spans of timeline events: overlap, keyboard navigation,
// the count of events outside a range, dragging an edge and snapping a dragged minute.

#include "core/id.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ks::app {

// An event as the span functions see it: [startMinute, endMinute], an instant when equal.
struct TimelineEventSpan
{
    core::ContentId id;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
};

struct OutsideCount
{
    bool allOutside = false;
    int count = 0;

    friend bool operator==(const OutsideCount&, const OutsideCount&) = default;
};

using MinuteSpan = std::pair<std::int64_t, std::int64_t>;

// The common part of two spans (end >= start each), or nothing. Proper spans are half-open:
// spans that only touch do not overlap. An instant lies in a span when start <= it < end;
// two instants overlap only at the same minute.
std::optional<MinuteSpan> spansOverlap(MinuteSpan a, MinuteSpan b);

// The next (direction > 0) or previous (direction < 0) event in time, ordered by start and
// then id; at either end the current event comes back. With no current event (or one not
// listed) the first or the last. The null id for no spans or direction 0.
core::ContentId adjacentTimelineEvent(const std::vector<TimelineEventSpan>& spans,
                                      const core::ContentId& current, int direction);

// Events lying wholly before fromMinute or after toMinute; touching the range is inside.
OutsideCount eventsOutsideRange(const std::vector<TimelineEventSpan>& spans,
                                std::int64_t fromMinute, std::int64_t toMinute);

// The new (start, duration) while one edge is dragged to toMinute; the other edge stays and
// dragging past it leaves an instant there.
std::pair<std::int64_t, std::int64_t> resizeEventSpan(std::int64_t startMinute,
                                                      std::int64_t durationMinutes,
                                                      bool startEdge, std::int64_t toMinute);

// The nearest candidate within the tolerance (the earlier minute on a tie), else the minute.
std::int64_t snapMinute(std::int64_t minute, const std::vector<std::int64_t>& candidates,
                        std::int64_t tolerance);

} // namespace ks::app
