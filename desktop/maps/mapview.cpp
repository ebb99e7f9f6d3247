/*
 * Turns mouse and key input on a fitted map image into selections, token drags, measurements and
 * new points. Positions are fractions of the image, 0 to 1 on both axes, and imageRect() is the
 * basis for converting them to and from widget pixels. Drawing, pin placing, token placing and
 * measuring exclude each other: switching one on ends the others first, and mousePressEvent()
 * hands the click to the active one. The map is held through a const pointer, so edits leave as
 * signals for the owner to carry out.
 */
#include "desktop/maps/mapview.h"

#include "app/text/localenumber.h"
#include "app/world/regiongeometry.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace ks::desktop {

namespace {

// Hits are compared by squared pixel distance, which spares a square root for each candidate.
constexpr double tokenHitSquared = 196.0; // 14 pixels
constexpr double pinHitSquared = 81.0;    // 9 pixels
// In fractions of the image, not pixels: across an image shown 1000 pixels wide it is a tenth of a
// pixel.
constexpr double samePointTolerance = 0.0001;

double squaredDistance(QPointF a, QPointF b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

} // namespace

// Points are fractions of the image, so the vertical part is multiplied by heightRatio, height
// over width, to measure both parts in image widths. With a width of 100, a ratio of 0.5 and
// offsets of 0.3 and 0.8, the vertical part becomes 0.4, the length 0.5 and the distance 50.0.
QString mapMeasurementText(const core::Map& map, core::MapPoint start, core::MapPoint end,
                           double heightRatio)
{
    if (map.widthDistance() <= 0)
        return MapView::tr("Set the map width in “Travel…” to measure");
    const double dx = end.x - start.x;
    const double dy = (end.y - start.y) * heightRatio;
    const double distance = map.widthDistance() * std::sqrt(dx * dx + dy * dy);
    QString text = QStringLiteral("%1 %2").arg(app::localeNumber(distance, 'f', 1),
                                               map.distanceUnit());
    // Without a positive speed the time is left out, which also keeps zero out of the division.
    // From 24 hours on it is split: 25.5 hours reads as 1 d 1.5 h.
    if (map.travelSpeedPerHour() > 0) {
        const double hours = distance / map.travelSpeedPerHour();
        QString time;
        if (hours >= 24) {
            const int days = int(hours / 24);
            time = MapView::tr("%1 d %2 h").arg(days).arg(
                QLocale().toString(hours - days * 24.0, 'f', 1));
        } else {
            time = MapView::tr("%1 h").arg(QLocale().toString(hours, 'f', 1));
        }
        text += QStringLiteral("  ·  ") + time;
    }
    return text;
}

// Corners lie at 30, 90, 150, 210, 270 and 330 degrees, so one points straight up. The sine is
// subtracted because widget y grows downwards.
QPolygonF hexagonPolygon(QPointF centre, double radius)
{
    QPolygonF polygon;
    for (int degrees = 30; degrees < 360; degrees += 60) {
        const double a = degrees * M_PI / 180.0;
        polygon << QPointF(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
    }
    return polygon;
}

MapView::MapView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(320, 240);
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
}

// Selection and highlights are indexes into the old map's regions and would point at the wrong
// ones in the new map, so both are dropped. The signal goes out even if nothing was selected.
void MapView::setMap(const core::Map* map, const QImage& image, const QString& problem)
{
    map_ = map;
    image_ = image;
    imageProblem_ = problem;
    selected_ = -1;
    highlighted_.clear();
    Q_EMIT selectionChanged(-1);
    update();
}

// A region that becomes hidden loses its selection, in keeping with regionAt(), which does not
// find hidden regions.
void MapView::setHiddenLayers(const QSet<QString>& layers)
{
    hiddenLayers_ = layers;
    if (selected_ >= 0 && map_ && std::size_t(selected_) < map_->regions().size()
        && hiddenLayers_.contains(map_->regions()[std::size_t(selected_)].layer)) {
        selected_ = -1;
        Q_EMIT selectionChanged(-1);
    }
    update();
}

void MapView::setHighlightedRegions(const QSet<int>& indexes)
{
    if (indexes == highlighted_)
        return;
    highlighted_ = indexes;
    update();
}

// Does nothing for a mode that is already off, so callers need not check first and listeners hear
// only of real changes. Ending a mode discards its unfinished points.
void MapView::endMode(Mode mode)
{
    switch (mode) {
    case Mode::Drawing:
        if (!drawing_)
            return;
        drawing_ = false;
        drawnPoints_.clear();
        update();
        Q_EMIT drawingModeChanged(false);
        return;
    case Mode::PinPlacing:
        if (!pinPlacing_)
            return;
        pinPlacing_ = false;
        update();
        Q_EMIT pinPlacingModeChanged(false);
        return;
    case Mode::TokenPlacing:
        if (!tokenPlacing_)
            return;
        tokenPlacing_ = false;
        update();
        Q_EMIT tokenPlacingModeChanged(false);
        return;
    case Mode::Measuring:
        if (!measuring_)
            return;
        measuring_ = false;
        measureStart_.reset();
        measureEnd_.reset();
        measureFixed_ = false;
        setMouseTracking(false);
        update();
        Q_EMIT measureModeChanged(false);
        return;
    }
}

// The other modes end, and send their signals, before this one's flag is set. Focus is taken
// because the keys that finish, shorten or cancel the outline arrive in keyPressEvent().
void MapView::setDrawingMode(bool on)
{
    if (on == drawing_)
        return;
    if (on) {
        endMode(Mode::PinPlacing);
        endMode(Mode::Measuring);
        endMode(Mode::TokenPlacing);
    }
    drawing_ = on;
    drawnPoints_.clear();
    if (on)
        setFocus(Qt::OtherFocusReason);
    update();
    Q_EMIT drawingModeChanged(on);
}

void MapView::setPinPlacingMode(bool on)
{
    if (on == pinPlacing_)
        return;
    if (on) {
        endMode(Mode::Drawing);
        endMode(Mode::Measuring);
        endMode(Mode::TokenPlacing);
    }
    pinPlacing_ = on;
    if (on)
        setFocus(Qt::OtherFocusReason);
    update();
    Q_EMIT pinPlacingModeChanged(on);
}

void MapView::setTokenPlacingMode(bool on)
{
    if (on == tokenPlacing_)
        return;
    if (on) {
        endMode(Mode::Drawing);
        endMode(Mode::PinPlacing);
        endMode(Mode::Measuring);
    }
    tokenPlacing_ = on;
    if (on)
        setFocus(Qt::OtherFocusReason);
    update();
    Q_EMIT tokenPlacingModeChanged(on);
}

void MapView::setMeasureMode(bool on)
{
    if (on == measuring_)
        return;
    if (on) {
        endMode(Mode::Drawing);
        endMode(Mode::PinPlacing);
        endMode(Mode::TokenPlacing);
    }
    measuring_ = on;
    measureStart_.reset();
    measureEnd_.reset();
    measureFixed_ = false;
    // With tracking on, moves arrive without a pressed button, so the line's free end can follow
    // the cursor between the two clicks.
    setMouseTracking(on);
    if (on)
        setFocus(Qt::OtherFocusReason);
    update();
    Q_EMIT measureModeChanged(on);
}

void MapView::setPlayerView(bool on)
{
    if (on == playerView_)
        return;
    playerView_ = on;
    update();
    Q_EMIT playerViewChanged(on);
}

// Fits the image into the widget less an 8 pixel margin, keeping its proportions and centring it.
// A 416 by 216 widget leaves 400 by 200; a square image then becomes 200 by 200 with its left edge
// at 8 + 100 = 108. Without an image the whole area is used.
QRect MapView::imageRect() const
{
    const QRect area = rect().adjusted(8, 8, -8, -8);
    if (image_.isNull() || image_.height() <= 0 || area.width() <= 0 || area.height() <= 0)
        return area;
    const double aspect = double(image_.width()) / double(image_.height());
    if (aspect > double(area.width()) / double(area.height())) {
        const int height = int(area.width() / aspect);
        return QRect(area.left(), area.top() + (area.height() - height) / 2, area.width(),
                     height);
    }
    const int width = int(area.height() * aspect);
    return QRect(area.left() + (area.width() - width) / 2, area.top(), width, area.height());
}

// Goes below 0 or above 1 outside the image. Region hit tests use this form, since a clamped click
// in the margin would land on the edge and could hit a region there.
core::MapPoint MapView::unclampedMapPoint(QPointF point) const
{
    const QRect r = imageRect();
    if (r.width() <= 0 || r.height() <= 0)
        return {};
    return {(point.x() - r.left()) / double(r.width()), (point.y() - r.top()) / double(r.height())};
}

// For points that are kept: a click or drag beyond the image lands on its nearest edge, so an x of
// -0.05 becomes 0.
core::MapPoint MapView::toMapPoint(QPointF point) const
{
    const core::MapPoint p = unclampedMapPoint(point);
    return {std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0)};
}

