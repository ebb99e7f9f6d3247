// The timeline panel's frame: the paint entry points and the fixed order of layers, the
// "nothing to show" notice, lane titles, series headers, era bands and labels, markers, the
// colour legend, the focus frame, the rubber band and the date tip shown while dragging.

#include "desktop/timeline/calendartext.h"
#include "desktop/timeline/timelinepanel.h"

#include "app/storage/workspace.h"
#include "app/timeline/eventspans.h"
#include "app/timeline/timelinedrawing.h"
#include "core/project.h"
#include "desktop/timeline/timelinecolors.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace ks::desktop {

// Picks one of five shapes so that entries can be told apart by more than colour: circle, upward
// triangle, square, diamond and downward triangle. The number wraps, so shade 7 gives 7 % 5 = 2,
// the square, and shades 1 and 6 look alike. Negative values give the circle. The caller sets pen
// and brush beforehand.
void drawShapeGlyph(QPainter& painter, QRectF rect, int shade)
{
    const int shape = shade < 0 ? 0 : shade % 5;
    const QPointF topCentre(rect.center().x(), rect.top());
    const QPointF bottomCentre(rect.center().x(), rect.bottom());
    QPolygonF polygon;
    switch (shape) {
    case 1:
        polygon << topCentre << rect.bottomLeft() << rect.bottomRight();
        break;
    case 2:
        painter.drawRect(rect);
        return;
    case 3:
        polygon << topCentre << QPointF(rect.right(), rect.center().y()) << bottomCentre
                << QPointF(rect.left(), rect.center().y());
        break;
    case 4:
        polygon << rect.topLeft() << rect.topRight() << bottomCentre;
        break;
    default:
        painter.drawEllipse(rect);
        return;
    }
    painter.drawPolygon(polygon, Qt::OddEvenFill);
}

// The focus frame, rubber band and drag tip belong to interaction and are drawn here, after and on
// top of the contents. Calling paintContents alone gives the timeline without them.
void TimelinePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintContents(painter);

    if (hasFocus()) {
        // paintContents leaves antialiasing on; it is turned off so the straight frame comes out
        // sharp. The rectangle is pulled in so that the two pixel wide pen stays within the
        // widget.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    if (rubberBanding_) {
        const QColor highlight = palette().color(QPalette::Highlight);
        painter.setPen(QPen(highlight, 1, Qt::DashLine));
        painter.setBrush(withAlpha(highlight, 48));
        // The drag may run up or left from its starting point, which gives a rectangle of negative
        // size; normalized() swaps the corners.
        painter.drawRect(QRect(rubberFrom_, rubberTo_).normalized());
    }
    paintDragTip(painter);
}

