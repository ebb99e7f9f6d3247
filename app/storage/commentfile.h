#pragma once
// The keys of a comment's object file.

#include "core/comment.h"

#include <QJsonObject>

#include <memory>

namespace ks::app {

// Never fails. An "updatedAt" that does not parse leaves the comment's creation time.
std::unique_ptr<core::Comment> commentFromJson(core::ContentId id, const QJsonObject& json);
// Adds the comment's keys to the object that already holds the common keys.
void commentToJson(QJsonObject& json, const core::Comment& comment);

} // namespace ks::app
