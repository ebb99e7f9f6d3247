#pragma once
// The compiled manuscript as an EPUB 3 book: the mimetype entry, the container, the package
// document, a navigation document, one XHTML file per chapter (a top-level section and the
// deeper sections after it) and the images the text refers to.

#include "app/formats/compile.h"
#include "app/formats/manuscriptimages.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace ks::app {

// An image to put into the book.
using EpubImage = ManuscriptImage;

// The distinct image targets of the sections' bodies and synopses, in order of first
// appearance; only plain relative paths (no scheme, drive, leading separator or "..").
std::vector<QString> collectMarkdownImages(const std::vector<ManuscriptSection>& sections);
// The distinct image targets that no export carries, as the text writes them, in order of
// first appearance: paths that are not plain relative ones (absolute, climbing out with "..",
// or of a scheme, such as file:), except the web's links and inline pictures (http:, https:,
// data:image/), which a page shows from where they are.
std::vector<QString> collectRefusedMarkdownImages(const std::vector<ManuscriptSection>& sections);

// The book's bytes, entries stored uncompressed, "mimetype" first. An empty (or blank) title
// gives "Untitled", and an untitled chapter is listed as "Chapter <n>"; no sections give a
// valid book with a placeholder page. Images without bytes, with a path that is not a plain
// relative path, or with a path already in the book (in any spelling: "./a.png" is "a.png",
// see picturePath) are left out, and every reference to a packaged file points at its one
// entry; references to images not in the book keep only their alternative text. Empty only
// when the book would be too large for a ZIP archive, which a caller must treat as a failed
// export.
QByteArray exportEpub(const std::vector<ManuscriptSection>& sections, const QString& title,
                      const std::vector<EpubImage>& images);

} // namespace ks::app
