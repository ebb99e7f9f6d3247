/*
 * Checks how a map view turns map positions, given as fractions of the image from 0 to 1, into
 * widget pixels and back, and how clicks, keys and modes act on them. The fixture owns the map and
 * hands the view a raw pointer through setMap, which has to come before a point is converted,
 * since the result depends on the image rectangle. Input goes in as synthetic Qt events, and
 * results come back through signals, getters or the pixels of a grabbed picture. One plain test
 * covers the free function that words a measured distance and needs no view.
 */
#include "desktop/maps/mapview.h"

#include "support/qtprinters.h"

#include <QContextMenuEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ks::desktop {
namespace {

// Corners run clockwise on screen from the top left, in map fractions, so square(0.1, 0.1, 0.3)
// covers 0.1 to 0.4 on both axes.
core::MapRegion square(double left, double top, double size, QString layer = {})
{
    core::MapRegion region;
    region.points = {{left, top}, {left + size, top}, {left + size, top + size},
                     {left, top + size}};
    region.layer = std::move(layer);
    return region;
}

// A 416 x 216 view (a 400 x 200 area inside the 8-pixel margin) over a square image, so the
// image is drawn at (108, 8) with a size of 200 x 200 and letterboxed left and right.
class MapViewTest : public ::testing::Test
{
protected:
    MapViewTest() : map(std::make_unique<core::Map>(core::ContentId::generate(), "World"))
    {
        // A widget cannot be resized below its minimum size, so the minimum is cleared first.
        // Otherwise the view might not reach 416 x 216, on which the pixel numbers in these tests
        // rest.
        view.setMinimumSize(0, 0);
        view.resize(416, 216);
        image = QImage(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::green);
    }

    // Rounds to a whole pixel because QTest takes a QPoint. With the image 200 pixels wide, one
    // pixel is 0.005 of the map, so 0.25 lands exactly on 108 + 50 = 158 and converts back without
    // loss.
    QPoint at(double x, double y) const { return view.toWidgetPoint({x, y}).toPoint(); }

