/*
 * Exercises a checkable list of all tasks in a workspace, whatever their board. The model takes
 * its rows and their order when setTasks or refresh runs, but reads a row's text and tick from the
 * task when asked. The tests depend on that split: direct changes show at once, while added,
 * removed or re-sorted tasks need a refresh. Ticking a row pushes a command on the workspace's
 * undo stack.
 */
#include "app/world/tasklistmodel.h"

#include "app/storage/workspace.h"
#include "core/commandroundtrip.h"
#include "core/project.h"
#include "core/task.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using core::Task;
using core::TaskPriority;
using ks::test::numberedId;

// The trailing defaults let a test name just what matters to it: an open task on the usual board
// needs only id, title and priority.
struct TaskSpec
{
    int id;
    const char* title;
    TaskPriority priority;
    bool done = false;
    const char* board = "Tasks";
};

class TaskListModelTest : public testing::Test
{
protected:
    // Puts the task into the project without telling the model, so a test must call setTasks or
    // refresh before expecting a row.
    void add(const TaskSpec& spec)
    {
        auto task = std::make_unique<Task>(numberedId(spec.id), QString::fromUtf8(spec.title));
        task->setPriority(spec.priority);
        task->setDone(spec.done);
        task->setBoard(QString::fromUtf8(spec.board));
        workspace.project()->addObject(std::move(task));
    }

    QStringList rows() const
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.data(model.index(row)).toString());
        return result;
    }

    // Requires that the task is still in the project, since the lookup result is dereferenced
    // unchecked.
    Task& task(int id) { return *workspace.project()->findAs<Task>(numberedId(id)); }

    Workspace workspace;
    TaskListModel model;
    QAbstractItemModelTester tester{&model,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(TaskListModelTest, OpenFirstThenPriorityThenTitleThenIdText)
{
    add({1, "low open", TaskPriority::Low});
    add({2, "urgent done", TaskPriority::Urgent, true});
    add({3, "same", TaskPriority::High});
    add({4, "Same", TaskPriority::High});
    add({5, "same", TaskPriority::High, false, "Submissions"});
    add({6, "normal", TaskPriority::Normal});
    add({7, "low done", TaskPriority::Low, true});
    model.setTasks(&workspace);
    // Being done outweighs priority, so a low open task precedes an urgent finished one. Titles
    // compare by character code, which puts "Same" (S is 0x53) before "same" (s is 0x73) although
    // its id is higher.
    const QStringList expected{"Same", "same", "same", "normal", "low open", "urgent done",
                               "low done"};
    EXPECT_EQ(rows(), expected);
    // The two rows titled "same" look alike, so ids prove the last tie-break: 3 before 5, across
    // different boards.
    EXPECT_EQ(model.taskIdAt(model.index(1)), numberedId(3));
    EXPECT_EQ(model.taskIdAt(model.index(2)), numberedId(5));
    model.refresh();
    EXPECT_EQ(rows(), expected) << "the order is total, so every refresh gives it again";
}

TEST_F(TaskListModelTest, DueDateAndCheckState)
{
    add({1, "Send pages", TaskPriority::Normal});
    task(1).setDueDate(QDate(2024, 2, 5));
    model.setTasks(&workspace);
    const QModelIndex row = model.index(0);
    // Two spaces separate the title from the ISO date. Without a date the whole suffix disappears,
    // as checked below.
    EXPECT_EQ(model.data(row).toString(), u"Send pages  (due 2024-02-05)"_s);
    EXPECT_EQ(model.data(row, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(model.flags(row).testFlag(Qt::ItemIsUserCheckable));
    // The tick is the one thing that can be changed in this list, so there is no edit role to fill
    // an editor with.
    EXPECT_FALSE(model.flags(row).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(row).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_FALSE(model.data(row, Qt::EditRole).isValid());

    // Changed behind the model's back and read through the same index, with no refresh in between.
    task(1).setDueDate(QDate());
    task(1).setDone(true);
    EXPECT_EQ(model.data(row).toString(), u"Send pages"_s);
    EXPECT_EQ(model.data(row, Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

TEST_F(TaskListModelTest, TickingPushesOneCommandAndKeepsTheRow)
{
    add({1, "alpha", TaskPriority::Normal});
    add({2, "beta", TaskPriority::Normal});
    model.setTasks(&workspace);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex first = model.index(0);

    EXPECT_TRUE(model.setData(first, int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(workspace.undoStack().undoText(), u"Complete task"_s);
    EXPECT_TRUE(task(1).isDone());
    EXPECT_EQ(model.data(first, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.front().at(0).value<QModelIndex>(), first);
    // The display role is announced along with the tick, so views repaint the text too.
    EXPECT_EQ(changed.front().at(2).value<QList<int>>(),
              (QList<int>{Qt::CheckStateRole, Qt::DisplayRole}));
    // A finished alpha belongs below beta, but moving it during setData would make the view's
    // index point at another task. The refresh below moves it to row 1.
    EXPECT_EQ(model.taskIdAt(first), numberedId(1)) << "not re-sorted before refresh";
    model.refresh();
    EXPECT_EQ(model.taskIdAt(model.index(1)), numberedId(1));

    // Needs a new index, because row 0 now holds beta.
    EXPECT_TRUE(model.setData(model.index(1), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_EQ(workspace.undoStack().undoText(), u"Reopen task"_s);
    EXPECT_FALSE(task(1).isDone());
    workspace.undoStack().undo();
    EXPECT_TRUE(task(1).isDone());
    // The count leaves out undone commands: two pushes and one undo give 1.
    EXPECT_EQ(workspace.undoStack().count(), 1);
}

TEST_F(TaskListModelTest, RefusedEditsPushNothing)
{
    add({1, "alpha", TaskPriority::Normal});
    model.setTasks(&workspace);
    const QModelIndex row = model.index(0);
    EXPECT_FALSE(model.setData(row, int(Qt::Checked), Qt::DisplayRole));
    EXPECT_FALSE(model.setData(row, u"renamed"_s, Qt::EditRole));
    EXPECT_FALSE(model.setData({}, int(Qt::Checked), Qt::CheckStateRole));

    // A task deleted since the last refresh: empty row, no tick, id still known.
    workspace.project()->takeObject(numberedId(1));
    // The row itself survives until the next refresh, so data and setData have to handle an id
    // that no longer leads to a task.
    EXPECT_FALSE(model.data(row).isValid());
    EXPECT_FALSE(model.data(row, Qt::CheckStateRole).isValid());
    // No command may be pushed here, as it would have no task to act on.
    EXPECT_FALSE(model.setData(row, int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(model.taskIdAt(row), numberedId(1));
    EXPECT_EQ(workspace.undoStack().count(), 0);
}

TEST_F(TaskListModelTest, NoWorkspaceOrNoTasksGivesNoRows)
{
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.taskIdAt(model.index(0)).isNull());
    model.setTasks(&workspace);
    EXPECT_EQ(model.rowCount(), 0);
    add({1, "later", TaskPriority::Normal});
    // The number of rows changes only when the model announces it. Counting the project's tasks
    // live would break Qt's rules for row changes.
    EXPECT_EQ(model.rowCount(), 0) << "added tasks appear at refresh";
    model.refresh();
    EXPECT_EQ(model.rowCount(), 1);
    // Passing null drops the row loaded just before.
    model.setTasks(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace ks::app
