/*
 * Drives the random tables panel over a project that starts empty, with its text and confirmation
 * prompts answered from fixture fields. Tables are made either through the panel, which pushes
 * undo steps, or by addTable, which writes to the project directly and needs a panel.refresh()
 * before they show. The tests then compare the stored entries, the widgets and the undo stack,
 * since a cell may show something other than what is stored.
 */
#include "desktop/codex/randomtablespanel.h"

#include "codextesting.h"

#include "core/randomtable.h"

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using core::RandomTable;
using core::RandomTableEntry;
using test::fixedId;

class RandomTablesPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        workspace = test::makeWorkspace(std::make_unique<core::Project>());
        RandomTablePrompts prompts;
        prompts.text = [this](const QString&, const QString&, const QString&) {
            return textAnswer;
        };
        prompts.confirm = [this](const QString&, const QString&) { return confirmAnswer; };
        panel.setPrompts(prompts);
        panel.setSession(workspace.get());
    }

    // The project owns the table; the returned pointer is only for looking at it and holds while
    // the table stays in the project. No undo step is pushed, so stack counts in the tests cover
    // panel actions alone.
    RandomTable* addTable(int n, const QString& title, std::vector<RandomTableEntry> entries)
    {
        auto table = std::make_unique<RandomTable>(fixedId(n), title);
        table->setEntries(std::move(entries));
        return static_cast<RandomTable*>(workspace->project()->addObject(std::move(table)));
    }

    // Read from the widget rather than the project, so it gives the order the user sees.
    QStringList titles() const
    {
        QStringList texts;
        for (int i = 0; i < panel.list()->count(); ++i)
            texts.append(panel.list()->item(i)->text());
        return texts;
    }

    core::UndoStack& stack() { return workspace->undoStack(); }

    std::unique_ptr<app::Workspace> workspace;
    RandomTablesPanel panel;
    std::optional<QString> textAnswer;
    bool confirmAnswer = true;
};

TEST_F(RandomTablesPanelTest, FirstTableReplacesTheEmptyState)
{
    EXPECT_EQ(panel.currentPage(), 1);
    EXPECT_EQ(panel.heading()->text(), QStringLiteral("Select or create a table"));
    EXPECT_FALSE(panel.outcomes()->isEnabled());
    // A cancelled prompt and a name that is blank once trimmed must both leave the project without
    // a table.
    for (const std::optional<QString>& answer : {std::optional<QString>(),
                                                 std::optional<QString>(QStringLiteral(" "))}) {
        textAnswer = answer;
        panel.newTable();
    }
    EXPECT_EQ(stack().count(), 0);

    // The spaces around the name are dropped, and the new table is selected at once, which enables
    // the outcome grid.
    textAnswer = QStringLiteral(" Weather ");
    panel.newTable();
    EXPECT_EQ(panel.currentPage(), 0);
    EXPECT_EQ(panel.heading()->text(), QStringLiteral("Weather"));
    EXPECT_TRUE(panel.outcomes()->isEnabled());
    EXPECT_EQ(stack().undoText(), QStringLiteral("Add object"));

    // A new table has no outcomes, so rolling shows a hint instead of a result.
    panel.roll();
    EXPECT_EQ(panel.resultLabel()->text(), QStringLiteral("Add at least one outcome, then roll."));
}

