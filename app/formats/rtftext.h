#pragma once
// The readable text of an RTF document, without any formatting.

#include <QString>

namespace ks::app {

// Extracts the text in one forward pass: header tables and other destinations are dropped,
// paragraph and line marks become line feeds, tabs stay, table cells are separated by tabs
// and rows by line feeds, named punctuation ("\\rquote", "\\emdash", ...) becomes its
// character, and the character escapes are decoded (hex escapes as Windows-1252). Line
// breaks of the RTF source are not text. The result is not trimmed; malformed input gives
// what could be read.
QString rtfToPlainText(const QString& rtf);

} // namespace ks::app
