// The timeline's time scale and what hangs on it: the axis line with major and minor ticks
// in the active reckoning (or sequence numbers in ordinal mode), the band of a header span
// being selected, elided empty spans and opened ones, the value-series lanes and the density
// strip.

#include "desktop/timeline/timelinepanel.h"

#include "app/timeline/axisticks.h"
#include "app/timeline/eventsequence.h"
#include "app/timeline/valueseries.h"
#include "desktop/timeline/timelinecolors.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace ks::desktop {

namespace {

// Context labels are bold and one point larger than the tick labels.
QFont axisBoldFont(const QFont& normal)
{
    QFont bold = normal;
    bold.setWeight(QFont::Weight(700));
    // A font sized in pixels reports a point size of -1, so it turns bold but keeps its size;
    // adding one to that value would set a useless point size.
    if (normal.pointSizeF() > 0)
        bold.setPointSizeF(normal.pointSizeF() + 1);
    return bold;
}

} // namespace

// Appends to both vectors without clearing them, so callers pass them in empty. paintAxis and the
// public axisLabels both take their ticks from here, which keeps the labels reported outside
// painting in step with those on screen.
void TimelinePanel::axisTickMarks(const QFontMetrics& normalMetrics,
                                  std::vector<AxisTickMark>& major,
                                  std::vector<AxisTickMark>& minor) const
{
    // The viewport counts axis minutes, in which elided spans are shortened, while ticks fall on
    // real dates. Both ends are therefore converted before any tick is chosen.
    const qint64 realStart = elision_.toRealMinute(viewport_.originMinute());
    const qint64 realEnd = elision_.toRealMinute(viewport_.endMinute());
    if (!ordinalMode_) {
        const core::Reckoning reckoning = currentReckoning();
        // The nine widths are read by position and without a size check, so tickLabelWidths and
        // the assignments below must keep the same order.
        const std::vector<int> widths = tickLabelWidths(normalMetrics, reckoning.calendar);
        app::TickSpacing spacing;
        spacing.minutes = widths[0];
        spacing.hours = widths[1];
        spacing.days = widths[2];
        spacing.months = widths[3];
        spacing.years = widths[4];
        spacing.majorOverMinutes = widths[5];
        spacing.majorOverHours = widths[6];
        spacing.majorOverDays = widths[7];
        spacing.majorOverMonths = widths[8];
        // Ticks are chosen in the reckoning's own minutes and placed in real ones, so the offset
        // is subtracted on the way in and added back on the way out. With an offset of 1000, a
        // view starting at real minute 5000 is asked for from 4000, and a tick returned at 4320 is
        // drawn at real minute 5320.
        const qint64 offset = reckoning.epochOffsetMinutes;
        const app::AxisTicks ticks = app::axisTicks(reckoning.calendar, realStart - offset,
                                                    realEnd - offset, timeAreaWidth(), spacing);
        for (const app::AxisTick& tick : ticks.minor)
            minor.push_back({xOfRealMinute(tick.minute + offset), tick.label});
        for (const app::AxisTick& tick : ticks.major)
            major.push_back({xOfRealMinute(tick.minute + offset), tick.label});
    } else {
        // In ordinal mode each event has a slot of 1440 minutes, and labels count from 1. With
        // five events and a view from minute 3000 to 8000, first is 2 and last is min(6, 4) = 4,
        // giving the labels 3, 4 and 5. With no events last is -1 and nothing is added.
        const int count = int(ordinalIndex_.size());
        const qint64 first = std::max<qint64>(realStart / 1440, 0);
        const qint64 last = std::min<qint64>(realEnd / 1440 + 1, qint64(count) - 1);
        for (qint64 i = first; count > 0 && i <= last; ++i)
            major.push_back({xOfRealMinute(app::minutesFor(int(i), 1440)),
                             QString::number(i + 1)});
    }
}

