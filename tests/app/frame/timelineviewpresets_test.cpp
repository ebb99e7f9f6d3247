/*
 * Checks the built-in timeline view presets and the way a project's own presets are merged into
 * them. The first test fixes the names, order and full settings of the built-ins. The second feeds
 * project presets through timelineViewPresets and follows each one by its row height, which the
 * built-ins leave at 0.
 */
#include "app/frame/timelineviewpresets.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using core::TimelineViewPreset;

QStringList names(const std::vector<TimelineViewPreset>& presets)
{
    QStringList result;
    for (const TimelineViewPreset& preset : presets)
        result.append(preset.name);
    return result;
}

// Makes a preset that can be recognised after merging. The row height marks which one it is, and
// the lane arrangement gives it a list that a merge copying only simple settings would lose.
TimelineViewPreset own(const QString& name, int rowHeight)
{
    TimelineViewPreset preset;
    preset.name = name;
    preset.settings.rowHeight = rowHeight;
    preset.settings.laneArrangements.push_back(
        {core::TimelineGroupBy::Character, u"Cast"_s, false, true});
    return preset;
}

TEST(TimelineViewPresets, BuiltInPresetsDifferOnlyWhereTheirTableSays)
{
    const std::vector<TimelineViewPreset> presets = builtInTimelineViewPresets();
    ASSERT_EQ(names(presets), (QStringList{u"Story"_s, u"Research"_s, u"Session prep"_s,
                                           u"Presentation"_s}));

    // Fields not assigned here, such as rowHeight and laneArrangements, keep their defaults, so
    // the comparisons below also require the built-ins to leave those alone.
    core::TimelineViewSettings story;
    story.colorBy = core::TimelineColorBy::None;
    story.groupBy = core::TimelineGroupBy::Timeline;
    story.density = core::TimelineDensity::Comfortable;
    story.labelFormat = core::TimelineLabelFormat::TitleOnly;
    story.showLabels = true;
    story.labelPlacement = core::TimelineLabelPlacement::Auto;
    story.showGridlines = story.showDensityStrip = story.showConflictMarks = true;
    story.ordinalMode = false;
    story.seriesShape = core::TimelineSeriesShape::Line;

    // The other three start as copies of Story and change only the fields named. A stray
    // difference in any other setting then fails the comparison.
    core::TimelineViewSettings research = story;
    research.colorBy = core::TimelineColorBy::Character;
    research.groupBy = core::TimelineGroupBy::Character;
    research.labelFormat = core::TimelineLabelFormat::TitleAndYear;
    core::TimelineViewSettings sessionPrep = story;
    sessionPrep.colorBy = core::TimelineColorBy::Location;
    sessionPrep.density = core::TimelineDensity::Compact;
    core::TimelineViewSettings presentation = story;
    presentation.labelFormat = core::TimelineLabelFormat::TitleAndYear;
    presentation.showGridlines = presentation.showDensityStrip = false;
    presentation.showConflictMarks = false;

    EXPECT_EQ(presets[0].settings, story);
    EXPECT_EQ(presets[1].settings, research);
    EXPECT_EQ(presets[2].settings, sessionPrep);
    EXPECT_EQ(presets[3].settings, presentation);
}

TEST(TimelineViewPresets, ProjectPresetsReplaceByExactNameOrFollowTheBuiltIns)
{
    struct Case
    {
        const char* name;
        std::vector<TimelineViewPreset> project;
        QStringList names;
        // Runs parallel to names: the height at each index belongs to the preset at that index.
        std::vector<int> rowHeights;
    };
    // In the last case "Mine" (10) is added at index 4 and "Battles" (20) at index 5. The second
    // "Mine" (30) then overwrites index 4 without moving it, which gives heights 30, 20 at the
    // end.
    const std::vector<Case> cases = {
        {"no project presets", {}, {u"Story"_s, u"Research"_s, u"Session prep"_s,
                                    u"Presentation"_s}, {0, 0, 0, 0}},
        {"same name replaces in place",
         {own(u"Research"_s, 40)},
         {u"Story"_s, u"Research"_s, u"Session prep"_s, u"Presentation"_s},
         {0, 40, 0, 0}},
        {"other case is a new preset",
         {own(u"research"_s, 40)},
         {u"Story"_s, u"Research"_s, u"Session prep"_s, u"Presentation"_s, u"research"_s},
         {0, 0, 0, 0, 40}},
        {"two of one new name: first place, second settings",
         {own(u"Mine"_s, 10), own(u"Battles"_s, 20), own(u"Mine"_s, 30)},
         {u"Story"_s, u"Research"_s, u"Session prep"_s, u"Presentation"_s, u"Mine"_s,
          u"Battles"_s},
         {0, 0, 0, 0, 30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TimelineViewPreset> presets = timelineViewPresets(c.project);
        EXPECT_EQ(names(presets), c.names);
        std::vector<int> heights;
        for (const TimelineViewPreset& preset : presets)
            heights.push_back(preset.settings.rowHeight);
        EXPECT_EQ(heights, c.rowHeights);
    }

    // A replacement takes every setting, arrangements included.
    const TimelineViewPreset mine = own(u"Story"_s, 12);
    // Story is the first built-in and a replacement keeps its place, so the result is found at the
    // front.
    EXPECT_EQ(timelineViewPresets({mine}).front(), mine);
}

} // namespace
} // namespace ks::app
