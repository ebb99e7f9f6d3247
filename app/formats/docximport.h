#pragma once
// Importing a Word document: its headings become nested sections, the paragraphs between
// them the sections' bodies, its footnotes and endnotes the sections' notes. Only the text
// of the main document part and of the notes is read.

#include "app/formats/importedmanuscript.h"

#include <QHash>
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

    // Where the paragraph refers to a footnote or an endnote of the package.
    struct NoteReference
    {
        // The place in text where the note's mark stands.
        qsizetype position = 0;
        bool endnote = false;
        // The note's id in the package.
        QString id;
    };
    std::vector<NoteReference> notes = {};
};

// The texts of a package's footnotes and endnotes by their ids.
struct DocxNotes
{
    QHash<QString, QString> footnotes;
    QHash<QString, QString> endnotes;
};

// A Word package bigger than this is not read at all; its parts are limited separately by
// the ZIP reader.
inline constexpr qint64 kMaxDocxFileSize = 256 * 1024 * 1024;

// The file's document (titled with the file's base name) and one prose document per heading,
// nested by level. A file that cannot be read, is no Word package, has no readable text part
// or whose text is damaged before its first paragraph is refused with the reason; text
// damaged further on gives what stood before the damage, and an omission says so; textDamage,
// when given, then learns where and why the text stopped (it is left empty otherwise).
ImportedManuscript importDocx(const QString& path, QString* textDamage = nullptr);

// The paragraphs of the main document part's XML, up to the first XML error; damage, when
// given, learns where and why the XML ended early (see xmlDamage).
std::vector<DocxBlock> parseDocxParagraphs(const QString& xml, QString* damage = nullptr);

// The notes of a footnotes or endnotes part by id, each note's paragraphs joined into one
// line; the separator notes Word keeps there are no notes.
QHash<QString, QString> parseDocxNotes(const QString& xml);

// The documents made from the paragraphs: the file's document (titled "Imported Document"
// when the title is empty), then one document per heading under the nearest open heading of
// a lower level; non-empty body paragraphs join the open section's body with blank lines.
// A body paragraph's note references become "[^fn1]", "[^fn2]", ... in the body of its
// section, which gets the notes' texts as footnotes (endnotes marked as such); a reference to
// a note that is not there is left out.
ImportedManuscript buildImportedDocuments(const QString& title,
                                          const std::vector<DocxBlock>& blocks,
                                          const DocxNotes& notes = {});

} // namespace ks::app
