/*
 * Turns the arguments of a tool call into one object, category or field, or into an error text the
 * caller can act on. An id goes through parseObjectId and sourcedObject. A name goes through
 * sourcedObjectsNamed, which joins the open project's matches with a walk through the libraries,
 * and resolveObject then filters these by kind and AI exclusion and accepts exactly one. Failure
 * travels as null pointers plus a message, so callers test the pointers before they use the
 * object. The category and field helpers read the taxonomy directly but change it only by pushing
 * commands on the undo stack.
 */
#include "mcp/server/worldlookup.h"

#include "app/text/replyjson.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "core/codexcommands.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/undostack.h"
#include "mcp/server/documentlookup.h"
#include "mcp/server/indexes.h"
#include "mcp/server/nameindex.h"
#include "mcp/server/schema.h"

#include <QJsonArray>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace ks::app {

namespace {

QString kindWord(const ObjectQuery& query)
{
    return query.entityOnly ? QStringLiteral("entity") : QStringLiteral("object");
}

// Both sides of a comparison must pass through here. Only the ends are trimmed: " Old  Town "
// becomes "old  town", with its inner double space kept.
QString normalizedName(const QString& text)
{
    return text.trimmed().toLower();
}

// How many code units of the text may be kept when cutting at the limit without splitting
// a surrogate pair.
qsizetype safeCutLength(const QString& text, qsizetype limit)
{
    // Looks at the two units on either side of the cut. With a limit of 5, a high surrogate at 4
    // and its low half at 5, the cut moves back to 4. The size test comes first because it keeps
    // at(limit) within the text.
    if (limit > 0 && limit < text.size() && text.at(limit - 1).isHighSurrogate()
        && text.at(limit).isLowSurrogate())
        return limit - 1;
    return limit;
}

// What sourcedObjects gives, narrowed to the objects that nameMatches the needle: the open
// project's from its name index, the libraries' (few, and never edited here) by a walk.
std::vector<SourcedObject> sourcedObjectsNamed(Workspace& workspace, const QString& needle)
{
    // Needs an open project: the pointer is used without a test.
    core::Project& open = *workspace.project();
    std::vector<SourcedObject> found;
    // The empty third member is the library name, which marks the object as the open project's
    // own.
    for (core::ContentObject* object : projectObjectsNamed(open, needle))
        found.push_back({object, &open, {}});
    // With no library mounted the list keeps the order projectObjectsNamed gave it, so the sort
    // below is not needed.
    if (workspace.libraries().isEmpty())
        return found;
    for (const MountedLibrary& library : workspace.libraries().libraries()) {
        for (const auto& [id, object] : library.project->objects()) {
            if (!nameMatches(*object, needle))
                continue;
            // The object an id names is the open project's, else the first library's.
            SourcedObject sourced = sourcedObject(workspace, id);
            // The walk meets an id once in every library that holds it. Keeping only the copy that
            // sourcedObject settles on stops a shared id from being listed twice, which would make
            // its name look ambiguous.
            if (sourced.project == library.project.get())
                found.push_back(std::move(sourced));
        }
    }
    // The open project's matches come first and each library's after them, so the joined list has
    // to be put back in id order.
    std::sort(found.begin(), found.end(), [](const SourcedObject& a, const SourcedObject& b) {
        return a.object->id() < b.object->id();
    });
    return found;
}

} // namespace

QJsonObject objectSchema(const std::vector<PropertySpec>& properties,
                         const QStringList& required)
{
    QJsonObject members;
    for (const PropertySpec& spec : properties) {
        QJsonObject property{{QStringLiteral("type"), spec.type},
                             {QStringLiteral("description"), spec.description}};
        // A plain "array" keeps its type and gains string items. Types other than the two handled
        // here pass through as they were given.
        if (spec.type == QLatin1String("array")) {
            property.insert(QStringLiteral("items"),
                            QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}});
        } else if (spec.type == QLatin1String("objects")) {
            // "objects" is not a JSON-schema type, so this replaces the value stored under "type"
            // above.
            property.insert(QStringLiteral("type"), QStringLiteral("array"));
            property.insert(QStringLiteral("items"),
                            QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}});
        }
        members.insert(spec.name, property);
    }
    return mcpObjectSchema(members, required);
}

