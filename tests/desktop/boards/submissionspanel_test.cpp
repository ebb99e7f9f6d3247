/*
 * Exercises the submissions table, which shows the tasks on the "Submissions" board, by typing
 * into its line edit and emitting the table's signals. Scripted hooks stand in for the menu, the
 * confirmation and the editor, so their choices are set before the signal that needs them. Tests
 * read the table's model, the project and the tasksChanged signal. A task added directly to the
 * project appears after refresh, while changes made through the panel must show up without it.
 */
#include "desktop/boards/submissionspanel.h"

#include "core/document.h"
#include "core/taskboard.h"
#include "boardtesting.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

class SubmissionsPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        panel.setHooks(script.hooks());
        panel.setSession(&workspace);
    }

    QTableView* table() { return panel.findChild<QTableView*>(); }
    QLineEdit* edit() { return panel.findChild<QLineEdit*>(); }
    // Reads the display text of all six columns: work, recipient, kind, sent date, due date and
    // status.
    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << table()->model()->index(r, c).data().toString();
        return cells;
    }

    app::Workspace workspace;
    test::boards::ScriptedHooks script;
    SubmissionsPanel panel;
};

TEST_F(SubmissionsPanelTest, AddingCreatesAQueryingAgentRow)
{
    QSignalSpy changed(&panel, &SubmissionsPanel::tasksChanged);
    // Blank text adds no task, emits nothing and is left in the field.
    edit()->setText(QStringLiteral("  "));
    Q_EMIT edit()->returnPressed();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(edit()->text(), QStringLiteral("  "));

    edit()->setText(QStringLiteral(" Blue Door Agency "));
    Q_EMIT edit()->returnPressed();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(edit()->text().isEmpty());
    ASSERT_EQ(table()->model()->rowCount(), 1);
    // The trimmed name serves as both task title and recipient. With no linked document the title
    // fills the first column, and dates not set show as a dash.
    EXPECT_EQ(row(0), (QStringList{"Blue Door Agency", "Blue Door Agency", "Agent", "—", "—",
                                   "Querying"}));
    EXPECT_EQ(core::tasksInColumn(*workspace.project(), "Submissions", "Querying").size(), 1u);
}

TEST_F(SubmissionsPanelTest, RowsShowLinkedWorkAndExactBoardOnly)
{
    auto doc = std::make_unique<core::Document>(core::ContentId::generate(),
                                                core::DocumentKind::Prose, "The Novel");
    const core::ContentId docId = doc->id();
    workspace.project()->addObject(std::move(doc));
    core::Task* linked = test::boards::addTask(workspace, "Query", "Submissions", "Long list", 0,
                                       QDate(2024, 6, 30));
    // A linked document's title replaces the task's own, so the first cell reads "The Novel" and
    // not "Query".
    linked->setTargetId(docId);
    linked->setSubmission({"Press", core::SubmissionKind::Publisher, QDate(2024, 5, 1), ""});
    // Board names are compared exactly, so this task stays out although its name differs just in
    // case.
    test::boards::addTask(workspace, "Wrong case", "submissions", "Querying");
    panel.refresh();
    ASSERT_EQ(table()->model()->rowCount(), 1);
    EXPECT_EQ(row(0), (QStringList{"The Novel", "Press", "Publisher", "2024-05-01",
                                   "2024-06-30", "Long list"}));
    EXPECT_EQ(table()->model()->index(0, 0).data(Qt::UserRole).toString(),
              linked->id().toString());
}

TEST_F(SubmissionsPanelTest, DeleteAndMenuNeedARow)
{
    core::Task* task = test::boards::addTask(workspace, "Query", "Submissions", "Querying");
    // Copied now, because the task shouldn't be reached through its pointer once it has been
    // deleted.
    const core::ContentId id = task->id();
    panel.refresh();
    // Gives the table a known size, so that (5, 290) falls in the blank area below its single row.
    table()->resize(400, 300);
    auto* deleteShortcut = table()->findChild<QShortcut*>();
    QSignalSpy changed(&panel, &SubmissionsPanel::tasksChanged);

    // No row is current yet, so neither the shortcut nor the menu on blank ground may ask or offer
    // anything.
    Q_EMIT deleteShortcut->activated();
    Q_EMIT table()->customContextMenuRequested(QPoint(5, 290));
    EXPECT_TRUE(script.questions.isEmpty());
    EXPECT_TRUE(script.menuEntries.isEmpty());

    // The current cell and the clicked cell are in different columns of the same row: the action
    // works on the row.
    table()->setCurrentIndex(table()->model()->index(0, 3));
    script.menuChoice = QStringLiteral("Delete Submission");
    Q_EMIT table()->customContextMenuRequested(
        table()->visualRect(table()->model()->index(0, 1)).center());
    EXPECT_EQ(script.menuEntries, (QStringList{"Edit Submission…", "Delete Submission"}));
    EXPECT_EQ(script.questions,
              QStringList{"Delete Submission: Delete this submission? This cannot be redone "
                          "across a reload."});
    EXPECT_FALSE(workspace.project()->contains(id));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(table()->model()->rowCount(), 0);
}

TEST_F(SubmissionsPanelTest, AcceptedEditRefreshes)
{
    core::Task* task = test::boards::addTask(workspace, "Query", "Submissions", "Querying");
    panel.refresh();
    // Plays the part of an accepted editor by moving the task to another board through the undo
    // stack. The lambda's own workspace parameter hides the fixture's member.
    script.onEdit = [](app::Workspace* workspace, core::ContentId id) {
        workspace->undoStack().push(std::make_unique<core::SetTaskBoardCommand>(
            workspace->project()->findAs<core::Task>(id), "Tasks"));
    };
    QSignalSpy changed(&panel, &SubmissionsPanel::tasksChanged);
    table()->setCurrentIndex(table()->model()->index(0, 0));
    Q_EMIT table()->doubleClicked(table()->currentIndex());
    EXPECT_EQ(script.editedIds, std::vector<core::ContentId>{task->id()});
    EXPECT_EQ(changed.count(), 1);
    // The task still exists but has left the board, so its row disappears without a call to
    // refresh.
    EXPECT_EQ(table()->model()->rowCount(), 0);
}

} // namespace
} // namespace ks::desktop
