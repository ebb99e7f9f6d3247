#pragma once
// The keys of a bibliographic source's object file.

#include "core/source.h"

#include <QJsonObject>

#include <memory>

namespace ks::app {

// Never fails: an unknown or missing "sourceType" gives Other, other keys their defaults.
std::unique_ptr<core::Source> sourceFromJson(core::ContentId id, const QJsonObject& json);
// Adds the source's keys to the object that already holds the common keys.
void sourceToJson(QJsonObject& json, const core::Source& source);

} // namespace ks::app
