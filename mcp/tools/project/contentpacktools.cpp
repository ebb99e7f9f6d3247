// The content-pack tools: overlay a pack folder onto the project (adding only what the
// project lacks, so applying twice is harmless), and save chosen objects with the categories
// they need as a pack. Objects excluded from AI never go into a pack.

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "app/text/replyjson.h"
#include "app/world/contentpacks.h"
#include "core/command.h"
#include "core/undostack.h"
#include "mcp/server/projectpaths.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace ks::app::projecttools {

namespace {

// The one object whose display title is the same name, excluded objects never chosen.
const core::ContentObject* findPackObject(const core::Project& project, const QString& title,
                                          QString& error)
{
    // Refused before the search, so that the message speaks of an empty entry and not of an object
    // that doesn't exist.
    if (title.isEmpty()) {
        error = QStringLiteral("An object title in \"objects\" is empty.");
        return nullptr;
    }
    // The search runs through all ids and doesn't stop at the first match, since a title shared by
    // several objects must be refused and not settled by their order. Excluded objects are only
    // noted: with one excluded and one open object of the same title, the open one is returned.
    std::vector<const core::ContentObject*> matches;
    bool excludedSeen = false;
    for (const core::ContentId& id : project.ids()) {
        const core::ContentObject* object = project.find(id);
        if (!object || nameKey(objectTitle(object)) != nameKey(title))
            continue;
        if (object->aiExcluded())
            excludedSeen = true;
        else
            matches.push_back(object);
    }
    if (matches.size() == 1)
        return matches.front();
    // The messages go from the most exact to the most general. The title counts as ambiguous only
    // when two or more open objects share it, and exclusion is named only when no open object
    // matched.
    if (matches.size() > 1)
        error = QStringLiteral("The title '%1' matches %2 objects; make it unique in the "
                               "desktop app first.")
                    .arg(title, QString::number(matches.size()));
    else if (excludedSeen)
        error = QStringLiteral("'%1' is excluded from AI and cannot be included in a content "
                               "pack.")
                    .arg(title);
    else
        error = QStringLiteral("No object titled '%1' exists.").arg(title);
    return nullptr;
}

// Resolves the folder, lets applyContentPack prepare a command together with its figures, and
// pushes that command only if it would add something. Each early return simply drops the command,
// so it never reaches the undo stack.
McpToolResult applyContentPackTool(core::Project& project, core::UndoStack& stack,
                                   Workspace& workspace, const QJsonObject& args)
{
    const QString given = trimmedText(args, QLatin1String("pack_dir"));
    if (given.isEmpty())
        return {false, QStringLiteral("apply_content_pack needs \"pack_dir\".")};
    // The given path goes through projectPath before any file is touched, marked as a read; saving
    // asks for a folder to write instead. Only the resolved path is used from here on.
    const auto resolved = projectPath(workspace, given, PathUse::Read);
    if (!resolved)
        return {false, resolved.error()};
    const QString folder = *resolved;
    ContentPackStats stats;
    std::unique_ptr<core::Command> command = applyContentPack(project, folder, &stats);
    // A missing command and a result that isn't ok are both failures. This first test answers when
    // there is a reason to pass on, and the next one catches the same failures without a reason,
    // so the reply never has a blank where the reason belongs.
    if ((!command || !stats.ok) && !stats.problem.isEmpty())
        return {false, QStringLiteral("The content pack at '%1' could not be read: %2; nothing "
                                      "was added.")
                           .arg(folder, stats.problem)};
    if (!command || !stats.ok)
        return {false, QStringLiteral("The content pack at '%1' could not be read.").arg(folder)};
    // The pack's own name is preferred, and the last part of the folder path stands in when it has
    // none: a folder ending in "packs/harbour" is reported as "harbour".
    QString name = readContentPackInfo(folder).name;
    if (name.isEmpty())
        name = QFileInfo(folder).fileName();
    // With everything already present there is nothing to undo, so no step is pushed and the call
    // still succeeds. A pack of 2 categories and 5 objects, applied a second time, reports 2 and 5
    // as present.
    if (stats.categoriesAdded == 0 && stats.objectsAdded == 0)
        return {true, QStringLiteral("The pack '%1' introduces nothing new (%2 categories and %3 "
                                     "objects were already present).")
                          .arg(name, QString::number(stats.categoriesSkipped),
                               QString::number(stats.objectsSkipped))};
    // The figures live in stats and not in the command, so they can still be read after the
    // command has been moved to the stack.
    stack.push(std::move(command));
    return {true, QStringLiteral("Applied the pack '%1': added %2 categories and %3 objects (%4 "
                                 "skipped as already present).")
                      .arg(name, QString::number(stats.categoriesAdded),
                           QString::number(stats.objectsAdded),
                           QString::number(stats.categoriesSkipped + stats.objectsSkipped))};
}

// Checks everything before it writes: the arguments, then each title, then the objects the pack
// would pull in, then the output path. A refusal at one of these steps leaves nothing on disk. The
// project is const, as saving a pack only reads it.
McpToolResult saveContentPackTool(const core::Project& project, Workspace& workspace,
                                  const QJsonObject& args)
{
    // A missing "objects" or one that isn't an array reads as an empty array, so all three cases
    // get the same message.
    const QJsonArray titles = args.value(QLatin1String("objects")).toArray();
    if (titles.isEmpty())
        return {false, QStringLiteral("save_content_pack needs \"objects\" (an array of object "
                                      "titles to include).")};
    const QString output = trimmedText(args, QLatin1String("output_dir"));
    if (output.isEmpty())
        return {false, QStringLiteral("save_content_pack needs \"output_dir\".")};
    std::vector<core::ContentId> ids;
    // Titles are turned into ids one by one, and the first that is empty, ambiguous, excluded or
    // unknown ends the whole call. A pack is never saved with some of the requested objects left
    // out.
    for (const QJsonValue element : titles) {
        QString error;
        const core::ContentObject* object =
            findPackObject(project, jsonScalarText(element).trimmed(), error);
        if (!object)
            return {false, error};
        ids.push_back(object->id());
    }
    // The pack also takes every entity the chosen ones refer to; an excluded one among them
    // would leave the project in a file the agent chose.
    for (const core::ContentId& id : contentPackObjectIds(project, ids))
        if (const core::ContentObject* object = project.find(id); object && object->aiExcluded())
            return {false, QStringLiteral("'%1' is excluded from AI and cannot be included in a "
                                          "content pack.")
                               .arg(objectTitle(object))};
    // These fields are optional and aren't checked, so a pack can be saved without a name;
    // applying it then falls back on the folder's name. The values are given by position and must
    // keep the order of ContentPackInfo's members.
    const ContentPackInfo info{trimmedText(args, QLatin1String("name")),
                               trimmedText(args, QLatin1String("description")),
                               trimmedText(args, QLatin1String("author")),
                               trimmedText(args, QLatin1String("version"))};
    const auto resolved = projectPath(workspace, output, PathUse::WriteFolder);
    if (!resolved)
        return {false, resolved.error()};
    // Only the chosen ids are passed, not the wider set checked above. That set served to find
    // excluded objects before the first write.
    if (!saveContentPack(project, ids, info, *resolved))
        return {false,
                QStringLiteral("The content pack could not be written to '%1'.").arg(*resolved)};
    return {true, QStringLiteral("Saved %1 object(s) (plus their referenced categories) as the "
                                 "content pack at %2.")
                      .arg(QString::number(ids.size()), *resolved)};
}

} // namespace

