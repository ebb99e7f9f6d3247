/*
 * Builds the list of named view settings from four fixed entries and the presets a project
 * supplies. One helper fills a whole settings object from the five values in which the fixed
 * entries differ and gives the other fields the same constants. The merge starts from a fresh copy
 * of the fixed entries and overlays the project's presets one by one, so no state is kept between
 * calls.
 */
#include "app/frame/timelineviewpresets.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

using core::TimelineColorBy;
using core::TimelineDensity;
using core::TimelineGroupBy;
using core::TimelineLabelFormat;

core::TimelineViewPreset preset(const QString& name, TimelineColorBy colorBy,
                                TimelineGroupBy groupBy, TimelineDensity density,
                                TimelineLabelFormat labelFormat, bool marks)
{
    core::TimelineViewPreset result;
    result.name = name;
    core::TimelineViewSettings& settings = result.settings;
    settings.colorBy = colorBy;
    settings.groupBy = groupBy;
    settings.density = density;
    settings.rowHeight = 0;
    settings.eventSize = 0;
    settings.showLabels = true;
    settings.labelPlacement = core::TimelineLabelPlacement::Auto;
    settings.labelFormat = labelFormat;
    // One flag switches all three marks together; of the fixed entries only the last passes false.
    settings.showGridlines = marks;
    settings.showDensityStrip = marks;
    settings.showConflictMarks = marks;
    settings.ordinalMode = false;
    settings.seriesShape = core::TimelineSeriesShape::Line;
    return result;
}

} // namespace

std::vector<core::TimelineViewPreset> builtInTimelineViewPresets()
{
    return {
        preset(u"Story"_s, TimelineColorBy::None, TimelineGroupBy::Timeline,
               TimelineDensity::Comfortable, TimelineLabelFormat::TitleOnly, true),
        preset(u"Research"_s, TimelineColorBy::Character, TimelineGroupBy::Character,
               TimelineDensity::Comfortable, TimelineLabelFormat::TitleAndYear, true),
        preset(u"Session prep"_s, TimelineColorBy::Location, TimelineGroupBy::Timeline,
               TimelineDensity::Compact, TimelineLabelFormat::TitleOnly, true),
        preset(u"Presentation"_s, TimelineColorBy::None, TimelineGroupBy::Timeline,
               TimelineDensity::Comfortable, TimelineLabelFormat::TitleAndYear, false),
    };
}

std::vector<core::TimelineViewPreset> timelineViewPresets(
    const std::vector<core::TimelineViewPreset>& projectPresets)
{
    std::vector<core::TimelineViewPreset> presets = builtInTimelineViewPresets();
    for (const core::TimelineViewPreset& own : projectPresets) {
        // The search covers what has been merged so far, not just the fixed four: project presets
        // Story, Map, Map give five entries, with Story replaced in place and the second Map
        // overwriting the first.
        const auto it = std::ranges::find(presets, own.name, &core::TimelineViewPreset::name);
        if (it != presets.end())
            *it = own;
        else
            presets.push_back(own);
    }
    return presets;
}

} // namespace ks::app
