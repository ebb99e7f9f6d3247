// The timeline panel's input: selection, move and resize drags, reordering, the rubber band,
// the header span, fold toggles, elided gaps, keys, the wheel, double clicks and the
// context-menu request. Every project change must leave the panel as a signal.

#include "desktop/timeline/timelinepanel.h"

#include "support/qtprinters.h"
#include "timelinepanelprobe.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace ks::desktop {
namespace {

using test::idFrom;
using Probe = TimelinePanelProbe;
using test::day;

// Three touching two-day events on one timeline, so that nothing is elided and axis
// minutes are real minutes.
class TimelinePanelInputTest : public ::testing::Test
{
protected:
    // Leaves the session unset, so a test can still add events or switch modes before it calls
    // open().
    TimelinePanelInputTest()
    {
        panel.resize(1096, 600);
        data.timeline(1, QStringLiteral("Main"));
        data.event(20, 1, QStringLiteral("First"), 0, 2 * day);
        data.event(21, 1, QStringLiteral("Second"), 2 * day, 2 * day);
        data.event(22, 1, QStringLiteral("Third"), 4 * day, 2 * day);
    }

    void open() { panel.setSession(data.workspace()); }
    core::TimelineViewSettings& settings() { return data.project().timelineViewSettings(); }
    // Gives x in panel coordinates, with the 96 px to the left of the time area included. The
    // viewport's own x values do not include them.
    int xOf(qint64 minute) const { return Probe::xOfReal(panel, minute); }
    // Looked up on each call because boxes move when the view is scrolled, zoomed or rebuilt.
    QPoint boxCentre(int n) const { return Probe::boxRect(panel, idFrom(n)).center(); }
    // sendEvent() delivers at once and does not take ownership, so the event can live on the stack
    // and its effects can be checked as soon as this returns. No window has to be shown or
    // focused.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&panel, &event);
    }
    // Runs one paint pass into a throwaway image, for input that depends on what was painted,
    // without showing a window.
    void paintOnce()
    {
        QImage image(panel.size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        Probe::paint(panel, painter);
    }

    test::TimelineProject data;
    TimelinePanel panel;
};

TEST_F(TimelinePanelInputTest, DraggingOneOfSeveralSelectedEventsMovesThemAll)
{
    open();
    key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(Probe::selection(panel).size(), 3u);
    // A drag reports through one of these two signals, never both: eventsMoved for a group,
    // eventMoved for a single event.
    QSignalSpy many(&panel, &TimelinePanel::eventsMoved);
    QSignalSpy one(&panel, &TimelinePanel::eventMoved);
    const QPoint from = boxCentre(21);
    test::drag(panel, from, from + QPoint(xOf(2 * day) - xOf(0), 0));
    ASSERT_EQ(many.count(), 1);
    EXPECT_EQ(one.count(), 0);
    const auto ids = many.at(0).at(0).value<std::vector<core::ContentId>>();
    EXPECT_EQ(ids, (std::vector<core::ContentId>{idFrom(20), idFrom(21), idFrom(22)}));
    // For a group the value is the distance moved. The dragged event goes from day 2 to day 4, and
    // the signal carries 2 days. A single move carries the new start instead, as the snapping test
    // shows.
    EXPECT_EQ(many.at(0).at(1).toLongLong(), 2 * day);

    // A plain click on an unselected box selects it alone and shows its details.
    key(Qt::Key_Escape);
    // Pressing and releasing at the same point is how these tests make a click.
    test::drag(panel, boxCentre(20), boxCentre(20));
    EXPECT_EQ(Probe::selection(panel), std::set<core::ContentId>{idFrom(20)});
    EXPECT_TRUE(Probe::expanded(panel).contains(idFrom(20)));
    test::drag(panel, boxCentre(20), boxCentre(20) - QPoint(xOf(day) - xOf(0), 0));
    ASSERT_EQ(one.count(), 1);
    EXPECT_EQ(one.at(0).at(0).value<core::ContentId>(), idFrom(20));
    // First starts at minute 0, so one day to the left gives a negative start, which is allowed.
    EXPECT_EQ(one.at(0).at(1).toLongLong(), -day);
}

TEST_F(TimelinePanelInputTest, MovesSnapToNearbyEventStartsUnlessAltIsHeld)
{
    const qint64 target = 3 * day + 500; // on no calendar boundary
    data.event(25, 1, QStringLiteral("Odd"), target);
    open();
    QSignalSpy moved(&panel, &TimelinePanel::eventMoved);
    const QPoint from = boxCentre(22);
    // Aims the start of the box 3 px to the right of the odd event. With six days across the view
    // a pixel is about 9 minutes, so the miss is close to half an hour.
    const QPoint to = from + QPoint(xOf(target) + 3 - xOf(4 * day), 0);
    test::drag(panel, from, to);
    // The same points serve again because a drag only emits a signal: the project is unchanged and
    // the box is still in its old place.
    test::drag(panel, from, to, Qt::AltModifier);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.at(0).at(1).toLongLong(), target);
    // With Alt the 3 px miss is kept, so the start is clearly later than the target.
    EXPECT_GT(moved.at(1).at(1).toLongLong(), target + 10);
}

