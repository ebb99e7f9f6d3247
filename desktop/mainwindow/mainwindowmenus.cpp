// The menus, the primary tool bar and the action registry of the main window. Every action
// is created once here under an id; menus and the tool bar share the same QAction objects,
// and the shortcut registry rebinds the ones the user may change.

#include "desktop/mainwindow/mainwindow.h"

#include "app/frame/shortcutregistry.h"
#include "app/frame/theme.h"
#include "app/storage/settings.h"
#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/contentobject.h"
#include "core/undostack.h"
#include "desktop/codex/visibilitydialogs.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/frame/icons.h"
#include "desktop/mainwindow/aiactions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace ks::desktop {

QAction* MainWindow::addAction(QMenu* menu, const QString& id, const QString& text,
                               const QString& toolTip)
{
    auto* action = menu->addAction(text);
    action->setObjectName(id);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    actions_.insert(id, action);
    return action;
}

QAction* MainWindow::addMenuAction(QMenu* menu, const QString& id, const QString& text,
                                   std::function<void()> operation)
{
    QAction* action = addAction(menu, id, text);
    connect(action, &QAction::triggered, this, [operation] { operation(); });
    return action;
}

void MainWindow::registerShortcut(const QString& id, const QString& label,
                                  const QKeySequence& keys)
{
    shortcutRegistry_->registerAction(id, label, actions_.value(id), keys);
}

void MainWindow::buildMainMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setToolTipsVisible(true);
    connect(addAction(file, u"file.open"_s, tr("&Open…"),
                      tr("Open an Kestrine project file (.kestrine)")),
            &QAction::triggered, this, [this] { openProjectDialog(); });
    registerShortcut(u"file.open"_s, tr("Open Project"), QKeySequence::Open);
    connect(addAction(file, u"file.openFolder"_s, tr("Open Project Fol&der…"),
                      tr("Open a project stored as a plain folder of files (for version "
                         "control and sync workflows)")),
            &QAction::triggered, this, [this] { openProjectFolderDialog(); });
    connect(addAction(file, u"file.newProject"_s, tr("&New Project…"),
                      tr("Create a new project: name it, choose where it lives, and start "
                         "blank or from a template")),
            &QAction::triggered, this, [this] { newProject(); });
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    recentMenu_->setToolTip(tr("Reopen a recently used project"));
    rebuildRecentMenu();
    connect(addAction(file, u"file.save"_s, tr("&Save")), &QAction::triggered, this,
            [this] { saveCurrentProject(); });
    registerShortcut(u"file.save"_s, tr("Save Project"), QKeySequence::Save);
    connect(addAction(file, u"file.saveAs"_s, tr("Save &As…"),
                      tr("Save the project as a single .kestrine file")),
            &QAction::triggered, this, [this] { saveProjectAs(); });
    registerShortcut(u"file.saveAs"_s, tr("Save Project As"), QKeySequence::SaveAs);
    connect(addAction(file, u"file.saveAsFolder"_s, tr("Save as Fo&lder…"),
                      tr("Save the project as a plain folder of files (for version control "
                         "and sync workflows)")),
            &QAction::triggered, this, [this] { saveProjectAsFolder(); });
    connect(addAction(file, u"file.applyContentPack"_s, tr("Apply &Content Pack…"),
                      tr("Overlay a content pack's categories and objects onto this project "
                         "(undoable)")),
            &QAction::triggered, this, [this] { applyContentPack(); });
    connect(addAction(file, u"file.backup"_s, tr("&Back Up Project Now"),
                      tr("Save a timestamped snapshot of the whole project to your backups "
                         "folder")),
            &QAction::triggered, this, [this] { backupProject(false); });
    connect(addAction(file, u"file.externalChanges"_s, tr("Check for E&xternal Changes…"),
                      tr("See whether a sync client, a co-author, or version control changed "
                         "the project on disk since you opened it")),
            &QAction::triggered, this, [this] { reviewExternalChanges(); });
    file->addSeparator();
    connect(addAction(file, u"file.manageAudiences"_s, tr("Mana&ge Audiences…"),
                      tr("Define the readerships you can hide or show content for")),
            &QAction::triggered, this, [this] { manageAudiences(); });
    connect(addAction(file, u"file.openPdf"_s, tr("Open PD&F…"),
                      tr("Open a PDF document in the PDF reader")),
            &QAction::triggered, this, [this] { openPdfFile(); });
    file->addSeparator();
    buildImportMenu(file);
    buildExportMenu(file);
    buildEditMenu();
    buildPrimaryToolBar();
}

