/*
 * Shows the project's calendar and replaces its months, weekdays or era label. Lists sent by the
 * agent are checked, turned into JSON, merged with the project's present lists through
 * McpListReads and turned back into core values. All edits go into a copy of the calendar, and a
 * single command carries that copy to the project if it differs. A refusal at any stage therefore
 * returns with the project's calendar unchanged. Showing the calendar records its lists, which a
 * later merge draws on.
 */
#include "mcp/tools/data/calendartools.h"

#include "app/storage/workspace.h"
#include "core/calendar.h"
#include "core/project.h"
#include "mcp/server/session.h"
#include "mcp/tools/data/datalookup.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ks::app::datatools {

namespace {

// A whole JSON number within the 32-bit signed range; 0 for anything else.
std::int32_t wholeDays(const QJsonValue& value)
{
    // A string such as "30" is not a JSON number and gives 0. The caller asks for at least 1, so 0
    // serves as the mark of a bad value.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range is tested before the cast, because converting a double outside the target's range
    // is undefined behaviour. 30.0 passes as 30, while 30.5 and 3000000000 both give 0.
    if (number != std::trunc(number) || number < std::numeric_limits<std::int32_t>::min()
        || number > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(number);
}

// Used for the list as sent and again for the merged list, with the length that
// uncountableYearLength returned.
QString yearTooLong(std::int64_t days)
{
    return QStringLiteral("The months add up to %1 days; a year can hold at most %2 days, or its "
                          "dates could not be stored exactly. Shorten some months.")
        .arg(days)
        .arg(core::maxDaysPerYear);
}

// Appends to `months` as it goes, so after a refusal the vector may hold the entries before the
// bad one; the caller drops it then. For example {"name": " Frost ", "days": 30} becomes Frost
// with 30 days, while a name given as a number reads as empty and is refused.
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
    // An argument that is no array also ends here, since toArray() turns it into an empty one.
    if (months.empty()) {
        error = QStringLiteral("\"months\" must list at least one month -- a calendar with no "
                               "months cannot express dates.");
        return false;
    }
    // A returned value is the length that cannot be counted; no value means the year fits.
    if (const auto days = core::uncountableYearLength(months)) {
        error = yearTooLong(*days);
        return false;
    }
    return true;
}

// Works like parseMonths: the first blank name refuses the whole list, and names already appended
// are left for the caller to drop.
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

// The calendar's lists as the session's lists keep them, as lists of the project (a null
// owner): months told apart by their names.
const McpListKey monthsKey{{}, QStringLiteral("months")};
// The list names in these two keys also appear in the refusals and merge notes that
// updateCalendarTool shows, so they have to stay readable words.
const McpListKey weekdaysKey{{}, QStringLiteral("weekdays")};

// The id repeats the name, so a renamed month carries a new id, while a changed number of days
// keeps the old one. The agent's months and the project's both go through here, which gives the
// merge two lists of the same form.
QJsonArray monthsJson(const std::vector<core::CalendarMonth>& months)
{
    QJsonArray json;
    for (const core::CalendarMonth& month : months)
        json.append(QJsonObject{{QStringLiteral("id"), month.name},
                                {QStringLiteral("name"), month.name},
                                {QStringLiteral("days"), month.days}});
    return json;
}

// The reverse of monthsJson. It expects that form and checks nothing; the id is not read, being
// the name again.
std::vector<core::CalendarMonth> monthsFromJson(const QJsonArray& json)
{
    std::vector<core::CalendarMonth> months;
    for (const QJsonValue element : json) {
        const QJsonObject month = element.toObject();
        months.push_back({month.value(QLatin1String("name")).toString(),
                          month.value(QLatin1String("days")).toInt()});
    }
    return months;
}

} // namespace

