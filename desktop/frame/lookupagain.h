#pragma once
// A modal dialog, a message box, a menu or anything else that runs a nested event loop lets
// the project be reloaded from disk or an object be deleted while it is open: the server and
// other programs edit the same files, and the window adopts their changes at once. So a
// handler keeps no pointer into the project across a dialog. It keeps the object's id, looks
// the object up again when the dialog returns and applies the answer to the object as it is
// then; when the object is gone it tells the writer and changes nothing.

#include "app/storage/workspace.h"
#include "core/id.h"
#include "core/project.h"

#include <QString>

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

} // namespace ks::desktop