void MainWindow::buildImportMenu(QMenu* file)
{
    QMenu* import = file->addMenu(tr("&Import"));
    import->setToolTip(tr("Import a project or manuscript from another writing tool"));
    import->setToolTipsVisible(true);
    const struct
    {
        const char* id;
        QString text;
        QString toolTip;
        void (MainWindow::*operation)();
    } entries[] = {
        {"import.screenplay", tr("&Screenplay…"),
         tr("Import a Fountain (.fountain) or Final Draft (.fdx) script"),
         &MainWindow::importScreenplay},
        {"import.plainText", tr("&Plain Text…"),
         tr("Import a .txt file as prose, split into scenes on scene-break lines"),
         &MainWindow::importPlainText},
        {"import.obsidian", tr("&Obsidian Vault…"),
         tr("Import a folder of Markdown notes, preserving folders and [[wikilinks]]"),
         &MainWindow::importObsidian},
        {"import.ywriter", tr("&yWriter…"),
         tr("Import a yWriter project (.yw7/.yw6), preserving chapters and scenes"),
         &MainWindow::importYWriter},
        {"import.scrivener", tr("Sc&rivener…"),
         tr("Import a Scrivener project (.scriv folder), preserving folders and scenes"),
         &MainWindow::importScrivener},
        {"import.docx", tr("&Word Document…"),
         tr("Import a Word document (.docx), splitting on its headings into sections"),
         &MainWindow::importWordDocument},
        {"import.notion", tr("&Notion Export…"),
         tr("Import a Notion “Export → Markdown & CSV” folder, preserving pages and folders"),
         &MainWindow::importNotion},
        {"import.manuskript", tr("&Manuskript…"),
         tr("Import a Manuskript project folder: outline, characters, and world"),
         &MainWindow::importManuskript},
    };
    for (const auto& entry : entries) {
        const auto operation = entry.operation;
        connect(addAction(import, QString::fromLatin1(entry.id), entry.text, entry.toolTip),
                &QAction::triggered, this, [this, operation] { (this->*operation)(); });
    }
    import->addSeparator();
    connect(addAction(import, u"import.convertFolder"_s, tr("Convert a &Folder with AI…"),
                      tr("Convert an entire folder of files into this project with your AI "
                         "provider — entities, timeline, sheets, media, and more")),
            &QAction::triggered, this, [this] { aiActions_->convertFolderWithAi(); });
}

void MainWindow::buildExportMenu(QMenu* file)
{
    QMenu* exports = file->addMenu(tr("&Export"));
    exports->setToolTip(tr("Export the manuscript, screenplay, or a health report"));
    exports->setToolTipsVisible(true);
    connect(addAction(exports, u"export.screenplay"_s, tr("&Screenplay…"),
                      tr("Export the current screenplay as Fountain or Final Draft (.fdx)")),
            &QAction::triggered, this, [this] { exportScreenplay(); });
    connect(addAction(exports, u"export.manuscript"_s, tr("&Manuscript…"),
                      tr("Compile the manuscript to Markdown or HTML, optionally for one "
                         "audience")),
            &QAction::triggered, this, [this] { exportManuscript(); });
    connect(addAction(exports, u"export.website"_s, tr("&Website…"),
                      tr("Generate a browsable static website of the manuscript and world "
                         "bible")),
            &QAction::triggered, this, [this] { exportWebsite(); });
    connect(addAction(exports, u"export.healthReport"_s, tr("&Health Report…"),
                      tr("Export a manuscript-health report — statistics, readability, "
                         "dialogue balance, point-of-view balance, style issues, and world "
                         "coverage — as Markdown or HTML")),
            &QAction::triggered, this, [this] { exportHealthReport(); });
}

