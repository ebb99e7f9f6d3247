#include "desktop/boards/taskviewhooks.h"

#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/boards/modalprompts.h"
#include "desktop/boards/taskeditordialog.h"

#include <QDialog>

#include <memory>

namespace ks::desktop {

TaskViewHooks TaskViewHooks::interactive()
{
    TaskViewHooks hooks;
    hooks.confirm = askYesOrNo;
    hooks.editTask = [](QWidget* parent, app::Workspace* workspace, core::ContentId taskId) {
        TaskEditorDialog dialog(workspace, taskId, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    hooks.askText = [](QWidget* parent, const QString& title, const QString& label) {
        return askTextLine(parent, title, label);
    };
    hooks.runMenu = execMenuAt;
    return hooks;
}

bool removeTaskIfConfirmed(const TaskViewHooks& hooks, QWidget* parent,
                           app::Workspace* workspace, core::ContentId taskId,
                           const QString& title, const QString& question)
{
    if (!workspace || !workspace->project() || taskId.isNull())
        return false;
    if (!hooks.confirm(parent, title, question))
        return false;
    workspace->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace->project(), taskId));
    return true;
}

} // namespace ks::desktop
