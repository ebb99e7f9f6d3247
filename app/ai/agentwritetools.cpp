/*
 * Turns the model's write calls into commands on the project's undo stack. runAgentWriteTool
 * parses the arguments and picks a handler by tool name; the handler checks its arguments, finds
 * its targets by normalized name, pushes its commands and replies with a text for the model.
 * Refusals come before a handler's first push, so a refused call leaves project and undo stack as
 * they were. Handlers that can store a request in part say in the reply what was left out.
 */
#include "app/ai/agentwritetools.h"

#include "app/storage/spreadsheetfile.h"
#include "app/text/replyjson.h"
#include "app/world/worlddate.h"
#include "core/codexcommands.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "core/undostack.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

// Names and titles compare trimmed and lower-cased on both sides.
QString normalized(const QString& text)
{
    return text.trimmed().toLower();
}

// A value of another JSON type, such as a number, counts as missing and gives an empty string,
// which the handlers refuse for the names and titles they need.
QString stringArgument(const QJsonObject& arguments, const QString& key)
{
    const QJsonValue value = arguments.value(key);
    return value.isString() ? value.toString() : QString();
}

// Trimming here makes a name of nothing but white space empty, so the handlers' checks for empty
// text catch it too.
QString trimmedString(const QJsonObject& arguments, const QString& key)
{
    return stringArgument(arguments, key).trimmed();
}

QString trimmedScalar(const QJsonObject& arguments, const QString& key)
{
    return jsonScalarText(arguments.value(key)).trimmed();
}

// The text still reaches the model, but with ok false the act session neither rebuilds its
// snapshot nor emits changeApplied.
WriteToolResult refused(const QString& text)
{
    return {false, text};
}

WriteToolResult done(const QString& text)
{
    return {true, text};
}

QString excludedMessage(const QString& name)
{
    return u"'%1' is excluded from AI and cannot be changed."_s.arg(name);
}

QString dateMessage(const QString& which, const QString& text)
{
    return u"The %1 '%2' was not understood; use the project calendar (e.g. \"25 Harvestmoon "
           "1250\" or \"1250\")."_s
        .arg(which, text);
}

// Goes from text to a calendar date and from there to a minute count, the unit in which the
// handlers store and compare instants. None means that the text was not read as a date.
std::optional<std::int64_t> parseMinute(const core::Project& project, const QString& text)
{
    const std::optional<core::CalendarDate> date = parseWorldDate(project.calendar(), text);
    if (!date)
        return std::nullopt;
    return project.calendar().toMinute(*date);
}

// Returns the first match in the taxonomy's order. The callers read the id or name at once and do
// not keep the pointer across a push that may change the categories.
const core::Category* categoryNamed(const core::Project& project, const QString& name)
{
    const QString wanted = normalized(name);
    for (const auto& [id, category] : project.taxonomy().categories()) {
        if (normalized(category.name()) == wanted)
            return &category;
    }
    return nullptr;
}

} // namespace

