/*
 * Works the kanban board through its child widgets and checks the outcome in the project, the undo
 * stack and the tasksChanged signal. Scripted hooks stand in for the menus, questions and the task
 * editor, and are installed before the session is set. A change to the tasks rebuilds the columns,
 * so the tests fetch a column again after a change instead of keeping its old pointers. Where the
 * board may put off its work, posted events are sent before the result is read.
 */
#include "desktop/boards/kanbanboard.h"

#include "app/world/taskcolumnmodel.h"
#include "core/taskboard.h"
#include "boardtesting.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// One column as found in the widget tree. The pointers are borrowed from the board and hold until
// the next rebuild; the header is a copy of the label's text.
struct Column
{
    QFrame* frame = nullptr;
    QListView* view = nullptr;
    app::TaskColumnModel* model = nullptr;
    QLineEdit* edit = nullptr;
    QString header;
};

class KanbanBoardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        board.setHooks(script.hooks());
        board.setSession(&workspace);
    }

    // Collects the columns by their list views and reaches the rest through the view: the model
    // from the view itself, the line edit and header label from its parent frame.
    std::vector<Column> columns()
    {
        // Comes first, so that list views of an earlier build that await deletion are not found
        // beside the new ones.
        test::boards::flushDeletes();
        std::vector<Column> result;
        for (QListView* view : board.findChildren<QListView*>()) {
            Column column;
            column.view = view;
            column.model = qobject_cast<app::TaskColumnModel*>(view->model());
            column.frame = qobject_cast<QFrame*>(view->parentWidget());
            column.edit = column.frame->findChild<QLineEdit*>();
            column.header = column.frame->findChild<QLabel*>()->text();
            result.push_back(column);
        }
        return result;
    }

    // Looks the column up by the status of its model, not by its header, which also contains the
    // card count. An unknown status marks the test as failed and gives a column of null pointers.
    Column column(const QString& status)
    {
        for (const Column& c : columns())
            if (c.model->status() == status)
                return c;
        ADD_FAILURE() << "no column " << status.toStdString();
        return {};
    }

    QStringList chooserItems()
    {
        auto* chooser = board.findChild<QComboBox*>();
        QStringList items;
        for (int i = 0; i < chooser->count(); ++i)
            items << chooser->itemText(i);
        return items;
    }

    // Searches below the given view, because each column has shortcuts of its own. Gives null when
    // no key matches.
    QShortcut* shortcut(QListView* view, const QKeySequence& key)
    {
        for (QShortcut* s : view->findChildren<QShortcut*>())
            if (s->key() == key)
                return s;
        return nullptr;
    }

    // Reads the order from the project and not from the widgets, so it shows what was really
    // stored. It asks for the board named in board_, whichever one is on display.
    std::vector<QString> titlesIn(const QString& status)
    {
        std::vector<QString> titles;
        for (const auto& id : core::tasksInColumn(*workspace.project(), board_, status))
            titles.push_back(workspace.project()->findAs<core::Task>(id)->title());
        return titles;
    }

    // The workspace and the script are declared before the board and so outlive it.
    app::Workspace workspace;
    test::boards::ScriptedHooks script;
    KanbanBoard board;
    QString board_ = QStringLiteral("Tasks");
};

TEST_F(KanbanBoardTest, NewProjectShowsDefaultBoardsAndEmptyColumns)
{
    EXPECT_EQ(chooserItems(), (QStringList{"Tasks", "Submissions"}));
    QStringList headers;
    for (const Column& c : columns())
        headers << c.header;
    EXPECT_EQ(headers, (QStringList{"To Do  (0)", "Doing  (0)", "Done  (0)"}));

    // A board without a session offers no boards and builds no columns.
    KanbanBoard empty;
    EXPECT_EQ(empty.findChild<QComboBox*>()->count(), 0);
    EXPECT_TRUE(empty.findChildren<QListView*>().isEmpty());
}

TEST_F(KanbanBoardTest, AddCardTrimsAppendsAndIsOneStep)
{
    test::boards::addTask(workspace, QStringLiteral("First"), "Tasks", "Doing", 0);
    board.refresh();
    QSignalSpy changed(&board, &KanbanBoard::tasksChanged);

    Column doing = column("Doing");
    // A title of blanks adds nothing and sends no signal, and the typed text stays in the field.
    doing.edit->setText(QStringLiteral("   "));
    // The signal is emitted directly, so the test needs neither keyboard focus nor a visible
    // window.
    Q_EMIT doing.edit->returnPressed();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(doing.edit->text(), QStringLiteral("   "));

    doing.edit->setText(QStringLiteral("  Second draft  "));
    Q_EMIT doing.edit->returnPressed();
    EXPECT_EQ(changed.count(), 1);
    // The task made by addTask left nothing on the undo stack, so this one step is the new card.
    EXPECT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(titlesIn("Doing"), (std::vector<QString>{"First", "Second draft"}));
    // Adding the card rebuilt the columns, so the field and header are read from the new one.
    Column rebuilt = column("Doing");
    EXPECT_TRUE(rebuilt.edit->text().isEmpty());
    EXPECT_EQ(rebuilt.header, QStringLiteral("Doing  (2)"));

    workspace.undoStack().undo();
    EXPECT_EQ(titlesIn("Doing"), (std::vector<QString>{"First"}));
}

