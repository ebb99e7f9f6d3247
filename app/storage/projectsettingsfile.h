#pragma once
// project.json: the pinned objects and every project-wide collection (saved searches,
// templates, audiences, plot threads, continuity rules, eras, markers, bookmarks, the beat
// sheet, mounts, the writing log and goal, the calendar, reckonings and the timeline view).
// The writer always writes all seventeen keys; the reader ignores keys it does not know and
// reads damaged values as their defaults.

#include "core/calendar.h"
#include "core/planning.h"
#include "core/timelinesettings.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

// Fills the project's collections from the folder's project.json through the project's
// setters. No file: nothing read, success. "Cannot read file: %1" or "Invalid JSON in
// file: %1" when it cannot be read or parsed.
std::optional<QString> readProjectJson(core::Project& project, const QString& folder);

// The root object of project.json for the project as it is now, and the reverse: replaces
// every collection by what the object holds (missing keys give empty collections and the
// default calendar and view settings). The pins become those the object lists, so applying it
// to a loaded project leaves it as a load of the same file would.
QJsonObject projectJsonObject(const core::Project& project);
void applyProjectJson(core::Project& project, const QJsonObject& root);
// project.json as a save writes it (indented JSON).
QByteArray projectJsonFileBytes(const core::Project& project);

QJsonObject calendarToJson(const core::Calendar& calendar);
// Changes the calendar in place; an empty object leaves it alone, and an empty "months" or
// "weekdays" array keeps the months or weekdays it had.
void calendarFromJson(core::Calendar& calendar, const QJsonObject& object);

QJsonObject timelineViewSettingsToJson(const core::TimelineViewSettings& settings);
core::TimelineViewSettings timelineViewSettingsFromJson(const QJsonObject& object);

QJsonArray continuityRulesToJson(const std::vector<core::ContinuityRule>& rules);
QJsonArray reckoningsToJson(const std::vector<core::Reckoning>& reckonings);
QJsonArray timelineErasToJson(const std::vector<core::TimelineEra>& eras);
QJsonArray timelineMarkersToJson(const std::vector<core::TimelineMarker>& markers);
QJsonArray timelineBookmarksToJson(const std::vector<core::TimelineBookmark>& bookmarks);
// Reads "timelineBookmarks" of the root object.
std::vector<core::TimelineBookmark> timelineBookmarksFromJson(const QJsonObject& root);
QJsonArray timelineViewPresetsToJson(const std::vector<core::TimelineViewPreset>& presets);

} // namespace ks::app