// Paints from back to front, so the order of the calls decides what covers what: era bands lie
// behind events, markers run over both events and series lanes, and the legend comes last. The
// nested save and restore pairs switch between three clip areas: none for the title column, the
// time area, and the events area within it.
void TimelinePanel::paintContents(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor text = palette().color(QPalette::WindowText);
    const int w = paintWidth();
    const int h = paintHeight();

    // Without lanes there is nothing to lay out, so the notice replaces everything, including the
    // series and the legend.
    if (laneList_.empty()) {
        painter.setPen(withAlpha(text, 140));
        painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, tr("No timelines yet"));
        return;
    }

    const QFontMetrics metrics(painter.font());
    const Layout layout = computeLayout(metrics);
    painter.setPen(text);
    for (std::size_t i = 0; i < layout.bands.size(); ++i) {
        // Bands are matched to lanes through bandLane, not by their position. Titles start at x 4
        // and are shortened to 88 pixels, so they end by x 92, short of the time area that is
        // clipped from 96 on.
        const int laneIndex = layout.bandLane[i];
        const QString title = metrics.elidedText(laneList_[std::size_t(laneIndex)].title,
                                                 Qt::ElideRight, 88);
        const QRect& band = layout.bands[i].rect;
        painter.drawText(4, band.center().y() + metrics.ascent() / 2, title);
    }
    // Drawn before the clip is set, because the headers stand in the title column that the clip
    // cuts off.
    paintSeriesHeaders(painter, metrics);

    painter.save();
    painter.setClipRect(QRect(96, 0, w - 96, contentBottom()), Qt::ReplaceClip);
    paintEraBands(painter);
    paintEraLabels(painter);
    // Both collections are emptied before the events are painted, so that no rectangle from an
    // earlier paint remains, for instance after scrolling.
    eventRects_.clear();
    collapseToggleRects_.clear();

    painter.save();
    // Narrows the clip already set instead of replacing it, so events stay out of the title column
    // as well as within their own area. The restore below widens it again for the gaps, series
    // lanes and markers, which are drawn outside the events area too.
    painter.setClipRect(eventArea(), Qt::IntersectClip);
    paintEvents(painter, layout);
    paintConflictSpans(painter);
    painter.restore();

    paintElidedGaps(painter, layout.axisY);
    // The walk must match paintSeriesHeaders step by step: same start, hidden lanes skipped, 22
    // pixels for a collapsed lane and 64 for an open one. Otherwise headers and curves would drift
    // apart. After one collapsed and one open lane, the third starts 86 pixels below seriesTop().
    int y = seriesTop();
    for (const SeriesLane& lane : seriesLanes_) {
        if (lane.hidden)
            continue;
        const int laneHeight = lane.collapsed ? 22 : 64;
        paintSeriesLane(painter, lane, y, laneHeight);
        y += laneHeight;
    }
    paintMarkers(painter);
    painter.restore();
    // Outside the events area, in the gutter.
    paintOffscreenCounts(painter, layout);

    // The density strip is left out while exporting, even when the view settings ask for it.
    if (!exporting_ && hasData_ && viewSettings().showDensityStrip)
        paintDensityStrip(painter);
    paintLegend(painter, layout);
}

// Writes each visible series' title and, if it is open, its highest value near the top and its
// lowest near the bottom of the 64 pixel lane. A collapsed lane is 22 pixels high, room for the
// title's baseline at 14 but not for the values at 28 and 58.
void TimelinePanel::paintSeriesHeaders(QPainter& painter, const QFontMetrics& metrics)
{
    const QColor text = palette().color(QPalette::WindowText);
    int y = seriesTop();
    for (const SeriesLane& lane : seriesLanes_) {
        if (lane.hidden)
            continue;
        painter.setPen(lane.color);
        painter.drawText(4, y + 14, metrics.elidedText(lane.title, Qt::ElideRight, 88));
        if (!lane.collapsed) {
            painter.setPen(withAlpha(text, 150));
            // Four significant digits in the user's locale keep the number short enough for the
            // column: 3.14159 becomes 3.142.
            painter.drawText(4, y + 28, QLocale().toString(lane.maxValue, 'g', 4));
            painter.drawText(4, y + 58, QLocale().toString(lane.minValue, 'g', 4));
        }
        y += lane.collapsed ? 22 : 64;
    }
}

namespace {

// An era whose colour text cannot be parsed takes a palette colour by its position in the
// project's list. Bands and labels pass the same position, so both get the same colour.
QColor eraColor(const core::TimelineEra& era, int index)
{
    const QColor color = QColor::fromString(era.color);
    return color.isValid() ? color : TimelinePanel::paletteColor(index);
}

} // namespace

void TimelinePanel::paintEraBands(QPainter& painter)
{
    if (!workspace_ || !workspace_->project())
        return;
    const auto& eras = workspace_->project()->timelineEras();
    const std::vector<QRect> rects = eraRects();
    // Rectangles and eras are paired by index. An era with an empty rectangle is skipped but still
    // counts, so the eras after it keep their palette colours. The low alpha of 30 lets
    // overlapping eras show through each other.
    for (std::size_t i = 0; i < eras.size() && i < rects.size(); ++i) {
        if (rects[i].isNull() || rects[i].isEmpty())
            continue;
        painter.fillRect(rects[i], withAlpha(eraColor(eras[i], int(i)), 30));
    }
}

