#pragma once
// The canvas of the map panel: one map fitted into the widget (no zoom, no scrolling), with
// hit tests for tokens, pins and regions and the gestures of the editing modes turned into
// signals. The view never changes the map; the panel pushes commands and calls setMap again.

#include "core/map.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace ks::desktop {

// The label of a measurement from start to end: "%1 %2" with one decimal and the unit, and
// the travel time after "  ·  " when the map has a speed. heightRatio is the image
// rectangle's height over its width, so that both fractions count in image widths.
QString mapMeasurementText(const core::Map& map, core::MapPoint start, core::MapPoint end,
                           double heightRatio);

// A pointy-topped hexagon around the centre with circumradius radius.
QPolygonF hexagonPolygon(QPointF centre, double radius);

class MapView : public QWidget
{
    Q_OBJECT

public:
    explicit MapView(QWidget* parent = nullptr);

    // The map is not owned and must outlive its display; image may be null. problem, when
    // given, says why the map's base image is not shown (it could not be read, or lies
    // outside the project) in the place of the image.
    void setMap(const core::Map* map, const QImage& image, const QString& problem = {});
    const core::Map* map() const { return map_; }
    // Why the map's base image is not shown; empty when it is, or when the map has none.
    const QString& imageProblem() const { return imageProblem_; }
    void setHiddenLayers(const QSet<QString>& layers);
    void setHighlightedRegions(const QSet<int>& indexes);
    const QSet<int>& highlightedRegions() const { return highlighted_; }
    void setDrawingMode(bool on);
    void setPinPlacingMode(bool on);
    void setTokenPlacingMode(bool on);
    void setMeasureMode(bool on);
    void setPlayerView(bool on);
    int selectedRegion() const { return selected_; }

    bool isDrawing() const { return drawing_; }
    bool isPinPlacing() const { return pinPlacing_; }
    bool isTokenPlacing() const { return tokenPlacing_; }
    bool isMeasuring() const { return measuring_; }
    bool isPlayerView() const { return playerView_; }
    const std::vector<core::MapPoint>& drawnPoints() const { return drawnPoints_; }
    std::optional<core::MapPoint> measureStart() const { return measureStart_; }
    std::optional<core::MapPoint> measureEnd() const { return measureEnd_; }
    bool isMeasureFixed() const { return measureFixed_; }

    // Where the image is drawn: the widget inset by 8 pixels, letterboxed to the image's
    // aspect ratio when there is an image.
    QRect imageRect() const;
    // Clamped to the image.
    core::MapPoint toMapPoint(QPointF point) const;
    QPointF toWidgetPoint(core::MapPoint point) const;
    // Later entries lie on top: each returns the last hit, -1 for none.
    int tokenAt(QPointF point) const;
    int pinAt(QPointF point) const;
    // x and y as unclamped fractions; regions of hidden layers are skipped.
    int regionAt(double x, double y) const;

Q_SIGNALS:
    void selectionChanged(int index);
    void regionActivated(int index);
    void regionDrawn(std::vector<ks::core::MapPoint> points);
    void drawingModeChanged(bool drawing);
    void pinPlaced(ks::core::MapPoint position);
    void pinActivated(int index);
    void pinPlacingModeChanged(bool placing);
    void regionContextMenuRequested(int index, QPoint globalPos);
    void pinContextMenuRequested(int index, QPoint globalPos);
    void tokenPlaced(ks::core::MapPoint position);
    void tokenMoved(int index, ks::core::MapPoint position);
    void tokenActivated(int index);
    void tokenContextMenuRequested(int index, QPoint globalPos);
    void tokenPlacingModeChanged(bool placing);
    void measureModeChanged(bool measuring);
    void playerViewChanged(bool playerView);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Mode { Drawing, PinPlacing, TokenPlacing, Measuring };
    void endMode(Mode mode);
    void startMode(Mode mode);
    void finishDrawing();
    void cancelDrawing();
    core::MapPoint unclampedMapPoint(QPointF point) const;
    void selectRegion(int index);

    void paintGrid(QPainter& painter, const QRect& rect) const;
    void paintRegions(QPainter& painter) const;
    void paintRoutes(QPainter& painter) const;
    void paintPins(QPainter& painter) const;
    void paintTokens(QPainter& painter) const;
    void paintMeasurement(QPainter& painter, const QRect& rect) const;

    const core::Map* map_ = nullptr;
    QImage image_;
    QString imageProblem_;
    int selected_ = -1;
    QSet<int> highlighted_;
    bool drawing_ = false;
    std::vector<core::MapPoint> drawnPoints_;
    bool pinPlacing_ = false;
    bool tokenPlacing_ = false;
    int draggedToken_ = -1;
    core::MapPoint dragPosition_;
    bool measuring_ = false;
    bool playerView_ = false;
    std::optional<core::MapPoint> measureStart_;
    std::optional<core::MapPoint> measureEnd_;
    bool measureFixed_ = false;
    QSet<QString> hiddenLayers_;
};

} // namespace ks::desktop
