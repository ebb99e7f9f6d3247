/*
 * Tests the path a spreadsheet takes between memory and its project file: spreadsheetToJson and
 * spreadsheetFromJson for the object body, objectFileBytes and jsonObjectFromBytes for the file
 * text, mergeFileTexts for two edited copies, and saveProject with loadProject for a whole folder.
 * Tables of small JSON snippets pin down how malformed or out-of-range input is read. Larger
 * generated sheets exercise the switch from one object per cell to runs, and the limits on grid
 * and file size. The tests share helpers that fill a sheet, but each builds its own sheets, so
 * they don't depend on one another's order.
 */
#include "app/storage/spreadsheetfile.h"

#include "app/storage/filerecord.h"
#include "app/storage/objectmerge.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectfolder.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "support/tempproject.h"

#include "kindfixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace ks::app {
namespace {

using core::CellAlignment;
using core::CellFormat;
using core::CellFormatEntry;
using core::CellNumberFormat;
using core::Spreadsheet;
using core::SpreadsheetCell;
using core::SpreadsheetSizeMap;
using ks::test::fixtureId;
using ks::test::parseObject;

// Compared both as a QUuid and as text below, where a braced, upper-case spelling of it must read
// as the same id.
const QUuid categoryId = QUuid::fromString(u"00000000-0000-4000-8000-0000000000c1");

// Sets the format's fields together, so that a key lost in writing or reading shows up as an
// unequal CellFormat.
CellFormat everyFormatField()
{
    CellFormat format;
    format.bold = true;
    format.italic = true;
    format.underline = true;
    format.strikeOut = true;
    format.fontFamily = QStringLiteral("Garamond");
    format.fontPointSize = 14;
    format.textColor = QStringLiteral("#112233");
    format.backgroundColor = QStringLiteral("#fefefe");
    format.alignment = CellAlignment::Center;
    format.numberFormat = CellNumberFormat::Currency;
    format.decimalPlaces = 0;
    return format;
}

// Fills the sheet for both the fixture test and the folder test. The cells and formats are
// deliberately not in row order, and the cell at row 40 lies outside the 12 by 5 counts, so a
// round trip that sorted the cells or trimmed them to the counts would fail.
void fillEveryField(Spreadsheet& sheet)
{
    sheet.setRowCount(12);
    sheet.setColumnCount(5);
    sheet.setCells({{2, 1, "=SUM(A1:A3)"}, {0, 0, "Gold"}, {40, 3, "far beyond the counts"}});
    CellFormat right;
    right.alignment = CellAlignment::Right;
    sheet.setCellFormats({{2, 1, everyFormatField()}, {0, 0, right}});
    sheet.setColumnWidths({{3, 120}, {0, 80}});
    sheet.setRowHeights({{1, 30}});
    sheet.setLinkedCategoryId(categoryId);
}

TEST(SpreadsheetFileTest, EveryFieldMatchesTheFixture)
{
    Spreadsheet sheet(fixtureId(1), QStringLiteral("Treasury"));
    fillEveryField(sheet);
    // Both conversion functions are passed in, so the stored fixture is held against the reader as
    // well as the writer; changing the format on both sides at once still fails here.
    ks::test::expectFixtureRoundTrip(sheet, QStringLiteral("spreadsheet.json"),
                                     spreadsheetFromJson, spreadsheetToJson);
}

TEST(SpreadsheetFileTest, NewSheetIsWrittenInFullAndReadsBackEqual)
{
    const Spreadsheet sheet(fixtureId(2), QStringLiteral("Empty"));
    QJsonObject json;
    spreadsheetToJson(sheet, json);
    // The whole object is compared, so a missing key and an extra one both fail. Empty lists and
    // the null category are written out too, the latter as an empty string. The object's id is not
    // among the keys, which is why the reader takes it as a separate argument.
    EXPECT_EQ(json, parseObject(R"({"title": "Empty", "rowCount": 100, "columnCount": 26,
        "cells": [], "formats": [], "columnWidths": [], "rowHeights": [],
        "linkedCategoryId": ""})"));
    const auto back = spreadsheetFromJson(sheet.id(), json);
    EXPECT_EQ(back->rowCount(), 100u);
    EXPECT_EQ(back->columnCount(), 26u);
    EXPECT_TRUE(back->cells().empty());
    EXPECT_TRUE(back->linkedCategoryId().isNull());
}

// One row of a reading table: the JSON to parse and the checks to run on the resulting sheet. The
// name goes into the failure trace, since the checks run from a shared loop.
struct ReadCase
{
    const char* name;
    const char* json;
    std::function<void(const Spreadsheet&)> check;
};

TEST(SpreadsheetFileTest, ReadingIsLenientAndBounded)
{
    const std::vector<ReadCase> cases{
        {"counts above the limits", R"({"rowCount": 2000000, "columnCount": 20000})",
         [](const Spreadsheet& s) {
             // Counts above the limits are clamped to them rather than rejected or replaced by the
             // defaults.
             EXPECT_EQ(s.rowCount(), 1048576u);
             EXPECT_EQ(s.columnCount(), 16384u);
         }},
        {"negative count", R"({"rowCount": -5, "columnCount": 1e300})",
         [](const Spreadsheet& s) {
             // A negative count becomes 0, not the default of 100. 1e300 fits no integer type, yet
             // still ends at the upper limit, so the bounding must hold for doubles too.
             EXPECT_EQ(s.rowCount(), 0u);
             EXPECT_EQ(s.columnCount(), 16384u);
         }},
        {"counts that are not whole numbers", R"({"rowCount": 12.5, "columnCount": "4"})",
         [](const Spreadsheet& s) {
             // 12.5 is not rounded and "4" is not parsed: both give the counts of a new sheet, 100
             // and 26.
             EXPECT_EQ(s.rowCount(), 100u);
             EXPECT_EQ(s.columnCount(), 26u);
         }},
        {"cells outside the limits are skipped, beyond the counts kept",
         R"({"cells": [{"row": 1048576, "column": 0, "text": "a"},
                       {"row": 0, "column": -1, "text": "b"},
                       {"row": 0, "column": 16384, "text": "c"},
                       {"row": 1e12, "column": 0, "text": "d"},
                       {"row": 500, "column": 2, "text": "e"},
                       {"row": 1048575, "column": 16383, "text": "f"}]})",
         [](const Spreadsheet& s) {
             // Indexes count from 0, so row 1048576 is already one too far while 1048575 with
             // column 16383 is the last cell. Row 500 stays although the sheet has only the
             // default 100 rows: the counts don't limit which cells are kept.
             EXPECT_EQ(s.cells(), (std::vector<SpreadsheetCell>{{500, 2, "e"},
                                                                 {1048575, 16383, "f"}}));
         }},
        {"later entries overwrite in place, empty ones remove",
         R"({"cells": [{"row": 0, "column": 0, "text": "a"},
                       {"row": 1, "column": 1, "text": "x"},
                       {"row": 0, "column": 0, "text": "b"},
                       {"row": 1, "column": 1, "text": ""},
                       {"row": 1, "column": 1, "text": "y"}]})",
         [](const Spreadsheet& s) {
             // Order matters here. "b" replaces "a" in its first place, while the empty text
             // removes cell 1,1, so that "y" is then added anew at the end.
             EXPECT_EQ(s.cells(), (std::vector<SpreadsheetCell>{{0, 0, "b"}, {1, 1, "y"}}));
         }},
        {"an entry that is not an object clears A1",
         R"({"cells": [{"row": 0, "column": 0, "text": "a"}, 7, {"column": 3, "text": "t"}]})",
         [](const Spreadsheet& s) {
             // The entry 7 reads like an object without keys: row 0, column 0 and empty text,
             // which removes the "a" set before it. The last entry has no row and so lands in row
             // 0.
             EXPECT_EQ(s.cells(), (std::vector<SpreadsheetCell>{{0, 3, "t"}}));
         }},
        {"format names are exact; decimal places alone are no format",
         R"({"formats": [{"row": 0, "column": 0, "alignment": "Center"},
                         {"row": 1, "column": 0, "decimalPlaces": 4},
                         {"row": 2, "column": 0, "bold": true, "numberFormat": "percent",
                          "decimalPlaces": 1},
                         {"row": 3, "column": 0, "italic": true},
                         {"row": 3, "column": 0, "italic": "true"}]})",
         [](const Spreadsheet& s) {
             // Only row 2 survives. "Center" with a capital is no known name and leaves a default
             // format, which is not stored, and decimal places alone don't count as a format
             // either. In row 3 the string "true" reads as false, so the second entry is a default
             // format and takes away the italic one before it.
             CellFormat expected;
             expected.bold = true;
             expected.numberFormat = CellNumberFormat::Percent;
             expected.decimalPlaces = 1;
             EXPECT_EQ(s.formats(), (std::vector<CellFormatEntry>{{2, 0, expected}}));
         }},
        {"format keys of another type read as defaults",
         R"({"formats": [{"row": 0, "column": 0, "underline": true, "fontPointSize": 10.5,
                          "decimalPlaces": "3", "fontFamily": 5}]})",
         [](const Spreadsheet& s) {
             // Only the underline has a usable value. The 10.5 points, the "3" and the 5 leave
             // their fields at the defaults without costing the entry its valid part.
             CellFormat expected;
             expected.underline = true;
             EXPECT_EQ(s.cellFormat(0, 0), expected);
         }},
        {"sizes: the later entry wins, empty sizes dropped",
         R"({"columnWidths": [{"index": 2, "size": 80}, {"index": 2, "size": 90},
                              {"index": 3, "size": 0}],
             "rowHeights": [{"index": -4, "size": 12}, "x"]})",
         [](const Spreadsheet& s) {
             // Size 90 replaces 80 for column 2, and size 0 leaves no entry for column 3. Unlike
             // cell positions, a negative index is kept, as the height for -4 shows.
             EXPECT_EQ(s.columnWidths(), (SpreadsheetSizeMap{{2, 90}}));
             EXPECT_EQ(s.rowHeights(), (SpreadsheetSizeMap{{-4, 12}}));
         }},
        {"category id with braces", R"({"linkedCategoryId":
             "{00000000-0000-4000-8000-0000000000C1}"})",
         [](const Spreadsheet& s) { EXPECT_EQ(s.linkedCategoryId(), categoryId); }},
        {"category id that is no id", R"({"linkedCategoryId": "none", "title": 3})",
         [](const Spreadsheet& s) {
             // Text that doesn't parse as an id gives the null id, and a title that is a number
             // gives an empty title; neither makes the load fail.
             EXPECT_TRUE(s.linkedCategoryId().isNull());
             EXPECT_EQ(s.title(), QString());
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheet = spreadsheetFromJson(fixtureId(3), parseObject(c.json));
        // Stops before the dereferences below, as lenient reading must still yield a sheet for
        // each of these inputs.
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->id(), fixtureId(3));
        c.check(*sheet);
    }
}

