/*
 * Checks the reading of A1-style addresses on its own, then the tools that read, create and update
 * spreadsheets. Replies are compared as text, and the stored cells are read back from the project,
 * since a reply shows evaluated values where the sheet keeps formulas. Several sheets are built to
 * lie one step past a limit, so that clipping and refusal are seen at the exact border. The last
 * test lowers the file size limit and makes sure that refused calls leave a project that can be
 * opened again.
 */
#include "app/storage/filerecord.h"
#include "core/spreadsheet.h"
#include "core/undostack.h"
#include "mcp/tools/data/datafixture.h"
#include "mcp/tools/data/spreadsheettools.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace ks::app {
namespace {

using test::addSheet;

// Rows and columns come back counted from zero, while the address counts from one: B7 is row 6,
// column 1.
TEST(McpA1Address, ReadsColumnLettersAndRowNumbers)
{
    struct Case
    {
        const char* text;
        bool ok;
        int row;
        int column;
    };
    // Letters count in base 26 with A as 1, less one at the end: AA is 26 + 1 - 1 = 26, and ZZZ is
    // 17576 + 676 + 26 - 1 = 18277. Up to three letters and seven digits are accepted, so ABCD1
    // and B12345678 fail by one character each. A dollar sign may stand once before either part,
    // and outer blanks are ignored.
    const std::vector<Case> cases = {
        {"b7", true, 6, 1},        {" $B$7 ", true, 6, 1},   {"B$7", true, 6, 1},
        {"$b7", true, 6, 1},       {"A1", true, 0, 0},       {"Z1", true, 0, 25},
        {"AA1", true, 0, 26},      {"ZZZ1", true, 0, 18277}, {"A9999999", true, 9999998, 0},
        {"A0", false, -1, -1},     {"7B", false, -1, -1},    {"ABCD1", false, -1, -1},
        {"B12345678", false, -1, -1}, {"B", false, -1, -1}, {"", false, -1, -1},
        {"$", false, -1, -1},      {"B-1", false, -1, -1},   {"B7x", false, -1, -1},
        {"$$B7", false, -1, -1},   {"É7", false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Preset to -1, a value no valid address gives, so a refused address that left a half-read
        // row or column behind would show up.
        int row = -1;
        int column = -1;
        // The text goes through fromUtf8 because one case starts with a letter outside ASCII,
        // which must be refused and not taken for a column.
        EXPECT_EQ(datatools::parseA1Address(QString::fromUtf8(c.text), row, column), c.ok);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
}

// The sheets are set up directly on the model, which allows states the tools themselves refuse to
// write, such as text outside the grid.
class McpSpreadsheetToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        core::Spreadsheet& budget = addSheet(world, 40, "Budget");
        // Numbers are stored as text; the formula in A3 still adds them up to 5.
        budget.setCellText(0, 0, "2");
        budget.setCellText(1, 0, "3");
        budget.setCellText(2, 0, "=A1+A2");
        // A bare pipe would end a table cell early and a line break would end the row, so this
        // cell and the next check that both are made harmless in the reply.
        budget.setCellText(0, 1, "a|b");
        budget.setCellText(1, 1, "line\nbreak");
        addSheet(world, 41, "Sparse").setCellText(2, 2, "x");
        addSheet(world, 42, "Empty");
        core::Spreadsheet& small = addSheet(world, 43, "Small grid");
        // The grid ends at row 5 but the text is put in row 10. Reading must stop at the grid,
        // which leaves five blank rows and no trace of the text.
        small.setRowCount(5);
        small.setCellText(9, 0, "beyond");
        core::Spreadsheet& tall = addSheet(world, 44, "Tall");
        // Row index 60 makes 61 populated rows, one more than a reply shows.
        tall.setCellText(60, 0, "last");
        core::Spreadsheet& wide = addSheet(world, 45, "Wide");
        // Widened first, because the usual grid has 26 columns and index 26 would lie outside it
        // and be clipped. With 30 columns the populated extent is 27, one more than a reply shows.
        wide.setColumnCount(30);
        wide.setCellText(0, 26, "AA");
        addSheet(world, 46, "Secret").setAiExcluded(true);
        // These two titles are equal when case is ignored. A lookup by title must refuse to choose
        // between them, yet creating a third sheet with that title is allowed.
        addSheet(world, 47, "Twins");
        addSheet(world, 48, "twins");
        harness.open(world.take(), test::registerDataTools);
    }

    // Compares titles exactly, case included, and returns the first match in id order or null. It
    // looks at the project directly, so it does not share the tools' matching rules or their
    // exclusions. The project keeps ownership of the sheet.
    const core::Spreadsheet* sheetTitled(const QString& title)
    {
        core::Project& project = *harness.workspace->project();
        for (const core::ContentId& id : project.ids())
            if (const auto* sheet = project.findAs<core::Spreadsheet>(id))
                if (sheet->title() == title)
                    return sheet;
        return nullptr;
    }

    test::McpToolHarness harness;
};

// A table reaches from A1 to the last populated row and column, so blank cells before that point
// are printed. The grid size is mentioned only when nothing is stored.
TEST_F(McpSpreadsheetToolsTest, ReadsSheetsAsTablesOfEvaluatedValues)
{
    test::expectDataCalls(
        harness,
        {
            {"formula beside its value, pipes escaped, line breaks as blanks", "get_spreadsheet",
             {{"spreadsheet", " budget "}}, true,
             "## Budget\n|   | A | B |\n| - | - | - |\n| 1 | 2 | a\\|b |\n| 2 | 3 | line break |\n"
             "| 3 | 5 `=A1+A2` |  |"},
            {"only the populated extent, not the grid", "get_spreadsheet",
             {{"spreadsheet", "Sparse"}}, true,
             "## Sparse\n|   | A | B | C |\n| - | - | - | - |\n| 1 |  |  |  |\n| 2 |  |  |  |\n"
             "| 3 |  |  | x |"},
            {"nothing stored", "get_spreadsheet", {{"spreadsheet", "Empty"}}, true,
             "'Empty' is empty (100 rows x 26 columns)."},
            {"the extent is clipped to the grid", "get_spreadsheet",
             {{"spreadsheet", "Small grid"}}, true,
             "## Small grid\n|   | A |\n| - | - |\n| 1 |  |\n| 2 |  |\n| 3 |  |\n| 4 |  |\n"
             "| 5 |  |"},
            {"no title", "get_spreadsheet", {{"spreadsheet", 5}}, false,
             "get_spreadsheet needs \"spreadsheet\" (its title)."},
            {"excluded from AI reads as missing", "get_spreadsheet", {{"spreadsheet", "Secret"}},
             false, "No spreadsheet named 'Secret' exists."},
            {"two sheets of one title", "get_spreadsheet", {{"spreadsheet", "TWINS"}}, false,
             "2 different spreadsheets are named 'TWINS'; this tool cannot tell them apart -- "
             "rename one in Kestrine and retry."},
        });

    const QString tall = harness.call("get_spreadsheet", {{"spreadsheet", "Tall"}}).text;
    // Those are 64 lines, and the last has no line break after it, which makes 63.
    EXPECT_EQ(tall.count('\n'), 63) << "heading, header, separator, 60 rows, the note";
    // Row 60 is blank and followed directly by the note, so the text in row 61 is left out but
    // still counted as populated.
    EXPECT_TRUE(tall.contains("\n| 60 |  |\nShowing"));
    EXPECT_TRUE(tall.endsWith("\nShowing the first 60 of 61 populated rows and 1 of 1 columns."));

    const QString wide = harness.call("get_spreadsheet", {{"spreadsheet", "Wide"}}).text;
    // The header stops at Z, the 26th column, although AA holds the sheet's only text.
    EXPECT_TRUE(wide.contains(" Y | Z |\n")) << wide.toStdString();
    EXPECT_FALSE(wide.contains("AA |"));
    EXPECT_TRUE(wide.endsWith("\nShowing the first 1 of 1 populated rows and 26 of 27 columns."));
}

TEST_F(McpSpreadsheetToolsTest, CreatesSheetsSizedToTheirData)
{
    // One value more than the 16384 columns a sheet may have, so the refusal is tested right at
    // the limit.
    QJsonArray tooWide;
    for (int i = 0; i < 16385; ++i)
        tooWide.append(i);
    // A title is refused when exactly one visible sheet has it. One that two sheets share is
    // accepted, and so is one that belongs only to an excluded sheet, where a refusal would reveal
    // that the sheet exists. The row count in a reply leaves out the header row.
    test::expectDataCalls(
        harness,
        {
            {"headers and ragged rows", "create_spreadsheet",
             {{"title", " People "},
              {"headers", QJsonArray{"Name", " Age "}},
              {"rows", QJsonArray{QJsonArray{"Ann", 31}, QJsonArray{"Bob"}}}},
             true, "Created the spreadsheet 'People' (2 rows)."},
            {"one row, no headers", "create_spreadsheet",
             {{"title", "Numbers"}, {"rows", QJsonArray{QJsonArray{1, 2, 3}}}}, true,
             "Created the spreadsheet 'Numbers' (1 rows)."},
            {"a plain row and odd values", "create_spreadsheet",
             {{"title", "Loose"},
              {"rows", QJsonArray{" plain ", QJsonArray{true, QJsonValue(), 2.5, QJsonObject()}}}},
             true, "Created the spreadsheet 'Loose' (2 rows)."},
            {"nothing but a title", "create_spreadsheet", {{"title", "Bare"}}, true,
             "Created the spreadsheet 'Bare' (0 rows)."},
            {"a title one sheet has", "create_spreadsheet", {{"title", " BUDGET "}}, false,
             "A spreadsheet titled 'BUDGET' already exists."},
            {"a title two sheets share", "create_spreadsheet", {{"title", "twins"}}, true,
             "Created the spreadsheet 'twins' (0 rows)."},
            {"a title only an excluded sheet has", "create_spreadsheet", {{"title", "secret"}},
             true, "Created the spreadsheet 'secret' (0 rows)."},
            {"no title", "create_spreadsheet", {{"title", "  "}}, false,
             "create_spreadsheet needs a non-empty \"title\"."},
            {"wider than a saved sheet can be", "create_spreadsheet",
             {{"title", "Huge"}, {"rows", QJsonArray{tooWide}}}, false,
             "A spreadsheet holds at most 1048576 rows and 16384 columns; these headers and rows "
             "need 1 rows and 16385 columns."},
        });

    // Expected size and content of a created sheet; cells are listed row by row, and blank ones do
    // not appear.
    struct Sheet
    {
        const char* title;
        unsigned rows;
        unsigned columns;
        std::vector<core::SpreadsheetCell> cells;
    };
    // People has three rows because the headers take the first, and Bob's short row simply has no
    // second cell. In Loose the bare text becomes a row of one cell, and the null and the object
    // are stored as nothing but still count towards the width, which gives four columns. Bare
    // shows that a sheet without data gets a 1 by 1 grid.
    const std::vector<Sheet> sheets = {
        {"People", 3, 2, {{0, 0, "Name"}, {0, 1, "Age"}, {1, 0, "Ann"}, {1, 1, "31"},
                          {2, 0, "Bob"}}},
        {"Numbers", 1, 3, {{0, 0, "1"}, {0, 1, "2"}, {0, 2, "3"}}},
        {"Loose", 2, 4, {{0, 0, "plain"}, {1, 0, "true"}, {1, 2, "2.5"}}},
        {"Bare", 1, 1, {}},
    };
    for (const Sheet& expected : sheets) {
        SCOPED_TRACE(expected.title);
        const core::Spreadsheet* sheet = sheetTitled(expected.title);
        // Stops here on null, since the checks below read through the pointer.
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->rowCount(), expected.rows);
        EXPECT_EQ(sheet->columnCount(), expected.columns);
        EXPECT_EQ(sheet->cells(), expected.cells);
    }
    EXPECT_EQ(sheetTitled("Huge"), nullptr);
    EXPECT_EQ(harness.workspace->undoStack().undoText(), "MCP: create spreadsheet");
}

