#pragma once
// Where the writer has sent work: one row per task on the board "Submissions", with the
// work, recipient, recipient type, dates and stage. Submissions are ordinary tasks.

#include "core/id.h"
#include "desktop/boards/taskviewhooks.h"

#include <QPoint>
#include <QWidget>

class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class SubmissionsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SubmissionsPanel(QWidget* parent = nullptr);
    ~SubmissionsPanel() override;

    // The workspace is not owned; null empties the table.
    void setSession(app::Workspace* workspace);
    void refresh();
    // Replaces the modal steps (question, editor, context menu).
    void setHooks(TaskViewHooks hooks);

Q_SIGNALS:
    // After the panel added, edited or deleted a submission.
    void tasksChanged();
    // A result for the status bar: an answer that was not applied because its task was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    void addSubmission();
    core::ContentId selectedTaskId() const;
    void editSelectedSubmission();
    void deleteSelectedSubmission();
    void showContextMenu(const QPoint& position);

    app::Workspace* workspace_ = nullptr;
    QLineEdit* newSubmissionEdit_;
    QStandardItemModel* model_;
    QTableView* table_;
    TaskViewHooks hooks_ = TaskViewHooks::interactive();
};

} // namespace ks::desktop