// Casts numbers into the two enums to reach the writer's fallback: a value without a name must
// still be written as one the reader knows. The id is checked as text because QUuid's default
// toString adds braces, and the reader accepts both spellings, so a round trip alone wouldn't
// notice them.
TEST(SpreadsheetFileTest, WrittenIdHasNoBracesAndFormatNamesFallBack)
{
    Spreadsheet sheet(fixtureId(4), QStringLiteral("Odd"));
    sheet.setLinkedCategoryId(categoryId);
    CellFormat odd;
    odd.bold = true;
    odd.alignment = CellAlignment(7);
    odd.numberFormat = CellNumberFormat(9);
    sheet.setCellFormat(0, 0, odd);
    QJsonObject json;
    spreadsheetToJson(sheet, json);
    EXPECT_EQ(json.value(u"linkedCategoryId").toString(),
              categoryId.toString(QUuid::WithoutBraces));
    const QJsonObject format = json.value(u"formats").toArray().at(0).toObject();
    EXPECT_EQ(format.value(u"alignment").toString(), "default");
    EXPECT_EQ(format.value(u"numberFormat").toString(), "general");
}

// From a thousand cells on, cells are stored as runs along a row, in storage order: a large
// sheet's file is a fraction of what one object per cell takes, and reads back the very cells
// in the very order, whatever order they were stored in.
TEST(SpreadsheetFileTest, LargeSheetsAreStoredAsRunsThatReadBackInOrder)
{
    Spreadsheet sheet(fixtureId(7), QStringLiteral("Ledger"));
    std::vector<SpreadsheetCell> cells;
    // Rows filled left to right, as an import stores them...
    for (int row = 0; row < 2000; ++row)
        for (int column = 0; column < 10; ++column)
            cells.push_back({row, column, QStringLiteral("r%1c%2").arg(row).arg(column)});
    // ...then cells set here and there, a gap in a row, the last row and column, and texts
    // that JSON must escape.
    cells.push_back({5000, 3, "late"});
    // Column 2 comes after column 3 in storage, so it can't continue that run and starts its own.
    cells.push_back({5000, 2, "before it"});
    cells.push_back({5000, 5, "after a gap"});
    cells.push_back({1048575, 16383, "corner"});
    cells.push_back({7, 20, "quote \" backslash \\ line\nbreak"});
    sheet.setCells(cells);

    QJsonObject json;
    spreadsheetToJson(sheet, json);
    EXPECT_FALSE(json.contains("cells"));
    const QJsonArray runs = json.value("cellRuns").toArray();
    // The 2000 filled rows give one run each. The five later cells give one each as well: none is
    // stored directly after its left neighbour, and the cell in row 7 doesn't rejoin that row's
    // earlier run.
    ASSERT_EQ(runs.size(), 2000 + 5);
    // A run is a flat array of row, first column and then the texts of consecutive columns.
    EXPECT_EQ(runs.at(0).toArray(), (QJsonArray{0, 0, "r0c0", "r0c1", "r0c2", "r0c3", "r0c4",
                                                "r0c5", "r0c6", "r0c7", "r0c8", "r0c9"}));
    EXPECT_EQ(runs.at(2000).toArray(), (QJsonArray{5000, 3, "late"}));
    const QByteArray bytes = objectFileBytes(sheet);
    // One object per cell took about 100 bytes for each of these short texts.
    EXPECT_LT(bytes.size(), qsizetype(cells.size()) * 40);

    // Reads from the file's bytes instead of the QJsonObject, so the quote, backslash and line
    // break pass through real escaping and parsing.
    const auto back = spreadsheetFromJson(fixtureId(7), *jsonObjectFromBytes(bytes));
    EXPECT_EQ(back->cells(), sheet.cells());
    // A sheet below the threshold keeps one object per cell.
    Spreadsheet small(fixtureId(8), QStringLiteral("Small"));
    small.setCells({{0, 0, "a"}, {0, 1, "b"}});
    QJsonObject smallJson;
    spreadsheetToJson(small, smallJson);
    EXPECT_EQ(smallJson.value("cells").toArray().size(), 2);
    EXPECT_FALSE(smallJson.contains("cellRuns"));
}

