/*
 * Exercises the list model behind one column of a task board, meaning the tasks that share a board
 * name and a status. The fixture fills a workspace with tasks, loads one column and records the
 * moves the model asks for. Dragging yields an id as MIME data, and dropping turns it into a
 * moveRequested signal without changing a task. The last test adds the missing half, a handler
 * that pushes a move command and reloads the model, and follows a card from one column to another
 * and back.
 */
#include "app/world/taskcolumnmodel.h"

#include "app/storage/workspace.h"
#include "core/commandroundtrip.h"
#include "core/project.h"
#include "core/task.h"
#include "core/taskboard.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using core::ContentId;
using core::Task;
using ks::test::numberedId;

// The arguments of one moveRequested signal, comparable as a whole so that a test can state the
// expected move in one value.
struct TaskMove
{
    ContentId id;
    QString status;
    int row = 0;
    friend bool operator==(const TaskMove&, const TaskMove&) = default;
};

class TaskColumnModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // "To Do" of "Tasks" in board order: Outline (0), Draft (1), Revise (2).
        add(1, "Draft", u"To Do"_s, 1);
        // Added after Draft but with a lower sort index, so insertion order cannot pass for board
        // order.
        add(2, "Outline", u"To Do"_s, 0);
        add(3, "Revise", u"To Do"_s, 2);
        add(4, "Research", u"Doing"_s, 0);
        // Same status and sort index as Outline but on another board. It must stay out of the
        // column, which shows that reload filters by board as well as by status.
        Task& other = add(5, "Query", u"To Do"_s, 0);
        other.setBoard(u"Submissions"_s);
        model.reload(&workspace, u"Tasks"_s, u"To Do"_s);
        QObject::connect(&model, &TaskColumnModel::moveRequested,
                         [this](ContentId id, QString status, int row) {
                             moves.push_back({id, status, row});
                         });
    }

    Task& add(int id, const char* title, const QString& status, int sortIndex)
    {
        auto task = std::make_unique<Task>(numberedId(id), QString::fromUtf8(title));
        task->setStatus(status);
        task->setSortIndex(sortIndex);
        // The unique_ptr is empty after the move, so callers get the stored object and may go on
        // changing it, as SetUp does with the board.
        return *static_cast<Task*>(workspace.project()->addObject(std::move(task)));
    }

    QStringList titles() const
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.data(model.index(row)).toString());
        return result;
    }

    // The same bytes the model writes into its drag data: the id's text in UTF-8.
    static QByteArray idBytes(int id) { return numberedId(id).toString().toUtf8(); }

    Workspace workspace;
    TaskColumnModel model;
    QAbstractItemModelTester tester{&model,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
    std::vector<TaskMove> moves;
};

TEST_F(TaskColumnModelTest, RowsAreTheColumnsTasksInBoardOrder)
{
    EXPECT_EQ(titles(), (QStringList{"Outline", "Draft", "Revise"}));
    EXPECT_EQ(model.taskIdAt(model.index(1)), numberedId(1));
    // Three rows end at index 2, so index(3) is invalid and the answer is a null id.
    EXPECT_TRUE(model.taskIdAt(model.index(3)).isNull());
    EXPECT_TRUE(model.taskIdAt({}).isNull());
    EXPECT_EQ(model.rowCount(model.index(0)), 0);

    model.reload(&workspace, u"Tasks"_s, u"Blocked"_s);
    EXPECT_EQ(model.rowCount(), 0);
    // Qt asks for the flags of the invalid index when a drop lands on free space. Without the drop
    // flag there, an empty column could not receive a card.
    EXPECT_EQ(model.flags({}), Qt::ItemIsDropEnabled) << "an empty column still takes drops";
}

