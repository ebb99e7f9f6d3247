/*
 * Gives controllers short ways to the shared context and to the registries behind it. Project and
 * undo stack are fetched through the workspace on each call, so a replaced project is picked up
 * without any update here. Actions come first and shortcuts second, because a shortcut is attached
 * to an action looked up by its id.
 */
#include "desktop/mainwindow/windowcontroller.h"

#include "app/frame/shortcutregistry.h"
#include "app/storage/workspace.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/projectsession.h"

#include <QAction>
#include <QColorDialog>
#include <QDialog>
#include <QKeySequence>
#include <QMainWindow>

#include <utility>

namespace ks::desktop {

WindowController::WindowController(WindowContext& context) : context_(context) {}

WindowController::~WindowController() = default;

core::Project& WindowController::project() const
{
    return *workspace().project();
}

core::UndoStack& WindowController::undoStack() const
{
    return workspace().undoStack();
}

QWidget* WindowController::window() const
{
    return context_.window;
}

void WindowController::showStatus(const QString& text, int timeoutMs) const
{
    context_.showStatus(text, timeoutMs);
}

int WindowController::runDialog(QDialog& dialog) const
{
    // A context without prompts, or prompts without a runDialog function, falls back to the
    // dialog's own modal loop.
    return context_.prompts && context_.prompts->runDialog ? context_.prompts->runDialog(dialog)
                                                           : dialog.exec();
}

QColor WindowController::askColour(const QColor& initial, const QString& title) const
{
    QColorDialog dialog(initial, window());
    dialog.setWindowTitle(title);
    // Every outcome but acceptance gives a default QColor, which is invalid, so callers test
    // isValid() rather than compare with the initial colour.
    if (runDialog(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedColor();
}

QAction* WindowController::addAction(const QString& id, const QString& text,
                                     const QString& toolTip, std::function<void()> operation)
{
    QAction* action = context_.actions->create(id, text, toolTip);
    // The controller is the connection's receiver, so Qt drops the connection when the controller
    // is destroyed and an action that lives longer no longer runs the operation.
    if (operation)
        connect(action, &QAction::triggered, this,
                [operation = std::move(operation)] { operation(); });
    return action;
}

void WindowController::registerShortcut(const QString& id, const QString& label,
                                        const QKeySequence& keys)
{
    // Shortcuts are optional in the context; the action registry is not, and is used unchecked
    // below.
    if (!context_.shortcuts)
        return;
    if (QAction* action = context_.actions->require(id))
        context_.shortcuts->registerAction(id, label, action, keys);
}

void WindowController::registerShortcut(const QString& id, const QString& label,
                                        QKeySequence::StandardKey key,
                                        const QKeySequence& otherwise)
{
    // A standard key the platform does not bind gives an empty sequence, which is what selects the
    // fallback.
    const QKeySequence platform(key);
    registerShortcut(id, label, platform.isEmpty() ? otherwise : platform);
}

} // namespace ks::desktop
