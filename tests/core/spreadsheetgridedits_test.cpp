/*
 * Exercises the functions that insert a row, delete a row or column and sort a block of rows in a
 * sheet. Each takes a Spreadsheet and hands back a SpreadsheetGrid with the new counts, cells,
 * formats and sizes, which the tests compare with literal values. To see what a formula comes to
 * after an edit, the returned cells are loaded into a second sheet and evaluated there. The row
 * permutation behind sorting is also checked directly.
 */
#include "core/spreadsheetgridedits.h"

#include "core/formula.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace ks::core {
namespace {

// A sheet filled in one step. Its untouched size is 100 rows by 26 columns, which is why one
// inserted row gives 101 and one deleted column gives 25.
struct TestSheet : Spreadsheet
{
    explicit TestSheet(std::vector<SpreadsheetCell> cells)
        : Spreadsheet(ContentId::generate(), QStringLiteral("Sheet"))
    {
        setCells(std::move(cells));
    }
};

CellFormat boldCellFormat()
{
    CellFormat format;
    format.bold = true;
    return format;
}

// The texts of rows 0..count-1 of a column of a grid.
QStringList column(const SpreadsheetGrid& grid, int columnIndex, int count)
{
    // A grid's cells are a plain list that need not be in row order, so a scratch sheet does the
    // lookup by position. A row without a cell yields an empty text, which the sort cases rely on.
    Spreadsheet sheet(ContentId::generate(), QString());
    sheet.setCells(grid.cells);
    QStringList texts;
    for (int row = 0; row < count; ++row)
        texts << sheet.cellText(row, columnIndex);
    return texts;
}

TEST(SpreadsheetGridEditsTest, InsertedRowMovesCellsSizesAndFormulas)
{
    // The cells are listed out of row order on purpose: the expected result has them in this same
    // order with only positions and formulas changed.
    TestSheet sheet({{4, 2, "=A1+A2+$B$3"}, {0, 0, "abc1"}, {1, 0, "=A2"}});
    sheet.setCellFormat(1, 0, boldCellFormat());
    sheet.setRowHeights({{0, 10}, {1, 20}});
    sheet.setColumnWidths({{1, 70}});

    // The new row goes in front of index 1, so row 0 stays, row 1 becomes 2 and row 4 becomes 5.
    // In formulas A1 stays and A2 becomes A3. The dollar signs do not hold a reference back: $B$3
    // becomes $B$4. The plain text "abc1" looks like a reference but is left alone.
    const SpreadsheetGrid grid = gridWithRowInserted(sheet, 1);
    EXPECT_EQ(grid.rowCount, 101u);
    EXPECT_EQ(grid.columnCount, 26u);
    EXPECT_EQ(grid.cells, (std::vector<SpreadsheetCell>{
                              {5, 2, "=A1+A3+$B$4"}, {0, 0, "abc1"}, {2, 0, "=A3"}}));
    EXPECT_EQ(grid.formats, (std::vector<CellFormatEntry>{{2, 0, boldCellFormat()}}));
    EXPECT_EQ(grid.rowHeights, (SpreadsheetSizeMap{{0, 10}, {2, 20}}));
    EXPECT_EQ(grid.columnWidths, sheet.columnWidths());
    // The sheet itself is untouched.
    EXPECT_EQ(sheet.cellText(4, 2), "=A1+A2+$B$3");
}

TEST(SpreadsheetGridEditsTest, DeletedColumnDropsItsCellsFormatsAndWidth)
{
    TestSheet sheet({{0, 0, "=B1+C1"}, {0, 1, "gone"}, {0, 4, "=E1"}});
    sheet.setCellFormat(0, 1, boldCellFormat());
    // This format has no cell beneath it, so it shows that formats move by their own position and
    // not along with cells.
    sheet.setCellFormat(3, 4, boldCellFormat());
    sheet.setColumnWidths({{1, 50}, {4, 80}});
    sheet.setRowHeights({{0, 30}});

    // Index 1 is column B. In "=B1+C1" the first reference loses its target and turns into #REF!,
    // while C1 slides to B1. The cell in column E moves from 4 to 3, and its reference to itself
    // follows as D1.
    const SpreadsheetGrid grid = gridWithColumnDeleted(sheet, 1);
    EXPECT_EQ(grid.columnCount, 25u);
    EXPECT_EQ(grid.cells,
              (std::vector<SpreadsheetCell>{{0, 0, "=#REF!+B1"}, {0, 3, "=D1"}}));
    EXPECT_EQ(grid.formats, (std::vector<CellFormatEntry>{{3, 3, boldCellFormat()}}));
    EXPECT_EQ(grid.columnWidths, (SpreadsheetSizeMap{{3, 80}}));
    EXPECT_EQ(grid.rowHeights, (SpreadsheetSizeMap{{0, 30}}));
    // The deleted reference then reads as an error.
    TestSheet after(grid.cells);
    EXPECT_EQ(evaluateCell(after, 0, 0), "#ERR!");
}

TEST(SpreadsheetGridEditsTest, SheetKeepsItsLastRowAndColumn)
{
    TestSheet sheet({{0, 0, "x"}, {0, 1, "y"}});
    sheet.setCellFormat(0, 0, boldCellFormat());
    // With one row left, deletion empties the row but the count stays at 1.
    sheet.setRowCount(1);
    const SpreadsheetGrid rows = gridWithRowDeleted(sheet, 0);
    EXPECT_EQ(rows.rowCount, 1u);
    EXPECT_TRUE(rows.cells.empty());
    EXPECT_TRUE(rows.formats.empty());

    sheet.setColumnCount(0); // a count of zero does not wrap around
    EXPECT_EQ(gridWithColumnDeleted(sheet, 5).columnCount, 1u);
}

struct SortCase
{
    const char* name;
    std::vector<const char*> keys; // column A of rows 0..n-1; "" leaves the cell empty
    bool ascending;
    // Stored texts and not displayed values, so a sorted formula is listed by its source.
    std::vector<const char*> expected;
};

TEST(SpreadsheetGridEditsTest, SortOrdersByDisplayedKeys)
{
    // Two numeric keys compare as numbers, other pairs as texts without regard to case, and empty
    // keys come last in both directions. The formulas in the fourth row are worth 4, 1 and 3,
    // hence "=1", "3", "=2*2". In the fifth, "x" and "X" are equal, so the one from row 0 stays
    // ahead of the one from row 2.
    const std::vector<SortCase> cases{
        {"numbers as numbers, words after", {"10", "9", "apple"}, true, {"9", "10", "apple"}},
        {"case-insensitive, empty last", {"b", "A", ""}, true, {"A", "b", ""}},
        {"descending keeps empty last", {"b", "A", ""}, false, {"b", "A", ""}},
        {"formulas sort by their values", {"=2*2", "=1", "3"}, true, {"=1", "3", "=2*2"}},
        {"equal keys keep their order", {"x", "b", "X", "a"}, true, {"a", "b", "x", "X"}},
        {"errors sort as their texts", {"=1/0", "5", "#A"}, true, {"#A", "=1/0", "5"}},
        // 9 < 10 numerically, 10 < 1a and 1a < 9 as texts: no total order exists, yet the
        // result is a permutation and always the same one.
        {"comparison cycle", {"9", "10", "1a"}, true, {"1a", "9", "10"}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SpreadsheetCell> cells;
        // An empty key gets no cell at all instead of a cell with an empty text.
        for (int row = 0; row < int(c.keys.size()); ++row)
            if (*c.keys[std::size_t(row)])
                cells.push_back({row, 0, QString::fromUtf8(c.keys[std::size_t(row)])});
        const TestSheet sheet(cells);
        QStringList expected;
        for (const char* key : c.expected)
            expected << QString::fromUtf8(key);
        const int count = int(c.keys.size());
        EXPECT_EQ(column(gridWithRowsSorted(sheet, 0, count - 1, 0, c.ascending), 0, count),
                  expected);
    }
}

TEST(SpreadsheetGridEditsTest, SortOfANonTransitiveKeyIsAlwaysAPermutation)
{
    // "9" and "09" are equal as numbers but differ as texts, which adds a tie to the comparison
    // cycle.
    std::array<const char*, 5> keys{"9", "10", "1a", "", "09"};
    // next_permutation stops after the highest arrangement, so the loop has to start from the
    // lowest one to visit all 120 orders.
    std::sort(keys.begin(), keys.end());
    do {
        std::vector<SpreadsheetCell> cells;
        for (int row = 0; row < int(keys.size()); ++row)
            if (*keys[std::size_t(row)])
                cells.push_back({row, 0, QString::fromUtf8(keys[std::size_t(row)])});
        const TestSheet sheet(cells);
        const RowPermutation order = sortedRowOrder(sheet, 0, 4, 0, true);
        std::set<int> targets;
        for (const auto& [from, to] : order)
            targets.insert(to);
        // Five entries with five different targets mean that no row is lost and no two rows land
        // on the same place.
        EXPECT_EQ(order.size(), 5u);
        EXPECT_EQ(targets, (std::set<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(order, sortedRowOrder(sheet, 0, 4, 0, true));
        // The empty key always ends up last.
        const int emptyRow = int(std::find(keys.begin(), keys.end(), std::string_view())
                                 - keys.begin());
        EXPECT_EQ(order.at(emptyRow), 4);
    } while (std::next_permutation(keys.begin(), keys.end()));
}

TEST(SpreadsheetGridEditsTest, SortRewritesSingleReferencesAndKeepsRanges)
{
    TestSheet sheet({{0, 1, "30"},
                                   {1, 1, "10"},
                                   {2, 1, "20"},
                                   {5, 0, "=B2"},
                                   {6, 0, "=SUM(B1:B3)"},
                                   {1, 2, "=B2*2"}});
    sheet.setCellFormat(1, 1, boldCellFormat());
    sheet.setRowHeights({{0, 40}});

    // Column B holds 30, 10, 20, so row 0 goes to 2, row 1 to 0 and row 2 to 1. The block reaches
    // past the data, and rows 5 and 6, with no key in column B, keep their places.
    const SpreadsheetGrid grid = gridWithRowsSorted(sheet, 0, 500, 1, true);
    EXPECT_EQ(column(grid, 1, 3), (QStringList{"10", "20", "30"}));
    const TestSheet after(grid.cells);
    EXPECT_EQ(after.cellText(5, 0), "=B1");          // the row that held B2 is now row 1
    EXPECT_EQ(after.cellText(6, 0), "=SUM(B1:B3)");  // ranges keep their block
    EXPECT_EQ(after.cellText(0, 2), "=B1*2");        // moved with its row and rewritten
    EXPECT_EQ(evaluateCell(after, 0, 2), "20");
    EXPECT_EQ(grid.formats, (std::vector<CellFormatEntry>{{0, 1, boldCellFormat()}}));
    EXPECT_EQ(grid.rowHeights, sheet.rowHeights()); // heights stay with the positions

    // A block of one row, or one that starts beyond the sheet, changes nothing.
    const SpreadsheetGrid unchanged = gridWithRowsSorted(sheet, 2, 2, 1, true);
    EXPECT_EQ(unchanged.cells, sheet.cells());
    EXPECT_EQ(gridWithRowsSorted(sheet, 99, 500, 1, true).cells, sheet.cells());
}

} // namespace
} // namespace ks::core
