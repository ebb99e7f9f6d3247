#pragma once
// Opening objects: every panel's request to show something (an embed clicked in the editor,
// a pinned item, a scene in the pacing chart, a search result) ends in openObject, which
// picks the panel for the object's kind and brings its dock to the front. Entities are
// shown by navigateToEntity, which selects them in the codex tree.

#include "desktop/mainwindow/windowcontroller.h"

namespace ks::desktop {

class NavigationController : public WindowController
{
    Q_OBJECT

public:
    // Connects the open requests of every panel (objectActivated, sceneActivated, ...).
    explicit NavigationController(WindowContext& context);

    // Any object of the project or of a mounted library; an unknown id does nothing.
    void openObject(const core::ContentId& id);
    void navigateToEntity(const core::ContentId& id);

private:
    void showLibraryDocument(const core::ContentId& id);
};

} // namespace ks::desktop
