/*
 * Turns mouse gestures over a picture into shape, text and crop signals, and draws the annotations
 * and crop it is given as scene items. A press starts a preview item, moves resize it, and the
 * release deletes it and emits the result, which shows only once the owner passes it back through
 * setAnnotations or setCrop. Item data 0 holds an annotation's index in the list last set; the
 * context menu and deletion rely on it, and the picture and crop overlay carry none. The scene
 * rectangle set by setImage bounds both the crop shade and the drawn shapes, so the image has to
 * be set first.
 */
#include "desktop/research/annotationview.h"

#include <QBrush>
#include <QContextMenuEvent>
#include <QGraphicsEllipseItem>
#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ks::desktop {

namespace {

const QColor cropColor(51, 153, 255);

QPen annotationPen(const QColor& color)
{
    return QPen(QBrush(color), 2.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPen cropPen()
{
    QPen pen = annotationPen(cropColor);
    pen.setStyle(Qt::DashLine);
    return pen;
}

// Both edges are included: in an 800 × 600 image, (830, -5) becomes (800, 0).
QPointF clampInto(const QRectF& rect, QPointF point)
{
    return {std::clamp(point.x(), rect.left(), rect.right()),
            std::clamp(point.y(), rect.top(), rect.bottom())};
}

} // namespace

AnnotationView::AnnotationView(QWidget* parent) : QGraphicsView(parent)
{
    scene_ = new QGraphicsScene(this);
    setScene(scene_);
    imageItem_ = scene_->addPixmap(QPixmap());
    // Below the annotations, which keep the default 0; the crop overlay lies above them at 1.
    imageItem_->setZValue(-1);
    setRenderHint(QPainter::Antialiasing, true);
    setDragMode(RubberBandDrag);
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, this);
    // Fires only while the view itself has the focus, so Delete in another widget does not remove
    // annotations.
    deleteShortcut->setContext(Qt::WidgetShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, [this] { deleteSelected(); });
    menuRunner_ = [](QMenu& menu, const QPoint& globalPosition) { menu.exec(globalPosition); };
}

AnnotationView::~AnnotationView() = default;

void AnnotationView::setMenuRunner(std::function<void(QMenu&, const QPoint&)> runner)
{
    menuRunner_ = std::move(runner);
}

// Annotations and a crop drawn earlier stay as they are until their own setters are called.
void AnnotationView::setImage(const QPixmap& pixmap)
{
    imageItem_->setPixmap(pixmap);
    scene_->setSceneRect(QRectF(pixmap.rect()));
    fitImage();
}

void AnnotationView::fitImage()
{
    if (!imageItem_->pixmap().isNull())
        fitInView(imageItem_, Qt::KeepAspectRatio);
}

void AnnotationView::setTool(int tool)
{
    tool_ = tool;
    // The drawing tools need the drag for themselves, so the rubber band is on only while
    // selecting.
    setDragMode(tool == SelectTool ? RubberBandDrag : NoDrag);
}

void AnnotationView::setColor(const QColor& color)
{
    // Affects only later previews. shapeDrawn carries no colour, so the owner has to store one
    // with the annotation.
    color_ = color;
}

void AnnotationView::setAnnotations(const std::vector<core::MediaAnnotation>& annotations)
{
    // Deleting a group also deletes its children, so only top-level items are deleted here. The
    // list runs from the topmost item down, and children lie above their parent, so they are
    // visited before the group goes.
    for (QGraphicsItem* item : scene_->items()) {
        if (item != imageItem_ && !item->parentItem()) {
            scene_->removeItem(item);
            delete item;
        }
    }
    // The loop has deleted both items if they existed; a stale pointer here would be deleted again
    // by setCrop or by the mouse release.
    cropOverlay_ = nullptr;
    previewItem_ = nullptr;
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        const core::MediaAnnotation& annotation = annotations[i];
        const QColor color(annotation.color.isEmpty() ? QStringLiteral("#ff3333")
                                                      : annotation.color);
        const QPen pen = annotationPen(color);
        // The stored corners may come in any order: x1 = 50 and x2 = 10 give a left edge of 10 and
        // a width of 40.
        const QRectF rect =
            QRectF(QPointF(annotation.x1, annotation.y1), QPointF(annotation.x2, annotation.y2))
                .normalized();
        QGraphicsItem* item = nullptr;
        switch (annotation.type) {
        case core::AnnotationType::Rectangle:
            item = scene_->addRect(rect, pen, Qt::NoBrush);
            break;
        case core::AnnotationType::Ellipse:
            item = scene_->addEllipse(rect, pen, Qt::NoBrush);
            break;
        case core::AnnotationType::Arrow: {
            const QPointF from(annotation.x1, annotation.y1);
            const QPointF tip(annotation.x2, annotation.y2);
            // Scene y grows downwards, so dy is negated here and the sine is added back below. The
            // head's sides are 12 long, at 30 degrees to the shaft: an arrow from (0, 0) to (100,
            // 0) has a = 0 and head corners near (89.6, -6) and (89.6, 6).
            const double a = std::atan2(-(tip.y() - from.y()), tip.x() - from.x());
            const double spread = std::numbers::pi / 6;
            QPolygonF head;
            head << tip
                 << QPointF(tip.x() - 12 * std::cos(a - spread),
                            tip.y() + 12 * std::sin(a - spread))
                 << QPointF(tip.x() - 12 * std::cos(a + spread),
                            tip.y() + 12 * std::sin(a + spread));
            // Line and head are grouped so that the arrow is selected and deleted as one item; the
            // group owns both.
            auto* group = new QGraphicsItemGroup;
            auto* lineItem = new QGraphicsLineItem(QLineF(from, tip));
            lineItem->setPen(pen);
            group->addToGroup(lineItem);
            auto* headItem = new QGraphicsPolygonItem(head);
            headItem->setPen(pen);
            headItem->setBrush(color);
            group->addToGroup(headItem);
            scene_->addItem(group);
            item = group;
            break;
        }
        case core::AnnotationType::Text: {
            auto* text = scene_->addSimpleText(annotation.text);
            text->setBrush(color);
            text->setPos(annotation.x1, annotation.y1);
            item = text;
            break;
        }
        }
        if (!item)
            continue;
        item->setFlag(QGraphicsItem::ItemIsSelectable, true);
        // The position in the given list, even when an earlier entry produced no item;
        // deleteSelected reports these numbers.
        item->setData(0, int(i));
    }
}

