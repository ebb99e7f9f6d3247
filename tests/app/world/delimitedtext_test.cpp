/*
 * Checks reading and writing of comma- and tab-separated text. Parsing turns text or UTF-8 bytes
 * into a grid of row and column counts plus the cells that hold something. Writing goes the other
 * way, from a sheet's computed values through formula marking and quoting to text. Tables pin each
 * direction alone, and one test feeds written text back into the parser. Size limits differ by
 * direction: parsing an oversized text keeps the counts and drops the cells, while writing an
 * oversized range returns an error.
 */
#include "app/world/delimitedtext.h"

#include "app/storage/spreadsheetfile.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using core::SpreadsheetCell;

struct ParseCase
{
    const char* name;
    QString text;
    QChar separator;
    // Blank records count too, but a final line break opens no further one: "a\n\nb" has three
    // rows, "\n" has one.
    std::uint32_t rows;
    // The width of the widest record: "a,," has three fields and ",b" has two, so that grid has 3
    // columns.
    std::uint32_t columns;
    // Rows and columns count from 0. Empty fields, quoted or not, get no cell.
    std::vector<SpreadsheetCell> cells;
};

TEST(DelimitedTextTest, ParsesRecordsAndQuotedFields)
{
    const std::vector<ParseCase> cases = {
        {"empty text", "", ',', 0, 0, {}},
        {"final line break adds no record", "a,b\nc\n", ',', 2, 2,
         {{0, 0, "a"}, {0, 1, "b"}, {1, 0, "c"}}},
        {"blank line in the middle is an empty row", "a\n\nb", ',', 3, 1,
         {{0, 0, "a"}, {2, 0, "b"}}},
        {"CR LF, lone LF and lone CR each end one record", "a\r\nb\nc\rd", ',', 4, 1,
         {{0, 0, "a"}, {1, 0, "b"}, {2, 0, "c"}, {3, 0, "d"}}},
        {"quoted separator, doubled quote and line break", "\"x, \"\"y\"\"\nz\",2", ',', 1, 2,
         {{0, 0, "x, \"y\"\nz"}, {0, 1, "2"}}},
        {"a quote inside an unquoted field is ordinary", "ab\"c,d", ',', 1, 2,
         {{0, 0, "ab\"c"}, {0, 1, "d"}}},
        {"text after a closing quote stays in the field", "\"ab\"cd,e", ',', 1, 2,
         {{0, 0, "abcd"}, {0, 1, "e"}}},
        {"unclosed quote runs to the end", "\"ab\ncd", ',', 1, 1, {{0, 0, "ab\ncd"}}},
        {"empty fields count for the width", "a,,\n,b", ',', 2, 3,
         {{0, 0, "a"}, {1, 1, "b"}}},
        {"tab separates, commas are text", "a,b\tc", '\t', 1, 2,
         {{0, 0, "a,b"}, {0, 1, "c"}}},
        {"spaces are kept", " a , b ", ',', 1, 2, {{0, 0, " a "}, {0, 1, " b "}}},
        {"quoted empty field", "\"\",x", ',', 1, 2, {{0, 1, "x"}}},
        {"only a line break is one empty record", "\n", ',', 1, 1, {}},
        {"letters beyond ASCII, quoted and not", "\u00c9l\u00e9onore,\"\u7530\u4e2d, \u2603\"\n\U0001F600",
         ',', 2, 2,
         {{0, 0, "\u00c9l\u00e9onore"}, {0, 1, "\u7530\u4e2d, \u2603"}, {1, 0, "\U0001F600"}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const core::SpreadsheetGrid grid = parseDelimitedText(c.text, c.separator);
        EXPECT_EQ(grid.rowCount, c.rows);
        EXPECT_EQ(grid.columnCount, c.columns);
        EXPECT_EQ(grid.cells, c.cells);
        EXPECT_TRUE(grid.formats.empty());
        // A file's bytes give the same grid.
        EXPECT_EQ(parseDelimitedText(c.text.toUtf8(), c.separator), grid);
    }
}

// A file larger than any sheet is only refused: its size is counted to say so, but its cells
// are not held (millions of records would take many times the file's size in memory). One
// record less than the limit, and one field less, keep every cell.
TEST(DelimitedTextTest, AGridLargerThanASheetKeepsItsCountsButNoCells)
{
    struct Case
    {
        const char* name;
        QString text;
        // Counting goes on past the limit: kMaxSpreadsheetRows + 1 full records and "last" give
        // kMaxSpreadsheetRows + 2.
        std::uint32_t rows;
        std::uint32_t columns;
        // All or nothing: passing a limit also drops the cells read before it, such as "first" in
        // the last case.
        std::size_t cells;
    };
    const QString row = QStringLiteral("a,b\n");
    // Ends in its separator, so n repeats followed by "x" make n + 1 fields.
    const QString field = QStringLiteral("x,");
    const std::vector<Case> cases = {
        {"as many records as a sheet has rows", row.repeated(kMaxSpreadsheetRows),
         std::uint32_t(kMaxSpreadsheetRows), 2, std::size_t(2 * kMaxSpreadsheetRows)},
        {"one record more", row.repeated(kMaxSpreadsheetRows + 1) + QStringLiteral("last"),
         std::uint32_t(kMaxSpreadsheetRows + 2), 2, 0},
        {"as many fields as a sheet has columns",
         field.repeated(kMaxSpreadsheetColumns - 1) + QStringLiteral("x"), 1,
         std::uint32_t(kMaxSpreadsheetColumns), std::size_t(kMaxSpreadsheetColumns)},
        {"one field more, in the second record",
         QStringLiteral("first\n") + field.repeated(kMaxSpreadsheetColumns)
             + QStringLiteral("x\nthird"),
         3, std::uint32_t(kMaxSpreadsheetColumns + 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const core::SpreadsheetGrid& grid :
             {parseDelimitedText(c.text, u','), parseDelimitedText(c.text.toUtf8(), u',')}) {
            EXPECT_EQ(grid.rowCount, c.rows);
            EXPECT_EQ(grid.columnCount, c.columns);
            EXPECT_EQ(grid.cells.size(), c.cells);
        }
    }
}

// A field is quoted if it holds the separator, a quote, a line feed or a carriage return, and
// quotes inside it are doubled. The separator decides for "a,b": quoted in comma text, left alone
// in tab text. Outer spaces need no quotes because the parser keeps them.
TEST(DelimitedTextTest, QuotesOnlyWhatNeedsIt)
{
    const std::vector<std::tuple<QString, QChar, QString>> cases = {
        {"plain", ',', "plain"},
        {" padded ", ',', " padded "},
        {"a,b", ',', "\"a,b\""},
        {"a,b", '\t', "a,b"},
        {"a\tb", '\t', "\"a\tb\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"two\nlines", ',', "\"two\nlines\""},
        {"carriage\rreturn", '\t', "\"carriage\rreturn\""},
        {"", ',', ""},
    };
    for (const auto& [text, separator, expected] : cases)
        EXPECT_EQ(quoteDelimitedField(text, separator), expected) << text.toStdString();
}

// Cells may lie outside the given size. The sheet still holds them, and the writer has to deal
// with them.
std::unique_ptr<core::Spreadsheet> sheetWith(std::vector<SpreadsheetCell> cells,
                                             std::uint32_t rows = 100, std::uint32_t columns = 26)
{
    auto sheet = std::make_unique<core::Spreadsheet>(core::ContentId::generate(), "Sheet");
    sheet->setRowCount(rows);
    sheet->setColumnCount(columns);
    sheet->setCells(std::move(cells));
    return sheet;
}

TEST(DelimitedTextTest, WritesTheUsedRange)
{
    // The range runs from the sheet's first cell to the last used row and column, so one cell at
    // (3, 2) gives four lines of three fields. Cells outside the sheet still stretch the range to
    // its edge: in a sheet of 2 rows and 3 columns, (5, 0) and (0, 9) make it 2 by 3, where "in"
    // alone would make it 1 by 1.
    struct Case
    {
        const char* name;
        std::vector<SpreadsheetCell> cells;
        std::uint32_t rows;
        std::uint32_t columns;
        QChar separator;
        // Records are joined by a line feed, with none after the last.
        QString expected;
    };
    const std::vector<Case> cases = {
        {"no stored cells", {}, 100, 26, ',', ""},
        {"one cell at row 3, column 2", {{3, 2, "x"}}, 100, 26, ',', ",,\n,,\n,,\n,,x"},
        {"formulas as values, errors as text",
         {{0, 0, "2"}, {0, 1, "=A1*3"}, {1, 0, "=1/0"}}, 100, 26, ',', "2,6\n#DIV/0!,"},
        {"quoting on write", {{0, 0, "a,b"}, {0, 1, "q\""}}, 100, 26, ',',
         "\"a,b\",\"q\"\"\""},
        {"tab separated", {{0, 0, "a,b"}, {1, 1, "c"}}, 100, 26, '\t', "a,b\t\n\tc"},
        {"cells beyond the sheet's size are left out, the range ends at its edge",
         {{0, 0, "in"}, {5, 0, "below"}, {0, 9, "right"}}, 2, 3, ',', "in,,\n,,"},
        {"a sheet of no rows writes nothing", {{0, 0, "a"}}, 0, 26, ',', ""},
        {"stored order does not matter", {{1, 1, "d"}, {0, 0, "a"}, {1, 0, "c"}}, 100, 26, ',',
         "a,\nc,d"},
        {"the first entry of a position wins", {{0, 0, "first"}, {0, 0, "second"}}, 100, 26,
         ',', "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = writeDelimitedText(*sheetWith(c.cells, c.rows, c.columns), c.separator);
        // Must end the test on an error, because *text may only be read when there is a value.
        ASSERT_TRUE(text.has_value()) << text.error().toStdString();
        EXPECT_EQ(*text, c.expected);
    }
}

TEST(DelimitedTextTest, RoundTripsAwkwardCells)
{
    // Listed row by row, the order in which the parser returns cells. A text such as "@x" would
    // not fit here, as it would come back with an apostrophe in front, and an empty cell would not
    // come back at all.
    const std::vector<SpreadsheetCell> cells = {
        {0, 0, "comma, and \"quotes\""}, {0, 1, "line\nbreak"},  {0, 2, "crlf\r\ninside"},
        {1, 0, " spaced "},             {1, 2, "tab\there"},    {2, 1, "\"\""},
        {2, 2, "plain"},                {3, 0, "ünïcødé ✓"},
    };
    for (QChar separator : {QChar(','), QChar('\t')}) {
        // Traced as a number, 44 or 9, since a tab would not show in the output.
        SCOPED_TRACE(int(separator.unicode()));
        const auto text = writeDelimitedText(*sheetWith(cells), separator);
        ASSERT_TRUE(text.has_value());
        const core::SpreadsheetGrid grid = parseDelimitedText(*text, separator);
        EXPECT_EQ(grid.rowCount, 4u);
        EXPECT_EQ(grid.columnCount, 3u);
        EXPECT_EQ(grid.cells, cells);
    }
}

// A field a spreadsheet program would run as a formula when it opens the file is written
// with a leading apostrophe, in either separator; plain numbers, signed ones too, stay numbers.
TEST(DelimitedTextTest, FieldsThatWouldRunAsFormulasAreNeutralised)
{
    struct Case
    {
        const char* name;
        QString cell;     // the cell's text as typed
        // The apostrophe goes on before quoting, so it lands inside the quotes, as with the
        // leading carriage return. One that is already there is not doubled.
        QString expected; // the field as written with a comma
    };
    // The computed value decides, not the text as typed: "=0-7" is written as -7, while a formula
    // whose result is a text beginning with = gets the apostrophe. A leading sign is let through
    // only if the whole text is a number, so "-12.5" stays as it is, but "-2+3+cmd|x" and "-" are
    // marked.
    const std::vector<Case> cases = {
        {"text already marked as text", "'=1+1", "'=1+1"},
        {"a computed text beginning with =", "=\"=HYPERLINK(\"\"http://x\"\")\"",
         "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"at sign", "@SUM(1+1)", "'@SUM(1+1)"},
        {"plus", "+cmd|x", "'+cmd|x"},
        {"minus followed by more", "-2+3+cmd|x", "'-2+3+cmd|x"},
        {"a leading tab", "\t=1", "'\t=1"},
        {"a leading carriage return", "\r=1", "\"'\r=1\""},
        {"a negative number", "-12.5", "-12.5"},
        {"a negative number in exponent form", "-1.5e3", "-1.5e3"},
        {"a signed positive number", "+3", "+3"},
        {"a number from a formula", "=0-7", "-7"},
        {"an equals sign inside", "a=b", "a=b"},
        {"a lone minus", "-", "'-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto comma = writeDelimitedText(*sheetWith({{0, 0, c.cell}}), ',');
        ASSERT_TRUE(comma.has_value());
        EXPECT_EQ(*comma, c.expected);
        // Tab-separated, the field reads back as the same text.
        const auto tab = writeDelimitedText(*sheetWith({{0, 0, c.cell}}), '\t');
        ASSERT_TRUE(tab.has_value());
        // Parsed cells are compared because the raw texts can differ: a leading tab calls for
        // quotes only where the tab is the separator.
        EXPECT_EQ(parseDelimitedText(*tab, '\t').cells, parseDelimitedText(*comma, ',').cells);
    }
}

TEST(DelimitedTextTest, RefusesAUsedRangeTooLargeToWrite)
{
    // Two cells at opposite corners of the largest sheet a file may hold would span
    // seventeen billion fields.
    const auto sheet = sheetWith({{0, 0, "a"}, {1048575, 16383, "z"}}, 1048576, 16384);
    const auto text = writeDelimitedText(*sheet, ',');
    ASSERT_FALSE(text.has_value());
    EXPECT_TRUE(text.error().contains("1048576 rows"));
    EXPECT_TRUE(text.error().contains("16384 columns"));
}

} // namespace
} // namespace ks::app
