/*
 * Computes pixel positions for event boxes in a fixed order. packLaneBoxes first runs layoutLane
 * on each lane, which sorts the items and has assignBoxRows give them rows. axisFor needs the
 * resulting lane heights to place the axis, and only then can lanes and boxes get coordinates.
 * Extent bars come last, because the bars of all lanes on one side share rows. Rows count outward
 * from the axis, so row 0 is the lowest in a lane above it and the highest in a lane below.
 */
#include "app/timeline/lanepacking.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ks::app {

namespace {

// Pixel sums are done in 64 bits and clamped back, so odd metrics cannot overflow.
int clampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Row assignment and box height both use this, so an item with a span of 0 reserves one row and is
// drawn one row high.
int spanOf(const LaneItem& item)
{
    return std::max(item.rowSpan, 1);
}

// The width reserved in a row and the width drawn both come from here; if they differed,
// neighbouring boxes could overlap.
int boxWidth(const LaneItem& item, const LaneLayoutMetrics& metrics)
{
    return std::max(metrics.minBoxWidth, item.width);
}

} // namespace

std::int64_t axisFor(const std::vector<LaidOutLane>& lanes, const LaneLayoutMetrics& metrics)
{
    const QRect& area = metrics.area;
    const std::int64_t top = area.top();
    // Top plus height, because QRect::bottom() is one pixel less.
    const std::int64_t bottom = static_cast<std::int64_t>(area.top()) + area.height();
    const std::int64_t middle = top + area.height() / 2;
    std::int64_t needAbove = metrics.axisClearance;
    std::int64_t needBelow = metrics.axisClearance;
    bool anyAbove = false;
    bool anyBelow = false;
    for (const LaidOutLane& lane : lanes) {
        bool& any = lane.below ? anyBelow : anyAbove;
        std::int64_t& need = lane.below ? needBelow : needAbove;
        // The gap lies between lanes, so the first lane of a side adds none.
        need += lane.height + (any ? metrics.laneGap : 0);
        any = true;
    }
    // The axis stays in the middle while both sides have room; when one side's lanes need
    // more than their half and the other side has room to spare, the axis gives it over, so
    // that rows are not hidden while the area stands half empty.
    const std::int64_t roomAbove = middle - top;
    const std::int64_t roomBelow = bottom - middle;
    // In an area 400 high from 0, needs of 300 above and 100 below meet 200 of room each, so the
    // axis moves from 200 by min(100, 100) to 300. When both sides lack room it stays in the
    // middle.
    if (needAbove > roomAbove && needBelow < roomBelow)
        return middle + std::min(needAbove - roomAbove, roomBelow - needBelow);
    if (needBelow > roomBelow && needAbove < roomAbove)
        return middle - std::min(needBelow - roomBelow, roomAbove - needAbove);
    return middle;
}

namespace {

// The right edge of the last box of each row, with the first row free for a box starting at
// a given x found by halving: boxes crowded at one spot open thousands of rows, and a walk
// from the axis out for every box took seconds at tens of thousands of them.
class RowEnds
{
public:
    explicit RowEnds(std::size_t rows)
    {
        // A power of two makes a complete binary tree: node 1 is the root, node n has the children
        // 2n and 2n + 1, and row r sits at leaves_ + r. Five rows get 8 leaves in 16 slots, slot 0
        // being unused.
        while (leaves_ < rows)
            leaves_ *= 2;
        min_.assign(2 * leaves_, free);
    }

    std::int64_t at(std::size_t row) const { return min_[leaves_ + row]; }

    void set(std::size_t row, std::int64_t end)
    {
        std::size_t node = leaves_ + row;
        min_[node] = end;
        // Each parent holds the smaller end of its two children, so the whole path up to the root
        // is renewed when a leaf changes.
        for (node /= 2; node >= 1; node /= 2)
            min_[node] = std::min(min_[2 * node], min_[2 * node + 1]);
    }

    // The first row from `from` on whose last box ends at or before `limit`; every row past
    // those in use is free.
    std::size_t firstEndingBy(std::size_t from, std::int64_t limit) const
    {
        return firstIn(1, 0, leaves_, from, limit);
    }

    // A row no box has used ends before any box starts.
    static constexpr std::int64_t free = std::numeric_limits<std::int64_t>::min() / 2;

private:
    std::size_t firstIn(std::size_t node, std::size_t begin, std::size_t end, std::size_t from,
                        std::int64_t limit) const
    {
        // A subtree is passed over when it lies wholly before from, or when even its smallest end
        // is past the limit. leaves_ is no valid row and stands for nothing found.
        if (end <= from || min_[node] > limit)
            return leaves_;
        if (end - begin == 1)
            return begin;
        const std::size_t middle = begin + (end - begin) / 2;
        // Left comes first so that the row nearest the axis wins. It can fail although its minimum
        // qualifies, when that minimum belongs to a row before from; then the right half is
        // searched.
        const std::size_t left = firstIn(2 * node, begin, middle, from, limit);
        return left != leaves_ ? left : firstIn(2 * node + 1, middle, end, from, limit);
    }

