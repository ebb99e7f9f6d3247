#pragma once
// The in-world calendar. Every instant a project stores is a signed count of minutes from
// the calendar's epoch; the calendar splits it into year, month, day, hour and minute.

#include "core/command.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace ks::core {

class Project;

struct CalendarMonth
{
    QString name;
    std::int32_t days = 0;

    friend bool operator==(const CalendarMonth&, const CalendarMonth&) = default;
};

// Year 1 begins at minute 0; the year before 1 is 0.
struct CalendarDate
{
    std::int64_t year = 1;
    std::int32_t month = 1;
    std::int32_t day = 1;
    std::int32_t hour = 0;
    std::int32_t minute = 0;

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The most days a year may have: a year's days are counted in 32 bits.
inline constexpr std::int64_t maxDaysPerYear = std::numeric_limits<std::int32_t>::max();

// The days a year of these months would have, when that is more than a year may have; nothing
// when the year fits. Such a year cannot be counted exactly, so every date typed in it would
// be stored as another date: months like these are refused wherever a calendar is edited.
std::optional<std::int64_t> uncountableYearLength(const std::vector<CalendarMonth>& months);

// No leap years and no weekday arithmetic: every day has 1440 minutes and every year the
// sum of the month lengths. Nothing is validated; the rules say what an odd calendar yields.
class Calendar
{
public:
    Calendar();

    const std::vector<CalendarMonth>& months() const { return months_; }
    const std::vector<QString>& weekdays() const { return weekdays_; }
    const QString& eraName() const { return eraName_; }
    void setMonths(std::vector<CalendarMonth> months) { months_ = std::move(months); }
    void setWeekdays(std::vector<QString> weekdays) { weekdays_ = std::move(weekdays); }
    void setEraName(QString eraName) { eraName_ = std::move(eraName); }

    // Sum of the month lengths; 0 when there are no months.
    std::int32_t daysPerYear() const;
    CalendarDate toDate(std::int64_t minute) const;
    // Adds up the fields without normalising them; clamps instead of overflowing.
    std::int64_t toMinute(const CalendarDate& date) const;
    // "1 January, Year 1 CE, 01:30"; midnight shows no time.
    QString formatMinute(std::int64_t minute) const;
    // The same with another pattern for the date (%1 the day, %2 the month's name, %3 the
    // year), so that a program can show it in the reader's language.
    QString formatMinute(std::int64_t minute, const QString& datePattern) const;

    friend bool operator==(const Calendar&, const Calendar&) = default;

private:
    std::vector<CalendarMonth> months_;
    std::vector<QString> weekdays_;
    QString eraName_;
};

// An alternative dating scheme: shows a project instant in its own calendar, with its year 1
// beginning at the project instant epochOffsetMinutes.
struct Reckoning
{
    QString name;
    Calendar calendar;
    std::int64_t epochOffsetMinutes = 0;

    QString formatMinute(std::int64_t projectMinute) const;
    QString formatMinute(std::int64_t projectMinute, const QString& datePattern) const;

    friend bool operator==(const Reckoning&, const Reckoning&) = default;
};

class SetCalendarCommand : public SetValueCommand<Project, Calendar>
{
public:
    SetCalendarCommand(Project* project, Calendar calendar);
};

} // namespace ks::core
