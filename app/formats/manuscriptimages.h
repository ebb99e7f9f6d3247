#pragma once
// The pictures a compiled manuscript shows, read from the project folder for the exports
// that carry pictures (the EPUB book, the Word document, the website and the others). Every
// exporter resolves a picture reference of a text here, so that one rule decides which files
// of the project may leave it as pictures.

#include "app/formats/compile.h"

#include <QByteArray>
#include <QString>

#include <expected>

#include <vector>

namespace ks::app {

// A picture to put into an exported file.
struct ManuscriptImage
{
    // The relative path as a Markdown text refers to it. The writers match a reference of the
    // text to it by picturePath, so that one file is put in once however it is spelled.
    QString path;
    QByteArray data;

    friend bool operator==(const ManuscriptImage&, const ManuscriptImage&) = default;
};

// A file's path as the target of a Markdown image, and back: the blanks and brackets a target
// cannot hold are written %20, %28 and %29, and only those are read back, so that no other
// name can come out of a target than the one that went in.
QString markdownImageTarget(const QString& file);
QString markdownImageFile(const QString& target);

// The one spelling of the file a picture reference names: the target read back as a file
// name (markdownImageFile), "\" taken as "/", and "." and empty components dropped, so that
// "./assets//big.png" is "assets/big.png". Empty when the reference is no plain relative
// path (a scheme, a drive, an absolute path or a ".." component).
QString picturePath(const QString& reference);

// The picture a reference of a text leads to, read for an export, or why it is left out (a
// sentence naming the reference). Only a picture in the project's assets folder (where the
// program keeps the files brought into a project) may leave the project this way: never
// its own data files (project.json, objects/, taxonomy/) or any other file of the folder, a
// hidden file, a file of no picture type (PNG, JPEG, GIF, BMP, WebP, SVG), a file reached
// through a link leading out of the assets folder, nor what is no regular file or is larger
// than an import may be. The result's path is the canonical target (markdownImageTarget of
// picturePath). An SVG picture comes without what could run or load anything
// (sanitizeSvg); one that is no well-formed SVG document is left out.
std::expected<ManuscriptImage, QString> readProjectPicture(const QString& projectFolder,
                                                           const QString& reference);

// The pictures the sections refer to that readProjectPicture gives, each file once however
// many spellings the text uses for it; nothing when the project has no folder yet.
std::vector<ManuscriptImage> readManuscriptImages(const QString& projectFolder,
                                                  const std::vector<ManuscriptSection>& sections);

} // namespace ks::app
