#pragma once
// The words of a stored document body as the writer reads them in the editor, so that every
// place that tells a document's length (the status bar, Document Info, the Outline) tells the
// same number: the body is read as the editor reads it (a screenplay as plain text, rich text
// as HTML, anything else as Markdown), markup and Markdown marks are no words, and each embed
// or footnote marker stands for one object, as the editor shows it.

#include "core/document.h"

#include <QString>

namespace ks::app {

int countBodyWords(const QString& body, core::DocumentKind kind);

} // namespace ks::app
