#pragma once
// The kind-specific keys of timeline and timeline event object files. Readers never fail:
// missing or malformed keys fall back to the field's default.

#include "core/id.h"

#include <QJsonObject>

#include <memory>

namespace ks::core {
class Timeline;
class TimelineEvent;
} // namespace ks::core

namespace ks::app {

std::unique_ptr<core::Timeline> timelineFromJson(core::ContentId id, const QJsonObject& json);
// Adds the timeline's keys to an object that already holds the common keys.
void timelineToJson(const core::Timeline& timeline, QJsonObject& json);

// Fields pass through the event's setters, so a negative duration reads as 0. Links that do
// not parse to an id are skipped; constraints with an unknown relation are dropped.
std::unique_ptr<core::TimelineEvent> timelineEventFromJson(core::ContentId id,
                                                           const QJsonObject& json);
void timelineEventToJson(const core::TimelineEvent& event, QJsonObject& json);

} // namespace ks::app
