#pragma once
// The compressed time axis: stretches covered by events keep their true length, long empty
// gaps between them shrink to a short fixed length unless the user expanded them. Maps real
// calendar minutes to axis minutes and back.

#include <cstdint>
#include <utility>
#include <vector>

namespace ks::app {

// One piece of the axis. Covered stretches are never elided or expanded; a long gap is
// either elided (drawn short) or expanded (drawn at its true length).
struct ElisionSegment
{
    std::int64_t realStart = 0;
    std::int64_t realEnd = 0;
    std::int64_t axisStart = 0;
    std::int64_t axisEnd = 0;
    bool elided = false;
    bool expanded = false;

    friend bool operator==(const ElisionSegment&, const ElisionSegment&) = default;
};

using MinuteInterval = std::pair<std::int64_t, std::int64_t>;

// Sorted, with reversed intervals taken as instants at their start, and overlapping or
// touching intervals joined: every gap left is at least one minute long.
std::vector<MinuteInterval> mergeIntervals(std::vector<MinuteInterval> intervals);

// Without segments (no intervals) axis minutes equal real minutes. Minutes outside the
// covered pieces keep their distance to the nearer end; inside an elided gap the mapping
// scales, so a minute there comes back only approximately.
class TimelineElision
{
public:
    // A gap longer than minGap (at least 0) is elided to elidedLength (at least 1) unless
    // the real minute it starts at is in expandedGapStarts.
    void rebuild(std::vector<MinuteInterval> intervals, std::int64_t minGap,
                 std::int64_t elidedLength, const std::vector<std::int64_t>& expandedGapStarts);

    const std::vector<ElisionSegment>& segments() const { return segments_; }
    bool hasElidedGaps() const;
    std::int64_t toAxisMinute(std::int64_t real) const;
    std::int64_t toRealMinute(std::int64_t axis) const;

private:
    std::vector<ElisionSegment> segments_;
};

} // namespace ks::app
