#pragma once
// What every world (codex) tool shares: the input schema builder, the lookup that turns the
// "name" or "id" of a call into exactly one object of the open project or of a mounted
// library, categories and fields by name, argument readers and the texts that list objects.
// Nothing here keeps state between calls: a reload may replace every object, so each call
// looks its objects up afresh.

#include "core/id.h"
#include "core/taxonomy.h"
#include "mcp/server/server.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

namespace ks::core {
class ContentObject;
class Entity;
class Project;
class UndoStack;
} // namespace ks::core

namespace ks::app {

class Workspace;

// One argument of a tool's input schema. The type is a JSON-schema type, "array" for an
// array of strings, or "objects" for an array of objects.
struct PropertySpec
{
    QString name;
    QString type;
    QString description;
};

// What a tool call names. The flags: the call means to change the object (only the wording
// of the AI-exclusion refusal depends on it), only entities qualify, objects excluded from
// AI qualify too.
struct ObjectQuery
{
    QString name;
    QString id;
    bool forEditing = false;
    bool entityOnly = false;
    bool includeExcluded = false;
    // The argument the name came from ("source", "target"): a call that gave neither it nor
    // its "_id" form is told which one is missing.
    QString argument = {};
};

// An object with the project that holds it; the library name is empty for the open
// project's own objects. Valid within one call only.
struct SourcedObject
{
    core::ContentObject* object = nullptr;
    core::Project* project = nullptr;
    QString library;
};

QJsonObject objectSchema(const std::vector<PropertySpec>& properties,
                         const QStringList& required);

// The one object the query names; on failure null pointers and the message in error (which
// is left alone on success). An id, when given, decides alone. Objects excluded from AI
// never make a name ambiguous and are never named in a message the caller did not type.
SourcedObject resolveObject(Workspace& workspace, const ObjectQuery& query, QString& error);
SourcedObject resolveById(Workspace& workspace, const ObjectQuery& query, QString& error);

// Every object of the open project and its libraries, once each, in id order; an id held
// by both is the open project's object.
std::vector<SourcedObject> sourcedObjects(Workspace& workspace);
SourcedObject sourcedObject(Workspace& workspace, const core::ContentId& id);

// Whether the object's title, or an entity's alias, trimmed and lower-cased equals the
// needle (already trimmed and lower-cased).
bool nameMatches(const core::ContentObject& object, const QString& needle);
// The objects of the open project (libraries left out) that nameMatches the needle, in id
// order.
std::vector<core::ContentObject*> projectObjectsNamed(core::Project& project,
                                                      const QString& needle);

QString excludedMessage(const QString& name, bool forEditing);
QString ambiguityMessage(const QString& name, const QString& kindWord,
                         const std::vector<SourcedObject>& matches);
QString candidateLine(const SourcedObject& sourced);
// "entity in Characters", "document", plus ", library 'Lore'" for a library object.
QString objectDescription(const SourcedObject& sourced);
// The name of the entity's category in that project, or "uncategorized".
QString categoryLabel(const core::Project& project, const core::Entity& entity);

// An id written with or without braces and nothing else around it; the null id otherwise
// (the nil UUID included).
core::ContentId parseObjectId(const QString& text);

// The first category in id order whose trimmed name equals the name without regard to
// case; the null id when none does.
core::ContentId findCategoryByName(const core::Taxonomy& taxonomy, const QString& name);
// The category of that name; when none exists, pushes a new one (under the parent when the
// parent exists, else at the top level) with its text field "Summary".
core::ContentId resolveCategory(core::Project& project, core::UndoStack& stack,
                                const QString& name, const core::ContentId& parentId);

// White space simplified; a text longer than the limit is cut there, trimmed and followed
// by "...". A surrogate pair is never cut in half.
QString elideText(const QString& text, qsizetype limit);

// The argument read as a JSON string and trimmed; any other JSON type reads as empty.
QString stringArgument(const QJsonObject& arguments, const QString& key);
// A value argument as text: a string unchanged, a boolean as "true"/"false", a whole number
// below 9e15 in magnitude as its digits, any other finite number with up to 15 significant
// digits; anything else empty.
QString mcpScalarText(const QJsonValue& value);
// The array's members as scalar texts, trimmed, empty ones skipped; a missing or non-array
// value gives the empty set.
std::set<QString> stringSetArgument(const QJsonObject& arguments, const QString& key);
QString joinSet(const std::set<QString>& values);

// The refusal of every editing tool that reaches an object of a mounted library.
QString libraryRefusal(const QString& title, const QString& library);

// The type of the first effective field of the category whose label or key, trimmed and
// lower-cased, equals the text trimmed and lower-cased.
std::optional<core::FieldType> fieldTypeByLabel(const core::Taxonomy& taxonomy,
                                                const core::ContentId& categoryId,
                                                const QString& label);
// The key of the field the label names on the category. A matching field of another type
// gives none; no match adds a field keyed by the lower-cased label on that very category.
std::optional<QString> ensureCategoryField(core::Project& project, core::UndoStack& stack,
                                           const core::ContentId& categoryId,
                                           const QString& label, core::FieldType type);

} // namespace ks::app