void MainWindow::buildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setToolTipsVisible(true);
    connect(addAction(edit, u"edit.undo"_s, tr("&Undo")), &QAction::triggered, this,
            [this] { undoOrRedo(true); });
    registerShortcut(u"edit.undo"_s, tr("Undo"), QKeySequence::Undo);
    connect(addAction(edit, u"edit.redo"_s, tr("&Redo")), &QAction::triggered, this,
            [this] { undoOrRedo(false); });
    registerShortcut(u"edit.redo"_s, tr("Redo"), QKeySequence::Redo);
    edit->addSeparator();
    connect(addAction(edit, u"edit.find"_s, tr("&Find && Replace…")), &QAction::triggered,
            this, [this] { findBar_->showBar(false); });
    registerShortcut(u"edit.find"_s, tr("Find and Replace"), QKeySequence::Find);
    connect(addAction(edit, u"edit.replace"_s, tr("&Replace…")), &QAction::triggered, this,
            [this] { findBar_->showBar(true); });
    registerShortcut(u"edit.replace"_s, tr("Replace"), QKeySequence::Replace);
    edit->addSeparator();
    connect(addAction(edit, u"nav.nextMention"_s, tr("Next &Mention")), &QAction::triggered,
            this, [this] { editor_->nextMention(); });
    registerShortcut(u"nav.nextMention"_s, tr("Next Mention"), QKeySequence(Qt::Key_F8));
    connect(addAction(edit, u"nav.previousMention"_s, tr("&Previous Mention")),
            &QAction::triggered, this, [this] { editor_->previousMention(); });
    registerShortcut(u"nav.previousMention"_s, tr("Previous Mention"),
                     QKeySequence(Qt::SHIFT | Qt::Key_F8));
}

void MainWindow::buildPrimaryToolBar()
{
    QToolBar* toolBar = addToolBar(tr("Main"));
    toolBar->setObjectName(u"primaryToolBar"_s);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setMovable(false);
    const std::pair<const char*, int> buttons[] = {
        {"file.newProject", ui::NewProject}, {"file.open", ui::Open}, {"file.save", ui::Save},
        {nullptr, 0},                        {"edit.undo", ui::Undo}, {"edit.redo", ui::Redo},
        {nullptr, 0},                        {"edit.find", ui::Find}};
    for (const auto& [id, glyph] : buttons) {
        if (!id) {
            toolBar->addSeparator();
            continue;
        }
        QAction* action = actions_.value(QString::fromLatin1(id));
        action->setIcon(ui::icon(glyph));
        action->setIconVisibleInMenu(false);
        toolBar->addAction(action);
    }
}

void MainWindow::manageAudiences()
{
    ManageAudiencesDialog dialog(workspace_.get(), this);
    dialog.exec();
    refreshAllViews();
}

void MainWindow::undoOrRedo(bool undo)
{
    // Typing in a text field undoes there first; the project's history comes after.
    QWidget* focus = QApplication::focusWidget();
    if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        const bool available = undo ? rich->document()->isUndoAvailable()
                                    : rich->document()->isRedoAvailable();
        if (available) {
            undo ? rich->undo() : rich->redo();
            return;
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        const bool available = undo ? plain->document()->isUndoAvailable()
                                    : plain->document()->isRedoAvailable();
        if (available) {
            undo ? plain->undo() : plain->redo();
            return;
        }
    } else if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        undo ? line->undo() : line->redo();
        return;
    }
    auto& stack = workspace_->undoStack();
    undo ? stack.undo() : stack.redo();
    refreshAllViews();
}

void MainWindow::rebuildRecentMenu()
{
    recentMenu_->clear();
    const QStringList paths = recentProjects();
    recentMenu_->setEnabled(!paths.isEmpty());
    for (const QString& path : paths) {
        connect(recentMenu_->addAction(path), &QAction::triggered, this,
                [this, path] { confirmAndOpenProject(path); });
    }
    recentMenu_->addSeparator();
    connect(recentMenu_->addAction(tr("&Clear Recent")), &QAction::triggered, this,
            [this] { clearRecentProjects(); });
}

