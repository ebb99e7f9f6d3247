/*
 * Builds a list of contiguous segments, covered stretches alternating with the gaps between them,
 * and converts minutes through it in either direction. A rebuild merges the intervals, then lays
 * each piece on the axis where the previous one ended, so neither the real nor the axis ends ever
 * go backwards. The two lookups rest on that order: they search by halving, interpolate within the
 * segment found and shift by a fixed offset beyond either end of the list.
 */
#include "app/timeline/timelineelision.h"

#include "core/saturating.h"

#include <algorithm>
#include <cmath>

namespace ks::app {

namespace {

using core::saturatingAdd;
using core::saturatingSub;

// a - b as a double, exact while the difference fits in 64 bits and close beyond that.
double difference(std::int64_t a, std::int64_t b)
{
    std::int64_t exact = 0;
    // The builtin reports overflow instead of running into undefined signed arithmetic. Only then
    // are the operands converted separately, which can lose their low digits.
    if (!__builtin_sub_overflow(a, b, &exact))
        return static_cast<double>(exact);
    return static_cast<double>(a) - static_cast<double>(b);
}

// from + (value - fromStart) / (fromEnd - fromStart) * (toEnd - toStart), rounded half away
// from zero and kept inside 64 bits.
std::int64_t interpolate(std::int64_t value, std::int64_t fromStart, std::int64_t fromEnd,
                         std::int64_t toStart, std::int64_t toEnd)
{
    const double f = difference(value, fromStart) / difference(fromEnd, fromStart)
                     * difference(toEnd, toStart);
    const double rounded = std::trunc(f < 0 ? f - 0.5 : f + 0.5);
    // The limits lie just inside the 64-bit range, so the cast stays defined however large the
    // product is.
    return saturatingAdd(toStart, static_cast<std::int64_t>(std::clamp(rounded, -9e18, 9e18)));
}

} // namespace

std::vector<MinuteInterval> mergeIntervals(std::vector<MinuteInterval> intervals)
{
    for (auto& [start, end] : intervals)
        end = std::max(end, start);
    std::sort(intervals.begin(), intervals.end());
    std::vector<MinuteInterval> merged;
    for (const auto& interval : intervals) {
        if (!merged.empty() && interval.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, interval.second);
        else
            merged.push_back(interval);
    }
    return merged;
}

void TimelineElision::rebuild(std::vector<MinuteInterval> intervals, std::int64_t minGap,
                              std::int64_t elidedLength,
                              const std::vector<std::int64_t>& expandedGapStarts)
{
    segments_.clear();
    const std::int64_t gapThreshold = std::max<std::int64_t>(minGap, 0);
    const std::int64_t shortLength = std::max<std::int64_t>(elidedLength, 1);
    const std::vector<MinuteInterval> merged = mergeIntervals(std::move(intervals));
    if (merged.empty())
        return;

    std::int64_t axis = merged.front().first;
    const auto emit = [&](std::int64_t realStart, std::int64_t realEnd, std::int64_t length,
                          bool elided, bool expanded) {
        const std::int64_t axisEnd = saturatingAdd(axis, length);
        segments_.push_back({realStart, realEnd, axis, axisEnd, elided, expanded});
        axis = axisEnd;
    };
    for (std::size_t i = 0; i < merged.size(); ++i) {
        const auto [start, end] = merged[i];
        if (i > 0) {
            const std::int64_t gapStart = merged[i - 1].second;
            const std::int64_t gap = saturatingSub(start, gapStart);
            const bool isLong = gap > gapThreshold;
            // A gap is identified by the exact minute at which the covered stretch before it ends,
            // so a listed start stops matching once that end moves.
            const bool listed = std::find(expandedGapStarts.begin(), expandedGapStarts.end(),
                                          gapStart) != expandedGapStarts.end();
            const bool elided = isLong && !listed;
            // With intervals 0-60 and 1000-1100, minGap 100 and elidedLength 30, the gap runs from
            // 60 to 90 on the axis and the second stretch from 90 to 190. A listed gap that is not
            // long keeps its length anyway and is not marked expanded.
            emit(gapStart, start, elided ? shortLength : gap, elided, isLong && listed);
        }
        emit(start, end, saturatingSub(end, start), false, false);
    }
}

bool TimelineElision::hasElidedGaps() const
{
    return std::any_of(segments_.begin(), segments_.end(),
                       [](const ElisionSegment& s) { return s.elided; });
}

std::int64_t TimelineElision::toAxisMinute(std::int64_t real) const
{
    if (segments_.empty())
        return real;
    const ElisionSegment& first = segments_.front();
    if (real <= first.realStart)
        return saturatingAdd(real, saturatingSub(first.axisStart, first.realStart));
    // The segments follow one another, so their ends only grow: the first one reaching the
    // minute is found by halving, not by a walk along tens of thousands of them per minute.
    const auto found = std::partition_point(
        segments_.begin(), segments_.end(),
        [real](const ElisionSegment& s) { return real > s.realEnd; });
    if (found != segments_.end()) {
        const ElisionSegment& s = *found;
        // An instant has equal ends, and interpolating over it would divide by zero.
        if (s.realEnd == s.realStart)
            return s.axisStart;
        // For a gap 60-1000 drawn at 60-90, minute 530 gives 60 + 470 / 940 * 30 = 75.
        return interpolate(real, s.realStart, s.realEnd, s.axisStart, s.axisEnd);
    }
    const ElisionSegment& last = segments_.back();
    return saturatingAdd(real, saturatingSub(last.axisEnd, last.realEnd));
}

std::int64_t TimelineElision::toRealMinute(std::int64_t axis) const
{
    if (segments_.empty())
        return axis;
    const ElisionSegment& first = segments_.front();
    if (axis <= first.axisStart)
        return saturatingAdd(axis, saturatingSub(first.realStart, first.axisStart));
    // The comparison is strict, so an axis minute on a shared border falls to the earlier segment,
    // whose end is the same real minute as the next one's start.
    const auto found = std::partition_point(
        segments_.begin(), segments_.end(),
        [axis](const ElisionSegment& s) { return axis > s.axisEnd; });
    if (found != segments_.end()) {
        const ElisionSegment& s = *found;
        if (s.axisEnd == s.axisStart)
            return s.realStart;
        return interpolate(axis, s.axisStart, s.axisEnd, s.realStart, s.realEnd);
    }
    const ElisionSegment& last = segments_.back();
    return saturatingAdd(axis, saturatingSub(last.realEnd, last.axisEnd));
}

} // namespace ks::app
