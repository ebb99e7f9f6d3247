#pragma once
// Every task of the project in one checkable list, with a line edit for adding tasks. A row's
// check box completes or reopens its task; the editor and deletion act on the current row.

#include "desktop/boards/taskviewhooks.h"

#include <QPoint>
#include <QWidget>

class QLineEdit;
class QListView;

namespace ks::app {
class TaskListModel;
class Workspace;
}

namespace ks::desktop {

class TaskListPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TaskListPanel(QWidget* parent = nullptr);
    ~TaskListPanel() override;

    // The workspace is not owned; null empties the list.
    void setSession(app::Workspace* workspace);
    void refresh();
    // Replaces the modal steps (question, editor, context menu).
    void setHooks(TaskViewHooks hooks);

Q_SIGNALS:
    // After the panel added, edited or deleted a task (not after a tick in a check box).
    void tasksChanged();
    // A result for the status bar: an answer that was not applied because its task was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    void addTask();
    void editCurrentTask();
    void deleteCurrentTask();
    void showContextMenu(const QPoint& position);

    app::Workspace* workspace_ = nullptr;
    app::TaskListModel* model_;
    QLineEdit* newTaskEdit_;
    QListView* list_;
    TaskViewHooks hooks_ = TaskViewHooks::interactive();
};

} // namespace ks::desktop