TEST_F(KanbanBoardTest, DropsPlaceCardsWhereTheyLand)
{
    core::Task* a = test::boards::addTask(workspace, "A", "Tasks", "To Do", 0);
    test::boards::addTask(workspace, "B", "Tasks", "To Do", 1);
    test::boards::addTask(workspace, "C", "Tasks", "To Do", 2);
    core::Task* d = test::boards::addTask(workspace, "D", "Tasks", "Done", 0);
    board.refresh();
    QSignalSpy changed(&board, &KanbanBoard::tasksChanged);

    // Does what a view does at the end of a drag: packs the task's id as UTF-8 text under the
    // model's mime type and hands it to the target model with the row.
    auto drop = [&](const Column& target, const core::Task* task, int row) {
        QMimeData data;
        data.setData(app::TaskColumnModel::mimeType(), task->id().toString().toUtf8());
        target.model->dropMimeData(&data, Qt::MoveAction, row, 0, QModelIndex());
    };
    // Dropped between B and C: lands after B, where the pointer was.
    drop(column("To Do"), a, 2);
    // Row 2 is counted while A is still in row 0. With A taken out, the place between B and C is
    // index 1, which gives B, A, C.
    EXPECT_EQ(titlesIn("To Do"), (std::vector<QString>{"B", "A", "C"}));
    // The empty area appends.
    drop(column("To Do"), a, -1);
    EXPECT_EQ(titlesIn("To Do"), (std::vector<QString>{"B", "C", "A"}));
    // A drop from another column changes the status along with the place: D leaves Done and heads
    // To Do.
    drop(column("To Do"), d, 0);
    EXPECT_EQ(titlesIn("To Do"), (std::vector<QString>{"D", "B", "C", "A"}));
    EXPECT_TRUE(titlesIn("Done").empty());
    // Three drops give three signals and three undo steps, the move between columns included.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(workspace.undoStack().count(), 3);
    EXPECT_EQ(column("To Do").header, QStringLiteral("To Do  (4)"));
}

TEST_F(KanbanBoardTest, ContextMenuEntriesAndMoveTo)
{
    test::boards::addTask(workspace, "A", "Tasks", "To Do", 0);
    test::boards::addTask(workspace, "Z", "Tasks", "Done", 0);
    board.refresh();
    Column todo = column("To Do");
    // The board is never shown, so the view gets a size by hand. At 400 high, the point at y = 390
    // lies below the single card.
    todo.view->resize(220, 400);

    // Below the last card only a new card can be made.
    script.typedText = QStringLiteral(" Typed ");
    script.menuChoice = QStringLiteral("New Card…");
    Q_EMIT todo.view->customContextMenuRequested(QPoint(10, 390));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(script.menuEntries, (QStringList{"New Card…"}));
    EXPECT_EQ(titlesIn("To Do"), (std::vector<QString>{"A", "Typed"}));

    // Emptied so that the comparison below sees the entries of the second menu alone.
    script.menuEntries.clear();
    script.menuChoice = QStringLiteral("Move to/Done");
    // The new card rebuilt the column, so the view is fetched and sized once more.
    todo = column("To Do");
    todo.view->resize(220, 400);
    const QPoint onFirst = todo.view->visualRect(todo.model->index(0)).center();
    Q_EMIT todo.view->customContextMenuRequested(onFirst);
    QCoreApplication::sendPostedEvents();
    // A submenu entry is written as a path and a separator as a dash. To Do is not offered as a
    // target, since the card is already there.
    EXPECT_EQ(script.menuEntries,
              (QStringList{"Edit Task…", "Move to", "Move to/Doing", "Move to/Done", "-",
                           "Delete Task", "-", "New Card…"}));
    // Move to puts the card at the end of the target column, after Z.
    EXPECT_EQ(titlesIn("Done"), (std::vector<QString>{"Z", "A"}));
}