TEST_F(TimelinePanelInputTest, SpanBarEdgesResizeAndNeverGiveNegativeDurations)
{
    open();
    QSignalSpy resized(&panel, &TimelinePanel::eventResized);
    const QRect bar = Probe::spanBar(panel, idFrom(21));
    ASSERT_FALSE(bar.isNull());
    const int y = bar.center().y();

    // 5 px inside the start is no edge: the press starts a move, and without a move it is a
    // click that expands the box.
    test::drag(panel, QPoint(bar.left() + 5, y), QPoint(bar.left() + 5, y));
    EXPECT_EQ(resized.count(), 0);
    EXPECT_TRUE(Probe::expanded(panel).contains(idFrom(21)));

    // Where to press, the minute at which to release, and the start and duration the signal must
    // then carry.
    struct Case
    {
        const char* name;
        int pressX;
        qint64 toMinute;
        qint64 start;
        qint64 duration;
    };
    // All presses are 4 px inside an edge, the furthest that still counts as one. The opposite
    // edge stays put: moving the start of days 2 to 4 to day 1 gives 3 days. An edge dragged past
    // the other stops there, so the duration becomes 0 and the edges never swap.
    const std::vector<Case> cases = {
        {"start edge earlier", xOf(2 * day) + 4, day, day, 3 * day},
        {"end edge later", xOf(4 * day) - 4, 5 * day, 2 * day, 3 * day},
        {"end edge before start", xOf(4 * day) - 4, 0, 2 * day, 0},
        {"start edge past end", xOf(2 * day) + 4, 6 * day, 4 * day, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that entry 0 belongs to the current drag.
        resized.clear();
        test::drag(panel, QPoint(c.pressX, y), QPoint(xOf(c.toMinute), y));
        ASSERT_EQ(resized.count(), 1);
        EXPECT_EQ(resized.at(0).at(0).value<core::ContentId>(), idFrom(21));
        EXPECT_EQ(resized.at(0).at(1).toLongLong(), c.start);
        EXPECT_EQ(resized.at(0).at(2).toLongLong(), c.duration);
    }
    // Ending where it started emits nothing.
    resized.clear();
    // The press is again 4 px inside the edge, so the mouse does travel, but the resulting start
    // is still day 2. The test is on the times and not on the movement.
    test::drag(panel, QPoint(xOf(2 * day) + 4, y), QPoint(xOf(2 * day), y));
    EXPECT_EQ(resized.count(), 0);
}

TEST_F(TimelinePanelInputTest, OrdinalDropsGiveTheNearestPosition)
{
    settings().ordinalMode = true;
    open();
    QSignalSpy reordered(&panel, &TimelinePanel::eventReordered);
    // The width of one position, since ordinal events stand one day apart. It is measured from the
    // view and so follows any change of scale.
    const int slot = xOf(day) - xOf(0);
    // First is moved 1.4 positions from 0, and the nearest is 1. The factor is written as 14 / 10
    // to stay in integers.
    test::drag(panel, boxCentre(20), boxCentre(20) + QPoint(slot * 14 / 10, 0));
    // Two days before the first position is out of range and is held at 0. Second still starts
    // from position 1, because the first drop was only signalled.
    test::drag(panel, boxCentre(21), QPoint(xOf(-2 * day), boxCentre(21).y()));
    ASSERT_EQ(reordered.count(), 2);
    EXPECT_EQ(reordered.at(0).at(1).toInt(), 1);
    EXPECT_EQ(reordered.at(1).at(0).value<core::ContentId>(), idFrom(21));
    EXPECT_EQ(reordered.at(1).at(1).toInt(), 0);
}

TEST_F(TimelinePanelInputTest, CtrlClicksToggleAndRubberBandReplacesTheSelection)
{
    open();
    test::drag(panel, boxCentre(22), boxCentre(22), Qt::ControlModifier);
    test::drag(panel, boxCentre(20), boxCentre(20), Qt::ControlModifier);
    EXPECT_EQ(Probe::currentId(panel), idFrom(20));
    // Takes the current event out of the selection again. The current event must be a selected
    // one, so it falls back to 22, the only one left.
    test::drag(panel, boxCentre(20), boxCentre(20), Qt::ControlModifier);
    EXPECT_EQ(Probe::selection(panel), std::set<core::ContentId>{idFrom(22)});
    EXPECT_EQ(Probe::currentId(panel), idFrom(22));
    EXPECT_TRUE(Probe::expanded(panel).empty()); // Ctrl clicks never start a drag

    // A Ctrl drag from empty space around the first two boxes only.
    const QRect first = Probe::boxRect(panel, idFrom(20));
    const QRect second = Probe::boxRect(panel, idFrom(21));
    const int bottom = Probe::eventArea(panel).bottom() - 2;
    ASSERT_FALSE(panel.findEventBox(idFrom(20)) == nullptr);
    // Starts 10 px left of the first box in the empty space at the bottom and reaches only 2 px
    // into the second. Touching a box is therefore enough to select it. Event 22, selected until
    // now, is dropped because the band replaces the selection.
    test::drag(panel, QPoint(first.left() - 10, bottom), QPoint(second.left() + 2, 40),
               Qt::ControlModifier);
    EXPECT_EQ(Probe::selection(panel),
              (std::set<core::ContentId>{idFrom(20), idFrom(21)}));
    // Event 22 is no longer selected, so the current event moves to the first of the new
    // selection.
    EXPECT_EQ(Probe::currentId(panel), idFrom(20));
}

TEST_F(TimelinePanelInputTest, HeaderDragOfEightPixelsSelectsAndZoomsToTheSpan)
{
    open();
    QSignalSpy spans(&panel, &TimelinePanel::spanSelected);
    // At 7 px the drag is one short of the threshold and must leave the view alone.
    test::drag(panel, QPoint(300, 10), QPoint(307, 10));
    EXPECT_EQ(spans.count(), 0);
    const qint64 a = panel.visibleStartInstant();
    test::drag(panel, QPoint(300, 10), QPoint(308, 10));
    ASSERT_EQ(spans.count(), 1);
    // The drag began at x = 300, well to the right of the time area's left edge, so the span has
    // to start after the old visible start.
    EXPECT_LT(a, spans.at(0).at(0).toLongLong());
    // The span fills the view without the margins that fitting leaves. The far end may differ by
    // about a pixel's worth of minutes through rounding.
    EXPECT_EQ(panel.visibleStartInstant(), spans.at(0).at(0).toLongLong());
    EXPECT_NEAR(double(panel.visibleEndInstant()), double(spans.at(0).at(1).toLongLong()),
                Probe::viewport(panel).minutesPerPixel() + 1);
}

TEST_F(TimelinePanelInputTest, FoldToggleClickAsksToCollapse)
{
    // Only an event with children has a fold toggle, so First needs one.
    data.event(23, 1, QStringLiteral("Child"), 0, day)->setParentId(idFrom(20));
    open();
    // Painted before the click, so that the toggle has been drawn and can be hit.
    paintOnce();
    QSignalSpy toggled(&panel, &TimelinePanel::eventCollapseToggled);
    const QRect box = Probe::boxRect(panel, idFrom(20));
    const QPoint toggle(box.left() + 8, box.center().y());
    test::drag(panel, toggle, toggle);
    // The panel asks for the change and does not fold the event itself, so the toggle is still at
    // the same point for the second press.
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(0).value<core::ContentId>(), idFrom(20));
    // Travelling 5 px turns the pending toggle into a pan.
    test::drag(panel, toggle, toggle + QPoint(5, 0));
    EXPECT_EQ(toggled.count(), 1);
}