TEST_F(TaskColumnModelTest, RolesReadTheTaskAtEveryCall)
{
    Task& draft = *workspace.project()->findAs<Task>(numberedId(1));
    draft.setDescription(u"First pass"_s);
    draft.setDueDate(QDate(2025, 3, 9));
    const QModelIndex row = model.index(1);
    EXPECT_EQ(model.data(row, Qt::DisplayRole).toString(), u"Draft"_s);
    EXPECT_EQ(model.data(row, TaskColumnModel::DueDateRole).toDate(), QDate(2025, 3, 9));
    EXPECT_EQ(model.data(row, TaskColumnModel::DescriptionRole).toString(), u"First pass"_s);
    const QString idText = model.data(row, TaskColumnModel::TaskIdRole).toString();
    EXPECT_EQ(idText, numberedId(1).toString());
    // 32 hex digits and 4 hyphens. With braces it would be 38.
    EXPECT_EQ(idText.size(), 36);
    EXPECT_FALSE(model.data(row, Qt::ToolTipRole).isValid());

    // A task without a due date still answers a QDate, just an invalid one, so a delegate can tell
    // it from a row whose task is gone.
    const QVariant noDate = model.data(model.index(0), TaskColumnModel::DueDateRole);
    EXPECT_EQ(noDate.typeId(), QMetaType::QDate);
    EXPECT_FALSE(noDate.toDate().isValid());

    // Edited text shows without a reload; a deleted task leaves an empty row that still
    // knows its id.
    draft.setTitle(u"Draft again"_s);
    EXPECT_EQ(model.data(row).toString(), u"Draft again"_s);
    workspace.project()->takeObject(numberedId(1));
    // TaskIdRole reads the task and fails with it, whereas taskIdAt answers from the id the model
    // kept for the row.
    for (const int role : {int(Qt::DisplayRole), int(TaskColumnModel::DueDateRole),
                           int(TaskColumnModel::DescriptionRole),
                           int(TaskColumnModel::TaskIdRole)})
        EXPECT_FALSE(model.data(row, role).isValid()) << role;
    EXPECT_EQ(model.taskIdAt(row), numberedId(1));
}

TEST_F(TaskColumnModelTest, WithoutWorkspaceTheModelIsEmpty)
{
    TaskColumnModel fresh;
    EXPECT_EQ(fresh.rowCount(), 0);
    // index(0) is invalid in an empty model, and data has to cope with that before any workspace
    // was set.
    EXPECT_FALSE(fresh.data(fresh.index(0)).isValid());
    fresh.reload(nullptr, u"Tasks"_s, u"To Do"_s);
    EXPECT_EQ(fresh.rowCount(), 0);
}

TEST_F(TaskColumnModelTest, DragCarriesTheFirstValidTask)
{
    // The order of the selection counts, not the row order: the invalid index is skipped and row
    // 2, Revise with id 3, wins over row 0.
    const QModelIndexList selection{QModelIndex(), model.index(2), model.index(0)};
    // The caller owns the returned object.
    const std::unique_ptr<QMimeData> data(model.mimeData(selection));
    ASSERT_TRUE(data);
    // Spelled out literally, because source and target columns find each other through this
    // string. A drag with no valid index gives null instead of empty data.
    EXPECT_EQ(data->formats(), QStringList{u"application/x-kestrine-task-id"_s});
    EXPECT_EQ(data->data(TaskColumnModel::mimeType()), idBytes(3));
    EXPECT_EQ(model.mimeData({QModelIndex()}), nullptr);
    EXPECT_TRUE(model.flags(model.index(0)).testFlags(Qt::ItemIsDragEnabled
                                                     | Qt::ItemIsDropEnabled
                                                     | Qt::ItemNeverHasChildren));
    EXPECT_EQ(model.supportedDropActions(), Qt::MoveAction);
}

