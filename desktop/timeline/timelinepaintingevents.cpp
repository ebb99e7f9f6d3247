// The timeline's events layer: lane bands, stems, span bars and the soft bands of uncertain
// dates, the boxes with their rings, glyphs, labels and detail lines, conflict marks and
// shaded conflicting spans, and the chips counting boxes outside the view. While painting it
// records where each box and fold toggle lies for the pointer handlers and accessibility.

#include "desktop/timeline/timelinepanel.h"

#include "app/storage/workspace.h"
#include "app/timeline/eventspans.h"
#include "app/timeline/timelinedrawing.h"
#include "desktop/timeline/timelinecolors.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <map>

namespace ks::desktop {

namespace {

// Fixed rather than taken from the palette, and shared by the marks on boxes and the shaded spans
// so that the two read as one signal.
const QColor conflictColor(224, 83, 63);

} // namespace

// The order of calls sets what covers what: bands, axis, stems, unselected boxes, then selected
// ones on top. The metrics are taken after paintAxis, which changes the font and puts it back.
void TimelinePanel::paintEvents(QPainter& painter, const Layout& layout)
{
    const int colorBy = workspace_ ? int(viewSettings().colorBy) : 0;
    for (std::size_t i = 0; i < layout.bands.size(); ++i) {
        // bands and bandLane run in parallel, as boxes and boxLane do: the same index gives an
        // item and its lane, so neither list may be reordered alone.
        const QColor c = paletteColor(layout.bandLane[i]);
        painter.setBrush(withAlpha(c, 18));
        painter.setPen(QPen(withAlpha(c, 95), 1, Qt::SolidLine));
        painter.drawRoundedRect(layout.bands[i].rect, 6, 6);
    }
    paintAxis(painter, layout.axisY);
    paintStems(painter, layout, colorBy);
    const QFontMetrics metrics(painter.font());
    paintBoxPass(painter, layout, colorBy, metrics, false);
    paintBoxPass(painter, layout, colorBy, metrics, true);
}

// Draws what ties a box to the axis, for all boxes before any box is painted, so that no stem
// crosses a box. For each one the soft date band goes first, then the span bar, the stem and the
// selection dot.
void TimelinePanel::paintStems(QPainter& painter, const Layout& layout, int colorBy)
{
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        const PlacedBox& placed = layout.boxes[i];
        const EventBox* box = findEventBox(placed.id);
        if (!box)
            continue;
        const QColor c = boxColor(*box, layout.boxLane[i], colorBy);
        // Skipped in ordinal mode, where positions are sequence numbers and a spread in minutes
        // has no meaning. The rectangle passes on only its top and height, ten pixels centred on
        // the axis; the callee works out the horizontal extent itself.
        if (!ordinalMode_ && box->dateQualifier != 0)
            paintDateUncertainty(painter, QRectF(0, layout.axisY - 5, 0, 10),
                                 int(box->dateQualifier), box->startMinute, box->endMinute, c);
        if (!placed.spanBar.isNull()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(c, 180));
            painter.drawRoundedRect(placed.spanBar, 2, 2);
        }
        // Selection is tested before hover, so a selected stem keeps its heavy line under the
        // pointer.
        const bool selected = selection_.contains(placed.id);
        if (selected)
            painter.setPen(QPen(withAlpha(c, 235), 2.5, Qt::SolidLine));
        else if (placed.id == hoverId_)
            painter.setPen(QPen(withAlpha(c, 180), 1.5, Qt::SolidLine));
        else
            painter.setPen(QPen(withAlpha(c, 110), 1, Qt::SolidLine));
        painter.drawLine(placed.stem);
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawEllipse(QPointF(placed.stem.p2()), 4, 4);
        }
    }
}