std::vector<TimelinePanel::AxisLabel>
TimelinePanel::axisLabels(const std::vector<AxisTickMark>& major,
                          const std::vector<AxisTickMark>& minor,
                          const QFontMetrics& normalMetrics, const QFontMetrics& boldMetrics,
                          int axisY) const
{
    // A label is centred on its tick but never leaves the axis: near an edge it slides
    // inward, so the context label pinned at the view's start begins at the left edge, and
    // one wider than the whole axis (a long month name in a narrow dock) is shortened to fit.
    // A tick beside the axis gets no label. What still crowds is thinned, first come first
    // kept, so nothing is drawn over the pinned label.
    const int left = timelinelayout::gutterWidth;
    const int areaWidth = timeAreaWidth();
    const int right = left + areaWidth;
    std::vector<AxisLabel> out;
    // One pass handles one row of labels. Major and minor ticks go through it separately because
    // they stand on opposite sides of the axis and cannot collide with each other, so each row is
    // thinned on its own.
    const auto place = [&](const std::vector<AxisTickMark>& ticks, const QFontMetrics& metrics,
                           int baseline, bool isMajor) {
        std::vector<AxisLabel> row;
        std::vector<std::pair<int, int>> extents;
        for (const AxisTickMark& tick : ticks) {
            // This drops just the label. The tick stays in the caller's vector, and paintAxis
            // draws its mark from there.
            if (tick.x < left || tick.x > right || tick.label.isEmpty())
                continue;
            QString text = tick.label;
            int width = metrics.horizontalAdvance(text);
            // Shortening comes before the clamp below for a reason: with width at most areaWidth,
            // right - width is never less than left, and std::clamp has no defined result when its
            // bounds are reversed.
            if (width > areaWidth) {
                text = metrics.elidedText(text, Qt::ElideRight, areaWidth);
                width = metrics.horizontalAdvance(text);
                if (text.isEmpty() || width > areaWidth)
                    continue;
            }
            // With left at 100, a 60 pixel label on a tick at 110 would start at 80, so it is
            // moved to 100.
            const int x = std::clamp(tick.x - width / 2, left, right - width);
            row.push_back({QRect(x, baseline - metrics.ascent(), width, metrics.height()),
                           text, isMajor});
            // Pushed together with the row entry, so index i in extents, and so in keep, refers to
            // row[i].
            extents.emplace_back(x, width);
        }
        const std::vector<bool> keep = app::nonOverlappingLabels(extents, 14);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i < keep.size() && keep[i])
                out.push_back(std::move(row[i]));
        }
    };
    // These two baselines are written out again in paintAxis, which takes only the left edge and
    // the text from each label. Change them in both places, or the rectangles will no longer match
    // the drawn text.
    place(major, boldMetrics, axisY - boldMetrics.descent() - 6, true);
    place(minor, normalMetrics, axisY + normalMetrics.ascent() + 5, false);
    return out;
}

// For callers outside a paint pass: it measures with the widget's font and works out the axis
// height from a fresh layout, where paintAxis uses the painter's font and the height it is given.
std::vector<TimelinePanel::AxisLabel> TimelinePanel::axisLabels() const
{
    if (laneList_.empty())
        return {};
    const QFontMetrics normalMetrics(font());
    const QFontMetrics boldMetrics(axisBoldFont(font()));
    std::vector<AxisTickMark> major;
    std::vector<AxisTickMark> minor;
    axisTickMarks(normalMetrics, major, minor);
    return axisLabels(major, minor, normalMetrics, boldMetrics,
                      computeLayout(normalMetrics).axisY);
}

// Called by paintEvents after the lane bands and before the stems and boxes, so the axis covers
// the former and lies under the latter. It expects the painter to carry the normal font on entry.
void TimelinePanel::paintAxis(QPainter& painter, int axisY)
{
    const QColor text = palette().color(QPalette::WindowText);
    const QRect area = eventArea();
    const int areaWidth = timeAreaWidth();
    if (axisDragging_) {
        // A drag may run either way. From 300 back to 220 the band starts at 220 and is 80 wide.
        const int a = axisDragStartX_;
        const int b = axisDragCurrentX_;
        painter.fillRect(QRect(std::min(a, b), area.top(), std::abs(a - b), area.height()),
                         withAlpha(palette().color(QPalette::Highlight), 60));
    }
    painter.setPen(QPen(withAlpha(text, 235), 2, Qt::SolidLine));
    painter.drawLine(96, axisY, 96 + areaWidth, axisY);

    const QFont normal = painter.font();
    const QFont bold = axisBoldFont(normal);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics normalMetrics(normal);

    std::vector<AxisTickMark> minor;
    std::vector<AxisTickMark> major;
    // Major comes first in the call although minor is declared first above. Both have the same
    // type, so swapping them would compile and put the labels on the wrong sides.
    axisTickMarks(normalMetrics, major, minor);
    const std::vector<AxisLabel> labels =
        axisLabels(major, minor, normalMetrics, boldMetrics, axisY);

    // The gridline setting governs the minor tick marks alone; major marks and both rows of labels
    // are drawn whatever its value.
    if (viewSettings().showGridlines) {
        painter.setPen(QPen(withAlpha(text, 150), 1, Qt::SolidLine));
        for (const AxisTickMark& tick : minor)
            painter.drawLine(tick.x, axisY, tick.x, axisY + 4);
    }
    // Minor labels are drawn before the font is switched, because their widths were measured with
    // the normal metrics. Major labels wait until the bold font is set.
    painter.setPen(withAlpha(text, 160));
    for (const AxisLabel& label : labels) {
        if (!label.major)
            painter.drawText(label.rect.left(), axisY + normalMetrics.ascent() + 5, label.text);
    }
    painter.setFont(bold);
    painter.setPen(QPen(withAlpha(text, 150), 1, Qt::SolidLine));
    for (const AxisTickMark& tick : major)
        painter.drawLine(tick.x, axisY - 5, tick.x, axisY + 5);
    painter.setPen(text);
    for (const AxisLabel& label : labels) {
        if (label.major)
            painter.drawText(label.rect.left(), axisY - boldMetrics.descent() - 6, label.text);
    }
    // Needed by paintEvents, which builds the metrics for the boxes from the painter's font right
    // after this call.
    painter.setFont(normal);
}

