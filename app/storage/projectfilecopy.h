#pragma once
// Carrying the files of a project that its data format does not write (map images, media,
// notes kept beside the data) to another folder, for a project that moves to a new location
// or is staged for a backup: the project data itself is then written by the saver.

#include <QString>

#include <optional>

namespace ks::app {

// Copies every file of the project folder (as packing and the snapshots see them) except the
// project data into the target folder, replacing files of the same path there. Files inside
// the target folder, when it lies within the source, are left out. Nothing on success, else
// "Could not copy %1 to the new location." naming the first file that failed.
std::optional<QString> copyProjectFiles(const QString& fromFolder, const QString& toFolder);

} // namespace ks::app