// Paints an uncertain date as a colour gradient between the ends that qualifierBand returns. A
// band that fades at one side also gets a bracket there; one that fades at neither gets a
// symmetric glow and no bracket.
void TimelinePanel::paintDateUncertainty(QPainter& painter, QRectF band, int qualifier,
                                         qint64 start, qint64 end, QColor color)
{
    // The spread is a thirtieth of the real time in view, so the band follows the zoom instead of
    // standing for a fixed length of time. With 43200 minutes showing it is 1440.
    const qint64 visible = elision_.toRealMinute(viewport_.endMinute())
                           - elision_.toRealMinute(viewport_.originMinute());
    const qint64 spread = std::max<qint64>(1, visible) / 30;
    const app::QualifierBand span =
        app::qualifierBand(core::DatePrecision(qualifier), start, end, spread);
    const int xa = xOfRealMinute(span.startMinute);
    const int xb = xOfRealMinute(span.endMinute);
    // At least two pixels wide, so the band can be seen and the gradient has some length to run
    // over even when both ends fall on the same pixel.
    const QRectF rect(xa, band.top(), std::max(xb - xa, 2), band.height());

    const QColor solid = withAlpha(color, 170);
    const QColor clear = withAlpha(color, 0);
    QLinearGradient gradient(rect.left(), 0, rect.right(), 0);
    // Colour is clear at the fading side and solid at the other. If both flags were set, the start
    // would win, here and in the bracket below.
    if (span.fadeAtStart) {
        gradient.setColorAt(0, clear);
        gradient.setColorAt(1, solid);
    } else if (span.fadeAtEnd) {
        gradient.setColorAt(0, solid);
        gradient.setColorAt(1, clear);
    } else {
        gradient.setColorAt(0, clear);
        gradient.setColorAt(0.5, solid);
        gradient.setColorAt(1, clear);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect, 3, 3);

    if (!span.fadeAtStart && !span.fadeAtEnd)
        return;
    color.setAlpha(255);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine));
    // The bracket stands at the clear end, where the colour alone would leave no visible limit,
    // and its serifs point inward. A band fading at its start with left edge 100 gets a line at
    // 100 and serifs reaching 103.
    const double edge = span.fadeAtStart ? rect.left() : rect.right();
    const double serif = span.fadeAtStart ? 3.0 : -3.0;
    painter.drawLine(QPointF(edge, rect.top()), QPointF(edge, rect.bottom()));
    painter.drawLine(QPointF(edge, rect.top()), QPointF(edge + serif, rect.top()));
    painter.drawLine(QPointF(edge, rect.bottom()), QPointF(edge + serif, rect.bottom()));
}

// Run twice over the same list, with selectedPass choosing which boxes to draw; the second run
// puts selected boxes and their rings above any neighbours they overlap.
void TimelinePanel::paintBoxPass(QPainter& painter, const Layout& layout, int colorBy,
                                 const QFontMetrics& metrics, bool selectedPass)
{
    // Only the boxes that show, rings included: a crowded timeline lays out rows far past
    // the area's edge, and drawing their labels there took most of a second at thousands.
    const QRect shown = eventArea().adjusted(-8, -8, 8, 8);
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        const PlacedBox& placed = layout.boxes[i];
        if (selection_.contains(placed.id) != selectedPass || !placed.rect.intersects(shown))
            continue;
        const EventBox* box = findEventBox(placed.id);
        if (box)
            paintBox(painter, placed, *box, layout.boxLane[i], colorBy, metrics);
    }
}

void TimelinePanel::paintBox(QPainter& painter, const PlacedBox& placed, const EventBox& box,
                             int laneIndex, int colorBy, const QFontMetrics& metrics)
{
    // Only the part inside the events area is recorded, so the pointer handlers never see a hidden
    // part. A box lying wholly in the margin is painted but gets no entry. paintConflictSpans
    // reads these entries and so depends on the boxes having been painted first.
    const QRect visible = placed.rect.intersected(eventArea());
    if (!visible.isEmpty())
        eventRects_[box.id] = QRectF(visible);

    const QColor c = boxColor(box, laneIndex, colorBy);
    const bool selected = selection_.contains(box.id);
    // Boxes fade only once some event has a written scene. Without the first test, a project with
    // none would show all its boxes faded.
    const bool faded = anyEventWritten_ && !box.hasWrittenScene;
    // Left false for a selected box, so the hover ring and the selection rings are not drawn
    // together.
    const bool hovered = box.id == hoverId_ && !selected;
    const QColor highlight = palette().color(QPalette::Highlight);

    painter.setPen(Qt::NoPen);
    if (faded) {
        painter.setBrush(withAlpha(c, hovered ? 80 : 46));
        painter.setPen(QPen(c, 1));
    } else {
        painter.setBrush(hovered ? c.lighter(112) : c);
    }
    painter.drawRoundedRect(placed.rect, 4, 4);

    if (hovered) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(highlight, 1.5));
        painter.drawRoundedRect(placed.rect.adjusted(-1, -1, 1, 1), 4, 4);
        painter.setPen(Qt::NoPen);
    }

    // A faded fill is mostly background showing through, so the window's text colour suits it; a
    // contrast colour worked out from the full c could be hard to read there.
    const QColor textColor = faded ? palette().color(QPalette::WindowText) : contrastColor(c);
    // The glyph is painted first because its return value is where the title starts.
    const int textX = paintBoxGlyph(painter, placed, box, colorBy, textColor);
    paintBoxText(painter, placed, box, textX, textColor, metrics);

    if (box.inConflict && viewSettings().showConflictMarks)
        paintConflictMark(painter, placed.rect);

    // Three outlines from the bottom up: a wide soft glow, a thin line in the text colour that
    // parts the ring from the fill, and the highlight ring. They come after the conflict mark, so
    // selection stays visible on a conflicting box.
    if (selected) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(highlight, 70), 6));
        painter.drawRoundedRect(placed.rect.adjusted(-2, -2, 2, 2), 6, 6);
        painter.setPen(QPen(textColor, 1));
        painter.drawRoundedRect(placed.rect.adjusted(-1, -1, 1, 1), 4, 4);
        painter.setPen(QPen(highlight, 2));
        painter.drawRoundedRect(placed.rect.adjusted(-2, -2, 2, 2), 5, 5);
    }
}

