/*
 * Turns a range of minutes and a width in pixels into labelled ticks at calendar boundaries.
 * axisTicks goes through a ladder of steps from fine to coarse, takes the first that tickStepFits
 * accepts, and lists the minor ticks with it and then a context row one unit larger. Both rows
 * come from listTicks, which aligns its first tick through firstTickAtOrAfter and moves on by
 * calendar date for months and years, by plain minutes for smaller units. The label functions turn
 * a tick's minute into text, and the widest-label functions give sample texts in the same shapes
 * for measuring.
 */
#include "app/timeline/axisticks.h"

#include "core/saturating.h"

#include <QLatin1Char>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace ks::app {

namespace {

using core::saturatingAdd;
using core::saturatingMul;
using core::saturatingSub;

constexpr std::int64_t minutesPerHour = 60;
// A day is taken as 24 hours whatever the calendar; only months and years get their length from
// it.
constexpr std::int64_t minutesPerDay = 1440;
// Four million million days either side of the epoch.
constexpr std::int64_t axisLimit = 5'760'000'000'000'000;

// Division rounded towards minus infinity, and the remainder that goes with it (0 to b - 1),
// for a positive divisor.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    // Integer division drops towards zero, so a negative value with a remainder needs one less: -1
    // / 12 gives 0, and the floored result is -1.
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b)
{
    const std::int64_t r = a % b;
    // The remainder takes the sign of a: -1 % 12 is -1, which becomes 11.
    return r < 0 ? r + b : r;
}

// The greatest multiple of b not above a.
std::int64_t floorToMultiple(std::int64_t a, std::int64_t b)
{
    // For a = -7 and b = 5 the remainder is 3 and the result -10. Saturating keeps a value near
    // the lowest 64-bit number from wrapping round.
    return saturatingSub(a, floorMod(a, b));
}

// The ladder never holds a count below 1; a caller's step that does counts as one unit.
std::int64_t stepCount(const TickStep& step)
{
    return std::max<std::int64_t>(step.count, 1);
}

std::int64_t monthsPerYear(const core::Calendar& calendar)
{
    // Used as a divisor, so a calendar without months counts as having one.
    return std::max<std::int64_t>(static_cast<std::int64_t>(calendar.months().size()), 1);
}

std::int64_t daysPerYear(const core::Calendar& calendar)
{
    // The floor of 1 keeps a year step from getting a nominal length of zero.
    return std::max<std::int64_t>(calendar.daysPerYear(), 1);
}

// The minute length of one unit of a sub-month step.
std::int64_t fixedUnitMinutes(TickUnit unit)
{
    switch (unit) {
    case TickUnit::Hour:
        return minutesPerHour;
    case TickUnit::Day:
        return minutesPerDay;
    // Months and years have no fixed length; the callers deal with both before they come here.
    default:
        return 1;
    }
}

// The inverse of minuteOfMonthIndex for the first minute of a month. With 12 months, month 3 of
// year 2 has the index 12 * 2 + 3 - 1 = 26.
std::int64_t monthIndexOf(const core::Calendar& calendar, const core::CalendarDate& date)
{
    return saturatingAdd<std::int64_t>(saturatingMul(monthsPerYear(calendar), date.year),
                                       std::int64_t(date.month) - 1);
}

std::int64_t startOfYear(const core::Calendar& calendar, std::int64_t year)
{
    return calendar.toMinute(core::CalendarDate{year, 1, 1, 0, 0});
}

// The least pixel distance between minor ticks of the unit. tickStepFits tests a step against it,
// and axisTicks bounds the number of minor ticks with it, so both must read the same value.
int minorSpacing(const TickSpacing& spacing, TickUnit unit)
{
    int value = spacing.years;
    switch (unit) {
    case TickUnit::Minute:
        value = spacing.minutes;
        break;
    case TickUnit::Hour:
        value = spacing.hours;
        break;
    case TickUnit::Day:
        value = spacing.days;
        break;
    case TickUnit::Month:
        value = spacing.months;
        break;
    case TickUnit::Year:
        break;
    }
    return std::max(value, 1);
}