// Works in two passes: shading first while labels are collected, then the label chips. Thinning
// needs all the extents at once, and drawing chips last keeps a neighbouring gap's shading off
// them.
void TimelinePanel::paintElidedGaps(QPainter& painter, int axisY)
{
    const QFontMetrics metrics(painter.font());
    const QColor text = palette().color(QPalette::WindowText);
    const int w = paintWidth();
    struct GapLabel
    {
        QString text;
        int centre = 0;
        int advance = 0;
    };
    std::vector<GapLabel> labels;
    for (const app::ElisionSegment& segment : elision_.segments()) {
        // Tested before the elided flag, so an opened gap gets its marker and no shading or
        // duration label.
        if (segment.expanded) {
            paintOpenedGapMarker(painter, segment, metrics, axisY);
            continue;
        }
        if (!segment.elided)
            continue;
        const int x1 = xOfAxisMinute(segment.axisStart);
        const int x2 = xOfAxisMinute(segment.axisEnd);
        if (x2 < 96 || x1 > w)
            continue;
        // A gap narrower than a pixel still gets a one pixel band, so it does not vanish when
        // zoomed far out.
        painter.fillRect(QRect(x1, 36, std::max(x2 - x1, 1), contentBottom() - 36),
                         withAlpha(text, 24));
        // The duration comes from the real ends, not from the axis ends: it tells how much time
        // was skipped, which the shortened width on screen cannot show.
        const QString label = QStringLiteral("%1 %2 %3").arg(
            QStringLiteral("\u27E8"), durationText(segment.realEnd - segment.realStart),
            QStringLiteral("\u27E9"));
        labels.push_back({label, (x1 + x2) / 2, metrics.horizontalAdvance(label)});
    }
    std::vector<std::pair<int, int>> extents;
    for (const GapLabel& label : labels)
        extents.emplace_back(label.centre - label.advance / 2, label.advance);
    const std::vector<bool> keep = app::nonOverlappingLabels(extents, 14);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The chip is left out where labels crowd, but the gap's shading has already been painted
        // and stays.
        if (i >= keep.size() || !keep[i])
            continue;
        const GapLabel& label = labels[i];
        // Sits across the axis with an opaque fill, hiding the line behind the text. A label 50
        // wide and 16 high, centred on 300 with the axis at 200, gives a chip at (271, 190) of 58
        // by 20.
        const QRect chip(label.centre - label.advance / 2 - 4, axisY - metrics.height() / 2 - 2,
                         label.advance + 8, metrics.height() + 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(chip, 3, 3);
        painter.setPen(text);
        painter.drawText(chip, Qt::AlignCenter, label.text);
    }
}