void AnnotationView::setCrop(const std::optional<QRectF>& crop)
{
    if (cropOverlay_) {
        scene_->removeItem(cropOverlay_);
        delete cropOverlay_;
        cropOverlay_ = nullptr;
    }
    if (!crop)
        return;
    const QRectF rect = crop->normalized();
    QPainterPath path;
    // The area inside both rectangles counts twice and stays unfilled, so the shade darkens
    // everything but the crop.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(scene_->sceneRect());
    path.addRect(rect);
    auto* shade = new QGraphicsPathItem(path);
    shade->setBrush(QColor(0, 0, 0, 110));
    shade->setPen(Qt::NoPen);
    auto* frame = new QGraphicsRectItem(rect);
    frame->setPen(cropPen());
    frame->setBrush(Qt::NoBrush);
    cropOverlay_ = new QGraphicsItemGroup;
    cropOverlay_->addToGroup(shade);
    cropOverlay_->addToGroup(frame);
    cropOverlay_->setZValue(1);
    scene_->addItem(cropOverlay_);
}

void AnnotationView::mousePressEvent(QMouseEvent* event)
{
    if (tool_ == SelectTool) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    const QPointF point = mapToScene(event->position().toPoint());
    // Text needs only a point, so it is reported on the press. drawing_ stays false and no preview
    // is made.
    if (tool_ == TextTool) {
        Q_EMIT textRequested(point.x(), point.y());
        return;
    }
    startPoint_ = point;
    drawing_ = true;
    const QRectF empty(point, QSizeF(0, 0));
    if (tool_ == EllipseTool)
        previewItem_ = scene_->addEllipse(empty, annotationPen(color_), Qt::NoBrush);
    else if (tool_ == ArrowTool)
        previewItem_ = scene_->addLine(QLineF(point, point), annotationPen(color_));
    else if (tool_ == CropTool)
        previewItem_ = scene_->addRect(empty, cropPen(), Qt::NoBrush);
    else
        previewItem_ = scene_->addRect(empty, annotationPen(color_), Qt::NoBrush);
}