core::ContentId parseObjectId(const QString& text)
{
    // QUuid reads the first 36 digits and ignores whatever follows; an id with text around
    // it is not the id of anything.
    const bool plain = text.size() == 36;
    // Two braces around the 36 characters make 38.
    const bool braced = text.size() == 38 && text.front() == QLatin1Char('{')
                        && text.back() == QLatin1Char('}');
    if (!plain && !braced)
        return {};
    // Text of the right length that is not a UUID comes back from QUuid as the null UUID, so
    // callers need only test isNull.
    return core::ContentId(QUuid::fromString(text));
}

std::vector<SourcedObject> sourcedObjects(Workspace& workspace)
{
    std::vector<SourcedObject> all;
    for (const core::ContentId& id : workspace.libraries().allObjectIds(*workspace.project())) {
        SourcedObject sourced = sourcedObject(workspace, id);
        // Callers use both pointers, so an id that lacks either one is left out.
        if (sourced.object && sourced.project)
            all.push_back(std::move(sourced));
    }
    return all;
}

SourcedObject sourcedObject(Workspace& workspace, const core::ContentId& id)
{
    core::Project& open = *workspace.project();
    MountedLibraries& libraries = workspace.libraries();
    SourcedObject sourced{libraries.findObject(open, id), libraries.projectContaining(open, id),
                          {}};
    // Only a library's object gets a name here. The texts that describe an object take an empty
    // name to mean the open project.
    if (sourced.project && sourced.project != &open) {
        for (const MountedLibrary& library : libraries.libraries()) {
            // The library is recognised by the address of its project, not by its name.
            if (library.project.get() == sourced.project) {
                sourced.library = library.name;
                break;
            }
        }
    }
    return sourced;
}

bool nameMatches(const core::ContentObject& object, const QString& needle)
{
    if (!needle.isEmpty() && nameIsKey(objectTitle(&object), needle))
        return true;
    // Only entities have aliases, and the cast below is valid only once the kind is known.
    if (object.kind() != core::ObjectKind::Entity)
        return false;
    for (const QString& alias : static_cast<const core::Entity&>(object).aliases())
        if (nameIsKey(alias, needle))
            return true;
    return false;
}

std::vector<core::ContentObject*> projectObjectsNamed(core::Project& project,
                                                      const QString& needle)
{
    std::vector<core::ContentObject*> found;
    // While the index is still being made, right after the project opened, a walk through
    // every object answers sooner than waiting for it.
    if (const McpNameIndex* index = McpIndexes::findReady<McpNameIndex>(project)) {
        // The index only proposes ids. Each is looked up in the project again and its names
        // compared afresh, so an id that no longer resolves or no longer matches is dropped.
        for (const core::ContentId& id : index->candidates(needle))
            if (core::ContentObject* object = project.find(id); object && nameMatches(*object, needle))
                found.push_back(object);
        return found;
    }
    // A named variable, so that it lives until the walk has ended; a temporary would be gone
    // before the walk began.
    const McpIndexes::CallFirst first;
    projectObjectsWhere(project, [&needle](const core::ContentObject& object) {
        return nameMatches(object, needle);
    }, found);
    return found;
}

QString excludedMessage(const QString& name, bool forEditing)
{
    return forEditing ? QStringLiteral("'%1' is excluded from AI and cannot be changed.").arg(name)
                      : QStringLiteral("'%1' is excluded from AI.").arg(name);
}

// The project must be the one that holds the entity, since the category id is looked up in that
// project's own taxonomy.
QString categoryLabel(const core::Project& project, const core::Entity& entity)
{
    if (const core::Category* category = project.taxonomy().find(entity.categoryId()))
        return category->name();
    return QStringLiteral("uncategorized");
}

QString objectDescription(const SourcedObject& sourced)
{
    QString description;
    // Without a project there is no taxonomy to ask, so such an entity gets only its kind word.
    if (sourced.object->kind() == core::ObjectKind::Entity && sourced.project)
        description = QStringLiteral("entity in %1")
                          .arg(categoryLabel(*sourced.project,
                                             static_cast<const core::Entity&>(*sourced.object)));
    else
        description = core::objectKindToString(sourced.object->kind());
    if (!sourced.library.isEmpty())
        description += QStringLiteral(", library '%1'").arg(sourced.library);
    return description;
}

