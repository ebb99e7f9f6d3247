#pragma once
// Reads a date written in the project's own calendar ("Year 1203", "March 1203",
// "3 March, 1203 14:30") into calendar fields.

#include "core/calendar.h"

#include <QString>

#include <optional>

namespace ks::app {

// Finds the first "H:MM" or "HH:MM" standing as whole words, stores it in hour and minute
// and removes it from the text. True when there is none (hour and minute untouched) or it
// is a valid time of day; false for an hour above 23 or a minute above 59.
bool takeTimeOfDay(QString& text, int& hour, int& minute);

// Month names match in any letter case, or as an abbreviation that begins exactly one
// month's name; "Year" and the calendar's era name are skipped; the time may stand
// anywhere. A year alone or after a month word gives day 1 of that month; a month word with
// two numbers reads them as day and year. Years beyond ±10^12, days outside the month and
// every text it cannot place give no value. Fields the text leaves out are month 1, day 1
// and midnight.
std::optional<core::CalendarDate> parseWorldDate(const core::Calendar& calendar,
                                                 const QString& text);

} // namespace ks::app
