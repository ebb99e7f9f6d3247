#pragma once
// The arrangement of the main window's docks: the Windows menu's panel toggles, "Show All
// Panels" and "Reset Layout", named perspectives (saved arrangements the user switches
// between), distraction-free mode, and the window geometry and dock state kept between runs.

#include "desktop/mainwindow/windowcontroller.h"

#include <QByteArray>
#include <QStringList>

class QMenu;
class QShortcut;

namespace ks::desktop {

class LayoutController : public WindowController
{
    Q_OBJECT

public:
    // Made once every dock exists. Files a toggle for every dock ("window.panel." and the
    // dock's object name).
    explicit LayoutController(WindowContext& context);
    ~LayoutController() override;

    // The arrangement of this moment (every dock and tool bar built) becomes the default
    // layout that "Reset Layout" and a refused stored state return to.
    void captureDefaultLayout();

    // The ids of the dock toggles, in the order of the docks' object names.
    QStringList panelToggleIds() const;
    QByteArray defaultLayout() const { return defaultLayout_; }

    void saveWindowState();
    // The stored geometry and dock state; a state the docks refuse leaves the default layout.
    void restoreWindowState();
    void resetLayout();
    // The stored perspectives, or the default ones when none is stored.
    void loadPerspectives();
    void seedDefaultPerspectives();
    void saveCurrentPerspective();
    void deletePerspective();
    void rebuildPerspectivesMenu();
    void toggleDistractionFreeMode();
    bool isDistractionFree() const { return distractionFree_; }

private:
    QByteArray defaultLayout_;
    QByteArray layoutBeforeDistractionFree_;
    bool distractionFree_ = false;
    QShortcut* leaveDistractionFree_ = nullptr;
    QMenu* perspectivesMenu_ = nullptr;
};

} // namespace ks::desktop
