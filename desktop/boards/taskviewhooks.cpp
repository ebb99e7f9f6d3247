/*
 * Provides the default modal steps and the two flows the task views share, deleting and editing.
 * Both flows check their input, note the task's title, run the modal step, and look the task up
 * again before going on. The second lookup is needed because a modal loop keeps handling events,
 * so the task may be gone when it ends.
 */
#include "desktop/boards/taskviewhooks.h"

#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/task.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/boards/taskeditordialog.h"
#include "desktop/frame/lookupagain.h"

#include <QDialog>

#include <memory>

namespace ks::desktop {

TaskViewHooks TaskViewHooks::interactive()
{
    TaskViewHooks hooks;
    hooks.confirm = askYesOrNo;
    hooks.editTask = [](QWidget* parent, app::Workspace* workspace, core::ContentId taskId) {
        TaskEditorDialog dialog(workspace, taskId, parent);
        // The dialog pushes its changes while it is being accepted, so they are on the undo stack
        // before this returns.
        return dialog.exec() == QDialog::Accepted;
    };
    hooks.askText = [](QWidget* parent, const QString& title, const QString& label) {
        return askTextLine(parent, title, label);
    };
    hooks.runMenu = execMenuAt;
    return hooks;
}

namespace {

QString taskTitle(app::Workspace* workspace, core::ContentId taskId)
{
    const core::Task* task = findAgain<core::Task>(workspace, taskId);
    return task ? task->title() : QString();
}

} // namespace

bool removeTaskIfConfirmed(const TaskViewHooks& hooks, QWidget* parent,
                           app::Workspace* workspace, core::ContentId taskId,
                           const QString& title, const QString& question,
                           const TaskGoneReport& gone)
{
    if (!workspace || !workspace->project() || taskId.isNull())
        return false;
    // Read before the question opens, because a task deleted in the meantime has no title left to
    // name in the report.
    const QString name = taskTitle(workspace, taskId);
    if (!hooks.confirm(parent, title, question))
        return false;
    if (!findAfterDialog<core::Task>(workspace, taskId, name, gone))
        return false;
    // The command is given the id rather than the pointer found above, and the undo stack receives
    // it as a single step.
    workspace->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace->project(), taskId));
    return true;
}

bool editTaskThroughHooks(const TaskViewHooks& hooks, QWidget* parent,
                          app::Workspace* workspace, core::ContentId taskId,
                          const TaskGoneReport& gone)
{
    if (!workspace || !workspace->project() || taskId.isNull())
        return false;
    const QString name = taskTitle(workspace, taskId);
    // The editor looks the task up again itself when it applies the changes.
    if (!hooks.editTask(parent, workspace, taskId))
        return false;
    // A confirmed edit still counts as failed if the task is gone, so callers do not announce a
    // change that was not made.
    if (!findAfterDialog<core::Task>(workspace, taskId, name, gone))
        return false;
    return true;
}

} // namespace ks::desktop