TEST_F(TimelinePanelInputTest, ClickingAnElidedGapOpensItAndTheMarkerClosesIt)
{
    data.event(24, 1, QStringLiteral("Far"), 2000 * day, day);
    open();
    // Returns a fresh copy each time, since opening or closing the gap changes the segments and a
    // stored reference might not survive. Segment 1 lies between day 6 and day 2000.
    const auto gap = [&] { return Probe::elision(panel).segments().at(1); };
    ASSERT_TRUE(gap().elided);
    // Close to the bottom of the event area and below the boxes, so the clicks reach the gap
    // itself.
    const int y = Probe::eventArea(panel).bottom() - 3;
    const int gapX = (Probe::xOfReal(panel, gap().realStart) + Probe::xOfReal(panel, gap().realEnd))
                     / 2;
    test::drag(panel, QPoint(gapX, y), QPoint(gapX, y));
    ASSERT_TRUE(gap().expanded);
    // Opening scrolls the start of the gap to the 24 px margin, so the reader does not lose the
    // place that was clicked.
    EXPECT_NEAR(double(Probe::xOfReal(panel, gap().realStart)), 96 + 24, 1);

    const qint64 left = panel.visibleStartInstant();
    const int markerX = Probe::xOfReal(panel, gap().realStart) + 30;
    test::drag(panel, QPoint(markerX, y), QPoint(markerX, y));
    EXPECT_TRUE(gap().elided);
    // Closing must not make the view jump. Two pixels are allowed for rounding.
    EXPECT_NEAR(double(panel.visibleStartInstant()), double(left),
                Probe::viewport(panel).minutesPerPixel() * 2);
}

