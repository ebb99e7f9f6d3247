// Opening, saving and closing projects: the one workspace the window holds is replaced only
// once a new one has opened, so a failed open leaves everything as it was.

#include "desktop/mainwindow/mainwindow.h"

#include "desktop/mainwindow/timelineactions.h"

#include "app/storage/autosave.h"
#include "app/storage/backups.h"
#include "app/storage/settings.h"
#include "app/storage/workspace.h"
#include "core/project.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/codex/randomtablespanel.h"
#include "desktop/codex/statblockspanel.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/goalspanel.h"
#include "desktop/maps/spreadsheetpanel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolButton>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// For paths shown in messages only; the stored and compared paths keep Qt's forward slashes.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

void MainWindow::openProjectDialog()
{
    const QString path =
        prompts_.openFile(tr("Open Project"), tr("Kestrine project (*.kestrine)"));
    if (!path.isEmpty())
        confirmAndOpenProject(path);
}

void MainWindow::openProjectFolderDialog()
{
    const QString folder = prompts_.folder(tr("Open Project Folder"));
    // Asks about unsaved edits like every road the user starts, so none are dropped silently.
    if (!folder.isEmpty())
        confirmAndOpenProject(folder);
}

// Checks that the path exists before anything is asked, so a stale path costs the user a warning
// and not a question about unsaved edits.
bool MainWindow::openProjectFromPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        prompts_.warning(tr("Open Project"),
                         tr("The project could not be found: %1").arg(native(path)));
        return false;
    }
    return confirmAndOpenProject(path);
}

// Stands between the user and openProjectAt, which asks nothing itself. The order matters: a busy
// assistant refuses first, then open edits are committed, and only then is the project tested for
// changes.
bool MainWindow::confirmAndOpenProject(const QString& path)
{
    if (assistantBusy_) {
        prompts_.information(tr("Assistant Busy"),
                             tr("The assistant is still applying changes. Wait for it to "
                                "finish (or fail) before opening another project."));
        return false;
    }
    // Text still being typed in a panel is not in the project yet, so isModified would miss it if
    // this came later.
    commitOpenEditors();
    if (workspace_->isModified()) {
        const UnsavedChoice choice = prompts_.unsavedChanges(
            tr("Unsaved Changes"),
            tr("This project has unsaved changes. Save them before opening another project?"));
        if (choice == UnsavedChoice::Cancel)
            return false;
        // Any choice other than Cancel and Save falls through to the opening, where the edits go
        // away with the old workspace.
        if (choice == UnsavedChoice::Save) {
            saveCurrentProject();
            // saveCurrentProject returns nothing, so a save that failed or a cancelled file dialog
            // shows only in the project still being modified. Going on then would lose the edits
            // the user asked to keep.
            if (workspace_->isModified())
                return false;
        }
    }
    openProjectAt(path);
    return true;
}

bool MainWindow::openProjectAt(const QString& given)
{
    // Absolute before anything keeps it: recent projects, backups and the file watch.
    const QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    // On failure workspace_ has not been touched yet, so the project on screen stays open behind
    // the warning. The steps after adopt read their paths from workspace_, which is the new
    // project by then.
    auto opened = app::Workspace::open(path);
    if (!opened) {
        prompts_.warning(tr("Open Failed"), opened.error());
        return false;
    }
    adopt(std::move(*opened));
    addRecentProject(workspace_->projectPath());
    updateWindowTitle();
    backupProject(true);
    externalChangesButton_->hide();
    refreshWatchedPaths();
    // Only a project file gets these notices, a folder project opens without them. A replaced
    // working copy is reported only when there is a backup path to name.
    if (workspace_->hasProjectFile()) {
        const QString name = QFileInfo(workspace_->projectFilePath()).fileName();
        if (workspace_->openOutcome() == app::WorkingCopyOutcome::Restored) {
            showStatus(tr("Restored unsaved changes from your last session into %1.").arg(name),
                       8000);
        } else if (workspace_->openOutcome() == app::WorkingCopyOutcome::Replaced
                   && !workspace_->staleBackupPath().isEmpty()) {
            prompts_.information(
                tr("Project File Changed"),
                tr("%1 was changed outside Kestrine, so the file's version was loaded. Your "
                   "previous local working state was backed up to:")
                        .arg(name)
                    + u'\n' + native(workspace_->staleBackupPath()));
        }
    }
    return true;
}

