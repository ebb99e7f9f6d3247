/*
 * Tests the spreadsheet's sparse storage and its commands. Cells and formats are kept as lists in
 * the order they were entered, and a lookup by row and column finds the entry. Setting one cell
 * overwrites, appends or erases an entry, while the bulk setters take a whole list. Commands go
 * through these setters, so their undo follows the same rules of order. State is compared through
 * a snapshot that includes the storage order.
 */
#include "core/spreadsheet.h"
#include "core/spreadsheetcommands.h"

#include "commandroundtrip.h"

#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// A format that differs from the default in more than its decimal places, and so is one that the
// sheet stores.
CellFormat boldFormat()
{
    CellFormat format;
    format.bold = true;
    return format;
}

// Everything a spreadsheet command may touch.
auto snapshot(const Spreadsheet& sheet)
{
    // The tuple holds copies and not references, so a snapshot stays as it was when the sheet is
    // edited later. Tags are not part of it, and the shared-copy test checks them separately.
    return std::tuple(sheet.title(), sheet.rowCount(), sheet.columnCount(), sheet.cells(),
                      sheet.formats(), sheet.columnWidths(), sheet.rowHeights(),
                      sheet.linkedCategoryId());
}

// A new sheet has a size of 100 by 26 but no entries: the counts and the stored cells are separate
// things.
TEST(SpreadsheetTest, NewSheetDefaults)
{
    const Spreadsheet sheet(numberedId(1), QStringLiteral("Ledger"));
    EXPECT_EQ(sheet.kind(), ObjectKind::Spreadsheet);
    EXPECT_EQ(sheet.title(), "Ledger");
    EXPECT_EQ(sheet.rowCount(), 100u);
    EXPECT_EQ(sheet.columnCount(), 26u);
    EXPECT_TRUE(sheet.cells().empty());
    EXPECT_TRUE(sheet.formats().empty());
    EXPECT_TRUE(sheet.columnWidths().empty());
    EXPECT_TRUE(sheet.rowHeights().empty());
    EXPECT_TRUE(sheet.linkedCategoryId().isNull());
    // A cell without an entry reads as the default format, which has 2 decimal places.
    EXPECT_EQ(sheet.cellFormat(4, 4), CellFormat());
    EXPECT_EQ(sheet.cellFormat(4, 4).decimalPlaces, 2);
}

// Clearing a text erases its entry, and a new text for that cell goes to the end. Saved lists and
// undo both show this order.
TEST(SpreadsheetTest, SingleCellSettersKeepStorageOrder)
{
    Spreadsheet sheet(numberedId(1), QStringLiteral("Sheet"));
    sheet.setCellText(1, 1, QStringLiteral("x"));
    sheet.setCellText(2, 2, QStringLiteral("y"));
    sheet.setCellText(3, 3, QStringLiteral("w"));
    // Erasing the first entry moves "y" from place 1 to 0 and "w" from 2 to 1, so whatever finds
    // cells by position has to be brought up to date.
    sheet.setCellText(1, 1, QString());
    EXPECT_EQ(sheet.cells(), (std::vector<SpreadsheetCell>{{2, 2, "y"}, {3, 3, "w"}}));
    // The cell was erased above, so "z" is a new entry at place 2 and does not return to the
    // front.
    sheet.setCellText(1, 1, QStringLiteral("z"));
    sheet.setCellText(2, 2, QStringLiteral("y2")); // overwritten in its place
    EXPECT_EQ(sheet.cells(),
              (std::vector<SpreadsheetCell>{{2, 2, "y2"}, {3, 3, "w"}, {1, 1, "z"}}));
    sheet.setCellText(7, 7, QString()); // nothing there: nothing happens
    EXPECT_EQ(sheet.cells().size(), 3u);
    // Every lookup still finds its own entry after the removal shifted the vector.
    EXPECT_EQ(sheet.cellText(3, 3), "w");
    EXPECT_EQ(sheet.cellText(1, 1), "z");
    // Beyond the counts is stored like any other cell.
    sheet.setCellText(150, 0, QStringLiteral("far"));
    EXPECT_EQ(sheet.cellText(150, 0), "far");
}