TEST_F(TimelinePanelInputTest, KeysStepSelectRevealAndActivate)
{
    open();
    QSignalSpy activated(&panel, &TimelinePanel::eventActivated);
    key(Qt::Key_Return);
    EXPECT_EQ(activated.count(), 0);
    // With no current event, stepping begins at the first one.
    key(Qt::Key_Right);
    EXPECT_EQ(Probe::currentId(panel), idFrom(20));
    key(Qt::Key_End);
    // A step beyond the last event stays there and does not wrap round to the first.
    key(Qt::Key_Right);
    EXPECT_EQ(Probe::currentId(panel), idFrom(22));
    EXPECT_EQ(Probe::selection(panel), std::set<core::ContentId>{idFrom(22)});
    key(Qt::Key_Space);
    EXPECT_TRUE(Probe::expanded(panel).contains(idFrom(22)));
    key(Qt::Key_Escape);
    EXPECT_TRUE(Probe::selection(panel).empty());
    EXPECT_TRUE(Probe::currentId(panel).isNull());
    key(Qt::Key_Space); // no current event: nothing
    // Still one: Escape clears the selection and the current event but leaves opened details as
    // they are.
    EXPECT_EQ(Probe::expanded(panel).size(), 1u);
    key(Qt::Key_Home);
    key(Qt::Key_Enter);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<core::ContentId>(), idFrom(20));

    // Stepping to an event out of view scrolls it in with a 24 px margin.
    panel.scrollToMinute(100 * day);
    // The current event is already the first, so there is nothing to step to, yet the key still
    // brings it back into view.
    key(Qt::Key_Left);
    EXPECT_EQ(Probe::currentId(panel), idFrom(20));
    EXPECT_NEAR(double(xOf(0)), 96 + 24, 1);

    // A reference to the live viewport, so the reads below see the view as it is after the key.
    // With Shift the arrow pans by 40 px instead of stepping.
    auto& viewport = Probe::viewport(panel);
    const qint64 origin = viewport.originMinute();
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(viewport.originMinute(),
              origin - qint64(std::llround(40 * viewport.minutesPerPixel())));
}

TEST_F(TimelinePanelInputTest, HomeAndEndWithoutEventsClearTheSelection)
{
    test::TimelineProject empty;
    empty.timeline(1, QStringLiteral("Main"));
    for (const int pressed : {Qt::Key_Home, Qt::Key_End}) {
        SCOPED_TRACE(pressed == Qt::Key_Home ? "Home" : "End");
        // A selection made in a project with events, carried into one without any.
        open();
        key(Qt::Key_Right);
        ASSERT_EQ(Probe::selection(panel), std::set<core::ContentId>{idFrom(20)});
        panel.setSession(empty.workspace());
        // Changing the session keeps the selection. Both keys must therefore clear it when there
        // is no first or last event to go to.
        ASSERT_FALSE(Probe::selection(panel).empty());
        key(pressed);
        EXPECT_TRUE(Probe::currentId(panel).isNull());
        EXPECT_TRUE(Probe::selection(panel).empty());
    }
    // The second project belongs to this function and is destroyed before the fixture's panel, so
    // the panel has to let go of it here.
    panel.setSession(nullptr);
}

