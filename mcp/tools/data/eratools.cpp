/*
 * Edits a project's list of eras through one entry point that picks one of three helpers by
 * action. manageErasTool copies the stored list, the helper checks its arguments and changes only
 * that copy, and the copy goes back through the undo stack if the helper succeeded, so a refusal
 * leaves the project untouched. Eras are addressed by name, which is why adding and renaming both
 * refuse a name that another era already answers to.
 */
#include "mcp/tools/data/eratools.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "core/timelinesettings.h"
#include "mcp/tools/data/datalookup.h"

#include <memory>
#include <vector>

namespace ks::app::datatools {

namespace {

using Eras = std::vector<core::TimelineEra>;

// Gives the position of the first match or -1, so callers must rule out the negative value before
// using it as an index.
int findEraIndex(const Eras& eras, const QString& name)
{
    for (std::size_t i = 0; i < eras.size(); ++i)
        if (sameName(eras[i].name, name))
            return static_cast<int>(i);
    return -1;
}

QString alreadyExists(const QString& name)
{
    return QStringLiteral("An era named '%1' already exists.").arg(name);
}

QString noSuchEra(const QString& name)
{
    return QStringLiteral("No era named '%1' exists.").arg(name);
}

McpToolResult addEra(core::Project& project, const QJsonObject& arguments, const QString& name,
                     Eras& eras)
{
    if (findEraIndex(eras, name) >= 0)
        return {false, alreadyExists(name)};
    const QString startText = scalarArgument(arguments, QLatin1String("start"));
    const QString endText = scalarArgument(arguments, QLatin1String("end"));
    // Tested before parsing, so a missing date gets its own message rather than a bad-date one.
    if (startText.isEmpty() || endText.isEmpty())
        return {false, QStringLiteral("Adding an era needs \"start\" and \"end\" dates.")};
    const auto start = parseDateMinute(project, startText);
    if (!start)
        return badDateResult(startText);
    const auto end = parseDateMinute(project, endText);
    if (!end)
        return badDateResult(endText);
    // An era may end on the very minute it starts; only an earlier end is refused.
    if (*end < *start)
        return {false, QStringLiteral("The era's end '%1' is before its start '%2'.")
                           .arg(endText, startText)};
    eras.push_back({name, *start, *end, textArgument(arguments, QLatin1String("color"))});
    // The reply formats the parsed minutes, so the caller sees the dates as the project's calendar
    // read them, not as typed.
    const core::Calendar& calendar = project.calendar();
    return {true, QStringLiteral("Added the era '%1' (%2 to %3).")
                      .arg(name, calendar.formatMinute(*start), calendar.formatMinute(*end))};
}

McpToolResult removeEra(const QString& name, Eras& eras)
{
    const int index = findEraIndex(eras, name);
    if (index < 0)
        return {false, noSuchEra(name)};
    eras.erase(eras.begin() + index);
    return {true, QStringLiteral("Removed the era '%1'.").arg(name)};
}

McpToolResult renameEra(const QJsonObject& arguments, const QString& name, Eras& eras)
{
    const int index = findEraIndex(eras, name);
    if (index < 0)
        return {false, noSuchEra(name)};
    const QString newName = textArgument(arguments, QLatin1String("new_name"));
    if (newName.isEmpty())
        return {false, QStringLiteral("Renaming an era needs a non-empty \"new_name\".")};
    // Matching the era itself is no clash. With Dawn at 0 and Dusk at 1, renaming Dawn to Dusk
    // finds 1 and is refused, while a new spelling that still matches Dawn finds 0 and goes
    // through.
    if (const int other = findEraIndex(eras, newName); other >= 0 && other != index)
        return {false, alreadyExists(newName)};
    eras[static_cast<std::size_t>(index)].name = newName;
    return {true, QStringLiteral("Renamed the era '%1' to '%2'.").arg(name, newName)};
}

} // namespace

McpToolResult manageErasTool(Workspace& workspace, const QJsonObject& arguments)
{
    // Dereferenced without a test, so a project must be open when this runs.
    core::Project& project = *workspace.project();
    const QString action = textArgument(arguments, QLatin1String("action")).toLower();
    const QString name = textArgument(arguments, QLatin1String("name"));
    if (name.isEmpty())
        return {false, QStringLiteral("manage_eras needs \"name\" (the era's name).")};

    Eras eras = project.timelineEras();
    McpToolResult result;
    if (action == QLatin1String("add"))
        result = addEra(project, arguments, name, eras);
    else if (action == QLatin1String("remove"))
        result = removeEra(name, eras);
    else if (action == QLatin1String("rename"))
        result = renameEra(arguments, name, eras);
    else
        return {false, QStringLiteral("Unknown action '%1' (use add, remove, or rename).")
                           .arg(action)};
    if (!result.ok)
        return result;
    // The edited copy is moved into the command, so nothing may read eras after this push.
    workspace.undoStack().push(
        std::make_unique<core::SetTimelineErasCommand>(&project, std::move(eras)));
    return result;
}

} // namespace ks::app::datatools
