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

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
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
    connect(addAction(file, u"file.backup"_s, tr("&Back Up Project Now"),
                      tr("Save a timestamped snapshot of the whole project to your backups "
                         "folder")),
            &QAction::triggered, this, [this] { backupProject(false); });
    connect(addAction(file, u"file.externalChanges"_s, tr("Check for E&xternal Changes…"),
                      tr("See whether a sync client, a co-author, or version control changed "
                         "the project on disk since you opened it")),
            &QAction::triggered, this, [this] { reviewExternalChanges(); });

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    connect(addAction(edit, u"edit.undo"_s, tr("&Undo")), &QAction::triggered, this,
            [this] { undoOrRedo(true); });
    registerShortcut(u"edit.undo"_s, tr("Undo"), QKeySequence::Undo);
    connect(addAction(edit, u"edit.redo"_s, tr("&Redo")), &QAction::triggered, this,
            [this] { undoOrRedo(false); });
    registerShortcut(u"edit.redo"_s, tr("Redo"), QKeySequence::Redo);

    QToolBar* toolBar = addToolBar(tr("Main"));
    toolBar->setObjectName(u"primaryToolBar"_s);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setMovable(false);
    toolBar->addAction(actions_.value(u"file.newProject"_s));
    toolBar->addAction(actions_.value(u"file.open"_s));
    toolBar->addAction(actions_.value(u"file.save"_s));
    toolBar->addSeparator();
    toolBar->addAction(actions_.value(u"edit.undo"_s));
    toolBar->addAction(actions_.value(u"edit.redo"_s));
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
    codexModel_->refresh();
    documentModel_->refresh();
    refreshAudienceCombo();
    updateWordCountLabel();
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
