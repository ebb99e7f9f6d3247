#pragma once
// The application-level side of the main window: the first-run welcome and what it leads to
// (sample project, new project, open, guided tour), Quick Open, the update check, the
// preferences with the live application of their changes, the theme and language menus,
// the Help menu's boxes (About, Keyboard Shortcuts, Connect Claude Desktop), and turning the
// whole project into something reusable (project template, content pack).
//
// The settings that shape the whole program (theme, interface font scale, autosave,
// reduced motion) are applied here, through the readers of desktop/frame/appliedsettings;
// the editor's own settings are applied by the editor controller through the same readers.

#include "core/changeset.h"
#include "desktop/mainwindow/windowcontroller.h"

#include <QPointer>
#include <QString>

#include <memory>

class QTimer;
class QToolButton;

namespace ks::app {
class QuickOpenTitles;
}

namespace ks::desktop {

class GuidedTour;
class UpdateFlow;

class FrameController : public WindowController
{
    Q_OBJECT

public:
    // Files the actions, makes the status bar's update button and applies the saved theme
    // (plug-in themes included) and the autosave and motion settings.
    explicit FrameController(WindowContext& context);
    ~FrameController() override;

    // Hidden until a check finds a newer version; the window puts it into its status bar.
    QToolButton* updateButton() const { return updateButton_; }
    UpdateFlow& updateFlow() { return *updateFlow_; }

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
    void showMcpSetup();
    void showPreferences();
    // Scales the application font from the font it had at the first call; never compounds.
    static void setUiFontScale(double factor);
    // The theme of that name among the built-in and plug-in ones (Light when none has it),
    // applied whole: style, palette and every widget re-polished.
    void applyTheme(const QString& name);
    // Autosave interval and timer, and the window's animations, from the store.
    void applySettings();

    // Reusable things made from the project.
    void saveProjectAsTemplate();
    void saveProjectAsContentPack();
    // "templates" in the application data folder; not created here.
    static QString templatesFolder();
    // The folder a template of that name is written to.
    static QString templateFolderFor(const QString& name);

private:
    void createThemeMenu();
    void createLanguageMenu();
    // Quick Open's titles of the open project, taken a slice at a time once it opens and
    // kept from one palette to the next: opening the palette over a large project costs
    // what changed since it last was open, not the whole project.
    void keepQuickOpenTitles();
    // The kept titles, brought up to date with the project as it is now, for a palette.
    std::shared_ptr<app::QuickOpenTitles> currentQuickOpenTitles();
    std::shared_ptr<app::QuickOpenTitles> quickOpenTitles_;
    // What edits changed since the titles were last brought up to date.
    core::ChangeSet quickOpenEdits_;
    // While a palette searches the titles it was handed, they are followed, not replaced.
    bool quickOpenShown_ = false;
    QTimer* quickOpenTitlesSlice_ = nullptr;

    UpdateFlow* updateFlow_ = nullptr;
    QToolButton* updateButton_ = nullptr;
    QPointer<GuidedTour> tour_;
};

} // namespace ks::desktop
