// The timeline panel's geometry: the fixed gutters and bands, the mapping of real minutes
// through the elided axis to pixels, lane packing, fitting, zooming, the scroll bar, the
// notice about events outside the view, and exporting into a painter of any size.

#include "desktop/timeline/timelinepanel.h"

#include "app/storage/workspace.h"
#include "app/timeline/axisticks.h"
#include "app/timeline/eventspans.h"
#include "app/timeline/lanepacking.h"
#include "app/timeline/timelinedrawing.h"
#include "core/project.h"
#include "desktop/frame/emptystatewidget.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace ks::desktop {

namespace {

using timelinelayout::gutterWidth;
using timelinelayout::headerHeight;
// The time area leaves a margin on the right.
constexpr int rightMargin = 12;
constexpr int densityStripHeight = 34;
constexpr int seriesLaneHeight = 64;
constexpr int collapsedSeriesHeight = 22;
constexpr int fitMargin = 24;
// Boxes further than this outside the time area are not packed at all.
constexpr int cullSlack = 512;

// Gives the pixel height a series lane takes at the bottom of the panel. Hidden wins over
// collapsed, so a hidden lane takes no room at all. seriesTop adds these up.
int seriesHeight(const TimelinePanel::SeriesLane& lane)
{
    if (lane.hidden)
        return 0;
    return lane.collapsed ? collapsedSeriesHeight : seriesLaneHeight;
}

} // namespace

// Falls back to default settings while no project is open, so callers need no null check. The
// fallback is static because it is returned by reference, and a plain local would dangle.
const core::TimelineViewSettings& TimelinePanel::viewSettings() const
{
    static const core::TimelineViewSettings defaults;
    if (workspace_ && workspace_->project())
        return workspace_->project()->timelineViewSettings();
    return defaults;
}

// renderTo sets exportSize_ for the length of an export. A positive width there replaces the
// widget's own, so the same geometry code serves both the screen and an export.
int TimelinePanel::paintWidth() const
{
    return exportSize_.width() > 0 ? exportSize_.width() : width();
}

int TimelinePanel::paintHeight() const
{
    return exportSize_.height() > 0 ? exportSize_.height() : height();
}

// Never less than 1, even when the panel is narrower than its gutter and margin. A caller that
// must detect that case has to compare paintWidth itself, as fitOnce does.
int TimelinePanel::timeAreaWidth() const
{
    return std::max(paintWidth() - gutterWidth - rightMargin, 1);
}

// The y where the lanes and series end. An export uses its full height, without room for a scroll
// bar or density strip. On screen the bar's size hint is subtracted even while the bar is hidden,
// so content does not shift when syncScrollBar shows or hides it.
int TimelinePanel::contentBottom() const
{
    if (exportSize_.height() > 0)
        return exportSize_.height();
    int bottom = height() - scrollBar_->sizeHint().height();
    if (hasData_ && viewSettings().showDensityStrip)
        bottom -= densityStripHeight;
    return bottom;
}

// The series stack sits on contentBottom and grows upward. With a content bottom of 500, one open
// lane (64) and one collapsed lane (22) put the top at 414. The floor of 124 stops a tall stack
// from rising further; the series then run past contentBottom.
int TimelinePanel::seriesTop() const
{
    int total = 0;
    for (const SeriesLane& lane : seriesLanes_)
        total += seriesHeight(lane);
    return std::max(contentBottom() - total, 124);
}

// The area between the header and the series. Its height is at least 1, even if the series top
// rises to or above the header's bottom.
QRect TimelinePanel::eventArea() const
{
    return QRect(gutterWidth, headerHeight, timeAreaWidth(),
                 std::max(seriesTop(), headerHeight + 1) - headerHeight);
}

QRect TimelinePanel::densityStripRect() const
{
    return QRect(gutterWidth, height() - scrollBar_->sizeHint().height() - densityStripHeight,
                 timeAreaWidth(), densityStripHeight);
}

