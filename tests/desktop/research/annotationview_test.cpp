/*
 * Drives an image annotation view with synthetic mouse and context menu events and checks what it
 * reports and what it leaves in its scene. The fixture connects the view's signals to lists, so a
 * test draws or selects and then compares the recorded calls. A drawn shape only reaches the test
 * as a signal; the annotations on show come from setAnnotations. Their scene items carry the
 * annotation's index in data slot 0, which tells them apart from the image, the previews and the
 * crop overlay.
 */
#include "desktop/research/annotationview.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace ks::desktop {
namespace {

using Shape = std::tuple<int, double, double, double, double>;

class AnnotationViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(300, 300);
        QPixmap pixmap(100, 80);
        pixmap.fill(Qt::white);
        view.setImage(pixmap);
        view.resetTransform(); // one scene unit per pixel, so drags map exactly
        view.centerOn(50, 40);
        QObject::connect(&view, &AnnotationView::shapeDrawn,
                         [this](core::AnnotationType type, double x1, double y1, double x2,
                                double y2) { shapes.emplace_back(int(type), x1, y1, x2, y2); });
        QObject::connect(&view, &AnnotationView::cropDrawn,
                         [this](double x1, double y1, double x2, double y2) {
                             // A crop has no annotation type, so -1 fills that slot and lets crops
                             // share the Shape tuple.
                             crops.emplace_back(-1, x1, y1, x2, y2);
                         });
        QObject::connect(&view, &AnnotationView::textRequested,
                         [this](double x, double y) { texts.emplace_back(x, y); });
        QObject::connect(&view, &AnnotationView::annotationsDeleted,
                         [this](std::vector<std::size_t> indices) { deleted.push_back(indices); });
        // The runner stands in for showing the menu, so no popup waits for a user and the entries
        // can be compared as text.
        view.setMenuRunner([this](QMenu& menu, const QPoint&) {
            for (QAction* action : menu.actions())
                menuEntries << action->text() + (action->isEnabled() ? "" : " (disabled)");
        });
    }

    void mouse(QEvent::Type type, QPointF scenePoint)
    {
        // A QGraphicsView gets its mouse input through its viewport, so the scene point is mapped
        // to a viewport pixel and the event is sent there.
        const QPoint at = view.mapFromScene(scenePoint);
        // Qt reports the held buttons as they are after the event, so a release no longer lists
        // the left one.
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    int annotationItems()
    {
        int count = 0;
        for (QGraphicsItem* item : view.scene()->items())
            count += item->data(0).isValid();
        return count;
    }

    AnnotationView view;
    std::vector<Shape> shapes, crops;
    std::vector<std::pair<double, double>> texts;
    std::vector<std::vector<std::size_t>> deleted;
    QStringList menuEntries;
};

TEST_F(AnnotationViewTest, DragsEmitClampedShapes)
{
    view.setTool(AnnotationView::RectangleTool);
    // Dragged up and to the left, the rectangle still arrives with its smaller corner first. The
    // arrow keeps its direction, and its end is clamped to the 100 x 80 image, so (150, -5)
    // becomes (100, 0). An ellipse without size is still reported.
    drag({50, 40}, {10, 10});
    view.setTool(AnnotationView::ArrowTool);
    drag({90, 70}, {150, -5});
    view.setTool(AnnotationView::EllipseTool);
    drag({20, 20}, {20, 20});
    EXPECT_EQ(shapes, (std::vector<Shape>{{0, 10, 10, 50, 40}, {2, 90, 70, 100, 0},
                                          {1, 20, 20, 20, 20}}));
    EXPECT_EQ(annotationItems(), 0); // previews are gone

    view.setTool(AnnotationView::CropTool);
    // Three units wide is too small for a crop even at 20 high, while 4 by 4 is accepted.
    drag({10, 10}, {13, 30});
    EXPECT_TRUE(crops.empty());
    drag({10, 10}, {14, 14});
    EXPECT_EQ(crops, (std::vector<Shape>{{-1, 10, 10, 14, 14}}));

    view.setTool(AnnotationView::TextTool);
    const int before = int(view.scene()->items().size());
    // The text tool acts on the press alone, passes the point on unclamped and adds no item of its
    // own.
    mouse(QEvent::MouseButtonPress, {-20, 5});
    EXPECT_EQ(texts, (std::vector<std::pair<double, double>>{{-20, 5}}));
    EXPECT_EQ(int(view.scene()->items().size()), before);
}