// Two programs that edited one large sheet each their own cells keep both edits when their
// saves meet, as with a small sheet: the runs are merged cell by cell, not a whole row at a
// time, also when one side's edit took the sheet over the size at which runs begin; and the
// merged file is again in the form a save writes, so that it stays small enough to open.
TEST(SpreadsheetFileTest, RunsAreMergedCellByCell)
{
    // Gives the file text of a sheet with the given rows of ten cells after an edit. Base, mine
    // and theirs come from the same steps and id, so they differ only by their edits.
    const auto sheetOf = [](int rows, const std::function<void(Spreadsheet&)>& edit) {
        Spreadsheet sheet(fixtureId(11), QStringLiteral("Ledger"));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 10; ++column)
                sheet.setCellText(row, column, QStringLiteral("r%1c%2").arg(row).arg(column));
        edit(sheet);
        return QString::fromUtf8(objectFileBytes(sheet));
    };
    struct Case
    {
        const char* name;
        int rows; // of the base
        std::function<void(Spreadsheet&)> mine;
        std::function<void(Spreadsheet&)> theirs;
        std::vector<SpreadsheetCell> expected; // cells that must read back so
        std::vector<core::CellPosition> removed;
    };
    // The row counts pick the stored form. 120 rows make 1200 cells, so all three texts hold runs.
    // 90 rows make 900 cells, so base and theirs hold one object per cell, while the 20 added rows
    // take mine to 1100 cells and into runs; the merge then has to compare two different forms.
    const std::vector<Case> cases{
        {"cells of one row set and removed on both sides", 120,
         [](Spreadsheet& s) {
             s.setCellText(5, 2, "mine");
             s.setCellText(200, 0, "added by me");
         },
         [](Spreadsheet& s) {
             s.setCellText(5, 7, "theirs");
             s.setCellText(5, 3, QString());
             s.setCellText(201, 4, "added by them");
         },
         {{5, 2, "mine"}, {5, 7, "theirs"}, {200, 0, "added by me"}, {201, 4, "added by them"},
          {5, 0, "r5c0"}, {119, 9, "r119c9"}},
         {{5, 3}}},
        {"one side took the sheet over to runs, the other edited a cell", 90,
         [](Spreadsheet& s) {
             for (int row = 90; row < 110; ++row)
                 for (int column = 0; column < 10; ++column)
                     s.setCellText(row, column, QStringLiteral("new %1").arg(row));
         },
         [](Spreadsheet& s) { s.setCellText(3, 3, "theirs"); },
         {{3, 3, "theirs"}, {109, 9, "new 109"}, {0, 0, "r0c0"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("objects/%1.json").arg(fixtureId(11).toString());
        const QString base = sheetOf(c.rows, [](Spreadsheet&) {});
        const QString mine = sheetOf(c.rows, c.mine);
        const QString theirs = sheetOf(c.rows, c.theirs);
        // Runs each merge with the sides exchanged, as the result must not depend on which program
        // saved first.
        for (const bool swapped : {false, true}) {
            const FileMerge merge =
                mergeFileTexts(path, base, swapped ? theirs : mine, swapped ? mine : theirs);
            // The streamed message is evaluated only when the expectation fails, so front() isn't
            // called on an empty list.
            EXPECT_TRUE(merge.conflicts.empty())
                << merge.conflicts.front().heading().toStdString();
            const auto json = jsonObjectFromBytes(merge.text.toUtf8());
            ASSERT_TRUE(json);
            EXPECT_TRUE(json->contains("cellRuns"));
            EXPECT_FALSE(json->contains("cells"));
            const auto sheet = spreadsheetFromJson(fixtureId(11), *json);
            for (const SpreadsheetCell& cell : c.expected)
                EXPECT_EQ(sheet->cellText(cell.row, cell.column), cell.text)
                    << cell.row << "," << cell.column;
            for (const core::CellPosition& cell : c.removed)
                EXPECT_EQ(sheet->cellText(cell.row, cell.column), QString())
                    << cell.row << "," << cell.column;
        }
    }
}

TEST(SpreadsheetFileTest, CellRunsAreReadLenientlyAndBounded)
{
    const std::vector<ReadCase> cases{
        {"runs follow the cells and overwrite or remove them",
         R"({"cells": [{"row": 0, "column": 0, "text": "a"}, {"row": 0, "column": 1, "text": "b"}],
             "cellRuns": [[0, 1, "B", "c"], [3, 0, "x", "", "z"], [0, 0, ""]]})",
         [](const Spreadsheet& s) {
             // Run [0, 1, "B", "c"] overwrites "b" and adds column 2. In row 3 the empty text
             // stores no cell but still takes up column 1, so "z" lands in column 2. The last run
             // removes "a".
             EXPECT_EQ(s.cells(), (std::vector<SpreadsheetCell>{
                                      {0, 1, "B"}, {0, 2, "c"}, {3, 0, "x"}, {3, 2, "z"}}));
         }},
        {"runs without a whole row or column, or not arrays, are skipped",
         R"({"cellRuns": [["1", 0, "a"], [1.5, 0, "b"], [2], {"row": 0}, 7, [4, 1, "d"]]})",
         [](const Spreadsheet& s) {
             // The 7 is ignored here, whereas a 7 in the cells list clears A1: a run needs a
             // readable position before it may touch a cell.
             EXPECT_EQ(s.cells(), (std::vector<SpreadsheetCell>{{4, 1, "d"}}));
         }},
        {"cells of a run beyond the limits are skipped, the others kept",
         R"({"cellRuns": [[0, 16382, "y", "z", "beyond"], [1048576, 0, "no"],
                          [-1, 0, "no"], [2, -1, "before", "in"]]})",
         [](const Spreadsheet& s) {
             // Bounds apply to each cell, not to the run's start. From column 16382, "beyond"
             // would fall on 16384 and is dropped; from column -1, "before" is dropped and "in"
             // lands on column 0.
             EXPECT_EQ(s.cells(), (std::vector<SpreadsheetCell>{
                                      {0, 16382, "y"}, {0, 16383, "z"}, {2, 0, "in"}}));
         }},
        {"a text that is not a string reads as empty",
         R"({"cellRuns": [[0, 0, "a", 5, true, "d"]]})",
         [](const Spreadsheet& s) {
             // The 5 and the true still use up columns 1 and 2, so "d" stays in column 3.
             EXPECT_EQ(s.cells(), (std::vector<SpreadsheetCell>{{0, 0, "a"}, {0, 3, "d"}}));
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheet = spreadsheetFromJson(fixtureId(1), parseObject(c.json));
        c.check(*sheet);
    }
}

