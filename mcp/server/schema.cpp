/*
 * Builds JSON Schema fragments as plain QJsonObject values: the typed builders share one helper,
 * and their results, keyed by argument name, form the properties that mcpObjectSchema wraps into a
 * whole schema.
 */
#include "mcp/server/schema.h"

#include <QJsonArray>

namespace ks::app {

namespace {

QJsonObject typedProperty(const char* type, const QString& description)
{
    return {{QStringLiteral("type"), QLatin1String(type)},
            {QStringLiteral("description"), description}};
}

} // namespace

QJsonObject mcpStringProperty(const QString& description)
{
    return typedProperty("string", description);
}

QJsonObject mcpIntegerProperty(const QString& description)
{
    return typedProperty("integer", description);
}

QJsonObject mcpBooleanProperty(const QString& description)
{
    return typedProperty("boolean", description);
}

QJsonObject mcpDocumentRefProperties()
{
    // Neither member is marked required here; a caller that needs one must name it in
    // mcpObjectSchema's list.
    return {{QStringLiteral("title"),
             mcpStringProperty(QStringLiteral("The document's title (case-insensitive)."))},
            {QStringLiteral("id"),
             mcpStringProperty(QStringLiteral(
                 "The document's id, to disambiguate when several documents share the title."))}};
}

QJsonObject mcpObjectSchema(const QJsonObject& properties, const QStringList& required)
{
    QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")},
                       {QStringLiteral("properties"), properties}};
    // Draft 4 of JSON Schema forbids an empty "required" array. Names are not checked against the
    // properties, so a misspelt one goes out as given.
    if (!required.isEmpty())
        schema.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    return schema;
}

QJsonObject mcpEmptyObjectSchema()
{
    // Gives {"properties":{},"type":"object"}, for a tool without arguments.
    return mcpObjectSchema(QJsonObject(), {});
}

} // namespace ks::app
