/*
 * Tests how the tasks of a project are arranged into boards and columns and how moving a task
 * renumbers them. Boards and columns are worked out from the board, status and sort index of the
 * tasks, on top of a fixed default set. A move within the user's view takes two steps:
 * moveTargetIndex turns the displayed drop position into an index that leaves out the moved task,
 * and MoveTaskCommand takes that index. The fixture's helper reads a column back as titles with
 * sort indexes, so both order and numbering are checked.
 */
#include "core/project.h"
#include "core/task.h"
#include "core/taskboard.h"
#include "core/timeline.h"
#include "core/undostack.h"

#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <memory>

namespace ks::core {
namespace {

using ks::test::numberedId;

struct TaskSpec
{
    int id;
    const char* title;
    const char* board;
    const char* status;
    std::int32_t sortIndex;
    // Last and with a default, so that rows in which priority plays no part can omit it.
    TaskPriority priority = TaskPriority::Normal;
};

// Each test gets a fixture of its own and starts with an empty project. Tests that loop over
// several cases have to reset it themselves.
class TaskBoardTest : public testing::Test
{
protected:
    void add(const TaskSpec& spec)
    {
        auto task = std::make_unique<Task>(numberedId(spec.id), QString::fromUtf8(spec.title));
        task->setBoard(QString::fromUtf8(spec.board));
        task->setStatus(QString::fromUtf8(spec.status));
        task->setSortIndex(spec.sortIndex);
        task->setPriority(spec.priority);
        // The project takes over ownership here, so the setters have to run before this line.
        project.addObject(std::move(task));
    }
    // Dereferences the lookup directly, so the id must belong to a task that is in the project.
    Task& task(int id) { return *project.findAs<Task>(numberedId(id)); }
    // Titles of a column in display order, with their sort indexes.
    std::vector<std::pair<QString, std::int32_t>> column(const char* board, const char* status)
    {
        std::vector<std::pair<QString, std::int32_t>> result;
        for (const auto& id :
             tasksInColumn(project, QString::fromUtf8(board), QString::fromUtf8(status))) {
            const Task* t = project.findAs<Task>(id);
            result.emplace_back(t->title(), t->sortIndex());
        }
        return result;
    }
    // Empties the project between the rows of a table, so that the next row can add the same ids
    // again.
    void clear()
    {
        for (const auto& id : project.ids())
            project.takeObject(id);
    }
    // Ids 1 to 3 sit at positions 0 to 2 with matching sort indexes, so any renumbering is easy to
    // read off.
    void addColumnABC()
    {
        add({1, "A", "Tasks", "To Do", 0});
        add({2, "B", "Tasks", "To Do", 1});
        add({3, "C", "Tasks", "To Do", 2});
    }