// The spacing of the context ticks above minor ticks of the unit (years have none).
int majorSpacing(const TickSpacing& spacing, TickUnit minorUnit)
{
    int value = 1;
    switch (minorUnit) {
    case TickUnit::Minute:
        value = spacing.majorOverMinutes;
        break;
    case TickUnit::Hour:
        value = spacing.majorOverHours;
        break;
    case TickUnit::Day:
        value = spacing.majorOverDays;
        break;
    case TickUnit::Month:
        value = spacing.majorOverMonths;
        break;
    case TickUnit::Year:
        break;
    }
    return std::max(value, 1);
}

// Relies on the values of TickUnit running without gaps from the finest unit to the coarsest. A
// year has nothing above it and stays a year.
TickUnit nextUnit(TickUnit unit)
{
    return static_cast<TickUnit>(std::min(static_cast<std::int32_t>(unit) + 1,
                                          static_cast<std::int32_t>(TickUnit::Year)));
}

// The order matters: axisTicks takes the first step that fits, so finer steps must come before
// coarser ones. The list is built on first use and shared by later calls.
const std::vector<TickStep>& stepLadder()
{
    static const std::vector<TickStep> ladder = [] {
        std::vector<TickStep> steps;
        // The minute counts divide an hour and the hour counts below divide a day, so these ticks
        // also fall on the boundaries of the next unit.
        for (const std::int64_t count : {1, 5, 15, 30})
            steps.push_back({TickUnit::Minute, count});
        for (const std::int64_t count : {1, 3, 6, 12})
            steps.push_back({TickUnit::Hour, count});
        // Steps of several days are counted from minute 0 and not from the start of each month, so
        // their ticks need not fall on a month's first day.
        for (const std::int64_t count : {1, 2, 5, 10})
            steps.push_back({TickUnit::Day, count});
        for (const std::int64_t count : {1, 3, 6})
            steps.push_back({TickUnit::Month, count});
        // Gives 1, 2, 5, 10, 20, 50 and so on, up to 50,000,000 years.
        std::int64_t power = 1;
        for (int exponent = 0; exponent <= 7; ++exponent, power *= 10)
            for (const std::int64_t factor : {1, 2, 5})
                steps.push_back({TickUnit::Year, factor * power});
        return steps;
    }();
    return ladder;
}

// Upper bound on the ticks of a row, with two to spare for the ends: 800 pixels at a spacing of 60
// give 13 + 2 = 15. The sum is made in 64 bits because the largest int plus 2 would overflow.
int maxTickCount(int width, int spacing)
{
    const std::int64_t count = std::int64_t(width) / std::max(spacing, 1) + 2;
    return static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
}

using Labeler = std::function<QString(std::int64_t)>;

// Lists the ticks of one row; the range's end is exclusive, and the label function is called once
// for each tick listed.
std::vector<AxisTick> listTicks(const core::Calendar& calendar, std::int64_t startMinute,
                                std::int64_t endMinute, const TickStep& step, int maxCount,
                                const Labeler& label)
{
    std::vector<AxisTick> ticks;
    std::int64_t t = firstTickAtOrAfter(calendar, startMinute, step);
    if (t >= endMinute)
        return ticks;
    // A negative maximum counts as zero and gives no ticks, instead of turning into a huge
    // unsigned limit.
    const std::size_t limit = static_cast<std::size_t>(std::max(maxCount, 0));
    const std::int64_t count = stepCount(step);
    while (ticks.size() < limit) {
        ticks.push_back({t, label(t)});
        std::int64_t next = t;
        if (step.unit == TickUnit::Month) {
            // Months can differ in length, so the next tick is found through the calendar. Adding
            // the mean length would drift away from the month starts.
            const std::int64_t index = monthIndexOf(calendar, calendar.toDate(t));
            next = minuteOfMonthIndex(calendar, saturatingAdd(index, count));
        } else if (step.unit == TickUnit::Year) {
            next = startOfYear(calendar, saturatingAdd(calendar.toDate(t).year, count));
        } else {
            next = saturatingAdd(t, saturatingMul(count, fixedUnitMinutes(step.unit)));
        }
        // A degenerate calendar can fail to advance; the listing stops there.
        if (next <= t || next >= endMinute)
            break;
        t = next;
    }
    return ticks;
}

