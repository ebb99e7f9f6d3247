/*
 * Drives the task list panel through its child widgets and checks both the rows it shows and the
 * tasks it leaves in the workspace. Tests seed tasks straight into the workspace, call refresh()
 * so the panel picks them up, then emit the widgets' signals by hand. Scripted hooks stand between
 * the panel and its editor, questions and menu: they record each request and answer as the test
 * has set them. Counting tasksChanged tells a real change from an ignored action.
 */
#include "desktop/boards/tasklistpanel.h"

#include "core/taskboard.h"
#include "boardtesting.h"

#include <QAbstractItemModel>
#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QListView>
#include <QShortcut>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// The panel is declared last so that it is destroyed first, while the workspace and the script it
// was given still exist.
class TaskListPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        panel.setHooks(script.hooks());
        panel.setSession(&workspace);
    }

    QStringList rows()
    {
        QStringList texts;
        QAbstractItemModel* model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }
    QListView* list() { return panel.findChild<QListView*>(); }
    QLineEdit* edit() { return panel.findChild<QLineEdit*>(); }

    app::Workspace workspace;
    test::boards::ScriptedHooks script;
    TaskListPanel panel;
};

TEST_F(TaskListPanelTest, AddsTrimmedTaskAtTopOfToDo)
{
    test::boards::addTask(workspace, "Later one", "Tasks", "To Do", 5);
    panel.refresh();
    QSignalSpy changed(&panel, &TaskListPanel::tasksChanged);
    // A null text and one of spaces only are both refused: the text stays in the field and no
    // signal goes out.
    for (const QString& blank : {QString(), QStringLiteral("  ")}) {
        edit()->setText(blank);
        Q_EMIT edit()->returnPressed();
        EXPECT_EQ(edit()->text(), blank);
    }
    EXPECT_EQ(changed.count(), 0);

    edit()->setText(QStringLiteral("  Call editor "));
    Q_EMIT edit()->returnPressed();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(edit()->text().isEmpty());
    EXPECT_EQ(rows(), (QStringList{"Call editor", "Later one"}));
    // The rows alone would not prove which column the task landed in, so the project is asked as
    // well.
    const auto column = core::tasksInColumn(*workspace.project(), "Tasks", "To Do");
    ASSERT_EQ(column.size(), 2u);
    EXPECT_EQ(workspace.project()->findAs<core::Task>(column[0])->title(), "Call editor");
}

TEST_F(TaskListPanelTest, DoneTasksLastStruckOutAndDueDatesShown)
{
    // Alpha comes first both by insertion and by name, so only its done state can explain its
    // place at the end.
    core::Task* done = test::boards::addTask(workspace, "Alpha");
    done->setDone(true);
    test::boards::addTask(workspace, "Beta", "Tasks", "To Do", 0, QDate(2024, 5, 1));
    panel.refresh();
    EXPECT_EQ(rows(), (QStringList{"Beta  (due 2024-05-01)", "Alpha"}));

    // initStyleOption is protected; a pointer to the base member still dispatches virtually.
    struct Exposer : QStyledItemDelegate
    {
        using QStyledItemDelegate::initStyleOption;
    };
    auto* delegate = qobject_cast<QStyledItemDelegate*>(list()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Has the delegate fill a style option as it would for painting, so font and check state can
    // be read without rendering.
    auto look = [&](int row) {
        QStyleOptionViewItem option;
        option.initFrom(list());
        (delegate->*(&Exposer::initStyleOption))(&option, list()->model()->index(row, 0));
        return option;
    };
    EXPECT_FALSE(look(0).font.strikeOut());
    EXPECT_TRUE(look(1).font.strikeOut());
    EXPECT_EQ(look(1).checkState, Qt::Checked);
}

TEST_F(TaskListPanelTest, DeleteAndEditActOnCurrentRow)
{
    core::Task* task = test::boards::addTask(workspace, "Revise");
    // The id is copied now because the task pointer must not be used once the task is deleted.
    const core::ContentId id = task->id();
    panel.refresh();
    QSignalSpy changed(&panel, &TaskListPanel::tasksChanged);
    auto* deleteShortcut = list()->findChild<QShortcut*>();

    Q_EMIT deleteShortcut->activated(); // no current row
    EXPECT_TRUE(script.questions.isEmpty());

    list()->setCurrentIndex(list()->model()->index(0, 0));
    // A cancelled editor is still recorded by the script but emits no tasksChanged, hence two
    // edited ids and one signal.
    script.acceptEditor = false;
    Q_EMIT list()->doubleClicked(list()->currentIndex());
    EXPECT_EQ(changed.count(), 0);
    script.acceptEditor = true;
    Q_EMIT list()->doubleClicked(list()->currentIndex());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(script.editedIds, (std::vector<core::ContentId>{id, id}));

    list()->setCurrentIndex(list()->model()->index(0, 0));
    script.answerYes = false;
    Q_EMIT deleteShortcut->activated();
    EXPECT_TRUE(workspace.project()->contains(id));
    script.answerYes = true;
    Q_EMIT deleteShortcut->activated();
    EXPECT_FALSE(workspace.project()->contains(id));
    EXPECT_EQ(script.questions.last(),
              "Delete Task: Delete this task? This cannot be redone across a reload.");
    // One accepted edit and one confirmed delete make two; the cancelled edit and the refused
    // delete add nothing.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(TaskListPanelTest, ContextMenuOnlyOverRows)
{
    test::boards::addTask(workspace, "Revise");
    panel.refresh();
    // The list gets a known height so that y = 290 falls in the empty area below its single row.
    list()->resize(200, 300);
    Q_EMIT list()->customContextMenuRequested(QPoint(5, 290));
    EXPECT_TRUE(script.menuEntries.isEmpty());
    const QPoint onRow = list()->visualRect(list()->model()->index(0, 0)).center();
    Q_EMIT list()->customContextMenuRequested(onRow);
    EXPECT_EQ(script.menuEntries, (QStringList{"Edit Task…", "Delete Task"}));
}

} // namespace
} // namespace ks::desktop
