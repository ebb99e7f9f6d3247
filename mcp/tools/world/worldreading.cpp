/*
 * Turns codex data into plain text replies for the agent: an entity with its facts, fields, dated
 * values and mentions, the entities filed in a category, and a category's schema. The entity reply
 * is put together by helpers that each append to one shared list of lines and add nothing when
 * they have nothing to show, so the order of the calls is the order of the page. Labels and field
 * definitions come from the project the entity was found in, while dates and references are
 * resolved through the open project. The entity and category tools also record the lists they
 * show, which later edits are merged against.
 */
#include "mcp/tools/world/worldreading.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "app/text/mentions.h"
#include "core/entity.h"
#include "core/project.h"
#include "mcp/server/indexes.h"
#include "mcp/server/textindex.h"
#include "mcp/server/worldlookup.h"
#include "mcp/tools/world/worldentities.h"
#include "mcp/tools/world/worldschema.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace ks::app {

namespace {

// The first three limits are handed to elideText, so that one long value cannot crowd out the rest
// of a reply.
constexpr qsizetype fieldValueLimit = 300;
constexpr qsizetype timedValueLimit = 120;
constexpr qsizetype categorySummaryLimit = 100;
// This one counts titles, not characters.
constexpr qsizetype listedMentions = 12;

// The category label is looked up in the entity's own project, because a library entity is filed
// in that library's taxonomy and not in the open project's.
void appendEntityHeader(const SourcedObject& sourced, const core::Entity& entity,
                        QStringList& lines)
{
    lines.append(QStringLiteral("# %1 (%2)").arg(entity.name(),
                                                categoryLabel(*sourced.project, entity)));
    if (!sourced.library.isEmpty())
        lines.append(QStringLiteral("From the mounted library '%1'.").arg(sourced.library));
}

void appendEntityFacts(const core::Project& open, const core::Entity& entity,
                       QStringList& lines)
{
    if (!entity.aliases().empty())
        lines.append(QStringLiteral("Aliases: %1").arg(joinSet(entity.aliases())));
    if (!entity.tags().empty())
        lines.append(QStringLiteral("Tags: %1").arg(joinSet(entity.tags())));
    // One known end is enough for the line; the other is written as "unknown". With just a birth
    // the line reads "Lifespan: (the date) -- unknown".
    if (entity.birthInstant() || entity.deathInstant()) {
        const core::Calendar& calendar = open.calendar();
        // The test is whether an instant is set, not whether it is non-zero, so minute 0 is
        // formatted as a date like any other.
        const auto side = [&calendar](std::optional<std::int64_t> instant) {
            return instant ? calendar.formatMinute(*instant) : QStringLiteral("unknown");
        };
        lines.append(QStringLiteral("Lifespan: %1 -- %2")
                         .arg(side(entity.birthInstant()), side(entity.deathInstant())));
    }
    if (!entity.gallery().empty())
        lines.append(
            QStringLiteral("Gallery: %1 image(s)").arg(QString::number(entity.gallery().size())));
}

// Gives the readable form of a stored reference. Text that does not parse as an id is shown as it
// stands; an id is looked up in the open project and its libraries, and a target that is gone or
// kept from AI gets a fixed phrase in place of its title.
QString referenceText(Workspace& workspace, const QString& stored)
{
    const core::ContentId id = parseObjectId(stored);
    if (id.isNull())
        return stored;
    const core::ContentObject* target =
        workspace.libraries().findObject(*workspace.project(), id);
    if (!target)
        return QStringLiteral("(missing reference)");
    if (target->aiExcluded())
        return QStringLiteral("(excluded from AI)");
    const QString title = objectTitle(target);
    // An untitled target falls back to the stored id, so the field line is not left blank.
    return title.isEmpty() ? stored : title;
}

// Works in two passes: first the fields the category defines, its inherited ones included, in the
// taxonomy's order and under their labels, then the remaining stored values under their raw keys.
// The heading is added last, so an entity without values gets no empty section.
void appendEntityFields(Workspace& workspace, const SourcedObject& sourced,
                        const core::Entity& entity, QStringList& lines)
{
    QStringList fieldLines;
    QSet<QString> definedKeys;
    for (const core::FieldDefinition& field :
         sourced.project->taxonomy().effectiveFields(entity.categoryId())) {
        // Remembered so that the second pass does not list the same value again under its key.
        definedKeys.insert(field.key());
        const auto value = entity.value(field.key());
        // A value of nothing but spaces counts as unset, in both passes.
        if (!value || value->trimmed().isEmpty())
            continue;
        // Only a defined field has a type, so references are resolved in this pass alone; an
        // undefined value that holds an id is printed as text.
        const QString shown = field.type() == core::FieldType::Reference
                                  ? referenceText(workspace, *value)
                                  : elideText(*value, fieldValueLimit);
        fieldLines.append(QStringLiteral("- %1: %2").arg(field.label(), shown));
    }
    // Values the category does not (or no longer) define are data too.
    for (const auto& [key, value] : entity.values()) {
        if (definedKeys.contains(key) || value.trimmed().isEmpty())
            continue;
        fieldLines.append(QStringLiteral("- %1: %2").arg(key, elideText(value, fieldValueLimit)));
    }
    if (fieldLines.isEmpty())
        return;
    lines.append(QStringLiteral("Fields:"));
    lines.append(fieldLines);
}

void appendStateOverTime(const core::Project& open, const SourcedObject& sourced,
                         const core::Entity& entity, QStringList& lines)
{
    if (entity.timedValues().empty())
        return;
    // Maps field keys to labels, since a timed value carries just the key. A key the category no
    // longer defines is not in the map and is shown as it is.
    QHash<QString, QString> labels;
    for (const core::FieldDefinition& field :
         sourced.project->taxonomy().effectiveFields(entity.categoryId()))
        labels.insert(field.key(), field.label());
    // Sorted in a copy, as the entity is only being read and its stored order must stay. The sort
    // is stable: for instants 20, 10, 10 the two at 10 keep their stored order and come before the
    // one at 20.
    std::vector<core::TimedValue> values = entity.timedValues();
    std::stable_sort(values.begin(), values.end(),
                     [](const core::TimedValue& a, const core::TimedValue& b) {
                         return a.instant < b.instant;
                     });
    lines.append(QStringLiteral("State over time:"));
    for (const core::TimedValue& value : values)
        lines.append(QStringLiteral("- %1: \"%2\" from %3")
                         .arg(labels.value(value.fieldKey, value.fieldKey),
                              elideText(value.value, timedValueLimit),
                              open.calendar().formatMinute(value.instant)));
}

// Lists the titles of the objects that mention the entity, taken from the finished text index, or
// from a direct search when there is no finished index and none of a large size is being built.
void appendMentions(Workspace& workspace, const core::Entity& entity, QStringList& lines)
{
    core::Project& open = *workspace.project();
    // The index's mentions once it is there. Until then (the first calls after the project
    // opened, while every text is still being read for it) the texts that hold the entity's
    // names are searched for this entity alone when they are few; in a large project that
    // search would read every text again on each call, so the line says the mentions are not
    // counted yet rather than make the agent wait or give a count that may be short.
    McpTextIndex* index = McpIndexes::findReady<McpTextIndex>(open);
    std::vector<core::ContentId> sources;
    if (index) {
        sources = index->mentionSources(workspace, entity.id());
    } else if (const McpTextIndex* building = McpIndexes::underWay<McpTextIndex>(open);
               building && building->textBytes() >= McpTextIndex::searchOneEntityBelowBytes) {
        lines.append(QStringLiteral("Mentioned in: not counted yet (the project's texts are "
                                    "still being read since it opened; ask again in a moment)."));
        return;
    } else {
        // Held until the search below is done, so that the index builds pause while this call
        // reads the texts.
        const McpIndexes::CallFirst first;
        sources = mentionSourcesOf(open, &workspace.libraries(), entity.id());
    }
    QStringList titles;
    for (const core::ContentId& sourceId : sources) {
        const core::ContentObject* source = workspace.libraries().findObject(open, sourceId);
        // A source that can no longer be found, or that is kept from AI, is left out, and the
        // count at the end of the line does not reveal it either.
        if (!source || source->aiExcluded())
            continue;
        const QString title = objectTitle(source);
        if (!title.isEmpty())
            titles.append(title);
    }
    if (titles.isEmpty())
        return;
    // With 15 titles the first 12 are kept and "+3 more" is appended. The number dropped has to be
    // taken before the list is cut.
    if (titles.size() > listedMentions) {
        const qsizetype dropped = titles.size() - listedMentions;
        titles = titles.mid(0, listedMentions);
        titles.append(QStringLiteral("+%1 more").arg(QString::number(dropped)));
    }
    lines.append(QStringLiteral("Mentioned in: %1.").arg(titles.join(QStringLiteral(", "))));
}

// The entities of the open project filed directly in the category, AI-excluded ones left
// out.
std::vector<const core::Entity*> entitiesFiledIn(const core::Project& project,
                                                 const core::ContentId& categoryId)
{
    std::vector<const core::Entity*> entities;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Entity || object->aiExcluded())
            continue;
        // The kind check above is what permits this cast.
        const auto* entity = static_cast<const core::Entity*>(object.get());
        if (entity->categoryId() == categoryId)
            entities.push_back(entity);
    }
    return entities;
}