// These names must agree with the table in runAgentWriteTool. The act session also uses this list
// to route calls: a tool that is only in the table would go to the read tools and be answered as
// unknown, and one that is only here would be refused as an unknown write tool. The "required"
// lists inform the model; the handlers check their arguments themselves.
std::vector<AiToolDefinition> agentWriteTools()
{
    return {
        {u"create_category"_s, u"Create a codex category. Args: name."_s,
         uR"({"type":"object","properties":{"name":{"type":"string"}},"required":["name"]})"_s},
        {u"create_entity"_s,
         u"Create a codex entity. Args: name, category, optional summary, optional fields "
         "object of label->value."_s,
         uR"({"type":"object","properties":{"name":{"type":"string"},)"
         uR"("category":{"type":"string"},"summary":{"type":"string"},)"
         uR"("fields":{"type":"object"}},"required":["name","category"]})"_s},
        {u"set_entity_field"_s,
         u"Set one field on an existing entity. Args: entity, field, value."_s,
         uR"({"type":"object","properties":{"entity":{"type":"string"},)"
         uR"("field":{"type":"string"},"value":{"type":"string"}},"required":["entity",)"
         uR"("field","value"]})"_s},
        {u"set_entity_aliases"_s, u"Replace an entity's aliases. Args: entity, aliases (array)."_s,
         uR"({"type":"object","properties":{"entity":{"type":"string"},)"
         uR"("aliases":{"type":"array","items":{"type":"string"}}},"required":["entity",)"
         uR"("aliases"]})"_s},
        {u"set_entity_lifespan"_s,
         u"Set an entity's birth/death dates in the project calendar. Args: entity, optional "
         "born, optional died."_s,
         uR"({"type":"object","properties":{"entity":{"type":"string"},)"
         uR"("born":{"type":"string"},"died":{"type":"string"}},"required":["entity"]})"_s},
        {u"create_document"_s,
         u"Create a document. Args: title, optional kind (prose|note|screenplay), optional body "
         "(Markdown; Fountain for screenplay)."_s,
         uR"({"type":"object","properties":{"title":{"type":"string"},)"
         uR"("kind":{"type":"string"},"body":{"type":"string"}},"required":["title"]})"_s},
        {u"set_document_body"_s, u"Replace a document's body. Args: title, body."_s,
         uR"({"type":"object","properties":{"title":{"type":"string"},)"
         uR"("body":{"type":"string"}},"required":["title","body"]})"_s},
        {u"set_document_title"_s, u"Rename a document. Args: title, new_title."_s,
         uR"({"type":"object","properties":{"title":{"type":"string"},)"
         uR"("new_title":{"type":"string"}},"required":["title","new_title"]})"_s},
        {u"create_timeline_event"_s,
         u"Create a timeline event dated in the project calendar. Args: title, when, optional "
         "until, description, participants (array of entity names)."_s,
         uR"({"type":"object","properties":{"title":{"type":"string"},)"
         uR"("when":{"type":"string"},"until":{"type":"string"},)"
         uR"("description":{"type":"string"},"participants":{"type":"array",)"
         uR"("items":{"type":"string"}}},"required":["title","when"]})"_s},
        {u"create_spreadsheet"_s,
         u"Create a spreadsheet. Args: title, optional headers (array), optional rows (array "
         "of arrays)."_s,
         uR"({"type":"object","properties":{"title":{"type":"string"},)"
         uR"("headers":{"type":"array","items":{"type":"string"}},"rows":{"type":"array",)"
         uR"("items":{"type":"array"}}},"required":["title"]})"_s},
    };
}

namespace {

// Finds an entity by its name or one of its aliases. The first match in object order ends the
// search even when it is excluded from AI, so a later entity of the same name is not used in its
// place. error is set only when null is returned.
core::Entity* findEntityForWrite(core::Project& project, const QString& name, QString& error)
{
    const QString wanted = normalized(name);
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Entity)
            continue;
        // The kind check above is what makes this static cast valid.
        auto& entity = static_cast<core::Entity&>(*object);
        const bool matches =
            normalized(entity.name()) == wanted
            || std::ranges::any_of(entity.aliases(), [&](const QString& alias) {
                   return normalized(alias) == wanted;
               });
        if (!matches)
            continue;
        if (entity.aiExcluded()) {
            error = excludedMessage(entity.name());
            return nullptr;
        }
        return &entity;
    }
    // createTimelineEvent compares against this exact sentence to tell a missing entity from an
    // excluded one, so the two wordings must change together.
    error = u"No entity named '%1' exists."_s.arg(name);
    return nullptr;
}

// Works like findEntityForWrite, but the title is the one thing compared. With equal titles the
// first document in object order is taken, and if that one is excluded the search ends there.
core::Document* findDocumentForWrite(core::Project& project, const QString& title,
                                     QString& error)
{
    const QString wanted = normalized(title);
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Document)
            continue;
        auto& document = static_cast<core::Document&>(*object);
        if (normalized(document.title()) != wanted)
            continue;
        if (document.aiExcluded()) {
            error = excludedMessage(document.title());
            return nullptr;
        }
        return &document;
    }
    error = u"No document titled '%1' exists."_s.arg(title);
    return nullptr;
}