// Takes the horizontal extent from the era's rectangle but places the chip by the row that
// app::eraBands returns for it, so chips of different rows do not cover each other.
void TimelinePanel::paintEraLabels(QPainter& painter)
{
    if (!workspace_ || !workspace_->project())
        return;
    const auto& eras = workspace_->project()->timelineEras();
    const std::vector<QRect> rects = eraRects();
    const std::vector<int> rows = app::eraBands(eras);
    const QFontMetrics metrics(painter.font());
    const int rowHeight = metrics.height() + 4;
    for (std::size_t i = 0; i < eras.size() && i < rects.size(); ++i) {
        const QRect& rect = rects[i];
        if (rect.isNull() || rect.isEmpty())
            continue;
        const int row = i < rows.size() ? rows[i] : 0;
        // The chip is 2 pixels shorter than its row, which leaves a gap between rows. With a font
        // height of 16 the row height is 20, so row 1 covers y 22 to 39 and row 2 starts at 42.
        const QRect chip(rect.left(), row * rowHeight + 2, rect.width(), rowHeight - 2);
        QColor color = eraColor(eras[i], int(i));
        // The era's own colour may be translucent; the outline is made opaque, while the fill gets
        // its alpha separately.
        color.setAlpha(255);
        painter.setPen(QPen(color, 1, Qt::SolidLine));
        painter.setBrush(withAlpha(color, 80));
        painter.drawRoundedRect(chip, 3, 3);
        if (!eras[i].name.isEmpty()) {
            // The 12 pixels are the two insets of 6 used when drawing. The lower limit of 1 keeps
            // the width positive for a very narrow era.
            const QString name = metrics.elidedText(eras[i].name, Qt::ElideRight,
                                                    std::max(chip.width() - 12, 1));
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(chip.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
        }
    }
}

// Returns one rectangle for each marker, in the markers' order, so paintMarkers can pair them by
// index. A marker without a name or outside the time area gets a null rectangle instead of being
// left out, which would shift those after it.
std::vector<QRect> TimelinePanel::markerLabelRects(const QFontMetrics& metrics) const
{
    std::vector<QRect> rects;
    if (!workspace_ || !workspace_->project())
        return rects;
    const auto& markers = workspace_->project()->timelineMarkers();
    const int left = timelinelayout::gutterWidth;
    const int right = left + timeAreaWidth();
    std::vector<int> starts;
    std::vector<int> widths;
    for (const core::TimelineMarker& marker : markers) {
        const int x = xOfRealMinute(marker.instant);
        int start = x + 4;
        int width = 0;
        if (x >= left && x <= right && !marker.name.isEmpty()) {
            // The name runs to the right of its line, unless the view ends first: then to
            // the left, and when neither side has room for it, on the roomier side, shortened.
            width = metrics.horizontalAdvance(marker.name) + 6;
            // Example with the area running from 100 to 500, a marker at 480 and a label 60 wide:
            // the right side has 500 - 484 = 16 pixels and the left 476 - 100 = 376, so the label
            // starts at 480 - 4 - 60 = 416 and ends 4 pixels before its line.
            const int roomRight = right - (x + 4);
            const int roomLeft = (x - 4) - left;
            if (width > roomRight && width <= roomLeft) {
                start = x - 4 - width;
            } else if (width > roomRight) {
                if (roomLeft > roomRight) {
                    // In the same example a label 600 wide fits on neither side and is cut to 376,
                    // starting exactly at the area's left edge. Painting then shortens the name to
                    // match.
                    width = std::max(roomLeft, 1);
                    start = x - 4 - width;
                } else {
                    width = std::max(roomRight, 1);
                }
            }
        }
        starts.push_back(start);
        widths.push_back(width);
    }
    // Markers without a label are passed too, with width 0, so that the returned rows line up with
    // the markers.
    const std::vector<int> rows = app::labelRows(starts, widths);
    const int lineHeight = metrics.height() + 2;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (widths[i] <= 0 || i >= rows.size())
            rects.emplace_back();
        else
            rects.emplace_back(starts[i], lineHeight * rows[i] + 1, widths[i], lineHeight);
    }
    return rects;
}

// For callers without a painter. A painter on this widget starts with the widget's font, so the
// rectangles match the painted labels as long as that font is kept.
std::vector<QRect> TimelinePanel::markerLabelRects() const
{
    return markerLabelRects(QFontMetrics(font()));
}

