/*
 * Creates, updates and deletes objects of the open project for JSON tool calls, sending the
 * changes through the undo stack. An update runs in stages: the entity is looked up, the arguments
 * are parsed into one plan, the lists in it are merged with what others changed since the session
 * read them, and the plan is then turned into commands. Parsing and merging change the plan but
 * not the project, so a refusal in those stages leaves the project untouched. For merging, the
 * entity's lists and the ones sent are put into the same JSON form. Creating is more lenient: it
 * stores what it can and names what it left out.
 */
#include "mcp/tools/world/worldentities.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "app/text/entityreferences.h"
#include "app/world/worlddate.h"
#include "core/categorycommands.h"
#include "core/documentcommands.h"
#include "core/documentoutline.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "mcp/server/session.h"
#include "mcp/server/worldlookup.h"

#include <QJsonArray>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace ks::app {

namespace {

// A reference whose target name has already been looked up, so applying the update cannot fail on
// an unknown name.
struct ReferenceValue
{
    QString label;
    core::ContentId target;
};

// What one update_entity call asks for, read whole before anything changes.
struct EntityUpdate
{
    // Pairs are applied in order and not made unique: two JSON keys that differ just in outer
    // spaces are both kept, and the later one is written last.
    std::vector<std::pair<QString, QString>> fieldValues;
    // No value means that the call did not mention the list; an empty set means that it asked for
    // an empty list. Tags and timed values follow the same rule.
    std::optional<std::set<QString>> aliases;
    std::optional<std::set<QString>> tags;
    // The flag is needed because an empty date has two meanings. With "born" sent as an empty
    // string the flag is true and the date is to be cleared; with no "born" at all the flag is
    // false and the date stays.
    bool bornGiven = false;
    std::optional<std::int64_t> born;
    bool diedGiven = false;
    std::optional<std::int64_t> died;
    std::vector<ReferenceValue> references;
    std::optional<std::vector<core::TimedValue>> timedValues;
    // Empty means no rename; parsing refuses an empty "new_name", so the two cases cannot be
    // confused.
    QString newName;
    // Kept as a name and turned into an id while applying, because resolveCategory works with the
    // undo stack and parsing must not touch that.
    std::optional<QString> category;

    // Looks at the flags and not at the dates, so a call that just clears a birth date still
    // counts as a change. A member added to the struct must be tested here too, or a call that
    // sends nothing else is refused.
    bool isEmpty() const
    {
        return fieldValues.empty() && references.empty() && !aliases && !tags && !timedValues
               && !category && !bornGiven && !diedGiven && newName.isEmpty();
    }
};

// Stops a custom field from taking the name of an entity's own property, where the agent would
// believe it had changed the property. Case and outer spaces do not matter: " Born " matches
// "born".
bool isBuiltInEntityProperty(const QString& text)
{
    // Entries must be lower case, since the label is lowered before the search.
    static const QStringList names = {
        QStringLiteral("category"), QStringLiteral("name"),         QStringLiteral("new_name"),
        QStringLiteral("aliases"),  QStringLiteral("born"),         QStringLiteral("died"),
        QStringLiteral("tags"),     QStringLiteral("references"),   QStringLiteral("timed_values"),
        QStringLiteral("id"),       QStringLiteral("entity")};
    return names.contains(text.trimmed().toLower());
}

QString dateRefusal(const QString& text)
{
    return QStringLiteral("The date '%1' was not understood; use the project calendar (e.g. "
                          "\"25 Harvestmoon 1250\" or \"1250\").")
        .arg(text);
}

// Minutes on the project calendar; none when the text cannot be read.
std::optional<std::int64_t> worldMinute(const core::Calendar& calendar, const QString& text)
{
    const auto date = parseWorldDate(calendar, text);
    if (!date)
        return std::nullopt;
    return calendar.toMinute(*date);
}

// Checks the labels and collects the values without creating fields. It stops at the first refusal
// with earlier pairs already in the plan, so the caller must drop the plan when this returns
// false.
bool parseUserFields(const core::Project& project, const core::Entity& entity,
                     const QJsonObject& fields, EntityUpdate& out, QString& error)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString label = it.key().trimmed();
        if (label.isEmpty())
            continue;
        if (isBuiltInEntityProperty(label)) {
            error = QStringLiteral("'%1' is a built-in entity property, not a custom field; set it "
                                   "with update_entity's own argument (e.g. \"new_name\" to "
                                   "rename, \"category\" to move), not inside \"fields\".")
                        .arg(label);
            return false;
        }
        const auto type = fieldTypeByLabel(project.taxonomy(), entity.categoryId(), label);
        // A label the category does not know has no type and passes; ensureCategoryField deals
        // with it when the plan is applied. A known field must be a text field, because the value
        // is stored as text.
        if (type && *type != core::FieldType::Text) {
            error = QStringLiteral("Field '%1' exists with a non-text type; use \"references\" "
                                   "for a Reference field.")
                        .arg(label);
            return false;
        }
        // An empty value is kept and will overwrite the field with empty text, unlike in
        // create_entity, which skips it.
        out.fieldValues.emplace_back(label, mcpScalarText(it.value()).trimmed());
    }
    return true;
}