// The key under which a value named fieldName is stored for an entity of the category: a
// matching text field of the category (inherited ones included), or a new text field added
// for it. None for a matching field of another type or a blank name.
std::optional<QString> resolveFieldForWrite(core::Project& project, core::UndoStack& undoStack,
                                            core::ContentId categoryId,
                                            const QString& fieldName)
{
    const QString wanted = normalized(fieldName);
    // Inherited fields count: a value stored under an inherited key belongs to that field,
    // and a new text field of the same key would silently retype it for this category.
    for (const core::FieldDefinition& field :
         project.taxonomy().effectiveFields(categoryId)) {
        // Either the label or the key will do, so the model can use the name shown to the writer
        // or the one under which the value is stored.
        if (normalized(field.label()) != wanted && normalized(field.key()) != wanted)
            continue;
        // A match of another type ends the search without a key, and no second text field is added
        // beside it under the same name.
        if (field.type() != core::FieldType::Text)
            return std::nullopt;
        return field.key();
    }
    if (wanted.isEmpty())
        return std::nullopt;
    // A category that does not exist takes no field; the value is still stored under the key.
    undoStack.push(std::make_unique<core::AddFieldCommand>(
        &project.taxonomy(), categoryId,
        core::FieldDefinition(wanted, fieldName.trimmed(), core::FieldType::Text)));
    // The same text that the new definition got as its key. For " Eye Color " the key is "eye
    // color" and the label "Eye Color", so a later write to "EYE COLOR" in an existing category
    // finds this field instead of adding another.
    return wanted;
}

// The type of the category's field that the name stands for (label or key); text when none.
core::FieldType fieldTypeNamed(const core::Project& project, const core::ContentId& categoryId,
                               const QString& fieldName)
{
    // Compares as resolveFieldForWrite does and takes the first match too, so the type named in a
    // reply is the one that made that function give no key.
    const QString wanted = normalized(fieldName);
    for (const core::FieldDefinition& field : project.taxonomy().effectiveFields(categoryId))
        if (normalized(field.label()) == wanted || normalized(field.key()) == wanted)
            return field.type();
    return core::FieldType::Text;
}

// The category of that name, created as a root with a "summary" field when absent.
core::ContentId ensureCategory(core::Project& project, core::UndoStack& undoStack,
                               const QString& name)
{
    // An existing category is used as it stands: its spelling is kept and no summary field is
    // added to it.
    if (const core::Category* existing = categoryNamed(project, name))
        return existing->id();
    // Generated up front because the category and the command that adds its field must carry the
    // same id.
    const core::ContentId id = core::ContentId::generate();
    undoStack.push(std::make_unique<core::AddCategoryCommand>(
        &project.taxonomy(), core::Category(id, name.trimmed())));
    // Pushed after the category, which has to exist before it can take a field. The key "summary"
    // is the one under which createEntity stores its summary argument.
    undoStack.push(std::make_unique<core::AddFieldCommand>(
        &project.taxonomy(), id,
        core::FieldDefinition(u"summary"_s, u"Summary"_s, core::FieldType::Text)));
    return id;
}

WriteToolResult createCategory(core::Project& project, core::UndoStack& undoStack,
                               const QJsonObject& arguments)
{
    const QString name = trimmedString(arguments, u"name"_s);
    if (name.isEmpty())
        return refused(u"create_category needs a non-empty \"name\"."_s);
    // Asked here although ensureCategory looks as well, because that function does not tell
    // whether it created anything. The reply uses the stored spelling: a request for "places" is
    // told that 'Places' exists. Nothing is pushed, yet the call counts as done, since the model
    // has what it wanted.
    if (const core::Category* existing = categoryNamed(project, name))
        return done(u"Category '%1' already exists."_s.arg(existing->name()));
    ensureCategory(project, undoStack, name);
    return done(u"Created category '%1'."_s.arg(name));
}

