#pragma once
// A codex category file under taxonomy/: the category's id, name, parent and its ordered
// field definitions.

#include "core/taxonomy.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>

namespace ks::app {

// The category, or "Malformed category file: %1" (no parsable id) or "Malformed field in
// category: %1" (the first field without a key or with an unknown type); %1 is the path,
// used for nothing but the message.
std::expected<core::Category, QString> categoryFromJson(const QJsonObject& json,
                                                        const QString& path);
QJsonObject categoryToJson(const core::Category& category);
// The category's file as a save writes it (indented JSON).
QByteArray categoryFileBytes(const core::Category& category);

// No value when the element has no key or names no known type exactly.
std::optional<core::FieldDefinition> fieldDefinitionFromJson(const QJsonObject& json);
QJsonObject fieldDefinitionToJson(const core::FieldDefinition& field);

} // namespace ks::app
