/*
 * Turns a merge or split request into a single command on the workspace's undo stack. Both tools
 * first resolve the named objects and turn down those that come from a mounted library, so only
 * the open project's own objects reach the builders. Nothing is pushed until the last check has
 * passed and the builder has returned a command, so a refused call leaves the project as it was.
 * The split also translates the requested field names into keys before it builds.
 */
#include "mcp/tools/world/worldmerge.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "app/text/entitymerge.h"
#include "app/text/entityreferences.h"
#include "core/command.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/undostack.h"
#include "mcp/server/worldlookup.h"

#include <QJsonArray>

#include <algorithm>
#include <vector>

namespace ks::app {

namespace {

// The field keys of the source's category that the requested labels or keys name, each
// once, in the order first named.
bool resolveFieldKeys(const core::Project& project, const core::Entity& source,
                      const QJsonArray& fields, std::vector<QString>& keys, QString& error)
{
    // Held by value for the whole loop, since match points into it; only copies of the keys leave
    // the function.
    const auto effective = project.taxonomy().effectiveFields(source.categoryId());
    for (const QJsonValue element : fields) {
        // A JSON element that is not a string reads as empty here, so it is skipped without an
        // error, just like a blank one.
        const QString text = element.toString().trimmed();
        if (text.isEmpty())
            continue;
        const core::FieldDefinition* match = nullptr;
        // The first field that fits by label or key wins, so an earlier field's key beats a later
        // field's label.
        for (const core::FieldDefinition& field : effective) {
            if (field.label().compare(text, Qt::CaseInsensitive) == 0
                || field.key().compare(text, Qt::CaseInsensitive) == 0) {
                match = &field;
                break;
            }
        }
        // One unknown name fails the whole request. Keys found before it stay in the list, so the
        // caller must not use them after a false return.
        if (!match) {
            error = QStringLiteral("'%1' is not a field of '%2's category.")
                        .arg(text, source.name());
            return false;
        }
        // A label and a key can name the same field. With a field labelled "Home" under the key
        // "residence", the request ["Home", "residence"] gives one key, and the split reports 1
        // field.
        if (std::find(keys.begin(), keys.end(), match->key()) == keys.end())
            keys.push_back(match->key());
    }
    return true;
}

} // namespace

McpToolResult mergeEntitiesTool(Workspace& workspace, const QJsonObject& arguments)
{
    QString error;
    const SourcedObject source = resolveObject(
        workspace,
        {stringArgument(arguments, QStringLiteral("source")),
         stringArgument(arguments, QStringLiteral("source_id")), true, true, false,
         QStringLiteral("source")},
        error);
    if (!source.object)
        return {false, error};
    const SourcedObject target = resolveObject(
        workspace,
        {stringArgument(arguments, QStringLiteral("target")),
         stringArgument(arguments, QStringLiteral("target_id")), true, true, false,
         QStringLiteral("target")},
        error);
    if (!target.object)
        return {false, error};
    // Copied before the push, so the report need not touch the source object once the merge has
    // run.
    const QString sourceTitle = objectTitle(source.object);
    const QString targetTitle = objectTitle(target.object);
    if (!source.library.isEmpty())
        return {false, libraryRefusal(sourceTitle, source.library)};
    if (!target.library.isEmpty())
        return {false, libraryRefusal(targetTitle, target.library)};
    if (source.object->id() == target.object->id())
        return {false, QStringLiteral("An entity cannot be merged into itself.")};

    core::Project& project = *workspace.project();
    // Searched before the push, while the references still point at the source; the report gives
    // this count.
    const auto references = findEntityReferences(project, source.object->id());
    auto command = buildMergeEntitiesCommand(project, source.object->id(), target.object->id());
    if (!command)
        return {false, QStringLiteral("The merge could not be built; both '%1' and '%2' must be "
                                      "entities in the open project.")
                           .arg(sourceTitle, targetTitle)};
    workspace.undoStack().push(std::move(command));
    // All three values go into one arg call, so a title that itself contains "%2" is not filled in
    // again.
    return {true, QStringLiteral("Merged '%1' into '%2', re-pointing %3 reference(s).")
                      .arg(sourceTitle, targetTitle, QString::number(references.size()))};
}

McpToolResult splitEntityTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString newName = stringArgument(arguments, QStringLiteral("new_name"));
    if (newName.isEmpty())
        return {false,
                QStringLiteral("split_entity needs \"new_name\" for the entity to carve off.")};
    QString error;
    const SourcedObject sourced = resolveObject(
        workspace,
        {stringArgument(arguments, QStringLiteral("source")),
         stringArgument(arguments, QStringLiteral("source_id")), true, true, false,
         QStringLiteral("source")},
        error);
    if (!sourced.object)
        return {false, error};
    if (!sourced.library.isEmpty())
        return {false, libraryRefusal(objectTitle(sourced.object), sourced.library)};
    const auto& source = static_cast<const core::Entity&>(*sourced.object);
    core::Project& project = *workspace.project();
    // The name is compared without regard to case against every entity of the open project, the
    // source included: "mira" is refused while "Mira" exists. Aliases and mounted libraries are
    // not looked at.
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() == core::ObjectKind::Entity
            && static_cast<const core::Entity&>(*object).name().compare(newName,
                                                                         Qt::CaseInsensitive)
                   == 0)
            return {false, QStringLiteral("An entity named '%1' already exists; choose a "
                                          "distinct name.")
                               .arg(newName)};
    }
    std::vector<QString> keys;
    // A missing "fields" gives an empty array, which is no error: the split goes on with no keys
    // and reports 0 fields.
    if (!resolveFieldKeys(project, source, arguments.value(QStringLiteral("fields")).toArray(),
                          keys, error))
        return {false, error};
    // Only a JSON true turns this on; the string "true" counts as false.
    const bool copyLifespan = arguments.value(QStringLiteral("copy_lifespan")).toBool(false);
    auto command = buildSplitEntityCommand(project, source.id(), core::ContentId::generate(),
                                           newName, keys, copyLifespan);
    if (!command)
        return {false, QStringLiteral("The split of '%1' could not be built.").arg(source.name())};
    workspace.undoStack().push(std::move(command));
    return {true, QStringLiteral("Split a new entity '%1' off '%2' (copied %3 field(s)%4). Divide "
                                 "the references between the two by hand.")
                      .arg(newName, source.name(), QString::number(keys.size()),
                           copyLifespan ? QStringLiteral(" + lifespan") : QString())};
}

} // namespace ks::app
