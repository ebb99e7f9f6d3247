#pragma once
// The open tasks that have a due date, grouped as overdue, today, this week and later. From
// a task the user opens the editor, jumps to the object it is about, or deletes it.

#include "core/id.h"
#include "desktop/boards/taskviewhooks.h"

#include <QPoint>
#include <QWidget>

class QStackedWidget;
class QTreeWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class AgendaPanel : public QWidget
{
    Q_OBJECT

public:
    explicit AgendaPanel(QWidget* parent = nullptr);
    ~AgendaPanel() override;

    // The workspace is not owned; null shows the empty state.
    void setSession(app::Workspace* workspace);
    // Rebuilds the groups against today's date.
    void refresh();
    // Replaces the modal steps (question, editor, context menu).
    void setHooks(TaskViewHooks hooks);

Q_SIGNALS:
    // After the panel edited or deleted a task.
    void tasksChanged();
    // Asks the main window to open the object a task is about.
    void navigateRequested(ks::core::ContentId id);
    // A result for the status bar: an answer that was not applied because its task was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    core::ContentId selectedTaskId() const;
    void editSelectedTask();
    void deleteSelectedTask();
    void goToLinkedObject();
    void showContextMenu(const QPoint& position);

    app::Workspace* workspace_ = nullptr;
    QTreeWidget* tree_;
    QStackedWidget* pages_;
    TaskViewHooks hooks_ = TaskViewHooks::interactive();
};

} // namespace ks::desktop