void TimelinePanel::paintMarkers(QPainter& painter)
{
    if (!workspace_ || !workspace_->project())
        return;
    const auto& markers = workspace_->project()->timelineMarkers();
    if (markers.empty())
        return;
    const QFontMetrics metrics(painter.font());
    const int areaWidth = timeAreaWidth();
    // Uses the painter's own font metrics, so the label sizes agree with the text drawn below.
    const std::vector<QRect> labels = markerLabelRects(metrics);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor base = palette().color(QPalette::Base);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const core::TimelineMarker& marker = markers[i];
        const int x = xOfRealMinute(marker.instant);
        if (x < 96 || x > 96 + areaWidth)
            continue;
        // A marker flagged as now gets a thicker solid line in the highlight colour, and its name
        // takes that colour too; the others are thin, dashed and faded.
        if (marker.isNow)
            painter.setPen(QPen(highlight, 2, Qt::SolidLine));
        else
            painter.setPen(QPen(withAlpha(text, 150), 1, Qt::DashLine));
        painter.drawLine(x, 0, x, contentBottom());
        if (i < labels.size() && !labels[i].isNull()) {
            const QRect chip = labels[i];
            painter.fillRect(chip, withAlpha(base, 200));
            painter.setPen(marker.isNow ? highlight : text);
            // The insets of 3 on either side are the 6 pixels markerLabelRects added to the name's
            // width, so an uncut name fits exactly and only a shortened label is elided.
            const QRect inner = chip.adjusted(3, 0, -3, 0);
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(marker.name, Qt::ElideRight,
                                                std::max(inner.width(), 1)));
        }
    }
}

// Sizes the legend from its widest label and then chooses the corner. At most 8 entries are shown,
// with a further row giving the number left over: 10 entries make 8 rows plus "+2 more", so the
// height is 9 * 18 + 6 = 168. paintLegend repeats these numbers and must be changed together with
// them.
QRect TimelinePanel::legendRect(const Layout& layout, const QFontMetrics& metrics) const
{
    if (legend_.empty())
        return {};
    const int n = int(legend_.size());
    const int shown = std::min(n, 8);
    int textWidth = 0;
    for (int i = 0; i < shown; ++i)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(legend_[std::size_t(i)].label));
    if (n > 8)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(tr("+%n more", "", n - 8)));
    const QSize size(textWidth + 29, (shown + (n > 8 ? 1 : 0)) * 18 + 6);

    // The top right corner of the events area, unless boxes (or the chips of hidden ones)
    // lie there: then the corner where the legend covers least of them.
    const QRect area = eventArea();
    // The time area starts at 96, so its right edge is timeAreaWidth() + 96; adding 90 instead
    // leaves the same margin of 6 as on the left.
    const int rightX = timeAreaWidth() - size.width() + 90;
    const int leftX = 96 + 6;
    const int topY = 42;
    // When the events area is too low for the legend, the bottom position falls back to the top
    // one instead of rising above it.
    const int bottomY = std::max(area.bottom() - 5 - size.height(), topY);
    std::vector<QRect> covered;
    for (const PlacedBox& placed : layout.boxes) {
        // Event boxes count just with the part that shows in the events area; what is scrolled out
        // of view does not push the legend away.
        const QRect visible = placed.rect.intersected(area);
        if (!visible.isEmpty())
            covered.push_back(visible);
    }
    for (const HiddenEventsChip& chip : hiddenEventsChips(layout, metrics))
        covered.push_back(chip.rect);
    QRect best;
    // -1 means that no corner has been tried yet, so the first candidate is taken whatever it
    // costs.
    qint64 bestCost = -1;
    for (const QPoint corner : {QPoint(rightX, topY), QPoint(rightX, bottomY),
                                QPoint(leftX, topY), QPoint(leftX, bottomY)}) {
        const QRect candidate(corner, size);
        qint64 cost = 0;
        for (const QRect& rect : covered) {
            const QRect overlap = candidate.intersected(rect);
            if (!overlap.isEmpty())
                cost += qint64(overlap.width()) * overlap.height();
        }
        // The cost is the covered area in square pixels. The strict comparison lets the earlier
        // corner win a tie: with costs of 300, 120, 120 and 400, in the order listed, the legend
        // goes to the bottom right. A corner that costs nothing ends the search at once.
        if (bestCost < 0 || cost < bestCost) {
            best = candidate;
            bestCost = cost;
        }
        if (cost == 0)
            break;
    }
    return best;
}

