#pragma once
// The timeline view presets that the timeline toolbar offers: four built in, with the
// project's own presets merged in by name.

#include "core/timelinesettings.h"

#include <vector>

namespace ks::app {

// "Story", "Research", "Session prep", "Presentation"; built anew on each call.
std::vector<core::TimelineViewPreset> builtInTimelineViewPresets();

// The built-in presets in their places, a project preset of the same exact name replacing
// one in place (a later one of a name replacing an earlier one), then the project's
// presets with new names in their stored order.
std::vector<core::TimelineViewPreset> timelineViewPresets(
    const std::vector<core::TimelineViewPreset>& projectPresets);

} // namespace ks::app