WriteToolResult createEntity(core::Project& project, core::UndoStack& undoStack,
                             const QJsonObject& arguments)
{
    const QString name = trimmedString(arguments, u"name"_s);
    const QString categoryName = trimmedString(arguments, u"category"_s);
    if (name.isEmpty() || categoryName.isEmpty())
        return refused(u"create_entity needs \"name\" and \"category\"."_s);
    QString ignored;
    // The lookup includes aliases, so a name can also be refused because another entity bears it
    // as an alias.
    if (findEntityForWrite(project, name, ignored))
        return refused(u"An entity named '%1' already exists."_s.arg(name));

    // Comes after the refusals because it may push commands; done earlier, a refused call could
    // leave a new category behind.
    const core::ContentId categoryId = ensureCategory(project, undoStack, categoryName);
    auto created = std::make_unique<core::Entity>(core::ContentId::generate(), categoryId, name);
    // Set before the entity is added, so the summary is part of the add command and needs no
    // command of its own.
    if (const QString summary = trimmedString(arguments, u"summary"_s); !summary.isEmpty())
        created->setValue(u"summary"_s, summary);
    // Taken before the move, which leaves created empty. The field commands below need the address
    // of the entity that was handed over.
    core::Entity* entity = created.get();
    undoStack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(created)));

    int fieldCount = 0;
    // Every label that stores nothing is named with its reason, so that the model is never
    // told a call succeeded whole when part of it was dropped.
    QStringList skipped;
    // Gives an empty object when the argument is missing or is not an object, and the loop then
    // does nothing.
    const QJsonObject fields = arguments.value(u"fields"_s).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // May push a new text field for the whole category, which has to be in place before the
        // value stored under its key.
        const std::optional<QString> key =
            resolveFieldForWrite(project, undoStack, categoryId, it.key());
        const QString value = jsonScalarText(it.value()).trimmed();
        if (key && !value.isEmpty()) {
            undoStack.push(std::make_unique<core::SetFieldValueCommand>(entity, *key, value));
            ++fieldCount;
            continue;
        }
        // The empty label is tested first because it gives no key either and would otherwise be
        // reported as a field of the wrong type. For text fields, {"Age": "30", "Home": ""} ends
        // as 1 field stored and the note that 'Home' has an empty value.
        const QString label = it.key().trimmed();
        if (label.isEmpty())
            skipped.append(u"a field with an empty label"_s);
        else if (!key)
            skipped.append(u"'%1' is a %2 field (only text fields can be set this way)"_s.arg(
                label, core::fieldTypeToString(fieldTypeNamed(project, categoryId, label))));
        else
            skipped.append(u"'%1' has an empty value"_s.arg(label));
    }
    QString reply = u"Created entity '%1' (%2) with %3 field(s)."_s.arg(
        name, categoryName, QString::number(fieldCount));
    if (!skipped.isEmpty())
        reply += u" Not stored: %1."_s.arg(skipped.join(u"; "_s));
    return done(reply);
}

WriteToolResult setEntityField(core::Project& project, core::UndoStack& undoStack,
                               const QJsonObject& arguments)
{
    const QString entityName = trimmedString(arguments, u"entity"_s);
    const QString field = trimmedString(arguments, u"field"_s);
    // Not tested for being empty: the entity and the field are what the call must name, and an
    // empty value goes to the command as it is.
    const QString value = trimmedScalar(arguments, u"value"_s);
    if (entityName.isEmpty() || field.isEmpty())
        return refused(u"set_entity_field needs \"entity\" and \"field\"."_s);
    QString error;
    core::Entity* entity = findEntityForWrite(project, entityName, error);
    if (!entity)
        return refused(error);
    // When the category has no such field, this adds one for all its entities, and the value
    // follows as a second command.
    const std::optional<QString> key =
        resolveFieldForWrite(project, undoStack, entity->categoryId(), field);
    // The field name is known not to be blank here, so a missing key means that a field of another
    // type matched.
    if (!key) {
        return refused(
            u"Field '%1' exists with a non-text type; it cannot be set this way."_s.arg(field));
    }
    undoStack.push(std::make_unique<core::SetFieldValueCommand>(entity, *key, value));
    return done(u"Set %1's '%2' to \"%3\"."_s.arg(entity->name(), field, value));
}

WriteToolResult setEntityAliases(core::Project& project, core::UndoStack& undoStack,
                                 const QJsonObject& arguments)
{
    const QString entityName = trimmedString(arguments, u"entity"_s);
    if (entityName.isEmpty())
        return refused(u"set_entity_aliases needs \"entity\"."_s);
    QString error;
    core::Entity* entity = findEntityForWrite(project, entityName, error);
    if (!entity)
        return refused(error);
    // The set drops exact repeats and sorts what is left, but it keeps different spellings:
    // ["Bob", " Bob ", "", "bob"] gives two aliases, "Bob" and "bob".
    std::set<QString> aliases;
    for (const QJsonValue& element : arguments.value(u"aliases"_s).toArray()) {
        const QString alias = jsonScalarText(element).trimmed();
        if (!alias.isEmpty())
            aliases.insert(alias);
    }
    // Counted before the set is moved into the command, after which its size could no longer be
    // relied on. The command replaces the old aliases as a whole, so an empty array removes them.
    const auto count = aliases.size();
    undoStack.push(std::make_unique<core::SetEntityAliasesCommand>(entity, std::move(aliases)));
    return done(u"Set %1 alias(es) on '%2'."_s.arg(QString::number(count), entity->name()));
}

