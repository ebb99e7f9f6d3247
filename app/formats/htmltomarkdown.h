#pragma once
// Document bodies are stored as the editor's rich text (HTML) or as plain text; the
// manuscript exports of both programs pass every body through this conversion.

#include <QString>

class QTextBlock;
class QTextFragment;
class QTextTable;
class QTextTableCell;

namespace ks::app {

// Rich text as Markdown, block by block; a text that is not rich text comes back unchanged.
// Consecutive list items stand on consecutive lines, every other pair of blocks is
// separated by a blank line; text inside frames other than tables is left out.
QString htmlToMarkdown(const QString& text);

// One paragraph: a heading, list item, quote, rule or plain paragraph; empty when blank.
QString blockToMarkdown(const QTextBlock& block);
// One run of text: a link, or the text with its emphasis.
QString fragmentToMarkdown(const QTextFragment& fragment);
// The paragraphs of one table cell on one line, with "|" escaped.
QString tableCellToMarkdown(const QTextTableCell& cell);
// One line per row, with a "---" line under the first.
QString tableToMarkdown(QTextTable* table);

} // namespace ks::app
