/*
 * Maps axis minutes to pixels and back, for the scrolling strip and for the fixed overview strip.
 * The viewport holds a width, the minute at its left edge and a scale, and its mappings are worked
 * out from these three. Panning changes only the origin, while fitting and zooming settle the
 * scale first and then derive the origin from it. Minute sums and differences saturate, and
 * offsets computed as doubles pass through one rounding helper, so extreme dates clamp instead of
 * overflowing. The overview functions keep no state and take the range and strip width on each
 * call.
 */
#include "app/timeline/timelineviewport.h"

#include "core/saturating.h"

#include <algorithm>
#include <cmath>

namespace ks::app {

namespace {

using core::saturatingAdd;
using core::saturatingSub;

// Whole minutes from a minute count held as a double; NaN counts as 0.
std::int64_t roundMinutes(double value)
{
    // std::clamp lets NaN through, and llround has no defined result for it, so it is caught
    // first.
    if (std::isnan(value))
        return 0;
    // The bound lies just under the 64-bit limit of about 9.22e18, so llround's result fits, for
    // infinities too.
    return std::llround(std::clamp(value, -9e18, 9e18));
}

int clampedMargin(int marginPx, int width)
{
    // At most a quarter of the width per side, so two margins leave at least half for the content:
    // at width 100 a margin of 40 becomes 25.
    return std::clamp(marginPx, 0, width / 4);
}

double clampScale(double scale)
{
    return std::clamp(scale, TimelineViewport::minMinutesPerPixel,
                      TimelineViewport::maxMinutesPerPixel);
}

double rangeLength(const MinuteRange& range)
{
    // Never below 1, because minutesToPixels and spanToPixels divide by it.
    return static_cast<double>(std::max<std::int64_t>(saturatingSub(range.end, range.start), 1));
}

} // namespace

std::int64_t TimelineViewport::spanMinutes() const
{
    return roundMinutes(width_ * minutesPerPixel_);
}

std::int64_t TimelineViewport::endMinute() const
{
    return saturatingAdd(originMinute_, spanMinutes());
}

std::int64_t TimelineViewport::minuteAtX(double x) const
{
    return saturatingAdd(originMinute_, roundMinutes(x * minutesPerPixel_));
}

double TimelineViewport::xOfMinute(std::int64_t minute) const
{
    return static_cast<double>(saturatingSub(minute, originMinute_)) / minutesPerPixel_;
}

void TimelineViewport::panByPixels(double dx)
{
    // The move is in whole minutes and the remainder is dropped: at 0.05 minutes per pixel, 9
    // pixels give 0.45 and leave the origin alone, while 20 move it by 1.
    originMinute_ = saturatingAdd(originMinute_, roundMinutes(dx * minutesPerPixel_));
}

void TimelineViewport::fitRange(std::int64_t startMinute, std::int64_t endMinute, int marginPx)
{
    const int margin = clampedMargin(marginPx, width_);
    const std::int64_t span = saturatingSub(endMinute, startMinute);
    // No length to derive a scale from: at width 800 and scale 1 the origin becomes startMinute -
    // 400.
    if (span < 1) {
        originMinute_ = saturatingSub(startMinute, roundMinutes(width_ * 0.5 * minutesPerPixel_));
        return;
    }
    // Width 1000, margin 100 and a span of 1600 give 1600 / 800 = 2 minutes per pixel.
    const double candidate =
        static_cast<double>(span) / std::max(static_cast<double>(width_) - 2.0 * margin, 1.0);
    if (std::isfinite(candidate) && candidate > 0.0)
        minutesPerPixel_ = clampScale(candidate);
    // Must use the scale after clamping, so that startMinute still sits at the margin when a limit
    // was hit.
    originMinute_ = saturatingSub(startMinute, roundMinutes(margin * minutesPerPixel_));
}

void TimelineViewport::zoomAt(double x, double factor)
{
    if (!std::isfinite(factor) || factor <= 0.0 || !std::isfinite(x))
        return;
    // Taken at the old scale, before it changes. With origin 0, scale 2, x 100 and factor 2 the
    // offset is 200; the new scale is 1, so the origin becomes 200 - 100 = 100 and x 100 still
    // reads minute 200.
    const std::int64_t anchorOffset = roundMinutes(x * minutesPerPixel_);
    const double candidate = minutesPerPixel_ / factor;
    if (std::isfinite(candidate) && candidate > 0.0)
        minutesPerPixel_ = clampScale(candidate);
    originMinute_ = saturatingSub(saturatingAdd(originMinute_, anchorOffset),
                                  roundMinutes(x * minutesPerPixel_));
}

VisibleRange TimelineViewport::visibleRange(std::int64_t a, std::int64_t b, bool include) const
{
    const std::int64_t end = endMinute();
    if (!include)
        return {originMinute_, end, false};
    // a and b may come in either order.
    const std::int64_t start = std::min({a, b, originMinute_});
    const std::int64_t last = std::max({a, b, end});
    return {start, last, saturatingSub(last, start) > saturatingSub(end, originMinute_)};
}

ScrollTarget scrollToReveal(const TimelineViewport& viewport, std::int64_t a, std::int64_t b,
                            int marginPx)
{
    const int margin = clampedMargin(marginPx, viewport.width());
    const std::int64_t lo = std::min(a, b);
    const std::int64_t hi = std::max(a, b);
    const std::int64_t origin = viewport.originMinute();
    if (lo >= origin && hi <= viewport.endMinute())
        return {0, false};
    // Truncated, not rounded; the scale and the margin keep it far inside 64 bits.
    const auto pad = static_cast<std::int64_t>(viewport.minutesPerPixel() * margin);
    const std::int64_t span = viewport.spanMinutes();
    // Only the right end sticks out here, since a range wholly in view has already returned.
    if (lo >= origin) {
        const std::int64_t needed = saturatingAdd(saturatingAdd(pad, pad), saturatingSub(hi, lo));
        // Too long to show with both margins, so the start wins. With origin 0, span 100 and pad
        // 10, [50, 140] needs 110 and the origin becomes 40.
        if (needed >= span)
            return {saturatingSub(lo, pad), true};
        // With the same view, [90, 120] needs 50, so the origin becomes 120 - 100 + 10 = 30 and
        // the end lies 10 minutes before the right edge.
        return {saturatingAdd(saturatingSub(hi, span), pad), true};
    }
    return {saturatingSub(lo, pad), true};
}

std::int64_t pixelsToMinutes(const MinuteRange& range, int stripWidth, double x)
{
    if (!std::isfinite(x))
        return range.start;
    const double width = std::max(stripWidth, 1);
    return saturatingAdd(range.start, roundMinutes(x / width * rangeLength(range)));
}

double minutesToPixels(const MinuteRange& range, int stripWidth, std::int64_t minute)
{
    const double width = std::max(stripWidth, 1);
    return static_cast<double>(saturatingSub(minute, range.start)) / rangeLength(range) * width;
}

PixelInterval spanToPixels(const MinuteRange& range, int stripWidth, std::int64_t t0,
                           std::int64_t t1, int minWidthPx)
{
    const int width = std::max(stripWidth, 1);
    const auto toPixel = [&](std::int64_t t) {
        const double f = static_cast<double>(saturatingSub(t, range.start)) / rangeLength(range)
                         * width;
        // Clamped before the conversion, as a far-off minute could give a pixel beyond int.
        return static_cast<int>(std::lround(std::clamp(f, 0.0, static_cast<double>(width))));
    };
    const int x0 = toPixel(t0);
    const int x1 = toPixel(t1);
    // Never wider than the strip, so the shifted intervals below always fit in it.
    const int minimum = std::clamp(minWidthPx, 1, width);
    if (static_cast<std::int64_t>(x1) - x0 >= minimum)
        return {x0, x1};
    // At width 200 and minimum 8, a span at pixel 198 gives 194 to 202, which is pushed back to
    // 192 to 200.
    const std::int64_t left = (static_cast<std::int64_t>(x0) + x1) / 2 - minimum / 2;
    const std::int64_t right = left + minimum;
    if (left < 0)
        return {0, minimum};
    if (right > width)
        return {width - minimum, width};
    return {static_cast<int>(left), static_cast<int>(right)};
}

} // namespace ks::app
