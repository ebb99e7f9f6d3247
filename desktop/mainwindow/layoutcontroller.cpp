/*
 * Manages which panels show and how they are arranged: toggle actions, the saved window state,
 * named perspectives and distraction-free mode. The constructor makes a toggle for each dock
 * present at that moment, so the docks must exist before it runs. captureDefaultLayout has to come
 * before restoreWindowState and resetLayout, which both fall back on the layout it stores.
 * Perspectives live in the dock manager and are written to the settings after each change made
 * here, while the menu follows the manager's change signal.
 */
#include "desktop/mainwindow/layoutcontroller.h"

#include "app/storage/settings.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QAction>
#include <QDockWidget>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// Shared by the constructor and panelToggleIds, so that the ids listed are the ids registered: the
// dock "Editor" has "window.panel.Editor".
const QString panelPrefix = u"window.panel."_s;

} // namespace

LayoutController::LayoutController(WindowContext& windowContext) : WindowController(windowContext)
{
    DockManager& docks = *windowContext.docks;
    // In ascending order of object name, compared by UTF-16 code units.
    const auto& map = docks.dockWidgetsMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QAction* toggle = it.value()->toggleViewAction();
        toggle->setToolTip(tr("Show or hide the %1 panel").arg(it.value()->windowTitle()));
        windowContext.actions->add(panelPrefix + it.key(), toggle);
    }
    addAction(u"window.showAll"_s, tr("Show &All Panels"),
              tr("Reopen every panel that is currently closed"),
              [this] { context().docks->showAll(); });
    addAction(u"window.resetLayout"_s, tr("&Reset Layout"),
              tr("Restore the default panel arrangement"), [this] { resetLayout(); });
    QAction* distractionFree =
        addAction(u"window.distractionFree"_s, tr("&Distraction-Free Mode"),
                  tr("Hide everything but the editor and go full-screen (F11; Esc to exit)"),
                  [this] { toggleDistractionFreeMode(); });
    distractionFree->setCheckable(true);
    distractionFree->setShortcut(QKeySequence(Qt::Key_F11));
    if (QWidget* shown = window()) {
        // Also on the window, so F11 works while the menu bar is hidden.
        shown->addAction(distractionFree);
        // Escape has its own shortcut, enabled only during distraction-free mode; left on, it
        // would take Escape from other uses in the window.
        leaveDistractionFree_ = new QShortcut(QKeySequence(Qt::Key_Escape), shown);
        leaveDistractionFree_->setEnabled(false);
        connect(leaveDistractionFree_, &QShortcut::activated, this,
                [this] { toggleDistractionFreeMode(); });
    }
    perspectivesMenu_ = new QMenu(tr("&Perspectives"), window());
    perspectivesMenu_->setToolTip(
        tr("Switch between saved dock-layout perspectives, or save the current one"));
    perspectivesMenu_->setToolTipsVisible(true);
    windowContext.actions->add(u"window.perspectives"_s, perspectivesMenu_->menuAction());
    // Saving and deleting a perspective do not rebuild the menu themselves; they rely on this
    // signal.
    connect(&docks, &DockManager::perspectiveListChanged, this,
            [this] { rebuildPerspectivesMenu(); });
}

LayoutController::~LayoutController() = default;

void LayoutController::captureDefaultLayout()
{
    defaultLayout_ = context().docks->saveState(0);
}

// Gives the ids in the order of the dock map, the same order in which the constructor registered
// the toggles.
QStringList LayoutController::panelToggleIds() const
{
    QStringList ids;
    for (const QString& name : context().docks->dockWidgetsMap().keys())
        ids << panelPrefix + name;
    return ids;
}

// Geometry and dock state are binary, so they are stored as Base64 text, which restoreWindowState
// decodes. Without a window only the dock state is saved.
void LayoutController::saveWindowState()
{
    app::Settings& settings = *context().settings;
    if (QWidget* shown = window())
        settings.setValue(u"window/geometry",
                          QString::fromLatin1(shown->saveGeometry().toBase64()));
    settings.setValue(u"window/dockState",
                      QString::fromLatin1(context().docks->saveState(0).toBase64()));
}

void LayoutController::restoreWindowState()
{
    app::Settings& settings = *context().settings;
    if (const auto geometry = settings.value(u"window/geometry"); geometry && window())
        window()->restoreGeometry(QByteArray::fromBase64(geometry->toLatin1()));
    if (const auto state = settings.value(u"window/dockState")) {
        // A state the dock manager rejects gives way to the default layout. With no stored state
        // at all, the current arrangement stays.
        if (!context().docks->restoreState(QByteArray::fromBase64(state->toLatin1()), 0))
            context().docks->restoreState(defaultLayout_, 0);
    }
}

void LayoutController::resetLayout()
{
    // The arrangement comes first and showAll after it, so that panels the restored layout leaves
    // closed are opened too.
    context().docks->restoreState(defaultLayout_, 0);
    context().docks->showAll();
}

void LayoutController::loadPerspectives()
{
    context().docks->loadPerspectives(*context().settings);
    // Seeding depends only on the list being empty after loading, so existing perspectives are
    // never mixed with the ready-made ones.
    if (context().docks->perspectiveNames().isEmpty())
        seedDefaultPerspectives();
    // Called directly so that the menu is filled even if loading reported no change.
    rebuildPerspectivesMenu();
}