// The model answers false even when it has reported the move. In Qt's item views an accepted move
// lets the source view remove the dragged rows, while here the change is left to whoever handles
// the signal.
TEST_F(TaskColumnModelTest, DropsReportTheTargetRowAndAreRefused)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString format;
        Qt::DropAction action;
        int row;
        // Set when the drop lands on a card. Empty means the invalid parent, so the drop is
        // between cards or below them.
        std::optional<int> ontoRow;
        bool result;
        std::optional<TaskMove> emitted;
    };
    const QString type = TaskColumnModel::mimeType();
    const QString toDo = u"To Do"_s;
    // Row -1 on the card at row 2 is reported as 2, while row -1 without a card stays -1 and
    // stands for the end. Id 88 shows that the model does not look the task up, so the handler
    // must expect unknown ids.
    const std::vector<Case> cases{
        {"onto the third card", idBytes(4), type, Qt::MoveAction, -1, 2, false,
         TaskMove{numberedId(4), toDo, 2}},
        {"below the last card", idBytes(4), type, Qt::MoveAction, -1, {}, false,
         TaskMove{numberedId(4), toDo, -1}},
        {"between the first and second card", idBytes(4), type, Qt::MoveAction, 1, {}, false,
         TaskMove{numberedId(4), toDo, 1}},
        {"id with braces", "{" + idBytes(4) + "}", type, Qt::MoveAction, 0, {}, false,
         TaskMove{numberedId(4), toDo, 0}},
        {"id of no task is still reported", idBytes(88), type, Qt::MoveAction, 0, {}, false,
         TaskMove{numberedId(88), toDo, 0}},
        {"ignore action", idBytes(4), type, Qt::IgnoreAction, 0, {}, true, {}},
        {"not an id", "card", type, Qt::MoveAction, 0, {}, false, {}},
        {"another format", idBytes(4), u"text/plain"_s, Qt::MoveAction, 0, {}, false, {}},
    };
    for (const Case& c : cases) {
        moves.clear();
        auto data = std::make_unique<QMimeData>();
        data->setData(c.format, c.bytes);
        const QModelIndex parent = c.ontoRow ? model.index(*c.ontoRow) : QModelIndex();
        EXPECT_EQ(model.dropMimeData(data.get(), c.action, c.row, 0, parent), c.result)
            << c.name;
        EXPECT_EQ(moves.size(), c.emitted ? 1u : 0u) << c.name;
        // A wrong count has already been reported above. This guard keeps front() off an empty
        // vector.
        if (c.emitted && moves.size() == 1) {
            EXPECT_EQ(moves.front(), *c.emitted) << c.name;
        }
    }
    // After all those drops the task still has its old status.
    EXPECT_EQ(workspace.project()->findAs<Task>(numberedId(4))->status(), u"Doing"_s);
}

TEST_F(TaskColumnModelTest, BoardMovesTheDroppedCardAsOneUndoableStep)
{
    core::UndoStack& stack = workspace.undoStack();
    // Runs in addition to the fixture's recorder, which stays connected.
    QObject::connect(&model, &TaskColumnModel::moveRequested,
                     [&](ContentId id, QString status, int row) {
                         // The signal carries a visual row that may be -1, so it is converted to a
                         // position in the target column before the command is built.
                         const int index = core::moveTargetIndex(*workspace.project(),
                                                                 model.board(), id, status, row);
                         stack.push(std::make_unique<core::MoveTaskCommand>(
                             workspace.project(), id, status, index));
                         // This reload happens inside dropMimeData, as the signal is delivered
                         // directly. The model must therefore not rely on its earlier rows once it
                         // has emitted.
                         model.reload(&workspace, model.board(), model.status());
                     });
    // A second model on the same workspace acts as the source column, so the data comes from a
    // real drag.
    TaskColumnModel doing;
    doing.reload(&workspace, u"Tasks"_s, u"Doing"_s);
    const std::unique_ptr<QMimeData> data(doing.mimeData({doing.index(0)}));
    ASSERT_TRUE(data);
    // "Research" dropped onto "Draft" takes its place.
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, model.index(1)));
    EXPECT_EQ(stack.undoText(), u"Move task"_s);
    EXPECT_EQ(titles(), (QStringList{"Outline", "Research", "Draft", "Revise"}));
    stack.undo();
    // Undo changes the tasks but the model holds its own list of rows, so it has to be reloaded. A
    // single undo restores both the status and the old order.
    model.reload(&workspace, u"Tasks"_s, u"To Do"_s);
    EXPECT_EQ(titles(), (QStringList{"Outline", "Draft", "Revise"}));
}

} // namespace
} // namespace ks::app