    // Declared before the view, so the view is destroyed first and does not outlive the map it was
    // given.
    std::unique_ptr<core::Map> map;
    MapView view;
    QImage image;
};

TEST_F(MapViewTest, ImageRectangleLetterboxesToTheImage)
{
    struct Case
    {
        const char* name;
        QSize image;
        QRect expected;
    };
    // The image gets the largest centred fit that keeps its proportions: 800 x 100 scales by 0.5
    // to 400 x 50, and the spare 150 pixels of height split evenly, which puts the top at 8 + 75 =
    // 83.
    const Case cases[] = {
        {"square image in a wide area", {100, 100}, {108, 8, 200, 200}},
        {"wide image spans the width", {800, 100}, {8, 83, 400, 50}},
        {"no image uses the area", {0, 0}, {8, 8, 400, 200}},
    };
    for (const Case& c : cases) {
        QImage picture;
        // A zero size leaves the picture a null QImage, which is how the view is told that there
        // is no image.
        if (!c.image.isEmpty())
            picture = QImage(c.image, QImage::Format_ARGB32);
        view.setMap(map.get(), picture);
        EXPECT_EQ(view.imageRect(), c.expected) << c.name;
    }
}

TEST_F(MapViewTest, ConversionsClampOnlyTowardsTheMap)
{
    view.setMap(map.get(), image);
    struct Case
    {
        const char* name;
        QPointF widget;
        core::MapPoint map;
    };
    // Going to the map subtracts the image origin, divides by 200 and clamps to 0..1: x = 20 gives
    // (20 - 108) / 200 = -0.44, reported as 0.
    const Case cases[] = {
        {"top-left corner", {108, 8}, {0, 0}},
        {"centre", {208, 108}, {0.5, 0.5}},
        {"left margin clamps", {20, 108}, {0, 0.5}},
        {"beyond bottom-right clamps", {400, 300}, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.toMapPoint(c.widget), c.map) << c.name;
    // The way back does not clamp: y = 1.5 becomes 8 + 1.5 * 200 = 308, below the 216-pixel
    // widget.
    EXPECT_EQ(view.toWidgetPoint({0.25, 1.5}), QPointF(158, 308));
}

TEST_F(MapViewTest, HitTestsPreferTheTopmostEntry)
{
    // A and B stand 0.02 * 200 = 4 pixels apart, so a point on A is within reach of both and the
    // higher index decides.
    map->setTokens({{{0.5, 0.5}, "A", "", {}}, {{0.52, 0.5}, "B", "", {}}});
    map->setPins({{{0.2, 0.2}, "p0", ""}, {{0.8, 0.8}, "p1", ""}});
    map->setRegions({square(0.0, 0.0, 0.6), square(0.1, 0.1, 0.3, "hidden"),
                     square(0.5, 0.5, 0.5)});
    view.setMap(map.get(), image);
    view.setHiddenLayers({"hidden"});
    struct Case
    {
        const char* name;
        QPointF point;
        int token;
        int pin;
    };
    // Tokens and pins are looked up by widget pixels, within a circle whose edge counts as inside.
    // An offset of (9, 1) from a pin is the root of 82, about 9.06, and just misses. A point 15
    // pixels below B is about 15.5 from A, so neither token answers.
    const Case cases[] = {
        {"overlapping tokens give the later one", view.toWidgetPoint({0.5, 0.5}), 1, -1},
        {"token radius is 14 pixels", view.toWidgetPoint({0.52, 0.5}) + QPointF(0, 14), 1, -1},
        {"outside the token radius", view.toWidgetPoint({0.52, 0.5}) + QPointF(0, 15), -1, -1},
        {"pin radius is 9 pixels", view.toWidgetPoint({0.2, 0.2}) + QPointF(9, 0), -1, 0},
        {"outside the pin radius", view.toWidgetPoint({0.2, 0.2}) + QPointF(9, 1), -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.tokenAt(c.point), c.token) << c.name;
        EXPECT_EQ(view.pinAt(c.point), c.pin) << c.name;
    }
    // Regions are looked up by map fractions instead. (0.55, 0.55) lies in regions 0 and 2, while
    // (0.2, 0.2) lies in 0 and 1, and region 1 wins there once its layer is shown again.
    EXPECT_EQ(view.regionAt(0.55, 0.55), 2) << "later region on top";
    EXPECT_EQ(view.regionAt(0.2, 0.2), 0) << "hidden layer skipped";
    EXPECT_EQ(view.regionAt(-0.1, 0.5), -1) << "letterbox margin";
    view.setHiddenLayers({});
    EXPECT_EQ(view.regionAt(0.2, 0.2), 1);

    // A view that was never given a map answers -1, the same as a miss.
    MapView empty;
    EXPECT_EQ(empty.tokenAt({0, 0}), -1);
    EXPECT_EQ(empty.regionAt(0.5, 0.5), -1);
}

TEST_F(MapViewTest, ModesExcludeEachOtherWithSignalsInOrder)
{
    // One list shared by the four signals keeps their order relative to one another, which
    // separate spies would not show.
    QStringList events;
    QObject::connect(&view, &MapView::drawingModeChanged,
                     [&](bool on) { events << QStringLiteral("draw %1").arg(on); });
    QObject::connect(&view, &MapView::pinPlacingModeChanged,
                     [&](bool on) { events << QStringLiteral("pin %1").arg(on); });
    QObject::connect(&view, &MapView::tokenPlacingModeChanged,
                     [&](bool on) { events << QStringLiteral("token %1").arg(on); });
    QObject::connect(&view, &MapView::measureModeChanged,
                     [&](bool on) { events << QStringLiteral("measure %1").arg(on); });
    view.setMeasureMode(true);
    // Setting a mode that is already on emits nothing. Switching to another mode first turns off
    // the running one, so "measure 0" comes before "pin 1".
    view.setMeasureMode(true);
    view.setPinPlacingMode(true);
    view.setDrawingMode(true);
    view.setTokenPlacingMode(true);
    view.setTokenPlacingMode(false);
    EXPECT_EQ(events, (QStringList{"measure 1", "measure 0", "pin 1", "pin 0", "draw 1", "draw 0",
                                   "token 1", "token 0"}));
    // Measuring turns mouse tracking on, so leaving it for another mode has to turn tracking off
    // again.
    EXPECT_TRUE(view.hasMouseTracking() == false);
}

TEST_F(MapViewTest, PlacingIsOneShotAndClamped)
{
    view.setMap(map.get(), image);
    QSignalSpy pins(&view, &MapView::pinPlaced);
    QSignalSpy tokens(&view, &MapView::tokenPlaced);
    view.setPinPlacingMode(true);
    // This pixel is in the left letterbox margin: x clamps to 0 and y is (108 - 8) / 200 = 0.5.
    // The click also ends the mode, so another pin needs the mode set again.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(20, 108));
    ASSERT_EQ(pins.size(), 1);
    EXPECT_EQ(pins.at(0).at(0).value<core::MapPoint>(), (core::MapPoint{0, 0.5}));
    EXPECT_FALSE(view.isPinPlacing());
    view.setTokenPlacingMode(true);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.25, 0.75));
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens.at(0).at(0).value<core::MapPoint>(), (core::MapPoint{0.25, 0.75}));
    EXPECT_FALSE(view.isTokenPlacing());
}