TEST_F(AnnotationViewTest, DrawsAnnotationsAndDeletesSelectionHighestFirst)
{
    // An item's index is its place in this vector, so skipping the unknown entry 2 must not move
    // the arrow from 3.
    std::vector<core::MediaAnnotation> annotations(5);
    annotations[0] = {core::AnnotationType::Rectangle, 1, 1, 20, 20, "", ""};
    annotations[1] = {core::AnnotationType::Ellipse, 30, 30, 40, 40, "#0000ff", ""};
    annotations[2] = {core::AnnotationType(9), 0, 0, 5, 5, "", ""};
    annotations[3] = {core::AnnotationType::Arrow, 10, 70, 90, 70, "", ""};
    annotations[4] = {core::AnnotationType::Text, 60, 10, 0, 0, "", "Note"};
    view.setCrop(QRectF(5, 5, 50, 50));
    view.setAnnotations(annotations);
    EXPECT_EQ(annotationItems(), 4); // the unknown type is skipped
    // The crop overlay went with the redraw: only the image and annotation items remain.
    int topLevel = 0;
    for (QGraphicsItem* item : view.scene()->items())
        topLevel += item->parentItem() == nullptr;
    EXPECT_EQ(topLevel, 5);

    auto* deleteShortcut = view.findChild<QShortcut*>();
    // Emitting the signal directly runs the handler without needing keyboard focus. With nothing
    // selected, no deletion is reported.
    Q_EMIT deleteShortcut->activated();
    EXPECT_TRUE(deleted.empty());
    view.setTool(AnnotationView::SelectTool);
    // (95, 5) is clear of the annotations, so the menu still opens there but its entry is
    // disabled.
    const QPoint emptyPoint = view.mapFromScene(QPointF(95, 5));
    QContextMenuEvent empty(QContextMenuEvent::Mouse, emptyPoint,
                            view.viewport()->mapToGlobal(emptyPoint));
    QApplication::sendEvent(view.viewport(), &empty);
    EXPECT_EQ(menuEntries, QStringList{"Delete Annotation (disabled)"});

    for (QGraphicsItem* item : view.scene()->items()) {
        const QVariant index = item->data(0);
        if (index.isValid() && (index.toInt() == 0 || index.toInt() == 3 || index.toInt() == 1))
            item->setSelected(true);
    }
    Q_EMIT deleteShortcut->activated();
    // One report holds the whole selection. Highest first lets a receiver erase one by one:
    // removing 3 leaves 1 and 0 where they were.
    EXPECT_EQ(deleted, (std::vector<std::vector<std::size_t>>{{3, 1, 0}}));
}

TEST_F(AnnotationViewTest, CropOverlayReplaced)
{
    // These corners are given bottom right first, which makes a rectangle of negative size, and
    // the second call must still leave a single overlay.
    view.setCrop(QRectF(QPointF(60, 60), QPointF(10, 10)));
    view.setCrop(QRectF(20, 20, 10, 10));
    int groups = 0;
    for (QGraphicsItem* item : view.scene()->items())
        if (auto* group = dynamic_cast<QGraphicsItemGroup*>(item)) {
            ++groups;
            EXPECT_EQ(group->zValue(), 1);
        }
    EXPECT_EQ(groups, 1);
    view.setCrop(std::nullopt);
    // items() also lists the children of groups, so a count of one means the overlay went as a
    // whole and just the image is left.
    EXPECT_EQ(view.scene()->items().size(), 1);
}

} // namespace
} // namespace ks::desktop
