#pragma once
// The kind-specific keys of media object files. The reader never fails and drops no
// annotation; an unknown kind reads as other, an unknown shape as a rectangle.

#include "core/id.h"

#include <QJsonObject>

#include <memory>

namespace ks::core {
class Media;
} // namespace ks::core

namespace ks::app {

std::unique_ptr<core::Media> mediaFromJson(core::ContentId id, const QJsonObject& json);
// Adds the media keys ("crop" only when there is one) to an object holding the common keys.
void mediaToJson(const core::Media& media, QJsonObject& json);

} // namespace ks::app
