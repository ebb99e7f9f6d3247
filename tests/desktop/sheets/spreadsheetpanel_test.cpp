/*
 * Drives the spreadsheet panel through its own widgets: the sheet chooser, name box, formula bar,
 * format controls and grid. Sheets are added to the project before setSession() shows them, so the
 * undo stack begins empty and its count and top text tell what the panel did. The prompts answer
 * from fixture fields and record what they were offered, which lets a test check both sides of a
 * question. Format changes reset the grid and clear the current cell, so tests set it again before
 * the next one. The delegate that paints formatted cells is tested directly, on indexes from the
 * panel's model.
 */
#include "desktop/sheets/spreadsheetpanel.h"

#include "app/storage/workspace.h"
#include "app/world/spreadsheetmodel.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "desktop/sheets/spreadsheetitemdelegate.h"
#include "support/iconbuttons.h"
#include "support/ids.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using ks::test::idFrom;

// A workspace with sheets added directly, and a panel whose questions are answered from
// fields the test sets.
class SpreadsheetPanelTest : public ::testing::Test
{
protected:
    // The lambdas capture the fixture and read its fields at the time of the call, so an answer
    // may be changed between two panel calls. Where a prompt gets something worth checking, such
    // as the items, the initial colour or the suggested file name, it is stored before the answer
    // is returned.
    SpreadsheetPanelTest()
    {
        SpreadsheetPanel::Prompts prompts;
        prompts.text = [this](const QString&, const QString&, const QString&) {
            return textAnswer;
        };
        prompts.item = [this](const QString&, const QString&, const QStringList& items) {
            offeredItems = items;
            return itemAnswer;
        };
        prompts.confirm = [this](const QString&, const QString&) { return confirmAnswer; };
        prompts.inform = [this](const QString& title, const QString& text) {
            messages.append(title + ": " + text);
        };
        prompts.warn = prompts.inform;
        prompts.color = [this](const QString&, const QColor& initial) {
            offeredColor = initial;
            return colorAnswer;
        };
        prompts.openFile = [this](const QString&, const QString&) { return fileAnswer; };
        prompts.saveFile = [this](const QString&, const QString& suggested, const QString&) {
            suggestedName = suggested;
            return fileAnswer;
        };
        prompts.sort = [this](const QStringList& columns, bool headerKept) {
            sortColumns = columns;
            sortHeaderOffered = headerKept;
            return sortAnswer;
        };
        panel.setPrompts(prompts);
    }

    // The project takes ownership, and the returned pointer is only borrowed for direct reads and
    // writes. Ids come from n, which fixes the order of the sheets in the chooser whatever order
    // they are added in.
    core::Spreadsheet* addSheet(int n, const QString& title)
    {
        auto sheet = std::make_unique<core::Spreadsheet>(idFrom(n), title);
        return static_cast<core::Spreadsheet*>(
            workspace.project()->addObject(std::move(sheet)));
    }

    // Replaces the selection with an inclusive block but doesn't move the current cell; use
    // setCurrent() for that. The toggle test needs the two to differ.
    void select(int top, int left, int bottom, int right)
    {
        QItemSelectionModel* selection = panel.tableView()->selectionModel();
        selection->select(QItemSelection(panel.model()->index(top, left),
                                         panel.model()->index(bottom, right)),
                          QItemSelectionModel::ClearAndSelect);
    }

    void setCurrent(int row, int column)
    {
        panel.tableView()->setCurrentIndex(panel.model()->index(row, column));
    }

    // Stands before the panel so that the panel, which keeps using it, is destroyed first.
    app::Workspace workspace;
    SpreadsheetPanel panel;
    // Unset means the question was cancelled. That differs from an answer that was given but is
    // empty, which a test gets by assigning QString().
    std::optional<QString> textAnswer;
    std::optional<int> itemAnswer;
    QStringList offeredItems;
    bool confirmAnswer = true;
    QStringList messages;
    // An invalid colour, which is what a default QColor is, stands for a cancelled colour dialog.
    QColor colorAnswer;
    QColor offeredColor;
    QString fileAnswer;
    QString suggestedName;
    std::optional<SpreadsheetPanel::SortChoice> sortAnswer;
    QStringList sortColumns;
    bool sortHeaderOffered = false;
};

