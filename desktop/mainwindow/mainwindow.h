#pragma once
// The desktop program's one top-level window: it owns the open workspace, the dock manager
// and every dock, the settings store, the plug-in contributions, the shortcut and tool-bar
// registries, and runs the project lifecycle and the watch for external changes. The
// window's code is split by concern: construction and docks (mainwindow.cpp), menus and
// actions (mainwindowmenus.cpp), the project lifecycle (projectlifecycle.cpp) and external
// changes (externalchanges.cpp).

#include "app/frame/contributionregistry.h"
#include "app/frame/pluginhost.h"
#include "app/storage/reconcile.h"
#include "core/id.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QByteArray>
#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QMenu;
class QShortcut;
class QTimer;
class QToolButton;
class QTreeView;

namespace ks::app {
class AutosaveController;
class CodexTreeModel;
class DocumentTreeModel;
class Settings;
class Workspace;
}

namespace ks::desktop {

class ShortcutRegistry;
class ToolbarRegistry;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The most projects the recent list keeps.
    static constexpr int maxRecentProjects = 8;
    // Notifications of the file watcher are collected for this long before one comparison.
    static constexpr int externalChangeDebounceMs = 1200;

    explicit MainWindow(QWidget* parent = nullptr);
    // With a settings store of the caller's (tests hand in one kept in memory).
    explicit MainWindow(std::unique_ptr<app::Settings> settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Before any widget exists: the Fusion style with the saved theme's palette, and the
    // saved interface font scale.
    static void applySavedTheme();
    static void applySavedUiFontScale();

    // Never null.
    app::Workspace& workspace() { return *workspace_; }
    app::Settings& settings() { return *settings_; }
    DockManager& dockManager() { return *dockManager_; }
    // The questions the window asks; replace them to answer without dialogs.
    MainWindowPrompts& prompts() { return prompts_; }
    // The action registry: every menu and tool-bar action by its id ("file.save"), null for
    // an unknown id.
    QAction* action(const QString& id) const { return actions_.value(id, nullptr); }
    QStringList actionIds() const { return actions_.keys(); }
    QByteArray defaultDockLayout() const { return defaultLayout_; }
    QStringList watchedPaths() const;
    bool isExternalChangeNoticeShown() const;
    QTimer* externalChangeTimer() const { return externalChangeTimer_; }

    // Project lifecycle.
    void openProjectDialog();
    void openProjectFolderDialog();
    // True when an open was attempted (even one that then failed).
    bool openProjectFromPath(const QString& path);
    bool confirmAndOpenProject(const QString& path);
    // True when the project was opened; a failure keeps the current project as it was.
    bool openProjectAt(const QString& path);
    void reopenLastProject();
    void handleOpenRequest(const QString& path);
    void newProject();
    void saveCurrentProject();
    void saveProjectAs();
    void saveProjectAsFolder();
    void commitOpenEditors();
    void backupProject(bool quiet);
    QStringList recentProjects() const;
    void addRecentProject(const QString& path);
    void clearRecentProjects();
    void updateWindowTitle();

    // External changes.
    void refreshWatchedPaths();
    void checkExternalChanges();
    void reloadFromDisk();
    void reviewExternalChanges();

    // Layout.
    void saveWindowState();
    void restoreWindowState();
    void resetLayout();
    void saveLayoutAsPerspective();
    void deletePerspective();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void construct();
    void seedDefaultCategories();
    void addWelcomeDocument();
    void buildDocks();
    void buildStatusBar();
    void setupNotices();
    void setupAutosave();
    void applyAutosaveSettings();
    void rebindProject();
    void rebuildRecentMenu();
    void rebuildPerspectivesMenu();
    void createDefaultPerspectives();
    void applyAudienceFilter();
    void refreshAudienceCombo();
    void updateWordCountLabel();
    void showStatus(const QString& text, int timeoutMs);
    void adopt(std::unique_ptr<app::Workspace> workspace);

    // Menus (mainwindowmenus.cpp).
    QAction* addAction(QMenu* menu, const QString& id, const QString& text,
                       const QString& toolTip = {});
    void registerShortcut(const QString& id, const QString& label, const QKeySequence& keys);
    void buildMainMenus();
    void buildWindowsMenu();
    void buildHelpMenu();
    void undoOrRedo(bool undo);
    void showKeyboardShortcuts();
    void showAbout();

    void mergeExternalChanges(int changedFiles);
    void resolveExternalConflicts(const std::vector<app::ReconcileEntry>& entries);

    // Destroyed in reverse order: the autosave controller before the workspace, the
    // workspace before the registries and the settings store, and all of them before the
    // base class deletes the docks and views.
    std::unique_ptr<app::Settings> settings_;
    app::ContributionRegistry contributions_;
    app::PluginHost pluginHost_;
    std::unique_ptr<ShortcutRegistry> shortcutRegistry_;
    std::unique_ptr<ToolbarRegistry> toolbarRegistry_;
    std::unique_ptr<app::Workspace> workspace_;
    std::unique_ptr<app::AutosaveController> autosave_;
    MainWindowPrompts prompts_;
    QHash<QString, QAction*> actions_;

    DockManager* dockManager_ = nullptr;
    QByteArray defaultLayout_;
    QMenu* recentMenu_ = nullptr;
    QMenu* perspectivesMenu_ = nullptr;
    app::CodexTreeModel* codexModel_ = nullptr;
    app::DocumentTreeModel* documentModel_ = nullptr;
    QTreeView* codexTree_ = nullptr;
    QTreeView* documentsTree_ = nullptr;
    QTreeView* outlineView_ = nullptr;
    QLabel* wordCountLabel_ = nullptr;
    QComboBox* audienceCombo_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* externalChangeTimer_ = nullptr;
    QToolButton* externalChangesButton_ = nullptr;
    core::ContentId currentCategory_;
    core::ContentId currentEntity_;
    core::ContentId currentDocument_;
};

} // namespace ks::desktop
