#pragma once
// The kind-specific keys of chart object files. The reader never fails and skips no array
// element, so a series reads back with as many values as its array has.

#include "core/id.h"

#include <QJsonObject>

#include <memory>

namespace ks::core {
class Chart;
} // namespace ks::core

namespace ks::app {

std::unique_ptr<core::Chart> chartFromJson(core::ContentId id, const QJsonObject& json);
// Adds every chart key to an object holding the common keys; a value that is not finite
// is written as 0.
void chartToJson(const core::Chart& chart, QJsonObject& json);

} // namespace ks::app