// Takes ownership of the new workspace and must not be given null, since the callers and
// rebindProject use workspace_ without a check. Title, recent list and watched paths are left to
// the caller.
void MainWindow::adopt(std::unique_ptr<app::Workspace> workspace)
{
    // Comparison windows read the project they were opened on: they go before it does.
    if (timelineActions_)
        timelineActions_->closeProjectWindows();
    // The old workspace outlives the rebinding, so nothing points into a dead project while
    // the views and the autosave controller move over.
    std::unique_ptr<app::Workspace> previous = std::exchange(workspace_, std::move(workspace));
    // These ids name objects of the old project, so they are emptied before the views bind to the
    // new one.
    currentCategory_ = {};
    currentEntity_ = {};
    currentDocument_ = {};
    rebindProject();
    previous.reset();
}

void MainWindow::newProject()
{
    commitOpenEditors();
    if (workspace_->isModified()) {
        const UnsavedChoice choice = prompts_.unsavedChanges(
            tr("Unsaved Changes"),
            tr("This project has unsaved changes. Save them before opening another project?"));
        if (choice == UnsavedChoice::Cancel)
            return;
        if (choice == UnsavedChoice::Save) {
            saveCurrentProject();
            if (workspace_->isModified())
                return;
        }
    }
    adopt(std::make_unique<app::Workspace>());
    seedDefaultCategories();
    // adopt has already bound the views once, to a project still without categories; they are
    // bound again now that the defaults are seeded.
    rebindProject();
    externalChangesButton_->hide();
    updateWindowTitle();
    refreshWatchedPaths();
}

void MainWindow::reopenLastProject()
{
    // A setting that was never stored counts as on.
    if (!app::settingFlag(*settings_, u"general/reopenLast", true))
        return;
    const QStringList recent = recentProjects();
    // Only the newest entry is tried. If it has been moved or deleted, nothing opens and no
    // warning appears; the older entries are not used in its place.
    if (!recent.isEmpty() && QFileInfo::exists(recent.first()))
        openProjectAt(recent.first());
}

void MainWindow::handleOpenRequest(const QString& path)
{
    // Clears just the minimized bit, so a maximized window comes back maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // A request without a path only brings the window forward.
    if (path.trimmed().isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        prompts_.warning(tr("Open Project"),
                         tr("The project could not be found: %1").arg(native(path)));
        return;
    }
    // Only the last suffix is dropped: “Part.One.kestrine” is shown as “Part.One”.
    const QString name = QFileInfo(path).completeBaseName();
    const QString text = tr("Kestrine is already open. Where should “%1” open?").arg(name);
    const OpenWhere choice = prompts_.openWhere(text);
    // Opening here goes through the same questions as the menu. A new window is a separate
    // process, so this one keeps its project; any other choice does nothing.
    if (choice == OpenWhere::ThisWindow)
        confirmAndOpenProject(path);
    else if (choice == OpenWhere::NewWindow)
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                {u"--new-instance"_s, path}, QString());
}

// Moves whatever is still held in widgets into the project. Whatever saves the project or tests it
// for changes has to call this first.
void MainWindow::commitOpenEditors()
{
    editor_->commitToDocument();
    // Clearing the focus finishes a field edit in progress inside these panels.
    for (QWidget* panel : std::initializer_list<QWidget*>{codexInspector_, documentInspector_,
                                                         statBlocks_, randomTables_})
        commitPendingEdit(panel);
    spreadsheet_->commitEdits();
    goals_->commitEdits();
}

void MainWindow::saveCurrentProject()
{
    commitOpenEditors();
    // A project that was never saved has no path to write to, so the user chooses one; cancelling
    // there leaves the project modified, which the callers check.
    if (!workspace_->hasSaveLocation()) {
        saveProjectAs();
        return;
    }
    if (const auto error = workspace_->save()) {
        prompts_.warning(tr("Save Failed"), *error);
        return;
    }
    refreshWatchedPaths();
}

