#pragma once
// The kind-specific keys of random table object files. Weights are kept as stored, also
// zero or negative; one that is not a 32-bit whole number reads as 1.

#include "core/id.h"

#include <QJsonObject>

#include <memory>

namespace ks::core {
class RandomTable;
} // namespace ks::core

namespace ks::app {

std::unique_ptr<core::RandomTable> randomTableFromJson(core::ContentId id,
                                                       const QJsonObject& json);
// Adds "title" and "entries" to an object holding the common keys.
void randomTableToJson(const core::RandomTable& table, QJsonObject& json);

} // namespace ks::app
