#pragma once
// Column names and cell references as the spreadsheet grid shows them: A, B, ..., Z, AA, ...
// for zero-based column indexes, and B7 for row 6 of column 1.

#include <QString>

namespace ks::desktop {

// Bijective base 26: 0 gives A, 25 gives Z, 26 gives AA, 701 gives ZZ, 702 gives AAA.
QString columnLetters(int column);

// The column name followed by the row counted from 1.
QString cellReferenceText(int row, int column);

struct ParsedCellReference
{
    int row = -1;
    int column = -1;
    bool valid = false;
};

// One cell such as "B7", "b7" or "$B$7", spaces around it ignored; zero-based. Ranges, a
// missing or zero row and a missing column are invalid.
ParsedCellReference parseCellReference(const QString& text);

} // namespace ks::desktop