TEST_F(RandomTablesPanelTest, WeightCellsStoreAtLeastOneAndEachEditIsAStep)
{
    RandomTable* table = addTable(1, QStringLiteral("Loot"), {{1, QStringLiteral("Gold")}});
    panel.refresh();
    struct Case
    {
        const char* typed;
        int stored;
    };
    // A weight below 1 or one that is not a number is stored as 1, while 5 is kept. Each text
    // differs from the one before it in the cell, because setText() with equal text would raise no
    // change signal.
    for (const Case& c : {Case{"0", 1}, Case{"-3", 1}, Case{"abc", 1}, Case{"5", 5}}) {
        const int before = stack().count();
        panel.outcomes()->item(0, 0)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(table->entries()[0].weight, c.stored) << c.typed;
        // A step is pushed even where the stored weight stays at 1, as with "0", "-3" and "abc"
        // here.
        EXPECT_EQ(stack().count(), before + 1) << c.typed;
        // The cell keeps the typed text: after "-3" it still reads "-3" although 1 is stored.
        EXPECT_EQ(panel.outcomes()->item(0, 0)->text(), QString::fromLatin1(c.typed));
    }
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit random table"));

    const int before = stack().count();
    // One step for the new row and one for its text make before + 2. The row starts with weight 1,
    // and unlike a table title the outcome text keeps its outer spaces.
    panel.addOutcome();
    panel.outcomes()->item(1, 1)->setText(QStringLiteral(" Gems "));
    EXPECT_EQ(stack().count(), before + 2);
    EXPECT_EQ(table->entries()[1], (RandomTableEntry{1, QStringLiteral(" Gems ")}));

    // Row -1 clears the current cell, so there is nothing to remove and both entries must remain.
    panel.outcomes()->setCurrentCell(-1, -1);
    panel.removeOutcome();
    EXPECT_EQ(table->entries().size(), 2u);
    // The column plays no part: being on the text cell of row 0 removes the whole Gold entry.
    panel.outcomes()->setCurrentCell(0, 1);
    panel.removeOutcome();
    EXPECT_EQ(table->entries(), (std::vector<RandomTableEntry>{{1, QStringLiteral(" Gems ")}}));
}

// The result is random, so only membership is checked, over 50 rolls. The weight of 0 can get in
// because addTable bypasses the cell that would have stored it as 1. Rolling changes no data and
// must push no step.
TEST_F(RandomTablesPanelTest, RollingAlwaysShowsAnOutcomeOfTheTable)
{
    addTable(1, QStringLiteral("Loot"), {{0, QStringLiteral("Gold")}, {2, QStringLiteral("Gems")}});
    panel.refresh();
    const int steps = stack().count();
    for (int i = 0; i < 50; ++i) {
        panel.roll();
        const QString shown = panel.resultLabel()->text();
        EXPECT_TRUE(shown == QStringLiteral("Gold") || shown == QStringLiteral("Gems")) << shown.toStdString();
    }
    EXPECT_EQ(stack().count(), steps);
}

TEST_F(RandomTablesPanelTest, RenameDuplicateDeleteAndSelect)
{
    addTable(1, QStringLiteral("Alpha"), {{2, QStringLiteral("x")}});
    addTable(2, QStringLiteral("Beta"), {});
    addTable(3, QStringLiteral("Beta"), {});
    panel.refresh();
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                     QStringLiteral("Beta")}));
    // An unknown id leaves the selection on the first table.
    panel.selectTable(fixedId(99));
    EXPECT_EQ(panel.currentTable()->id(), fixedId(1));

    // The list is sorted by title, so Alpha renamed to Zulu moves from the first row to the last.
    // The selection must follow the id, not the row number.
    textAnswer = QStringLiteral("Zulu");
    panel.renameTable();
    EXPECT_EQ(titles().last(), QStringLiteral("Zulu"));
    EXPECT_EQ(panel.heading()->text(), QStringLiteral("Zulu"));
    EXPECT_EQ(panel.currentTable()->id(), fixedId(1));

    // The copy takes over the entries, gets its name without using the prompt's answer and becomes
    // the current table.
    panel.duplicateTable();
    ASSERT_NE(panel.currentTable(), nullptr);
    EXPECT_EQ(panel.currentTable()->title(), QStringLiteral("Zulu (copy)"));
    EXPECT_EQ(panel.currentTable()->entries(),
              (std::vector<RandomTableEntry>{{2, QStringLiteral("x")}}));

    // Three tables and the copy make four rows, which a refused confirmation must leave alone.
    confirmAnswer = false;
    panel.deleteTable();
    EXPECT_EQ(panel.list()->count(), 4);
    confirmAnswer = true;
    panel.deleteTable();
    EXPECT_EQ(panel.list()->count(), 3);
    // Once the selected table is gone the selection returns to the first row.
    EXPECT_EQ(panel.list()->currentRow(), 0);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Remove object"));
}

} // namespace
} // namespace ks::desktop
