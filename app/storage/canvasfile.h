#pragma once
// The kind-specific keys of canvas object files. Reading goes through the canvas's own card
// and connection operations, so their rules clean up stored data: a repeated card moves the
// first, and connections that are self-links, repeats or lack a card are dropped.

#include "core/id.h"

#include <QJsonObject>

#include <memory>

namespace ks::core {
class Canvas;
} // namespace ks::core

namespace ks::app {

std::unique_ptr<core::Canvas> canvasFromJson(core::ContentId id, const QJsonObject& json);
// Adds "title", "cards" and "connections" to an object holding the common keys.
void canvasToJson(const core::Canvas& canvas, QJsonObject& json);

} // namespace ks::app