void MainWindow::buildWindowsMenu()
{
    QMenu* windows = menuBar()->addMenu(tr("&Windows"));
    windows->setToolTipsVisible(true);
    // In ascending order of object name, compared by UTF-16 code units.
    const auto& docks = dockManager_->dockWidgetsMap();
    for (auto it = docks.cbegin(); it != docks.cend(); ++it) {
        QAction* toggle = it.value()->toggleViewAction();
        toggle->setToolTip(tr("Show or hide the %1 panel").arg(it.value()->windowTitle()));
        windows->addAction(toggle);
    }
    windows->addSeparator();
    connect(addAction(windows, u"window.showAll"_s, tr("Show &All Panels"),
                      tr("Reopen every panel that is currently closed")),
            &QAction::triggered, this, [this] { dockManager_->showAll(); });
    connect(addAction(windows, u"window.resetLayout"_s, tr("&Reset Layout"),
                      tr("Restore the default panel arrangement")),
            &QAction::triggered, this, [this] { resetLayout(); });
    distractionFreeAction_ =
        addAction(windows, u"window.distractionFree"_s, tr("&Distraction-Free Mode"),
                  tr("Hide everything but the editor and go full-screen (F11; Esc to exit)"));
    distractionFreeAction_->setCheckable(true);
    distractionFreeAction_->setShortcut(QKeySequence(Qt::Key_F11));
    // Also on the window, so F11 works while the menu bar is hidden.
    QMainWindow::addAction(distractionFreeAction_);
    connect(distractionFreeAction_, &QAction::triggered, this, [this] { toggleDistractionFree(); });
    leaveDistractionFree_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leaveDistractionFree_->setEnabled(false);
    connect(leaveDistractionFree_, &QShortcut::activated, this,
            [this] { toggleDistractionFree(); });
    QAction* typewriter =
        addAction(windows, u"window.typewriter"_s, tr("&Typewriter Mode"),
                  tr("Keep the line you are writing centred in the editor"));
    typewriter->setCheckable(true);
    connect(typewriter, &QAction::toggled, this, [this](bool on) { editor_->setCenteredLineMode(on); });
    QAction* focus = addAction(windows, u"window.focusMode"_s, tr("&Focus Mode"),
                               tr("Dim every paragraph except the one you are writing"));
    focus->setCheckable(true);
    connect(focus, &QAction::toggled, this, [this](bool on) { editor_->setFocusMode(on); });
    pageViewAction_ =
        addAction(windows, u"window.pageView"_s, tr("&Page Layout View"),
                  tr("Show the document as a print-width page with page breaks, rather than a "
                     "plain draft"));
    pageViewAction_->setCheckable(true);
    connect(pageViewAction_, &QAction::toggled, this, [this](bool on) {
        settings_->setValue(u"editor/pageView", on ? u"true"_s : u"false"_s);
        editor_->setPageView(on);
    });
    windows->addSeparator();
    const struct
    {
        const char* id;
        QString text;
        QString toolTip;
        QKeySequence keys;
        void (DocumentEditor::*operation)();
    } zooms[] = {
        {"window.zoomIn", tr("Zoom &In"),
         tr("Increase the on-screen text size (also Ctrl+mouse-wheel)"),
         QKeySequence(QKeySequence::ZoomIn), &DocumentEditor::zoomIn},
        {"window.zoomOut", tr("Zoom &Out"),
         tr("Decrease the on-screen text size (also Ctrl+mouse-wheel)"),
         QKeySequence(QKeySequence::ZoomOut), &DocumentEditor::zoomOut},
        {"window.resetZoom", tr("&Reset Zoom"), tr("Reset the on-screen text size to normal"),
         QKeySequence(Qt::CTRL | Qt::Key_0), &DocumentEditor::resetZoom},
    };
    for (const auto& zoom : zooms) {
        QAction* action = addAction(windows, QString::fromLatin1(zoom.id), zoom.text, zoom.toolTip);
        action->setShortcut(zoom.keys);
        // Only while the editor has the focus: the timeline has its own zoom keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        editor_->addAction(action);
        const auto operation = zoom.operation;
        connect(action, &QAction::triggered, this, [this, operation] { (editor_->*operation)(); });
    }
    windows->addSeparator();
    perspectivesMenu_ = windows->addMenu(tr("&Perspectives"));
    perspectivesMenu_->setToolTip(
        tr("Switch between saved dock-layout perspectives, or save the current one"));
    perspectivesMenu_->setToolTipsVisible(true);
    windows->addSeparator();

    QMenu* theme = windows->addMenu(tr("&Theme"));
    theme->setToolTip(tr("Choose the application colour theme"));
    const QString savedTheme = settings_->value(u"appearance/theme").value_or(u"Light"_s);
    auto* themes = new QActionGroup(theme);
    for (const app::Theme& each : app::allThemes(contributions_)) {
        QAction* choice = theme->addAction(each.name);
        choice->setCheckable(true);
        choice->setChecked(each.name == savedTheme);
        themes->addAction(choice);
        const QString name = each.name;
        connect(choice, &QAction::triggered, this, [this, name] {
            app::applyThemePalette(app::findTheme(name, contributions_));
            settings_->setValue(u"appearance/theme", name);
        });
    }

    QMenu* language = windows->addMenu(tr("&Language"));
    language->setToolTip(tr("Choose the interface language (applies when you restart)"));
    const QString savedLanguage = settings_->value(u"appearance/language").value_or(QString());
    auto* languages = new QActionGroup(language);
    const std::pair<QString, QString> choices[] = {
        {QString(), tr("System default")}, {u"en"_s, u"English"_s}, {u"es"_s, u"Español"_s}};
    for (const auto& [code, label] : choices) {
        QAction* choice = language->addAction(label);
        choice->setCheckable(true);
        choice->setChecked(code == savedLanguage);
        languages->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, code, label] {
            settings_->setValue(u"appearance/language", code);
            prompts_.information(tr("Language"),
                                 tr("The interface language will change to “%1” when you "
                                    "restart Kestrine.")
                                     .arg(label));
        });
    }
}