// Draws at most one glyph and returns the x at which the title begins. A box with children gets
// the fold triangle in preference to a shape. Without a glyph the title starts 8 pixels from the
// left edge.
int TimelinePanel::paintBoxGlyph(QPainter& painter, const PlacedBox& placed,
                                 const EventBox& box, int colorBy, QColor textColor)
{
    const QRect& rect = placed.rect;
    const int centreY = rect.center().y();
    if (box.hasChildren) {
        // The size follows the box height up to 9 pixels. A box at x 100 and 20 high gets a 9
        // pixel triangle from 104 to 113, and its title starts at 117. At heights below 10 the
        // triangle is left out, and no fold toggle is recorded.
        const int s = std::min(rect.height() - 6, 9);
        if (s < 4)
            return rect.left() + 8;
        const QRectF g(rect.left() + 4, centreY - s / 2.0, s, s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(textColor);
        QPolygonF triangle;
        if (!box.collapsed)
            triangle << g.topLeft() << g.topRight() << QPointF(g.center().x(), g.bottom());
        else
            triangle << g.topLeft() << QPointF(g.right(), g.center().y()) << g.bottomLeft();
        painter.drawPolygon(triangle);
        // Three pixels larger on each side than the drawn triangle, which makes so small a target
        // easier to hit.
        collapseToggleRects_[box.id] = g.adjusted(-3, -3, 3, 3);
        return int(g.right()) + 4;
    }
    // A box with a valid colour of its own is not coloured by the index, so a shape taken from the
    // index would say nothing about it.
    if (QColor::fromString(box.styleColor).isValid())
        return rect.left() + 8;
    // A negative index means no shape goes with this key, and the title moves to the plain margin.
    const int shade = colorIndex_.indexOf(colorKeyOf(box, colorBy)).variantIndex;
    if (shade < 0)
        return rect.left() + 8;
    const int s = std::min(rect.height() - 6, 9);
    if (s < 3)
        return rect.left() + 8;
    const QRectF g(rect.left() + 4, centreY - s / 2.0, s, s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(textColor);
    drawShapeGlyph(painter, g, shade);
    return int(g.right()) + 4;
}

void TimelinePanel::paintBoxText(QPainter& painter, const PlacedBox& placed,
                                 const EventBox& box, int textX, QColor textColor,
                                 const QFontMetrics& metrics)
{
    const QRect& rect = placed.rect;
    const LayoutMetrics m = layoutMetrics(metrics);
    const QString text = ordinalMode_ ? box.title : box.label;
    // The title runs from textX to 8 pixels short of the right edge: for a box at 100 that is 120
    // wide with textX 117, that leaves 95 pixels. At 4 or less the method returns, and the detail
    // lines are skipped as well.
    const QRect first(textX, rect.top(), rect.left() + rect.width() - 8 - textX, m.rowHeight);
    if (first.width() <= 4)
        return;
    painter.setPen(textColor);
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideRight, first.width()));
    // A box no taller than one row has no space for details.
    if (m.rowHeight >= rect.height())
        return;
    painter.setPen(withAlpha(textColor, 200));
    // At most four details, each one row and gap below the last. With a row of 16 and a gap of 2,
    // the first starts 18 pixels below the top. The first line that would pass the lower edge ends
    // the loop, since later ones lie lower still.
    for (int i = 0; i < int(box.details.size()) && i < 4; ++i) {
        const QRect line(rect.left() + 8, rect.top() + (i + 1) * (m.rowHeight + m.rowGap),
                         rect.width() - 16, m.rowHeight);
        if (line.bottom() > rect.bottom())
            break;
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(box.details[i], Qt::ElideRight, line.width()));
    }
}

