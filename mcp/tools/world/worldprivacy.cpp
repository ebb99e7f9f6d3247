/*
 * Changes who may see an object and whether AI features may use it, each as a step on the undo
 * stack. Both tools check their arguments, resolve the object by name or id, refuse one that comes
 * from a mounted library, and only then push commands. Visibility also goes through the session's
 * list record, so it is merged with the stored set before it is written, and names new to the
 * project are added to its audience registry. The exclusion tool takes care over what its replies
 * disclose.
 */
#include "mcp/tools/world/worldprivacy.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/undostack.h"
#include "mcp/server/session.h"
#include "mcp/server/worldlookup.h"

#include <QStringList>

#include <algorithm>
#include <set>
#include <vector>

namespace ks::app {

McpToolResult setVisibilityTool(Workspace& workspace, const QJsonObject& arguments,
                                McpListReads& lists)
{
    const QString name = stringArgument(arguments, QStringLiteral("name"));
    const QString id = stringArgument(arguments, QStringLiteral("id"));
    if (name.isEmpty() && id.isEmpty())
        return {false, QStringLiteral("set_visibility needs \"name\" (or \"id\").")};
    // A missing or mistyped value is refused rather than read as an empty array, because empty is
    // a real request here: it opens the object to everyone.
    if (!arguments.value(QStringLiteral("audiences")).isArray())
        return {false, QStringLiteral("set_visibility needs \"audiences\" (an array of audience "
                                      "names; empty means visible to everyone).")};
    QString error;
    const SourcedObject sourced = resolveObject(workspace, {name, id, true, false, false}, error);
    if (!sourced.object)
        return {false, error};
    const QString title = objectTitle(sourced.object);
    if (!sourced.library.isEmpty())
        return {false, libraryRefusal(title, sourced.library)};

    // The set sent is the agent's as it last set it: an audience another program added since
    // stays. No tool shows an object's audiences, so one that the session never set is
    // known only from this reply, which names the set stored.
    const QJsonArray current = mcpTextList(sourced.object->visibleTo());
    const McpListMerge merged = lists.merge(
        workspace, {sourced.object->id(), QStringLiteral("audiences")}, current,
        mcpTextList(stringSetArgument(arguments, QStringLiteral("audiences"))), current, false);
    // The refusal comes before the first push, so an overlapping change leaves the project and the
    // undo stack as they were.
    if (merged.overlaps)
        return {false, changedMeanwhileRefusal(QStringLiteral("%1 — audiences").arg(title))};
    // The reply names the set stored: the session knows it whole.
    lists.wrote({sourced.object->id(), QStringLiteral("audiences")}, merged.elements);
    const std::vector<QString> mergedAudiences = mcpTexts(merged.elements);
    // The set drops duplicates and puts the names in order, for the command as well as for the
    // reply.
    const std::set<QString> audiences(mergedAudiences.begin(), mergedAudiences.end());
    core::Project& project = *workspace.project();
    core::UndoStack& stack = workspace.undoStack();
    // A working copy: the project's own registry changes only through the command below. With
    // Players registered and Players and Scribes in the merged set, the loop appends Scribes to
    // both the copy and the added names.
    std::vector<QString> registry = project.audiences();
    QStringList added;
    for (const QString& audience : audiences) {
        if (std::find(registry.begin(), registry.end(), audience) != registry.end())
            continue;
        registry.push_back(audience);
        added.append(audience);
    }
    // Registered before the object refers to the new names, so undoing in reverse order takes the
    // reference away first. When no name is new, no registry step is pushed.
    if (!added.isEmpty())
        stack.push(std::make_unique<core::SetAudiencesCommand>(&project, std::move(registry)));
    stack.push(std::make_unique<core::SetObjectVisibilityCommand>(sourced.object, audiences));

    QString text = audiences.empty()
                       ? QStringLiteral("'%1' is now visible to everyone.").arg(title)
                       : QStringLiteral("'%1' is now visible only to: %2.")
                             .arg(title, joinSet(audiences));
    if (!added.isEmpty())
        text += QStringLiteral(" New audience(s) registered: %1.")
                    .arg(added.join(QStringLiteral(", ")));
    return {true, text + mcpListMergeNote(merged, QStringLiteral("audiences"))};
}

// Sets or clears the AI exclusion of one object. The replies follow the object's state: until it
// is included, they repeat the name or id the caller sent, and just the last reply, after a
// successful inclusion, looks the title up.
McpToolResult setAiExclusionTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString name = stringArgument(arguments, QStringLiteral("name"));
    const QString id = stringArgument(arguments, QStringLiteral("id"));
    if (name.isEmpty() && id.isEmpty())
        return {false, QStringLiteral("set_ai_exclusion needs \"name\" (or \"id\").")};
    const QJsonValue excludedValue = arguments.value(QStringLiteral("excluded"));
    // The flag has no default, since a guess could expose or hide an object by mistake; the text
    // "true" is refused as well.
    if (!excludedValue.isBool())
        return {false, QStringLiteral("set_ai_exclusion needs \"excluded\" (true to hide the "
                                      "object from AI, false to include it again).")};
    const bool excluded = excludedValue.toBool();
    QString error;
    // Unlike in setVisibilityTool the last flag is true. An excluded object has to be found here,
    // or it could not be included again.
    const SourcedObject sourced = resolveObject(workspace, {name, id, true, false, true}, error);
    if (!sourced.object)
        return {false, error};
    // While the object is kept from AI it is named as the caller named it: its title (an
    // entity's real name behind an alias, or anything behind an id) stays undisclosed.
    const QString title = sourced.object->aiExcluded() ? (id.isEmpty() ? name : id)
                                                       : objectTitle(sourced.object);
    if (!sourced.library.isEmpty())
        return {false, libraryRefusal(title, sourced.library)};
    // Asking for the state the object already has succeeds without a push, so no empty step lands
    // on the undo stack.
    if (sourced.object->aiExcluded() == excluded)
        return {true, excluded ? QStringLiteral("'%1' is already excluded from AI.").arg(title)
                               : QStringLiteral("'%1' is already included in AI.").arg(title)};
    workspace.undoStack().push(
        std::make_unique<core::SetAiExclusionCommand>(sourced.object, excluded));
    if (excluded)
        return {true, QStringLiteral("'%1' is now excluded from AI features (its content is "
                                     "withheld from the agent snapshot, the world index, and "
                                     "consistency checks).")
                          .arg(title)};
    // Included again by this very call, so its title may be told.
    return {true, QStringLiteral("'%1' is now included in AI features again.")
                      .arg(objectTitle(sourced.object))};
}

} // namespace ks::app