// Turns the view settings into pixel sizes for the packer. Zero in rowHeight or eventSize means
// automatic: the row follows the font, and the event size keeps the LayoutMetrics default.
TimelinePanel::LayoutMetrics TimelinePanel::layoutMetrics(const QFontMetrics& metrics) const
{
    const core::TimelineViewSettings& settings = viewSettings();
    const bool compact = settings.density == core::TimelineDensity::Compact;
    LayoutMetrics m;
    m.area = eventArea();
    // With a font height of 16, rows are 18 pixels in compact density and 22 otherwise.
    m.rowHeight = metrics.height() + (compact ? 2 : 6);
    // An explicit height replaces the font-based one whatever the density, but is held to 12..64,
    // so a stored 5 gives 12.
    if (settings.rowHeight > 0)
        m.rowHeight = std::clamp(settings.rowHeight, 12, 64);
    m.rowGap = compact ? 2 : 4;
    m.lanePadding = compact ? 6 : 10;
    if (settings.eventSize > 0)
        m.eventSize = std::clamp(settings.eventSize, 3, 16);
    return m;
}

// Axis minutes are real minutes after elision; the viewport works only in them. Its x starts at
// the time area's left edge, so the gutter is added last.
int TimelinePanel::xOfAxisMinute(qint64 axisMinute) const
{
    // Far-off minutes can give an x beyond the range of int, where the conversion is undefined.
    // The clamp keeps such points far off screen but representable.
    const double x = std::clamp(viewport_.xOfMinute(axisMinute), -1e6, 1e6);
    return int(x) + gutterWidth;
}

int TimelinePanel::xOfRealMinute(qint64 realMinute) const
{
    return xOfAxisMinute(elision_.toAxisMinute(realMinute));
}

// The reverse path of xOfRealMinute: remove the gutter, ask the viewport for an axis minute, then
// undo the elision.
qint64 TimelinePanel::realMinuteAtX(int x) const
{
    return elision_.toRealMinute(viewport_.minuteAtX(double(x - gutterWidth)));
}

// Places all boxes in three steps: build one packer input per lane, let packLaneBoxes arrange
// them, then copy the result into a Layout with each band and box tied back to its lane index. It
// changes no state, so a drag in progress appears here as a preview while the stored boxes keep
// their minutes.
TimelinePanel::Layout TimelinePanel::computeLayout(const QFontMetrics& metrics) const
{
    Layout layout;
    std::vector<int> flags;
    flags.reserve(laneList_.size());
    for (const Lane& lane : laneList_)
        flags.push_back(lane.isLifespanLane ? 1 : 0);
    const std::vector<int> sides = app::laneSides(flags);
    const int colorBy = int(viewSettings().colorBy);
    const int areaRight = gutterWidth + timeAreaWidth();

    std::vector<app::LaneInput> inputs;
    std::vector<std::size_t> itemCounts;
    for (std::size_t i = 0; i < laneList_.size(); ++i) {
        const Lane& lane = laneList_[i];
        app::LaneInput input;
        input.below = i < sides.size() && sides[i] == 1;
        input.showExtents = !lane.isLifespanLane;
        // A collapsed lane contributes no boxes but still gets an input below. Inputs, itemCounts
        // and bandLane must stay parallel to laneList_.
        if (!lane.collapsed) {
            for (const EventBox& box : lane.boxes) {
                qint64 start = box.startMinute;
                qint64 end = box.endMinute;
                // A resize affects only the dragged box and takes precedence. A move shifts every
                // selected box by the same delta.
                if (!resizeDragId_.isNull() && box.id == resizeDragId_) {
                    const auto [s, d] = app::resizeEventSpan(resizeFromStart_,
                                                             resizeFromDuration_,
                                                             resizeStartEdge_, resizeEdgeMinute_);
                    start = s;
                    end = s + d;
                } else if (!moveDragId_.isNull() && selection_.contains(box.id)) {
                    start += moveDragDelta_;
                    end += moveDragDelta_;
                }
                const int x0 = xOfRealMinute(start);
                const int x1 = xOfRealMinute(end);
                // The test uses the event's span, not its label width, so the slack must be wide
                // enough for labels that reach into view from outside. Labels are at most 420
                // pixels wide, below the slack of 512.
                if (!app::spanNearBand(x0, std::max(x0, x1), gutterWidth, areaRight, cullSlack))
                    continue;
                // An expanded box gets its title line plus at most four details, so seven details
                // still make five lines.
                const int lines = expandedBoxes_.contains(box.id)
                                      ? 1 + std::min(int(box.details.size()), 4)
                                      : 1;
                int width = boxLabelWidth(box, metrics, colorBy);
                // On a lifespan lane the box itself shows the duration, so it is at least as long
                // as its span. Other lanes show extents separately.
                if (lane.isLifespanLane && !ordinalMode_)
                    width = std::max(width, x1 - x0);
                // In ordinal mode, or when the end does not lie right of the start, the item
                // collapses to a point at x0.
                const int xEnd = (ordinalMode_ || x1 <= x0) ? x0 : x1;
                input.items.push_back({box.id, x0, xEnd, width, lines});
            }
        }
        // Counted before the input is moved from; afterwards its items could no longer be relied
        // on.
        itemCounts.push_back(input.items.size());
        layout.bandLane.push_back(int(i));
        inputs.push_back(std::move(input));
    }

    const LayoutMetrics m = layoutMetrics(metrics);
    app::LaneLayoutMetrics packing;
    packing.area = m.area;
    packing.rowHeight = m.rowHeight;
    packing.rowGap = m.rowGap;
    packing.laneGap = m.lanePadding;
    packing.axisClearance = m.axisGap;
    packing.minBoxWidth = m.minBoxWidth;
    packing.extentBarHeight = m.eventSize;
    packing.extentBarGap = m.spanGap;
    const app::LaneLayout packed = app::packLaneBoxes(inputs, packing);

    layout.axisY = packed.axisY;
    for (const app::LanePlacement& lane : packed.lanes)
        layout.bands.push_back({lane.rect, lane.below ? 1 : 0, lane.rowCount});
    // The packer lists the boxes lane by lane, each lane's in its own order.
    std::size_t lane = 0;
    // Recovers each box's lane by counting. With counts 2, 0 and 3, the third box finds lane 0
    // used up, skips the empty lane 1 and lands in lane 2. The inner loop must be a while so that
    // several empty lanes in a row are passed.
    std::size_t seen = 0;
    for (const app::EventBoxPlacement& placement : packed.boxes) {
        while (lane < itemCounts.size() && seen >= itemCounts[lane]) {
            ++lane;
            seen = 0;
        }
        ++seen;
        layout.boxes.push_back({placement.eventId, placement.box,
                                QLine(placement.connectorFrom, placement.connectorTo),
                                placement.row, placement.extentBar});
        layout.boxLane.push_back(int(std::min(lane, itemCounts.size() - 1)));
    }
    return layout;
}

