#pragma once
// The kind-specific keys of map object files. The reader never fails and drops no list
// entry; travel and grid keys pass through the map's setters, so their rules hold for file
// data too.

#include "core/id.h"

#include <QJsonObject>

#include <memory>

namespace ks::core {
class Map;
} // namespace ks::core

namespace ks::app {

std::unique_ptr<core::Map> mapFromJson(core::ContentId id, const QJsonObject& json);
// Adds every map key, lists in the map's order, to an object that holds the common keys.
void mapToJson(const core::Map& map, QJsonObject& json);

} // namespace ks::app