QString monthName(const core::Calendar& calendar, std::int32_t month)
{
    // Month numbers begin at 1 and the list at 0; a number outside the list gives an empty name.
    const auto& months = calendar.months();
    if (month < 1 || static_cast<std::size_t>(month) > months.size())
        return {};
    return months[static_cast<std::size_t>(month - 1)].name;
}

// Length is counted in characters, not in drawn width. The first of equally long names wins, and a
// calendar without months gives an empty text.
QString longestMonthName(const core::Calendar& calendar)
{
    QString longest;
    for (const core::CalendarMonth& month : calendar.months())
        if (month.name.size() > longest.size())
            longest = month.name;
    return longest;
}

// A sample with a sign and four digits stands in for the year, followed by the era name as in
// formatCalendarYear.
QString widestYear(const core::Calendar& calendar)
{
    if (calendar.eraName().isEmpty())
        return QStringLiteral("-0000");
    return QStringLiteral("-0000 ") + calendar.eraName();
}

} // namespace

std::int64_t tickStepMinutes(const core::Calendar& calendar, const TickStep& step)
{
    switch (step.unit) {
    case TickUnit::Month: {
        // Whole-number division: 365 days over 12 months give 30 days, so a step of one month
        // counts 43,200 minutes. The value serves for comparing steps, never for placing ticks.
        const std::int64_t meanMonthDays = daysPerYear(calendar) / monthsPerYear(calendar);
        return saturatingMul(saturatingMul(step.count, minutesPerDay), meanMonthDays);
    }
    case TickUnit::Year:
        return saturatingMul(saturatingMul(step.count, minutesPerDay), daysPerYear(calendar));
    default:
        return saturatingMul(step.count, fixedUnitMinutes(step.unit));
    }
}

bool tickStepFits(const core::Calendar& calendar, const TickStep& step, double minutesPerPixel,
                  const TickSpacing& spacing)
{
    const auto nominal = static_cast<double>(tickStepMinutes(calendar, step));
    // At 2 minutes per pixel and a spacing of 50 pixels a step needs 100 minutes: one hour (60)
    // fails, three hours (180) pass.
    if (nominal < minorSpacing(spacing, step.unit) * minutesPerPixel)
        return false;
    if (step.unit == TickUnit::Year)
        return true;
    // Context ticks stand at every single next unit, whatever the count of the minor step.
    const auto context =
        static_cast<double>(tickStepMinutes(calendar, TickStep{nextUnit(step.unit), 1}));
    // A step whose own labels fit is still refused when the row above would crowd. At 20 minutes
    // per pixel and a context spacing of 80 pixels, hour steps need a day of at least 1600
    // minutes; 1440 is too short. When the context unit is no longer than the step, axisTicks
    // draws no context row and there is nothing to test.
    if (context > nominal)
        return context >= majorSpacing(spacing, step.unit) * minutesPerPixel;
    return true;
}

std::int64_t minuteOfMonthIndex(const core::Calendar& calendar, std::int64_t monthIndex)
{
    const std::int64_t perYear = monthsPerYear(calendar);
    // Floored division keeps months before year 0 in place: with 12 months, index -1 is month 12
    // of year -1.
    const std::int64_t year = floorDiv(monthIndex, perYear);
    const std::int64_t month = floorMod(monthIndex, perYear) + 1;
    return calendar.toMinute(core::CalendarDate{year, static_cast<std::int32_t>(month), 1, 0, 0});
}