bool parseEntityRename(const core::Project& project, const core::Entity& entity,
                       const QJsonObject& arguments, EntityUpdate& out, QString& error)
{
    // Testing for the key separates a missing name, which is fine, from an empty one, which is
    // refused.
    if (arguments.contains(QStringLiteral("new_name"))) {
        const QString newName = stringArgument(arguments, QStringLiteral("new_name"));
        if (newName.isEmpty()) {
            error = QStringLiteral("\"new_name\" must be a non-empty name.");
            return false;
        }
        const QString wanted = newName.toLower();
        // Names must be unique among the project's entities regardless of case. The entity itself
        // is left out of the comparison, so changing "oak" to "Oak" is allowed, while another
        // entity called "OAK" blocks it.
        for (const auto& [id, object] : project.objects()) {
            if (object->kind() != core::ObjectKind::Entity || id == entity.id())
                continue;
            if (static_cast<const core::Entity&>(*object).name().trimmed().toLower() == wanted) {
                error = QStringLiteral("An entity named '%1' already exists.").arg(newName);
                return false;
            }
        }
        out.newName = newName;
    }
    if (arguments.contains(QStringLiteral("category"))) {
        const QString category = stringArgument(arguments, QStringLiteral("category"));
        if (category.isEmpty()) {
            error = QStringLiteral("\"category\" must be a non-empty category name.");
            return false;
        }
        out.category = category;
    }
    return true;
}

bool parseUserReferences(Workspace& workspace, const core::Entity& entity,
                         const QJsonObject& references, EntityUpdate& out, QString& error)
{
    const core::Taxonomy& taxonomy = workspace.project()->taxonomy();
    for (auto it = references.begin(); it != references.end(); ++it) {
        const QString label = it.key().trimmed();
        if (label.isEmpty())
            continue;
        const auto type = fieldTypeByLabel(taxonomy, entity.categoryId(), label);
        // As with text fields, an unknown label passes and a known one must have the matching
        // type.
        if (type && *type != core::FieldType::Reference) {
            error = QStringLiteral("Field '%1' exists but is not a Reference field.").arg(label);
            return false;
        }
        // An empty target is refused and not read as a wish to clear the reference.
        const QString targetName = mcpScalarText(it.value()).trimmed();
        if (targetName.isEmpty()) {
            error = QStringLiteral("The reference '%1' needs a target entity name.").arg(label);
            return false;
        }
        // Looking the target up now means that an unknown name stops the call before anything is
        // changed; resolveObject supplies the error text.
        const SourcedObject target =
            resolveObject(workspace, {targetName, {}, false, true, false}, error);
        if (!target.object)
            return false;
        out.references.push_back({label, target.object->id()});
    }
    return true;
}