// Width of a box from its text plus padding: 26 when a glyph is drawn, 16 otherwise. An expanded
// box widens to its longest detail line, and the result is capped at 420.
int TimelinePanel::boxLabelWidth(const EventBox& box, const QFontMetrics& metrics,
                                 int colorBy) const
{
    const QString text = ordinalMode_ ? box.title : box.label;
    const bool styled = QColor::fromString(box.styleColor).isValid();
    const bool glyph = box.hasChildren
                       || (!styled && colorIndex_.indexOf(colorKeyOf(box, colorBy)).colorIndex
                                          >= 0);
    int width = metrics.horizontalAdvance(text) + (glyph ? 26 : 16);
    if (expandedBoxes_.contains(box.id)) {
        for (const QString& line : box.details)
            width = std::max(width, metrics.horizontalAdvance(line) + 16);
    }
    return std::min(width, 420);
}

// Rounds down to the largest whole unit. In a calendar of 365 days, 800 days reads as 2 years, and
// 1500 minutes as 1 day. Anything under an hour reads as 1 hour. The year length is at least one
// day, which also avoids dividing by zero.
QString TimelinePanel::durationText(qint64 minutes) const
{
    const char* context = "duration of an elided empty span on the timeline";
    const qint64 year = qint64(std::max(calendar_.daysPerYear(), 1)) * 1440;
    if (minutes >= year) {
        const qint64 years = minutes / year;
        return years == 1 ? tr("%1 year", context).arg(years)
                          : tr("%1 years", context).arg(years);
    }
    if (minutes >= 1440) {
        const qint64 days = minutes / 1440;
        return days == 1 ? tr("%1 day", context).arg(days) : tr("%1 days", context).arg(days);
    }
    const qint64 hours = std::max<qint64>(minutes / 60, 1);
    return hours == 1 ? tr("%1 hour", context).arg(hours) : tr("%1 hours", context).arg(hours);
}