TEST_F(KanbanBoardTest, DeleteAsksAndEditRebuildsOnlyWhenAccepted)
{
    core::Task* task = test::boards::addTask(workspace, "Outline", "Tasks", "To Do", 0);
    const core::ContentId id = task->id();
    board.refresh();
    QSignalSpy changed(&board, &KanbanBoard::tasksChanged);
    Column todo = column("To Do");
    // The shortcuts act on the current card, so one has to be chosen first.
    todo.view->setCurrentIndex(todo.model->index(0));

    script.acceptEditor = false;
    Q_EMIT shortcut(todo.view, QKeySequence(Qt::Key_F2))->activated();
    QCoreApplication::sendPostedEvents();
    // The editor was opened for the task, but as it was declined no change is reported.
    EXPECT_EQ(script.editedIds, std::vector<core::ContentId>{id});
    EXPECT_EQ(changed.count(), 0);
    script.acceptEditor = true;
    Q_EMIT todo.view->activated(todo.model->index(0));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(changed.count(), 1);

    // The accepted edit rebuilt the column, and the current card has to be set again in the new
    // view.
    todo = column("To Do");
    todo.view->setCurrentIndex(todo.model->index(0));
    script.answerYes = false;
    Q_EMIT shortcut(todo.view, QKeySequence::Delete)->activated();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(script.questions, QStringList{"Delete Task: Delete the task \"Outline\"?"});
    EXPECT_TRUE(workspace.project()->contains(id));
    script.answerYes = true;
    // The same view is used again: answering no changed nothing and so caused no rebuild.
    Q_EMIT shortcut(todo.view, QKeySequence::Delete)->activated();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(workspace.project()->contains(id));
    // One for the accepted edit and one for the confirmed deletion; the two refusals add none.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(KanbanBoardTest, CollapseArrowTogglesAndSurvivesRebuilds)
{
    core::Task* plain = test::boards::addTask(workspace, "Plain", "Tasks", "To Do", 0);
    core::Task* detailed = test::boards::addTask(workspace, "Detailed", "Tasks", "To Do", 1);
    // A description of blanks counts as none, so this card gets no arrow to click.
    plain->setDescription(QStringLiteral("   "));
    detailed->setDescription(QStringLiteral("Line one of the details"));
    board.refresh();

    // Hands a left release at the arrow straight to the delegate and gives back whether it was
    // handled, with the card's height before and after. The column is fetched anew for each click.
    auto clickArrow = [&](int row) {
        Column todo = column("To Do");
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 220, 80);
        option.font = todo.view->font();
        // Shrinking 220 x 80 by 13 on each side leaves a right edge at 206 and a top at 13, so the
        // click lands at (202, 33).
        const QRect content = QRect(0, 0, 220, 80).adjusted(13, 13, -13, -13);
        const QPointF at(content.right() - 4, content.top() + 20);
        QMouseEvent release(QEvent::MouseButtonRelease, at, todo.view->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        const QModelIndex index = todo.model->index(row);
        const int before = todo.view->itemDelegate()->sizeHint(option, index).height();
        const bool handled = todo.view->itemDelegate()->editorEvent(&release, todo.model,
                                                                    option, index);
        const int after = todo.view->itemDelegate()->sizeHint(option, index).height();
        return std::tuple{handled, before, after};
    };
    const auto [plainHandled, plainBefore, plainAfter] = clickArrow(0);
    EXPECT_FALSE(plainHandled);
    EXPECT_EQ(plainBefore, plainAfter);

    const auto [handled, expandedHeight, collapsedHeight] = clickArrow(1);
    EXPECT_TRUE(handled);
    EXPECT_LT(collapsedHeight, expandedHeight);
    // Going to another board and back rebuilds the columns, as does the refresh, so the collapsed
    // state has to be kept outside them.
    board.findChild<QComboBox*>()->setCurrentText(QStringLiteral("Submissions"));
    board.findChild<QComboBox*>()->setCurrentText(QStringLiteral("Tasks"));
    board.refresh();
    // The height before this click is still the collapsed one, which shows that the state was
    // kept; the click then expands the card to its first height.
    const auto [again, stillCollapsed, expandedAgain] = clickArrow(1);
    EXPECT_TRUE(again);
    EXPECT_EQ(stillCollapsed, collapsedHeight);
    EXPECT_EQ(expandedAgain, expandedHeight);
}

TEST_F(KanbanBoardTest, VanishedBoardFallsBackToFirst)
{
    // No board is created as such: a task that names Agents is enough to list it, after the two
    // default boards.
    core::Task* task = test::boards::addTask(workspace, "Pitch", "Agents", "To Do", 0);
    board.refresh();
    EXPECT_EQ(chooserItems(), (QStringList{"Tasks", "Submissions", "Agents"}));
    board.findChild<QComboBox*>()->setCurrentText(QStringLiteral("Agents"));
    EXPECT_EQ(column("To Do").model->board(), QStringLiteral("Agents"));

    // This takes away the only task that named Agents while that board is on display, so the
    // refresh has to choose another.
    task->setBoard(QStringLiteral("Tasks"));
    board.refresh();
    EXPECT_EQ(board.findChild<QComboBox*>()->currentText(), QStringLiteral("Tasks"));
    EXPECT_EQ(column("To Do").model->board(), QStringLiteral("Tasks"));
}

} // namespace
} // namespace ks::desktop
