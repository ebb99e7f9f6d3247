/*
 * Converts categories and their field definitions between the model and JSON. Reading is all or
 * nothing: a category without a usable id, or with one unusable field, is refused as a whole,
 * while lesser gaps get defaults. Writing builds the category's object from its fields' objects,
 * and categoryFileBytes turns that into the text of the file.
 */
#include "app/storage/categoryfile.h"

#include "app/storage/objectfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

namespace ks::app {

using namespace Qt::StringLiterals;

std::optional<core::FieldDefinition> fieldDefinitionFromJson(const QJsonObject& json)
{
    const QString key = json.value(u"key"_s).toString();
    const auto type = core::fieldTypeFromString(json.value(u"type"_s).toString());
    if (key.isEmpty() || !type)
        return std::nullopt;
    // Past this point nothing can fail: a missing label or description reads as empty text,
    // required as false and options as an empty list.
    core::FieldDefinition field(key, json.value(u"label"_s).toString(), *type);
    field.setRequired(json.value(u"required"_s).toBool(false));
    QStringList options;
    // An option that is not a string becomes empty text and keeps its place in the list.
    for (const QJsonValue option : json.value(u"options"_s).toArray())
        options.append(option.toString());
    field.setOptions(std::move(options));
    field.setDescription(json.value(u"description"_s).toString());
    return field;
}

QJsonObject fieldDefinitionToJson(const core::FieldDefinition& field)
{
    return QJsonObject{
        {u"key"_s, field.key()},
        {u"label"_s, field.label()},
        {u"type"_s, core::fieldTypeToString(field.type())},
        {u"required"_s, field.isRequired()},
        {u"options"_s, QJsonArray::fromStringList(field.options())},
        {u"description"_s, field.description()},
    };
}

std::expected<core::Category, QString> categoryFromJson(const QJsonObject& json,
                                                        const QString& path)
{
    const core::ContentId id = idFromJson(json.value(u"id"_s));
    if (id.isNull())
        return std::unexpected(u"Malformed category file: %1"_s.arg(path));
    core::Category category(id, json.value(u"name"_s).toString());
    // Unlike the category's own id, a missing or unreadable parent is no error: it is stored as
    // the null id.
    category.setParentId(idFromJson(json.value(u"parentId"_s)));
    for (const QJsonValue element : json.value(u"fields"_s).toArray()) {
        // An element that is not an object converts to an empty one, so it has no key and fails
        // the category too.
        auto field = fieldDefinitionFromJson(element.toObject());
        if (!field)
            return std::unexpected(u"Malformed field in category: %1"_s.arg(path));
        category.addField(std::move(*field));
    }
    return category;
}

QJsonObject categoryToJson(const core::Category& category)
{
    QJsonArray fields;
    for (const auto& field : category.fields())
        fields.append(fieldDefinitionToJson(field));
    return QJsonObject{
        {u"id"_s, category.id().toString()},
        {u"name"_s, category.name()},
        {u"parentId"_s, idToJsonText(category.parentId())},
        {u"fields"_s, fields},
    };
}

QByteArray categoryFileBytes(const core::Category& category)
{
    // QJsonObject keeps its keys sorted, so they are written in that order and not as listed
    // above; fields and options are arrays and keep their own order.
    return QJsonDocument(categoryToJson(category)).toJson(QJsonDocument::Indented);
}

} // namespace ks::app