std::int64_t firstTickAtOrAfter(const core::Calendar& calendar, std::int64_t minute,
                                const TickStep& step)
{
    const std::int64_t count = stepCount(step);
    switch (step.unit) {
    case TickUnit::Month: {
        // Rounds the month down to a multiple of the count, then moves on once if that month began
        // before the minute. With 12 months and a count of 3, the middle of month 5 in year 2 has
        // index 28, rounds down to 27 (month 4) and moves to 30 (month 7).
        const std::int64_t index = monthIndexOf(calendar, calendar.toDate(minute));
        std::int64_t m = floorToMultiple(index, count);
        if (minuteOfMonthIndex(calendar, m) < minute)
            m = saturatingAdd(m, count);
        return minuteOfMonthIndex(calendar, m);
    }
    case TickUnit::Year: {
        // Ticks stand at multiples of the count, not at offsets from the range: ten-year steps
        // from the middle of 1987 begin at 1990, wherever the view starts.
        std::int64_t year = floorToMultiple(calendar.toDate(minute).year, count);
        if (startOfYear(calendar, year) < minute)
            year = saturatingAdd(year, count);
        return startOfYear(calendar, year);
    }
    default: {
        const std::int64_t length = saturatingMul(count, fixedUnitMinutes(step.unit));
        const std::int64_t c = floorToMultiple(minute, length);
        // With a length of 60, minute 125 rounds down to 120 and moves on to 180, while minute 120
        // is itself a tick.
        return c < minute ? saturatingAdd(c, length) : c;
    }
    }
}

std::vector<AxisTick> ticksForStep(const core::Calendar& calendar, std::int64_t startMinute,
                                   std::int64_t endMinute, const TickStep& step, int maxCount)
{
    return listTicks(calendar, startMinute, endMinute, step, maxCount, [&](std::int64_t t) {
        return minorTickLabel(calendar, t, step.unit);
    });
}

AxisTicks axisTicks(const core::Calendar& calendar, std::int64_t startMinute,
                    std::int64_t endMinute, int widthPx, const TickSpacing& spacing)
{
    AxisTicks result;
    // Within these limits the difference of the two ends cannot overflow 64 bits.
    if (endMinute <= startMinute || startMinute < -axisLimit || endMinute > axisLimit)
        return result;
    const int width = std::max(widthPx, 1);
    const double minutesPerPixel = static_cast<double>(endMinute - startMinute) / width;

    const std::vector<TickStep>& ladder = stepLadder();
    const auto fitting = std::find_if(ladder.begin(), ladder.end(), [&](const TickStep& step) {
        return tickStepFits(calendar, step, minutesPerPixel, spacing);
    });
    // When no step fits, the coarsest is used, and the maximum count below still bounds the list.
    result.step = fitting != ladder.end() ? *fitting : ladder.back();
    const TickUnit unit = result.step.unit;

    result.minor = ticksForStep(calendar, startMinute, endMinute, result.step,
                                maxTickCount(width, minorSpacing(spacing, unit)));
    if (unit == TickUnit::Year)
        return result;

    const TickStep majorStep{nextUnit(unit), 1};
    // The same comparison as in tickStepFits, and the two must agree: a context unit no longer
    // than the step gets no row.
    if (tickStepMinutes(calendar, majorStep) <= tickStepMinutes(calendar, result.step))
        return result;
    const int gap = majorSpacing(spacing, unit);
    // The label is chosen by the minor unit, not the context unit, and works for any minute, since
    // it is also used for the range's left edge.
    const auto contextLabel = [&](std::int64_t t) { return majorTickLabel(calendar, t, unit); };
    result.major = listTicks(calendar, startMinute, endMinute, majorStep,
                             maxTickCount(width, gap), contextLabel);
    // Keeps the reader oriented: a context label at the left edge unless a boundary of the
    // context unit is too close to it for a label in between.
    if (result.major.empty()
        || static_cast<double>(result.major.front().minute - startMinute)
               >= gap * minutesPerPixel)
        result.major.insert(result.major.begin(), {startMinute, contextLabel(startMinute)});
    return result;
}

QString minorTickLabel(const core::Calendar& calendar, std::int64_t minute, TickUnit unit)
{
    const core::CalendarDate date = calendar.toDate(minute);
    switch (unit) {
    case TickUnit::Minute:
    case TickUnit::Hour:
        return QStringLiteral("%1:%2")
            .arg(date.hour, 2, 10, QLatin1Char('0'))
            .arg(date.minute, 2, 10, QLatin1Char('0'));
    case TickUnit::Day:
        return QString::number(date.day);
    case TickUnit::Month:
        return monthName(calendar, date.month);
    case TickUnit::Year:
        break;
    }
    return formatCalendarYear(calendar, date.year);
}

