#include "mcp/tools/data/calendartools.h"

#include "app/storage/workspace.h"
#include "core/calendar.h"
#include "core/project.h"
#include "mcp/tools/data/datalookup.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace ks::app::datatools {

namespace {

// A whole JSON number within the 32-bit signed range; 0 for anything else.
std::int32_t wholeDays(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (number != std::trunc(number) || number < std::numeric_limits<std::int32_t>::min()
        || number > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(number);
}

bool parseMonths(const QJsonArray& array, std::vector<core::CalendarMonth>& months,
                 QString& error)
{
    for (const QJsonValue element : array) {
        const QJsonObject month = element.toObject();
        const QString name = month.value(QLatin1String("name")).toString().trimmed();
        const std::int32_t days = wholeDays(month.value(QLatin1String("days")));
        if (name.isEmpty() || days < 1) {
            error = QStringLiteral("Each month needs a non-empty \"name\" and \"days\" of at "
                                   "least 1.");
            return false;
        }
        months.push_back({name, days});
    }
    if (months.empty()) {
        error = QStringLiteral("\"months\" must list at least one month -- a calendar with no "
                               "months cannot express dates.");
        return false;
    }
    return true;
}

bool parseWeekdays(const QJsonArray& array, std::vector<QString>& weekdays, QString& error)
{
    for (const QJsonValue element : array) {
        const QString name = scalarText(element).trimmed();
        if (name.isEmpty()) {
            error = QStringLiteral("Every weekday name must be non-empty.");
            return false;
        }
        weekdays.push_back(name);
    }
    if (weekdays.empty()) {
        error = QStringLiteral("\"weekdays\" must list at least one weekday name.");
        return false;
    }
    return true;
}

} // namespace

McpToolResult getCalendarTool(Workspace& workspace)
{
    const core::Calendar& calendar = workspace.project()->calendar();
    QStringList lines{QStringLiteral("Months (%1 days per year):").arg(calendar.daysPerYear())};
    int position = 0;
    for (const core::CalendarMonth& month : calendar.months())
        lines.append(QStringLiteral("%1. %2 -- %3 days")
                         .arg(QString::number(++position), month.name,
                              QString::number(month.days)));
    const QStringList weekdays(calendar.weekdays().begin(), calendar.weekdays().end());
    lines.append(QStringLiteral("Weekdays: %1")
                     .arg(weekdays.isEmpty() ? QStringLiteral("(none)")
                                             : weekdays.join(QStringLiteral(", "))));
    lines.append(QStringLiteral("Era label: %1")
                     .arg(calendar.eraName().isEmpty() ? QStringLiteral("(none)")
                                                       : calendar.eraName()));
    return {true, lines.join(QLatin1Char('\n'))};
}

McpToolResult updateCalendarTool(Workspace& workspace, const QJsonObject& arguments)
{
    core::Project& project = *workspace.project();
    core::Calendar calendar = project.calendar();
    QStringList parts;
    QString error;
    if (arguments.contains(QLatin1String("months"))) {
        std::vector<core::CalendarMonth> months;
        if (!parseMonths(arguments.value(QLatin1String("months")).toArray(), months, error))
            return {false, error};
        calendar.setMonths(std::move(months));
        parts.append(QStringLiteral("months"));
    }
    if (arguments.contains(QLatin1String("weekdays"))) {
        std::vector<QString> weekdays;
        if (!parseWeekdays(arguments.value(QLatin1String("weekdays")).toArray(), weekdays, error))
            return {false, error};
        calendar.setWeekdays(std::move(weekdays));
        parts.append(QStringLiteral("weekdays"));
    }
    if (arguments.contains(QLatin1String("era_name"))) {
        const auto era = clearingTextArgument(arguments, QLatin1String("era_name"), error);
        if (!era)
            return {false, error};
        calendar.setEraName(*era);
        parts.append(QStringLiteral("era label"));
    }
    if (parts.isEmpty())
        return {false, QStringLiteral("Provide at least one of \"months\", \"weekdays\", or "
                                      "\"era_name\".")};
    if (calendar == project.calendar())
        return {true, QStringLiteral("The calendar already matches; nothing changed.")};
    workspace.undoStack().push(
        std::make_unique<core::SetCalendarCommand>(&project, std::move(calendar)));
    return {true, QStringLiteral("Updated the calendar (%1). Stored instants are unchanged and "
                                 "now read in the new calendar.")
                      .arg(parts.join(QStringLiteral(", ")))};
}

} // namespace ks::app::datatools