void MainWindow::saveProjectAs()
{
    commitOpenEditors();
    // Suggests the present file when there is one. A folder project or a new one gets a default
    // name in the documents folder.
    const QString proposed =
        workspace_->hasProjectFile()
            ? workspace_->projectFilePath()
            : QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                  .filePath(u"My Story.kestrine"_s);
    QString path = prompts_.saveFile(tr("Save Project As"), proposed,
                                     tr("Kestrine project (*.kestrine)"));
    if (path.isEmpty())
        return;
    // Without the extension the path would be saved as a folder project instead.
    if (!path.endsWith(u".kestrine"_s, Qt::CaseInsensitive))
        path += u".kestrine"_s;
    if (const auto error = workspace_->saveAs(path)) {
        prompts_.warning(tr("Save Failed"), *error);
        return;
    }
    addRecentProject(workspace_->projectPath());
    updateWindowTitle();
    refreshWatchedPaths();
}

// Unlike saveProjectAs, the chosen path is used as it is, with no extension added.
void MainWindow::saveProjectAsFolder()
{
    commitOpenEditors();
    const QString folder = prompts_.folder(tr("Save Project as Folder"));
    if (folder.isEmpty())
        return;
    if (const auto error = workspace_->saveAsFolder(folder)) {
        prompts_.warning(tr("Save Failed"), *error);
        return;
    }
    addRecentProject(workspace_->projectPath());
    updateWindowTitle();
    refreshWatchedPaths();
}

// The list is one string with a path per line, newest first. Skipping empty parts makes a missing
// setting an empty list rather than a list with one empty path.
QStringList MainWindow::recentProjects() const
{
    const QString stored = settings_->value(u"recentProjects").value_or(QString());
    return stored.split(u'\n', Qt::SkipEmptyParts);
}

void MainWindow::addRecentProject(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentProjects();
    // Removing before prepending moves a known path to the front instead of listing it twice: A,
    // B, C with C added becomes C, A, B.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    // Drops from the end, where the oldest entries are; the loop also shortens a stored list that
    // is several entries too long.
    while (paths.size() > maxRecentProjects)
        paths.removeLast();
    settings_->setValue(u"recentProjects", paths.join(u'\n'));
    rebuildRecentMenu();
}

void MainWindow::clearRecentProjects()
{
    settings_->remove(u"recentProjects");
    rebuildRecentMenu();
}

void MainWindow::updateWindowTitle()
{
    const QString title = tr("Kestrine %1").arg(core::applicationVersion());
    if (!workspace_->hasSaveLocation()) {
        setWindowTitle(title);
        return;
    }
    const QString name = workspace_->hasProjectFile()
                             ? QFileInfo(workspace_->projectFilePath()).completeBaseName()
                             : QDir(workspace_->folderPath()).dirName();
    // Both values go in with one arg call, so a project name that itself contains “%2” is not
    // filled in.
    setWindowTitle(u"%1 — %2"_s.arg(name, title));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (assistantBusy_) {
        prompts_.information(tr("Assistant Busy"),
                             tr("The assistant is still applying changes. Wait for it to "
                                "finish (or fail) before closing."));
        // Ignoring the event is what keeps the window open; returning alone would not refuse the
        // close.
        event->ignore();
        return;
    }
    commitOpenEditors();
    if (workspace_->isModified()) {
        const UnsavedChoice choice = prompts_.unsavedChanges(
            tr("Unsaved Changes"),
            tr("This project has unsaved changes. Save them before closing?"));
        if (choice == UnsavedChoice::Cancel) {
            event->ignore();
            return;
        }
        if (choice == UnsavedChoice::Save) {
            saveCurrentProject();
            if (workspace_->isModified()) {
                event->ignore();
                return;
            }
        }
    }
    // Reached only once nothing can stop the close any more, so a cancelled close stores no window
    // state.
    saveWindowState();
    QMainWindow::closeEvent(event);
}

} // namespace ks::desktop
