#pragma once
// A1 notation in formula texts and the rewrites that keep formulas pointing at the same
// cells when rows or columns are inserted, deleted or sorted.

#include "core/spreadsheet.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <map>

namespace ks::core {

// Old row index to new row index for every row of a sorted block.
using RowPermutation = std::map<int, int>;

// Bijective base 26: 0 is A, 25 is Z, 26 is AA; a negative index gives the empty text.
QString columnLetters(int index);

// Rewrites every reference ("$" optional, letters, "$" optional, digits) of a formula stretch
// for one row (rows true) or column inserted (delta 1 or more) or deleted (delta 0 or less)
// at the index. A reference into a deleted row or column becomes "#REF!". Every reference is
// written again, so letters come out in upper case and row numbers without leading zeros.
QString shiftReferences(QStringView text, bool rows, int index, int delta);

// Rewrites the row numbers of the single references of a formula stretch through the
// permutation. The two ends of a range are left alone, so a range keeps meaning the same
// block of rows.
QString remapRowReferences(QStringView text, const RowPermutation& permutation);

// Applies a rewrite to the parts of a formula (the text after its "=") that lie outside
// string literals; the literals are copied unchanged.
QString rewriteOutsideStringLiterals(QStringView formula,
                                     const std::function<QString(QStringView)>& rewrite);

// Moves the keys of a column-width or row-height map for one inserted (delta 1 or more) or
// deleted (delta 0 or less) index; the entry of a deleted index is dropped.
SpreadsheetSizeMap shiftSizeMap(const SpreadsheetSizeMap& sizes, int index, int delta);

} // namespace ks::core