TEST_F(MapViewTest, DrawingDropsRepeatedPointsAndNeedsThree)
{
    view.setMap(map.get(), image);
    QSignalSpy drawn(&view, &MapView::regionDrawn);
    view.setDrawingMode(true);
    // The list takes its element type from the first entry, so only that one names std::pair. The
    // third click repeats the second and is dropped. Return still ends the mode, but no region is
    // reported.
    for (auto [x, y] : {std::pair{0.25, 0.25}, {0.5, 0.25}, {0.5, 0.25}})
        QTest::mouseClick(&view, Qt::LeftButton, {}, at(x, y));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_FALSE(view.isDrawing());
    EXPECT_EQ(drawn.size(), 0) << "two distinct points make no region";

    view.setDrawingMode(true);
    // Backspace before the first point has nothing to remove and must not end the drawing.
    QTest::keyClick(&view, Qt::Key_Backspace);
    // The fifth click goes back to the first point and is kept, as it differs from the point just
    // before it. Two Backspaces remove it and (0.9, 0.9), leaving three points. Clicking the first
    // point again makes four, which Enter reports.
    for (auto [x, y] : {std::pair{0.25, 0.25}, {0.5, 0.25}, {0.5, 0.5}, {0.9, 0.9}, {0.25, 0.25}})
        QTest::mouseClick(&view, Qt::LeftButton, {}, at(x, y));
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.25, 0.25));
    QTest::keyClick(&view, Qt::Key_Enter);
    ASSERT_EQ(drawn.size(), 1);
    const auto points = drawn.at(0).at(0).value<std::vector<core::MapPoint>>();
    ASSERT_EQ(points.size(), 4u) << "closing on the first point keeps it";
    EXPECT_EQ(points[2], (core::MapPoint{0.5, 0.5}));

    view.setDrawingMode(true);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.1, 0.1));
    // Escape drops the points and the mode without a signal, so the count of drawn regions stays
    // at 1.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isDrawing());
    EXPECT_TRUE(view.drawnPoints().empty());
    EXPECT_EQ(drawn.size(), 1);
}

TEST_F(MapViewTest, SelectDragAndActivate)
{
    map->setRegions({square(0.0, 0.0, 0.5)});
    map->setTokens({{{0.75, 0.75}, "T", "", {}}});
    view.setMap(map.get(), image);
    QSignalSpy selection(&view, &MapView::selectionChanged);
    QSignalSpy activated(&view, &MapView::regionActivated);
    QSignalSpy moved(&view, &MapView::tokenMoved);

    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.25, 0.25));
    // Both clicks fall inside region 0, so the second changes nothing and emits nothing.
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.25, 0.3));
    EXPECT_EQ(selection.size(), 1);
    EXPECT_EQ(view.selectedRegion(), 0);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, at(0.25, 0.25));
    EXPECT_EQ(activated.size(), 1);
    // A lower bound, so the test does not fix how many selection reports one double-click makes.
    EXPECT_GE(selection.size(), 2) << "a double-click reports the selection again";

    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.75, 0.75));
    EXPECT_EQ(moved.size(), 0) << "released where it started";
    QTest::mousePress(&view, Qt::LeftButton, {}, at(0.75, 0.75));
    // The drag ends in the right margin: (410 - 108) / 200 = 1.51 and (210 - 8) / 200 = 1.01 both
    // clamp to 1. The new position is argument 1 of the signal.
    QTest::mouseMove(&view, QPoint(410, 210));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(410, 210));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(1).value<core::MapPoint>(), (core::MapPoint{1, 1}));
}

