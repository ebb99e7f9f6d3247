/*
 * Lists the project's tasks as a sorted vector of ids and reads everything else from the live task
 * on demand. setTasks and refresh both run rebuild inside a model reset, which collects, sorts and
 * stores the ids. data and setData go back from row to id to task, so both need a workspace with
 * an open project. Ticking a box pushes a command on the workspace's undo stack and announces the
 * row as changed, without sorting again.
 */
#include "app/world/tasklistmodel.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "core/task.h"

#include <QDate>

#include <algorithm>
#include <memory>
#include <tuple>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

// Open before done, then the higher priority, then title and id text by UTF-16 code units.
// The id text makes the order total, so it never depends on the sort.
bool listedBefore(const core::Task* a, const core::Task* b)
{
    // Each key decides only when the ones before it are equal. Equal ids give false at the end, as
    // std::sort requires of its comparison.
    if (a->isDone() != b->isDone())
        return !a->isDone();
    if (a->priority() != b->priority())
        return a->priority() > b->priority();
    if (a->title() != b->title())
        return a->title() < b->title();
    return a->id().toString() < b->id().toString();
}

} // namespace

TaskListModel::TaskListModel(QObject* parent) : QAbstractListModel(parent) {}

TaskListModel::~TaskListModel() = default;

void TaskListModel::setTasks(Workspace* workspace)
{
    // The pointer is kept and dereferenced by later data and setData calls, so pass null here
    // before the workspace goes away.
    beginResetModel();
    workspace_ = workspace;
    rebuild();
    endResetModel();
}

void TaskListModel::refresh()
{
    // Also enough after the workspace has switched projects, since rebuild asks it for the current
    // one.
    beginResetModel();
    rebuild();
    endResetModel();
}

void TaskListModel::rebuild()
{
    rows_.clear();
    if (!workspace_ || !workspace_->project())
        return;
    const core::Project& project = *workspace_->project();
    // These pointers serve only the sort. The ids outlive it, because a task may be deleted while
    // its row is still listed.
    std::vector<const core::Task*> tasks;
    for (const core::ContentId& id : project.ids())
        if (const auto* task = project.findAs<core::Task>(id))
            tasks.push_back(task);
    // Sorting on values alone gives the same list whatever order project.ids() has.
    std::sort(tasks.begin(), tasks.end(), listedBefore);
    rows_.reserve(tasks.size());
    for (const core::Task* task : tasks)
        rows_.push_back(task->id());
}

core::ContentId TaskListModel::taskIdAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= rows_.size())
        return {};
    return rows_[std::size_t(index.row())];
}

int TaskListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is itself a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const
{
    if (!workspace_ || !workspace_->project())
        return {};
    const core::Task* task = workspace_->project()->findAs<core::Task>(taskIdAt(index));
    if (!task)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (!task->dueDate().isValid())
            return task->title();
        // Both values go into one arg call, which substitutes them in a single pass; chained calls
        // would put the date into a title that contains "%2".
        return u"%1  (due %2)"_s.arg(task->title(), task->dueDate().toString(u"yyyy-MM-dd"_s));
    case Qt::CheckStateRole:
        return int(task->isDone() ? Qt::Checked : Qt::Unchecked);
    default:
        return {};
    }
}

bool TaskListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !workspace_ || !workspace_->project())
        return false;
    core::Task* task = workspace_->project()->findAs<core::Task>(taskIdAt(index));
    if (!task)
        return false;
    // Only the fully checked value counts as done: 2 completes the task, while 0 and the partial
    // state 1 reopen it.
    const bool done = value.toInt() == int(Qt::Checked);
    workspace_->undoStack().push(std::make_unique<core::SetTaskDoneCommand>(task, done));
    // Views repaint only what is announced. The row keeps its place even though its sort key
    // changed, so the index stays usable for the signal.
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole, Qt::DisplayRole});
    return true;
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
    return index.isValid() ? base | Qt::ItemIsUserCheckable : base;
}

} // namespace ks::app