void LayoutController::seedDefaultPerspectives()
{
    // Each ready-made arrangement keeps open only the docks of its kind of work.
    const std::pair<QString, QStringList> defaults[] = {
        {u"Writing"_s,
         {u"Editor"_s, u"Codex"_s, u"Documents"_s, u"Inspector"_s, u"Document Info"_s}},
        {u"Planning"_s,
         {u"Editor"_s, u"Corkboard"_s, u"Outline"_s, u"Board"_s, u"Submissions"_s, u"Agenda"_s,
          u"Timeline"_s, u"Maps"_s, u"Goals"_s, u"Sprint"_s}},
        {u"Editing"_s,
         {u"Editor"_s, u"Style"_s, u"Conflicts"_s, u"Statistics"_s, u"Pacing"_s,
          u"POV Balance"_s, u"Tension"_s, u"Comments"_s}},
    };
    DockManager& docks = *context().docks;
    // The saved state covers the docks of the areas; which docks are closed covers them all.
    const QByteArray current = docks.saveState(0);
    // isHidden asks whether the dock itself was hidden; isVisible would also be false for open
    // docks in a window not yet shown.
    QStringList closed;
    for (QDockWidget* dock : docks.dockWidgetsMap())
        if (dock->isHidden())
            closed << dock->objectName();
    // A perspective records the docks as they stand, so each one is staged for real before it is
    // added. For "Writing", the five docks named stay visible and every other dock is hidden.
    for (const auto& [name, open] : defaults) {
        for (QDockWidget* dock : docks.dockWidgetsMap())
            dock->setVisible(open.contains(dock->objectName()));
        docks.addPerspective(name);
    }
    // Undoes the staging in two steps: the saved state first, then the visibility of each dock
    // from the closed list, which also reaches docks the state does not cover. In the other order
    // the restored state could override the list.
    docks.restoreState(current, 0);
    for (QDockWidget* dock : docks.dockWidgetsMap())
        dock->setVisible(!closed.contains(dock->objectName()));
    docks.savePerspectives(*context().settings);
}

void LayoutController::saveCurrentPerspective()
{
    // A cancelled prompt or a name of spaces ends up empty, and nothing is saved.
    const QString name =
        prompts().text(tr("Save Perspective"), tr("Perspective name:")).trimmed();
    if (name.isEmpty())
        return;
    context().docks->addPerspective(name);
    context().docks->savePerspectives(*context().settings);
}

void LayoutController::deletePerspective()
{
    const QStringList names = context().docks->perspectiveNames();
    if (names.isEmpty())
        return;
    const QString name = prompts().item(tr("Delete Perspective"), tr("Perspective:"), names);
    if (name.isEmpty())
        return;
    // Removed from the dock manager first, then the remaining set is written, so the deletion
    // lasts beyond this session.
    context().docks->removePerspective(name);
    context().docks->savePerspectives(*context().settings);
}

// Rebuilds from nothing each time, so the entries match the manager's names. The save and delete
// entries come after the perspectives and are recreated as well.
void LayoutController::rebuildPerspectivesMenu()
{
    perspectivesMenu_->clear();
    const QStringList names = context().docks->perspectiveNames();
    for (const QString& name : names) {
        QAction* open = perspectivesMenu_->addAction(name);
        open->setToolTip(tr("Switch to the \"%1\" dock layout").arg(name));
        // The name is captured by copy because the callback outlives both the loop and the list.
        connect(open, &QAction::triggered, this,
                [this, name] { context().docks->openPerspective(name); });
    }
    if (!names.isEmpty())
        perspectivesMenu_->addSeparator();
    QAction* save = perspectivesMenu_->addAction(tr("&Save Current Layout As…"));
    save->setToolTip(tr("Save the current panel arrangement as a named perspective"));
    connect(save, &QAction::triggered, this, [this] { saveCurrentPerspective(); });
    QAction* remove = perspectivesMenu_->addAction(tr("&Delete Perspective…"));
    // With no perspectives the entry stays in the menu but disabled, matching the early return in
    // deletePerspective.
    remove->setEnabled(!names.isEmpty());
    connect(remove, &QAction::triggered, this, [this] { deletePerspective(); });
}

void LayoutController::toggleDistractionFreeMode()
{
    auto* shown = qobject_cast<QMainWindow*>(window());
    DockManager& docks = *context().docks;
    // Flipped first, so everything below reads the flag as the mode being entered.
    distractionFree_ = !distractionFree_;
    if (distractionFree_) {
        // Must be taken before the docks are hidden, or leaving the mode would restore the hidden
        // arrangement.
        layoutBeforeDistractionFree_ = docks.saveState(0);
        for (QDockWidget* dock : docks.dockWidgetsMap())
            if (dock->objectName() != u"Editor"_s)
                dock->hide();
        if (shown) {
            shown->menuBar()->hide();
            shown->statusBar()->hide();
            shown->showFullScreen();
        }
    } else {
        if (shown) {
            shown->menuBar()->show();
            shown->statusBar()->show();
            shown->showNormal();
        }
        // Brings back the arrangement from the moment the mode was entered; dock changes made
        // during the mode are not kept.
        docks.restoreState(layoutBeforeDistractionFree_, 0);
    }
    if (leaveDistractionFree_)
        leaveDistractionFree_->setEnabled(distractionFree_);
    // Escape reaches this method without going through the action, so the check mark is set here
    // to match the mode. Signals are blocked so that the correction is not announced as another
    // toggle.
    if (QAction* action = context().actions->action(u"window.distractionFree"_s)) {
        const QSignalBlocker blocker(action);
        action->setChecked(distractionFree_);
    }
}

} // namespace ks::desktop