// Writes one field as label, key and type, followed by the parts that apply. A required choice
// field labelled Rank, with key rank and options Low and High, goes on after its type with ",
// required -- options: Low, High". The key is shown because later calls may name the field by it.
QString fieldSchemaLine(const core::Category& category, const core::FieldDefinition& field)
{
    QString line = QStringLiteral("  - %1 [%2] (%3)")
                       .arg(field.label(), field.key(), core::fieldTypeToString(field.type()));
    if (field.isRequired())
        line += QStringLiteral(", required");
    if (field.type() == core::FieldType::Choice && !field.options().isEmpty())
        line += QStringLiteral(" -- options: %1").arg(field.options().join(QStringLiteral(", ")));
    // The fields passed in include inherited ones, so one that the category does not hold itself
    // must come from a category above it.
    if (!category.field(field.key()))
        line += QStringLiteral(" (inherited)");
    if (!field.description().isEmpty())
        line += QStringLiteral(" -- %1").arg(field.description());
    return line;
}

} // namespace

// Resolves the entity, then lets the helpers write the page section by section. Library entities
// can be read too: the header then names the library, and there is no refusal as in the tools that
// change objects.
McpToolResult getEntityTool(Workspace& workspace, const QJsonObject& arguments,
                            McpListReads& lists)
{
    const QString name = stringArgument(arguments, QStringLiteral("name"));
    const QString id = stringArgument(arguments, QStringLiteral("id"));
    if (name.isEmpty() && id.isEmpty())
        return {false, QStringLiteral("get_entity needs \"name\" (or \"id\").")};
    QString error;
    const SourcedObject sourced = resolveObject(workspace, {name, id, false, true, false}, error);
    if (!sourced.object)
        return {false, error};
    // The cast makes no check of its own: the request passed to resolveObject has to let nothing
    // but entities through.
    const auto& entity = static_cast<const core::Entity&>(*sourced.object);
    const core::Project& open = *workspace.project();
    QStringList lines;
    appendEntityHeader(sourced, entity, lines);
    appendEntityFacts(open, entity, lines);
    appendEntityFields(workspace, sourced, entity, lines);
    appendStateOverTime(open, sourced, entity, lines);
    appendMentions(workspace, entity, lines);
    // Recorded after the entity was found, so a failed lookup leaves no reading behind. Each list
    // is kept under the entity's id and its own name.
    for (const QString& list :
         {QStringLiteral("aliases"), QStringLiteral("tags"), QStringLiteral("timed_values")})
        lists.read({entity.id(), list}, entityListJson(list, entity));
    return {true, lines.join(QLatin1Char('\n'))};
}