// Gathers every box's span and rebuilds the elided axis from them. Ordinal mode passes no
// intervals. Call it after the lanes or the expanded gaps change, before anything maps minutes to
// pixels.
void TimelinePanel::rebuildElision()
{
    std::vector<app::MinuteInterval> intervals;
    if (!ordinalMode_) {
        for (const Lane& lane : laneList_) {
            for (const EventBox& box : lane.boxes)
                intervals.emplace_back(box.startMinute, box.endMinute);
        }
    }
    // Merging first counts overlapping events once: 0..100 and 50..150 cover 150 minutes, not 200.
    // Both derived limits scale with this total, here 150 and 12, and stay at least 1. The merge
    // must precede the move of the intervals.
    qint64 covered = 0;
    for (const app::MinuteInterval& interval : app::mergeIntervals(intervals))
        covered += interval.second - interval.first;
    elision_.rebuild(std::move(intervals), std::max<qint64>(covered, 1),
                     std::max<qint64>(covered / 12, 1), expandedGaps_);
}

// Hit test for a gap, with four pixels of tolerance on each side so a narrow one can still be hit.
// The result points into elision_'s own segments, so do not keep it across rebuildElision.
const app::ElisionSegment* TimelinePanel::elidedGapAt(int x) const
{
    if (!elision_.hasElidedGaps())
        return nullptr;
    for (const app::ElisionSegment& segment : elision_.segments()) {
        if (segment.elided && xOfAxisMinute(segment.axisStart) - 4 <= x
            && x <= xOfAxisMinute(segment.axisEnd) + 4)
            return &segment;
    }
    return nullptr;
}

// Tests only the first 44 pixels of an expanded gap, leaving the rest of it free for other input.
// The pointer has the same short life as the one from elidedGapAt.
const app::ElisionSegment* TimelinePanel::expandedGapToggleAt(int x) const
{
    for (const app::ElisionSegment& segment : elision_.segments()) {
        const int left = xOfAxisMinute(segment.axisStart);
        if (segment.expanded && left <= x && x <= left + 44)
            return &segment;
    }
    return nullptr;
}

// One rectangle per era, in project order, clipped to the time area. The list is empty without a
// project or in ordinal mode.
std::vector<QRect> TimelinePanel::eraRects() const
{
    std::vector<QRect> rects;
    if (!workspace_ || !workspace_->project() || ordinalMode_)
        return rects;
    const int right = gutterWidth + timeAreaWidth();
    for (const core::TimelineEra& era : workspace_->project()->timelineEras()) {
        const int x0 = xOfRealMinute(era.startMinute);
        const int x1 = xOfRealMinute(std::max(era.startMinute, era.endMinute));
        if (x1 < gutterWidth + 1 || x0 >= right) {
            // An off-screen era adds a null rectangle rather than nothing, so indexes still match
            // timelineEras().
            rects.emplace_back();
            continue;
        }
        const int left = std::max(x0, gutterWidth);
        rects.emplace_back(left, 0, std::max(std::min(right, x1) - left, 1), contentBottom());
    }
    return rects;
}

// Lists each event once, at its first appearance, since one event may have boxes in several lanes.
// The order is lane by lane, not sorted by time, and lifespan lanes are left out.
std::vector<app::TimelineEventSpan> TimelinePanel::eventOrder() const
{
    std::vector<app::TimelineEventSpan> order;
    std::set<core::ContentId> seen;
    for (const Lane& lane : laneList_) {
        if (lane.isLifespanLane)
            continue;
        for (const EventBox& box : lane.boxes) {
            if (seen.insert(box.id).second)
                order.push_back({box.id, box.startMinute, box.endMinute});
        }
    }
    return order;
}

// Returns nine widths whose meaning lies in their position: five minor ones from minute to year,
// then four major ones from minute to month. Keep the order if units are added.
std::vector<int> TimelinePanel::tickLabelWidths(const QFontMetrics& metrics,
                                                const core::Calendar& calendar) const
{
    using app::TickUnit;
    std::vector<int> widths;
    for (TickUnit unit : {TickUnit::Minute, TickUnit::Hour, TickUnit::Day, TickUnit::Month,
                          TickUnit::Year})
        widths.push_back(metrics.horizontalAdvance(app::widestMinorTickLabel(calendar, unit))
                         + 14);
    for (TickUnit unit : {TickUnit::Minute, TickUnit::Hour, TickUnit::Day, TickUnit::Month})
        widths.push_back(metrics.horizontalAdvance(app::widestMajorTickLabel(calendar, unit))
                         + 14);
    return widths;
}

// The viewport needs the current width before it fits, and during an export that is the export's
// width.
void TimelinePanel::fitAxisRange(qint64 axisStart, qint64 axisEnd, int margin)
{
    viewport_.setWidth(timeAreaWidth());
    viewport_.fitRange(axisStart, axisEnd, margin);
}