// A date argument; a JSON number is read as a year.
bool parseLifespanDate(const core::Calendar& calendar, const QJsonValue& value,
                       std::optional<std::int64_t>& out, QString& error)
{
    // Blank text clears the date: the result is true with no value. Unreadable text also leaves no
    // value but returns false, so callers must go by the return value and not by the date.
    const QString text = mcpScalarText(value).trimmed();
    if (text.isEmpty()) {
        out.reset();
        return true;
    }
    out = worldMinute(calendar, text);
    if (!out) {
        error = dateRefusal(text);
        return false;
    }
    return true;
}

bool parseStringSet(const QJsonObject& arguments, const QString& key,
                    std::optional<std::set<QString>>& out, QString& error)
{
    // A single string is refused too and not taken as a list of one.
    if (!arguments.value(key).isArray()) {
        error = QStringLiteral("\"%1\" must be an array of strings.").arg(key);
        return false;
    }
    // The optional is filled even for an empty array, which is how the agent asks for an empty
    // list.
    out = stringSetArgument(arguments, key);
    return true;
}

bool parseTimedValues(const core::Calendar& calendar, const QJsonValue& value,
                      EntityUpdate& out, QString& error)
{
    if (!value.isArray()) {
        error = QStringLiteral("\"timed_values\" must be an array of {field, when, value} "
                               "objects.");
        return false;
    }
    // Values are collected locally and handed over once each element has been read, so a bad third
    // element does not leave the first two in the plan.
    std::vector<core::TimedValue> values;
    for (const QJsonValue element : value.toArray()) {
        // An element that is not an object turns into an empty object here and is then refused for
        // its missing field and date.
        const QJsonObject object = element.toObject();
        const QString field = stringArgument(object, QStringLiteral("field"));
        const QString when = mcpScalarText(object.value(QStringLiteral("when"))).trimmed();
        if (field.isEmpty() || when.isEmpty()) {
            error = QStringLiteral("Every timed value needs a non-empty \"field\" and \"when\".");
            return false;
        }
        const auto minute = worldMinute(calendar, when);
        if (!minute) {
            error = dateRefusal(when);
            return false;
        }
        // The field name is lowered to serve as the key. The value is neither trimmed nor checked,
        // so it may be empty.
        values.push_back(
            {field.toLower(), *minute, mcpScalarText(object.value(QStringLiteral("value")))});
    }
    out.timedValues = std::move(values);
    return true;
}

// Fills the plan in a fixed order and stops at the first refusal, so the agent gets one error at a
// time. Nothing is pushed on the undo stack here.
bool parseEntityUpdate(Workspace& workspace, const core::Entity& entity,
                       const QJsonObject& arguments, EntityUpdate& out, QString& error)
{
    const core::Project& project = *workspace.project();
    const core::Calendar& calendar = project.calendar();
    // Tests for the key and not for a useful value, because an empty date or an empty list is a
    // request in itself.
    const auto has = [&arguments](const char* key) {
        return arguments.contains(QLatin1String(key));
    };
    // A "fields" value that is not an object becomes an empty one and adds nothing; if the call
    // holds nothing else, it is later refused as having nothing to change.
    if (has("fields")
        && !parseUserFields(project, entity, arguments.value(QStringLiteral("fields")).toObject(),
                            out, error))
        return false;
    // Called without a test because it looks for its two keys itself.
    if (!parseEntityRename(project, entity, arguments, out, error))
        return false;
    if (has("references")
        && !parseUserReferences(workspace, entity,
                                arguments.value(QStringLiteral("references")).toObject(), out,
                                error))
        return false;
    if (has("born")) {
        // Set before parsing, so that blank text counts as given and clears the date.
        out.bornGiven = true;
        if (!parseLifespanDate(calendar, arguments.value(QStringLiteral("born")), out.born, error))
            return false;
    }
    if (has("died")) {
        out.diedGiven = true;
        if (!parseLifespanDate(calendar, arguments.value(QStringLiteral("died")), out.died, error))
            return false;
    }
    if (has("aliases") && !parseStringSet(arguments, QStringLiteral("aliases"), out.aliases, error))
        return false;
    if (has("tags") && !parseStringSet(arguments, QStringLiteral("tags"), out.tags, error))
        return false;
    if (has("timed_values")
        && !parseTimedValues(calendar, arguments.value(QStringLiteral("timed_values")), out,
                             error))
        return false;
    return true;
}

