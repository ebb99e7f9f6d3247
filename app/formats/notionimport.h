#pragma once
// Importing a Notion export in Markdown as note documents, with the ids stripped from names
// and links between pages rewritten to the new documents.

#include "app/formats/importedmanuscript.h"

#include <QString>

namespace ks::app {

// The root document (titled with the folder's name), one note document per folder and per
// Markdown page nested as the folders are; a folder named like a page is merged with that
// page. Never fails: the result always holds the root. Only reads files inside the folder.
ImportedManuscript importNotion(const QString& folderPath);

} // namespace ks::app