QString majorTickLabel(const core::Calendar& calendar, std::int64_t minute, TickUnit minorUnit)
{
    const core::CalendarDate date = calendar.toDate(minute);
    switch (minorUnit) {
    case TickUnit::Minute:
    case TickUnit::Hour:
        // Passing all texts in one call fills the markers in a single pass, so a "%1" inside a
        // month or era name is left as it is.
        return QStringLiteral("%1 %2 %3")
            .arg(QString::number(date.day), monthName(calendar, date.month),
                 formatCalendarYear(calendar, date.year));
    case TickUnit::Day:
        return QStringLiteral("%1 %2").arg(monthName(calendar, date.month),
                                           formatCalendarYear(calendar, date.year));
    case TickUnit::Month:
        return formatCalendarYear(calendar, date.year);
    case TickUnit::Year:
        break;
    }
    return {};
}

QString formatCalendarYear(const core::Calendar& calendar, std::int64_t year)
{
    if (calendar.eraName().isEmpty())
        return QString::number(year);
    return QStringLiteral("%1 %2").arg(QString::number(year), calendar.eraName());
}

QString widestMinorTickLabel(const core::Calendar& calendar, TickUnit unit)
{
    switch (unit) {
    case TickUnit::Minute:
    case TickUnit::Hour:
        return QStringLiteral("00:00");
    case TickUnit::Day:
        return QStringLiteral("00");
    case TickUnit::Month:
        return longestMonthName(calendar);
    case TickUnit::Year:
        break;
    }
    return widestYear(calendar);
}

QString widestMajorTickLabel(const core::Calendar& calendar, TickUnit minorUnit)
{
    switch (minorUnit) {
    case TickUnit::Minute:
    case TickUnit::Hour:
        // These samples repeat the shapes built in majorTickLabel; a change to one needs the same
        // change in the other.
        return QStringLiteral("00 %1 %2").arg(longestMonthName(calendar), widestYear(calendar));
    case TickUnit::Day:
        return QStringLiteral("%1 %2").arg(longestMonthName(calendar), widestYear(calendar));
    case TickUnit::Month:
        return widestYear(calendar);
    case TickUnit::Year:
        break;
    }
    return {};
}

std::vector<bool> nonOverlappingLabels(const std::vector<std::pair<int, int>>& extents,
                                       int gapPx)
{
    std::vector<bool> kept;
    kept.reserve(extents.size());
    // Kept in 64 bits so that an end plus the gap cannot overflow, even for extents near the
    // limits of int.
    std::int64_t lastEnd = std::numeric_limits<int>::min();
    const std::int64_t gap = std::max(gapPx, 0);
    for (const auto& [x, width] : extents) {
        // A dropped label does not move the end. With a gap of 4, (0, 30) is kept, (32, 20) is
        // dropped as 34 > 32, and (60, 20) is measured against 30 again and kept.
        const bool keep = kept.empty() || lastEnd + gap <= x;
        kept.push_back(keep);
        if (keep)
            lastEnd = std::int64_t(x) + width;
    }
    return kept;
}

QString formatEventDateRange(const QString& title, const QString& startText,
                             const QString& endText, const QString& fallbackTitle)
{
    const QString trimmedTitle = title.trimmed();
    const QString name = trimmedTitle.isEmpty() ? fallbackTitle : trimmedTitle;
    const QString start = startText.trimmed();
    const QString end = endText.trimmed();
    // Without a start the end text is ignored too.
    if (start.isEmpty())
        return name;
    // Both texts are trimmed before the comparison, so an end differing only in outer blanks is
    // not repeated.
    if (end.isEmpty() || end == start)
        return QStringLiteral("%1, %2").arg(name, start);
    return QStringLiteral("%1, %2 \u2013 %3").arg(name, start, end);
}

} // namespace ks::app
