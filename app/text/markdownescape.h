#pragma once
// Writing rich text as Markdown that reads back as the same text: inline markers in a run are
// escaped, a run's emphasis becomes markers around it, and a paragraph that happens to begin
// like a heading, list item, quote or rule gets its first marker escaped.

#include <QString>

namespace ks::app {

// A backslash before every "*", "`", "~" and "_"; nothing else changes.
QString escapeMarkdownText(QString text);

// The line with a leading block marker ("# ", "- ", "1. ", "> ", a rule) escaped, or the line
// unchanged.
QString escapeMarkdownLineStart(const QString& line);

// One run of text with its emphasis as Markdown. Markers never enclose the white space at
// either edge of the run; a run of white space only is returned as it is.
QString markdownEmphasis(const QString& text, bool bold, bool italic, bool strikethrough);

} // namespace ks::app
