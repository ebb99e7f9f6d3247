#pragma once
// The text of a stored document body without its markup: flattened for every word count, or
// with its paragraphs kept for a reader.

#include <QString>

namespace ks::app {

// A body whose trimmed text starts with "<!DOCTYPE" (any letter case) is a whole HTML
// document: its head, style and script blocks and then all tags become blanks, six common
// entities are decoded and the white space is simplified into one line. Any other body is
// returned unchanged.
QString htmlToPlainText(const QString& body);

// The text of a stored body as a reader sees it, for showing and editing rather than counting:
// a whole HTML document comes out one block a paragraph with a blank line between paragraphs,
// headings marked "# " to "###### " and list items "- ", each on a line of its own (items of
// one list without blank lines between them), and a line break inside a paragraph kept. Any
// other body is returned unchanged.
// The white space inside a paragraph is simplified, unless asked to keep it as written: the
// rich-text editor stores what the writer typed (two spaces after a full stop, say) as it is,
// and a text merged from two versions must give back the writer's characters. Either way a
// paragraph loses the blanks at its ends, which come from the markup's layout.
enum class BlockSpaces { Simplified, AsWritten };
QString htmlToReadableText(const QString& body, BlockSpaces spaces = BlockSpaces::Simplified);

} // namespace ks::app
