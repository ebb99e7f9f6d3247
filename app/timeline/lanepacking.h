#pragma once
// Geometry of the timeline's event boxes: lanes stacked above and below a horizontal axis,
// boxes packed into rows inside each lane so that none overlap, a connector from each box to
// the axis, and thin extent bars on the axis for events with a duration.

#include "core/id.h"

#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ks::app {

// One requested box: x is the event's start (the box's left edge and the connector's x),
// xEnd its end (equal to x for an instant).
struct LaneItem
{
    core::ContentId eventId;
    int x = 0;
    int xEnd = 0;
    int width = 0;   // what the label needs
    int rowSpan = 1; // below 1 counts as 1
};

struct LaneInput
{
    bool below = false;
    std::vector<LaneItem> items;
    // Events with a duration get an extent bar on the axis.
    bool showExtents = false;
};

// All in pixels. rowGap is both the vertical gap between rows (and at a lane's edges) and
// the least horizontal gap between two boxes of a row; extentBarGap likewise for bars.
struct LaneLayoutMetrics
{
    QRect area; // the axis lies at its vertical middle unless a side needs more (axisFor)
    int rowHeight = 0;
    int rowGap = 0;
    int laneGap = 0;
    int axisClearance = 0;
    int minBoxWidth = 0;
    int extentBarHeight = 0;
    int extentBarGap = 0;
};

struct ExtentBarRequest
{
    std::size_t boxIndex = 0; // into LaneLayout::boxes
    int x = 0;
    int xEnd = 0;
    bool below = false;
};

struct LaidOutLane
{
    bool below = false;
    bool showExtents = false;
    std::vector<LaneItem> items; // sorted by x, then id
    std::vector<int> rows;       // the first row of each item
    int rowCount = 0;
    int height = 0;
};

struct LanePlacement
{
    QRect rect;
    bool below = false;
    int rowCount = 0;
};

struct EventBoxPlacement
{
    core::ContentId eventId;
    QRect box;
    QPoint connectorFrom; // on the box edge nearest the axis
    QPoint connectorTo;   // on the axis
    int row = 0;          // 0 is nearest the axis
    QRect extentBar;      // null when the event has none
};

struct LaneLayout
{
    int axisY = 0;
    std::vector<LanePlacement> lanes;    // in input order
    std::vector<EventBoxPlacement> boxes; // lane by lane, in sorted item order
};

// Every lane, box, connector and extent bar of the timeline.
LaneLayout packLaneBoxes(const std::vector<LaneInput>& lanes, const LaneLayoutMetrics& metrics);

// The y of the axis: the middle of the area, unless one side's lanes need more room than
// half the area and the other side can give some of its own.
std::int64_t axisFor(const std::vector<LaidOutLane>& lanes, const LaneLayoutMetrics& metrics);

// One lane's items sorted and assigned to rows; an empty lane is as high as one row.
LaidOutLane layoutLane(const LaneInput& lane, const LaneLayoutMetrics& metrics);

// First fit over sorted items: each box takes the first run of rowSpan free rows counted
// from the axis. rowCount receives the number of rows created.
std::vector<int> assignBoxRows(const std::vector<LaneItem>& items,
                               const LaneLayoutMetrics& metrics, int& rowCount);

// Packs the requested bars into rows of their own beside the axis line, per side, and
// stores each as the extentBar of its box.
void packExtentBars(LaneLayout& layout, std::vector<ExtentBarRequest> requests,
                    const LaneLayoutMetrics& metrics);

// 1 (below) for every flagged lane and 0 (above) for the others; with no flag at all the
// second half of two or more lanes goes below.
std::vector<int> laneSides(const std::vector<int>& flags);

// Whether the pixel span [a, b] (either order) comes within slack of the band [lo, hi].
bool spanNearBand(int a, int b, int lo, int hi, int slack);

} // namespace ks::app