QPointF MapView::toWidgetPoint(core::MapPoint point) const
{
    const QRect r = imageRect();
    return {r.left() + r.width() * point.x, r.top() + r.height() * point.y};
}

int MapView::tokenAt(QPointF point) const
{
    if (!map_)
        return -1;
    const auto& tokens = map_->tokens();
    // Runs from the last token to the first, so where several are in reach the later one wins;
    // pins and regions are searched the same way.
    for (int i = int(tokens.size()) - 1; i >= 0; --i) {
        if (squaredDistance(toWidgetPoint(tokens[std::size_t(i)].position), point)
            <= tokenHitSquared)
            return i;
    }
    return -1;
}

int MapView::pinAt(QPointF point) const
{
    if (!map_)
        return -1;
    const auto& pins = map_->pins();
    for (int i = int(pins.size()) - 1; i >= 0; --i) {
        if (squaredDistance(toWidgetPoint(pins[std::size_t(i)].position), point) <= pinHitSquared)
            return i;
    }
    return -1;
}

int MapView::regionAt(double x, double y) const
{
    if (!map_)
        return -1;
    const auto& regions = map_->regions();
    for (int i = int(regions.size()) - 1; i >= 0; --i) {
        const core::MapRegion& region = regions[std::size_t(i)];
        if (hiddenLayers_.contains(region.layer))
            continue;
        if (app::regionContainsPoint(region, x, y))
            return i;
    }
    return -1;
}

