#pragma once
// Importing a Manuskript project folder as note documents: its outline, its characters and
// its world items.

#include "app/formats/importedmanuscript.h"
#include "app/formats/importfolder.h"

#include <QString>

namespace ks::app {

// The root document for the project, then one note document per outline folder and outline
// file, a "Characters" folder with one document per character file and a "World" folder
// with one document per world item; parents come before children. Empty when the folder
// holds no "MANUSKRIPT" entry. Only reads files inside the folder.
ImportedManuscript importManuskript(const QString& folderPath);

} // namespace ks::app
