#pragma once
// Temporary files that an interrupted save of a project file left beside it.

#include <QString>
#include <QStringList>

#include <chrono>

namespace ks::app {

// How long a save's temporary file goes unwritten before no save is taken to own it any
// more: a running save writes its file from start to end without pause, so one left this
// long belongs to a save that was killed or lost its power.
inline constexpr std::chrono::minutes kStaleSaveTemporaryAge{15};

// Removes the temporary files that saving the project file writes beside it and renames over
// it ("book.kestrine" is saved through "book.kestrine.XXXXXX", six letters or digits) when a
// save was cut short: regular files of that name not written to for kStaleSaveTemporaryAge.
// Younger ones may belong to a save running now, in this program or another, and are left.
// Returns the paths removed.
QStringList removeStaleSaveTemporaries(const QString& projectFilePath);

} // namespace ks::app
