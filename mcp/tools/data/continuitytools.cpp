/*
 * Reports timeline and rule conflicts and lists, adds and deletes continuity rules. Conflicts from
 * the two checkers are joined into one list, and those that would show an object excluded from AI
 * are left out before the text is made. The project holds its rules as one vector: adding and
 * deleting copy it, change the copy and push a command with the complete new vector. Rule names
 * are compared without regard to case, both when a duplicate is refused and when a rule is
 * deleted.
 */
#include "mcp/tools/data/continuitytools.h"

#include "app/storage/workspace.h"
#include "app/timeline/continuitychecker.h"
#include "app/world/worlddate.h"
#include "core/entity.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/timelineevent.h"
#include "mcp/tools/data/datalookup.h"

#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

namespace ks::app::datatools {

namespace {

using core::ContentId;
using Rules = std::vector<core::ContinuityRule>;

// Compares the texts as they are, without trimming.
bool equalIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the entity is excluded from AI and the conflict's text shows its name.
bool namesExcludedEntity(Workspace& workspace, const ContentId& id, const QString& text)
{
    const core::ContentObject* object = workspace.libraries().findObject(*workspace.project(), id);
    // The test for the kind also guards the cast below, which is unchecked and valid for entities
    // alone.
    if (!object || !object->aiExcluded() || object->kind() != core::ObjectKind::Entity)
        return false;
    const QString& name = static_cast<const core::Entity*>(object)->name();
    // Every text contains the empty string, so an unnamed entity would otherwise match every
    // conflict. The match is by substring and heeds case: an excluded "Ann" is found in a text
    // about "Anna" too, which withholds that conflict as well.
    return !name.isEmpty() && text.contains(name);
}

// A conflict is kept from the agent when it would show an object excluded from AI: one of
// its events (or the rule's entity) is excluded, or its text names an excluded participant
// or location of its events.
bool involvesExcludedObject(Workspace& workspace, const TimelineConflict& conflict)
{
    core::Project& project = *workspace.project();
    for (const ContentId& id : conflict.eventIds) {
        const core::ContentObject* object = workspace.libraries().findObject(project, id);
        // An id that leads to no object has no exclusion mark to go by, so the remaining ids
        // decide.
        if (!object)
            continue;
        if (object->aiExcluded())
            return true;
        // The ids may also hold a rule's entity, which has no location or participants to look at.
        if (object->kind() != core::ObjectKind::TimelineEvent)
            continue;
        const auto* event = static_cast<const core::TimelineEvent*>(object);
        // An excluded location or participant hides the conflict if the description names it; an
        // event that merely involves one is still reported.
        if (namesExcludedEntity(workspace, event->locationId(), conflict.description))
            return true;
        for (const ContentId& participant : event->participants())
            if (namesExcludedEntity(workspace, participant, conflict.description))
                return true;
    }
    return false;
}

// Makes one line of the list, for example: - **Eyes**: Mara's eye_color must be "green" (at any
// time). A rule about an excluded entity is still listed, with the name replaced.
QString continuityRuleLine(Workspace& workspace, const core::ContinuityRule& rule)
{
    const core::Project& project = *workspace.project();
    // Stays in place when the project has no entity with the rule's id, so that such a rule can
    // still be seen and deleted by name.
    QString entity = QStringLiteral("(missing entity)");
    if (const auto* found = project.findAs<core::Entity>(rule.entityId))
        entity = found->aiExcluded() ? QStringLiteral("(an entity excluded from AI)")
                                     : found->name();
    const QString when = rule.instant ? project.calendar().formatMinute(*rule.instant)
                                      : QStringLiteral("at any time");
    const bool mustNot = rule.comparison == core::ContinuityComparison::NotEquals;
    // All six texts go into one arg() call, which fills the places in a single pass. With chained
    // calls a "%2" inside a rule's name would be taken for a place to fill.
    return QStringLiteral("- **%1**: %2's %3 %4 \"%5\" (%6)")
        .arg(rule.name, entity, rule.fieldKey,
             mustNot ? QStringLiteral("must not be") : QStringLiteral("must be"), rule.value,
             when);
}

// The key of the entity's field that the text names by label or key (the label first),
// else the text lower-cased: a rule may name a field the category does not define.
QString continuityFieldKey(const core::Project& project, const core::Entity& entity,
                           const QString& field)
{
    // The first definition that matches by either text wins, so the order of effectiveFields
    // decides when one field's key equals a later field's label.
    for (const core::FieldDefinition& definition :
         project.taxonomy().effectiveFields(entity.categoryId())) {
        if (equalIgnoringCase(definition.label(), field)
            || equalIgnoringCase(definition.key(), field))
            return definition.key();
    }
    // For example "Shoe Size", unknown to the category, is kept as "shoe size".
    return field.trimmed().toLower();
}

} // namespace

McpToolResult getConflictsTool(Workspace& workspace)
{
    const core::Project& project = *workspace.project();
    // The libraries are passed along with the project, and the filter below looks objects up
    // through them too.
    std::vector<TimelineConflict> conflicts = validateTimeline(project, &workspace.libraries());
    // Rule conflicts are added after those of the timeline, and the answer keeps that order.
    for (TimelineConflict& conflict : checkContinuityRules(project, project.continuityRules()))
        conflicts.push_back(std::move(conflict));

    QStringList lines;
    for (const TimelineConflict& conflict : conflicts)
        if (!involvesExcludedObject(workspace, conflict))
            lines.append(QStringLiteral("- %1").arg(conflict.description));
    if (lines.isEmpty())
        return {true, QStringLiteral("No conflicts. The timeline and the continuity rules "
                                     "validate clean.")};
    // The size is read before the heading goes in, so it counts conflicts alone: three conflicts
    // give "3 conflict(s):" and four lines in all.
    lines.prepend(QStringLiteral("%1 conflict(s):").arg(lines.size()));
    return {true, lines.join(QLatin1Char('\n'))};
}

// The heading counts every rule, and each one gets a line; continuityRuleLine masks names where
// needed instead of leaving rules out.
McpToolResult listContinuityRulesTool(Workspace& workspace)
{
    const Rules& rules = workspace.project()->continuityRules();
    if (rules.empty())
        return {true, QStringLiteral("No continuity rules yet.")};
    QStringList lines{QStringLiteral("## Continuity rules (%1)").arg(rules.size())};
    for (const core::ContinuityRule& rule : rules)
        lines.append(continuityRuleLine(workspace, rule));
    return {true, lines.join(QLatin1Char('\n'))};
}

// Checks the names, finds the entity, reads the comparison and the date, and only then builds the
// rule. Each refusal returns before the push, so a faulty call adds nothing.
McpToolResult createContinuityRuleTool(Workspace& workspace, const QJsonObject& arguments)
{
    core::Project& project = *workspace.project();
    const QString name = scalarArgument(arguments, QLatin1String("name"));
    const QString entityName = scalarArgument(arguments, QLatin1String("entity"));
    const QString field = scalarArgument(arguments, QLatin1String("field"));
    // For "value" it is enough to be present: an empty one is accepted and makes a rule that
    // compares the field with an empty text.
    if (name.isEmpty() || entityName.isEmpty() || field.isEmpty()
        || !arguments.contains(QLatin1String("value")))
        return {false, QStringLiteral("create_continuity_rule needs \"name\", \"entity\", "
                                      "\"field\", and \"value\".")};
    // Deleting finds rules by name alone, so two rules whose names differ just in case could not
    // be told apart there.
    for (const core::ContinuityRule& rule : project.continuityRules())
        if (equalIgnoringCase(rule.name, name))
            return {false,
                    QStringLiteral("A continuity rule named '%1' already exists.").arg(name)};

    QString error;
    const core::Entity* entity = findEntityByName(workspace, entityName, error);
    if (!entity)
        return {false, error};

    const QString comparisonText = scalarArgument(arguments, QLatin1String("comparison")).toLower();
    // Holds when "comparison" is absent, empty or "equals". The text was lower-cased above, so
    // "Not_Equals" is understood as well.
    core::ContinuityComparison comparison = core::ContinuityComparison::Equals;
    if (comparisonText == QLatin1String("not_equals")
        || comparisonText == QLatin1String("not equals"))
        comparison = core::ContinuityComparison::NotEquals;
    else if (!comparisonText.isEmpty() && comparisonText != QLatin1String("equals"))
        return {false, QStringLiteral("Unknown comparison '%1'; use equals (default) or "
                                      "not_equals.")
                           .arg(comparisonText)};

    // Left without a value, the rule holds at any time, which is how continuityRuleLine words it.
    std::optional<std::int64_t> instant;
    if (const QString when = scalarArgument(arguments, QLatin1String("when")); !when.isEmpty()) {
        const auto date = parseWorldDate(project.calendar(), when);
        // A date that cannot be read is refused; going on would turn a rule for one moment into
        // one for all time.
        if (!date)
            return badDateResult(when);
        // Stored as a minute count in the project's calendar, the form that formatMinute turns
        // back into a date for the list.
        instant = project.calendar().toMinute(*date);
    }

    core::ContinuityRule rule;
    // A fresh id for each rule, written without the braces QUuid adds by default.
    rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    rule.name = name;
    rule.entityId = entity->id();
    // Stores the field's key even when the agent gave its label.
    rule.fieldKey = continuityFieldKey(project, *entity, field);
    rule.comparison = comparison;
    rule.value = scalarArgument(arguments, QLatin1String("value"));
    rule.instant = instant;

    // The project's own vector is left alone; the command brings in the longer copy, so that
    // adding the rule can be undone.
    Rules rules = project.continuityRules();
    rules.push_back(std::move(rule));
    workspace.undoStack().push(
        std::make_unique<core::SetContinuityRulesCommand>(&project, std::move(rules)));
    return {true, QStringLiteral("Added the continuity rule '%1'.").arg(name)};
}

McpToolResult deleteContinuityRuleTool(Workspace& workspace, const QJsonObject& arguments)
{
    core::Project& project = *workspace.project();
    const QString name = scalarArgument(arguments, QLatin1String("rule"));
    if (name.isEmpty())
        return {false, QStringLiteral("delete_continuity_rule needs \"rule\" (its name).")};
    // Works on a copy, from which erase_if takes each rule whose name matches and returns how many
    // went. "eyes" thus deletes a rule named "Eyes".
    Rules rules = project.continuityRules();
    const auto removed = std::erase_if(rules, [&name](const core::ContinuityRule& rule) {
        return equalIgnoringCase(rule.name, name);
    });
    // Returns before the push, so a name that matches nothing leaves no undo step.
    if (removed == 0)
        return {false, QStringLiteral("No continuity rule named '%1' exists.").arg(name)};
    workspace.undoStack().push(
        std::make_unique<core::SetContinuityRulesCommand>(&project, std::move(rules)));
    return {true, QStringLiteral("Deleted the continuity rule '%1'.").arg(name)};
}

} // namespace ks::app::datatools