// Makes the first fit once there is data and a usable width, then leaves the view alone. It
// neither syncs the scroll bar nor repaints; resizeEvent does the syncing after it.
void TimelinePanel::fitOnce()
{
    if (fitted_ || !hasData_ || paintWidth() <= gutterWidth + rightMargin)
        return;
    fitAxisRange(elision_.toAxisMinute(dataStart_), elision_.toAxisMinute(dataEnd_), fitMargin);
    fitted_ = true;
}

void TimelinePanel::fitAll()
{
    if (!hasData_)
        return;
    fitAxisRange(elision_.toAxisMinute(dataStart_), elision_.toAxisMinute(dataEnd_), fitMargin);
    syncScrollBar();
    update();
}

// Accepts the ends in either order, and widens a single instant to one minute so the real range is
// not empty.
void TimelinePanel::fitToView(qint64 a, qint64 b)
{
    const qint64 lo = std::min(a, b);
    qint64 hi = std::max(a, b);
    if (hi == lo)
        hi = lo + 1;
    fitAxisRange(elision_.toAxisMinute(lo), elision_.toAxisMinute(hi), fitMargin);
    syncScrollBar();
    update();
}

// Centres the minute. Half the span is subtracted after elision because the viewport's span is in
// axis minutes.
void TimelinePanel::scrollToMinute(qint64 minute)
{
    viewport_.setOriginMinute(elision_.toAxisMinute(minute) - viewport_.spanMinutes() / 2);
    syncScrollBar();
    update();
}

// Zooms about the middle of the time area. The factor is the reciprocal of the one in zoomOut,
// 1.25 times 0.8 being 1.
void TimelinePanel::zoomIn()
{
    viewport_.zoomAt(timeAreaWidth() / 2.0, 1.25);
    syncScrollBar();
    update();
}

void TimelinePanel::zoomOut()
{
    viewport_.zoomAt(timeAreaWidth() / 2.0, 0.8);
    syncScrollBar();
    update();
}

qint64 TimelinePanel::visibleStartInstant() const
{
    return elision_.toRealMinute(viewport_.originMinute());
}

qint64 TimelinePanel::visibleEndInstant() const
{
    return elision_.toRealMinute(viewport_.endMinute());
}

// At 2 axis minutes per pixel this gives 720. The lower bound avoids dividing by zero.
double TimelinePanel::pixelsPerDay() const
{
    return 1440.0 / std::max(viewport_.minutesPerPixel(), 1e-9);
}

// The scrollable range in axis minutes. The scroll bar and density strip handlers all take it from
// here, so they agree on one window.
app::VisibleRange TimelinePanel::axisWindow() const
{
    return viewport_.visibleRange(elision_.toAxisMinute(dataStart_),
                                  elision_.toAxisMinute(dataEnd_), hasData_);
}

// Maps the view onto a bar of fixed resolution, since minutes may not fit the bar's int range.
// Call it after changing the viewport in code.
void TimelinePanel::syncScrollBar()
{
    // Comes before the early return so that the notice is refreshed even when no bar is needed.
    updateEmptyRangeNotice();
    const app::VisibleRange window = axisWindow();
    if (!window.grew) {
        scrollBar_->hide();
        return;
    }
    const double span = double(viewport_.spanMinutes());
    const double length = double(window.endMinute) - double(window.startMinute);
    // A span of 1440 in a window of 14400 gives a page of 1000 and a maximum of 9000. An origin
    // 6480 minutes in, half of the 12960 of room, gives a value of 4500. The clamp to 9999 leaves
    // the maximum at least 1.
    const int page = length > 0 ? std::clamp(int(span / length * 10000.0), 1, 9999) : 9999;
    const int maximum = 10000 - page;
    const double room = length - span;
    const double offset = double(viewport_.originMinute()) - double(window.startMinute);
    const int value = room > 0 ? std::clamp(int(offset / room * maximum), 0, maximum) : 0;
    // setRange and setValue can emit valueChanged at once. Without the guard, onScrollValueChanged
    // would write the rounded position back into the viewport.
    scrollSyncGuard_ = true;
    scrollBar_->setRange(0, maximum);
    scrollBar_->setPageStep(page);
    scrollBar_->setSingleStep(std::max(maximum / 20, 1));
    scrollBar_->setValue(value);
    scrollSyncGuard_ = false;
    scrollBar_->show();
}

