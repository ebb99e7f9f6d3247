#pragma once
// Importing an Obsidian vault as note documents, without front matter and with wiki links
// between notes rewritten to the new documents.

#include "app/formats/importedmanuscript.h"

#include <QString>

namespace ks::app {

// The root document (titled with the vault folder's name), one note document per folder
// that holds notes and one per note, nested as the folders are. Never fails: the result
// always holds the root. Only reads files inside the folder.
ImportedManuscript importObsidian(const QString& folderPath);

} // namespace ks::app
