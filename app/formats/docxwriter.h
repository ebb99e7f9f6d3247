#pragma once
// The compiled manuscript as a minimal Word document (Office Open XML): a heading paragraph
// in the built-in heading style of each section's level, then the body's Markdown laid out
// as Word lays out its own: paragraphs with bold and italic carried over, headings nested
// below the section's, bullet lists, quotes, tables, scene breaks as centred separators, and
// footnotes as Word footnotes. The styles part defines the styles with their outline levels,
// so that every reader sees the headings as headings.

#include "app/formats/compile.h"
#include "app/formats/manuscriptimages.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace ks::app {

// The package bytes, entries stored uncompressed: the content types, the relationships, the
// document and its styles, then the numbering part when a list needs it and the footnotes
// part when a note is referred to. Synopses are never written; a reference to a note the
// body does not define is left out. Empty only when the package would be too large for a
// ZIP archive, which a caller must treat as a failed export.
// The pictures the text shows come from the images given (the caller reads them, as for the
// EPUB book): a PNG, JPEG, GIF or BMP picture stands in its line of text, no wider than the
// text; an image the package does not hold keeps only its alternative text.
QByteArray exportDocx(const std::vector<ManuscriptSection>& sections,
                      const std::vector<ManuscriptImage>& images = {});

// Text made safe for XML text and attribute values: the double quote, "&", "<" and ">"
// escaped; control characters other than tab, line feed and carriage return, and U+FFFE and
// U+FFFF, dropped. The apostrophe stays.
QString xmlEscape(const QString& text);

} // namespace ks::app
