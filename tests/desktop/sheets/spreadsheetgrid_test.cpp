/*
 * Runs the spreadsheet panel's work on whole blocks of cells: copy and paste, clearing and
 * deleting rows, resizing, sorting, delimited files and tables tied to a category. The fixture
 * puts one sheet in a workspace, and show() hands that workspace to the panel. From there a test
 * selects cells or sets an answer, calls the panel, and checks the sheet, the undo stack or the
 * messages collected from the prompts. Sheet contents are mostly written straight to the model, so
 * that the undo stack holds only what the panel itself pushed.
 */
#include "desktop/sheets/spreadsheetpanel.h"

#include "app/storage/workspace.h"
#include "app/world/spreadsheetmodel.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "support/ids.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using ks::test::idFrom;

// One sheet in a workspace, a panel showing it, and scripted answers to its questions.
class SpreadsheetGridTest : public ::testing::Test
{
protected:
    SpreadsheetGridTest()
    {
        // The project owns the sheet. The pointer is borrowed and stays good only while the sheet
        // remains in the project.
        sheet = static_cast<core::Spreadsheet*>(workspace.project()->addObject(
            std::make_unique<core::Spreadsheet>(idFrom(1), "Budget")));
        SpreadsheetPanel::Prompts prompts;
        // An empty optional is a cancelled question, so nothing here can be named or renamed
        // through the text prompt.
        prompts.text = [](const QString&, const QString&, const QString&) {
            return std::optional<QString>();
        };
        prompts.item = [this](const QString&, const QString&, const QStringList& items) {
            offered = items;
            return itemAnswer;
        };
        prompts.confirm = [](const QString&, const QString&) { return true; };
        prompts.inform = [this](const QString& title, const QString& text) {
            messages.append(title + ": " + text);
        };
        // Warnings and plain information end up in the same list, so the tests check the wording
        // but not which of the two prompts was used.
        prompts.warn = prompts.inform;
        prompts.color = [](const QString&, const QColor&) { return QColor(); };
        // Opening and saving share fileAnswer, so a test must set it again before each import or
        // export.
        prompts.openFile = [this](const QString&, const QString&) { return fileAnswer; };
        prompts.saveFile = [this](const QString&, const QString& suggested, const QString&) {
            suggested_ = suggested;
            return fileAnswer;
        };
        prompts.sort = [this](const QStringList& columns, bool headerKept) {
            sortColumns = columns;
            headerOffered = headerKept;
            return sortAnswer;
        };
        panel.setPrompts(prompts);
    }

    void show() { panel.setSession(&workspace); }

