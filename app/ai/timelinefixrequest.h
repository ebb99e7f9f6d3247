#pragma once
// The chat request that asks the AI service how a timeline conflict could be resolved.

#include "app/ai/chatcompletions.h"

#include <QString>

namespace ks::app {

// conflictText describes the conflict, eventsText the events it involves.
AiRequest buildTimelineFixRequest(const QString& conflictText, const QString& eventsText);

} // namespace ks::app
