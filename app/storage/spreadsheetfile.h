#pragma once
// The kind-specific keys of a spreadsheet's object file. Cell texts are stored as typed,
// formulas with their "=", never evaluated.

#include "core/cellformat.h"
#include "core/id.h"
#include "core/spreadsheet.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace ks::app {

// The largest grid a stored sheet keeps: the reader drops cells beyond it.
inline constexpr std::int64_t kMaxSpreadsheetRows = 1048576;
inline constexpr std::int64_t kMaxSpreadsheetColumns = 16384;
// From this many cells on, a sheet stores them as runs ("cellRuns": each a row, a first
// column and the texts of the cells side by side from there) instead of one object per cell
// ("cells"), which takes about a fifth of the room: a sheet of millions of cells then still
// fits in a file a load reads. Either form is read.
inline constexpr std::size_t kCellRunsFrom = 1000;

// Never fails: missing keys and keys of another JSON type read as their defaults, counts
// are limited to 1048576 rows and 16384 columns, and cells outside those limits are skipped.
std::unique_ptr<core::Spreadsheet> spreadsheetFromJson(core::ContentId id,
                                                       const QJsonObject& json);
// Adds the sheet's keys to an object that already holds the common keys.
void spreadsheetToJson(const core::Spreadsheet& sheet, QJsonObject& json);

// A stored sheet's object with its cells as one object per cell ("cells"), whichever form it
// holds them in, so that two versions of a sheet are merged cell by cell; an object without
// "cellRuns" comes back as it is.
QJsonObject spreadsheetJsonWithCellObjects(const QJsonObject& json);
// The reverse, for a merged sheet: its cells in the form a save writes, runs from
// kCellRunsFrom cells on, so that a merged large sheet stays a file a load reads.
QJsonObject spreadsheetJsonAsStored(const QJsonObject& json);

// The checks both programs make before a sheet is made or filled from outside (an import, an
// agent's call), so that nothing is kept that could not be opened again as it is:
// "A spreadsheet holds at most 1048576 rows and 16384 columns; " followed by `needs` with %1
// the rows and %2 the columns asked for ("the file holds %1 rows and %2 columns"); nothing
// when the grid fits.
std::optional<QString> spreadsheetSizeProblem(std::int64_t rows, std::int64_t columns,
                                              const QString& needs);
// Why the sheet could not be stored and opened again: its file would be larger than a
// project file may be. Nothing when it fits.
std::optional<QString> spreadsheetFileProblem(const core::Spreadsheet& sheet);

// The eleven format keys; other keys of the object are ignored.
core::CellFormat cellFormatFromJson(const QJsonObject& json);
QJsonObject cellFormatToJson(const core::CellFormat& format);

} // namespace ks::app
