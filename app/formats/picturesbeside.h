#pragma once
// The pictures of a manuscript exported as text (Markdown or HTML), written beside the file:
// the text refers to each by a relative path ("assets/harbour.png"), which must lead to the
// picture wherever the export is read. The window's export and the server's write them alike.

#include "app/formats/manuscriptimages.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ks::app {

// Where a picture of a text export goes beside it: the relative path its text refers to it
// by, below the export's folder; empty for a reference that would lead out of that folder
// (through ".." or a link).
QString pictureBesideExport(const QString& exportPath, const ManuscriptImage& image);

// The files beside a text export that writing its pictures would replace with other content
// (a photo of the writer's, an older export's picture), each once. The project's own
// pictures (an export into the project folder itself) are in place already.
QStringList filesPicturesWouldReplace(const QString& projectFolder, const QString& exportPath,
                                      const std::vector<ManuscriptImage>& images);

// Writes the pictures of a text export beside it, at the relative paths its text refers to
// them by, each through a save file. A picture already in place is left as it is, and the
// project's own picture is never written over, not even by its cleaned copy (an SVG picture
// comes without its scripts); a link in a picture's place is replaced, never written
// through. Returns the references that could not be written.
QStringList writePicturesBeside(const QString& projectFolder, const QString& exportPath,
                                const std::vector<ManuscriptImage>& images);

} // namespace ks::app
