#pragma once
// The kind-specific keys of stat block object files. The reader never fails and never
// skips a stat or an action.

#include "core/id.h"

#include <QJsonObject>

#include <memory>

namespace ks::core {
class StatBlock;
} // namespace ks::core

namespace ks::app {

std::unique_ptr<core::StatBlock> statBlockFromJson(core::ContentId id, const QJsonObject& json);
// Adds the stat block's keys to an object holding the common keys.
void statBlockToJson(const core::StatBlock& block, QJsonObject& json);

} // namespace ks::app
