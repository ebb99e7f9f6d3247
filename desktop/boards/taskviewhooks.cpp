#include "desktop/boards/taskviewhooks.h"

#include "desktop/boards/taskeditordialog.h"

#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace ks::desktop {

TaskViewHooks TaskViewHooks::interactive()
{
    TaskViewHooks hooks;
    hooks.confirm = [](QWidget* parent, const QString& title, const QString& text) {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    hooks.editTask = [](QWidget* parent, app::Workspace* workspace, core::ContentId taskId) {
        TaskEditorDialog dialog(workspace, taskId, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    hooks.askText = [](QWidget* parent, const QString& title,
                       const QString& label) -> std::optional<QString> {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };
    hooks.runMenu = [](QMenu& menu, const QPoint& globalPosition) {
        menu.exec(globalPosition);
    };
    return hooks;
}

} // namespace ks::desktop
