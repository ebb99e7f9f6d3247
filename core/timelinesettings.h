/*
 * Defines the values that describe how a project's timelines are shown, and the undoable commands
 * that replace them. The records are plain data with memberwise equality and hold no links to live
 * objects. View settings contain the lane and series arrangements, and a preset wraps a complete
 * copy of such settings under a name. Each command takes a whole value or a whole list, so a
 * caller changes one entry by copying the current value, editing the copy and passing it on.
 */
#pragma once
// Project-wide records of the timeline view: eras, markers, bookmarks, the view settings and
// named view presets. Reckonings are in calendar.h.

#include "core/calendar.h"
#include "core/command.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace ks::core {

// A declaration is enough, since the commands here use Project only as a pointer and a template
// argument.
class Project;

// Start and end are stored as given; the record does not put them in order.
struct TimelineEra
{
    QString name;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    QString color;

    // The defaulted comparison covers each member, so a field added later takes part in equality
    // without a change here.
    friend bool operator==(const TimelineEra&, const TimelineEra&) = default;
};

// A single instant instead of a span. The isNow flag belongs to the individual marker, so the type
// itself does not limit a list to one such marker.
struct TimelineMarker
{
    QString name;
    std::int64_t instant = 0;
    bool isNow = false;

    friend bool operator==(const TimelineMarker&, const TimelineMarker&) = default;
};

struct TimelineBookmark
{
    QString name;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;

    friend bool operator==(const TimelineBookmark&, const TimelineBookmark&) = default;
};

// The numbers differ between the enums: Tag is 4 here but 6 in TimelineGroupBy, and Location is 2
// here but 3 there. Casting one enum to the other would pick the wrong entry.
enum class TimelineColorBy : std::int32_t {
    None = 0, Character = 1, Location = 2, Thread = 3, Tag = 4, Status = 5, GoodBad = 6
};
enum class TimelineGroupBy : std::int32_t {
    None = 0, Timeline = 1, Character = 2, Location = 3, Thread = 4, Pov = 5, Tag = 6
};
enum class TimelineDensity : std::int32_t { Comfortable = 0, Compact = 1 };
enum class TimelineLabelPlacement : std::int32_t {
    Auto = 0, Above = 1, Below = 2, Inline = 3, Hidden = 4
};
enum class TimelineLabelFormat : std::int32_t {
    TitleOnly = 0, TitleAndYear = 1, TitleAndFullDate = 2
};
enum class TimelineSeriesShape : std::int32_t { Line = 0, Area = 1, Stepped = 2 };

// Names in files. Writing a value outside a table gives the table's default name.
QString timelineColorByToString(TimelineColorBy value);
// Reading returns an optional, whereas writing always yields a name, so the caller decides what
// stands in for an empty result.
std::optional<TimelineColorBy> timelineColorByFromString(QStringView name);
QString timelineGroupByToString(TimelineGroupBy value);
std::optional<TimelineGroupBy> timelineGroupByFromString(QStringView name);
QString timelineDensityToString(TimelineDensity value);
std::optional<TimelineDensity> timelineDensityFromString(QStringView name);
QString timelineLabelPlacementToString(TimelineLabelPlacement value);
std::optional<TimelineLabelPlacement> timelineLabelPlacementFromString(QStringView name);
QString timelineLabelFormatToString(TimelineLabelFormat value);
std::optional<TimelineLabelFormat> timelineLabelFormatFromString(QStringView name);
QString timelineSeriesShapeToString(TimelineSeriesShape value);
std::optional<TimelineSeriesShape> timelineSeriesShapeFromString(QStringView name);

// The grouping is kept beside the label, so lanes with the same label under Character and under
// Tag can have separate records that compare unequal.
struct TimelineLaneArrangement
{
    TimelineGroupBy groupBy = TimelineGroupBy::None;
    QString label;
    bool hidden = false;
    bool collapsed = false;

    friend bool operator==(const TimelineLaneArrangement&,
                           const TimelineLaneArrangement&) = default;
};

// Has no grouping field, unlike the lane record; the label alone identifies the series.
struct TimelineSeriesArrangement
{
    QString label;
    bool hidden = false;
    bool collapsed = false;

    friend bool operator==(const TimelineSeriesArrangement&,
                           const TimelineSeriesArrangement&) = default;
};

// The member initialisers are the settings of a view nobody has changed yet.
struct TimelineViewSettings
{
    TimelineColorBy colorBy = TimelineColorBy::None;
    TimelineGroupBy groupBy = TimelineGroupBy::Timeline;
    TimelineDensity density = TimelineDensity::Comfortable;
    std::int32_t rowHeight = 0; // 0: sized from the text
    std::int32_t eventSize = 0; // 0: the default bar thickness
    bool showLabels = true;
    TimelineLabelPlacement labelPlacement = TimelineLabelPlacement::Auto;
    TimelineLabelFormat labelFormat = TimelineLabelFormat::TitleOnly;
    bool showGridlines = true;
    bool showDensityStrip = true;
    bool showConflictMarks = true;
    bool ordinalMode = false;
    TimelineSeriesShape seriesShape = TimelineSeriesShape::Line;
    // Order counts in the comparison: the same arrangements in another sequence make two settings
    // unequal.
    std::vector<TimelineLaneArrangement> laneArrangements;
    std::vector<TimelineSeriesArrangement> seriesArrangements;

    friend bool operator==(const TimelineViewSettings&, const TimelineViewSettings&) = default;
};

// Holds the settings by value, so changing the current view afterwards leaves the preset as it
// was.
struct TimelineViewPreset
{
    QString name;
    TimelineViewSettings settings;

    friend bool operator==(const TimelineViewPreset&, const TimelineViewPreset&) = default;
};

// The list passed in is the complete new one: adding an era to three means passing four, and an
// era left out is removed.
class SetTimelineErasCommand : public SetValueCommand<Project, std::vector<TimelineEra>>
{
public:
    SetTimelineErasCommand(Project* project, std::vector<TimelineEra> value);
};

class SetTimelineMarkersCommand : public SetValueCommand<Project, std::vector<TimelineMarker>>
{
public:
    SetTimelineMarkersCommand(Project* project, std::vector<TimelineMarker> value);
};

class SetTimelineBookmarksCommand
    : public SetValueCommand<Project, std::vector<TimelineBookmark>>
{
public:
    SetTimelineBookmarksCommand(Project* project, std::vector<TimelineBookmark> value);
};

class SetReckoningsCommand : public SetValueCommand<Project, std::vector<Reckoning>>
{
public:
    SetReckoningsCommand(Project* project, std::vector<Reckoning> value);
};

// Changing a single switch still replaces the full record, so start from the current settings or
// the other fields fall back to their defaults.
class SetTimelineViewSettingsCommand : public SetValueCommand<Project, TimelineViewSettings>
{
public:
    SetTimelineViewSettingsCommand(Project* project, TimelineViewSettings value);
};

// Adding, renaming and deleting a preset all take this one route, as a new full list.
class SetTimelineViewPresetsCommand
    : public SetValueCommand<Project, std::vector<TimelineViewPreset>>
{
public:
    SetTimelineViewPresetsCommand(Project* project, std::vector<TimelineViewPreset> value);
};

} // namespace ks::core