// Lists the entities filed directly in one category of the open project, each with a shortened
// summary if it has one. A name shared by several categories is refused with their ids instead of
// one being picked.
McpToolResult listCategoryTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString name = stringArgument(arguments, QStringLiteral("category"));
    if (name.isEmpty())
        return {false, QStringLiteral("list_category needs \"category\".")};
    const core::Project& project = *workspace.project();
    const QString wanted = name.toLower();
    std::vector<const core::Category*> matches;
    for (const auto& [id, category] : project.taxonomy().categories())
        if (category.name().trimmed().toLower() == wanted)
            matches.push_back(&category);
    if (matches.empty())
        return {false, QStringLiteral("No category named '%1' exists.").arg(name)};
    if (matches.size() > 1) {
        QStringList ids;
        for (const core::Category* category : matches)
            ids.append(category->id().toString());
        return {false, QStringLiteral("The name '%1' matches %2 categories (ids: %3).")
                           .arg(name, QString::number(matches.size()),
                                ids.join(QStringLiteral(", ")))};
    }
    const core::Category& category = *matches.front();
    // Every object is looked at: the builds ahead, right after the project opened, stand still
    // meanwhile rather than share the processors and the memory with it.
    const McpIndexes::CallFirst first;
    QStringList lines;
    for (const core::Entity* entity : entitiesFiledIn(project, category.id())) {
        // A missing summary is treated like an empty one, and the line then holds just the name.
        const QString summary = elideText(
            entity->value(QStringLiteral("summary")).value_or(QString()), categorySummaryLimit);
        lines.append(summary.isEmpty()
                         ? QStringLiteral("- %1").arg(entity->name())
                         : QStringLiteral("- %1 -- %2").arg(entity->name(), summary));
    }
    if (lines.isEmpty())
        return {true, QStringLiteral("No entities in '%1' yet.").arg(category.name())};
    // Sorted before the heading is put in front, or the heading would be sorted in among the
    // entities. All lines start alike, so the names decide; the comparison is case-sensitive,
    // which puts "Zed" before "adam".
    std::sort(lines.begin(), lines.end());
    // The size is read before the heading is added, so it counts the entities alone.
    lines.prepend(QStringLiteral("Entities in '%1' (%2):")
                      .arg(category.name(), QString::number(lines.size())));
    return {true, lines.join(QLatin1Char('\n'))};
}

