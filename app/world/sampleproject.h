#pragma once
// The built-in sample project: a small world around the river city of Evermere and its
// Cartographers' Guild, with a manuscript set in it, so that a new writer meets every kind of
// content filled in and linked together. Built in memory, object by object; the desktop
// program saves it and paints the map picture the sample's map refers to.

#include <memory>

namespace ks::core {
class Project;
}

namespace ks::app {

// The sample's map and its media object name this picture; nothing here writes it.
inline constexpr char sampleMapAssetPath[] = "assets/evermere-map.png";

// Every object, category and comment gets a fresh id, so two samples share no id. Dates
// relative to today (tasks, writing log, goal) are taken from the current date.
std::unique_ptr<core::Project> createSampleProject();

} // namespace ks::app