// Marks where an opened gap begins. The chip has a fixed width and hangs from the segment's start,
// so it disappears once that start leaves the view, even if the rest of the gap still shows.
void TimelinePanel::paintOpenedGapMarker(QPainter& painter, const app::ElisionSegment& segment,
                                         const QFontMetrics& metrics, int axisY)
{
    const int x = xOfAxisMinute(segment.axisStart);
    if (x < 96 || x > paintWidth())
        return;
    const QColor text = palette().color(QPalette::WindowText);
    const QRect chip(x, axisY - (metrics.height() + 2) / 2, 44, metrics.height() + 2);
    painter.setPen(Qt::NoPen);
    // Two fills on the same shape: the opaque one hides the axis line, the translucent one tints
    // it. The tint alone would let the line show through the brackets.
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(chip, 3, 3);
    painter.setBrush(withAlpha(text, 30));
    painter.drawRoundedRect(chip, 3, 3);
    painter.setPen(text);
    painter.drawText(chip, Qt::AlignCenter, QStringLiteral("\u27E9\u27E8"));
}

void TimelinePanel::paintSeriesLane(QPainter& painter, const SeriesLane& lane, int top,
                                    int height)
{
    // The frame is painted before the check for points, so a lane without values still shows its
    // place. Returning then also protects the front() and back() calls further down.
    painter.setBrush(withAlpha(lane.color, 14));
    painter.setPen(QPen(withAlpha(lane.color, 95), 1, Qt::SolidLine));
    painter.drawRoundedRect(QRect(96, top + 1, timeAreaWidth(), height - 2), 6, 6);
    if (lane.points.empty())
        return;

    std::vector<QPointF> points;
    points.reserve(lane.points.size());
    // No point is dropped here for lying outside the view, so a line crossing the view's edge
    // keeps its true slope.
    for (const SeriesPoint& point : lane.points)
        points.emplace_back(xOfRealMinute(point.instant),
                            app::valueToLaneY(point.value, lane.minValue, lane.maxValue, top,
                                              height));
    const bool stepped = viewSettings().seriesShape == core::TimelineSeriesShape::Stepped;
    QPolygonF path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A step holds the old value up to the next instant, then jumps. Points (100, 40) and
        // (160, 20) become (100, 40), (160, 40), (160, 20).
        if (stepped && i > 0)
            path << QPointF(points[i].x(), points[i - 1].y());
        path << points[i];
    }
    // The fill closes the line along the lane's floor, two pixels above its end: y 88 for a lane
    // at 50 with height 40. It goes down first so the line and dots stay sharp on top.
    if (viewSettings().seriesShape == core::TimelineSeriesShape::Area) {
        QPolygonF area = path;
        area << QPointF(points.back().x(), top + height - 2)
             << QPointF(points.front().x(), top + height - 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(lane.color, 45));
        painter.drawPolygon(area);
    }
    painter.setPen(QPen(lane.color, 2, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lane.color);
    // Loops over points rather than path, so the corners added for a stepped line get no dot and
    // each dot stands for a real value.
    for (const QPointF& point : points)
        painter.drawEllipse(point, 2.5, 2.5);
}

void TimelinePanel::paintDensityStrip(QPainter& painter)
{
    const QRect strip = densityStripRect();
    const app::VisibleRange window = axisWindow();
    // The strip is scaled in axis minutes. Box starts are real minutes and need toAxisMinute
    // below; the viewport's ends are axis minutes already and go in as they are.
    const app::MinuteRange range{window.startMinute, window.endMinute};
    const QColor highlight = palette().color(QPalette::Highlight);

    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(strip);
    // The marks are translucent, so boxes starting on the same pixel column build up a darker
    // line. That build-up is what shows density. Each box adds one mark at its start, however long
    // its span.
    painter.setBrush(withAlpha(highlight, 70));
    for (const Lane& lane : laneList_) {
        for (const EventBox& box : lane.boxes) {
            const double x = app::minutesToPixels(range, strip.width(),
                                                  elision_.toAxisMinute(box.startMinute));
            if (x >= 0 && x <= strip.width())
                painter.drawRect(QRect(strip.left() + int(x), strip.top() + 4, 1,
                                       strip.height() - 8));
        }
    }
    const app::PixelInterval view = app::spanToPixels(range, strip.width(),
                                                      viewport_.originMinute(),
                                                      viewport_.endMinute(), 12);
    painter.setBrush(withAlpha(highlight, 50));
    painter.setPen(QPen(highlight, 1, Qt::SolidLine));
    // A one pixel outline reaches a row past the given height, so the height is cut by one to keep
    // the lower edge inside the strip. The translucent fill leaves the marks beneath visible.
    painter.drawRect(QRect(strip.left() + view.left, strip.top(), view.right - view.left,
                           strip.height() - 1));
}

} // namespace ks::desktop