TEST_F(SpreadsheetPanelTest, EmptyProjectShowsEmptyStateAndDisabledEditors)
{
    panel.setSession(&workspace);
    // Page 1 is the empty state and page 0 the grid, which comes up as soon as a sheet exists.
    EXPECT_EQ(panel.pageStack()->currentIndex(), 1);
    EXPECT_FALSE(panel.nameBox()->isEnabled());
    EXPECT_FALSE(panel.formulaBar()->isEnabled());
    EXPECT_TRUE(panel.formulaBar()->text().isEmpty());

    // Blanks count as a name and are kept untrimmed; only a really empty answer, tried below,
    // creates no sheet.
    textAnswer = QStringLiteral("   ");
    panel.createSpreadsheet();
    ASSERT_NE(panel.currentSpreadsheet(), nullptr);
    EXPECT_EQ(panel.currentSpreadsheet()->title(), QStringLiteral("   "));
    EXPECT_EQ(panel.pageStack()->currentIndex(), 0);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Add object"));

    textAnswer = QString();
    panel.createSpreadsheet();
    // Still the single step from the first sheet, so the empty name pushed nothing.
    EXPECT_EQ(workspace.undoStack().count(), 1);
}

TEST_F(SpreadsheetPanelTest, ListsSheetsInIdOrderAndFallsBackToLowestId)
{
    // Ids and titles are chosen to disagree: by title Alpha would come first, by id it comes last.
    // Two sheets share a title, which must not merge them in the chooser.
    addSheet(3, "Alpha");
    addSheet(1, "Zeta");
    addSheet(2, "Zeta");
    panel.setSession(&workspace);
    ASSERT_EQ(panel.sheetChooser()->count(), 3);
    EXPECT_EQ(panel.sheetChooser()->itemText(0), QStringLiteral("Zeta"));
    EXPECT_EQ(panel.sheetChooser()->itemText(1), QStringLiteral("Zeta"));
    // Nothing has been chosen yet, so the panel falls back to the lowest id, not to the sheet
    // added first.
    EXPECT_EQ(panel.currentSpreadsheetId(), idFrom(1));

    panel.selectSpreadsheet(idFrom(3));
    EXPECT_EQ(panel.currentSpreadsheetId(), idFrom(3));
    // A refused confirmation must leave all three sheets in place.
    confirmAnswer = false;
    panel.deleteSpreadsheet();
    EXPECT_EQ(panel.sheetChooser()->count(), 3);
    confirmAnswer = true;
    panel.deleteSpreadsheet();
    EXPECT_EQ(panel.sheetChooser()->count(), 2);
    // The current sheet is the one deleted, so the panel must pick another and again takes the
    // lowest id.
    EXPECT_EQ(panel.currentSpreadsheetId(), idFrom(1));
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Remove object"));

    textAnswer = QStringLiteral("Zeta");
    panel.renameSpreadsheet();
    // The one step is the deletion. Renaming a sheet to the title it already has adds none.
    EXPECT_EQ(workspace.undoStack().count(), 1);
    textAnswer = QStringLiteral("Budget");
    panel.renameSpreadsheet();
    EXPECT_EQ(panel.sheetChooser()->itemText(0), QStringLiteral("Budget"));
}