void MainWindow::rebuildPerspectivesMenu()
{
    if (!perspectivesMenu_)
        return;
    perspectivesMenu_->clear();
    const QStringList names = dockManager_->perspectiveNames();
    for (const QString& name : names) {
        QAction* open = perspectivesMenu_->addAction(name);
        open->setToolTip(tr("Switch to the \"%1\" dock layout").arg(name));
        connect(open, &QAction::triggered, this,
                [this, name] { dockManager_->openPerspective(name); });
    }
    if (!names.isEmpty())
        perspectivesMenu_->addSeparator();
    QAction* save = perspectivesMenu_->addAction(tr("&Save Current Layout As…"));
    save->setToolTip(tr("Save the current panel arrangement as a named perspective"));
    connect(save, &QAction::triggered, this, [this] { saveLayoutAsPerspective(); });
    QAction* remove = perspectivesMenu_->addAction(tr("&Delete Perspective…"));
    remove->setEnabled(!names.isEmpty());
    connect(remove, &QAction::triggered, this, [this] { deletePerspective(); });
}

void MainWindow::buildHelpMenu()
{
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setToolTipsVisible(true);
    connect(addAction(help, u"help.mcpSetup"_s, tr("Connect Claude &Desktop…"),
                      tr("Use your Claude subscription with this project: the setup snippet for "
                         "Claude Desktop's local MCP server configuration")),
            &QAction::triggered, this, [this] { showMcpSetup(); });
    connect(addAction(help, u"help.shortcuts"_s, tr("&Keyboard Shortcuts")), &QAction::triggered,
            this, [this] { showKeyboardShortcuts(); });
    help->addSeparator();
    connect(addAction(help, u"help.about"_s, tr("&About Kestrine")), &QAction::triggered, this,
            [this] { showAbout(); });
    connect(addAction(help, u"help.aboutQt"_s, tr("About &Qt")), &QAction::triggered, qApp,
            &QApplication::aboutQt);
}

void MainWindow::showKeyboardShortcuts()
{
    QStringList lines;
    for (const ShortcutEntry& entry : shortcutRegistry_->entries())
        lines << tr("%1\t%2").arg(entry.label,
                                  entry.currentKeys.toString(QKeySequence::NativeText));
    prompts_.information(tr("Keyboard Shortcuts"), lines.join(u'\n'));
}

void MainWindow::showAbout()
{
    prompts_.information(tr("About Kestrine"),
                         tr("Kestrine %1\n\nA workspace for writing fiction and building the "
                            "world it is set in.")
                             .arg(core::applicationVersion()));
}

} // namespace ks::desktop
