#pragma once
// The compiled manuscript as a minimal Word document (Office Open XML): a heading paragraph
// in the built-in heading style of each section's level, then the body paragraphs, with
// Markdown bold and italic carried over, scene breaks as centred separators. The styles part
// defines the title and heading styles with their outline levels, so that every reader sees
// the headings as headings.

#include "app/formats/compile.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace ks::app {

// The package bytes, entries stored uncompressed. Synopses are never written; footnote
// markup is removed. Empty only when the package would be too large for a ZIP archive,
// which a caller must treat as a failed export.
QByteArray exportDocx(const std::vector<ManuscriptSection>& sections);

// Text made safe for XML text and attribute values: the double quote, "&", "<" and ">"
// escaped; control characters other than tab, line feed and carriage return, and U+FFFE and
// U+FFFF, dropped. The apostrophe stays.
QString xmlEscape(const QString& text);

} // namespace ks::app
