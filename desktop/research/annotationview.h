#pragma once
// One image with drawing tools for annotations and a crop. A pure view: it reports what the
// user drew through signals and redraws only what its owner hands back through the setters.
// Every coordinate it takes and gives is in image pixels (the scene is the image's rectangle).

#include "core/media.h"

#include <QColor>
#include <QGraphicsView>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QGraphicsItem;
class QGraphicsItemGroup;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QMenu;

namespace ks::desktop {

class AnnotationView : public QGraphicsView
{
    Q_OBJECT

public:
    enum Tool { SelectTool = 0, RectangleTool, EllipseTool, ArrowTool, TextTool, CropTool };

    explicit AnnotationView(QWidget* parent = nullptr);
    ~AnnotationView() override;

    void setImage(const QPixmap& pixmap);
    // Redraws every annotation; also removes the crop overlay, so set the crop afterwards.
    void setAnnotations(const std::vector<core::MediaAnnotation>& annotations);
    void setCrop(const std::optional<QRectF>& crop);
    void setTool(int tool);
    int tool() const { return tool_; }
    void setColor(const QColor& color);
    void fitImage();
    // Replaces running the context menu modally (for embedding and tests).
    void setMenuRunner(std::function<void(QMenu& menu, const QPoint& globalPosition)> runner);

Q_SIGNALS:
    void shapeDrawn(ks::core::AnnotationType type, double x1, double y1, double x2, double y2);
    void textRequested(double x, double y);
    void cropDrawn(double x1, double y1, double x2, double y2);
    // Indices of the selected annotations, highest first.
    void annotationsDeleted(std::vector<std::size_t> indices);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void deleteSelected();

    QGraphicsScene* scene_;
    QGraphicsPixmapItem* imageItem_;
    int tool_ = SelectTool;
    QColor color_{255, 51, 51};
    QPointF startPoint_;
    QGraphicsItem* previewItem_ = nullptr;
    QGraphicsItemGroup* cropOverlay_ = nullptr;
    bool drawing_ = false;
    std::function<void(QMenu&, const QPoint&)> menuRunner_;
};

} // namespace ks::desktop
