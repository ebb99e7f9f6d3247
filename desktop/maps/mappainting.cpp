// How the map view paints: image, grid, regions, routes, pins, tokens, the measurement, the
// mode hints and the outline being drawn. Colours come from the palette where they can, so
// the canvas follows the theme.

#include "desktop/maps/mapview.h"

#include "app/world/regiongeometry.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <map>

namespace ks::desktop {

namespace {

const QColor highlightColor(224, 155, 45);
const QColor routeColor(200, 120, 40);
const QColor pinColor(208, 48, 48);
const QColor defaultTokenColor(58, 122, 208);
const QColor measureColor(32, 144, 192);

QPen makePen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine)
{
    // The bevel join cuts corners off, so the narrow angles of a region outline don't grow long
    // spikes.
    return QPen(QBrush(color), width, style, Qt::SquareCap, Qt::BevelJoin);
}

QColor withAlpha(QColor color, int alpha)
{
    // The colour came in by value, so the caller's own, often a shared constant, keeps its alpha.
    color.setAlpha(alpha);
    return color;
}

void drawHint(QPainter& painter, const QRect& rect, const QColor& color, const QString& text)
{
    painter.setPen(color);
    painter.drawText(rect.adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop, text);
}

} // namespace

// Paints from back to front: background, image or empty frame, grid, regions, routes, pins,
// tokens, measurement, then hints and the outline being drawn. Each step covers the ones before
// it, so the order decides what stays visible. The steps set their own pen and brush, since they
// share one painter and inherit whatever the last one left.
void MapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPalette& colors = palette();
    painter.fillRect(rect(), colors.color(QPalette::Base));
    const QRect r = imageRect();
    if (!image_.isNull()) {
        painter.drawImage(r, image_);
    } else {
        painter.setPen(makePen(colors.color(QPalette::Mid), 1.0));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so both
        // are reduced by one to keep the frame inside the image area.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    const QColor notice = colors.color(QPalette::PlaceholderText);
    // Must come before the paint steps below, which use the map without checking it.
    if (!map_) {
        painter.setPen(notice);
        painter.drawText(rect(), Qt::AlignCenter, tr("No map selected."));
        return;
    }
    if (image_.isNull()) {
        painter.setPen(notice);
        painter.drawText(r.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                         imageProblem_.isEmpty() ? tr("No base image.\nUse “Set Image…”.")
                                                 : imageProblem_);
    }
    paintGrid(painter, r);
    paintRegions(painter);
    paintRoutes(painter);
    paintPins(painter);
    paintTokens(painter);
    paintMeasurement(painter, r);
    if (measuring_ && !measureStart_)
        drawHint(painter, r, notice, tr("Click a start point, then an end point, to measure"));
    if (drawing_) {
        drawHint(painter, r, notice,
                 tr("Click to add points · Enter to finish · Backspace to undo · Esc to cancel"));
        // The points are converted once and used twice, for the dashed line and for the dots. The
        // line is left open, since the outline isn't finished yet; a single point shows only as a
        // dot.
        const QColor regionColor = colors.color(QPalette::Highlight);
        QPolygonF line;
        for (const core::MapPoint& point : drawnPoints_)
            line << toWidgetPoint(point);
        painter.setPen(makePen(regionColor, 1.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
        painter.setPen(Qt::NoPen);
        painter.setBrush(regionColor);
        for (const QPointF& point : line)
            painter.drawEllipse(point, 3.5, 3.5);
    }
}

void MapView::paintGrid(QPainter& painter, const QRect& r) const
{
    // A width below one would make the cell size zero or negative, and the line counts below
    // divide by it.
    if (map_->gridKind() == core::MapGridKind::None || r.width() < 1)
        return;
    // At least one column, so the division holds. An image 800 pixels wide with 20 columns gets
    // cells of 40 pixels.
    const int columns = std::max(1, int(map_->gridColumns()));
    const double cell = double(r.width()) / columns;
    painter.setPen(makePen(withAlpha(palette().color(QPalette::WindowText), 70), 1.0));
    painter.setBrush(Qt::NoBrush);
    if (map_->gridKind() == core::MapGridKind::Square) {
        const int n = int(std::ceil(r.width() / cell));
        for (int i = 0; i <= n; ++i) {
            const double x = r.left() + i * cell;
            painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        }
        // Rows use the cell size taken from the width, so the cells stay square whatever the
        // proportions of the image.
        const int m = int(std::ceil(r.height() / cell));
        for (int j = 0; j <= m; ++j) {
            const double y = r.top() + j * cell;
            painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        }
        return;
    }
    // The spacing is that of hexagons standing on a corner: they are √3 radii wide, and rows lie
    // 1.5 radii apart because neighbouring rows interlock. A cell of 40 gives a radius of about
    // 23.1 and rows about 34.6 apart.
    const double radius = cell / std::sqrt(3.0);
    const int rows = int(std::ceil((r.height() + radius) / (1.5 * radius)));
    const int cols = int(std::ceil(r.width() / cell));
    for (int row = 0; row <= rows; ++row) {
        const double cy = r.top() + radius + row * 1.5 * radius;
        // The row count is only an upper bound; this ends the loop. With the 40-pixel cell and an
        // image 500 pixels high the count is 16, but row 15 would start about 520 pixels down, so
        // row 14 is the last one drawn.
        if (cy - radius > r.bottom())
            break;
        // Odd rows move half a cell to the right, so that their hexagons fit between those of the
        // rows above and below.
        const double shift = (row % 2 == 1) ? cell / 2 : 0.0;
        for (int col = 0; col <= cols; ++col) {
            const double cx = r.left() + cell / 2 + shift + col * cell;
            if (cx - cell / 2 > r.right())
                break;
            painter.drawPolygon(hexagonPolygon(QPointF(cx, cy), radius));
        }
    }
}

void MapView::paintRegions(QPainter& painter) const
{
    const QColor regionColor = palette().color(QPalette::Highlight);
    const auto& regions = map_->regions();
    // Counts by index because the selection and the highlights are kept as positions in this list.
    for (int i = 0; i < int(regions.size()); ++i) {
        const core::MapRegion& region = regions[std::size_t(i)];
        // The player view leaves unrevealed regions out altogether; otherwise they are drawn, but
        // fainter and dashed.
        if (region.points.size() < 2 || hiddenLayers_.contains(region.layer)
            || (playerView_ && !region.revealed))
            continue;
        QPolygonF outline;
        for (const core::MapPoint& point : region.points)
            outline << toWidgetPoint(point);
        const bool selected = selected_ != -1 && i == selected_;
        const bool highlighted = highlighted_.contains(i);
        QColor fill = withAlpha(regionColor, selected ? 110 : 60);
        QPen pen = makePen(regionColor, selected ? 2.5 : 1.5);
        // Replaces the fill strength chosen above even for a selected region, which then stands
        // out by its wider pen alone.
        if (!region.revealed) {
            fill.setAlpha(22);
            pen.setStyle(Qt::DashLine);
        }
        // Comes last because it replaces both fill and pen: a highlighted region looks the same
        // whether revealed or not, with a solid outline.
        if (highlighted) {
            fill = withAlpha(highlightColor, selected ? 150 : 110);
            pen = makePen(highlightColor, selected ? 3.0 : 2.5);
        }
        painter.setPen(pen);
        painter.setBrush(fill);
        // With the odd-even rule, an outline that crosses itself leaves the parts it encloses
        // twice unfilled.
        painter.drawPolygon(outline, Qt::OddEvenFill);
        if (!region.label.isEmpty()) {
            const QPointF c = toWidgetPoint(app::polygonCentroid(region));
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(QRectF(c.x() - 80, c.y() - 10, 160, 20), Qt::AlignCenter,
                             region.label);
        }
    }
}

void MapView::paintRoutes(QPainter& painter) const
{
    if (map_->routes().empty())
        return;
    // Routes name entities, not places, so each linked entity is first given a point: the centroid
    // of its region. When several regions link to the same entity, try_emplace keeps the first in
    // the map's order.
    std::map<core::ContentId, core::MapPoint> anchors;
    for (const core::MapRegion& region : map_->regions()) {
        if (!region.linkedEntityId.isNull())
            anchors.try_emplace(region.linkedEntityId, app::polygonCentroid(region));
    }
    for (const core::MapRoute& route : map_->routes()) {
        const auto from = anchors.find(route.fromEntityId);
        const auto to = anchors.find(route.toEntityId);
        // A route is drawn only when both of its entities have a region on this map.
        if (from == anchors.end() || to == anchors.end())
            continue;
        const QPointF a = toWidgetPoint(from->second);
        const QPointF b = toWidgetPoint(to->second);
        painter.setPen(makePen(routeColor, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(a, b);
        painter.setPen(Qt::NoPen);
        painter.setBrush(routeColor);
        painter.drawEllipse(a, 3.5, 3.5);
        painter.drawEllipse(b, 3.5, 3.5);
        // The label shows the distance stored in the route, not the length of the drawn line, with
        // at most six significant digits in the user's number format.
        const QPointF middle = (a + b) / 2;
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRectF(middle.x() - 60, middle.y() - 10, 120, 20), Qt::AlignCenter,
                         QStringLiteral("%1 %2").arg(QLocale().toString(route.distance, 'g', 6),
                                                     map_->distanceUnit()));
    }
}

void MapView::paintPins(QPainter& painter) const
{
    for (const core::MapPin& pin : map_->pins()) {
        const QPointF c = toWidgetPoint(pin.position);
        // The ring in the background colour sets the pin off from the image beneath it.
        painter.setPen(makePen(palette().color(QPalette::Base), 1.5));
        painter.setBrush(pinColor);
        painter.drawEllipse(c, 5.0, 5.0);
        if (!pin.label.isEmpty()) {
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(QRectF(c.x() + 8, c.y() - 9, 160, 18),
                             Qt::AlignLeft | Qt::AlignVCenter, pin.label);
        }
    }
}

void MapView::paintTokens(QPainter& painter) const
{
    const auto& tokens = map_->tokens();
    for (int i = 0; i < int(tokens.size()); ++i) {
        const core::MapToken& token = tokens[std::size_t(i)];
        // During a drag the token is painted at the drag position, while the position stored in
        // the map is left alone here.
        const QPointF c = toWidgetPoint(i == draggedToken_ ? dragPosition_ : token.position);
        QColor color = token.color.isEmpty() ? defaultTokenColor : QColor(token.color);
        // A colour text that Qt cannot parse is treated like an empty one.
        if (!color.isValid())
            color = defaultTokenColor;
        painter.setPen(makePen(palette().color(QPalette::BrightText), 1.5));
        painter.setBrush(color);
        painter.drawEllipse(c, 12.0, 12.0);
        if (token.label.isEmpty())
            continue;
        // Weighs the channels by how bright they look, to pick readable initials. The default
        // colour (58, 122, 208) comes to about 0.44 and gets white text; pure yellow comes to
        // about 0.89 and gets black.
        const double luminance =
            (0.299 * color.red() + 0.587 * color.green() + 0.114 * color.blue()) / 255.0;
        painter.setPen(luminance > 0.5 ? Qt::black : Qt::white);
        // Only the first two characters go inside the disc; the whole label follows to its right.
        painter.drawText(QRectF(c.x() - 12, c.y() - 12, 24, 24), Qt::AlignCenter,
                         token.label.left(2));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRectF(c.x() + 16, c.y() - 9, 160, 18),
                         Qt::AlignLeft | Qt::AlignVCenter, token.label);
    }
}

void MapView::paintMeasurement(QPainter& painter, const QRect& r) const
{
    // Nothing is drawn until both ends are set; before the first click the hint in paintEvent
    // stands in.
    if (!measuring_ || !measureStart_ || !measureEnd_)
        return;
    const QPointF a = toWidgetPoint(*measureStart_);
    const QPointF b = toWidgetPoint(*measureEnd_);
    painter.setPen(makePen(measureColor, 2.0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(a, b);
    painter.setPen(Qt::NoPen);
    painter.setBrush(measureColor);
    painter.drawEllipse(a, 3.5, 3.5);
    painter.drawEllipse(b, 3.5, 3.5);
    // Height over width of the image area, so 800 by 500 gives 0.625; an area without width counts
    // as square, which avoids dividing by zero.
    const double ratio = r.width() >= 1 ? double(r.height()) / double(r.width()) : 1.0;
    const QString text = mapMeasurementText(*map_, *measureStart_, *measureEnd_, ratio);
    QRect box = QFontMetrics(painter.font()).boundingRect(text);
    // The bounding box is measured from the text's baseline origin, so the shift puts that origin
    // 8 pixels right of and 8 above the middle of the line.
    box.translate(int((a.x() + b.x()) / 2 + 8), int((a.y() + b.y()) / 2 - 8));
    painter.setPen(Qt::NoPen);
    // Nearly opaque, so the text stays readable over the map. The backing is larger than the box
    // by 4 pixels at the sides and 3 above and below, while the text is drawn in the box itself.
    painter.setBrush(withAlpha(palette().color(QPalette::Base), 220));
    painter.drawRoundedRect(box.adjusted(-4, -3, 4, 3), 3, 3);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace ks::desktop