McpToolResult getCalendarTool(Workspace& workspace, McpListReads& lists)
{
    const core::Calendar& calendar = workspace.project()->calendar();
    // Recorded in the same JSON form that updateCalendarTool passes to the merge. Another form
    // here would make unchanged lists look different.
    lists.read(monthsKey, monthsJson(calendar.months()));
    lists.read(weekdaysKey, mcpTextList(calendar.weekdays()));
    QStringList lines{QStringLiteral("Months (%1 days per year):").arg(calendar.daysPerYear())};
    // Raised before use, so the first month is shown as 1.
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

// Each argument given is checked, merged if it is a list, and set on the copy; absent ones keep
// their present value. The steps return at the first refusal, before anything is pushed.
McpToolResult updateCalendarTool(Workspace& workspace, const QJsonObject& arguments,
                                 McpListReads& lists)
{
    core::Project& project = *workspace.project();
    // A copy, not a reference: the comparison further down needs the project's calendar untouched,
    // and the change itself belongs to the command so that it can be undone.
    core::Calendar calendar = project.calendar();
    // Serves both as the sign that some known argument was given and as the wording of the answer.
    QStringList parts;
    QString error;
    // The lists sent are the agent's as it read them: what another program changed in them
    // since stays.
    QString note;
    // No value means that the two sides' changes overlap, with the refusal left in `error` for the
    // caller to return. Otherwise the note gathers what the merge has to say about each list, and
    // the merged elements come back.
    const auto merge = [&](const McpListKey& key, const QJsonArray& current,
                           const QJsonArray& given) -> std::optional<QJsonArray> {
        const McpListMerge merged = lists.merge(workspace, key, current, given, current);
        if (merged.overlaps) {
            error = changedMeanwhileRefusal(QStringLiteral("Calendar — %1").arg(key.list));
            return std::nullopt;
        }
        note += mcpListMergeNote(merged, key.list);
        return merged.elements;
    };
    if (arguments.contains(QLatin1String("months"))) {
        std::vector<core::CalendarMonth> months;
        // The agent's list is checked on its own first, so that a malformed month never reaches
        // the merge.
        if (!parseMonths(arguments.value(QLatin1String("months")).toArray(), months, error))
            return {false, error};
        const auto merged = merge(monthsKey, monthsJson(calendar.months()), monthsJson(months));
        if (!merged)
            return {false, error};
        months = monthsFromJson(*merged);
        // The months another program added meanwhile count too: each list alone may fit a
        // year that the two together overflow.
        if (const auto days = core::uncountableYearLength(months))
            return {false, yearTooLong(*days) + note};
        calendar.setMonths(std::move(months));
        parts.append(QStringLiteral("months"));
    }
    if (arguments.contains(QLatin1String("weekdays"))) {
        std::vector<QString> weekdays;
        if (!parseWeekdays(arguments.value(QLatin1String("weekdays")).toArray(), weekdays, error))
            return {false, error};
        const auto merged =
            merge(weekdaysKey, mcpTextList(calendar.weekdays()), mcpTextList(weekdays));
        if (!merged)
            return {false, error};
        calendar.setWeekdays(mcpTexts(*merged));
        parts.append(QStringLiteral("weekdays"));
    }
    if (arguments.contains(QLatin1String("era_name"))) {
        // No value is a refusal, explained in `error`; an absent argument does not get this far.
        const auto era = clearingTextArgument(arguments, QLatin1String("era_name"), error);
        if (!era)
            return {false, error};
        calendar.setEraName(*era);
        parts.append(QStringLiteral("era label"));
    }
    // An argument that repeats the present value still counts as given, so this answers calls that
    // name none of the three.
    if (parts.isEmpty())
        return {false, QStringLiteral("Provide at least one of \"months\", \"weekdays\", or "
                                      "\"era_name\".")};
    // Sending the weekdays the project already has ends here: a success with no command and hence
    // no empty undo step. The note is kept because a merge may still have something to tell.
    if (calendar == project.calendar())
        return {true, QStringLiteral("The calendar already matches; nothing changed.") + note};
    // One command takes the whole calendar, even when months, weekdays and era label all changed.
    // The copy is moved away here and must not be read afterwards.
    workspace.undoStack().push(
        std::make_unique<core::SetCalendarCommand>(&project, std::move(calendar)));
    return {true, QStringLiteral("Updated the calendar (%1). Stored instants are unchanged and "
                                 "now read in the new calendar.")
                      .arg(parts.join(QStringLiteral(", ")))
                      + note};
}

} // namespace ks::app::datatools
