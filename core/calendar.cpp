/*
 * Converts between a signed count of minutes and calendar dates, and formats such instants as
 * text. toDate splits the count into days and time of day, then days into years and months;
 * toMinute goes the other way with saturating steps, and formatMinute builds its text on toDate. A
 * Reckoning first subtracts its epoch offset and then leaves the work to its own calendar. Month
 * lengths come from the calendar's list, so changing the months changes the date shown for a
 * stored minute.
 */
#include "core/calendar.h"

#include "core/project.h"
#include "core/saturating.h"

#include <algorithm>

namespace ks::core {

namespace {

constexpr std::int64_t minutesPerDay = 1440;

// Division rounded towards minus infinity.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // C++ division truncates towards zero: -1 / 1440 is 0 with a remainder of -1. The correction
    // makes it -1, so the minute before the epoch falls on the day before it.
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

std::optional<std::int64_t> uncountableYearLength(const std::vector<CalendarMonth>& months)
{
    std::int64_t days = 0;
    // A negative length counts as 0 here, so it can't hide the excess of other months. A sum equal
    // to the limit still fits.
    for (const CalendarMonth& month : months)
        days = saturatingAdd<std::int64_t>(days, std::max<std::int64_t>(month.days, 0));
    if (days > maxDaysPerYear)
        return days;
    return std::nullopt;
}

Calendar::Calendar()
    : months_{{QStringLiteral("January"), 31},   {QStringLiteral("February"), 28},
              {QStringLiteral("March"), 31},     {QStringLiteral("April"), 30},
              {QStringLiteral("May"), 31},       {QStringLiteral("June"), 30},
              {QStringLiteral("July"), 31},      {QStringLiteral("August"), 31},
              {QStringLiteral("September"), 30}, {QStringLiteral("October"), 31},
              {QStringLiteral("November"), 30},  {QStringLiteral("December"), 31}},
      weekdays_{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                QStringLiteral("Sunday")},
      eraName_(QStringLiteral("CE"))
{
}

std::int32_t Calendar::daysPerYear() const
{
    std::int32_t total = 0;
    for (const auto& month : months_)
        total = saturatingAdd(total, month.days);
    return total;
}

CalendarDate Calendar::toDate(std::int64_t minute) const
{
    const std::int64_t dayIndex = floorDiv(minute, minutesPerDay);
    // Lies between 0 and 1439 even before the epoch: minute -1 has day index -1 and gives 1439,
    // shown as 23:59.
    const std::int64_t minuteOfDay = minute - dayIndex * minutesPerDay;
    CalendarDate date;
    date.hour = static_cast<std::int32_t>(minuteOfDay / 60);
    date.minute = static_cast<std::int32_t>(minuteOfDay % 60);

    const std::int32_t perYear = daysPerYear();
    // Without a positive year length the date stays at day 1 of month 1 of year 1, with the time
    // of day already set. This also keeps the division below from dividing by zero.
    if (months_.empty() || perYear < 1)
        return date;
    const std::int64_t yearIndex = floorDiv(dayIndex, perYear);
    date.year = yearIndex + 1;
    std::int64_t dayOfYear = dayIndex - yearIndex * perYear;
    // Day index 31 in the default calendar isn't below January's 31, so the month becomes 2 with 0
    // days left: 1 February. A month of 0 days is passed over.
    for (const auto& month : months_) {
        if (dayOfYear < month.days) {
            date.day = static_cast<std::int32_t>(dayOfYear + 1);
            break;
        }
        ++date.month;
        dayOfYear -= month.days;
    }
    return date;
}

std::int64_t Calendar::toMinute(const CalendarDate& date) const
{
    // For 1 February of year 1, 01:30, in the default calendar: 31 days, 31 * 24 + 1 = 745 hours,
    // 745 * 60 + 30 = 44730 minutes.
    const std::int64_t perYear = daysPerYear();
    std::int64_t days = saturatingMul<std::int64_t>(saturatingSub<std::int64_t>(date.year, 1),
                                                    perYear);
    // A month below 2 adds no days, and one past the end of the list adds just the months there
    // are.
    const std::int64_t monthsBefore = date.month >= 2 ? date.month - 1 : 0;
    for (std::int64_t i = 0; i < monthsBefore && i < static_cast<std::int64_t>(months_.size());
         ++i)
        days = saturatingAdd<std::int64_t>(days, months_[static_cast<std::size_t>(i)].days);
    days = saturatingAdd<std::int64_t>(days, std::int64_t(date.day) - 1);
    std::int64_t result = saturatingMul<std::int64_t>(days, 24);
    result = saturatingAdd<std::int64_t>(result, date.hour);
    result = saturatingMul<std::int64_t>(result, 60);
    return saturatingAdd<std::int64_t>(result, date.minute);
}

QString Calendar::formatMinute(std::int64_t minute) const
{
    return formatMinute(minute, QStringLiteral("%1 %2, Year %3"));
}

QString Calendar::formatMinute(std::int64_t minute, const QString& datePattern) const
{
    const CalendarDate date = toDate(minute);
    // A month number without an entry is shown as a number, as happens in a calendar without
    // months.
    const QString monthText = date.month >= 1 && date.month <= static_cast<int>(months_.size())
                                  ? months_[static_cast<std::size_t>(date.month - 1)].name
                                  : QString::number(date.month);
    // One call with all three texts replaces the markers in a single pass, so a "%1" inside a
    // month's name stays as it is.
    QString text =
        datePattern.arg(QString::number(date.day), monthText, QString::number(date.year));
    if (!eraName_.isEmpty())
        text += QLatin1Char(' ') + eraName_;
    if (date.hour != 0 || date.minute != 0)
        text += QStringLiteral(", %1:%2")
                    .arg(date.hour, 2, 10, QLatin1Char('0'))
                    .arg(date.minute, 2, 10, QLatin1Char('0'));
    return text;
}

QString Reckoning::formatMinute(std::int64_t projectMinute) const
{
    // The project minute equal to the offset becomes minute 0 of this calendar. With an offset of
    // 1440, project minute 2880 is shown as minute 1440, the start of the second day.
    return calendar.formatMinute(saturatingSub(projectMinute, epochOffsetMinutes));
}

QString Reckoning::formatMinute(std::int64_t projectMinute, const QString& datePattern) const
{
    return calendar.formatMinute(saturatingSub(projectMinute, epochOffsetMinutes), datePattern);
}

// The getter returns the project's calendar by value, so the value read is a copy that a later
// setCalendar doesn't change.
SetCalendarCommand::SetCalendarCommand(Project* project, Calendar calendar)
    : SetValueCommand(
          project, std::move(calendar), [](const Project& p) { return p.calendar(); },
          [](Project& p, Calendar c) { p.setCalendar(std::move(c)); },
          QStringLiteral("Set calendar"))
{
}

} // namespace ks::core