// Turns a checked plan into commands and collects a phrase for each kind of change for the answer.
// It has no refusal of its own, so whatever can be refused must be caught while parsing or
// merging.
McpToolResult applyEntityUpdate(core::Project& project, core::UndoStack& stack,
                                core::Entity& entity, const EntityUpdate& update)
{
    // Read before the rename, so the answer uses the name the entity had when the call came in.
    const QString oldName = entity.name();
    // Fields and references land on the category the entity had when the call began.
    const core::ContentId categoryId = entity.categoryId();
    QStringList parts;

    int fieldCount = 0;
    for (const auto& [label, value] : update.fieldValues) {
        // No key means that the label cannot be used as a text field; such a value is neither
        // stored nor counted.
        if (const auto key =
                ensureCategoryField(project, stack, categoryId, label, core::FieldType::Text)) {
            stack.push(std::make_unique<core::SetFieldValueCommand>(&entity, *key, value));
            ++fieldCount;
        }
    }
    if (fieldCount > 0)
        parts.append(QStringLiteral("%1 field(s)").arg(QString::number(fieldCount)));

    int referenceCount = 0;
    for (const ReferenceValue& reference : update.references) {
        if (const auto key = ensureCategoryField(project, stack, categoryId, reference.label,
                                                 core::FieldType::Reference)) {
            // The target's id is stored and not its name, so renaming the target does not break
            // the reference.
            stack.push(std::make_unique<core::SetFieldValueCommand>(
                &entity, *key, reference.target.toString()));
            ++referenceCount;
        }
    }
    if (referenceCount > 0)
        parts.append(QStringLiteral("%1 reference(s)").arg(QString::number(referenceCount)));

    if (update.aliases) {
        // Replaces the whole set. The count is that of the merged list: two aliases sent and one
        // kept from another program are reported as 3.
        stack.push(std::make_unique<core::SetEntityAliasesCommand>(&entity, *update.aliases));
        parts.append(QStringLiteral("%1 alias(es)").arg(QString::number(update.aliases->size())));
    }
    if (update.tags) {
        stack.push(std::make_unique<core::SetObjectTagsCommand>(&entity, *update.tags));
        parts.append(QStringLiteral("%1 tag(s)").arg(QString::number(update.tags->size())));
    }
    if (update.bornGiven || update.diedGiven) {
        // The command sets both dates at once, so a date that was not given is taken from the
        // entity. With just "died" sent, passing the plan's empty birth date would wipe the one on
        // record.
        stack.push(std::make_unique<core::SetEntityLifespanCommand>(
            &entity, update.bornGiven ? update.born : entity.birthInstant(),
            update.diedGiven ? update.died : entity.deathInstant()));
        parts.append(QStringLiteral("lifespan"));
    }
    if (update.timedValues) {
        stack.push(
            std::make_unique<core::SetEntityTimedValuesCommand>(&entity, *update.timedValues));
        parts.append(QStringLiteral("%1 timed value(s)")
                         .arg(QString::number(update.timedValues->size())));
    }
    if (!update.newName.isEmpty()) {
        stack.push(std::make_unique<core::SetEntityNameCommand>(&entity, update.newName));
        parts.append(QStringLiteral("renamed to '%1'").arg(update.newName));
    }
    if (update.category) {
        const core::ContentId target = resolveCategory(project, stack, *update.category, {});
        // Naming the category the entity is already in adds no move command and no phrase to the
        // answer.
        if (target != entity.categoryId()) {
            stack.push(std::make_unique<core::SetEntityCategoryCommand>(&entity, target));
            parts.append(QStringLiteral("moved to '%1'").arg(*update.category));
        }
    }
    // Reached when the call held something but no command for the entity came of it, for example a
    // category that is already the current one.
    if (parts.isEmpty())
        return {true, QStringLiteral("'%1' was already up to date; nothing changed.").arg(oldName)};
    return {true,
            QStringLiteral("Updated '%1': %2.").arg(oldName, parts.join(QStringLiteral(", ")))};
}