// Both programs check a sheet made from outside before it is kept: the grid's limits,
// named, and a file that a load would read back.
TEST(SpreadsheetFileTest, SheetsBeyondTheLimitsOrTheReadableFileSizeAreNamed)
{
    // The caller supplies the second half of the message; %1 and %2 receive the row and column
    // counts it asked about.
    const QString needs = QStringLiteral("the file holds %1 rows and %2 columns.");
    // These are counts, not indexes, so the limits themselves are still allowed.
    EXPECT_EQ(spreadsheetSizeProblem(1048576, 16384, needs), std::nullopt);
    EXPECT_EQ(spreadsheetSizeProblem(1, 1000000, needs),
              "A spreadsheet holds at most 1048576 rows and 16384 columns; the file holds 1 rows "
              "and 1000000 columns.");
    EXPECT_EQ(spreadsheetSizeProblem(3000000, 10, needs),
              "A spreadsheet holds at most 1048576 rows and 16384 columns; the file holds "
              "3000000 rows and 10 columns.");

    Spreadsheet sheet(fixtureId(9), QStringLiteral("Big"));
    std::vector<SpreadsheetCell> cells;
    for (int row = 0; row < 3000; ++row)
        for (int column = 0; column < 4; ++column)
            cells.push_back({row, column, QStringLiteral("cell %1").arg(row)});
    sheet.setCells(cells);
    EXPECT_EQ(spreadsheetFileProblem(sheet), std::nullopt);
    // Lowers the readable file size to 64 KB until the end of the test. It has to come after the
    // check above, which expects the same sheet to pass under the usual limit.
    const ProjectFileRecord::ScopedReadLimit limit(64 * 1024);
    const qsizetype size = objectFileBytes(sheet).size();
    // Makes sure the sheet is really over the lowered limit, or the message expected next would
    // have no cause.
    ASSERT_GT(size, 64 * 1024);
    // The size is rounded up to whole KB: 65537 bytes give 65, so a file just over the limit isn't
    // reported as 64 KB.
    EXPECT_EQ(spreadsheetFileProblem(sheet),
              QStringLiteral("The spreadsheet would take a file of %1 KB, larger than the 64 KB a "
                             "project file may be, and could not be opened again. Split it into "
                             "smaller sheets.")
                  .arg((size + 1023) / 1024));
    Spreadsheet small(fixtureId(10), QStringLiteral("Small"));
    small.setCells({{0, 0, "a"}});
    EXPECT_EQ(spreadsheetFileProblem(small), std::nullopt);
}

