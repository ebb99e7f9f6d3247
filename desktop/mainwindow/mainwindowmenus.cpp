// The menu bar and the primary tool bar. Each menu is a list of action ids; the controllers
// file the actions, so a menu shows exactly the action a tool bar or a shortcut triggers. A
// separator is "-". An id that no controller filed stops the program the first time the
// window is built.

#include "desktop/mainwindow/mainwindow.h"

#include "desktop/frame/icons.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/layoutcontroller.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// Two entries, file.import and file.export, are no ordinary commands: they are the menu actions of
// submenus that buildMainMenus makes and files itself, so these ids resolve only after it has done
// so. Moving either id within this list moves the whole submenu.
const QStringList fileMenu{
    u"file.open"_s,           u"file.openFolder"_s,     u"file.newProject"_s,
    u"file.recent"_s,         u"file.quickOpen"_s,      u"file.save"_s,
    u"file.saveAs"_s,         u"file.saveAsFolder"_s,   u"file.saveAsTemplate"_s,
    u"file.saveAsContentPack"_s, u"file.applyContentPack"_s, u"file.backup"_s,
    u"file.externalChanges"_s, u"-"_s,                  u"file.mountedLibraries"_s,
    u"file.manageAudiences"_s, u"file.openPdf"_s,       u"-"_s,
    u"file.import"_s,         u"file.export"_s};

// The separator sets the folder conversion apart from the imports above it.
const QStringList importMenu{u"import.screenplay"_s, u"import.plainText"_s,
                             u"import.obsidian"_s,   u"import.ywriter"_s,
                             u"import.scrivener"_s,  u"import.docx"_s,
                             u"import.notion"_s,     u"import.manuskript"_s,
                             u"-"_s,                 u"import.convertFolder"_s};

const QStringList exportMenu{u"export.screenplay"_s, u"export.manuscript"_s,
                             u"export.website"_s, u"export.healthReport"_s};

// The prefix of an id does not decide its menu: the two nav ids sit here among the edit ids. Undo,
// redo and find are also listed in primaryToolBar, so renaming one of them means changing both
// lists.
const QStringList editMenu{u"edit.undo"_s,        u"edit.redo"_s,   u"-"_s,
                           u"edit.find"_s,        u"edit.replace"_s, u"edit.findInProject"_s,
                           u"-"_s,                u"nav.nextMention"_s,
                           u"nav.previousMention"_s, u"-"_s,         u"edit.preferences"_s};

const QStringList aiMenu{u"ai.settings"_s,     u"ai.personas"_s,     u"ai.commands"_s,
                         u"-"_s,               u"ai.buildIndex"_s,   u"ai.askWorld"_s,
                         u"ai.similar"_s,      u"ai.semanticSearch"_s, u"ai.generateCodex"_s,
                         u"ai.agent"_s,        u"ai.image"_s,        u"ai.speech"_s,
                         u"-"_s,               u"ai.applyCommand"_s, u"ai.batch"_s,
                         u"ai.chain"_s,        u"-"_s,               u"ai.tokenUsage"_s};

// After the panel toggles, which follow the docks.
const QStringList windowsMenu{u"-"_s,
                              u"window.showAll"_s,
                              u"window.resetLayout"_s,
                              u"window.distractionFree"_s,
                              u"window.typewriter"_s,
                              u"window.focusMode"_s,
                              u"window.pageView"_s,
                              u"-"_s,
                              u"window.zoomIn"_s,
                              u"window.zoomOut"_s,
                              u"window.resetZoom"_s,
                              u"-"_s,
                              u"window.perspectives"_s,
                              u"-"_s,
                              u"window.theme"_s,
                              u"window.language"_s};

const QStringList helpMenu{u"help.welcome"_s,  u"help.tour"_s,  u"help.checkForUpdates"_s,
                           u"help.mcpSetup"_s, u"help.shortcuts"_s, u"-"_s,
                           u"help.about"_s,    u"help.aboutQt"_s};

