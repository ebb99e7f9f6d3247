#pragma once
// The desktop program's one top-level window, a thin root: it owns the project session (the
// open workspace and the signals every view follows), the settings store, the plug-in
// contributions, the shortcut, tool-bar and action registries, every panel and dock, and one
// controller per feature area, which own the actions, context menus and dialogs of their area.
// The window builds the frame, the docks and the menus, and passes project changes on to the
// views:
//   mainwindow.cpp         construction, the status bar, closing
//   mainwindowdocks.cpp    the docks and their initial arrangement
//   mainwindowmenus.cpp    the menu bar and the primary tool bar, as lists of action ids
//   viewrefresh.cpp        the one refresh path: every view follows the project session
// The controllers, each in its own files:
//   lifecyclecontroller        open, new, save, recent, backups, content packs, libraries
//   externalchangescontroller  changes made on disk by other programs
//   layoutcontroller           panel toggles, layouts, perspectives, distraction-free mode
//   framecontroller            welcome, tour, Quick Open, updates, preferences, theme, Help
//   navigationcontroller       opening any object in its panel
//   documentscontroller        the manuscript trees and the document actions
//   editorcontroller           the editor, its Format tool bar, find and replace, Edit menu
//   codexcontroller            the codex tree and the codex actions
//   timelinecontroller         the timeline tool bar and the timeline actions
//   boardscontroller           tasks, pins, media and the PDF reader
//   importexportcontroller     the Import and Export submenus
//   aicontroller               the AI menu, the AI text actions and the assistant

#include "app/frame/contributionregistry.h"
#include "app/frame/pluginhost.h"
#include "core/document.h"
#include "core/id.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/windowcontext.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;

namespace ks::app {
class Settings;
class Workspace;
} // namespace ks::app

namespace ks::desktop {

class ActionRegistry;
class AiController;
class BoardsController;
class CodexController;
class DockManager;
class DocumentsController;
class EditorController;
class ExternalChangesController;
class FrameController;
class ImportExportController;
class LayoutController;
class LifecycleController;
class NavigationController;
class ProjectSession;
class ShortcutRegistry;
class StaleViews;
class TimelineController;
class ToolbarRegistry;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    // With a settings store of the caller's (tests hand in one kept in memory).
    explicit MainWindow(std::unique_ptr<app::Settings> settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Never null.
    app::Workspace& workspace() const;
    ProjectSession& session() const { return *session_; }
    app::Settings& settings() { return *settings_; }
    DockManager& dockManager() { return *dockManager_; }
    // The questions the window asks; replace them to answer without dialogs.
    MainWindowPrompts& prompts() { return prompts_; }
    // The action registry: every menu and tool-bar action by its id ("file.save").
    ActionRegistry& actions() const { return *actions_; }
    // Null for an unknown id.
    QAction* action(const QString& id) const;
    ShortcutRegistry& shortcutRegistry() { return *shortcutRegistry_; }
    ToolbarRegistry& toolbarRegistry() { return *toolbarRegistry_; }
    const Panels& panels() const { return panels_; }
    const Selection& selection() const { return selection_; }

    // The controllers, one per feature area.
    LifecycleController& lifecycle() const { return *lifecycle_; }
    ExternalChangesController& externalChanges() const { return *externalChanges_; }
    LayoutController& layout() const { return *layout_; }
    FrameController& frame() const { return *frame_; }
    NavigationController& navigation() const { return *navigation_; }
    DocumentsController& documents() const { return *documents_; }
    EditorController& editor() const { return *editor_; }
    CodexController& codex() const { return *codex_; }
    TimelineController& timeline() const { return *timeline_; }
    BoardsController& boards() const { return *boards_; }
    ImportExportController& importExport() const { return *importExport_; }
    AiController& ai() const { return *ai_; }

    // What start-up asks of the window (the controllers do the work). The project opens in
    // the background, the window painting and taking input meanwhile; true when an open was
    // attempted.
    bool startOpeningProjectFromPath(const QString& path);
    void reopenLastProject();
    // The same, returning once the project is open (or failed to): for a screenshot of the
    // window as it comes up with a project, and wherever the project must be open on return.
    bool openProjectFromPath(const QString& path);
    void showWelcomeIfFirstRun();
    void maybeCheckForUpdates();
    // A second start handed over a path.
    void handleOpenRequest(const QString& path);
    // The window only poses for a screenshot ("--capture"): closing it leaves the window
    // layout the writer saved in an ordinary run as it is.
    void enterScreenshotMode() { screenshotMode_ = true; }

    // The window-wide operations other parts of the program name.
    void openObject(const core::ContentId& id);
    core::ContentId createDocument(const core::ContentId& parentId, core::DocumentKind kind,
                                   const QString& title);
    void seedDefaultPerspectives();
    // Every view reads the project again (viewrefresh.cpp). Runs after every change the
    // project session announces; a panel holding the keyboard focus in one of its text
    // fields is refreshed once the focus leaves it, so typing is never interrupted.
    void refreshViews();
protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void seedDefaultCategories();
    void addWelcomeDocument();
    void createControllers();
    void bindServices();
    void buildDocks();
    void buildMainMenus();
    void buildAiMenu();
    void buildWindowsMenu();
    void buildHelpMenu();
    void buildPrimaryToolBar();
    void buildStatusBar();
    void followProjectSession();
    void onProjectReplaced();
    // justBound: the panels that were just handed a newly opened project, and with it the
    // models and the editor's names; they rebuilt themselves as they took it.
    void refreshPanels(bool includingFocused,
                       const std::vector<const QWidget*>* justBound = nullptr);
    void refreshDeferredPanel();

    // Destroyed in reverse order: the controllers first (while every panel and the
    // workspace exist), then the session with the autosave controller and the workspace,
    // then the registries and the settings store, and all of them before the base class
    // deletes the docks and panels.
    std::unique_ptr<app::Settings> settings_;
    app::ContributionRegistry contributions_;
    app::PluginHost pluginHost_;
    std::unique_ptr<ShortcutRegistry> shortcutRegistry_;
    std::unique_ptr<ToolbarRegistry> toolbarRegistry_;
    std::unique_ptr<ActionRegistry> actions_;
    MainWindowPrompts prompts_;
    DockManager* dockManager_ = nullptr;
    std::unique_ptr<ProjectSession> session_;
    // A child of the window: it follows the docks, which the window owns.
    StaleViews* staleViews_ = nullptr;
    Selection selection_;
    Panels panels_;
    WindowContext context_;
    // A panel whose refresh waits until the keyboard focus leaves it; null when none.
    QPointer<QWidget> deferredPanel_;
    bool screenshotMode_ = false;

    std::unique_ptr<NavigationController> navigation_;
    std::unique_ptr<CodexController> codex_;
    std::unique_ptr<DocumentsController> documents_;
    std::unique_ptr<EditorController> editor_;
    std::unique_ptr<TimelineController> timeline_;
    std::unique_ptr<BoardsController> boards_;
    std::unique_ptr<ImportExportController> importExport_;
    std::unique_ptr<AiController> ai_;
    std::unique_ptr<LifecycleController> lifecycle_;
    std::unique_ptr<ExternalChangesController> externalChanges_;
    std::unique_ptr<FrameController> frame_;
    std::unique_ptr<LayoutController> layout_;
};

} // namespace ks::desktop
