/*
 * Checks the editor's appearance: page margins, zooming, the centred cursor line and painting in
 * page view. Geometry tests show the editor and wait for exposure, because sizes and cursor
 * positions count only after layout. The wheel test sends its events directly to the viewport.
 */
#include "editortesting.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextFrame>
#include <QWheelEvent>

namespace ks::test {
namespace {

class EditorView : public EditorTest
{
protected:
    // A delta of 120 is one notch of an ordinary wheel. sendEvent() delivers at once, so the
    // effect can be checked on return.
    void wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPointF at(10, 10);
        QWheelEvent event(at, editor.viewport()->mapToGlobal(at.toPoint()), QPoint(),
                          QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(editor.viewport(), &event);
    }
};

TEST_F(EditorView, PageMarginFollowsTheViewportWidth)
{
    show(QStringLiteral("text"));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_EQ(editor.pageSideMargin(), 0);
    editor.setPageView(true);
    const int dpi = editor.logicalDpiX();
    ASSERT_EQ(dpi, 96) << "the expectations below assume 96 dots per inch";
    struct Case
    {
        int width;
        int margin;
    };
    // Taken off both sides, 288 leaves 624 of 1200 pixels, 6.5 inches at 96 dots per inch; 120
    // leaves 460 of 700 and 50 leaves 200 of 300.
    for (const Case c : {Case{1200, 288}, Case{700, 120}, Case{300, 50}}) {
        // The frame and scroll bar make the editor wider than its viewport; adding the difference
        // gives the viewport the exact width.
        editor.resize(c.width + (editor.width() - editor.viewport()->width()), 600);
        ASSERT_EQ(editor.viewport()->width(), c.width);
        EXPECT_EQ(editor.pageSideMargin(), c.margin) << c.width;
        EXPECT_EQ(editor.document()->rootFrame()->frameFormat().leftMargin(), c.margin);
    }
    // Page view works through the root frame's margins, so the document margin is 0. Leaving it
    // restores Qt's default of 4 and clears the frame margins.
    EXPECT_EQ(editor.document()->documentMargin(), 0);
    editor.setPageView(false);
    EXPECT_EQ(editor.document()->documentMargin(), 4);
    EXPECT_EQ(editor.document()->rootFrame()->frameFormat().leftMargin(), 0);
    EXPECT_EQ(editor.document()->rootFrame()->frameFormat().topMargin(), 0);
}

TEST_F(EditorView, CtrlWheelZoomsInWholeNotchesWithinLimits)
{
    show(QStringLiteral("text"));
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(editor.zoomOffset(), 2);
    // Half a notch must not zoom.
    wheel(60, Qt::ControlModifier);
    EXPECT_EQ(editor.zoomOffset(), 2);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(editor.zoomOffset(), 2);
    // At the wheel's two per step, thirty calls from 2 would reach 62, so 48 is the upper limit.
    // Two notches down then give 44.
    for (int i = 0; i < 30; ++i)
        editor.zoomIn();
    EXPECT_EQ(editor.zoomOffset(), 48);
    wheel(-240, Qt::ControlModifier);
    EXPECT_EQ(editor.zoomOffset(), 44);
}

TEST_F(EditorView, CentredLineModeKeepsTheCursorLineMidView)
{
    QString body;
    for (int i = 0; i < 200; ++i)
        body += QStringLiteral("<p>line %1</p>").arg(i);
    show(body);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    placeCursor(editor.document()->findBlockByNumber(100).position());
    editor.setCenteredLineMode(true);
    const int middle = editor.viewport()->height() / 2;
    EXPECT_NEAR(editor.cursorRect().top(), middle, 2);
    editor.moveCursor(QTextCursor::Down);
    EXPECT_NEAR(editor.cursorRect().top(), middle, 2);
}

TEST_F(EditorView, PageViewPaintsWithoutTouchingTheText)
{
    show(QStringLiteral("<p>Some text</p>"));
    editor.setPageView(true);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Grabbing runs the paint code; neither that nor page view may count as an edit.
    const QImage shot = editor.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("Some text"));
    EXPECT_FALSE(workspace.isModified());
}

} // namespace
} // namespace ks::test