WriteToolResult setEntityLifespan(core::Project& project, core::UndoStack& undoStack,
                                  const QJsonObject& arguments)
{
    const QString entityName = trimmedString(arguments, u"entity"_s);
    if (entityName.isEmpty())
        return refused(u"set_entity_lifespan needs \"entity\"."_s);
    QString error;
    core::Entity* entity = findEntityForWrite(project, entityName, error);
    if (!entity)
        return refused(error);

    // The command sets both instants together, so they start from the entity's present ones. A
    // call that gives just "died" thus keeps the birth date.
    std::optional<std::int64_t> birth = entity->birthInstant();
    std::optional<std::int64_t> death = entity->deathInstant();
    if (const QString born = trimmedScalar(arguments, u"born"_s); !born.isEmpty()) {
        birth = parseMinute(project, born);
        if (!birth)
            return refused(dateMessage(u"birth date"_s, born));
    }
    // A date that cannot be read refuses the whole call, even when "born" was fine. Neither is
    // stored until both have been checked.
    if (const QString died = trimmedScalar(arguments, u"died"_s); !died.isEmpty()) {
        death = parseMinute(project, died);
        if (!death)
            return refused(dateMessage(u"death date"_s, died));
    }
    undoStack.push(std::make_unique<core::SetEntityLifespanCommand>(entity, birth, death));
    return done(u"Set the lifespan of '%1'."_s.arg(entity->name()));
}

WriteToolResult createDocument(core::Project& project, core::UndoStack& undoStack,
                               const QJsonObject& arguments)
{
    const QString title = trimmedString(arguments, u"title"_s);
    if (title.isEmpty())
        return refused(u"create_document needs a non-empty \"title\"."_s);
    const QString kindText = trimmedString(arguments, u"kind"_s).toLower();
    // Stands when no kind is given. An unknown kind is refused rather than turned into prose, so
    // the model can correct it.
    core::DocumentKind kind = core::DocumentKind::Prose;
    if (kindText == u"screenplay"_s)
        kind = core::DocumentKind::Screenplay;
    else if (kindText == u"note"_s)
        kind = core::DocumentKind::Note;
    else if (!kindText.isEmpty() && kindText != u"prose"_s)
        return refused(
            u"Unknown document kind '%1' (use prose, note, or screenplay)."_s.arg(kindText));

    auto document = std::make_unique<core::Document>(core::ContentId::generate(), kind, title);
    // Taken untrimmed, unlike the title, because white space at the ends of a text can carry
    // meaning in Markdown.
    const QString body = stringArgument(arguments, u"body"_s);
    // Filled in before the document is added, so a single undo command covers the document and its
    // text.
    if (!body.isEmpty())
        document->setBody(body);
    undoStack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(document)));
    // The number counts UTF-16 units, as QString does, so a character outside the basic plane,
    // such as most emoji, counts as two.
    return done(u"Created the %1 document '%2' (%3 characters)."_s.arg(
        kindText.isEmpty() ? u"prose"_s : kindText, title, QString::number(body.size())));
}

WriteToolResult setDocumentBody(core::Project& project, core::UndoStack& undoStack,
                                const QJsonObject& arguments)
{
    const QString title = trimmedString(arguments, u"title"_s);
    if (title.isEmpty())
        return refused(u"set_document_body needs \"title\"."_s);
    QString error;
    core::Document* document = findDocumentForWrite(project, title, error);
    if (!document)
        return refused(error);
    // Untrimmed, as in createDocument, so the stored text is exactly what the model sent.
    const QString body = stringArgument(arguments, u"body"_s);
    undoStack.push(std::make_unique<core::SetDocumentBodyCommand>(document, body));
    return done(u"Replaced the body of '%1' (%2 characters)."_s.arg(
        document->title(), QString::number(body.size())));
}

WriteToolResult setDocumentTitle(core::Project& project, core::UndoStack& undoStack,
                                 const QJsonObject& arguments)
{
    const QString title = trimmedString(arguments, u"title"_s);
    const QString newTitle = trimmedString(arguments, u"new_title"_s);
    if (title.isEmpty() || newTitle.isEmpty())
        return refused(u"set_document_title needs \"title\" and \"new_title\"."_s);
    QString error;
    core::Document* document = findDocumentForWrite(project, title, error);
    if (!document)
        return refused(error);
    undoStack.push(std::make_unique<core::SetDocumentTitleCommand>(document, newTitle));
    // Uses the title from the request, since the document's own title is what the command above
    // changes.
    return done(u"Renamed '%1' to '%2'."_s.arg(title, newTitle));
}

