#pragma once
// The keys of a document's object file: its text, outline fields, saved versions, variants
// and footnotes.

#include "core/document.h"

#include <QJsonObject>

#include <memory>

namespace ks::app {

// Never fails: whatever is missing or of another type takes its default.
std::unique_ptr<core::Document> documentFromJson(core::ContentId id, const QJsonObject& json);
// Adds the document's keys to the object that already holds the common keys.
void documentToJson(QJsonObject& json, const core::Document& document);

} // namespace ks::app