// Writes each value in the form that merging compares. The minute is written as decimal text,
// which timedValuesFromJson reads back, so the keys and the number format must be changed in both
// places.
QJsonArray timedValuesJson(const std::vector<core::TimedValue>& values)
{
    QJsonArray json;
    for (const core::TimedValue& value : values) {
        const QString when = QString::number(value.instant);
        // The id joins field and minute: "rank" at minute 1440 gives "rank@1440". The value is not
        // part of it, so editing the value keeps the id, while moving it to another minute makes a
        // new one.
        json.append(QJsonObject{{QStringLiteral("id"), value.fieldKey + u'@' + when},
                                {QStringLiteral("field"), value.fieldKey},
                                {QStringLiteral("when"), when},
                                {QStringLiteral("value"), value.value}});
    }
    return json;
}

// Reverses timedValuesJson. The id is dropped because it follows from the field and the minute.
std::vector<core::TimedValue> timedValuesFromJson(const QJsonArray& json)
{
    std::vector<core::TimedValue> values;
    for (const QJsonValue element : json) {
        const QJsonObject value = element.toObject();
        // toLongLong gives 0 for text that is not a number, with no error here, so the input must
        // have been written by timedValuesJson.
        values.push_back({value.value(QLatin1String("field")).toString(),
                          value.value(QLatin1String("when")).toString().toLongLong(),
                          value.value(QLatin1String("value")).toString()});
    }
    return values;
}

// Merges the aliases, tags and timed values the update sends with what another program
// changed in them since the session read them; false, with the refusal, when the changes
// overlap. The note tells what of the others' changes was kept.
bool mergeEntityLists(const Workspace& workspace, McpListReads& lists,
                      const core::Entity& entity, EntityUpdate& update, QString& note,
                      QString& error)
{
    const core::Calendar& calendar = workspace.project()->calendar();
    // Names a timed value for the note to the agent, turning the stored minute back into a
    // calendar date.
    const auto timedName = [&calendar](const QJsonValue& element) {
        const QJsonObject value = element.toObject();
        return QStringLiteral("%1 from %2")
            .arg(value.value(QLatin1String("field")).toString(),
                 calendar.formatMinute(value.value(QLatin1String("when")).toString().toLongLong()));
    };
    // Merges one list. On an overlap it sets the error and returns nothing; otherwise it adds to
    // the shared note and returns the elements to store.
    const auto merge = [&](const QString& list, const QJsonArray& given,
                           const McpElementName& name) -> std::optional<QJsonArray> {
        const QJsonArray current = entityListJson(list, entity);
        // The key joins entity and list name, so what was read of an entity's tags is kept apart
        // from what was read of its aliases.
        const McpListMerge merged =
            lists.merge(workspace, {entity.id(), list}, current, given, current);
        if (merged.overlaps) {
            error = changedMeanwhileRefusal(QStringLiteral("%1 — %2").arg(entity.name(), list));
            return std::nullopt;
        }
        note += mcpListMergeNote(merged, list, name);
        return merged.elements;
    };
    // Aliases and tags are both sets of text and share this path. The pointer lets the loop write
    // the merged set back into the plan.
    for (auto [list, set] : {std::pair{QStringLiteral("aliases"), &update.aliases},
                             std::pair{QStringLiteral("tags"), &update.tags}}) {
        // A list that the call did not send is not merged and stays as it is in the project.
        if (!*set)
            continue;
        const auto merged = merge(list, mcpTextList(**set), mcpElementText);
        // Aliases may already be merged into the plan when the tags are refused, so the caller
        // must drop the plan on false.
        if (!merged)
            return false;
        const std::vector<QString> texts = mcpTexts(*merged);
        *set = std::set<QString>(texts.begin(), texts.end());
    }
    if (update.timedValues) {
        const auto merged =
            merge(QStringLiteral("timed_values"), timedValuesJson(*update.timedValues), timedName);
        if (!merged)
            return false;
        update.timedValues = timedValuesFromJson(*merged);
    }
    return true;
}

} // namespace

