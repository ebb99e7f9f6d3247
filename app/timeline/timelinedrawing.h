#pragma once
// Small computations of the timeline's drawing: rows for era bands and marker labels, the
// bars of the lifespans lane, the faded band of an approximate date and the pixel size of
// an image export.

#include "core/id.h"
#include "core/timelineevent.h"
#include "core/timelinesettings.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ks::app {

struct LifespanEntry
{
    core::ContentId entityId;
    QString name;
    std::optional<std::int64_t> born;
    std::optional<std::int64_t> died;
};

struct LifespanBar
{
    core::ContentId entityId;
    QString name;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    // No usable end: no death, or a death before the birth.
    bool open = false;

    friend bool operator==(const LifespanBar&, const LifespanBar&) = default;
};

// The band around an approximate date, faded towards the open side.
struct QualifierBand
{
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    bool shown = false;
    bool fadeAtStart = false;
    bool fadeAtEnd = false;

    friend bool operator==(const QualifierBand&, const QualifierBand&) = default;
};

// The row of each era, in input order: overlapping eras never share a row, and an era may
// start in a row exactly where the previous one ends.
std::vector<int> eraBands(const std::vector<core::TimelineEra>& eras);

// The row of each label (x, width) so that labels never overlap; only the first
// min(xs, widths) labels are placed.
std::vector<int> labelRows(const std::vector<int>& xs, const std::vector<int>& widths);

// One bar per entry with a birth, sorted by start (stably).
std::vector<LifespanBar> lifespanBars(const std::vector<LifespanEntry>& entries);

// Nothing is shown for an exact date; circa widens the span by the pad on both sides,
// before and after extend it on one side, during keeps it (or pads an instant).
QualifierBand qualifierBand(core::DatePrecision qualifier, std::int64_t startMinute,
                            std::int64_t endMinute, std::int64_t padMinutes);

// The pixel size of an exported timeline image: label column plus the range at the scale,
// kept between minTimeWidth and maxSide, and the stacked heights, at most maxSide.
QSize exportScaleForRange(std::int64_t rangeMinutes, double pixelsPerDay, int labelWidth,
                          int headerHeight, int laneCount, int laneHeight, int extraHeight,
                          int footerHeight, int minTimeWidth, int maxSide);

} // namespace ks::app
