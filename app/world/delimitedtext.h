#pragma once
// CSV and TSV: one rule set for both, only the separator differs (a comma or a tab, chosen
// by the caller). Quoted fields may hold the separator, double quotes (doubled) and line
// breaks, so every cell text round-trips.

#include "core/spreadsheet.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdint>
#include <expected>

namespace ks::app {

// Never fails: any text gives a grid. A record per line (CR LF, LF or a lone CR ends one;
// a final line break adds no record); row count = records, column count = the widest
// record; one cell per non-empty field, in reading order. A grid with more rows or columns
// than a sheet may hold (kMaxSpreadsheetRows, kMaxSpreadsheetColumns) comes back with its
// counts and no cells: it can only be refused.
core::SpreadsheetGrid parseDelimitedText(const QString& text, QChar separator);
// The same for a file's UTF-8 bytes; one too large for a sheet is measured without being
// decoded.
core::SpreadsheetGrid parseDelimitedText(const QByteArray& utf8, QChar separator);

// The text as written into a file: in double quotes with inner double quotes doubled when
// it holds the separator, a double quote, a line feed or a carriage return; else unchanged.
QString quoteDelimitedField(const QString& text, QChar separator);

// The largest used range (rows times columns) that is written as text; beyond it the text
// would not fit in memory.
inline constexpr std::int64_t maximumDelimitedFields = 100000000;

// The used range of the sheet (from A1 to the largest row and column of any stored cell,
// each held to the sheet's row and column counts), one line per row joined by line feeds with no final line break; formulas
// are written as their computed value or error text. A field that a spreadsheet program would
// take for a formula (it begins with "=", "+", "-", "@", a tab or a carriage return and is no
// plain number) is written with a leading apostrophe. An empty string for a sheet without
// stored cells; an error when the used range holds more than maximumDelimitedFields fields.
std::expected<QString, QString> writeDelimitedText(const core::Spreadsheet& sheet,
                                                   QChar separator);

} // namespace ks::app