    // The file is read on a worker: wait until the panel has added the sheet or said why not.
    void importAndWait(QChar separator)
    {
        // The wait ends on a status message that starts with "Imported ", on a new entry in
        // messages, or after 60 seconds. A timeout doesn't fail by itself; the expectations after
        // the call have to notice it. Events must be processed in the loop, or the worker's result
        // would never reach the panel on this thread.
        bool imported = false;
        const qsizetype said = messages.size();
        const auto connection =
            QObject::connect(&panel, &SpreadsheetPanel::statusMessage, [&](const QString& text) {
                imported = imported || text.startsWith(u"Imported ");
            });
        panel.importDelimited(separator);
        QElapsedTimer waited;
        waited.start();
        while (!imported && messages.size() == said && waited.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The lambda refers to locals of this function, so it must be disconnected before they go
        // out of scope.
        QObject::disconnect(connection);
    }

    // Bounds are inclusive. The selection model's select() leaves the current cell alone, so a
    // test that uses only this helper has a selection but no current cell. Pass Select as the flag
    // to add a block to the selection instead of replacing it.
    void select(int top, int left, int bottom, int right,
                QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect)
    {
        panel.tableView()->selectionModel()->select(
            QItemSelection(panel.model()->index(top, left), panel.model()->index(bottom, right)),
            flags);
    }

    // The category gets a single text field with the key "age", the key under which addEntity
    // stores its value. The returned id is what addEntity needs to place an entity in the
    // category.
    core::ContentId addCategory(int n, const QString& name)
    {
        core::Category category(idFrom(n), name);
        category.addField(core::FieldDefinition("age", "Age", core::FieldType::Text));
        workspace.project()->taxonomy().addCategory(category);
        return idFrom(n);
    }

    void addEntity(int n, const core::ContentId& category, const QString& name,
                   const QString& age)
    {
        auto entity = std::make_unique<core::Entity>(idFrom(n), category, name);
        entity->setValue("age", age);
        workspace.project()->addObject(std::move(entity));
    }

    // Comes before the panel so that it outlives it, since members are destroyed in reverse order.
    app::Workspace workspace;
    core::Spreadsheet* sheet = nullptr;
    SpreadsheetPanel panel;
    std::optional<int> itemAnswer;
    QStringList offered;
    QStringList messages;
    QString fileAnswer;
    QString suggested_;
    std::optional<SpreadsheetPanel::SortChoice> sortAnswer;
    QStringList sortColumns;
    bool headerOffered = false;
};

TEST_F(SpreadsheetGridTest, CopyWritesSelectedRectangleAsTabsAndLines)
{
    sheet->setCellText(1, 1, "b2");
    sheet->setCellText(2, 1, "b3");
    sheet->setCellText(2, 2, "=1+1");
    show();
    select(1, 1, 2, 2);
    panel.copySelection();
    // Cell C2 is empty but still keeps its place, which gives the tab after b2. The formula is
    // copied as typed, not as its result 2, and no line break follows the last row.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("b2\t\nb3\t=1+1"));
}

TEST_F(SpreadsheetGridTest, PasteCases)
{
    struct Case
    {
        const char* name;
        QString text;
        int anchorRow;
        QString expectAt00;
        QString expectAt10;
        QString expectAt20;
        int rowCount;
    };
    // A final line break ends the last row and doesn't start another, so "x\ny\n" is two rows and
    // row 2 keeps its text. A lone "\n" is one row with one empty cell, which clears the anchor.
    // In the last case three lines pasted at row 99 fill rows 99 to 101, so the sheet grows from
    // 100 rows to 102.
    const Case cases[] = {
        {"trailing line break keeps the row below", "x\ny\n", 0, "x", "y", "keep", 100},
        {"line break alone clears the anchor", "\n", 0, "", "old1", "keep", 100},
        {"carriage returns are dropped", "p\r\nq\r\n", 0, "p", "q", "keep", 100},
        {"grows at the bottom", "a\tb\tc\td\ne\tf\tg\th\ni\tj\tk\tl", 99, "old0", "old1",
         "keep", 102},
    };
    for (const Case& c : cases) {
        // Every case starts again from 100 by 26 cells and the same three texts, since a paste
        // changes the sheet that all cases share.
        sheet->setRowCount(100);
        sheet->setColumnCount(26);
        sheet->setCells({{0, 0, "old0"}, {1, 0, "old1"}, {2, 0, "keep"}});
        show();
        // No current cell is set, so the paste takes its anchor from the selection.
        select(c.anchorRow, 0, c.anchorRow, 0);
        QGuiApplication::clipboard()->setText(c.text);
        panel.paste();
        EXPECT_EQ(sheet->cellText(0, 0), c.expectAt00) << c.name;
        EXPECT_EQ(sheet->cellText(1, 0), c.expectAt10) << c.name;
        EXPECT_EQ(sheet->cellText(2, 0), c.expectAt20) << c.name;
        EXPECT_EQ(int(sheet->rowCount()), c.rowCount) << c.name;
        EXPECT_EQ(int(sheet->columnCount()), 26) << c.name;
        EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Update spreadsheet"));
    }
}

TEST_F(SpreadsheetGridTest, ClearKeepsFormatsAndDeleteRowsIsOneStep)
{
    core::CellFormat bold;
    bold.bold = true;
    bold.backgroundColor = "#ffff00";
    for (int row = 0; row < 6; ++row)
        sheet->setCellText(row, 0, QString::number(row));
    sheet->setCellFormat(0, 0, bold);
    show();
    select(0, 0, 0, 0);
    panel.clearSelectedCells();
    EXPECT_TRUE(sheet->cellText(0, 0).isEmpty());
    // Clearing takes the text only; bold and the fill colour must still be there.
    EXPECT_EQ(sheet->cellFormat(0, 0), bold);

    select(2, 0, 2, 0);
    // Select adds row 5 to row 2, which gives two separate rows. Removing them one after the other
    // without allowing for the shift would hit the wrong row.
    select(5, 0, 5, 0, QItemSelectionModel::Select);
    const int steps = workspace.undoStack().count();
    panel.deleteRows();
    // Both rows go in one undo step, however many blocks the selection has.
    EXPECT_EQ(workspace.undoStack().count(), steps + 1);
    // Rows 0 to 5 lose 2 and 5, so the texts "3" and "4" move up to rows 2 and 3 and row 4 is
    // empty. The count falls from 100 to 98.
    EXPECT_EQ(sheet->cellText(2, 0), QStringLiteral("3"));
    EXPECT_EQ(sheet->cellText(3, 0), QStringLiteral("4"));
    EXPECT_TRUE(sheet->cellText(4, 0).isEmpty());
    EXPECT_EQ(sheet->rowCount(), 98u);

    // Without a current cell a row goes in below row 0.
    panel.insertRowBelow();
    EXPECT_EQ(sheet->cellText(1, 0), QString());
    // The new empty row is row 1, so the text "1" that stood there has moved down to row 2.
    EXPECT_EQ(sheet->cellText(2, 0), QStringLiteral("1"));
}

TEST_F(SpreadsheetGridTest, HeaderSizesBecomeOneResizeStepOnlyWhenChanged)
{
    show();
    QHeaderView* header = panel.tableView()->horizontalHeader();
    const int normal = header->defaultSectionSize();
    // The section is moved and then put back before the commit. Sizes are compared when
    // commitSizes() runs, so a drag that ends where it began leaves no step.
    header->resizeSection(1, normal + 40);
    header->resizeSection(1, normal);
    panel.commitSizes();
    EXPECT_EQ(workspace.undoStack().count(), 0);
    header->resizeSection(1, normal + 40);
    panel.commitSizes();
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Resize"));
    // Only the column that differs from the normal width is stored, under its index.
    EXPECT_EQ(sheet->columnWidths(), (core::SpreadsheetSizeMap{{1, normal + 40}}));
    // Showing the sheet again applies the stored width without pushing anything.
    panel.refresh();
    EXPECT_EQ(header->sectionSize(1), normal + 40);
    EXPECT_EQ(workspace.undoStack().count(), 1);
}

TEST_F(SpreadsheetGridTest, SortKeepsBoundHeaderAndNeedsTwoRows)
{
    sheet->setCellText(0, 0, "Value");
    show();
    panel.sortRows();
    // The sheet has 100 rows, but only one of them holds text, and it is the rows in use that
    // count.
    EXPECT_EQ(messages, QStringList{"Sort Rows: The sheet needs at least two rows to sort."});

    sheet->setCellText(1, 0, "10");
    sheet->setCellText(2, 0, "9");
    sheet->setCellText(3, 0, "abc");
    // Linking the sheet to a category makes row 0 its header, which the sort prompt must be told
    // and which must stay on top.
    sheet->setLinkedCategoryId(QUuid::createUuid());
    sortAnswer = SpreadsheetPanel::SortChoice{0, true, true};
    panel.sortRows();
    EXPECT_TRUE(headerOffered);
    // A column is offered by its letter together with the text in its header row.
    EXPECT_EQ(sortColumns, QStringList{QStringLiteral("A — Value")});
    // Numbers sort by value, so 9 comes before 10, where a comparison as text would put "10"
    // first. Text that isn't a number follows after the numbers.
    const QString expected[] = {"Value", "9", "10", "abc"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(sheet->cellText(row, 0), expected[row]) << row;
}

TEST_F(SpreadsheetGridTest, ImportAndExportDelimitedText)
{
    ks::test::TempDir dir;
    // The name has two dots, to show that only the last suffix is cut from the sheet's title. The
    // quoted field has a comma that must not split it.
    ASSERT_TRUE(dir.write("notes.backup.csv", "name,\"a, b\"\nx,y\n"));
    show();
    fileAnswer = dir.filePath("notes.backup.csv");
    importAndWait(u',');
    const core::Spreadsheet* imported = panel.currentSpreadsheet();
    ASSERT_NE(imported, nullptr);
    EXPECT_NE(imported, sheet);
    EXPECT_EQ(imported->title(), QStringLiteral("notes.backup"));
    EXPECT_EQ(imported->cellText(0, 1), QStringLiteral("a, b"));
    // The file fills two rows and two columns, but the new sheet still gets the usual 100 by 26
    // cells.
    EXPECT_EQ(imported->rowCount(), 100u);
    EXPECT_EQ(imported->columnCount(), 26u);

    fileAnswer = dir.filePath("missing.csv");
    // No status message starting with "Imported " is expected here; the wait ends because the
    // failure adds an entry to messages.
    importAndWait(u',');
    EXPECT_EQ(messages.last(), QStringLiteral("Import Data: Could not read the file."));

    // The import left its new sheet as the current one, so the first sheet has to be chosen again
    // before exporting.
    panel.selectSpreadsheet(idFrom(1));
    sheet->setCellText(0, 0, "=2*3");
    sheet->setCellText(1, 1, "z");
    fileAnswer = dir.filePath("out.tsv");
    panel.exportDelimited(u'\t');
    EXPECT_EQ(suggested_, QStringLiteral("Budget.tsv"));
    // Export writes results, so =2*3 becomes 6, unlike copying, which keeps the formula. The
    // output covers the used area of two by two cells, with empty cells as empty fields and no
    // final line break.
    EXPECT_EQ(dir.read("out.tsv"), QByteArray("6\t\n\tz"));

    fileAnswer = dir.filePath("no/such/folder/out.csv");
    panel.exportDelimited(u',');
    // The suggested suffix follows the separator: tsv for a tab, csv for a comma. The name is
    // offered before writing is tried, so it is there even though the folder doesn't exist.
    EXPECT_EQ(suggested_, QStringLiteral("Budget.csv"));
    EXPECT_EQ(messages.last(), QStringLiteral("Export Data: Could not write the file."));
}

TEST_F(SpreadsheetGridTest, TableFromCategoryRefreshAndSave)
{
    show();
    panel.createTableFromCategory();
    EXPECT_EQ(messages.last(),
              QStringLiteral("Spreadsheet from Entities: Create a category in the Codex first."));

    const core::ContentId people = addCategory(10, "People");
    // A second category with the same name makes the prompt number it, as "People (2)". The answer
    // is an index into the offered list, so 0 means the first one.
    addCategory(11, "People");
    addEntity(20, people, "Ann", "30");
    addEntity(21, people, "Bob", "40");
    itemAnswer = 0;
    panel.createTableFromCategory();
    EXPECT_EQ(offered, (QStringList{"People", "People (2)"}));
    core::Spreadsheet* table = panel.currentSpreadsheet();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->title(), QStringLiteral("People table"));
    EXPECT_EQ(table->linkedCategoryId(), people.uuid());
    // Row 0 holds the bold headers, Name and then the fields. Entities follow from row 1, here Ann
    // and then Bob.
    EXPECT_EQ(table->cellText(0, 0), QStringLiteral("Name"));
    EXPECT_TRUE(table->cellFormat(0, 1).bold);
    EXPECT_EQ(table->cellText(2, 0), QStringLiteral("Bob"));
    EXPECT_EQ(table->rowCount(), 100u);

    // Rows written back become entity edits; a deleted entity's row goes on refresh.
    table->setCellText(1, 1, "31");
    bool codexChanged = false;
    QObject::connect(&panel, &SpreadsheetPanel::codexChanged, [&] { codexChanged = true; });
    panel.saveRowsToCodex({});
    EXPECT_TRUE(codexChanged);
    // Cell (1, 1) is Ann's row and the Age column, so saving must carry "31" to entity 20 under
    // the key "age".
    EXPECT_EQ(workspace.project()->findAs<core::Entity>(idFrom(20))->value("age"),
              std::optional<QString>("31"));
    // The entity is removed without the panel knowing, so the table still shows Ann until it is
    // refreshed. Bob then moves up to row 1, and row 2 must be emptied so that he isn't listed
    // twice.
    workspace.project()->takeObject(idFrom(20));
    panel.refreshFromCodex();
    EXPECT_EQ(table->cellText(1, 0), QStringLiteral("Bob"));
    EXPECT_TRUE(table->cellText(2, 0).isEmpty());
    EXPECT_TRUE(table->cellFormat(0, 0).bold);

    panel.selectSpreadsheet(idFrom(1));
    panel.refreshFromCodex();
    EXPECT_TRUE(messages.last().startsWith("Refresh from Codex: This sheet isn't linked"));
    // The first sheet has no linked category and the category prompt now counts as cancelled.
    // Saving must then end quietly, with no undo step and no message.
    itemAnswer.reset();
    const int steps = workspace.undoStack().count();
    const int shown = int(messages.size());
    panel.saveRowsToCodex({});
    EXPECT_EQ(workspace.undoStack().count(), steps);
    EXPECT_EQ(messages.size(), shown);
}

} // namespace
} // namespace ks::desktop
