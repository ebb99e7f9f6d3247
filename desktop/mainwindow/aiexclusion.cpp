/*
 * Builds the context menu entry that keeps one object's content from the AI features, and does the
 * change behind it. The entry shows the object's flag and whether it may change; a click hands the
 * id, not the object, to the toggle, which looks the object up again before pushing a command.
 */
#include "desktop/mainwindow/aiexclusion.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/windowcontext.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace ks::desktop {

namespace {

QString trMenu(const char* text)
{
    // Texts are looked up under this fixed context, so a translation filed under another one is
    // not found.
    return QCoreApplication::translate("ks::desktop::CodexController", text);
}

} // namespace

void addAiExclusionAction(QMenu* menu, WindowContext& context, const core::ContentId& id)
{
    app::Workspace& workspace = context.workspace();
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
    // The id is copied because the caller's may be gone when the item is clicked; the context is
    // held by reference and must outlive the menu.
    QObject::connect(action, &QAction::triggered, menu,
                     [&context, id] { toggleAiExclusion(context, id); });
}

void toggleAiExclusion(WindowContext& context, const core::ContentId& id)
{
    if (id.isNull())
        return;
    app::Workspace& workspace = context.workspace();
    core::ContentObject* object = workspace.libraries().findObject(*workspace.project(), id);
    if (!object)
        return;
    if (!workspace.libraries().isObjectWritable(*workspace.project(), id)) {
        context.prompts->information(trMenu("Exclude from AI"),
                                     trMenu("This item is in a read-only library; its AI "
                                            "setting can't be changed here."));
        return;
    }
    // The new value comes from the object's flag, not from the action's check mark.
    workspace.undoStack().push(
        std::make_unique<core::SetAiExclusionCommand>(object, !object->aiExcluded()));
}

} // namespace ks::desktop
