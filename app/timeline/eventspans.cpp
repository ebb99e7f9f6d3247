/*
 * Minute arithmetic on event spans, with no state kept between calls. spansOverlap treats spans as
 * half-open, while eventsOutsideRange counts an event that merely touches the range as inside, so
 * the two can disagree at a shared boundary. Extreme minutes are allowed for: resizing goes
 * through the saturating helpers, and snapping drops distances that do not fit in 64 bits.
 */
#include "app/timeline/eventspans.h"

#include "core/saturating.h"

#include <algorithm>
#include <limits>

namespace ks::app {

using core::saturatingAdd;
using core::saturatingSub;

std::optional<MinuteSpan> spansOverlap(MinuteSpan a, MinuteSpan b)
{
    const auto [a0, a1] = a;
    const auto [b0, b1] = b;
    const bool aInstant = a0 == a1;
    const bool bInstant = b0 == b1;
    bool overlap = false;
    // An instant has no length, so the test of the last branch would miss it at a span's start:
    // for 10 to 10 against 10 to 20, b0 < a1 becomes 10 < 10. The two middle branches include the
    // start and exclude the end.
    if (aInstant && bInstant)
        overlap = a0 == b0;
    else if (aInstant)
        overlap = b0 <= a0 && a0 < b1;
    else if (bInstant)
        overlap = a0 <= b0 && b0 < a1;
    else
        overlap = a0 < b1 && b0 < a1;
    if (!overlap)
        return std::nullopt;
    return MinuteSpan{std::max(a0, b0), std::min(a1, b1)};
}

core::ContentId adjacentTimelineEvent(const std::vector<TimelineEventSpan>& spans,
                                      const core::ContentId& current, int direction)
{
    if (spans.empty() || direction == 0)
        return {};
    std::vector<TimelineEventSpan> sorted = spans;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TimelineEventSpan& a, const TimelineEventSpan& b) {
                         if (a.startMinute != b.startMinute)
                             return a.startMinute < b.startMinute;
                         return a.id < b.id;
                     });
    const auto isCurrent = [&](const TimelineEventSpan& s) { return s.id == current; };
    // A null current skips the search, so it cannot match a listed event whose own id is null.
    const auto found = current.isNull() ? sorted.end()
                                        : std::find_if(sorted.begin(), sorted.end(), isCurrent);
    if (found == sorted.end())
        return direction < 0 ? sorted.back().id : sorted.front().id;
    const auto position = static_cast<std::ptrdiff_t>(found - sorted.begin());
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(sorted.size()) - 1;
    // Only the sign of direction counts, so 5 moves one step just as 1 does. With three events,
    // going forward from position 2 gives 3, clamped back to 2.
    const std::ptrdiff_t next = std::clamp<std::ptrdiff_t>(
        direction > 0 ? position + 1 : position - 1, 0, last);
    return sorted[static_cast<std::size_t>(next)].id;
}

OutsideCount eventsOutsideRange(const std::vector<TimelineEventSpan>& spans,
                                std::int64_t fromMinute, std::int64_t toMinute)
{
    OutsideCount result;
    for (const TimelineEventSpan& span : spans) {
        // Ends in reverse order are put right first, so a span from 30 to 10 is judged as 10 to
        // 30.
        const std::int64_t lo = std::min(span.startMinute, span.endMinute);
        const std::int64_t hi = std::max(span.startMinute, span.endMinute);
        if (lo > toMinute || hi < fromMinute)
            ++result.count;
    }
    // An empty list is not all outside, although its count of 0 equals its size.
    result.allOutside = !spans.empty() && result.count == static_cast<int>(spans.size());
    return result;
}

std::pair<std::int64_t, std::int64_t> resizeEventSpan(std::int64_t startMinute,
                                                      std::int64_t durationMinutes,
                                                      bool startEdge, std::int64_t toMinute)
{
    // With the start at 100, dragging the end to 70 gives a duration of 0 rather than -30.
    if (!startEdge)
        return {startMinute, saturatingSub(std::max(toMinute, startMinute), startMinute)};
    const std::int64_t end = saturatingAdd(startMinute, durationMinutes);
    // The end is held fixed: start 100 and duration 50 dragged to 120 give (120, 30), and dragged
    // to 170 give (150, 0).
    const std::int64_t newStart = std::min(toMinute, end);
    return {newStart, saturatingSub(end, newStart)};
}

std::int64_t snapMinute(std::int64_t minute, const std::vector<std::int64_t>& candidates,
                        std::int64_t tolerance)
{
    if (tolerance < 1 || candidates.empty())
        return minute;
    // Candidates beyond the tolerance can never win, so they are passed over: no sentinel
    // distance is needed, which would not exist at the largest tolerance.
    std::optional<std::int64_t> bestDistance;
    std::int64_t best = minute;
    for (const std::int64_t candidate : candidates) {
        std::int64_t difference = 0;
        // A distance that does not fit in 64 bits is beyond every tolerance.
        if (__builtin_sub_overflow(candidate, minute, &difference)
            || difference == std::numeric_limits<std::int64_t>::min())
            continue;
        // The smallest 64-bit value was passed over above because it has no positive counterpart,
        // so this negation cannot overflow.
        const std::int64_t distance = difference < 0 ? -difference : difference;
        if (distance > tolerance)
            continue;
        // For minute 100, candidates 105 and 95 and tolerance 5, both distances are 5 and 95
        // replaces 105, so the order of the candidates does not matter.
        if (!bestDistance || distance < *bestDistance
            || (distance == *bestDistance && candidate < best)) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

} // namespace ks::app