// Passes on the index unchecked, with -1 for no selection, and signals even when it is unchanged.
// Callers that want to avoid a repeat compare first.
void MapView::selectRegion(int index)
{
    selected_ = index;
    Q_EMIT selectionChanged(index);
    update();
}

// Consecutive points closer than the tolerance on both axes are merged, so repeated clicks on a
// spot do not count as corners. Fewer than three remaining points end the mode without a region.
void MapView::finishDrawing()
{
    std::vector<core::MapPoint> points;
    for (const core::MapPoint& point : drawnPoints_) {
        if (!points.empty() && std::abs(point.x - points.back().x) <= samePointTolerance
            && std::abs(point.y - points.back().y) <= samePointTolerance)
            continue;
        points.push_back(point);
    }
    drawing_ = false;
    drawnPoints_.clear();
    update();
    Q_EMIT drawingModeChanged(false);
    if (points.size() >= 3)
        Q_EMIT regionDrawn(points);
}

void MapView::cancelDrawing()
{
    drawing_ = false;
    drawnPoints_.clear();
    update();
    Q_EMIT drawingModeChanged(false);
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    if (imageRect().isEmpty())
        return;
    const core::MapPoint p = toMapPoint(event->position());
    if (measuring_) {
        // The first press starts a line, the second fixes its end, and a third starts over from
        // the new point.
        if (!measureStart_ || measureFixed_) {
            measureStart_ = p;
            measureEnd_ = p;
            measureFixed_ = false;
        } else {
            measureEnd_ = p;
            measureFixed_ = true;
        }
        update();
    } else if (pinPlacing_) {
        // Sent while the mode is still on. If a listener switches the mode off itself, the
        // endMode() below finds nothing to do.
        Q_EMIT pinPlaced(p);
        endMode(Mode::PinPlacing);
    } else if (tokenPlacing_) {
        Q_EMIT tokenPlaced(p);
        endMode(Mode::TokenPlacing);
    } else if (drawing_) {
        drawnPoints_.push_back(p);
        update();
    } else {
        // Tokens come before regions, so one lying on a region can be grabbed without changing the
        // selection. A press that hits neither clears the selection, as regionAt() then gives -1.
        const int token = tokenAt(event->position());
        if (token >= 0) {
            draggedToken_ = token;
            dragPosition_ = map_->tokens()[std::size_t(token)].position;
            update();
            return;
        }
        const core::MapPoint raw = unclampedMapPoint(event->position());
        const int region = regionAt(raw.x, raw.y);
        if (region != selected_)
            selectRegion(region);
    }
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    if (draggedToken_ >= 0) {
        // Only the view's own copy of the position moves during the drag; the map still has the
        // old one, which mouseReleaseEvent() compares with.
        dragPosition_ = toMapPoint(event->position());
        update();
    } else if (measuring_ && measureStart_ && !measureFixed_) {
        measureEnd_ = toMapPoint(event->position());
        update();
    } else {
        QWidget::mouseMoveEvent(event);
    }
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    const int token = draggedToken_;
    // Cleared before any signal goes out, so listeners find the drag over. The index is checked
    // again below because the map may have been replaced since the press.
    draggedToken_ = -1;
    if (token >= 0 && map_ && std::size_t(token) < map_->tokens().size()) {
        if (map_->tokens()[std::size_t(token)].position == dragPosition_)
            update();
        else
            Q_EMIT tokenMoved(token, dragPosition_);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (imageRect().isEmpty())
        return;
    // Qt delivers the first click of the pair as an ordinary press, so that click has already
    // added the last corner.
    if (drawing_) {
        finishDrawing();
        return;
    }
    if (const int token = tokenAt(event->position()); token >= 0) {
        Q_EMIT tokenActivated(token);
        return;
    }
    if (const int pin = pinAt(event->position()); pin >= 0) {
        Q_EMIT pinActivated(pin);
        return;
    }
    const core::MapPoint raw = unclampedMapPoint(event->position());
    if (const int region = regionAt(raw.x, raw.y); region >= 0) {
        selectRegion(region);
        Q_EMIT regionActivated(region);
    }
}

// While drawing, Escape, Backspace and Enter are used up here and do not reach the parent;
// Backspace is swallowed even with no points left. Other keys take the usual way.
void MapView::keyPressEvent(QKeyEvent* event)
{
    if (drawing_) {
        switch (event->key()) {
        case Qt::Key_Escape:
            cancelDrawing();
            return;
        case Qt::Key_Backspace:
            if (!drawnPoints_.empty()) {
                drawnPoints_.pop_back();
                update();
            }
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            finishDrawing();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void MapView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!map_ || drawing_ || pinPlacing_ || tokenPlacing_ || imageRect().isEmpty())
        return;
    const QPointF position = event->pos();
    if (const int token = tokenAt(position); token >= 0) {
        Q_EMIT tokenContextMenuRequested(token, event->globalPos());
        return;
    }
    if (const int pin = pinAt(position); pin >= 0) {
        Q_EMIT pinContextMenuRequested(pin, event->globalPos());
        return;
    }
    const core::MapPoint raw = unclampedMapPoint(position);
    if (const int region = regionAt(raw.x, raw.y); region >= 0) {
        // The region is selected before its menu is requested, so a listener opening the menu
        // finds the selection already on it.
        if (region != selected_)
            selectRegion(region);
        Q_EMIT regionContextMenuRequested(region, event->globalPos());
    }
}

} // namespace ks::desktop
