#pragma once
// Importing a Manuskript project folder as note documents: its outline, its characters and
// its world items.

#include "app/formats/importedmanuscript.h"
#include "app/formats/importfolder.h"

#include <QString>

namespace ks::app {

// The root document for the project, then one note document per outline folder and outline
// file, a "Characters" folder with one document per character file and a "World" folder
// with one document per world item; parents come before children, and siblings keep the
// project's own order. The path is the project folder, or a ".msk" file: Manuskript's
// single-file form (a ZIP archive of the folder, read in memory) or the marker file beside a
// project folder of the same name. Empty when no "MANUSKRIPT" entry is found. Only reads
// files inside the project.
ImportedManuscript importManuskript(const QString& path);

// Whether the file is a project in Manuskript's older single-file form, a ZIP archive with
// the whole outline in one "outline.xml" member and no "MANUSKRIPT" entry. That form is not
// imported; callers tell the user so rather than calling it no Manuskript project at all.
bool isOlderManuskriptFile(const QString& path);

} // namespace ks::app
