#pragma once
// The kanban board: the tasks of one board as a row of columns, one per status. Cards are
// added by title, moved by drag and drop or the context menu, edited in the task editor and
// deleted. Every change is one undoable command, after which the board rebuilds itself and
// emits tasksChanged.

#include "core/id.h"
#include "desktop/boards/taskviewhooks.h"

#include <QPoint>
#include <QSet>
#include <QString>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QListView;

namespace ks::app {
class TaskColumnModel;
class Workspace;
}

namespace ks::desktop {

class KanbanBoard : public QWidget
{
    Q_OBJECT

public:
    explicit KanbanBoard(QWidget* parent = nullptr);
    ~KanbanBoard() override;

    // The workspace is not owned; null empties the board.
    void setSession(app::Workspace* workspace);
    // Refills the board chooser and rebuilds the columns from the project.
    void refresh();
    // Replaces the modal steps (question, editor, text input, context menu).
    void setHooks(TaskViewHooks hooks);

Q_SIGNALS:
    // After every change the board made to the project (add, delete, accepted edit, move);
    // the receiver refreshes the other task views.
    void tasksChanged();
    // A result for the status bar: an answer that was not applied because its task was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    // Hands the shared task steps a way to tell of a task deleted under a dialog.
    TaskGoneReport reportGone()
    {
        return [this](const QString& message) { Q_EMIT statusMessage(message); };
    }
    void addCard(const QString& status, const QString& text);
    QWidget* buildColumn(const QString& status);
    void deleteTask(core::ContentId id);
    void editTask(core::ContentId id);
    void moveTask(core::ContentId id, const QString& toStatus, int row);
    void moveToColumnEnd(core::ContentId id, const QString& toStatus);
    void rebuildColumns();
    void reloadBoardChooser();
    void showCardMenu(QListView* view, app::TaskColumnModel* model, const QString& status,
                      const QPoint& position);
    void afterChange();

    app::Workspace* workspace_ = nullptr;
    QString currentBoard_;
    QComboBox* boardChooser_;
    QHBoxLayout* columnsRow_;
    QSet<QString> collapsedCards_;
    TaskViewHooks hooks_ = TaskViewHooks::interactive();
};

} // namespace ks::desktop
