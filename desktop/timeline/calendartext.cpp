/*
 * Gives the calendar or the reckoning a translated pattern for its dates, looked up anew on each
 * call, so both overloads share one wording and follow the translators installed at that moment.
 */
#include "desktop/timeline/calendartext.h"

#include <QCoreApplication>

namespace ks::desktop {

namespace {

// %1 the day, %2 the month's name, %3 the year.
QString datePattern()
{
    return QCoreApplication::translate("ks::desktop::CalendarText", "%1 %2, Year %3");
}

} // namespace

QString calendarDateText(const core::Calendar& calendar, std::int64_t minute)
{
    return calendar.formatMinute(minute, datePattern());
}

QString calendarDateText(const core::Reckoning& reckoning, std::int64_t projectMinute)
{
    return reckoning.formatMinute(projectMinute, datePattern());
}

} // namespace ks::desktop
