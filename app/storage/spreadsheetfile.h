#pragma once
// The kind-specific keys of a spreadsheet's object file. Cell texts are stored as typed,
// formulas with their "=", never evaluated.

#include "core/cellformat.h"
#include "core/id.h"
#include "core/spreadsheet.h"

#include <QJsonObject>

#include <memory>

namespace ks::app {

// Never fails: missing keys and keys of another JSON type read as their defaults, counts
// are limited to 1048576 rows and 16384 columns, and cells outside those limits are skipped.
std::unique_ptr<core::Spreadsheet> spreadsheetFromJson(core::ContentId id,
                                                       const QJsonObject& json);
// Adds the sheet's keys to an object that already holds the common keys.
void spreadsheetToJson(const core::Spreadsheet& sheet, QJsonObject& json);

// The eleven format keys; other keys of the object are ignored.
core::CellFormat cellFormatFromJson(const QJsonObject& json);
QJsonObject cellFormatToJson(const core::CellFormat& format);

} // namespace ks::app