TEST_F(MapViewTest, MeasuringFixesThenRestarts)
{
    view.setMap(map.get(), image);
    view.setMeasureMode(true);
    // Without tracking, Qt sends a widget move events only while a button is held.
    EXPECT_TRUE(view.hasMouseTracking());
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.25, 0.25));
    EXPECT_EQ(view.measureEnd(), view.measureStart());
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.75, 0.25));
    EXPECT_TRUE(view.isMeasureFixed());
    EXPECT_EQ(view.measureEnd(), (core::MapPoint{0.75, 0.25}));
    // Once the end is fixed, a further click starts a new measurement at its own point instead of
    // moving the old end.
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(0.5, 0.5));
    EXPECT_FALSE(view.isMeasureFixed());
    EXPECT_EQ(view.measureStart(), (core::MapPoint{0.5, 0.5}));
    // Leaving the mode discards the points, so entering it again begins with no start.
    view.setMeasureMode(false);
    view.setMeasureMode(true);
    EXPECT_FALSE(view.measureStart().has_value());
}

TEST_F(MapViewTest, ContextMenuPrefersTokenThenPinThenRegion)
{
    // The region covers the whole map, so all three points below hit it. The exact counts show
    // that a token or pin on top takes the event alone, without a region signal as well.
    map->setRegions({square(0.0, 0.0, 1.0)});
    map->setPins({{{0.5, 0.5}, "p", ""}});
    map->setTokens({{{0.2, 0.2}, "t", "", {}}});
    view.setMap(map.get(), image);
    QSignalSpy tokens(&view, &MapView::tokenContextMenuRequested);
    QSignalSpy pins(&view, &MapView::pinContextMenuRequested);
    QSignalSpy regions(&view, &MapView::regionContextMenuRequested);
    for (const QPoint& point : {at(0.2, 0.2), at(0.5, 0.5), at(0.8, 0.8)}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.mapToGlobal(point));
        QCoreApplication::sendEvent(&view, &event);
    }
    EXPECT_EQ(tokens.size(), 1);
    EXPECT_EQ(pins.size(), 1);
    EXPECT_EQ(regions.size(), 1);
    EXPECT_EQ(view.selectedRegion(), 0);
    // Hiding the layer of the selected region clears the selection, so it cannot stay on a region
    // that is no longer shown.
    view.setHiddenLayers({""});
    EXPECT_EQ(view.selectedRegion(), -1);
}