QString candidateLine(const SourcedObject& sourced)
{
    // One arg call with several values fills the places in a single pass, so a title that contains
    // "%2" is printed as it is.
    return QStringLiteral("- %1 (%2, id %3)")
        .arg(objectTitle(sourced.object), objectDescription(sourced),
             sourced.object->id().toString());
}

QString ambiguityMessage(const QString& name, const QString& kindWord,
                         const std::vector<SourcedObject>& matches)
{
    QString text = QStringLiteral("The name '%1' matches %2 %3s:\n")
                       .arg(name, QString::number(matches.size()), kindWord);
    for (const SourcedObject& match : matches) {
        // Only a call that may reach AI-excluded objects lists them; such an object is shown
        // by the name the caller typed and its id, never by its own title.
        if (match.object->aiExcluded()) {
            QString description = QStringLiteral("excluded from AI");
            if (!match.library.isEmpty())
                description += QStringLiteral(", library '%1'").arg(match.library);
            text += QStringLiteral("- %1 (%2, id %3)\n")
                        .arg(name, description, match.object->id().toString());
            continue;
        }
        text += candidateLine(match) + QLatin1Char('\n');
    }
    return text + QStringLiteral("Pass \"id\" with the one you mean.");
}

SourcedObject resolveById(Workspace& workspace, const ObjectQuery& query, QString& error)
{
    const core::ContentId id = parseObjectId(query.id);
    if (id.isNull()) {
        error = QStringLiteral("'%1' is not a valid id.").arg(query.id);
        return {};
    }
    SourcedObject sourced = sourcedObject(workspace, id);
    // Both pointers are tested before the object is first read below.
    if (!sourced.object || !sourced.project) {
        error = QStringLiteral("No %1 with id '%2' exists.").arg(kindWord(query), query.id);
        return {};
    }
    if (query.entityOnly && sourced.object->kind() != core::ObjectKind::Entity) {
        error = QStringLiteral("The id '%1' is not an entity.").arg(query.id);
        return {};
    }
    if (sourced.object->aiExcluded() && !query.includeExcluded) {
        // The id the caller sent, never the title: an object kept from AI must not give its
        // title away to whoever knows or guesses its id.
        error = excludedMessage(query.id, query.forEditing);
        return {};
    }
    return sourced;
}

SourcedObject resolveObject(Workspace& workspace, const ObjectQuery& query, QString& error)
{
    // An id that fails is not retried as a name, even when the call gave both.
    if (!query.id.isEmpty())
        return resolveById(workspace, query, error);
    // The name keeps the caller's capitals for the messages, while the needle is for matching: "
    // Anna " gives "Anna" and "anna".
    const QString name = query.name.trimmed();
    const QString needle = name.toLower();
    if (needle.isEmpty()) {
        // With the argument "source" the message asks for a non-empty "source" (or "source_id").
        error = query.argument.isEmpty()
                    ? QStringLiteral("A non-empty name is required.")
                    : QStringLiteral("A non-empty \"%1\" (or \"%1_id\") is required.")
                          .arg(query.argument);
        return {};
    }
    std::vector<SourcedObject> matches;
    bool excludedMatch = false;
    for (SourcedObject& candidate : sourcedObjectsNamed(workspace, needle)) {
        // The kind is tested before the exclusion, so an excluded document does not set
        // excludedMatch in a search for entities; that search then reports that no entity has the
        // name.
        if (query.entityOnly && candidate.object->kind() != core::ObjectKind::Entity)
            continue;
        // The object is remembered but not counted: one open and one excluded object of the same
        // name resolve to the open one.
        if (candidate.object->aiExcluded() && !query.includeExcluded) {
            excludedMatch = true;
            continue;
        }
        matches.push_back(std::move(candidate));
    }
    if (matches.size() == 1)
        return matches.front();
    if (matches.size() > 1) {
        error = ambiguityMessage(name, kindWord(query), matches);
        return {};
    }
    // Nothing usable matched. The refusal is given only when an excluded object had the name.
    error = excludedMatch
                ? excludedMessage(name, query.forEditing)
                : QStringLiteral("No %1 named '%2' exists.").arg(kindWord(query), name);
    return {};
}

core::ContentId findCategoryByName(const core::Taxonomy& taxonomy, const QString& name)
{
    const QString wanted = normalizedName(name);
    for (const auto& [id, category] : taxonomy.categories())
        if (normalizedName(category.name()) == wanted)
            return id;
    return {};
}