// Describes a category for an agent about to change it: parent, direct subcategories, number of
// entities and the fields in effect, own and inherited.
McpToolResult getCategoryTool(Workspace& workspace, const QJsonObject& arguments,
                              McpListReads& lists)
{
    const QString name = stringArgument(arguments, QStringLiteral("category"));
    if (name.isEmpty())
        return {false, QStringLiteral("get_category needs \"category\" (its name).")};
    const core::Project& project = *workspace.project();
    const core::Taxonomy& taxonomy = project.taxonomy();
    // A name that matches nothing has to end in a null pointer here, which the check below turns
    // into a refusal.
    const core::Category* category = taxonomy.find(findCategoryByName(taxonomy, name));
    if (!category)
        return {false, QStringLiteral("No category named '%1' exists.").arg(name)};
    QStringList lines{QStringLiteral("## Category: %1").arg(category->name())};
    // A top-level category has no parent to find and gets no such line.
    if (const core::Category* parent = taxonomy.find(category->parentId()))
        lines.append(QStringLiteral("- Parent: %1").arg(parent->name()));
    QStringList children;
    for (const core::Category* child : taxonomy.children(category->id()))
        children.append(child->name());
    if (!children.isEmpty()) {
        std::sort(children.begin(), children.end());
        lines.append(
            QStringLiteral("- Subcategories: %1").arg(children.join(QStringLiteral(", "))));
    }
    // Uses the same helper as listCategoryTool, so both give the same number: entities of
    // subcategories and those kept from AI are not counted.
    lines.append(QStringLiteral("- Entities: %1")
                     .arg(QString::number(entitiesFiledIn(project, category->id()).size())));
    const auto fields = taxonomy.effectiveFields(category->id());
    lines.append(QStringLiteral("- Fields (%1):").arg(QString::number(fields.size())));
    for (const core::FieldDefinition& field : fields) {
        lines.append(fieldSchemaLine(*category, field));
        // Inherited options are shown but not recorded, because addFieldTool looks for an existing
        // field in the category itself and merges with that one alone. The list name comes from
        // fieldOptionsList in both places, so the two records meet.
        if (field.type() == core::FieldType::Choice && category->field(field.key()))
            lists.read({category->id(), fieldOptionsList(field.key())},
                       mcpTextList(field.options()));
    }
    return {true, lines.join(QLatin1Char('\n'))};
}

} // namespace ks::app