WriteToolResult createTimelineEvent(core::Project& project, core::UndoStack& undoStack,
                                    const QJsonObject& arguments)
{
    const QString title = trimmedString(arguments, u"title"_s);
    const QString when = trimmedScalar(arguments, u"when"_s);
    if (title.isEmpty() || when.isEmpty())
        return refused(u"create_timeline_event needs \"title\" and \"when\"."_s);
    // Read before anything is pushed, so that a start date that cannot be understood does not
    // leave a new, empty timeline in the project.
    const std::optional<std::int64_t> start = parseMinute(project, when);
    if (!start)
        return refused(dateMessage(u"date"_s, when));

    // Starts as the null id and stays so when the project has no timeline. Otherwise the first one
    // in object order takes the event.
    core::ContentId timelineId;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() == core::ObjectKind::Timeline) {
            timelineId = id;
            break;
        }
    }
    // The timeline is added before the event, which refers to it by this id.
    if (timelineId.isNull()) {
        timelineId = core::ContentId::generate();
        undoStack.push(std::make_unique<core::AddObjectCommand>(
            &project, std::make_unique<core::Timeline>(timelineId, u"Timeline"_s)));
    }

    auto event =
        std::make_unique<core::TimelineEvent>(core::ContentId::generate(), timelineId, title);
    event->setStartMinute(*start);
    // Whatever is left out of the event is named with its reason, so that the model is never
    // told the event was stored whole when part of it was dropped.
    QStringList skipped;
    // A bad end date does not refuse the call, as a bad start does: the event is still created,
    // just without a duration. With the start at minute 1000, an end at 1600 gives a duration of
    // 600, while an end at 1000 is left out and reported.
    if (const QString until = trimmedScalar(arguments, u"until"_s); !until.isEmpty()) {
        const std::optional<std::int64_t> end = parseMinute(project, until);
        if (!end)
            skipped.append(u"the end date '%1' (not a date of the project calendar)"_s.arg(until));
        else if (*end <= *start)
            skipped.append(u"the end date '%1' (not after the start)"_s.arg(until));
        else
            event->setDurationMinutes(*end - *start);
    }
    if (const QString description = trimmedString(arguments, u"description"_s);
        !description.isEmpty())
        event->setDescription(description);
    std::vector<core::ContentId> participants;
    const QJsonValue given = arguments.value(u"participants"_s);
    // A missing key and an explicit null both mean that there are no participants. Anything else
    // that is not an array is reported here, because toArray below would turn it into an empty
    // list without a word.
    if (!given.isUndefined() && !given.isNull() && !given.isArray())
        skipped.append(u"the participants (not a list of entity names)"_s);
    for (const QJsonValue& element : given.toArray()) {
        const QString name = jsonScalarText(element).trimmed();
        QString ignored;
        if (name.isEmpty())
            continue;
        const core::Entity* entity = findEntityForWrite(project, name, ignored);
        if (!entity) {
            // findEntityForWrite gives null for two reasons and tells them apart only by its text,
            // so the sentence is rebuilt here with the same name and compared.
            const bool excluded = ignored != u"No entity named '%1' exists."_s.arg(name);
            skipped.append(excluded ? u"the participant '%1' (excluded from AI)"_s.arg(name)
                                    : u"the participant '%1' (no entity of that name)"_s.arg(name));
            continue;
        }
        // The event keeps ids, so a participant given by an alias is stored as the entity itself.
        participants.push_back(entity->id());
    }
    if (!participants.empty())
        event->setParticipants(std::move(participants));
    undoStack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(event)));
    QString reply = u"Created the event '%1' at %2."_s.arg(title, when);
    if (!skipped.isEmpty())
        reply += u" Not stored: %1."_s.arg(skipped.join(u"; "_s));
    return done(reply);
}