// Applying needs both the undo stack and the workspace, the latter to resolve the pack's path, so
// it is registered with the helper whose handlers get both. Saving leaves the project unchanged
// and is registered without the change log or a label.
void registerContentPackTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    addWorkspaceEditingTool(
        server, workspace, log,
        toolDef("apply_content_pack",
                QStringLiteral("Overlays a content-pack folder onto the project: its categories "
                               "and objects are added; anything already present (by id) is "
                               "skipped, so re-applying a pack is idempotent. One undo step."),
                toolSchema({{QStringLiteral("pack_dir"),
                             stringProperty(QStringLiteral("The content-pack folder to apply."))}},
                           {QStringLiteral("pack_dir")})),
        QStringLiteral("MCP: apply content pack"), applyContentPackTool);

    addWorkspaceTool(
        server, workspace,
        toolDef("save_content_pack",
                QStringLiteral("Writes the chosen objects (addressed by title) plus every "
                               "category they reference as a content-pack folder at output_dir, "
                               "with an optional manifest (name/description/author/version). The "
                               "project itself is not changed."),
                toolSchema({{QStringLiteral("objects"),
                             arrayProperty(QStringLiteral("Titles of the objects to include."),
                                           stringProperty(QStringLiteral("An object's title.")))},
                            {QStringLiteral("output_dir"),
                             stringProperty(QStringLiteral("The folder to write the pack into."))},
                            {QStringLiteral("name"),
                             stringProperty(QStringLiteral("The pack's name."))},
                            {QStringLiteral("description"),
                             stringProperty(QStringLiteral("What the pack contains."))},
                            {QStringLiteral("author"),
                             stringProperty(QStringLiteral("Who made it."))},
                            {QStringLiteral("version"),
                             stringProperty(QStringLiteral("A version label."))}},
                           {QStringLiteral("objects"), QStringLiteral("output_dir")})),
        [](Workspace& workspace, const QJsonObject& args) {
            // Adapts the handler, which also wants the project, to the two arguments this kind of
            // tool is called with. The project is fetched at each call and not captured at
            // registration, so it is the one the workspace holds at that moment.
            return saveContentPackTool(*workspace.project(), workspace, args);
        });
}

} // namespace ks::app::projecttools
