#pragma once
// The flat task list: one row per task of the project, every board, open tasks first and
// the most urgent at the top, each row with a check box that completes or reopens its task
// through the undo stack. Rows hold ids only: an edit of a listed task shows at the next
// repaint, while added, removed and re-ordered tasks appear after refresh().

#include "core/id.h"

#include <QAbstractListModel>
#include <QModelIndex>
#include <QVariant>

#include <vector>

namespace ks::app {

class Workspace;

class TaskListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit TaskListModel(QObject* parent = nullptr);
    ~TaskListModel() override;

    // Inside one reset: stores the workspace (not owned; null empties the model) and
    // rebuilds the rows.
    void setTasks(Workspace* workspace);
    // Re-reads and re-sorts the rows from the current project.
    void refresh();

    // The id of the row, also when its task was deleted since the last refresh; null for
    // an invalid index or a row outside the list.
    core::ContentId taskIdAt(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the title, with "  (due yyyy-MM-dd)" when the task has a due date.
    // Check state: checked when done.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Check state only: pushes one command that completes (value 2) or reopens the task.
    // The row stays where it is until the next refresh.
    bool setData(const QModelIndex& index, const QVariant& value,
                 int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void rebuild();

    Workspace* workspace_ = nullptr;
    std::vector<core::ContentId> rows_;
};

} // namespace ks::app
