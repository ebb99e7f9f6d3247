/*
 * Drives the stat blocks panel over a project that starts empty, with canned answers for the new,
 * rename and confirm prompts. Blocks come either from the panel's templates, as undoable steps, or
 * from addBlock, which writes to the project directly and needs a refresh() to show. Edits are
 * stored when a field is finished, not while it is typed in, so the tests raise the finishing
 * signals and focus events themselves. Undo step counts then show that a change costs one step and
 * an unchanged field none.
 */
#include "desktop/codex/statblockspanel.h"

#include "codextesting.h"

#include "core/statblock.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using core::StatBlock;
using test::fixedId;

class StatBlocksPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        workspace = test::makeWorkspace(std::make_unique<core::Project>());
        StatBlockPrompts prompts;
        prompts.newBlock = [this] { return newAnswer; };
        prompts.rename = [this](const QString&) { return renameAnswer; };
        prompts.confirm = [this](const QString&, const QString&) { return confirmAnswer; };
        panel.setPrompts(prompts);
        panel.setSession(workspace.get());
    }

    // Gives the block one stat and a note, so that copies and undo have content to compare. The
    // project owns it, the returned pointer is for inspection, and no undo step is pushed.
    StatBlock* addBlock(int n, const QString& title)
    {
        auto block = std::make_unique<StatBlock>(fixedId(n), title);
        block->setStats({{QStringLiteral("AC"), QStringLiteral("12")}});
        block->setNotes(QStringLiteral("sneaky"));
        return static_cast<StatBlock*>(workspace->project()->addObject(std::move(block)));
    }

    // Read from the list widget, so it reflects the sorted order on screen.
    QStringList listTitles() const
    {
        QStringList titles;
        for (int i = 0; i < panel.list()->count(); ++i)
            titles.append(panel.list()->item(i)->text());
        return titles;
    }

    core::UndoStack& stack() { return workspace->undoStack(); }

    std::unique_ptr<app::Workspace> workspace;
    StatBlocksPanel panel;
    // The pair holds the title and then the template id; no value means the dialog was cancelled.
    std::optional<std::pair<QString, QString>> newAnswer;
    std::optional<QString> renameAnswer;
    bool confirmAnswer = true;
};

TEST_F(StatBlocksPanelTest, CreatingFromTemplatesSelectsTheNewBlock)
{
    EXPECT_EQ(panel.heading()->text(), QStringLiteral("Select or create a stat block"));
    EXPECT_FALSE(panel.statsTable()->isEnabled());
    // A cancel and a blank title with a valid template must both create nothing.
    for (const auto& answer : {std::optional<std::pair<QString, QString>>(),
                               std::optional(std::make_pair(QStringLiteral("  "),
                                                            QStringLiteral("dnd5e")))}) {
        newAnswer = answer;
        panel.addStatBlock();
    }
    EXPECT_EQ(stack().count(), 0);

    struct Case
    {
        const char* templateId;
        QString system;
        int stats;
        int actions;
    };
    // The template decides the system text and the number of stat and action rows: 19 and 3 for
    // "dnd5e", 6 and 2 for "custom", which leaves the system empty.
    for (const Case& c : {Case{"dnd5e", QStringLiteral("D&D 5e"), 19, 3},
                          Case{"custom", QString(), 6, 2}}) {
        newAnswer = std::make_pair(QStringLiteral("  Goblin "), QString::fromLatin1(c.templateId));
        panel.addStatBlock();
        const StatBlock* block = panel.currentStatBlock();
        // Stops the test here, because the lines below dereference the block.
        ASSERT_NE(block, nullptr) << c.templateId;
        EXPECT_EQ(block->title(), QStringLiteral("Goblin"));
        EXPECT_EQ(panel.systemField()->text(), c.system) << c.templateId;
        EXPECT_EQ(panel.statsTable()->rowCount(), c.stats) << c.templateId;
        EXPECT_EQ(panel.actionsTable()->rowCount(), c.actions) << c.templateId;
        EXPECT_TRUE(panel.statsTable()->isEnabled());
        EXPECT_EQ(stack().undoText(), QStringLiteral("Add object"));
    }
    // Both blocks were given the same title, and the second must not replace the first.
    EXPECT_EQ(listTitles(), (QStringList{QStringLiteral("Goblin"), QStringLiteral("Goblin")}));
}

