#pragma once
// A modal dialog, a message box, a menu or anything else that runs a nested event loop lets
// the project be reloaded from disk or an object be deleted while it is open: the server and
// other programs edit the same files, and the window adopts their changes at once. So a
// handler keeps no pointer into the project across a dialog. It keeps the object's id, looks
// the object up again when the dialog returns and applies the answer to the object as it is
// then; when the object is gone it tells the writer and changes nothing.
//
// The steps below tell the writer through a function given the message: a controller's
// status bar, or a panel's statusMessage signal (statusOf), which the window shows there.

#include "app/storage/workspace.h"
#include "core/id.h"
#include "core/project.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <vector>

namespace ks::desktop {

// The object with this id in the workspace's project now; null without a workspace, for a
// null id, or when the project holds no such object (of that kind) any more.
template <typename T>
T* findAgain(app::Workspace* workspace, const core::ContentId& id)
{
    if (!workspace || id.isNull())
        return nullptr;
    return workspace->project()->findAs<T>(id);
}

// The status message for an object deleted while a dialog about it was open; the name as it
// was shown in the dialog.
QString goneWhileAskingMessage(const QString& name);
// The same for a part of an object (a pin of a map, a row of a list) that was changed or
// deleted meanwhile, so the answer may no longer be about it.
QString changedWhileAskingMessage(const QString& name);

// Tells the writer through the panel's statusMessage signal.
template <typename Panel>
auto statusOf(Panel* panel)
{
    return [panel](const QString& message) { Q_EMIT panel->statusMessage(message); };
}

// Whether what a dialog was about (an object, a category, an entry of a list) is still there
// now that it has returned; when it is not, the writer is told, under the name the dialog
// showed, that it was deleted meanwhile.
template <typename Tell>
bool stillThereAfterDialog(bool there, const QString& name, Tell&& tell)
{
    if (!there)
        tell(goneWhileAskingMessage(name));
    return there;
}

// The object a dialog was about, looked up again by id once it has returned: null, and the
// writer told, when it is gone.
template <typename T, typename Tell>
T* findAfterDialog(app::Workspace* workspace, const core::ContentId& id, const QString& name,
                   Tell&& tell)
{
    T* found = findAgain<T>(workspace, id);
    stillThereAfterDialog(found != nullptr, name, tell);
    return found;
}

// Whether the part of the object found again that the answer is about (a pin, a snapshot,
// the sheet shown) is still as the dialog showed it; when it is not, the writer is told that
// it was changed or deleted meanwhile.
template <typename Tell>
bool unchangedAfterDialog(bool unchanged, const QString& name, Tell&& tell)
{
    if (!unchanged)
        tell(changedWhileAskingMessage(name));
    return unchanged;
}

// The same for an entry of a list: still at its index and equal to the one shown.
template <typename Item, typename Tell>
bool sameEntryAfterDialog(const std::vector<Item>& entries, int index, const Item& shown,
                          const QString& name, Tell&& tell)
{
    const bool same = index >= 0 && std::size_t(index) < entries.size()
                      && entries[std::size_t(index)] == shown;
    return unchangedAfterDialog(same, name, tell);
}

} // namespace ks::desktop
