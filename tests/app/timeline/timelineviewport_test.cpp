/*
 * Checks the arithmetic between pixels and minutes, for a view with a width, an origin and a
 * scale, and for a strip showing a whole range. Except for the first, the view tests reach their
 * scale through fitRange, so an error in the fit also upsets zooming and scrolling. The tables aim
 * at the edges: rounding, limits of scale and margin, extreme minutes.
 */
#include "app/timeline/timelineviewport.h"

#include "timelinetestproject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ks::app {
namespace {

using test::maxMinute;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TimelineViewport viewport(int width, std::int64_t origin, double scale)
{
    TimelineViewport v;
    v.setWidth(width);
    // The scale is reached through a fit: width pixels spanning width x scale minutes.
    v.fitRange(0, static_cast<std::int64_t>(std::llround(width * scale)), 0);
    // Set last, because the fit moves the origin itself. Width x scale should be a whole number of
    // minutes, as in 800 x 0.05 = 40, or rounding alters the scale.
    v.setOriginMinute(origin);
    return v;
}

TEST(TimelineViewportTest, MappingsRoundHalfAwayFromZero)
{
    TimelineViewport v;
    v.setWidth(0);
    EXPECT_EQ(v.width(), 1);
    v.setWidth(-5);
    EXPECT_EQ(v.width(), 1);
    v.setWidth(800);
    EXPECT_EQ(v.minuteAtX(-2.5), -3);
    EXPECT_EQ(v.minuteAtX(2.5), 3);
    EXPECT_EQ(v.spanMinutes(), 800);
    EXPECT_EQ(v.endMinute(), 800);
    v.panByPixels(-10.5);
    EXPECT_EQ(v.originMinute(), -11);
    EXPECT_DOUBLE_EQ(v.xOfMinute(0), 11.0);

    // Offsets far outside the calendar clamp instead of overflowing.
    v.setOriginMinute(maxMinute - 5);
    v.panByPixels(1e30);
    EXPECT_EQ(v.originMinute(), maxMinute);
    EXPECT_EQ(v.minuteAtX(nan), maxMinute);
}

TEST(TimelineViewportTest, FitRange)
{
    struct Case
    {
        const char* name;
        int width;
        double scale;
        std::int64_t start, end;
        int margin;
        double expectedScale;
        std::int64_t expectedOrigin;
    };
    // The margin is cut to a quarter of the width, then taken off both sides: 148 - 2 x 24 = 100
    // pixels for 1000 minutes makes 10 per pixel, and the origin lies 24 x 10 = 240 before the
    // start. An empty or reversed range is centred on its start: 100 - 1600 / 2 = -700. The length
    // of the last range does not fit a signed 64-bit integer.
    const std::vector<Case> cases = {
        {"empty range keeps the scale and centres", 800, 2.0, 100, 100, 24, 2.0, -700},
        {"reversed range likewise", 800, 2.0, 100, 50, 24, 2.0, -700},
        {"margin within a quarter of the width", 148, 1.0, 0, 1000, 24, 10.0, -240},
        {"scale clamped at 0.05", 800, 1.0, 0, 1, 24, 0.05, -1},
        {"margin cut to a quarter", 800, 1.0, 0, 400, 500, 1.0, -200},
        {"negative margin counts as 0", 800, 1.0, 0, 1600, -3, 2.0, 0},
        {"width 7 allows a margin of 1", 7, 1.0, 0, 50, 3, 10.0, -10},
        {"scale clamped at 1e7", 10, 1.0, 0, 1'000'000'000'000, 0, 1e7, 0},
        {"the whole 64-bit range", 100, 1.0, std::numeric_limits<std::int64_t>::min(), maxMinute,
         0, 1e7, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineViewport v = viewport(c.width, 0, c.scale);
        ASSERT_DOUBLE_EQ(v.minutesPerPixel(), c.scale);
        v.fitRange(c.start, c.end, c.margin);
        EXPECT_DOUBLE_EQ(v.minutesPerPixel(), c.expectedScale);
        EXPECT_EQ(v.originMinute(), c.expectedOrigin);
    }
    TimelineViewport v = viewport(148, 0, 1.0);
    v.fitRange(0, 1000, 24);
    EXPECT_DOUBLE_EQ(v.xOfMinute(1000), 124.0);
}

TEST(TimelineViewportTest, ZoomKeepsTheMinuteUnderThePointer)
{
    TimelineViewport v = viewport(800, 1000, 4.0);
    // 1000 + 400 x 4 = 2600. Factor 2 halves the scale, so the origin must become 2600 - 400 x 2 =
    // 1800.
    const std::int64_t under = v.minuteAtX(400);
    v.zoomAt(400, 2);
    EXPECT_DOUBLE_EQ(v.minutesPerPixel(), 2.0);
    EXPECT_EQ(v.minuteAtX(400), under);

    for (const auto& [x, factor] : std::vector<std::pair<double, double>>{
             {400, 0}, {400, -1}, {nan, 2}, {400, inf}, {inf, 2}, {400, nan}}) {
        SCOPED_TRACE(factor);
        TimelineViewport unchanged = v;
        unchanged.zoomAt(x, factor);
        EXPECT_EQ(unchanged.originMinute(), v.originMinute());
        EXPECT_DOUBLE_EQ(unchanged.minutesPerPixel(), v.minutesPerPixel());
    }

    TimelineViewport limit = viewport(800, 0, 0.05);
    // The origin must follow the clamped scale: minute 20 is under x 400 and stays there at 0.05,
    // while 0.05 / 3 would shift the origin to 13.
    limit.zoomAt(400, 3);
    EXPECT_DOUBLE_EQ(limit.minutesPerPixel(), 0.05);
    EXPECT_EQ(limit.originMinute(), 0);
}

TEST(TimelineViewportTest, VisibleRange)
{
    const TimelineViewport v = viewport(100, 0, 1.0);
    EXPECT_EQ(v.visibleRange(-50, 300, false), (VisibleRange{0, 100, false}));
    // Ends may come reversed. The flag is set because -50 to 300 reaches beyond the view; 10 to 20
    // does not, so the view itself comes back.
    EXPECT_EQ(v.visibleRange(300, -50, true), (VisibleRange{-50, 300, true}));
    EXPECT_EQ(v.visibleRange(10, 20, true), (VisibleRange{0, 100, false}));
}

TEST(ScrollToRevealTest, SmallestScrollWithMargin)
{
    // Width 100 at 1 minute per pixel, origin 0; margin 10 gives a pad of 10 minutes.
    const TimelineViewport v = viewport(100, 0, 1.0);
    struct Case
    {
        const char* name;
        std::int64_t a, b;
        ScrollTarget expected;
    };
    // A span already in view needs no pad. Otherwise the end is aligned, 160 + 10 - 100 = 70, or
    // the start, 50 - 10 = 40, when span and pads fill the view.
    const std::vector<Case> cases = {
        {"already inside", 10, 90, {0, false}},
        {"inside at both edges", 0, 100, {0, false}},
        {"left of the view: start after the pad", -50, -40, {-60, true}},
        {"sticking out on the right: end at the right margin", 150, 160, {70, true}},
        {"reversed ends", 160, 150, {70, true}},
        {"wider than the view: start aligned", 50, 200, {40, true}},
        {"exactly filling with the pads: start aligned", 50, 130, {40, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scrollToReveal(v, c.a, c.b, 10), c.expected);
    }
}

TEST(OverviewStripTest, MappingsAndIndicator)
{
    const MinuteRange range{0, 1000};
    EXPECT_DOUBLE_EQ(minutesToPixels(range, 200, 500), 100.0);
    EXPECT_DOUBLE_EQ(minutesToPixels(range, 200, 2000), 400.0);
    EXPECT_EQ(pixelsToMinutes(range, 200, 100), 500);
    EXPECT_EQ(pixelsToMinutes(range, 200, nan), 0);
    // A width of 0 counts as one pixel and an empty range as one minute, so neither divides by
    // zero: 7 + 5 / 10 rounds to 8.
    EXPECT_EQ(pixelsToMinutes(range, 0, 1), 1000);
    EXPECT_EQ(pixelsToMinutes({7, 7}, 10, 5), 8);
    EXPECT_DOUBLE_EQ(minutesToPixels({7, 7}, 10, 8), 10.0);

    struct Case
    {
        const char* name;
        std::int64_t t0, t1;
        int minWidth;
        PixelInterval expected;
    };
    // A span below the minimum width is widened about its middle, 100 - 6 to 100 + 6, then pushed
    // back inside the strip: at minute 0 it becomes 0 to 12, not -6 to 6.
    const std::vector<Case> cases = {
        {"instant in the middle", 500, 500, 12, {94, 106}},
        {"instant at the start", 0, 0, 12, {0, 12}},
        {"instant at the end", 1000, 1000, 12, {188, 200}},
        {"wide enough already", 100, 600, 12, {20, 120}},
        {"clamped into the strip", -500, 5000, 12, {0, 200}},
        {"minimum below 1 counts as 1", 500, 500, 0, {100, 101}},
        {"minimum above the strip is the strip", 500, 500, 900, {0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(spanToPixels(range, 200, c.t0, c.t1, c.minWidth), c.expected);
    }
}

} // namespace
} // namespace ks::app