core::ContentId resolveCategory(core::Project& project, core::UndoStack& stack,
                                const QString& name, const core::ContentId& parentId)
{
    core::Taxonomy& taxonomy = project.taxonomy();
    // An existing category is returned as it stands: the parent is ignored and no summary field is
    // added to it.
    if (const core::ContentId found = findCategoryByName(taxonomy, name); !found.isNull())
        return found;
    core::Category category(core::ContentId::generate(), name.trimmed());
    if (!parentId.isNull() && taxonomy.find(parentId))
        category.setParentId(parentId);
    // The id is taken before the category is moved into its command; both the field command and
    // the caller need it afterwards.
    const core::ContentId id = category.id();
    // Pushed before the field command, which refers to this category by its id.
    stack.push(std::make_unique<core::AddCategoryCommand>(&taxonomy, std::move(category)));
    stack.push(std::make_unique<core::AddFieldCommand>(
        &taxonomy, id,
        core::FieldDefinition(QStringLiteral("summary"), QStringLiteral("Summary"),
                              core::FieldType::Text)));
    return id;
}

QString elideText(const QString& text, qsizetype limit)
{
    const QString simple = text.simplified();
    if (simple.size() <= limit)
        return simple;
    // The limit counts the kept text without the dots, so the result can be up to three longer.
    // "The old town" with a limit of 8 keeps "The old ", trims it and gives "The old...".
    return simple.left(safeCutLength(simple, limit)).trimmed() + QStringLiteral("...");
}

QString stringArgument(const QJsonObject& arguments, const QString& key)
{
    // A missing key reads as an undefined value, which also turns into the empty string.
    return arguments.value(key).toString().trimmed();
}

QString mcpScalarText(const QJsonValue& value)
{
    return jsonScalarText(value);
}

std::set<QString> stringSetArgument(const QJsonObject& arguments, const QString& key)
{
    // The set drops duplicates and sorts: ["b", " a", "b", 3] gives "3", "a", "b".
    std::set<QString> values;
    for (const QJsonValue element : arguments.value(key).toArray()) {
        const QString text = mcpScalarText(element).trimmed();
        if (!text.isEmpty())
            values.insert(text);
    }
    return values;
}

QString joinSet(const std::set<QString>& values)
{
    // The order is the set's own, by code unit, so "Zoe" comes before "anna". An empty set gives
    // an empty string.
    return QStringList(values.begin(), values.end()).join(QStringLiteral(", "));
}

QString libraryRefusal(const QString& title, const QString& library)
{
    return QStringLiteral("'%1' lives in the mounted library '%2'; this server edits only the "
                          "open project. Open the library as its own project to change it.")
        .arg(title, library);
}

std::optional<core::FieldType> fieldTypeByLabel(const core::Taxonomy& taxonomy,
                                                const core::ContentId& categoryId,
                                                const QString& label)
{
    const QString wanted = normalizedName(label);
    for (const core::FieldDefinition& field : taxonomy.effectiveFields(categoryId))
        if (normalizedName(field.label()) == wanted || normalizedName(field.key()) == wanted)
            return field.type();
    return std::nullopt;
}

std::optional<QString> ensureCategoryField(core::Project& project, core::UndoStack& stack,
                                           const core::ContentId& categoryId,
                                           const QString& label, core::FieldType type)
{
    core::Taxonomy& taxonomy = project.taxonomy();
    const QString wanted = normalizedName(label);
    for (const core::FieldDefinition& field : taxonomy.effectiveFields(categoryId)) {
        if (normalizedName(field.label()) != wanted && normalizedName(field.key()) != wanted)
            continue;
        // The field may have matched by its label while its key differs, so its own key is
        // returned and not the wanted text.
        if (field.type() == type)
            return field.key();
        // The first match decides. A clash of types ends here, so no second field of the same name
        // is added beside it.
        return std::nullopt;
    }
    // A blank label would give the new field an empty key.
    if (wanted.isEmpty())
        return std::nullopt;
    // " Eye Color " adds a field with the key "eye color" and the label "Eye Color". Both
    // normalize to the same text, so either spelling matches this field later.
    stack.push(std::make_unique<core::AddFieldCommand>(
        &taxonomy, categoryId, core::FieldDefinition(wanted, label.trimmed(), type)));
    return wanted;
}

} // namespace ks::app