TEST_F(TimelinePanelInputTest, WheelZoomsAboutThePointer)
{
    open();
    const auto& viewport = Probe::viewport(panel);
    // Viewport x = 200 is panel x = 296, where the wheel event is sent. The minute is read before
    // zooming and must still be under the pointer afterwards.
    const qint64 under = viewport.minuteAtX(200);
    const double scale = viewport.minutesPerPixel();
    // An angle of 120 is one ordinary wheel notch and zooms in by one factor of 1.25.
    QWheelEvent wheel(QPointF(296, 100), QPointF(296, 100), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&panel, &wheel);
    EXPECT_NEAR(viewport.minutesPerPixel(), scale / 1.25, 1e-9 * scale);
    EXPECT_NEAR(double(viewport.minuteAtX(200)), double(under), 1.0);
}

TEST_F(TimelinePanelInputTest, DoubleClicksOpenEventsOrAskForNewOnes)
{
    open();
    QSignalSpy activated(&panel, &TimelinePanel::eventActivated);
    QSignalSpy create(&panel, &TimelinePanel::createEventRequested);
    test::sendMouse(panel, QEvent::MouseButtonDblClick, boxCentre(21));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<core::ContentId>(), idFrom(21));

    const auto layout = Probe::layout(panel);
    ASSERT_EQ(layout.bands.size(), 1u);
    const QRect band = layout.bands[0].rect;
    // One pixel below the top of the lane, which is inside the band but not on the box of Third.
    const QPoint inBand(xOf(5 * day), band.top() + 1);
    ASSERT_EQ(panel.findEventBox(idFrom(22)) != nullptr, true);
    test::sendMouse(panel, QEvent::MouseButtonDblClick, inBand);
    const QPoint outside(xOf(5 * day), Probe::eventArea(panel).bottom() - 2);
    test::sendMouse(panel, QEvent::MouseButtonDblClick, outside);
    // A lane now stands for a character, so the same point no longer tells which timeline a new
    // event belongs to and the id must be null.
    settings().groupBy = core::TimelineGroupBy::Character;
    panel.refresh();
    test::sendMouse(panel, QEvent::MouseButtonDblClick, inBand);
    ASSERT_EQ(create.count(), 3);
    EXPECT_EQ(create.at(0).at(1).value<core::ContentId>(), idFrom(1));
    // The time is worked out from a whole pixel, so it may be off by about one pixel's worth of
    // minutes.
    EXPECT_NEAR(double(create.at(0).at(0).toLongLong()), double(5 * day),
                Probe::viewport(panel).minutesPerPixel() + 1);
    EXPECT_TRUE(create.at(1).at(1).value<core::ContentId>().isNull());
    EXPECT_TRUE(create.at(2).at(1).value<core::ContentId>().isNull());
}

TEST_F(TimelinePanelInputTest, ContextMenuRequestNamesTheEventUnderThePointer)
{
    open();
    QSignalSpy requested(&panel, &TimelinePanel::contextMenuRequested);
    // The two points differ on purpose: the first, in panel coordinates, finds the event, and the
    // second, the global position, is handed on unchanged.
    QContextMenuEvent onBox(QContextMenuEvent::Mouse, boxCentre(22), QPoint(5, 6));
    QApplication::sendEvent(&panel, &onBox);
    // Outside the event area there is no event to name, but the request is still sent, with a null
    // id.
    QContextMenuEvent offBox(QContextMenuEvent::Mouse, QPoint(50, 5), QPoint(7, 8));
    QApplication::sendEvent(&panel, &offBox);
    ASSERT_EQ(requested.count(), 2);
    EXPECT_EQ(requested.at(0).at(0).value<core::ContentId>(), idFrom(22));
    EXPECT_EQ(requested.at(0).at(1).toPoint(), QPoint(5, 6));
    EXPECT_TRUE(requested.at(1).at(0).value<core::ContentId>().isNull());
}

} // namespace
} // namespace ks::desktop
