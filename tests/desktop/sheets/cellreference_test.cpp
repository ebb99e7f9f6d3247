/*
 * Checks the conversion between zero-based row and column numbers and spreadsheet names such as
 * B7, in both directions. Writing is tested at the points where a name grows by a letter, and
 * parsing with accepted and rejected texts.
 */
#include "desktop/sheets/cellreference.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

TEST(ColumnLetters, BijectiveBase26)
{
    // There is no zero digit in this numbering: 26 names have one letter and 676 have two, so
    // columns 0 to 701 use those up and 702 becomes AAA.
    const std::pair<int, QString> cases[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"},
    };
    for (const auto& [column, name] : cases)
        EXPECT_EQ(columnLetters(column), name) << column;
    // The row comes first and counts from 0, so row 6 and column 1 read as B7.
    EXPECT_EQ(cellReferenceText(6, 1), QStringLiteral("B7"));
}

TEST(ParseCellReference, AcceptsSingleCellsOnly)
{
    struct Case
    {
        const char* name;
        QString text;
        bool valid;
        int row;
        int column;
    };
    const Case cases[] = {
        {"lower case", "b7", true, 6, 1},
        {"upper case", "B7", true, 6, 1},
        {"absolute with spaces", "  $B$7 ", true, 6, 1},
        {"two letters", "AA10", true, 9, 26},
        {"row zero", "B0", false, 0, 0},
        {"no row", "B", false, 0, 0},
        {"no column", "7", false, 0, 0},
        {"range", "A1:B2", false, 0, 0},
        {"empty", "", false, 0, 0},
        {"huge column", "ZZZZZ1", false, 0, 0},
    };
    for (const Case& c : cases) {
        const ParsedCellReference parsed = parseCellReference(c.text);
        EXPECT_EQ(parsed.valid, c.valid) << c.name;
        // Row and column are compared only for valid input; the zeros in the rejected cases are
        // fillers, not expected results.
        if (c.valid) {
            EXPECT_EQ(parsed.row, c.row) << c.name;
            EXPECT_EQ(parsed.column, c.column) << c.name;
        }
    }
}

} // namespace
} // namespace ks::desktop