void TimelinePanel::paintConflictMark(QPainter& painter, QRect rect)
{
    painter.setPen(QPen(conflictColor, 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, 3, 3);
    // The triangle keeps a pixel clear of the outline and is at most 9 pixels. A box 20 high and
    // 60 wide gets the full 9; one 6 high would get 4, under the limit of 5, so it shows just the
    // dashed outline.
    const int s = std::min({rect.height() - 2, rect.width() - 2, 9});
    if (s < 5)
        return;
    const QRectF g(rect.right() - s - 1, rect.center().y() - s / 2.0, s, s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(conflictColor);
    painter.drawPolygon(QPolygonF() << QPointF(g.center().x(), g.top()) << g.bottomRight()
                                    << g.bottomLeft());
}

// Shades the time two conflicting events share. The width comes from the overlap in minutes and
// the height from the boxes as painted, so it has to run after paintEvents has filled eventRects_.
void TimelinePanel::paintConflictSpans(QPainter& painter)
{
    if (!viewSettings().showConflictMarks)
        return;
    for (const app::TimelineConflict& conflict : conflicts_) {
        // Only a conflict between exactly two events has one overlap that can be shaded; the rest
        // are shown by the marks on their boxes.
        if (conflict.eventIds.size() != 2)
            continue;
        const EventBox* a = findEventBox(conflict.eventIds[0]);
        const EventBox* b = findEventBox(conflict.eventIds[1]);
        if (!a || !b)
            continue;
        const auto overlap = app::spansOverlap({a->startMinute, a->endMinute},
                                               {b->startMinute, b->endMinute});
        const auto ra = eventRects_.find(a->id);
        const auto rb = eventRects_.find(b->id);
        // All three must be present before they are read below. An event whose box lies outside
        // the area has no rectangle, so its pair gets no shading.
        if (!overlap || ra == eventRects_.end() || rb == eventRects_.end())
            continue;
        int xa = xOfRealMinute(overlap->first);
        int xb = xOfRealMinute(overlap->second);
        if (xa > xb)
            std::swap(xa, xb);
        // A very short overlap is widened around its middle so that it can be seen: 200 to 200
        // becomes 199 to 201.
        if (xb - xa < 2) {
            const int mid = (xa + xb) / 2;
            xa = mid - 1;
            xb = mid + 1;
        }
        const double top = std::min(ra->second.top(), rb->second.top());
        const double bottom = std::max(ra->second.bottom(), rb->second.bottom());
        painter.setBrush(withAlpha(conflictColor, 52));
        painter.setPen(QPen(conflictColor, 0, Qt::DashLine));
        painter.drawRect(QRectF(xa, top, xb - xa, bottom - top));
    }
}

// Gathers the boxes that lie wholly outside the events area by lane and gives each band that has
// some one chip with its count and events. Painting and the overload without arguments both use
// it, so what is drawn and what is reported agree.
std::vector<TimelinePanel::HiddenEventsChip>
TimelinePanel::hiddenEventsChips(const Layout& layout, const QFontMetrics& metrics) const
{
    const QRect area = eventArea();
    std::map<int, std::vector<std::pair<qint64, core::ContentId>>> hidden;
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        if (layout.boxes[i].rect.intersects(area))
            continue;
        const EventBox* box = findEventBox(layout.boxes[i].id);
        // A box that cannot be found still counts towards the chip; it sorts as if it started at
        // minute 0.
        hidden[layout.boxLane[i]].emplace_back(box ? box->startMinute : 0, layout.boxes[i].id);
    }
    std::vector<HiddenEventsChip> chips;
    if (hidden.empty())
        return chips;
    // The chips stand in the gutter beside the events area, where the lanes' titles are:
    // there they hide no event (inside the area, in a dock of the window's first layout, a
    // chip lay over the label of the first event shown). They keep clear of the titles.
    const int chipHeight = metrics.height() + 4;
    const int gutterRight = area.left() - 4;
    const int widest = gutterRight - 4;
    std::vector<QRect> titles;
    for (const LaneBand& band : layout.bands) {
        // Each title is given the gutter's full width whatever its length, so a chip can pass a
        // title only above or below, never beside it.
        const int baseline = band.rect.center().y() + metrics.ascent() / 2;
        titles.emplace_back(4, baseline - metrics.ascent() - 1, widest, metrics.height() + 2);
    }
    const auto clearOfTitles = [&](QRect chip, bool upward) {
        // Moving clear of one title may land the chip on another, so the scan repeats until a full
        // pass moves nothing. It ends because the chip moves in one direction only and there are
        // finitely many titles.
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect& title : titles) {
                if (!chip.intersects(title))
                    continue;
                chip.moveTop(upward ? title.top() - 3 - chip.height() : title.bottom() + 3);
                moved = true;
            }
        }
        return chip;
    };
    // Chips for bands above the axis stack downward from the top, those for bands below it upward
    // from the bottom, each starting where the last one ended.
    int topY = area.top() + 4;
    int bottomY = area.bottom() - 4 - chipHeight;
    for (std::size_t i = 0; i < layout.bands.size(); ++i) {
        const auto found = hidden.find(layout.bandLane[i]);
        if (found == hidden.end())
            continue;
        std::vector<std::pair<qint64, core::ContentId>>& events = found->second;
        // Orders the events by start, then by id, so the chip lists them in time order and ties
        // come out the same on each call.
        std::sort(events.begin(), events.end());
        HiddenEventsChip chip;
        chip.below = layout.bands[i].below != 0;
        chip.text = QStringLiteral("%1 %2").arg(
            chip.below ? QStringLiteral("\u25BC") : QStringLiteral("\u25B2"),
            tr("%1 more").arg(events.size()));
        // A text too long for the gutter gets the widest allowed chip here and is shortened when
        // paintOffscreenCounts draws it.
        const int width = std::min(metrics.horizontalAdvance(chip.text) + 12, widest);
        chip.rect = clearOfTitles(
            QRect(gutterRight - width, chip.below ? bottomY : topY, width, chipHeight),
            chip.below);
        // Both branches leave four free rows. QRect's bottom is its last row, so a chip at 40 with
        // height 20 ends at 59 and the next starts at 64; upward, a chip at 300 puts the next at
        // 276, ending at 295.
        if (chip.below)
            bottomY = chip.rect.top() - 4 - chipHeight;
        else
            topY = chip.rect.bottom() + 5;
        for (const auto& event : events)
            chip.events.push_back(event.second);
        chips.push_back(std::move(chip));
    }
    return chips;
}