// Each call is all or nothing: every address has to be valid and inside the grid before a cell is
// written.
TEST_F(McpSpreadsheetToolsTest, SetsCellsAndReportsWhatTheFormulasEvaluateTo)
{
    const QString notAddress =
        QStringLiteral("'%1' is not an A1-style cell address (e.g. \"B7\").");
    // Formulas are evaluated after all cells of a call are in place, so B2 sees the 21 written to
    // B3 beside it and gives 42. QJsonObject keeps its keys sorted, and a blank sorts before a
    // dollar sign, so $C$4 is written after " c4 " and "second" stays. The count in the reply is
    // of keys, which is why that one cell is reported as two.
    test::expectDataCalls(
        harness,
        {
            {"a formula and the cell it reads, in one call", "update_spreadsheet",
             {{"spreadsheet", "budget"}, {"cells", QJsonObject{{"b2", "=B3*2"}, {"B3", 21}}}},
             true, "Set 2 cell(s) in 'Budget'. Formulas evaluate to: B2 = 42."},
            {"numbers, booleans, null and empty text", "update_spreadsheet",
             {{"spreadsheet", "Budget"},
              {"cells", QJsonObject{{"C1", 3}, {"C2", 2.5}, {"C3", true}, {"A2", QJsonValue()},
                                    {"B1", ""}}}},
             true, "Set 5 cell(s) in 'Budget'."},
            {"three spellings of one cell, the later key wins", "update_spreadsheet",
             {{"spreadsheet", "Budget"},
              {"cells", QJsonObject{{" c4 ", "first"}, {"$C$4", "second"}}}},
             true, "Set 2 cell(s) in 'Budget'."},
            {"a row beyond the grid changes nothing", "update_spreadsheet",
             {{"spreadsheet", "Budget"}, {"cells", QJsonObject{{"A1", "9"}, {"A101", "x"}}}},
             false, "'A101' is outside the sheet's 100-row x 26-column grid (this server writes only "
             "inside a sheet's grid; it adds no rows or columns)."},
            {"a column beyond the grid", "update_spreadsheet",
             {{"spreadsheet", "Budget"}, {"cells", QJsonObject{{"AA1", "x"}}}}, false,
             "'AA1' is outside the sheet's 100-row x 26-column grid (this server writes only "
             "inside a sheet's grid; it adds no rows or columns)."},
            {"row 0", "update_spreadsheet",
             {{"spreadsheet", "Budget"}, {"cells", QJsonObject{{"A0", "x"}}}}, false,
             notAddress.arg("A0")},
            {"digits first", "update_spreadsheet",
             {{"spreadsheet", "Budget"}, {"cells", QJsonObject{{"1A", "x"}}}}, false,
             notAddress.arg("1A")},
            {"four letters", "update_spreadsheet",
             {{"spreadsheet", "Budget"}, {"cells", QJsonObject{{"AAAA1", "x"}}}}, false,
             notAddress.arg("AAAA1")},
            {"eight digits", "update_spreadsheet",
             {{"spreadsheet", "Budget"}, {"cells", QJsonObject{{"A12345678", "x"}}}}, false,
             notAddress.arg("A12345678")},
            {"no cells", "update_spreadsheet", {{"spreadsheet", "Budget"}, {"cells", "A1"}}, false,
             "\"cells\" must map at least one A1-style address to a value (e.g. {\"B2\": "
             "\"=SUM(B3:B9)\"})."},
            {"no title", "update_spreadsheet", {{"cells", QJsonObject{{"A1", "x"}}}}, false,
             "update_spreadsheet needs \"spreadsheet\" (its title)."},
            {"excluded from AI", "update_spreadsheet",
             {{"spreadsheet", "Secret"}, {"cells", QJsonObject{{"A1", "x"}}}}, false,
             "'Secret' is excluded from AI and cannot be changed."},
            {"a formula that cannot be evaluated is stored with its error", "update_spreadsheet",
             {{"spreadsheet", "Budget"}, {"cells", QJsonObject{{"D1", "=D1+1"}}}}, true,
             "Set 1 cell(s) in 'Budget'. Formulas evaluate to: D1 = #CIRC!."},
        });

    const core::Spreadsheet* budget = sheetTitled("Budget");
    // The state after the whole table. A1 is still 2 because the call that set it to 9 also named
    // A101, one row past the grid. A2 was cleared by a null and B1 by an empty text. Formulas are
    // kept as written, even the circular one in D1.
    const std::vector<std::pair<QString, QString>> cells = {
        {"A1", "2"}, {"A2", ""},   {"B1", ""},    {"B2", "=B3*2"},  {"B3", "21"},
        {"C1", "3"}, {"C2", "2.5"}, {"C3", "true"}, {"C4", "second"}, {"D1", "=D1+1"}};
    for (const auto& [address, text] : cells) {
        int row = 0;
        int column = 0;
        // Asserted, because a failed parse would leave row and column at 0 and the next line would
        // quietly check A1.
        ASSERT_TRUE(datatools::parseA1Address(address, row, column));
        EXPECT_EQ(budget->cellText(row, column), text) << address.toStdString();
    }

    EXPECT_EQ(harness.workspace->undoStack().undoText(), "MCP: update spreadsheet");
    // The first undo takes back D1, the second the call that wrote C4 twice. The refused calls
    // between them must have added no step, or two undos would not reach that far.
    harness.workspace->undoStack().undo();
    harness.workspace->undoStack().undo();
    EXPECT_EQ(budget->cellText(3, 2), "") << "both writes of C4 undone in one step";
    // C1 came from an earlier call, so it is still set after two undos and shows that they went no
    // further.
    EXPECT_EQ(budget->cellText(0, 2), "3");
}

