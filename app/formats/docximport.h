#pragma once
// Importing a Word document: its headings become nested sections, the paragraphs between
// them the sections' bodies. Only the text of the main document part is read.

#include "app/formats/importedmanuscript.h"

#include <QString>

#include <vector>

namespace ks::app {

// One paragraph of the document, in document order.
struct DocxBlock
{
    // 0 for a body paragraph; 1 to 9 for a heading (the style "Title" counts as 1).
    int level = 0;
    // The text runs concatenated, a tab per tab element, a line feed per break; not trimmed.
    QString text;
};

// The file's document (titled with the file's base name) and one prose document per heading,
// nested by level. A file that cannot be read, is no Word package or holds broken XML gives
// what could be read, at least the file's document.
ImportedManuscript importDocx(const QString& path);

// The paragraphs of the main document part's XML, up to the first XML error.
std::vector<DocxBlock> parseDocxParagraphs(const QString& xml);

// The documents made from the paragraphs: the file's document (titled "Imported Document"
// when the title is empty), then one document per heading under the nearest open heading of
// a lower level; non-empty body paragraphs join the open section's body with blank lines.
ImportedManuscript buildImportedDocuments(const QString& title,
                                          const std::vector<DocxBlock>& blocks);

} // namespace ks::app