// isDefault() leaves the decimal places out while equality counts them. Storage goes by
// isDefault(), so a format with nothing else set is dropped together with its decimal places.
TEST(SpreadsheetTest, FormatThatDiffersOnlyInDecimalPlacesIsNotStored)
{
    Spreadsheet sheet(numberedId(1), QStringLiteral("Sheet"));
    CellFormat decimals;
    decimals.decimalPlaces = 4;
    EXPECT_TRUE(decimals.isDefault());
    EXPECT_NE(decimals, CellFormat());

    sheet.setCellFormat(0, 0, decimals);
    EXPECT_TRUE(sheet.formats().empty());
    sheet.setCellFormat(0, 0, boldFormat());
    sheet.setCellFormat(0, 1, boldFormat());
    // Setting a format that counts as default erases the cell's entry. The neighbour at (0, 1)
    // moves up one place and must still be found.
    sheet.setCellFormat(0, 0, decimals); // removes the existing entry
    EXPECT_EQ(sheet.formats(), (std::vector<CellFormatEntry>{{0, 1, boldFormat()}}));
    EXPECT_EQ(sheet.cellFormat(0, 1), boldFormat());
}

// The bulk setters drop entries that say nothing but keep several for one cell. A lookup then
// finds the first of them.
TEST(SpreadsheetTest, BulkSettersDropEmptiesAndKeepDuplicates)
{
    Spreadsheet sheet(numberedId(1), QStringLiteral("Sheet"));
    // Four entries go in and three stay, as the one for (0, 1) has no text.
    sheet.setCells({{0, 0, "first"}, {0, 1, ""}, {0, 0, "second"}, {5, 5, "e"}});
    EXPECT_EQ(sheet.cells().size(), 3u);
    EXPECT_EQ(sheet.cellText(0, 0), "first");
    EXPECT_EQ(sheet.cellText(0, 1), "");
    // Removing the first of two duplicates exposes the second.
    sheet.setCellText(0, 0, QString());
    EXPECT_EQ(sheet.cellText(0, 0), "second");
    EXPECT_EQ(sheet.cellText(5, 5), "e");

    CellFormat italic;
    italic.italic = true;
    // The default format for (1, 2) is dropped. Both entries for (1, 1) are kept, and the first,
    // bold, is the one that counts.
    sheet.setCellFormats({{1, 1, boldFormat()}, {1, 2, CellFormat()}, {1, 1, italic}});
    EXPECT_EQ(sheet.formats().size(), 2u);
    EXPECT_EQ(sheet.cellFormat(1, 1), boldFormat());

    // Sizes of zero or less are dropped, so of the three widths just column 4 stays.
    sheet.setColumnWidths({{3, 0}, {4, 80}, {5, -2}});
    EXPECT_EQ(sheet.columnWidths(), (SpreadsheetSizeMap{{4, 80}}));
    sheet.setRowHeights({{0, 1}, {1, 0}});
    EXPECT_EQ(sheet.rowHeights(), (SpreadsheetSizeMap{{0, 1}}));
}

