#pragma once
// Importing a plain-text or Markdown manuscript: the text is cut into scenes at separator
// lines ("***", "---", "# # #", ...), each scene a child of one document for the file.

#include "app/formats/importedmanuscript.h"

#include <QString>

#include <vector>

namespace ks::app {

// The most scene documents one text becomes. No novel has nearly as many scenes; a text cut
// into hundreds of thousands (a separator on every other line) would make as many files, and
// take minutes to save.
inline constexpr std::size_t kMaxImportedScenes = 10'000;

// The file's document (titled with the given title) first, then one prose document per
// scene when there are two or more scenes; a single scene becomes the file document's body.
// Past kMaxImportedScenes the rest of the scenes stay together in the last one, each after a
// "***" line, and an omission says so: nothing of the text is lost.
// Never fails: any text yields at least the file's document.
ImportedManuscript importPlainText(const QString& text, const QString& title);

// True when a plain-text import found nothing to bring in: the text held only white space
// and separator lines, so the import is the file's document alone, and empty.
bool importedNothing(const ImportedManuscript& imported);

// The non-empty, trimmed scene texts of a text whose line ends are line feeds, in order. A
// separator line is one whose non-space characters are all among "*-_=~#.·•—" and number at
// least three; it cuts the text wherever it stands and belongs to no scene.
std::vector<QString> splitScenes(const QString& text);

// The scene's first line, shortened to 59 characters and "…" when it is longer than 60.
QString sceneTitle(const QString& scene);

} // namespace ks::app