TEST(MapMeasurementText, DistanceAndTravelTime)
{
    core::Map map(core::ContentId::generate(), "M");
    // Without a map width there is no scale, so the text is a hint and not a number.
    EXPECT_EQ(mapMeasurementText(map, {0, 0}, {1, 0}, 1.0),
              QStringLiteral("Set the map width in “Travel…” to measure"));
    map.setWidthDistance(120);
    map.setTravelSpeedPerHour(5);
    struct Case
    {
        const char* name;
        core::MapPoint end;
        double ratio;
        QString text;
    };
    // At 120 km per map width and 5 km an hour, a full crossing takes 24 hours and is shown as one
    // day. 0.9983333 widths is about 23.96 hours: the day is split off before rounding, hence
    // "24.0 h" with no day. Vertical distance is multiplied by the ratio: 1 * 0.5 * 120 = 60 km.
    const Case cases[] = {
        {"zero length", {0, 0}, 1.0, "0.0 km  ·  0.0 h"},
        {"exactly one day", {1, 0}, 1.0, "120.0 km  ·  1 d 0.0 h"},
        {"rounds up to 24.0 h", {0.9983333, 0}, 1.0, "119.8 km  ·  24.0 h"},
        {"height counts in widths", {0, 1}, 0.5, "60.0 km  ·  12.0 h"},
    };
    // The decimals in the interface language's own way ("120,0 km" in Spanish).
    const QString point = QLocale().decimalPoint();
    for (const Case& c : cases)
        EXPECT_EQ(mapMeasurementText(map, {0, 0}, c.end, c.ratio),
                  QString(c.text).replace(u'.', point))
            << c.name;
    // A default-constructed QLocale copies the current default, so it has to be taken before
    // setDefault, which affects the whole process. EXPECT macros carry on after a failure, so a
    // mismatch does not skip the restore below.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(mapMeasurementText(map, {0, 0}, {0.9983333, 0}, 1.0),
              QStringLiteral("119,8 km  ·  24,0 h"));
    // A map as wide as a star system: millions grouped as Spanish groups them.
    map.setWidthDistance(2147483.647);
    // A thousand map widths make 2147483647 km. section() keeps the text before the first
    // separator, which leaves the travel time out of the comparison.
    EXPECT_EQ(mapMeasurementText(map, {0, 0}, {1000, 0}, 1.0).section(QStringLiteral("  ·  "), 0, 0),
              QStringLiteral("2.147.483.647,0 km"));
    QLocale::setDefault(before);
}

TEST_F(MapViewTest, PaintsWithAndWithoutImage)
{
    map->setGridKind(core::MapGridKind::Hex);
    map->setGridColumns(1);
    map->setRegions({square(0.1, 0.1, 0.3)});
    map->setTokens({{{0.5, 0.5}, "Knight", "#ff0000", {}}});
    // The null image makes the view use the whole 400 x 200 area, but the map centre stays at
    // pixel (208, 108) in both passes.
    for (const QImage& picture : {image, QImage()}) {
        view.setMap(map.get(), picture);
        view.setMeasureMode(true);
        const QImage shot = view.grab().toImage();
        // Holds at a device pixel ratio of 1, because grab() returns device pixels.
        EXPECT_EQ(shot.size(), view.size());
        // 8 left and 6 down is 10 pixels from the token's centre: off the middle, yet inside its
        // 14-pixel hit radius.
        const QPoint centre = view.toWidgetPoint({0.5, 0.5}).toPoint() + QPoint(-8, 6);
        EXPECT_EQ(shot.pixelColor(centre), QColor(255, 0, 0)) << "token disc";
        view.setMeasureMode(false);
    }
}

TEST_F(MapViewTest, PlayerViewHidesUnrevealedRegionsButKeepsTheirRoutes)
{
    const core::ContentId west = core::ContentId::generate();
    const core::ContentId east = core::ContentId::generate();
    core::MapRegion a = square(0.1, 0.4, 0.2);
    a.linkedEntityId = west;
    a.revealed = false;
    core::MapRegion b = square(0.7, 0.4, 0.2);
    b.linkedEntityId = east;
    b.revealed = false;
    map->setRegions({a, b});
    map->setRoutes({{west, east, 10}});
    view.setMap(map.get(), image);
    // The region centres are (0.2, 0.5) and (0.8, 0.5), so the route runs level at pixel row 108.
    // At x = 0.35 the sample is past the west region's edge at 0.3, so no region fill mixes with
    // the route colour.
    const QPoint onRoute = view.toWidgetPoint({0.35, 0.5}).toPoint() + QPoint(0, -1);
    // Pixel (138, 92) is 4 below the region's top edge and 16 above the route, so it shows either
    // the fill or the bare image.
    const QPoint insideWest = view.toWidgetPoint({0.15, 0.42}).toPoint();

    QImage shot = view.grab().toImage();
    EXPECT_NE(shot.pixelColor(insideWest), QColor(Qt::green)) << "faint fill outside player view";
    view.setPlayerView(true);
    shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(insideWest), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(onRoute), QColor(200, 120, 40));
    EXPECT_EQ(view.regionAt(0.2, 0.5), 0) << "still hit, so it can be revealed";
}

} // namespace
} // namespace ks::desktop