TEST_F(StatBlocksPanelTest, EachFinishedEditIsOneStepAndNoChangeIsNone)
{
    StatBlock* block = addBlock(1, QStringLiteral("Orc"));
    panel.refresh();
    // make_tuple() copies the values, so this snapshot is unaffected by the edits that follow
    // through the block.
    const auto original = std::make_tuple(block->stats(), block->system(), block->notes());

    // Finishing the system field and leaving the notes field with their texts unchanged must push
    // nothing.
    Q_EMIT panel.systemField()->editingFinished();
    QFocusEvent focusOut(QEvent::FocusOut);
    // sendEvent() delivers at once and does not take ownership, so an event on the stack is fine
    // and the same one can be sent again below.
    QCoreApplication::sendEvent(panel.notesField(), &focusOut);
    EXPECT_EQ(stack().count(), 0);

    // The row itself is one step and each of its two cells another, giving 3. It goes in at index
    // 1, below the AC row from addBlock.
    panel.addStatRow();
    const int last = panel.statsTable()->rowCount() - 1;
    EXPECT_EQ(last, 1);
    panel.statsTable()->item(last, 0)->setText(QStringLiteral("HP"));
    panel.statsTable()->item(last, 1)->setText(QStringLiteral("15"));
    EXPECT_EQ(stack().count(), 3);
    EXPECT_EQ(stack().undoText(), QStringLiteral("Edit stat block"));
    EXPECT_EQ(block->stats().back(), std::make_pair(QStringLiteral("HP"), QStringLiteral("15")));

    // setText() does not raise editingFinished, so it is emitted by hand. The system text keeps
    // its outer spaces, whereas a block title is trimmed.
    panel.systemField()->setText(QStringLiteral(" 5e "));
    Q_EMIT panel.systemField()->editingFinished();
    EXPECT_EQ(block->system(), QStringLiteral(" 5e "));
    panel.notesField()->setPlainText(QStringLiteral("loud"));
    // The notes are stored when the field loses focus, which brings the total to 5 steps.
    QCoreApplication::sendEvent(panel.notesField(), &focusOut);
    EXPECT_EQ(block->notes(), QStringLiteral("loud"));
    EXPECT_EQ(stack().count(), 5);

    // Five undos, one for each step, must restore the snapshot exactly; the refresh then brings
    // the table back to its single row.
    for (int i = 0; i < 5; ++i)
        stack().undo();
    panel.refresh();
    EXPECT_EQ(std::make_tuple(block->stats(), block->system(), block->notes()), original);
    EXPECT_EQ(panel.statsTable()->rowCount(), 1);
}

TEST_F(StatBlocksPanelTest, RemovingRowsNeedsAValidCurrentRow)
{
    StatBlock* block = addBlock(1, QStringLiteral("Orc"));
    block->setActions({{QStringLiteral("Bite"), QStringLiteral("1d6")},
                       {QStringLiteral("Claw"), QStringLiteral("1d4")}});
    panel.refresh();
    // Without a current cell there is no row to remove, so nothing may be pushed.
    panel.actionsTable()->setCurrentCell(-1, -1);
    panel.removeActionRow();
    EXPECT_EQ(stack().count(), 0);
    // Row 0 is Bite, so only Claw remains.
    panel.actionsTable()->setCurrentCell(0, 0);
    panel.removeActionRow();
    EXPECT_EQ(block->actions(),
              (StatBlock::Pairs{{QStringLiteral("Claw"), QStringLiteral("1d4")}}));
    EXPECT_EQ(panel.actionsTable()->rowCount(), 1);
}

TEST_F(StatBlocksPanelTest, RenameDuplicateAndDeleteKeepASensibleSelection)
{
    addBlock(1, QStringLiteral("Bandit"));
    addBlock(2, QStringLiteral("Orc"));
    panel.refresh();
    EXPECT_EQ(panel.heading()->text(), QStringLiteral("Bandit"));

    // Sorted by title, Bandit is first, but as Zombie it moves behind Orc. The selection has to
    // stay with id 1 and not with the row.
    renameAnswer = QStringLiteral("  Zombie ");
    panel.renameStatBlock();
    EXPECT_EQ(listTitles(), (QStringList{QStringLiteral("Orc"), QStringLiteral("Zombie")}));
    EXPECT_EQ(panel.heading()->text(), QStringLiteral("Zombie"));
    EXPECT_EQ(panel.currentStatBlock()->id(), fixedId(1));

    // The copy has its own id, takes over the stats and notes, and becomes the current block.
    panel.duplicateStatBlock();
    const StatBlock* copy = panel.currentStatBlock();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id(), fixedId(1));
    EXPECT_EQ(copy->title(), QStringLiteral("Zombie (copy)"));
    EXPECT_EQ(copy->notes(), QStringLiteral("sneaky"));
    EXPECT_EQ(copy->stats().size(), 1u);

    confirmAnswer = false;
    panel.deleteStatBlock();
    // Orc, Zombie and the copy are all still listed after the refused delete.
    EXPECT_EQ(panel.list()->count(), 3);
    confirmAnswer = true;
    panel.deleteStatBlock();
    EXPECT_EQ(stack().undoText(), QStringLiteral("Remove object"));
    // With the copy gone, the selection returns to the first row.
    EXPECT_EQ(panel.heading()->text(), QStringLiteral("Orc"));
    // Ends because each confirmed delete selects another block until none is left. With
    // confirmAnswer false it would loop for ever.
    while (panel.currentStatBlock())
        panel.deleteStatBlock();
    EXPECT_EQ(panel.list()->count(), 0);
    EXPECT_FALSE(panel.notesField()->isEnabled());

    stack().undo(); // brings one back: the main window's refresh shows it
    panel.refresh();
    EXPECT_EQ(panel.list()->count(), 1);
    EXPECT_TRUE(panel.notesField()->isEnabled());
}

} // namespace
} // namespace ks::desktop