    std::size_t leaves_ = 1;
    std::vector<std::int64_t> min_;
};

} // namespace

// Expects the items sorted by x. A row remembers only its last right edge, so a box arriving out
// of order would be refused free space further left and could open a needless row.
std::vector<int> assignBoxRows(const std::vector<LaneItem>& items,
                               const LaneLayoutMetrics& metrics, int& rowCount)
{
    // No box needs more rows than all of them together span.
    std::size_t spans = 1;
    for (const LaneItem& item : items)
        spans += static_cast<std::size_t>(spanOf(item));
    // A run starts no later than the first unused row, so start + span stays within the sum of all
    // spans and the unchecked reads of at() stay inside the tree.
    RowEnds rowEnd(spans);
    std::size_t used = 0;
    std::vector<int> rows;
    rows.reserve(items.size());
    for (const LaneItem& item : items) {
        const std::int64_t left = item.x;
        const std::int64_t right = left + boxWidth(item, metrics);
        const std::size_t span = static_cast<std::size_t>(spanOf(item));
        // First fit: the first run of `span` rows, counted from the axis, each free at left.
        const std::int64_t limit = left - metrics.rowGap;
        std::size_t start = rowEnd.firstEndingBy(0, limit);
        // With a limit of 96 and rows ending at 90, 120 and 80, a span of 2 starts at row 0, meets
        // the busy row 1, jumps to row 2 and fits there with the unused row 3.
        for (std::size_t j = 1; j < span;) {
            if (rowEnd.at(start + j) <= limit) {
                ++j;
            } else {
                start = rowEnd.firstEndingBy(start + j + 1, limit);
                j = 1;
            }
        }
        // Each spanned row takes the new edge, though only the first row is returned.
        for (std::size_t k = start; k < start + span; ++k)
            rowEnd.set(k, right);
        used = std::max(used, start + span);
        rows.push_back(static_cast<int>(start));
    }
    rowCount = static_cast<int>(used);
    return rows;
}

LaidOutLane layoutLane(const LaneInput& lane, const LaneLayoutMetrics& metrics)
{
    LaidOutLane laid;
    laid.below = lane.below;
    laid.showExtents = lane.showExtents;
    laid.items = lane.items;
    std::stable_sort(laid.items.begin(), laid.items.end(),
                     [](const LaneItem& a, const LaneItem& b) {
                         // The id settles equal x, so with distinct ids the rows do not depend on
                         // the order of the input.
                         if (a.x != b.x)
                             return a.x < b.x;
                         return a.eventId < b.eventId;
                     });
    laid.rows = assignBoxRows(laid.items, metrics, laid.rowCount);
    const std::int64_t r = std::max(laid.rowCount, 1);
    // Gaps lie between the rows and at both edges: two rows of 20 with gaps of 4 make 3 * 4 + 2 *
    // 20 = 52.
    laid.height = clampToInt((r + 1) * metrics.rowGap + r * metrics.rowHeight);
    return laid;
}