TEST_F(SpreadsheetPanelTest, FormulaBarPushesEditCellAndKeepsCurrentCell)
{
    core::Spreadsheet* sheet = addSheet(1, "S");
    sheet->setCellText(0, 0, "5");
    panel.setSession(&workspace);
    setCurrent(0, 0);
    EXPECT_EQ(panel.nameBox()->text(), QStringLiteral("A1"));
    EXPECT_EQ(panel.formulaBar()->text(), QStringLiteral("5"));

    // Committing text equal to what the cell holds must not leave an undo step that does nothing.
    panel.formulaBar()->setText("5");
    QTest::keyClick(panel.formulaBar(), Qt::Key_Return);
    EXPECT_EQ(workspace.undoStack().count(), 0);

    panel.formulaBar()->setText("=A2*2");
    QTest::keyClick(panel.formulaBar(), Qt::Key_Return);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Edit cell"));
    EXPECT_EQ(sheet->cellText(0, 0), QStringLiteral("=A2*2"));
    // Writing the cell must not lose the user's place, so A1 is still current after Return.
    EXPECT_EQ(panel.tableView()->currentIndex(), panel.model()->index(0, 0));

    // An edit made in the grid reaches the bar, so commitEdits never writes older text.
    panel.model()->setData(panel.model()->index(0, 0), "7", Qt::EditRole);
    // If the bar still held "=A2*2" here, the commitEdits() below would take it for a pending edit
    // and overwrite the 7.
    EXPECT_EQ(panel.formulaBar()->text(), QStringLiteral("7"));
    panel.commitEdits();
    EXPECT_EQ(sheet->cellText(0, 0), QStringLiteral("7"));
    // Text typed in the bar without Return is still pending, and commitEdits() has to write it to
    // the current cell.
    panel.formulaBar()->setText("typed");
    panel.commitEdits();
    EXPECT_EQ(sheet->cellText(0, 0), QStringLiteral("typed"));
}

TEST_F(SpreadsheetPanelTest, NameBoxJumpsOrRestoresReference)
{
    addSheet(1, "S");
    panel.setSession(&workspace);
    setCurrent(1, 1);
    // AA is the 27th column and the sheet has 26, so the reference leads nowhere. The current cell
    // stays and the box goes back to its name, B2.
    panel.nameBox()->setText("AA1");
    QTest::keyClick(panel.nameBox(), Qt::Key_Return);
    EXPECT_EQ(panel.nameBox()->text(), QStringLiteral("B2"));
    EXPECT_EQ(panel.tableView()->currentIndex(), panel.model()->index(1, 1));

    // Dollar signs and lower case are accepted. Column c is index 2 and row 3 is index 2, and the
    // box then shows the plain form, C3.
    panel.nameBox()->setText("$c$3");
    QTest::keyClick(panel.nameBox(), Qt::Key_Return);
    EXPECT_EQ(panel.tableView()->currentIndex(), panel.model()->index(2, 2));
    EXPECT_EQ(panel.nameBox()->text(), QStringLiteral("C3"));
}