// Gives the current list in the form that merging works on. A name other than "aliases" or "tags"
// yields the timed values, so callers must pass one of the three list names exactly.
QJsonArray entityListJson(const QString& list, const core::Entity& entity)
{
    if (list == QLatin1String("aliases"))
        return mcpTextList(entity.aliases());
    if (list == QLatin1String("tags"))
        return mcpTextList(entity.tags());
    return timedValuesJson(entity.timedValues());
}

McpToolResult createEntityTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString name = stringArgument(arguments, QStringLiteral("name"));
    const QString categoryName = stringArgument(arguments, QStringLiteral("category"));
    if (name.isEmpty() || categoryName.isEmpty())
        return {false, QStringLiteral("create_entity needs \"name\" and \"category\".")};
    core::Project& project = *workspace.project();
    core::UndoStack& stack = workspace.undoStack();
    const QString needle = name.toLower();
    // Objects of other kinds may share the name; just another entity blocks it. The name is
    // lowered first, so case does not make it different.
    for (const core::ContentObject* object : projectObjectsNamed(project, needle))
        if (object->kind() == core::ObjectKind::Entity)
            return {false, QStringLiteral("An entity named '%1' already exists.").arg(name)};

    // Resolved after the name check, because this call is given the undo stack and a refused
    // creation should leave nothing there.
    const core::ContentId categoryId = resolveCategory(project, stack, categoryName, {});
    auto created = std::make_unique<core::Entity>(core::ContentId::generate(), categoryId, name);
    // The plain pointer must be taken before ownership moves to the command below; the field
    // commands need it afterwards.
    core::Entity* entity = created.get();
    // Set directly on the entity before it joins the project, so the summary arrives with the
    // entity and has no undo step of its own.
    if (const QString summary = stringArgument(arguments, QStringLiteral("summary"));
        !summary.isEmpty())
        entity->setValue(QStringLiteral("summary"), summary);
    // The entity is added before its fields are set, so undoing in reverse order takes the field
    // values off first and the entity last.
    stack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(created)));

    int count = 0;
    // Every label that stores nothing is named with its reason, so that the agent is never
    // told a call succeeded whole when part of it was dropped.
    QStringList skipped;
    // Missing or malformed "fields" read as an empty object, and the entity is then created with 0
    // fields.
    const QJsonObject fields = arguments.value(QStringLiteral("fields")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const auto key =
            ensureCategoryField(project, stack, categoryId, it.key(), core::FieldType::Text);
        const QString value = mcpScalarText(it.value()).trimmed();
        if (key && !value.isEmpty()) {
            stack.push(std::make_unique<core::SetFieldValueCommand>(entity, *key, value));
            ++count;
            continue;
        }
        // The first reason that fits is reported: blank label, then wrong field type, then empty
        // value. A number field sent with an empty value is thus reported for its type.
        const QString label = it.key().trimmed();
        if (label.isEmpty())
            skipped.append(QStringLiteral("a field with an empty label"));
        else if (!key)
            skipped.append(
                QStringLiteral("'%1' is a %2 field (this tool stores text fields only)")
                    .arg(label, core::fieldTypeToString(
                                    fieldTypeByLabel(project.taxonomy(), categoryId, label)
                                        .value_or(core::FieldType::Text))));
        else
            skipped.append(QStringLiteral("'%1' has an empty value").arg(label));
    }
    // Leaving out some fields is still a success. With three fields sent and one of them empty,
    // the answer counts 2 and names the third.
    QString reply = QStringLiteral("Created entity '%1' (%2) with %3 field(s).")
                        .arg(name, categoryName, QString::number(count));
    if (!skipped.isEmpty())
        reply += QStringLiteral(" Not stored: %1.").arg(skipped.join(QStringLiteral("; ")));
    return {true, reply};
}