// Inverts syncScrollBar's mapping when the user scrolls: value 4500 of 9000 over 12960 minutes of
// room puts the origin 6480 past the window's start.
void TimelinePanel::onScrollValueChanged(int value)
{
    if (scrollSyncGuard_)
        return;
    const app::VisibleRange window = axisWindow();
    const int maximum = scrollBar_->maximum();
    if (window.grew && maximum >= 1) {
        const double room = double(window.endMinute) - double(window.startMinute)
                            - double(viewport_.spanMinutes());
        viewport_.setOriginMinute(window.startMinute + qint64(room * value / maximum));
    }
    update();
}

// The minute under stripX becomes the left edge of the view, not its centre.
void TimelinePanel::moveDensityWindowTo(int stripX)
{
    const app::VisibleRange window = axisWindow();
    viewport_.setOriginMinute(app::pixelsToMinutes({window.startMinute, window.endMinute},
                                                   densityStripRect().width(), stripX));
    syncScrollBar();
    update();
}

// Compares in real minutes, because eventOrder's spans are not elided. The notice covers the time
// area from the header to contentBottom and is raised above its siblings.
void TimelinePanel::updateEmptyRangeNotice()
{
    const app::OutsideCount outside =
        app::eventsOutsideRange(eventOrder(), visibleStartInstant(), visibleEndInstant());
    if (hasData_ && outside.allOutside) {
        emptyState_->setGeometry(gutterWidth, headerHeight, timeAreaWidth(),
                                 contentBottom() - headerHeight);
        emptyState_->setMessage(
            tr("No events in this range. %n event(s) lie outside it.", "", outside.count));
        emptyState_->show();
        emptyState_->raise();
    } else {
        emptyState_->hide();
    }
}

// Measures the range in axis minutes, so elided gaps do not widen the image. Each series that is
// not hidden adds 80, collapsed or not.
QSize TimelinePanel::exportImageSize(qint64 start, qint64 end, double pixelsPerDay) const
{
    const qint64 span = std::max<qint64>(elision_.toAxisMinute(end)
                                             - elision_.toAxisMinute(start),
                                         1);
    int visibleSeries = 0;
    for (const SeriesLane& lane : seriesLanes_) {
        if (!lane.hidden)
            ++visibleSeries;
    }
    return app::exportScaleForRange(span, pixelsPerDay, gutterWidth, headerHeight,
                                    int(laneList_.size()), 90, visibleSeries * 80, 24, 480,
                                    20000);
}

// Borrows the panel's own state to paint at another size, then restores it. Any return added
// between saving and restoring would leave the panel stuck with the export's geometry.
void TimelinePanel::renderTo(QPainter* painter, QSize size, qint64 start, qint64 end)
{
    if (!painter)
        return;
    const app::TimelineViewport savedViewport = viewport_;
    const QSize savedSize = exportSize_;
    const bool savedExporting = exporting_;

    exporting_ = true;
    // Must precede the fit, since timeAreaWidth reads exportSize_. The fit's margin is zero, so
    // the requested range gets the whole time area.
    exportSize_ = QSize(std::max(size.width(), 1), std::max(size.height(), 1));
    fitAxisRange(elision_.toAxisMinute(start), elision_.toAxisMinute(end), 0);
    painter->fillRect(QRect(QPoint(0, 0), size), palette().color(QPalette::Base));
    paintContents(*painter);

    viewport_ = savedViewport;
    exportSize_ = savedSize;
    exporting_ = savedExporting;
    update();
}

// Allows 88 pixels per lane, with room for one even when there are none. Three lanes give 264,
// plus 78 and the scroll bar.
QSize TimelinePanel::sizeHint() const
{
    return QSize(420, std::max(int(laneList_.size()), 1) * 88
                          + scrollBar_->sizeHint().height() + 78);
}

// The order matters: the viewport learns its width, a pending first fit may then change the view,
// and syncScrollBar runs last to reflect the result.
void TimelinePanel::resizeEvent(QResizeEvent* event)
{
    viewport_.setWidth(timeAreaWidth());
    fitOnce();
    const int h = scrollBar_->sizeHint().height();
    scrollBar_->setGeometry(gutterWidth, height() - h, timeAreaWidth(), h);
    syncScrollBar();
    QWidget::resizeEvent(event);
}

} // namespace ks::desktop