    Project project;
};

using Column = std::vector<std::pair<QString, std::int32_t>>;

TEST_F(TaskBoardTest, DefaultBoardsAndColumns)
{
    const QStringList tasks{"To Do", "Doing", "Done"};
    const QStringList submissions{"Querying", "Submitted", "Accepted", "Rejected"};
    EXPECT_EQ(boardNames(project), (QStringList{"Tasks", "Submissions"}));
    EXPECT_EQ(boardColumns(project, QStringLiteral("Tasks")), tasks);
    EXPECT_EQ(boardColumns(project, QStringLiteral("Submissions")), submissions);
    // Board names are matched with regard to case. The lower-case name is therefore an unknown
    // board, which gets the same three columns as "Plot".
    EXPECT_EQ(boardColumns(project, QStringLiteral("submissions")), tasks);
    EXPECT_EQ(boardColumns(project, QStringLiteral("Plot")), tasks);
}

TEST_F(TaskBoardTest, ExtraBoardsAndColumnsAreSortedCaseSensitively)
{
    // Tasks 3 and 7 have an empty board and an empty status and must not add a nameless entry.
    // Task 6 uses a default column and tasks 2 and 10 share a board, and neither may cause a
    // repeated name.
    add({1, "x", "beta", "To Do", 0});
    add({2, "x", "Alpha", "To Do", 0});
    add({3, "x", "", "To Do", 0});
    add({4, "x", "Tasks", "Blocked", 0});
    add({5, "x", "Tasks", "Archive", 0});
    add({6, "x", "Tasks", "Done", 0});
    add({7, "x", "Tasks", "", 0});
    add({8, "x", "beta", "Zzz", 0});
    add({9, "x", "Submissions", "To Do", 0});
    add({10, "x", "Alpha", "To Do", 0});
    // Other kinds of object are skipped.
    project.addObject(std::make_unique<Timeline>(numberedId(11), QStringLiteral("T")));
    EXPECT_EQ(boardNames(project), (QStringList{"Tasks", "Submissions", "Alpha", "beta"}));
    // The defaults keep their own order and the extra columns follow, sorted: "Archive" comes
    // before "Blocked" although it was added later. "Zzz" is missing because it is used only on
    // another board.
    EXPECT_EQ(boardColumns(project, QStringLiteral("Tasks")),
              (QStringList{"To Do", "Doing", "Done", "Archive", "Blocked"}));
    EXPECT_EQ(boardColumns(project, QStringLiteral("Submissions")),
              (QStringList{"Querying", "Submitted", "Accepted", "Rejected", "To Do"}));
}

TEST_F(TaskBoardTest, ColumnOrder)
{
    add({1, "apple", "Tasks", "To Do", 0, TaskPriority::Normal});
    add({2, "Apple", "Tasks", "To Do", 0, TaskPriority::Normal});
    add({3, "zeta", "Tasks", "To Do", 0, TaskPriority::Urgent});
    add({4, "first", "Tasks", "To Do", -1, TaskPriority::Low});
    add({5, "Apple", "Tasks", "To Do", 0, TaskPriority::Normal});
    add({6, "Apple", "Other", "To Do", 0, TaskPriority::Normal});
    add({7, "Apple", "Tasks", "Doing", 0, TaskPriority::Normal});
    // The sort index decides first, so task 4 with -1 leads despite its low priority. Among those
    // with 0 the urgent task 3 comes next, then the titles, with "Apple" before "apple". Tasks 2
    // and 5 tie on all of these and stand in id order. Tasks 6 and 7 differ in board or status and
    // are left out.
    EXPECT_EQ(tasksInColumn(project, QStringLiteral("Tasks"), QStringLiteral("To Do")),
              (std::vector<ContentId>{numberedId(4), numberedId(3), numberedId(2),
                                      numberedId(5), numberedId(1)}));
}

TEST_F(TaskBoardTest, MoveTargetIndex)
{
    addColumnABC();
    add({4, "D", "Tasks", "Doing", 0});
    struct Case
    {
        const char* name;
        int taskId;
        const char* status;
        // A position in the column as displayed, with the moved task still in it. Here -1 means
        // the end.
        int index;
        int expected;
    };
    // A stands at 0, so dropping it at position 2 gives 1, because its own removal shifts the
    // later tasks up. Moving up needs no such correction. For the end of a column the result is
    // the number of other tasks: 2 in "To Do" and 1 in "Doing". An unknown task leaves the index
    // as it was.
    const std::vector<Case> cases = {
        {"down its own column", 1, "To Do", 2, 1},
        {"up its own column", 3, "To Do", 0, 0},
        {"onto its own place", 2, "To Do", 1, 1},
        {"to the end of its own column", 1, "To Do", -1, 2},
        {"into another column", 1, "Doing", 0, 0},
        {"to the end of another column", 1, "Doing", -1, 1},
        {"unknown task", 99, "To Do", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(moveTargetIndex(project, QStringLiteral("Tasks"), numberedId(c.taskId),
                                  QString::fromUtf8(c.status), c.index),
                  c.expected);
    }
}

TEST_F(TaskBoardTest, MovesWithinAColumn)
{
    struct Case
    {
        const char* name;
        int taskId;
        int displayedIndex;
        Column expected;
    };
    const std::vector<Case> cases = {
        {"first to displayed position 2", 1, 2, {{"B", 0}, {"A", 1}, {"C", 2}}},
        {"last to the front", 3, 0, {{"C", 0}, {"A", 1}, {"B", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row leaves its move applied, so the column has to be built anew.
        clear();
        addColumnABC();
        const int index = moveTargetIndex(project, QStringLiteral("Tasks"),
                                          numberedId(c.taskId), QStringLiteral("To Do"),
                                          c.displayedIndex);
        MoveTaskCommand move(&project, numberedId(c.taskId), QStringLiteral("To Do"), index);
        EXPECT_EQ(move.description(), "Move task");
        const auto [before, after] =
            ks::test::expectApplyRevertApply(move, [&] { return column("Tasks", "To Do"); });
        EXPECT_EQ(after, c.expected);
    }
}

TEST_F(TaskBoardTest, MovesBetweenColumnsRenumberBothAndUndoRestoresGaps)
{
    struct Case
    {
        const char* name;
        // Goes straight to the command without moveTargetIndex. A negative value therefore means
        // the front here, not the end.
        int index;
        Column doing;
    };
    const std::vector<Case> cases = {
        {"negative index goes first", -1, {{"B", 0}, {"X", 1}, {"Y", 2}}},
        {"index past the end goes last", 99, {{"X", 0}, {"Y", 1}, {"B", 2}}},
        {"middle", 1, {{"X", 0}, {"B", 1}, {"Y", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        // Gaps and shared indexes on purpose: B and C both have 5, X and Y both have 3, and the
        // titles settle their order. Undo can only bring these numbers back if the command
        // remembers them.
        add({1, "A", "Tasks", "To Do", 0});
        add({2, "B", "Tasks", "To Do", 5});
        add({3, "C", "Tasks", "To Do", 5});
        add({4, "X", "Tasks", "Doing", 3});
        add({5, "Y", "Tasks", "Doing", 3});
        add({6, "Z", "Other", "Doing", 7});
        const auto snapshot = [&] {
            return std::pair(column("Tasks", "To Do"), column("Tasks", "Doing"));
        };
        const auto original = snapshot();
        UndoStack stack;
        // Pushing also applies the command, so the checks below see the moved state.
        stack.push(std::make_unique<MoveTaskCommand>(&project, numberedId(2),
                                                     QStringLiteral("Doing"), c.index));
        // The column that lost a task is renumbered too: C goes from 5 to 1.
        EXPECT_EQ(column("Tasks", "To Do"), (Column{{"A", 0}, {"C", 1}}));
        EXPECT_EQ(column("Tasks", "Doing"), c.doing);
        EXPECT_EQ(task(6).sortIndex(), 7) << "other boards are untouched";
        stack.undo();
        EXPECT_EQ(snapshot(), original);
        // Numbering afresh from 0 would give the same order of titles but not these values.
        EXPECT_EQ(task(2).sortIndex(), 5);
        EXPECT_EQ(task(3).sortIndex(), 5);
        stack.redo();
        EXPECT_EQ(column("Tasks", "Doing"), c.doing);
    }
}

TEST_F(TaskBoardTest, RefusedMovesChangeNothing)
{
    addColumnABC();
    // An object that exists but is no task, for the second row of the table.
    project.addObject(std::make_unique<Timeline>(numberedId(8), QStringLiteral("T")));
    struct Case
    {
        const char* name;
        int id;
        QString status;
    };
    const std::vector<Case> cases = {
        {"unknown id", 99, QStringLiteral("Doing")},
        {"not a task", 8, QStringLiteral("Doing")},
        {"empty status", 1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Creating, applying and reverting such a command must all be harmless, without a check by
        // the caller.
        MoveTaskCommand move(&project, numberedId(c.id), c.status, 0);
        ks::test::expectApplyRevertApply(move, [&] { return column("Tasks", "To Do"); });
        EXPECT_EQ(column("Tasks", "To Do"), (Column{{"A", 0}, {"B", 1}, {"C", 2}}));
    }
}

TEST_F(TaskBoardTest, StatusCommandKeepsSortIndexAndColumnFallsBackToTitle)
{
    add({1, "Beta", "Tasks", "Doing", 0});
    add({2, "Alpha", "Tasks", "To Do", 0});
    // Unlike a move, this command changes the column but not the numbering. Both tasks then have
    // index 0 and equal priority, so the title puts "Alpha" before "Beta".
    SetTaskStatusCommand command(&task(2), QStringLiteral("Doing"));
    command.apply();
    EXPECT_EQ(column("Tasks", "Doing"), (Column{{"Alpha", 0}, {"Beta", 0}}));
}

} // namespace
} // namespace ks::core