McpToolResult updateEntityTool(Workspace& workspace, const QJsonObject& arguments,
                               McpListReads& lists)
{
    const QString name = stringArgument(arguments, QStringLiteral("entity"));
    const QString id = stringArgument(arguments, QStringLiteral("id"));
    if (name.isEmpty() && id.isEmpty())
        return {false, QStringLiteral("update_entity needs \"entity\" (or \"id\").")};
    QString error;
    const SourcedObject sourced = resolveObject(workspace, {name, id, true, true, false}, error);
    if (!sourced.object)
        return {false, error};
    // The lookup can return an object from a mounted library, and those are not edited here, so
    // this check must come before parsing and applying.
    if (!sourced.library.isEmpty())
        return {false, libraryRefusal(objectTitle(sourced.object), sourced.library)};
    // No kind test is made here: the cast depends on the lookup above returning nothing but
    // entities.
    auto& entity = static_cast<core::Entity&>(*sourced.object);
    EntityUpdate update;
    if (!parseEntityUpdate(workspace, entity, arguments, update, error))
        return {false, error};
    // Tested after parsing, since a call may carry keys that add nothing to the plan, such as an
    // empty "fields" object.
    if (update.isEmpty())
        return {false, QStringLiteral("update_entity received nothing to change; pass \"fields\", "
                                      "\"aliases\", \"born\", \"died\", \"tags\", or "
                                      "\"references\".")};
    // The lists sent are the agent's as it read them: what another program changed in them
    // since stays.
    QString note;
    // Must run before applying, because the commands replace whole lists: an unmerged list would
    // remove what another program added in the meantime.
    if (!mergeEntityLists(workspace, lists, entity, update, note, error))
        return {false, error};
    McpToolResult result =
        applyEntityUpdate(*workspace.project(), workspace.undoStack(), entity, update);
    // The note follows the summary, so the agent learns that a list may now differ from the one it
    // sent.
    result.text += note;
    return result;
}

McpToolResult deleteObjectTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString name = stringArgument(arguments, QStringLiteral("name"));
    const QString id = stringArgument(arguments, QStringLiteral("id"));
    if (name.isEmpty() && id.isEmpty())
        return {false, QStringLiteral("delete_object needs \"name\" (or \"id\").")};
    QString error;
    const SourcedObject sourced = resolveObject(workspace, {name, id, true, false, false}, error);
    if (!sourced.object)
        return {false, error};
    // Title, id and kind are copied before the removal, because the answer needs them and the
    // object must not be used once it has been removed.
    const QString title = objectTitle(sourced.object);
    if (!sourced.library.isEmpty())
        return {false, libraryRefusal(title, sourced.library)};
    const core::ContentId objectId = sourced.object->id();
    const QString kind = core::objectKindToString(sourced.object->kind());
    core::Project& project = *workspace.project();
    QString tail;
    if (sourced.object->kind() == core::ObjectKind::Entity) {
        // Counted while the entity still exists. The references are not cleaned up, so deleting an
        // entity that two others refer to succeeds and the answer says that 2 are dangling.
        const auto references = findEntityReferences(project, objectId);
        if (!references.empty())
            tail = QStringLiteral(" %1 reference(s) to it elsewhere are now dangling.")
                       .arg(QString::number(references.size()));
    }
    if (sourced.object->kind() == core::ObjectKind::Document) {
        // Counted before the removal, since the command moves the children up and they could no
        // longer be found under this id.
        if (const std::size_t children = core::childDocuments(project, objectId).size())
            tail = QStringLiteral(" Its %1 child document(s) moved up to where it was.")
                       .arg(QString::number(children));
        // Documents need their own command because they can have children that have to be moved;
        // objects of other kinds are simply removed.
        workspace.undoStack().push(core::removeDocumentCommand(&project, objectId));
    } else {
        workspace.undoStack().push(
            std::make_unique<core::RemoveObjectCommand>(&project, objectId));
    }
    // The tail brings its own leading space and is empty when there is nothing to warn about. An
    // object is never both entity and document, so it holds one warning at most.
    return {true, QStringLiteral("Deleted the %1 '%2'.%3").arg(kind, title, tail)};
}

} // namespace ks::app
