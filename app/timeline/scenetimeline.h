#pragma once
// A timeline proposed from the dated scenes of the manuscript: one event per document with a
// scene date, its participants the codex entities the document mentions.

#include "core/id.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

struct GeneratedTimelineEvent
{
    QString title; // the document's title as stored
    std::int64_t startMinute = 0;
    std::vector<core::ContentId> participantIds; // ascending, each once

    friend bool operator==(const GeneratedTimelineEvent&,
                           const GeneratedTimelineEvent&) = default;
};

struct GeneratedTimeline
{
    QString title;
    std::vector<GeneratedTimelineEvent> events; // by start minute
};

// Reads the project and changes nothing; only the project's own entities are looked for.
// Without dated documents the proposal has no events.
GeneratedTimeline generateTimelineFromScenes(const core::Project& project);

} // namespace ks::app
