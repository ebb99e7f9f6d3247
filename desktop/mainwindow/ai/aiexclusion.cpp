/*
 * Changes the settings an object carries beside its content: its AI exclusion, tags and
 * visibility. The three editing functions go through editableObject(), which looks the object up
 * by id at the moment of the action and stops when it is unknown or read-only. The AI flag is then
 * flipped by a command pushed here, while tags and visibility are left to a dialog. The menu entry
 * only shows the current state and calls the toggle.
 */
#include "desktop/mainwindow/ai/aiexclusion.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/codex/visibilitydialogs.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/windowcontext.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>

namespace ks::desktop {

namespace {

QString trMenu(const char* text)
{
    return QCoreApplication::translate("ks::desktop::CodexController", text);
}

// The object when it may be edited; null for an unknown id, and null after telling the user
// (title, text) for an object of a read-only library.
core::ContentObject* editableObject(WindowContext& context, const core::ContentId& id,
                                    const QString& title, const QString& readOnlyText)
{
    if (id.isNull())
        return nullptr;
    app::Workspace& workspace = context.workspace();
    // The project is dereferenced unchecked, so one must be open. The lookup comes before the
    // write check so that an unknown id ends silently instead of being reported as read-only.
    core::ContentObject* object = workspace.libraries().findObject(*workspace.project(), id);
    if (!object)
        return nullptr;
    if (!workspace.libraries().isObjectWritable(*workspace.project(), id)) {
        context.prompts->information(title, readOnlyText);
        return nullptr;
    }
    return object;
}

// Runs the dialog, which pushes its own command, over an editable object.
template <typename Dialog>
void editInDialog(WindowContext& context, const core::ContentId& id, const QString& title,
                  const QString& readOnlyText)
{
    core::ContentObject* object = editableObject(context, id, title, readOnlyText);
    if (!object)
        return;
    // The dialog holds a raw pointer to the object, which must therefore stay alive until the
    // dialog closes.
    Dialog dialog(object, &context.workspace(), context.window);
    // The hook is optional; without one the dialog runs its own modal loop. The result is not
    // needed, since an accepted change is already on its way through the dialog's command.
    if (context.prompts->runDialog)
        context.prompts->runDialog(dialog);
    else
        dialog.exec();
}

} // namespace

void addAiExclusionAction(QMenu* menu, WindowContext& context, const core::ContentId& id)
{
    app::Workspace& workspace = context.workspace();
    // Const access is enough here, as building the menu only reads the object.
    const core::ContentObject* object =
        std::as_const(workspace.libraries()).findObject(*workspace.project(), id);
    if (!object)
        return;
    QAction* action = menu->addAction(trMenu("Exclude from AI"));
    action->setCheckable(true);
    action->setChecked(object->aiExcluded());
    action->setEnabled(workspace.libraries().isObjectWritable(*workspace.project(), id));
    action->setToolTip(trMenu("Withhold this item's content from all AI features (the agent, "
                              "the semantic index, and consistency checks)"));
    // The id is copied but the context is held by reference, so it must outlive the menu. Using
    // triggered means that setChecked() above cannot set off a toggle.
    QObject::connect(action, &QAction::triggered, menu,
                     [&context, id] { toggleAiExclusion(context, id); });
}

void toggleAiExclusion(WindowContext& context, const core::ContentId& id)
{
    core::ContentObject* object =
        editableObject(context, id, trMenu("Exclude from AI"),
                       trMenu("This item is in a read-only library; its AI setting can't be "
                              "changed here."));
    if (!object)
        return;
    // The new value comes from the object and not from the action's check mark: an excluded object
    // gets false, any other gets true.
    context.workspace().undoStack().push(
        std::make_unique<core::SetAiExclusionCommand>(object, !object->aiExcluded()));
}

void editObjectTags(WindowContext& context, const core::ContentId& id)
{
    editInDialog<ObjectTagsDialog>(context, id, trMenu("Tags"),
                                   trMenu("This item is in a read-only library; its tags "
                                          "can't be changed here."));
}

void editObjectVisibility(WindowContext& context, const core::ContentId& id)
{
    editInDialog<ObjectVisibilityDialog>(context, id, trMenu("Visibility"),
                                         trMenu("This item is in a read-only library; its "
                                                "visibility can't be changed here."));
}

} // namespace ks::desktop
