#pragma once
// The pictures a compiled manuscript shows, read from the project folder for the exports
// that carry pictures inside the file (the EPUB book and the Word document).

#include "app/formats/compile.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace ks::app {

// A picture to put into an exported file.
struct ManuscriptImage
{
    // The relative path exactly as the Markdown text refers to it.
    QString path;
    QByteArray data;

    friend bool operator==(const ManuscriptImage&, const ManuscriptImage&) = default;
};

// A file's path as the target of a Markdown image, and back: the blanks and brackets a target
// cannot hold are written %20, %28 and %29, and only those are read back, so that no other
// name can come out of a target than the one that went in.
QString markdownImageTarget(const QString& file);
QString markdownImageFile(const QString& target);

// The pictures the sections refer to by a plain relative path, read from the project
// folder. One that cannot be read, is no regular file, is larger than an import may be, or
// resolves to a place outside the folder (through a link) is left out; so is everything when
// the project has no folder yet.
std::vector<ManuscriptImage> readManuscriptImages(const QString& projectFolder,
                                                  const std::vector<ManuscriptSection>& sections);

} // namespace ks::app
