#pragma once
// Boards and columns derived from the project's tasks, and moving a task within and
// between the columns of its board. Nothing here is stored: two built-in boards with their
// default columns, plus whatever board and status names the tasks use.

#include "core/command.h"
#include "core/id.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

namespace ks::core {

class Project;

// "Querying", "Submitted", "Accepted", "Rejected" for "Submissions"; "To Do", "Doing",
// "Done" for every other board.
QStringList defaultBoardColumns(const QString& board);

// "Tasks", "Submissions", then every other non-empty board name of a task once, sorted
// case-sensitively.
QStringList boardNames(const Project& project);

// The board's default columns, then every other non-empty status of its tasks once, sorted
// case-sensitively.
QStringList boardColumns(const Project& project, const QString& board);

// The tasks of one column in display order: sort index, then higher priority, then title
// (case-sensitive), then id text.
std::vector<ContentId> tasksInColumn(const Project& project, const QString& board,
                                     const QString& status);

// Turns a drop position, counted in the column as displayed (the dragged task still in it),
// into the index MoveTaskCommand expects (counted without it). A negative index drops at the
// end.
int moveTargetIndex(const Project& project, const QString& board, const ContentId& taskId,
                    const QString& status, int index);

// Puts a task into a column of its own board at an index (clamped to the column) and
// renumbers the target column, and the column it left, from 0. Undo restores every touched
// task's previous status and sort index exactly. An unknown id, a non-task or an empty
// status changes nothing.
class MoveTaskCommand : public Command
{
public:
    MoveTaskCommand(Project* project, ContentId taskId, QString status, int index);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    struct Placement
    {
        QString status;
        std::int32_t sortIndex = 0;
    };

    Project* project_;
    ContentId taskId_;
    QString status_;
    int index_;
    std::map<ContentId, Placement> saved_;
};

} // namespace ks::core
