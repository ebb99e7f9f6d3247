#pragma once
// The block structure of the program's small Markdown dialect, read once for every writer
// that lays it out: the HTML renderer (website pages, EPUB chapters, reports) and the
// word-processor exports (DOCX, RTF), so that all of them agree on what is a heading, a list,
// a quote, a table or a scene break.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace ks::app {

struct MarkdownBlock
{
    enum class Kind {
        Paragraph, // consecutive text lines
        Heading,   // "#" to "######", a space and the text
        List,      // consecutive "- " or "* " items (flat)
        Quote,     // consecutive "> " lines (one level)
        Rule,      // a thematic break: the scene break of a manuscript
        Table,     // a pipe table: header row, delimiter row, body rows
    };

    Kind kind = Kind::Paragraph;
    // A heading's level, 1 to 6.
    int level = 0;
    // The inline Markdown texts, trimmed: a paragraph's or a quote's lines, a list's items, a
    // heading's text (one entry), a table's header cells.
    QStringList texts;
    // A table's column alignments from its delimiter row: "left", "right", "center" or empty.
    QStringList alignments;
    // A table's body rows, cells as written and trimmed; a row may have fewer or more cells
    // than the header.
    QList<QStringList> rows;

    friend bool operator==(const MarkdownBlock&, const MarkdownBlock&) = default;
};

// A footnote definition ("[^id]: text") that the text refers to.
struct MarkdownFootnote
{
    QString id;
    QString text;

    friend bool operator==(const MarkdownFootnote&, const MarkdownFootnote&) = default;
};

struct MarkdownBlocks
{
    // In text order. Blank lines only separate blocks; definition lines are no block.
    std::vector<MarkdownBlock> blocks;
    // The defined notes that the blocks refer to, in order of first reference: the note at
    // index n has the number n + 1. A later definition of an id replaces an earlier one;
    // notes nothing refers to are left out.
    std::vector<MarkdownFootnote> footnotes;
    // Footnote id to its number.
    QHash<QString, int> footnoteNumbers;
};

// Never fails: every line of the input that is not a footnote definition ends up in a block
// or separates two.
MarkdownBlocks parseMarkdownBlocks(const QString& markdown);

// Whether the line is a thematic break: three or more of one of "-", "*" and "_" with
// nothing else on the line but spaces and tabs ("***", "* * *", "- - -"). Manuscripts put one
// between scenes, so every exporter writes it as its own kind of scene break.
bool isThematicBreak(QStringView line);

// The cells of one table row: the outer pipes dropped, "\|" read as a pipe inside a cell,
// every cell trimmed.
QStringList splitTableRow(const QString& row);

} // namespace ks::app