WriteToolResult createSpreadsheet(core::Project& project, core::UndoStack& undoStack,
                                  const QJsonObject& arguments)
{
    const QString title = trimmedString(arguments, u"title"_s);
    if (title.isEmpty())
        return refused(u"create_spreadsheet needs a non-empty \"title\"."_s);
    const QJsonArray headers = arguments.value(u"headers"_s).toArray();
    const QJsonArray rows = arguments.value(u"rows"_s).toArray();

    // The sheet is as wide as its widest line, and a row that is not an array counts as one cell.
    // With 3 headers and the rows [[1,2,3,4],"x"], there are 4 columns, the data starts at row 1
    // and the sheet has 3 rows, with "x" at row 2, column 0.
    qsizetype columns = headers.size();
    for (const QJsonValue& row : rows)
        columns = std::max(columns, row.isArray() ? row.toArray().size() : qsizetype(1));
    // Without headers and rows the sheet still gets one column and, below, one row.
    columns = std::max(columns, qsizetype(1));
    const int firstDataRow = headers.isEmpty() ? 0 : 1;
    const qsizetype rowCount = std::max(rows.size() + firstDataRow, qsizetype(1));
    // Checked on the wide counts, before the sheet is built and before they are narrowed to 32
    // bits.
    if (const auto problem = spreadsheetSizeProblem(
            rowCount, columns, u"these headers and rows need %1 rows and %2 columns."_s))
        return refused(*problem);

    auto sheet = std::make_unique<core::Spreadsheet>(core::ContentId::generate(), title);
    sheet->setRowCount(std::uint32_t(rowCount));
    sheet->setColumnCount(std::uint32_t(columns));
    const auto setCell = [&](qsizetype row, qsizetype column, const QJsonValue& value) {
        const QString text = jsonScalarText(value).trimmed();
        // Cells with empty text are not set at all, but they still count towards the width and
        // height worked out above.
        if (!text.isEmpty())
            sheet->setCellText(int(row), int(column), text);
    };
    for (qsizetype column = 0; column < headers.size(); ++column)
        setCell(0, column, headers.at(column));
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const QJsonValue row = rows.at(index);
        // Wraps a lone value in an array, in line with the one column counted for such a row
        // above.
        const QJsonArray cells = row.isArray() ? row.toArray() : QJsonArray{row};
        for (qsizetype column = 0; column < cells.size(); ++column)
            setCell(firstDataRow + index, column, cells.at(column));
    }
    // This check needs the finished sheet, cell texts included. The sheet has not been pushed yet,
    // so on a refusal it is simply destroyed with its unique_ptr.
    if (const auto problem = spreadsheetFileProblem(*sheet))
        return refused(u"Nothing was created: %1"_s.arg(*problem));
    undoStack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(sheet)));
    // The number leaves out the header row, so it can be one less than the sheet's own row count.
    return done(u"Created the spreadsheet '%1' (%2 rows)."_s.arg(
        title, QString::number(rows.size())));
}

} // namespace

// Opens no macro of its own. One call may push several commands, such as a category, its field and
// an entity, and they undo together because the act session keeps its macro open around them.
WriteToolResult runAgentWriteTool(core::Project& project, core::UndoStack& undoStack,
                                  const AiToolCall& call)
{
    const QJsonDocument parsed = extractJsonFromReply(call.arguments, JsonShape::Object);
    // The read tools treat unusable arguments as empty; here the call is refused before a handler
    // sees it. An empty object does pass, and the handler then names what it lacks.
    if (!parsed.isObject())
        return refused(u"The arguments for %1 were not a JSON object."_s.arg(call.name));
    const QJsonObject arguments = parsed.object();

    using Tool = WriteToolResult (*)(core::Project&, core::UndoStack&, const QJsonObject&);
    // The handlers share one signature so that they fit this table. A new tool needs a row here
    // and a definition in agentWriteTools.
    static const std::pair<QString, Tool> tools[] = {
        {u"create_category"_s, &createCategory},
        {u"create_entity"_s, &createEntity},
        {u"set_entity_field"_s, &setEntityField},
        {u"set_entity_aliases"_s, &setEntityAliases},
        {u"set_entity_lifespan"_s, &setEntityLifespan},
        {u"create_document"_s, &createDocument},
        {u"set_document_body"_s, &setDocumentBody},
        {u"set_document_title"_s, &setDocumentTitle},
        {u"create_timeline_event"_s, &createTimelineEvent},
        {u"create_spreadsheet"_s, &createSpreadsheet},
    };
    // Tool names must match exactly, case included, unlike the names of entities and documents.
    for (const auto& [name, tool] : tools) {
        if (name == call.name)
            return tool(project, undoStack, arguments);
    }
    return refused(u"Unknown write tool '%1'."_s.arg(call.name));
}

} // namespace ks::app