LaneLayout packLaneBoxes(const std::vector<LaneInput>& lanes, const LaneLayoutMetrics& metrics)
{
    LaneLayout layout;
    const QRect& area = metrics.area;
    std::vector<LaidOutLane> laid;
    laid.reserve(lanes.size());
    for (const LaneInput& input : lanes)
        laid.push_back(layoutLane(input, metrics));
    layout.axisY = clampToInt(axisFor(laid, metrics));
    // These two move away from the axis as lanes are placed, so the first lane of each side in
    // input order lies nearest to it.
    std::int64_t aboveY = static_cast<std::int64_t>(layout.axisY) - metrics.axisClearance;
    std::int64_t belowY = static_cast<std::int64_t>(layout.axisY) + metrics.axisClearance;
    const std::int64_t pitch = static_cast<std::int64_t>(metrics.rowHeight) + metrics.rowGap;

    std::vector<ExtentBarRequest> requests;
    for (const LaidOutLane& lane : laid) {
        QRect rect;
        if (lane.below) {
            rect = QRect(area.left(), clampToInt(belowY), area.width(), lane.height);
            belowY = static_cast<std::int64_t>(rect.bottom()) + metrics.laneGap;
        } else {
            rect = QRect(area.left(), clampToInt(aboveY - lane.height), area.width(), lane.height);
            aboveY = static_cast<std::int64_t>(rect.top()) - metrics.laneGap;
        }
        layout.lanes.push_back({rect, lane.below, lane.rowCount});

        for (std::size_t i = 0; i < lane.items.size(); ++i) {
            const LaneItem& item = lane.items[i];
            const std::int64_t row = lane.rows[i];
            const std::int64_t span = spanOf(item);
            // A box over several rows also covers the gaps between them: a span of 2 with rows of
            // 20 and gaps of 4 is 44 high.
            const std::int64_t height = span * metrics.rowHeight + (span - 1) * metrics.rowGap;
            // Above the axis a box's top lies in its farthest row, hence row + span. With a pitch
            // of 24 and a lane bottom of 99, row 1 with span 2 starts at 99 - 72 = 27, and row 0
            // with span 1 at 75.
            const std::int64_t y = lane.below
                                       ? rect.top() + metrics.rowGap + row * pitch
                                       : rect.bottom() - (row + span) * pitch;
            const QRect box(item.x, clampToInt(y), boxWidth(item, metrics), clampToInt(height));
            EventBoxPlacement placement;
            placement.eventId = item.eventId;
            placement.box = box;
            placement.connectorFrom = QPoint(item.x, lane.below ? box.top() : box.bottom());
            placement.connectorTo = QPoint(item.x, layout.axisY);
            placement.row = static_cast<int>(row);
            // The index is the number of boxes before the push_back below, so the request has to
            // be made first.
            if (lane.showExtents && item.xEnd > item.x)
                requests.push_back({layout.boxes.size(), item.x, item.xEnd, lane.below});
            layout.boxes.push_back(placement);
        }
    }
    packExtentBars(layout, std::move(requests), metrics);
    return layout;
}

void packExtentBars(LaneLayout& layout, std::vector<ExtentBarRequest> requests,
                    const LaneLayoutMetrics& metrics)
{
    // Stable, so bars with equal ends keep the order of their boxes.
    std::stable_sort(requests.begin(), requests.end(),
                     [](const ExtentBarRequest& a, const ExtentBarRequest& b) {
                         if (a.x != b.x)
                             return a.x < b.x;
                         return a.xEnd < b.xEnd;
                     });
    std::vector<std::int64_t> belowEnds;
    std::vector<std::int64_t> aboveEnds;
    const std::int64_t barHeight = metrics.extentBarHeight;
    const std::int64_t barGap = metrics.extentBarGap;
    for (const ExtentBarRequest& request : requests) {
        std::vector<std::int64_t>& ends = request.below ? belowEnds : aboveEnds;
        std::size_t k = 0;
        // With a gap of 2, the bars 0 to 10, 5 to 20 and 12 to 30 take rows 0, 1 and 0: the third
        // fits because 10 + 2 is not past 12.
        while (k < ends.size() && ends[k] + barGap > request.x)
            ++k;
        if (k == ends.size())
            ends.push_back(request.xEnd);
        else
            ends[k] = request.xEnd;
        const std::int64_t row = static_cast<std::int64_t>(k);
        // For an axis at 200, bars 3 high and a gap of 2, row 1 starts at 209 below and at 188
        // above, where the bar's own height is taken off as well.
        const std::int64_t y = request.below
                                   ? layout.axisY + 4 + row * (barHeight + barGap)
                                   : layout.axisY - 4 - (row + 1) * barHeight - row * barGap;
        // An index past the boxes stores nothing, but the request has still taken its place in a
        // row.
        if (request.boxIndex < layout.boxes.size())
            layout.boxes[request.boxIndex].extentBar =
                QRect(request.x, clampToInt(y),
                      clampToInt(static_cast<std::int64_t>(request.xEnd) - request.x),
                      metrics.extentBarHeight);
    }
}

std::vector<int> laneSides(const std::vector<int>& flags)
{
    std::vector<int> sides;
    sides.reserve(flags.size());
    bool anyFlagged = false;
    for (const int flag : flags) {
        sides.push_back(flag != 0 ? 1 : 0);
        anyFlagged = anyFlagged || flag != 0;
    }
    // One flag anywhere turns off the even split, and a lone lane stays above.
    if (anyFlagged || sides.size() < 2)
        return sides;
    // Rounding up leaves the odd lane above: of five unflagged lanes, 0 to 2 stay above and 3 and
    // 4 go below.
    for (std::size_t i = (sides.size() + 1) / 2; i < sides.size(); ++i)
        sides[i] = 1;
    return sides;
}

bool spanNearBand(int a, int b, int lo, int hi, int slack)
{
    // For a band of 100 to 200 and slack 10, the span 300 to 210 is near and 300 to 211 is not. In
    // 64 bits, hi + slack cannot overflow.
    const std::int64_t high = std::max(a, b);
    const std::int64_t low = std::min(a, b);
    return high >= static_cast<std::int64_t>(lo) - slack
           && low <= static_cast<std::int64_t>(hi) + slack;
}

} // namespace ks::app
