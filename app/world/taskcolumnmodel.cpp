/*
 * Keeps the ids of one column's tasks and answers views by looking each id up in the workspace's
 * project at the moment of asking. reload fills the id list, and taskIdAt is the one place that
 * turns an index into an id, giving a null id for an index it cannot use. A drag carries a single
 * id as text. dropMimeData parses it and passes it on with this column's status and the target
 * row, leaving the id list untouched.
 */
#include "app/world/taskcolumnmodel.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "core/task.h"
#include "core/taskboard.h"

#include <QMimeData>
#include <QUuid>

namespace ks::app {

using namespace Qt::StringLiterals;

QString TaskColumnModel::mimeType()
{
    return u"application/x-kestrine-task-id"_s;
}

TaskColumnModel::TaskColumnModel(QObject* parent) : QAbstractListModel(parent) {}

TaskColumnModel::~TaskColumnModel() = default;

void TaskColumnModel::reload(Workspace* workspace, const QString& board, const QString& status)
{
    // The reset opens before any field changes, because a new board or status can replace every
    // row and views must drop the indexes they hold.
    beginResetModel();
    workspace_ = workspace;
    board_ = board;
    status_ = status;
    rebuild();
    endResetModel();
}

void TaskColumnModel::rebuild()
{
    // Cleared first, so that without a workspace or project the column is empty instead of keeping
    // the previous ids.
    taskIds_.clear();
    if (workspace_ && workspace_->project())
        taskIds_ = core::tasksInColumn(*workspace_->project(), board_, status_);
}

core::ContentId TaskColumnModel::taskIdAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= taskIds_.size())
        return {};
    return taskIds_[std::size_t(index.row())];
}

int TaskColumnModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(taskIds_.size());
}

QVariant TaskColumnModel::data(const QModelIndex& index, int role) const
{
    if (!workspace_ || !workspace_->project())
        return {};
    // Looked up by id on each call; a kept pointer would dangle once its task was deleted.
    const core::Task* task = workspace_->project()->findAs<core::Task>(taskIdAt(index));
    if (!task)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return task->title();
    case DueDateRole:
        return task->dueDate();
    case DescriptionRole:
        return task->description();
    case TaskIdRole:
        return task->id().toString();
    default:
        return {};
    }
}

QStringList TaskColumnModel::mimeTypes() const
{
    return {mimeType()};
}

QMimeData* TaskColumnModel::mimeData(const QModelIndexList& indexes) const
{
    // The first index with an id wins, so a selection of several cards still drags one task.
    for (const QModelIndex& index : indexes) {
        const core::ContentId id = taskIdAt(index);
        if (id.isNull())
            continue;
        // Created without a parent: by Qt's convention the caller takes ownership.
        auto* data = new QMimeData;
        data->setData(mimeType(), id.toString().toUtf8());
        return data;
    }
    return nullptr;
}

bool TaskColumnModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                   const QModelIndex& parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !data->hasFormat(mimeType()))
        return false;
    // Malformed text parses to a null UUID, which the next check refuses.
    const core::ContentId id(QUuid::fromString(QString::fromUtf8(data->data(mimeType()))));
    if (id.isNull())
        return false;
    // Dropped onto a card: the task takes that card's place.
    if (row < 0 && parent.isValid())
        row = parent.row();
    // A drop on the third card arrives as row -1 with parent row 2 and is sent as 2; a drop on
    // empty space keeps -1. A directly connected receiver may reload this model before the emit
    // returns, so parent is not used afterwards.
    Q_EMIT moveRequested(id, status_, row);
    // Refused on purpose, so the view never deletes the dragged row of the source column;
    // the board moves the task and rebuilds its columns.
    return false;
}

Qt::DropActions TaskColumnModel::supportedDropActions() const
{
    // Qt's default is a copy. Drag actions follow this value too unless overridden, so cards are
    // also offered as moves.
    return Qt::MoveAction;
}

Qt::ItemFlags TaskColumnModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
    // The invalid index stands for the space outside the cards; without the drop flag there, an
    // empty column could not receive any.
    if (!index.isValid())
        return base | Qt::ItemIsDropEnabled;
    return base | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

} // namespace ks::app
