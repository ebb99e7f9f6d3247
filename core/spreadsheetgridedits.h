#pragma once
// Inserting, deleting and sorting rows and columns. Each edit returns a new grid built from
// the sheet without changing it; the caller applies it through the spreadsheet commands, so
// the edit is one undoable step. Formulas are rewritten so that they keep pointing at the
// cells they meant. Several rows or columns are handled one index at a time, highest first,
// each edit applied to the result of the previous one.

#include "core/a1reference.h"
#include "core/spreadsheet.h"

namespace ks::core {

SpreadsheetGrid gridWithRowInserted(const Spreadsheet& sheet, int row);
SpreadsheetGrid gridWithColumnInserted(const Spreadsheet& sheet, int column);
// A sheet never loses its last row or column: the count stays at least 1.
SpreadsheetGrid gridWithRowDeleted(const Spreadsheet& sheet, int row);
SpreadsheetGrid gridWithColumnDeleted(const Spreadsheet& sheet, int column);

// Sorts rows firstRow to lastRow (limited to the sheet's rows) by the values the column
// displays: numbers as numbers, other texts without regard to case, empty cells last in both
// directions; rows with equal keys keep their order.
SpreadsheetGrid gridWithRowsSorted(const Spreadsheet& sheet, int firstRow, int lastRow,
                                   int column, bool ascending);
// The permutation that sorts rows first to last (no limits applied).
RowPermutation sortedRowOrder(const Spreadsheet& sheet, int first, int last, int column,
                              bool ascending);
// The grid with the rows moved by the permutation; sizes stay with the row positions, and
// the single references of every formula follow their rows.
SpreadsheetGrid gridWithRowsRemapped(const Spreadsheet& sheet, const RowPermutation& permutation);

} // namespace ks::core
