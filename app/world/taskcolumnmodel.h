#pragma once
// One column of a kanban board: the tasks of one board with one status, in board order.
// The row ids are read at reload; titles, dates and descriptions are read from the project
// whenever a view asks, so an edited title shows at the next repaint and a deleted task
// shows as an empty row until the next reload.
//
// The model is the drag source and drop target of task cards, but never moves a task
// itself: a drop emits moveRequested and is refused, and the board pushes the move and
// rebuilds its columns.

#include "core/id.h"

#include <QAbstractListModel>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QMimeData;

namespace ks::app {

class Workspace;

class TaskColumnModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        DueDateRole = Qt::UserRole + 1,     // QDate, invalid when the task has none
        DescriptionRole = Qt::UserRole + 2, // QString
        TaskIdRole = Qt::UserRole + 3,      // the id as text without braces
    };

    // The drag payload: one task id as 36 lower-case characters without braces.
    static QString mimeType();

    explicit TaskColumnModel(QObject* parent = nullptr);
    ~TaskColumnModel() override;

    // Inside one reset: stores the three values and re-reads the rows. The workspace is not
    // owned and must outlive its use here.
    void reload(Workspace* workspace, const QString& board, const QString& status);

    const QString& board() const { return board_; }
    const QString& status() const { return status_; }
    // The id of the row, also when its task was deleted since the last reload; null for an
    // invalid index or a row outside the column.
    core::ContentId taskIdAt(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // A card was dropped on this column. toStatus is this column's status; row is the
    // target row, -1 for the end of the column.
    void moveRequested(ks::core::ContentId taskId, QString toStatus, int row);

private:
    void rebuild();

    Workspace* workspace_ = nullptr;
    QString board_;
    QString status_;
    std::vector<core::ContentId> taskIds_;
};

} // namespace ks::app