TEST_F(SpreadsheetPanelTest, ClicksInTheGridPickReferencesIntoAFormula)
{
    addSheet(1, "S");
    panel.setSession(&workspace);
    // This test needs a real, active window: cell positions come from visualRect(), which needs a
    // laid out view, and the formula bar can only have focus in the active window.
    panel.resize(800, 600);
    panel.show();
    QApplication::setActiveWindow(&panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    setCurrent(0, 0);
    panel.formulaBar()->setText("=A1+");
    panel.formulaBar()->setFocus();
    // Position 4 is the end of "=A1+", which is where the picked reference must go in.
    panel.formulaBar()->setCursorPosition(4);
    ASSERT_TRUE(panel.formulaBar()->hasFocus());

    QTableView* view = panel.tableView();
    // Indexes count from 0, row first, so (3, 2) is C4, (4, 3) is D5 and (1, 1) is B2.
    const QPoint c4 = view->visualRect(panel.model()->index(3, 2)).center();
    const QPoint d5 = view->visualRect(panel.model()->index(4, 3)).center();
    const QPoint b2 = view->visualRect(panel.model()->index(1, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, c4);
    EXPECT_EQ(panel.formulaBar()->text(), QStringLiteral("=A1+C4"));
    // While a formula is being typed, a click only inserts a reference. If it moved the current
    // cell, the formula would end up in the wrong one.
    EXPECT_EQ(view->currentIndex(), panel.model()->index(0, 0));

    // A drag up and to the left writes the range top-left first, replacing the last pick.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, d5);
    // A move has no button of its own, so NoButton is given as the cause and LeftButton as the one
    // held down. Without the held button it would be plain hovering and not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(b2), view->viewport()->mapToGlobal(QPointF(b2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, b2);
    // The drag runs from D5 to B2, but the range is written with the smaller row and column first.
    // The text from the earlier click stays in front of it.
    EXPECT_EQ(panel.formulaBar()->text(), QStringLiteral("=A1+C4B2:D5"));
}

TEST_F(SpreadsheetPanelTest, ToggleUsesCurrentCellAndMakesSelectionUniform)
{
    core::Spreadsheet* sheet = addSheet(1, "S");
    core::CellFormat bold;
    bold.bold = true;
    sheet->setCellFormat(0, 0, bold);
    panel.setSession(&workspace);
    setCurrent(0, 0);
    EXPECT_TRUE(panel.boldButton()->isChecked());
    // The selection takes in A1, which is bold, and A2, which isn't, while A1 remains the current
    // cell.
    select(0, 0, 1, 0);
    panel.toggleBold();
    // The current cell is bold, so bold is turned off for the whole selection. Turning each cell
    // over by itself would have made A2 bold. Both cells change in one step.
    EXPECT_FALSE(sheet->cellFormat(0, 0).bold);
    EXPECT_FALSE(sheet->cellFormat(1, 0).bold);
    EXPECT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Bold"));
    EXPECT_FALSE(panel.nameBox()->isEnabled()) << "the reset clears the current cell";
}

TEST_F(SpreadsheetPanelTest, DecimalsAndClearFormatting)
{
    struct Case
    {
        const char* name;
        int startPlaces;
        core::CellNumberFormat startFormat;
        int delta;
        int places;
    };
    // The number of places moves by delta but stays within 0 and 15, so 15 + 1 remains 15 and 0 -
    // 1 remains 0. The starting format varies too, because a General cell is expected to change
    // its format and the others are not.
    const Case cases[] = {
        {"increase from default", 2, core::CellNumberFormat::General, 1, 3},
        {"decrease from default", 2, core::CellNumberFormat::General, -1, 1},
        {"increase at top", 15, core::CellNumberFormat::Number, 1, 15},
        {"decrease at zero", 0, core::CellNumberFormat::Currency, -1, 0},
    };
    core::Spreadsheet* sheet = addSheet(1, "S");
    panel.setSession(&workspace);
    for (const Case& c : cases) {
        core::CellFormat format;
        format.decimalPlaces = c.startPlaces;
        format.numberFormat = c.startFormat;
        sheet->setCellFormat(0, 0, format);
        // The format change of the previous round cleared the current cell, so it has to be set
        // again or the next one would have no target.
        setCurrent(0, 0);
        panel.adjustDecimals(c.delta);
        EXPECT_EQ(sheet->cellFormat(0, 0).decimalPlaces, c.places) << c.name;
        // A General cell becomes a Number one, since it now has a fixed number of places. Number
        // and Currency stay as they are.
        const auto expected = c.startFormat == core::CellNumberFormat::General
                                  ? core::CellNumberFormat::Number
                                  : c.startFormat;
        EXPECT_EQ(sheet->cellFormat(0, 0).numberFormat, expected) << c.name;
    }
    setCurrent(0, 0);
    panel.clearFormatting();
    // Clearing must remove the cell's entry from the sheet, not leave a default format stored for
    // it.
    EXPECT_TRUE(sheet->formats().empty());
    EXPECT_EQ(workspace.undoStack().undoText(), QStringLiteral("Clear formatting"));
}

TEST_F(SpreadsheetPanelTest, FontSizeAndColoursIgnoreInvalidInput)
{
    core::Spreadsheet* sheet = addSheet(1, "S");
    panel.setSession(&workspace);
    // A size has to be a whole number above zero: 11.5 fails the first condition and 0 the second,
    // and neither may push a step.
    for (const QString& typed : {QStringLiteral("11.5"), QStringLiteral("0")}) {
        setCurrent(0, 0);
        panel.fontSizeCombo()->setEditText(typed);
        panel.setFontPointSize();
    }
    EXPECT_EQ(workspace.undoStack().count(), 0);
    setCurrent(0, 0);
    panel.fontSizeCombo()->setEditText("14");
    panel.setFontPointSize();
    EXPECT_EQ(sheet->cellFormat(0, 0).fontPointSize, 14);

    setCurrent(0, 0);
    colorAnswer = QColor();
    panel.chooseFillColor();
    // A cell without a fill colour starts the dialog at yellow, and one without a text colour,
    // below, at black. The colour is offered even though the dialog is then cancelled.
    EXPECT_EQ(offeredColor, QColor(Qt::yellow));
    // The one step is the font size from above; the cancelled colour added nothing.
    EXPECT_EQ(workspace.undoStack().count(), 1);
    colorAnswer = QColor(255, 0, 0);
    setCurrent(0, 0);
    panel.chooseTextColor();
    EXPECT_EQ(offeredColor, QColor(Qt::black));
    // Colours are stored as lower case #rrggbb text, so (255, 0, 0) becomes #ff0000.
    EXPECT_EQ(sheet->cellFormat(0, 0).textColor, QStringLiteral("#ff0000"));
}

// initStyleOption is protected in Qt's delegate classes. The using declaration makes it public
// here, so a test can look at the finished style option without painting a cell.
class ExposedDelegate : public SpreadsheetItemDelegate
{
public:
    using SpreadsheetItemDelegate::initStyleOption;
};

TEST_F(SpreadsheetPanelTest, DelegateAppliesFontAndColours)
{
    core::Spreadsheet* sheet = addSheet(1, "S");
    // This cell has a fill and nothing else, to show that a format without font settings leaves
    // the view's font untouched.
    core::CellFormat fillOnly;
    fillOnly.backgroundColor = "#00ff00";
    sheet->setCellFormat(0, 0, fillOnly);
    core::CellFormat styled;
    styled.bold = true;
    styled.italic = true;
    styled.fontPointSize = 20;
    styled.textColor = "#0000ff";
    sheet->setCellFormat(1, 0, styled);
    panel.setSession(&workspace);
    ExposedDelegate delegate;
    const QFont viewFont = panel.tableView()->font();

    QStyleOptionViewItem fill;
    // The option is given the view's font first, as the view would do, so that the delegate has a
    // real font to keep or change.
    fill.font = viewFont;
    delegate.initStyleOption(&fill, panel.model()->index(0, 0));
    EXPECT_EQ(fill.font, viewFont);
    EXPECT_EQ(fill.backgroundBrush.color(), QColor(0, 255, 0));

    QStyleOptionViewItem option;
    option.font = viewFont;
    delegate.initStyleOption(&option, panel.model()->index(1, 0));
    EXPECT_EQ(option.font.weight(), QFont::Bold);
    EXPECT_TRUE(option.font.italic());
    EXPECT_EQ(option.font.pointSize(), 20);
    // The text colour reaches the painter through the palette, so it is read from there and not
    // from a field of its own.
    EXPECT_EQ(option.palette.color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
}

TEST_F(SpreadsheetPanelTest, SheetAndFormatRowsShowGlyphsExceptTheNumberFormat)
{
    test::expectIconButtons(
        panel, {{ui::Add, "New Spreadsheet — create a spreadsheet"},
                {ui::Rename, "Rename the current spreadsheet"},
                {ui::Delete, "Delete the current spreadsheet"},
                {ui::Import, "Build a data table from all entities of a chosen category"},
                {ui::Bold, "Bold"},
                {ui::Italic, "Italic"},
                {ui::Underline, "Underline"},
                {ui::Strikethrough, "Strikethrough"},
                {ui::TextColour, "Text colour"},
                {ui::Highlight, "Fill colour"},
                {ui::AlignLeft, "Align left"},
                {ui::AlignCentre, "Align centre"},
                {ui::AlignRight, "Align right"},
                {ui::ClearFormatting, "Clear formatting"}});
    // The number format button is the exception that shows text instead of a glyph. It has no
    // accessor used here, so it is found by its tool tip among the panel's tool buttons.
    QToolButton* numberFormat = nullptr;
    for (QToolButton* button : panel.findChildren<QToolButton*>())
        if (button->toolTip() == QStringLiteral("Number format"))
            numberFormat = button;
    ASSERT_NE(numberFormat, nullptr);
    EXPECT_EQ(numberFormat->text(), QStringLiteral("123"));
    // InstantPopup opens the menu on a simple press, so the button needs no action of its own.
    EXPECT_EQ(numberFormat->popupMode(), QToolButton::InstantPopup);
}

} // namespace
} // namespace ks::desktop
