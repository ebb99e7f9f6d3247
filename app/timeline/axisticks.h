#pragma once
// The ticks and labels of the timeline's time axis at calendar boundaries of the project's
// calendar: the finest step whose labels do not crowd, a second row of context labels for
// the next larger unit, and the one-line text naming an event with its dates.

#include "core/calendar.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace ks::app {

enum class TickUnit : std::int32_t { Minute = 0, Hour = 1, Day = 2, Month = 3, Year = 4 };

// A tick every count units.
struct TickStep
{
    TickUnit unit = TickUnit::Year;
    std::int64_t count = 1;

    friend bool operator==(const TickStep&, const TickStep&) = default;
};

// The least distance in pixels between ticks (values below 1 count as 1): for the minor
// ticks of each unit, then for the context ticks above minor ticks of minutes, hours, days
// and months.
struct TickSpacing
{
    int minutes = 1;
    int hours = 1;
    int days = 1;
    int months = 1;
    int years = 1;
    int majorOverMinutes = 1;
    int majorOverHours = 1;
    int majorOverDays = 1;
    int majorOverMonths = 1;
};

struct AxisTick
{
    std::int64_t minute = 0;
    QString label;

    friend bool operator==(const AxisTick&, const AxisTick&) = default;
};

struct AxisTicks
{
    TickStep step;
    std::vector<AxisTick> minor;
    std::vector<AxisTick> major;
};

// The ticks of [startMinute, endMinute) drawn over widthPx pixels. An empty or reversed
// range, or one beyond four million million days either side of the epoch, gives a
// one-year step and no ticks.
AxisTicks axisTicks(const core::Calendar& calendar, std::int64_t startMinute,
                    std::int64_t endMinute, int widthPx, const TickSpacing& spacing);

// Whether the step's own labels and the context labels above them fit at the scale.
bool tickStepFits(const core::Calendar& calendar, const TickStep& step, double minutesPerPixel,
                  const TickSpacing& spacing);

// The step's nominal length: months count as the mean month (rounded down), years as the
// calendar's year.
std::int64_t tickStepMinutes(const core::Calendar& calendar, const TickStep& step);

// At most maxCount ticks from the first at or after startMinute, before endMinute.
std::vector<AxisTick> ticksForStep(const core::Calendar& calendar, std::int64_t startMinute,
                                   std::int64_t endMinute, const TickStep& step, int maxCount);

std::int64_t firstTickAtOrAfter(const core::Calendar& calendar, std::int64_t minute,
                                const TickStep& step);

// The first minute of a month counted from month 1 of year 0 (index 0).
std::int64_t minuteOfMonthIndex(const core::Calendar& calendar, std::int64_t monthIndex);

// "07:05" for minutes and hours, the day number, the month's name, or the year text.
QString minorTickLabel(const core::Calendar& calendar, std::int64_t minute, TickUnit unit);
// The day, month or year that ticks of the minor unit belong to; empty for years.
QString majorTickLabel(const core::Calendar& calendar, std::int64_t minute, TickUnit minorUnit);
// The year with the era name after it, when the calendar has one.
QString formatCalendarYear(const core::Calendar& calendar, std::int64_t year);

// The widest label each unit can produce, for measuring the spacings.
QString widestMinorTickLabel(const core::Calendar& calendar, TickUnit unit);
QString widestMajorTickLabel(const core::Calendar& calendar, TickUnit minorUnit);

// Left to right, keeps a label when it starts at least gapPx after the last kept one ends;
// extents are (x, width). The first is always kept.
std::vector<bool> nonOverlappingLabels(const std::vector<std::pair<int, int>>& extents,
                                       int gapPx);

// "name, start" or "name, start – end"; the fallback title stands in for a blank title and
// the name alone is given without a start text.
QString formatEventDateRange(const QString& title, const QString& startText,
                             const QString& endText, const QString& fallbackTitle);

} // namespace ks::app