void AnnotationView::mouseMoveEvent(QMouseEvent* event)
{
    if (!drawing_) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    // setAnnotations clears the preview even in the middle of a drag; the release then still
    // reports the shape.
    if (!previewItem_)
        return;
    const QPointF point = mapToScene(event->position().toPoint());
    // The preview's class, not the current tool, decides how it is resized.
    if (auto* line = dynamic_cast<QGraphicsLineItem*>(previewItem_))
        line->setLine(QLineF(startPoint_, point));
    else if (auto* rect = dynamic_cast<QGraphicsRectItem*>(previewItem_))
        rect->setRect(QRectF(startPoint_, point).normalized());
    else if (auto* ellipse = dynamic_cast<QGraphicsEllipseItem*>(previewItem_))
        ellipse->setRect(QRectF(startPoint_, point).normalized());
}

void AnnotationView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drawing_) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    // The drag state is reset before any signal goes out, so a slot may call the setters at once.
    drawing_ = false;
    if (previewItem_) {
        scene_->removeItem(previewItem_);
        delete previewItem_;
        previewItem_ = nullptr;
    }
    const QRectF bounds = scene_->sceneRect();
    const QPointF start = clampInto(bounds, startPoint_);
    const QPointF end = clampInto(bounds, mapToScene(event->position().toPoint()));
    const QRectF rect = QRectF(start, end).normalized();
    if (tool_ == CropTool) {
        // A click or a sliver is no crop: 100 × 3 pixels, measured after clamping, is dropped.
        if (rect.width() >= 4 && rect.height() >= 4)
            Q_EMIT cropDrawn(rect.left(), rect.top(), rect.right(), rect.bottom());
    } else if (tool_ == ArrowTool) {
        // Start and end keep their order, because the end is the tip; the other shapes report
        // sorted corners.
        Q_EMIT shapeDrawn(core::AnnotationType::Arrow, start.x(), start.y(), end.x(), end.y());
    } else {
        const auto type = tool_ == EllipseTool ? core::AnnotationType::Ellipse
                                               : core::AnnotationType::Rectangle;
        Q_EMIT shapeDrawn(type, rect.left(), rect.top(), rect.right(), rect.bottom());
    }
}

void AnnotationView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    fitImage();
}

void AnnotationView::contextMenuEvent(QContextMenuEvent* event)
{
    QGraphicsItem* item = itemAt(event->pos());
    // A click on part of an arrow selects the whole arrow group.
    while (item && item->parentItem() && !item->data(0).isValid())
        item = item->parentItem();
    // A right click on an unselected annotation selects it alone; on a selected one it keeps the
    // whole selection, so the menu can delete several.
    if (item && item != imageItem_ && item->data(0).isValid() && !item->isSelected()) {
        scene_->clearSelection();
        item->setSelected(true);
    }
    QMenu menu(this);
    QAction* remove = menu.addAction(tr("Delete Annotation"), this, [this] { deleteSelected(); });
    remove->setEnabled(!scene_->selectedItems().isEmpty());
    // The menu lives on this stack frame, so the runner must be done with it when it returns.
    menuRunner_(menu, event->globalPos());
}

void AnnotationView::deleteSelected()
{
    std::vector<std::size_t> indices;
    for (QGraphicsItem* item : scene_->selectedItems())
        if (item->data(0).isValid())
            indices.push_back(std::size_t(item->data(0).toInt()));
    if (indices.empty())
        return;
    // With 4 before 1, the owner can erase one after the other: removing 4 does not shift 1. The
    // items stay in the scene until setAnnotations is called.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    Q_EMIT annotationsDeleted(indices);
}

} // namespace ks::desktop
