#pragma once
// Builders for the JSON Schema pieces that tool definitions repeat. They only describe: the
// server never checks arguments against them.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace ks::app {

QJsonObject mcpStringProperty(const QString& description);
QJsonObject mcpIntegerProperty(const QString& description);
QJsonObject mcpBooleanProperty(const QString& description);
// The "title" and "id" properties by which document tools name a document.
QJsonObject mcpDocumentRefProperties();
// "required" is written only when the list is not empty.
QJsonObject mcpObjectSchema(const QJsonObject& properties, const QStringList& required);
QJsonObject mcpEmptyObjectSchema();

} // namespace ks::app