std::vector<TimelinePanel::HiddenEventsChip> TimelinePanel::hiddenEventsChips() const
{
    if (laneList_.empty())
        return {};
    const QFontMetrics metrics(font());
    return hiddenEventsChips(computeLayout(metrics), metrics);
}

// Tells how many pixels taller the events area would have to be to hold the bands, or 0 if they
// fit or there are no lanes.
int TimelinePanel::missingHeight() const
{
    if (laneList_.empty())
        return 0;
    const QFontMetrics metrics(font());
    const Layout layout = computeLayout(metrics);
    const LayoutMetrics m = layoutMetrics(metrics);
    // Each side needs the axis' clearance and its bands; the axis moves to the side that
    // needs more, so the area must hold both sides' needs together.
    int need[2] = {m.axisGap, m.axisGap};
    bool any[2] = {false, false};
    for (const LaneBand& band : layout.bands) {
        const int side = band.below != 0 ? 1 : 0;
        // Padding counts only between bands on the same side. With an axis gap of 30 and padding
        // of 10, bands of 80 and 60 above need 180 and one of 70 below needs 100; an area of 240
        // is then 40 short.
        need[side] += band.rect.height() + (any[side] ? m.lanePadding : 0);
        any[side] = true;
    }
    return std::max(need[0] + need[1] - eventArea().height(), 0);
}

void TimelinePanel::paintOffscreenCounts(QPainter& painter, const Layout& layout)
{
    const QFontMetrics metrics(painter.font());
    for (const HiddenEventsChip& chip : hiddenEventsChips(layout, metrics)) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(chip.rect, 3, 3);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(chip.rect, Qt::AlignCenter,
                         metrics.elidedText(chip.text, Qt::ElideRight, chip.rect.width() - 4));
    }
}

// Works out the whole layout afresh on each call instead of reading what the last paint recorded,
// as span bars are not among the recorded rectangles. An id that is not laid out, or has no bar,
// gives false.
bool TimelinePanel::onSpanBar(core::ContentId id, QPoint point) const
{
    const Layout layout = computeLayout(QFontMetrics(font()));
    for (const PlacedBox& placed : layout.boxes) {
        // The bar is thin, so a point up to two pixels above or below it also counts; its ends get
        // no such allowance.
        if (placed.id == id && !placed.spanBar.isNull()
            && placed.spanBar.adjusted(0, -2, 0, 2).contains(point))
            return true;
    }
    return false;
}

} // namespace ks::desktop
