/*
 * Holds free functions that share no state. Era bands and marker labels go through one greedy row
 * stacker, each supplying its own start and end for an item; the lifespan bars, the band of an
 * approximate date and the export size are computed independently. Padding a date saturates at the
 * 64-bit limits, and pixel heights are summed in 64 bits before they are narrowed.
 */
#include "app/timeline/timelinedrawing.h"

#include "core/saturating.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

namespace ks::app {

namespace {

using core::saturatingAdd;
using core::saturatingSub;

using Bound = std::function<std::int64_t(std::size_t)>;

// Stacks items into the first row whose last item ends at or before the item's start.
std::vector<int> stackRows(std::size_t count, const Bound& startOf, const Bound& endOf)
{
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Rows are handed out in start order, so a row's last end is all that has to be remembered.
    // Spans 0-10, 5-8 and 10-12 get rows 0, 1 and 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return startOf(a) < startOf(b); });
    std::vector<std::int64_t> rowEnds;
    std::vector<int> rows(count, 0);
    for (const std::size_t item : order) {
        const std::int64_t start = startOf(item);
        std::size_t row = 0;
        while (row < rowEnds.size() && rowEnds[row] > start)
            ++row;
        if (row == rowEnds.size())
            rowEnds.push_back(0);
        rowEnds[row] = endOf(item);
        // Written at the item's input position, so the caller gets rows in its own order and not
        // in the sorted one.
        rows[item] = static_cast<int>(row);
    }
    return rows;
}

int clampDoubleToInt(double value)
{
    // Converting a double outside int's range is undefined, so it is clamped first. NaN would pass
    // through the clamp, so the caller has to rule it out.
    return static_cast<int>(std::clamp(value, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

} // namespace

std::vector<int> eraBands(const std::vector<core::TimelineEra>& eras)
{
    const Bound start = [&](std::size_t i) { return eras[i].startMinute; };
    const Bound end = [&](std::size_t i) {
        // A reversed era counts as an instant at its start; its earlier end would otherwise make
        // the row look free before the era begins.
        return std::max(eras[i].startMinute, eras[i].endMinute);
    };
    return stackRows(eras.size(), start, end);
}

std::vector<int> labelRows(const std::vector<int>& xs, const std::vector<int>& widths)
{
    const Bound start = [&](std::size_t i) { return std::int64_t(xs[i]); };
    const Bound end = [&](std::size_t i) {
        return std::int64_t(xs[i]) + std::max(widths[i], 0);
    };
    return stackRows(std::min(xs.size(), widths.size()), start, end);
}

std::vector<LifespanBar> lifespanBars(const std::vector<LifespanEntry>& entries)
{
    std::vector<LifespanBar> bars;
    for (const LifespanEntry& entry : entries) {
        if (!entry.born)
            continue;
        // A death at the same minute as the birth still closes the bar. An open bar ends where it
        // starts, and only its flag tells it from a closed one of no length.
        const bool closed = entry.died && *entry.died >= *entry.born;
        bars.push_back({entry.entityId, entry.name, *entry.born,
                        closed ? *entry.died : *entry.born, !closed});
    }
    std::stable_sort(bars.begin(), bars.end(), [](const LifespanBar& a, const LifespanBar& b) {
        return a.startMinute < b.startMinute;
    });
    return bars;
}

QualifierBand qualifierBand(core::DatePrecision qualifier, std::int64_t startMinute,
                            std::int64_t endMinute, std::int64_t padMinutes)
{
    const std::int64_t lo = std::min(startMinute, endMinute);
    const std::int64_t hi = std::max(startMinute, endMinute);
    const std::int64_t pad = std::max<std::int64_t>(padMinutes, 0);
    switch (qualifier) {
    case core::DatePrecision::Circa:
        return {saturatingSub(lo, pad), saturatingAdd(hi, pad), true, false, false};
    case core::DatePrecision::Before:
        return {saturatingSub(lo, pad), lo, true, true, false};
    case core::DatePrecision::After:
        return {hi, saturatingAdd(hi, pad), true, false, true};
    case core::DatePrecision::During:
        // An instant would give a band of no length, so it is padded forwards: 100 to 100 with a
        // pad of 30 becomes 100 to 130, while 100 to 160 stays as it is.
        return {lo, hi > lo ? hi : saturatingAdd(lo, pad), true, false, false};
    case core::DatePrecision::Exact:
        break;
    }
    return {lo, hi, false, false, false};
}

QSize exportScaleForRange(std::int64_t rangeMinutes, double pixelsPerDay, int labelWidth,
                          int headerHeight, int laneCount, int laneHeight, int extraHeight,
                          int footerHeight, int minTimeWidth, int maxSide)
{
    const std::int64_t left = std::max(labelWidth, 0);
    const std::int64_t minWidth = std::max(minTimeWidth, 1);
    // The minimum width wins when the label column leaves less room than that, which also keeps
    // the bounds of the clamp below in order.
    const std::int64_t maxWidth = std::max(minWidth, std::int64_t(maxSide) - left);
    double w = static_cast<double>(rangeMinutes) / 1440.0 * pixelsPerDay;
    if (!std::isfinite(w) || !(w > 0.0))
        w = static_cast<double>(minWidth);
    w = std::clamp(w, static_cast<double>(minWidth), static_cast<double>(maxWidth));
    const int width = clampDoubleToInt(std::trunc(static_cast<double>(left) + w));

    const std::int64_t h = std::int64_t(std::max(laneCount, 0)) * std::max(laneHeight, 0)
                           + std::max(headerHeight, 0) + std::max(extraHeight, 0)
                           + std::max(footerHeight, 0);
    const int height = h > maxSide ? maxSide : static_cast<int>(std::max<std::int64_t>(h, 1));
    return QSize(width, height);
}

} // namespace ks::app