// A copy shares the sheet's cells and formats until either changes them, so that it can be
// written out on another thread while the sheet is edited on: every edit of the sheet leaves
// the copy as it was, and the copy, indexed anew, finds its own cells.
TEST(SpreadsheetTest, ASharedCopyKeepsWhatTheSheetHeldWhenItWasTaken)
{
    struct Row
    {
        const char* name;
        // Makes one edit to the original sheet after the copy was taken.
        std::function<void(Spreadsheet&)> edit;
    };
    // Each edit must really change the sheet built in the loop, since the sheet has to differ from
    // its copy afterwards. The erasing rows therefore aim at (1, 2) and (1, 1), which hold a text
    // and a format.
    const std::vector<Row> rows = {
        {"a cell's text", [](Spreadsheet& s) { s.setCellText(0, 0, QStringLiteral("new")); }},
        {"a cell added", [](Spreadsheet& s) { s.setCellText(9, 9, QStringLiteral("added")); }},
        {"a cell erased", [](Spreadsheet& s) { s.setCellText(1, 2, QString()); }},
        {"a format set", [](Spreadsheet& s) { s.setCellFormat(0, 0, boldFormat()); }},
        {"a format erased", [](Spreadsheet& s) { s.setCellFormat(1, 1, CellFormat()); }},
        {"every cell", [](Spreadsheet& s) { s.setCells({{3, 3, QStringLiteral("only")}}); }},
        {"every format", [](Spreadsheet& s) { s.setCellFormats({}); }},
        {"the title", [](Spreadsheet& s) { s.setTitle(QStringLiteral("Renamed")); }},
        {"the row count", [](Spreadsheet& s) { s.setRowCount(7); }},
        {"a column width", [](Spreadsheet& s) { s.setColumnWidths({{1, 90}}); }},
        {"the tags", [](Spreadsheet& s) { s.setTags({QStringLiteral("kept")}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Spreadsheet sheet(numberedId(1), QStringLiteral("Ledger"));
        sheet.setCellText(0, 0, QStringLiteral("old"));
        sheet.setCellText(1, 2, QStringLiteral("gone"));
        sheet.setCellFormat(1, 1, boldFormat());
        // Taken before the copy, so the copy is measured against the sheet's own earlier state.
        const auto before = snapshot(sheet);
        const std::unique_ptr<Spreadsheet> copy = sheet.sharedCopy();
        EXPECT_EQ(snapshot(*copy), before);
        EXPECT_EQ(copy->id(), sheet.id());
        // Before the edit both hold the same. This must turn false for each row, including the
        // tags, which the snapshot does not cover.
        EXPECT_TRUE(sheet.holdsSameAs(*copy));

        row.edit(sheet);
        EXPECT_FALSE(sheet.holdsSameAs(*copy));
        EXPECT_EQ(snapshot(*copy), before);
        // These lookups go through the copy's own index, while the snapshot above compares just
        // the lists.
        EXPECT_EQ(copy->cellText(0, 0), QStringLiteral("old"));
        EXPECT_EQ(copy->cellText(1, 2), QStringLiteral("gone"));
        EXPECT_EQ(copy->cellFormat(1, 1), boldFormat());
        // The last row tags the sheet after the copy was taken, and none of that may reach the
        // copy.
        EXPECT_TRUE(copy->tags().empty());
    }
    // Edits of the copy leave the sheet alone as well.
    Spreadsheet sheet(numberedId(1), QStringLiteral("Ledger"));
    sheet.setCellText(0, 0, QStringLiteral("old"));
    const std::unique_ptr<Spreadsheet> copy = sheet.sharedCopy();
    copy->setCellText(0, 0, QStringLiteral("copy's"));
    EXPECT_EQ(sheet.cellText(0, 0), QStringLiteral("old"));
    EXPECT_EQ(copy->cellText(0, 0), QStringLiteral("copy's"));
}

// Each name stands for one fixed number. Unknown values turn into the default name, and unknown
// names turn into the fallback that the caller passes.
TEST(SpreadsheetTest, FormatNameTables)
{
    struct Case
    {
        const char* name;
        std::uint32_t value;
    };
    const std::vector<Case> alignments{{"default", 0}, {"left", 1}, {"center", 2}, {"right", 3}};
    for (const Case& c : alignments) {
        EXPECT_EQ(cellAlignmentToString(CellAlignment(c.value)), c.name);
        // The fallback is Right and not the default, so "default" has to be recognised as a name
        // to give 0.
        EXPECT_EQ(cellAlignmentFromString(QString::fromUtf8(c.name), CellAlignment::Right),
                  CellAlignment(c.value));
    }
    const std::vector<Case> numberFormats{
        {"general", 0}, {"number", 1}, {"currency", 2}, {"percent", 3}, {"scientific", 4}};
    for (const Case& c : numberFormats) {
        EXPECT_EQ(cellNumberFormatToString(CellNumberFormat(c.value)), c.name);
        // Percent is the fallback for the same reason: "general" cannot come out as 0 by being
        // unknown.
        EXPECT_EQ(cellNumberFormatFromString(QString::fromUtf8(c.name), CellNumberFormat::Percent),
                  CellNumberFormat(c.value));
    }
    // Names are matched with their case, so "Center" is unknown and the fallback comes back.
    EXPECT_EQ(cellAlignmentFromString(u"Center", CellAlignment::Default), CellAlignment::Default);
    EXPECT_EQ(cellAlignmentToString(CellAlignment(7)), "default");
    EXPECT_EQ(cellNumberFormatToString(CellNumberFormat(9)), "general");
    EXPECT_EQ(cellNumberFormatFromString(u"", CellNumberFormat::General),
              CellNumberFormat::General);

    // The format travels in a QVariant.
    const QVariant variant = QVariant::fromValue(boldFormat());
    EXPECT_EQ(variant.value<CellFormat>(), boldFormat());
}

// Runs each command forward, back and forward again on one shared sheet and compares full
// snapshots.
TEST(SpreadsheetCommandsTest, EachCommandRevertsAndReappliesExactly)
{
    Spreadsheet sheet(numberedId(1), QStringLiteral("Sheet"));
    sheet.setCellText(0, 0, QStringLiteral("a"));
    sheet.setCellText(1, 0, QStringLiteral("b"));
    sheet.setCellFormat(0, 0, boldFormat());
    sheet.setColumnWidths({{0, 40}});
    const auto state = [&] { return snapshot(sheet); };

    struct Case
    {
        const char* name;
        std::unique_ptr<Command> command;
        QString label;
    };
    // All commands are built while the sheet is in its starting state. The loop must bring it back
    // to that state after each one, or the next would start from something other than what it was
    // built on.
    std::vector<Case> cases;
    // A cell that was empty: its entry is appended last and erased again by the revert, so the
    // order of the others is untouched. Clearing a filled cell would move it to the end and not
    // match exactly.
    cases.push_back({"edit a new cell",
                     std::make_unique<SetSpreadsheetCellCommand>(&sheet, 5, 5, "new"),
                     "Edit cell"});
    cases.push_back({"formats",
                     std::make_unique<SetCellFormatsCommand>(
                         &sheet, std::vector<CellFormatEntry>{{2, 2, boldFormat()}},
                         QStringLiteral("Bold")),
                     "Bold"});
    // Lists the same two cells in the opposite order. As the snapshot compares order, the revert
    // has to restore the old list and not just the same texts.
    cases.push_back(
        {"grid",
         std::make_unique<SetSpreadsheetGridCommand>(
             &sheet, 3, 4, std::vector<SpreadsheetCell>{{1, 0, "b"}, {0, 0, "a"}},
             std::vector<CellFormatEntry>{}),
         "Update spreadsheet"});
    cases.push_back({"sizes",
                     std::make_unique<SetSpreadsheetSizesCommand>(
                         &sheet, SpreadsheetSizeMap{{1, 10}}, SpreadsheetSizeMap{{2, 20}}),
                     "Resize"});
    cases.push_back({"title", std::make_unique<SetSpreadsheetTitleCommand>(&sheet, "Other"),
                     "Rename spreadsheet"});
    cases.push_back({"bind",
                     std::make_unique<SetSpreadsheetLinkedCategoryCommand>(
                         &sheet, QUuid::createUuid()),
                     "Bind spreadsheet to category"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [before, after] = expectApplyRevertApply(*c.command, state);
        // Guards against a command that changes nothing, for which the round trip would succeed
        // without proving anything.
        EXPECT_NE(before, after);
        EXPECT_EQ(c.command->description(), c.label);
        // The helper leaves the command applied, so this puts the sheet back for the next case.
        c.command->revert();
    }
}

// Undoing a cell edit follows the setter's rules: it restores the text but not always the place in
// the list.
TEST(SpreadsheetCommandsTest, CellCommandUndoesThroughTheSingleCellSetter)
{
    Spreadsheet sheet(numberedId(1), QStringLiteral("Sheet"));
    sheet.setCellText(0, 0, QStringLiteral("keep"));
    sheet.setCellText(1, 0, QStringLiteral("other"));
    SetSpreadsheetCellCommand edit(&sheet, 3, 3, QStringLiteral("x"));
    edit.apply();
    edit.revert();
    EXPECT_EQ(sheet.cells(), (std::vector<SpreadsheetCell>{{0, 0, "keep"}, {1, 0, "other"}}));

    // A cleared cell comes back with its text, appended like any new entry.
    SetSpreadsheetCellCommand clear(&sheet, 0, 0, QString());
    clear.apply();
    EXPECT_EQ(sheet.cellText(0, 0), "");
    clear.revert();
    EXPECT_EQ(sheet.cells(), (std::vector<SpreadsheetCell>{{1, 0, "other"}, {0, 0, "keep"}}));
}

// When one command formats a cell twice, the revert must end at the format from before the
// command, not at the first of the two.
TEST(SpreadsheetCommandsTest, FormatsListingOneCellTwiceRevertToTheOriginal)
{
    Spreadsheet sheet(numberedId(1), QStringLiteral("Sheet"));
    CellFormat original;
    // A text colour makes the format worth storing and sets it apart from both bold and italic.
    original.textColor = QStringLiteral("#112233");
    sheet.setCellFormat(1, 1, original);
    CellFormat italic;
    italic.italic = true;

    // Applied in turn, bold is set first and italic replaces it, so the last entry wins. In the
    // bulk setter it is the first that counts. A revert that stopped at the state between the two
    // would show bold.
    SetCellFormatsCommand command(&sheet, {{1, 1, boldFormat()}, {1, 1, italic}},
                                  QStringLiteral("Format"));
    command.apply();
    EXPECT_EQ(sheet.cellFormat(1, 1), italic);
    command.revert();
    EXPECT_EQ(sheet.cellFormat(1, 1), original);
}

// The grid command covers counts, cells and formats. Column widths and row heights are not among
// its arguments and must stay through both apply and revert.
TEST(SpreadsheetCommandsTest, GridCommandRestoresStorageOrderAndLeavesSizesAlone)
{
    Spreadsheet sheet(numberedId(1), QStringLiteral("Sheet"));
    // Row 4 is entered before row 0, so the stored order differs from the order by position, and a
    // revert that sorted the cells would be noticed.
    sheet.setCellText(4, 0, QStringLiteral("late"));
    sheet.setCellText(0, 0, QStringLiteral("early"));
    sheet.setCellFormat(2, 2, boldFormat());
    sheet.setColumnWidths({{0, 55}});
    sheet.setRowHeights({{1, 22}});
    // A copy of the list, as the sheet's own cells are about to be replaced.
    const std::vector<SpreadsheetCell> cells = sheet.cells();

    // Shrinks the sheet to 10 by 3 and passes no formats, which clears the bold one at (2, 2).
    SetSpreadsheetGridCommand command(&sheet, 10, 3, {{0, 0, "only"}}, {});
    command.apply();
    EXPECT_EQ(sheet.rowCount(), 10u);
    EXPECT_EQ(sheet.columnCount(), 3u);
    EXPECT_TRUE(sheet.formats().empty());
    EXPECT_EQ(sheet.columnWidths(), (SpreadsheetSizeMap{{0, 55}}));
    command.revert();
    EXPECT_EQ(sheet.cells(), cells);
    EXPECT_EQ(sheet.cellFormat(2, 2), boldFormat());
    // The sheet still had its initial 100 rows, so the count returns to that along with the cells.
    EXPECT_EQ(sheet.rowCount(), 100u);
    EXPECT_EQ(sheet.rowHeights(), (SpreadsheetSizeMap{{1, 22}}));
}

} // namespace
} // namespace ks::core
