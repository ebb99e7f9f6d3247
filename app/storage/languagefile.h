#pragma once
// The kind-specific keys of language object files. The reader never fails; syllable
// counts that are not 32-bit whole numbers read as 1 and 3.

#include "core/id.h"

#include <QJsonObject>

#include <memory>

namespace ks::core {
class Language;
} // namespace ks::core

namespace ks::app {

std::unique_ptr<core::Language> languageFromJson(core::ContentId id, const QJsonObject& json);
// Adds the language's keys to an object holding the common keys.
void languageToJson(const core::Language& language, QJsonObject& json);

} // namespace ks::app
