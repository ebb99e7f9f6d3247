/*
 * Derives boards, columns and their order by scanning the project's tasks on each call, and moves
 * a task with undo. Whatever needs a column's order gets it from tasksInColumn, so the position a
 * user sees and the position a move computes agree. A drop position first goes through
 * moveTargetIndex, and its result is the index MoveTaskCommand takes. The command then writes the
 * order into the sort indexes.
 */
#include "core/taskboard.h"

#include "core/project.h"
#include "core/task.h"

#include <algorithm>
#include <set>

namespace ks::core {

namespace {

// Every task of the project in id order; other kinds are skipped.
std::vector<const Task*> allTasks(const Project& project)
{
    std::vector<const Task*> tasks;
    for (const auto& id : project.ids())
        if (const auto* task = project.findAs<Task>(id))
            tasks.push_back(task);
    return tasks;
}

// Sort indexes may tie, since new tasks start at 0, so further keys decide. The id text comes last
// and makes the order total, which matters because the sort used is not stable.
bool comesBefore(const Task* a, const Task* b)
{
    if (a->sortIndex() != b->sortIndex())
        return a->sortIndex() < b->sortIndex();
    if (a->priority() != b->priority())
        return a->priority() > b->priority();
    if (a->title() != b->title())
        return a->title() < b->title();
    return a->id().toString() < b->id().toString();
}

// The names are appended once each, sorted by UTF-16 code units, after those already there.
void appendExtras(QStringList& result, const std::set<QString>& extras)
{
    for (const auto& name : extras)
        result.append(name);
}

} // namespace

QStringList defaultBoardColumns(const QString& board)
{
    if (board == QLatin1String("Submissions"))
        return {QStringLiteral("Querying"), QStringLiteral("Submitted"),
                QStringLiteral("Accepted"), QStringLiteral("Rejected")};
    return {QStringLiteral("To Do"), QStringLiteral("Doing"), QStringLiteral("Done")};
}

QStringList boardNames(const Project& project)
{
    QStringList result{QStringLiteral("Tasks"), QStringLiteral("Submissions")};
    // Collected apart from the result so that the built-in names keep their places in front. The
    // set removes duplicates and sorts.
    std::set<QString> extras;
    for (const Task* task : allTasks(project))
        if (!task->board().isEmpty() && !result.contains(task->board()))
            extras.insert(task->board());
    appendExtras(result, extras);
    return result;
}

QStringList boardColumns(const Project& project, const QString& board)
{
    QStringList result = defaultBoardColumns(board);
    std::set<QString> extras;
    for (const Task* task : allTasks(project))
        if (task->board() == board && !task->status().isEmpty()
            && !result.contains(task->status()))
            extras.insert(task->status());
    appendExtras(result, extras);
    return result;
}

std::vector<ContentId> tasksInColumn(const Project& project, const QString& board,
                                     const QString& status)
{
    std::vector<const Task*> column;
    for (const Task* task : allTasks(project))
        if (task->board() == board && task->status() == status)
            column.push_back(task);
    std::ranges::sort(column, comesBefore);
    std::vector<ContentId> ids;
    ids.reserve(column.size());
    for (const Task* task : column)
        ids.push_back(task->id());
    return ids;
}

int moveTargetIndex(const Project& project, const QString& board, const ContentId& taskId,
                    const QString& status, int index)
{
    const std::vector<ContentId> column = tasksInColumn(project, board, status);
    // An index equal to the column size means behind the last task.
    int result = index < 0 ? static_cast<int>(column.size()) : index;
    const auto* task = project.findAs<Task>(taskId);
    const QString currentStatus = task ? task->status() : QString();
    // Taking the task out shifts everything behind it up by one. In A, B, C, dropping A at 2
    // (between B and C) gives 1, and inserting at 1 into B, C yields B, A, C. Dropping A at 0
    // stays 0.
    if (status == currentStatus) {
        const auto it = std::ranges::find(column, taskId);
        if (it != column.end() && (it - column.begin()) < result)
            --result;
    }
    return result;
}

MoveTaskCommand::MoveTaskCommand(Project* project, ContentId taskId, QString status, int index)
    : project_(project), taskId_(taskId), status_(std::move(status)), index_(index)
{
}

void MoveTaskCommand::apply()
{
    // Cleared before the early return, so a move that does nothing leaves nothing for revert() to
    // restore.
    saved_.clear();
    Task* task = project_->findAs<Task>(taskId_);
    if (!task || status_.isEmpty())
        return;
    const QString board = task->board();
    // A copy, because setStatus() below overwrites the text that status() refers to, and the old
    // column is still needed afterwards.
    const QString oldStatus = task->status();

    // try_emplace keeps the first placement saved for an id, so the overlap between the three save
    // steps is harmless. All saving has to finish before the first setter runs.
    const auto save = [this](const ContentId& id) {
        if (const Task* t = project_->findAs<Task>(id))
            saved_.try_emplace(id, Placement{t->status(), t->sortIndex()});
    };
    save(taskId_);
    for (const auto& id : tasksInColumn(*project_, board, oldStatus))
        save(id);
    for (const auto& id : tasksInColumn(*project_, board, status_))
        save(id);

    std::vector<ContentId> dest = tasksInColumn(*project_, board, status_);
    // The task is already in this list when it moves within its own column; without the erase it
    // would appear twice.
    std::erase(dest, taskId_);
    const auto n = static_cast<std::ptrdiff_t>(dest.size());
    // A negative index lands at the front here; only moveTargetIndex reads it as the end.
    const std::ptrdiff_t position = std::clamp<std::ptrdiff_t>(index_, 0, n);
    dest.insert(dest.begin() + position, taskId_);

    task->setStatus(status_);
    // Indexes 0, 1, 2 and so on leave no ties, so priority and title no longer affect the order of
    // this column.
    for (std::size_t i = 0; i < dest.size(); ++i)
        project_->findAs<Task>(dest[i])->setSortIndex(static_cast<std::int32_t>(i));

    // Queried after setStatus(), so the moved task is no longer in the old column and the
    // numbering closes the gap.
    if (oldStatus != status_) {
        const std::vector<ContentId> left = tasksInColumn(*project_, board, oldStatus);
        for (std::size_t i = 0; i < left.size(); ++i)
            project_->findAs<Task>(left[i])->setSortIndex(static_cast<std::int32_t>(i));
    }
}

void MoveTaskCommand::revert()
{
    for (const auto& [id, placement] : saved_) {
        if (Task* task = project_->findAs<Task>(id)) {
            task->setStatus(placement.status);
            task->setSortIndex(placement.sortIndex);
        }
    }
}

QString MoveTaskCommand::description() const
{
    return QStringLiteral("Move task");
}

} // namespace ks::core

namespace ks::core {

void MoveTaskCommand::collectChanges(ChangeSet& changes) const
{
    // The neighbours come from saved_, so they are reported only once apply() has run; renumbering
    // changes them too.
    changes.touchObject(taskId_);
    for (const auto& [id, placement] : saved_)
        changes.touchObject(id);
}

} // namespace ks::core
