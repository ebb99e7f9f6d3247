// The formula bar of the Spreadsheet dock in the real window: references picked with clicks on
// the grid while a formula is typed, and Escape, which gives the cell its own text back and
// ends the picking.

#include "windowscenario.h"

#include "app/storage/workspace.h"

#include "app/world/spreadsheetmodel.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/sheets/spreadsheetpanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FormulaBarWindowTest : public ks::test::WindowScenario
{
protected:
    ks::desktop::SpreadsheetPanel& sheets() const { return *window().panels().spreadsheet; }

    void clickCell(int row, int column)
    {
        QTableView* grid = sheets().tableView();
        click(grid->viewport(), grid->visualRect(sheets().model()->index(row, column)).center());
    }

    QString storedText(int row, int column) const
    {
        for (const auto& [id, object] : project().objects()) {
            if (object->kind() != ks::core::ObjectKind::Spreadsheet)
                continue;
            const auto* sheet = static_cast<const ks::core::Spreadsheet*>(object.get());
            if (sheet->title() == u"Guild Roster"_s)
                return sheet->cellText(row, column);
        }
        ADD_FAILURE() << "no Guild Roster";
        return {};
    }
};

TEST_F(FormulaBarWindowTest, EscapeGivesTheCellItsTextBackAndEndsThePicking)
{
    raiseDock(u"Spreadsheet"_s);
    settle();
    QLineEdit* bar = sheets().formulaBar();
    QTableView* grid = sheets().tableView();
    const int steps = window().workspace().undoStack().count();

    // D2 holds a formula; the writer starts another one in its place and picks C3.
    clickCell(1, 3);
    ASSERT_EQ(bar->text(), u"=C2/$C$5"_s);
    click(bar);
    QTest::keyClick(bar, Qt::Key_A, Qt::ControlModifier);
    type(u"=A1+"_s);
    clickCell(2, 2);
    ASSERT_EQ(bar->text(), u"=A1+C3"_s);
    EXPECT_EQ(grid->currentIndex(), sheets().model()->index(1, 3)) << "picking moves no cell";

    pressKey(Qt::Key_Escape);
    EXPECT_EQ(bar->text(), u"=C2/$C$5"_s) << "the cell's own formula is back";
    EXPECT_FALSE(bar->hasFocus());

    // The next click chooses a cell, as any click on the grid does.
    clickCell(3, 2);
    EXPECT_EQ(grid->currentIndex(), sheets().model()->index(3, 2));
    EXPECT_EQ(bar->text(), u"3"_s);
    save();
    EXPECT_EQ(storedText(1, 3), u"=C2/$C$5"_s);
    EXPECT_EQ(storedText(3, 2), u"3"_s);
    EXPECT_EQ(window().workspace().undoStack().count(), steps) << "nothing was edited";

    // A text that is no formula: Escape takes the typing back as well.
    click(bar);
    QTest::keyClick(bar, Qt::Key_A, Qt::ControlModifier);
    type(u"forty"_s);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(bar->text(), u"3"_s);
    window().panels().commitOpenEditors();
    EXPECT_EQ(storedText(3, 2), u"3"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

} // namespace
