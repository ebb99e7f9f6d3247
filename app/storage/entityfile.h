#pragma once
// The keys of an entity's object file.

#include "core/entity.h"

#include <QJsonObject>

#include <memory>

namespace ks::app {

// Never fails: whatever is missing or of another type takes its default.
std::unique_ptr<core::Entity> entityFromJson(core::ContentId id, const QJsonObject& json);
// Adds the entity's keys to the object that already holds the common keys.
void entityToJson(QJsonObject& json, const core::Entity& entity);

} // namespace ks::app
