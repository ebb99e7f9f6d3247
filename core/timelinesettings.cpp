/*
 * Ties each enum of the timeline view to its names in files and defines the commands that replace
 * the project's timeline records. One table per enum feeds a local macro, which generates the
 * writing and the reading function from the same rows, so the two directions cannot drift apart.
 * Each command is then generated from a value type, a project getter, a setter and an undo label.
 */
#include "core/timelinesettings.h"

#include "core/enumnames.h"
#include "core/projectsetcommand.h"

#include <array>

namespace ks::core {

namespace {

// Row order matters only for the first row, the fallback when writing: a value of 9 matches no row
// and becomes "none".
constexpr std::array<EnumName<TimelineColorBy>, 7> colorByNames{{
    {TimelineColorBy::None, u"none"},
    {TimelineColorBy::Character, u"character"},
    {TimelineColorBy::Location, u"location"},
    {TimelineColorBy::Thread, u"thread"},
    {TimelineColorBy::Tag, u"tag"},
    {TimelineColorBy::Status, u"status"},
    {TimelineColorBy::GoodBad, u"goodBad"},
}};

// The fallback here is "none", although a new TimelineViewSettings groups by Timeline; the two
// defaults are separate.
constexpr std::array<EnumName<TimelineGroupBy>, 7> groupByNames{{
    {TimelineGroupBy::None, u"none"},
    {TimelineGroupBy::Timeline, u"timeline"},
    {TimelineGroupBy::Character, u"character"},
    {TimelineGroupBy::Location, u"location"},
    {TimelineGroupBy::Thread, u"thread"},
    {TimelineGroupBy::Pov, u"pov"},
    {TimelineGroupBy::Tag, u"tag"},
}};

// The array size is spelled out, so a new enumerator needs both a row and a higher count; more
// rows than the count do not compile.
constexpr std::array<EnumName<TimelineDensity>, 2> densityNames{{
    {TimelineDensity::Comfortable, u"comfortable"},
    {TimelineDensity::Compact, u"compact"},
}};

// These strings are stored in files. Changing one means that files written with the old spelling
// no longer match a row.
constexpr std::array<EnumName<TimelineLabelPlacement>, 5> placementNames{{
    {TimelineLabelPlacement::Auto, u"auto"},
    {TimelineLabelPlacement::Above, u"above"},
    {TimelineLabelPlacement::Below, u"below"},
    {TimelineLabelPlacement::Inline, u"inline"},
    {TimelineLabelPlacement::Hidden, u"hidden"},
}};

constexpr std::array<EnumName<TimelineLabelFormat>, 3> formatNames{{
    {TimelineLabelFormat::TitleOnly, u"titleOnly"},
    {TimelineLabelFormat::TitleAndYear, u"titleAndYear"},
    {TimelineLabelFormat::TitleAndFullDate, u"titleAndFullDate"},
}};

// Keep "line" first, in step with the default seriesShape of the view settings.
constexpr std::array<EnumName<TimelineSeriesShape>, 3> shapeNames{{
    {TimelineSeriesShape::Line, u"line"},
    {TimelineSeriesShape::Area, u"area"},
    {TimelineSeriesShape::Stepped, u"stepped"},
}};

} // namespace

// The first name of each table is its default.
#define KS_TIMELINE_ENUM(Type, toName, fromName, table)                                      \
    QString toName(Type value) { return enumToName<Type>(table, value, table[0].name); }   \
    std::optional<Type> fromName(QStringView name) { return enumFromName<Type>(table, name); }

// Each use defines two functions. This one yields timelineColorByToString, which falls back to
// colorByNames[0], and timelineColorByFromString, whose optional result leaves the handling of an
// empty result to the caller.
KS_TIMELINE_ENUM(TimelineColorBy, timelineColorByToString, timelineColorByFromString,
                 colorByNames)
KS_TIMELINE_ENUM(TimelineGroupBy, timelineGroupByToString, timelineGroupByFromString,
                 groupByNames)
KS_TIMELINE_ENUM(TimelineDensity, timelineDensityToString, timelineDensityFromString,
                 densityNames)
KS_TIMELINE_ENUM(TimelineLabelPlacement, timelineLabelPlacementToString,
                 timelineLabelPlacementFromString, placementNames)
KS_TIMELINE_ENUM(TimelineLabelFormat, timelineLabelFormatToString,
                 timelineLabelFormatFromString, formatNames)
KS_TIMELINE_ENUM(TimelineSeriesShape, timelineSeriesShapeToString,
                 timelineSeriesShapeFromString, shapeNames)

#undef KS_TIMELINE_ENUM

KS_PROJECT_SET_COMMAND(SetTimelineErasCommand, std::vector<TimelineEra>, timelineEras,
                       setTimelineEras, "Set timeline eras")
KS_PROJECT_SET_COMMAND(SetTimelineMarkersCommand, std::vector<TimelineMarker>, timelineMarkers,
                       setTimelineMarkers, "Set timeline markers")
KS_PROJECT_SET_COMMAND(SetTimelineBookmarksCommand, std::vector<TimelineBookmark>,
                       timelineBookmarks, setTimelineBookmarks, "Set timeline bookmarks")
KS_PROJECT_SET_COMMAND(SetReckoningsCommand, std::vector<Reckoning>, reckonings, setReckonings,
                       "Set reckonings")
KS_PROJECT_SET_COMMAND(SetTimelineViewSettingsCommand, TimelineViewSettings,
                       timelineViewSettings, setTimelineViewSettings, "Change timeline view")
KS_PROJECT_SET_COMMAND(SetTimelineViewPresetsCommand, std::vector<TimelineViewPreset>,
                       timelineViewPresets, setTimelineViewPresets,
                       "Update timeline view presets")

} // namespace ks::core
