#pragma once
// What every controller of the main window is given: one context, the same for all. The
// window fills it before it makes the controllers and keeps it for its whole life; tests fill
// only what the controller under test uses.
//
// Cross-area requests (open an object, make a document, open a project) go through the
// services, which the window binds to the controller doing the work. Each defaults to doing
// nothing, so a controller can be built and tested alone.

#include "core/document.h"
#include "core/id.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>

class QMainWindow;

namespace ks::app {
class ContributionRegistry;
class PluginHost;
class Settings;
class Workspace;
} // namespace ks::app

namespace ks::desktop {

class ActionRegistry;
class DockManager;
class ProjectSession;
class ShortcutRegistry;
class StaleViews;
class ToolbarRegistry;
struct MainWindowPrompts;
struct Panels;

// The window's current objects. Null when nothing is selected; every project replacement
// clears all three.
struct Selection
{
    core::ContentId category; // the category selected in the codex tree
    core::ContentId entity;   // the entity selected in the codex tree
    core::ContentId document; // the document shown in the editor

    void clear() { *this = {}; }
};

// How a project read in the background is taken in, beyond replacing the open one.
struct ProjectReading
{
    // Taken in without what a newly opened project gets (a backup, the recent list, the
    // notice about its working copy): the open project read again after a change that took
    // its own backup first, or that needs none.
    bool quiet = false;
    // The open workspace reads its own disk again and stays the same object (its project and
    // undo history replaced), so that whatever holds it across a question still holds the
    // open project. Only for reopenProject.
    bool inPlace = false;
    // Runs once the project is the window's; not when the read failed, or was dropped
    // because the window closed or another project was asked for meanwhile.
    std::function<void()> adopted;
    // A read that failed is told here instead of in the "Open Failed" box.
    std::function<void(const QString& error)> failed;
    // Runs on the worker before the project is read, while the window is held: what a merge
    // writes into the project on disk, and the backups made first. An error ends the reading
    // there: the open project stays as it was and `failed` is told. A window that is closed,
    // or replaces its project, waits for this part to end, so that nothing it wrote or failed
    // to write goes unnoticed.
    std::function<std::optional<QString>()> beforeReading;
};

// A backup made on any thread: the archive's path, empty when none was written.
using BackupTask = std::function<QString()>;

struct WindowServices
{
    // The one road by which any request to show a content object ends (Navigation).
    std::function<void(const core::ContentId&)> openObject = [](const core::ContentId&) {};
    // Selects an entity in the codex tree, or shows it when the tree has no row for it.
    std::function<void(const core::ContentId&)> navigateToEntity = [](const core::ContentId&) {};
    // Rebuilds the codex tree and selects the entity, else the category (Codex).
    std::function<void(const core::ContentId& entity, const core::ContentId& category)>
        selectCodexItem = [](const core::ContentId&, const core::ContentId&) {};
    // A new document last among its parent's children, as one undo step; its id (Documents).
    std::function<core::ContentId(const core::ContentId& parent, core::DocumentKind kind,
                                  const QString& title)>
        createDocument = [](const core::ContentId&, core::DocumentKind, const QString&) {
            return core::ContentId();
        };
    // Opens a project, first asking about unsaved edits; true when the open was attempted
    // (Lifecycle).
    std::function<bool(const QString& path)> openProject = [](const QString&) { return false; };
    // Asks about unsaved edits (and refuses while the assistant changes the project); true
    // when the open project may be replaced. Roads that create a project ask this before
    // their own dialog and then open without asking again (Lifecycle).
    std::function<bool()> mayReplaceProject = [] { return true; };
    // Opens a project without asking, read in the background while the window stays
    // usable (Lifecycle).
    std::function<void(const QString& path)> openProjectInBackground = [](const QString&) {};
    // Reads the open project again from where it lives, in the background like any open, and
    // puts it in place of the open one (Lifecycle). For the roads that take in what changed
    // on disk.
    std::function<void(ProjectReading how)> reopenProject = [](const ProjectReading&) {};
    // The File ▸ Open dialog (Lifecycle).
    std::function<void()> openProjectDialog = [] {};
    // Backups to be made later on any thread: of the open project as it is now, unsaved
    // edits included, or of the project as it is on disk now (Lifecycle).
    std::function<BackupTask()> backupTask = [] { return BackupTask(); };
    std::function<BackupTask()> diskBackupTask = [] { return BackupTask(); };
    std::function<BackupTask(const QMap<QString, QString>& texts)> backupTaskWith =
        [](const QMap<QString, QString>&) { return BackupTask(); };
    // A save that met another program's changes on disk: merges and saves; true when saved
    // (External changes).
    std::function<bool(bool ask)> saveMergingOutsideChanges = [](bool) { return false; };
    // Whether such a save is reading the project file beside the window before it merges
    // (External changes).
    std::function<bool()> readingToSave = [] { return false; };
    // Whether a writer's save that met another program's changes is reading and merging the
    // long files it takes in beside the window before it merges on the window's thread
    // (Lifecycle).
    std::function<bool()> mergeReadingAhead = [] { return false; };
    // Packs the open project file beside the window as a save does, for a caller that tells
    // the outcome itself: `done` gets nothing once the file holds the project, else why not
    // (Workspace::lastSaveMetOutsideChange telling whether another program changed the file
    // meanwhile). False when nothing was started and the caller saves (Lifecycle).
    std::function<bool(std::function<void(const std::optional<QString>& error)> done)>
        packBeside = [](auto) { return false; };
    // While a Save As writes the project into another file: what another program changed
    // where it still lives, taken in and merged for the new file (External changes).
    std::function<void()> takeInWhileSavingElsewhere = [] {};
    // After an opening that took in a save of this program's cut short, where it overlaps
    // what another program changed since: the writer chooses (External changes).
    std::function<void()> settleCutShortSave = [] {};
    // A generated picture into the document shown when the request started (Editor).
    std::function<void(const QByteArray& png, const core::ContentId& documentAtStart)>
        insertImageData = [](const QByteArray&, const core::ContentId&) {};
    // True while the assistant changes the project; opening and closing wait (AI).
    std::function<bool()> isAssistantBusy = [] { return false; };
};

struct WindowContext
{
    // The window every dialog and message box is parented to; its status bar shows results.
    QMainWindow* window = nullptr;
    ProjectSession* session = nullptr;
    app::Settings* settings = nullptr;
    ActionRegistry* actions = nullptr;
    DockManager* docks = nullptr;
    MainWindowPrompts* prompts = nullptr;
    Panels* panels = nullptr;
    Selection* selection = nullptr;
    ShortcutRegistry* shortcuts = nullptr;
    ToolbarRegistry* toolbars = nullptr;
    // Refreshes of the views the writer cannot see, kept until they come into view.
    StaleViews* staleViews = nullptr;
    const app::ContributionRegistry* contributions = nullptr;
    const app::PluginHost* plugins = nullptr;
    WindowServices services;

    // The open workspace; never null while the session lives.
    app::Workspace& workspace() const;
    // A result in the status bar; a timeout of 0 keeps it until the next message.
    void showStatus(const QString& text, int timeoutMs) const;
};

} // namespace ks::desktop
