#pragma once
// The main window's application-level actions: the first-run welcome and what it leads to
// (sample project, new project, open, guided tour), Quick Open, the update check, the
// preferences with the live application of their changes, the About and shortcut boxes, and
// turning the selected entity or the whole project into something reusable (entity
// template, project template, content pack).
//
// The window makes one FrameActions after its docks and status bar exist, puts the actions
// below into its menus, and calls showWelcomeIfFirstRun and maybeCheckForUpdates at
// start-up. Everything the actions need of the window is asked afresh through FrameHost, so
// a newly adopted workspace is seen at once.

#include "app/frame/pluginhost.h"
#include "core/id.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QDialog;
class QMainWindow;
class QToolButton;

namespace ks::app {
class ContributionRegistry;
class Settings;
class Workspace;
} // namespace ks::app

namespace ks::desktop {

class DockManager;
class DocumentEditor;
class GuidedTour;
class ShortcutRegistry;
class ToolbarRegistry;
class UpdateFlow;
struct MainWindowPrompts;

// What the frame actions need of the window. Every function may be left empty; the step
// that needs it is then skipped.
struct FrameHost
{
    std::function<app::Workspace*()> workspace;
    // The entity selected in the codex; null when none.
    std::function<core::ContentId()> currentEntity;
    // Opens a project that was just created on disk, asking about unsaved edits first.
    std::function<bool(const QString& path)> openProject;
    // The window's own "Open…" dialog.
    std::function<void()> openProjectDialog;
    std::function<void(const core::ContentId&)> openObject;
    std::function<DocumentEditor*()> editor;
    std::function<void(bool visible)> showWordCount;
    // Re-reads the autosave settings into the window's controller.
    std::function<void()> applyAutosaveSettings;
    // The loaded plug-ins' records, copied for the preferences.
    std::function<std::vector<app::PluginInfo>()> plugins;
    ShortcutRegistry* shortcuts = nullptr;
    ToolbarRegistry* toolbars = nullptr;
    const app::ContributionRegistry* contributions = nullptr;
};

class FrameActions : public QObject
{
    Q_OBJECT

public:
    // The window, its settings store, prompts and dock manager outlive this object. The
    // constructor creates the actions (see actionIds) and the status bar's update button,
    // and registers the shortcuts of Quick Open and Preferences.
    FrameActions(QMainWindow* window, app::Settings& settings, MainWindowPrompts& prompts,
                 DockManager& docks, FrameHost host);
    ~FrameActions() override;

    // The actions by id, for the window's menus and its action registry.
    QAction* action(const QString& id) const { return actions_.value(id, nullptr); }
    QStringList actionIds() const { return ids_; }
    // Hidden until a check finds a newer version; the window puts it into its status bar.
    QToolButton* updateButton() const { return updateButton_; }
    UpdateFlow& updateFlow() { return *updateFlow_; }

    // Runs a modal dialog and returns its result; exec() unless replaced (tests do).
    std::function<int(QDialog&)> runDialog;

    // Welcome and tour.
    void showWelcomeIfFirstRun();
    void showWelcome();
    void startGuidedTour();
    // The running tour; null when none.
    GuidedTour* currentTour() const;

    // Starting points.
    void openSampleProject();
    void newProject();
    void showQuickOpen();

    // Updates.
    void maybeCheckForUpdates();
    void checkForUpdates(bool interactive = true);

    // Help boxes and preferences.
    void showAbout();
    void showKeyboardShortcuts();
    void showPreferences();
    // Scales the application font from the font it had at the first call; never compounds.
    static void setUiFontScale(double factor);

    // Reusable things made from the project.
    void saveEntityAsTemplate();
    void saveProjectAsTemplate();
    void saveProjectAsContentPack();
    // "templates" in the application data folder; not created here.
    static QString templatesFolder();
    // The folder a template of that name is written to.
    static QString templateFolderFor(const QString& name);

private:
    QAction* addAction(const QString& id, const QString& text, const QString& toolTip,
                       std::function<void()> operation);
    app::Workspace* workspace() const;
    int execDialog(QDialog& dialog);
    void applyThemeNamed(const QString& name);
    void showStatus(const QString& text, int timeoutMs);

    QMainWindow* window_;
    app::Settings& settings_;
    MainWindowPrompts& prompts_;
    DockManager& docks_;
    FrameHost host_;
    UpdateFlow* updateFlow_ = nullptr;
    QToolButton* updateButton_ = nullptr;
    QPointer<GuidedTour> tour_;
    QHash<QString, QAction*> actions_;
    QStringList ids_;
};

} // namespace ks::desktop
