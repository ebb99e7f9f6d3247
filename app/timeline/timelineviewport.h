#pragma once
// The mapping between axis minutes and pixels of the timeline's strip, with fitting, zooming
// about a point and panning, plus the mappings of a fixed-width overview strip. Pure values:
// no signals, no project, no allocation.

#include <cstdint>

namespace ks::app {

struct VisibleRange
{
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    bool grew = false;

    friend bool operator==(const VisibleRange&, const VisibleRange&) = default;
};

// originMinute is meaningful only when needed is true.
struct ScrollTarget
{
    std::int64_t originMinute = 0;
    bool needed = false;

    friend bool operator==(const ScrollTarget&, const ScrollTarget&) = default;
};

// The minutes an overview strip spans.
struct MinuteRange
{
    std::int64_t start = 0;
    std::int64_t end = 0;
};

struct PixelInterval
{
    int left = 0;
    int right = 0;

    friend bool operator==(const PixelInterval&, const PixelInterval&) = default;
};

// Minutes held as a double become whole minutes by clamping to +-9e18 and rounding halves
// away from zero; sums of an origin and an offset clamp at the 64-bit limits. The scale
// stays within [0.05, 1e7] minutes per pixel once fitted or zoomed.
class TimelineViewport
{
public:
    static constexpr double minMinutesPerPixel = 0.05;
    static constexpr double maxMinutesPerPixel = 1e7;

    int width() const { return width_; }
    void setWidth(int width) { width_ = width < 1 ? 1 : width; }
    std::int64_t originMinute() const { return originMinute_; }
    void setOriginMinute(std::int64_t minute) { originMinute_ = minute; }
    double minutesPerPixel() const { return minutesPerPixel_; }

    std::int64_t spanMinutes() const;
    // The axis minute at the right edge.
    std::int64_t endMinute() const;
    std::int64_t minuteAtX(double x) const;
    double xOfMinute(std::int64_t minute) const;
    // A positive dx moves the view later in time.
    void panByPixels(double dx);
    // Puts startMinute at the margin and, unless the scale limits forbid it, endMinute at
    // the width minus the margin; an empty or reversed range is centred at the same scale.
    void fitRange(std::int64_t startMinute, std::int64_t endMinute, int marginPx);
    // A factor above 1 zooms in; the minute under x stays there. Ignores non-finite input
    // and factors that are not above 0.
    void zoomAt(double x, double factor);
    // The visible range, or with include the range covering both it and [a, b], with grew
    // telling whether that is longer than the visible one.
    VisibleRange visibleRange(std::int64_t a, std::int64_t b, bool include) const;

private:
    int width_ = 1;
    std::int64_t originMinute_ = 0;
    double minutesPerPixel_ = 1.0;
};

// The least scroll that brings [a, b] into view with the margin: the zoom never changes.
ScrollTarget scrollToReveal(const TimelineViewport& viewport, std::int64_t a, std::int64_t b,
                            int marginPx);

// The overview strip maps the range across stripWidth pixels (a range shorter than one
// minute counts as one minute, a width below 1 as 1). Not clamped to the strip.
std::int64_t pixelsToMinutes(const MinuteRange& range, int stripWidth, double x);
double minutesToPixels(const MinuteRange& range, int stripWidth, std::int64_t minute);
// The pixels of [t0, t1] inside the strip, at least minWidthPx wide (centred on the span and
// kept inside the strip), so that the indicator stays grabbable.
PixelInterval spanToPixels(const MinuteRange& range, int stripWidth, std::int64_t t0,
                           std::int64_t t1, int minWidthPx);

} // namespace ks::app