QRect TimelinePanel::legendRect() const
{
    // Without lanes paintContents stops at its notice and draws no legend, so an empty rectangle
    // is returned even if entries exist.
    if (legend_.empty() || laneList_.empty())
        return {};
    const QFontMetrics metrics(font());
    return legendRect(computeLayout(metrics), metrics);
}

void TimelinePanel::paintLegend(QPainter& painter, const Layout& layout)
{
    if (legend_.empty())
        return;
    const QFontMetrics metrics(painter.font());
    const int n = int(legend_.size());
    const int shown = std::min(n, 8);
    const QString more = n > 8 ? tr("+%n more", "", n - 8) : QString();
    const QRect box = legendRect(layout, metrics);
    const int x0 = box.left();
    const int boxWidth = box.width();
    // Undoes the 29 pixels legendRect added: 23 before the text, for the swatch and its margins,
    // and 6 after it.
    const int textWidth = boxWidth - 29;
    const QColor text = palette().color(QPalette::WindowText);

    painter.setPen(QPen(withAlpha(text, 70), 1, Qt::SolidLine));
    painter.setBrush(withAlpha(palette().color(QPalette::Base), 225));
    painter.drawRoundedRect(box, 4, 4);

    // The 3 pixels here and 3 below the last row make up the 6 that legendRect adds to the rows'
    // height.
    int y = box.top() + 3;
    for (int i = 0; i < shown; ++i) {
        const LegendEntry& entry = legend_[std::size_t(i)];
        const QRect swatch(x0 + 6, y + 3, 11, 11);
        painter.setPen(Qt::NoPen);
        painter.setBrush(entry.color);
        painter.drawRoundedRect(swatch, 2, 2);
        // A negative shade means a plain swatch without a shape. The glyph is drawn without an
        // outline, as the pen is still off, in a colour contrasting with the swatch and inset by 2
        // pixels, so it fills 7 of the 11.
        if (entry.shade >= 0) {
            painter.setBrush(contrastColor(entry.color));
            drawShapeGlyph(painter, QRectF(swatch).adjusted(2, 2, -2, -2), entry.shade);
        }
        painter.setPen(text);
        painter.drawText(QRect(x0 + 23, y, textWidth + 6, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(entry.label, Qt::ElideRight, textWidth + 6));
        y += 18;
    }
    // By now y stands below the eighth row, in the extra row legendRect reserved under this same
    // condition.
    if (n > 8) {
        painter.setPen(withAlpha(text, 150));
        painter.drawText(QRect(x0 + 6, y, boxWidth - 12, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         more);
    }
}

// Shows the date that the dragged event or edge would get, next to the pointer. A resize is looked
// at before a move, and with neither in progress nothing is drawn.
void TimelinePanel::paintDragTip(QPainter& painter)
{
    qint64 minute = 0;
    if (!resizeDragId_.isNull()) {
        const auto [start, duration] = app::resizeEventSpan(
            resizeFromStart_, resizeFromDuration_, resizeStartEdge_, resizeEdgeMinute_);
        // The date is taken from the computed span, not from the raw pointer minute, so it agrees
        // with what app::resizeEventSpan makes of the drag. For the end edge, a start of 600 and a
        // duration of 90 give minute 690.
        minute = resizeStartEdge_ ? start : start + duration;
    } else if (!moveDragId_.isNull()) {
        minute = moveDragFromMinute_ + moveDragDelta_;
    } else {
        return;
    }
    const QString text = calendarDateText(currentReckoning(), minute);
    const QFontMetrics metrics(painter.font());
    const int w = metrics.horizontalAdvance(text) + 14;
    const int h = metrics.height() + 4;
    // Places the tip to the right of and above the pointer, held inside the widget. In a widget
    // 800 wide, a tip of 120 with the pointer at 750 would start at 764 and is moved back to 680.
    // If the tip is larger than the widget, it starts at 0.
    const int x = std::min(std::max(dragPos_.x() + 14, 0), std::max(width() - w, 0));
    const int y = std::min(std::max(dragPos_.y() - h - 14, 0), std::max(height() - h, 0));
    const QRect tip(x, y, w, h);
    // Turned on again because paintEvent switches it off when it draws the focus frame.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::SolidLine));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawRoundedRect(tip, 3, 3);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawText(tip, Qt::AlignCenter, text);
}

} // namespace ks::desktop