// Takes the sheet through real files on disk, and adds tags, which the JSON of a new sheet above
// doesn't contain.
TEST(SpreadsheetFileTest, SheetRoundTripsThroughAProjectFolder)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    core::Project project;
    auto owned = std::make_unique<Spreadsheet>(fixtureId(5), QStringLiteral("Treasury"));
    fillEveryField(*owned);
    owned->setTags({QStringLiteral("money")});
    // Refers to the sheet itself, not to the pointer, so it stays usable after ownership moves
    // into the project, which must outlive the comparisons below.
    const Spreadsheet& sheet = *owned;
    ASSERT_TRUE(project.addObject(std::move(owned)));
    ASSERT_EQ(saveProject(project, dir.path()), std::nullopt);

    const auto loaded = loadProject(dir.path());
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    const Spreadsheet* back = (*loaded)->findAs<Spreadsheet>(fixtureId(5));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), sheet.title());
    EXPECT_EQ(back->rowCount(), sheet.rowCount());
    EXPECT_EQ(back->columnCount(), sheet.columnCount());
    EXPECT_EQ(back->cells(), sheet.cells());
    EXPECT_EQ(back->formats(), sheet.formats());
    EXPECT_EQ(back->columnWidths(), sheet.columnWidths());
    EXPECT_EQ(back->rowHeights(), sheet.rowHeights());
    EXPECT_EQ(back->linkedCategoryId(), sheet.linkedCategoryId());
    EXPECT_EQ(back->tags(), sheet.tags());
}

} // namespace
} // namespace ks::app