// The primary tool bar: each button with its glyph, hidden in the menus.
const std::pair<QString, int> primaryToolBar[] = {
    {u"file.newProject"_s, ui::NewProject}, {u"file.open"_s, ui::Open},
    {u"file.save"_s, ui::Save},             {u"-"_s, 0},
    {u"edit.undo"_s, ui::Undo},             {u"edit.redo"_s, ui::Redo},
    {u"-"_s, 0},                            {u"edit.find"_s, ui::Find}};

} // namespace

// Builds the File and Edit menus and then the tool bar. addMenu appends to the menu bar, so the
// order in which the window calls its menu builders is the order the user sees. The ids listed for
// both menus and the tool bar must be filed by then, apart from the two submenus filed here.
void MainWindow::buildMainMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    // A QMenu does not show the tool tips of its actions by default, so each menu built here turns
    // them on.
    file->setToolTipsVisible(true);
    // The submenu is made on its own rather than with file->addMenu, because its place comes from
    // the id in fileMenu. The window is its parent and deletes it.
    auto* import = new QMenu(tr("&Import"), this);
    import->setToolTip(tr("Import a project or manuscript from another writing tool"));
    import->setToolTipsVisible(true);
    // Filing the submenu's action under an id lets fill treat it like any other entry. This has to
    // come before File is filled below, which looks the id up.
    actions_->add(u"file.import"_s, import->menuAction());
    actions_->fill(import, importMenu);
    auto* exports = new QMenu(tr("&Export"), this);
    exports->setToolTip(tr("Export the manuscript, screenplay, or a health report"));
    exports->setToolTipsVisible(true);
    actions_->add(u"file.export"_s, exports->menuAction());
    actions_->fill(exports, exportMenu);
    // Filled last, once both submenu actions are filed; filled any earlier, file.import and
    // file.export would be unknown ids.
    actions_->fill(file, fileMenu);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setToolTipsVisible(true);
    actions_->fill(edit, editMenu);
    buildPrimaryToolBar();
}

// Appends the AI menu after the menus already in the bar. The ai ids must have been filed before
// this runs.
void MainWindow::buildAiMenu()
{
    QMenu* ai = menuBar()->addMenu(tr("&AI"));
    ai->setToolTipsVisible(true);
    actions_->fill(ai, aiMenu);
}

void MainWindow::buildWindowsMenu()
{
    QMenu* windows = menuBar()->addMenu(tr("&Windows"));
    windows->setToolTipsVisible(true);
    // The toggles come first, and the "-" that opens windowsMenu divides them from the fixed
    // entries. The ids are read once, so a toggle added later does not appear through this call.
    // The sum is a new list; windowsMenu itself stays unchanged.
    actions_->fill(windows, layout_->panelToggleIds() + windowsMenu);
}

void MainWindow::buildHelpMenu()
{
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setToolTipsVisible(true);
    actions_->fill(help, helpMenu);
}

// Gives the actions their glyphs while collecting the ids, then fills the bar in one go: eight
// entries, of which six are buttons and two are separators.
void MainWindow::buildPrimaryToolBar()
{
    QToolBar* toolBar = addToolBar(tr("Main"));
    // QMainWindow saves and restores tool bars by object name, so this one is fixed and
    // untranslated, unlike the title above. Changing it would detach the bar from states already
    // saved.
    toolBar->setObjectName(u"primaryToolBar"_s);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setMovable(false);
    QStringList ids;
    for (const auto& [id, glyph] : primaryToolBar) {
        ids << id;
        // An entry without an action, as a separator is, gets no icon, but its id is already in
        // the list and still reaches fill.
        if (QAction* action = actions_->action(id)) {
            action->setIcon(ui::icon(glyph));
            // The action is shared with the menus, so an icon set for the button would appear
            // there too; the next call keeps it out of them.
            action->setIconVisibleInMenu(false);
        }
    }
    actions_->fill(toolBar, ids);
}

} // namespace ks::desktop