// A sheet whose file a load would refuse is never made or filled: the call says why and
// changes nothing, so the project opens again as it is (the limit is lowered here so that
// small sheets meet it).
TEST_F(McpSpreadsheetToolsTest, RefusesASheetWhoseFileCouldNotBeOpenedAgain)
{
    // Held in a named local so that it lasts to the end of the test and also covers the reopening
    // below.
    const ProjectFileRecord::ScopedReadLimit limit(32 * 1024);
    QJsonArray rows;
    // 2000 rows of three cells are far more than 32 KB can hold, so the test does not depend on
    // the exact size of the file.
    for (int row = 0; row < 2000; ++row)
        rows.append(QJsonArray{QStringLiteral("row %1").arg(row), row, "x"});
    const test::McpCallResult created =
        harness.call("create_spreadsheet", {{"title", "Big"}, {"rows", rows}});
    // The reply names the actual size between the two parts checked here. That number is left
    // open, as it would change with the file format.
    EXPECT_FALSE(created.ok);
    EXPECT_TRUE(created.text.startsWith("Nothing was created: The spreadsheet would take a file "
                                        "of "))
        << created.text.toStdString();
    EXPECT_TRUE(created.text.endsWith(" KB, larger than the 32 KB a project file may be, and "
                                      "could not be opened again. Split it into smaller sheets."))
        << created.text.toStdString();
    EXPECT_EQ(sheetTitled("Big"), nullptr);

    // A copy, not a reference, so the later comparison is with the cells as they were before the
    // call.
    const auto cellsBefore = sheetTitled("Budget")->cells();
    // C1 alone is 40000 characters, more than the limit of 32768 bytes. The small value in C2
    // would fit, but it must be dropped together with C1.
    const test::McpCallResult updated = harness.call(
        "update_spreadsheet",
        {{"spreadsheet", "Budget"},
         {"cells", QJsonObject{{"C1", QString(40000, u'x')}, {"C2", "small"}}}});
    EXPECT_FALSE(updated.ok);
    EXPECT_TRUE(updated.text.startsWith("No cell was set: The spreadsheet would take a file of "))
        << updated.text.toStdString();
    EXPECT_EQ(sheetTitled("Budget")->cells(), cellsBefore);
    // Both edits were refused and nothing else has been changed in this test, so the stack is
    // still empty.
    EXPECT_EQ(harness.workspace->undoStack().count(), 0);
    // Saved sheets must still load under the lowered limit. Equal id lists show that no sheet was
    // lost and that no trace of Big was written.
    const auto reopened = harness.reopened();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->project()->ids(), harness.workspace->project()->ids());
}

} // namespace
} // namespace ks::app
