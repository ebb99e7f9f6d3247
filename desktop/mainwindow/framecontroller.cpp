// The application-level actions of the window: welcome and tour, starting points, Quick
// Open, updates, Help boxes, preferences, theme and language, and templates and content
// packs made from the project.

#include "desktop/mainwindow/framecontroller.h"

#include "app/formats/websitebuilder.h"
#include "app/frame/contributionregistry.h"
#include "app/frame/pluginhost.h"
#include "app/frame/shortcutregistry.h"
#include "app/frame/theme.h"
#include "app/storage/settings.h"
#include "app/storage/workspace.h"
#include "app/text/quickopen.h"
#include "app/world/contentpacks.h"
#include "app/world/projecttemplates.h"
#include "app/world/starterprojects.h"
#include "core/entity.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/frame/appliedsettings.h"
#include "desktop/frame/commandpalette.h"
#include "desktop/frame/guidedtour.h"
#include "desktop/frame/newprojectdialog.h"
#include "desktop/frame/samplemap.h"
#include "desktop/frame/settingsdialog.h"
#include "desktop/frame/steadylabel.h"
#include "desktop/frame/updateflow.h"
#include "desktop/frame/welcomedialog.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/heldkeys.h"
#include "desktop/mainwindow/mcpclientsetupdialog.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QScopedValueRollback>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

const QString welcomedKey = u"onboarding/welcomed"_s;
// Quick Open's titles taken after a project opens: a step at a time, as many steps per turn
// of the event loop as fit in a slice's time, so that a key typed meanwhile waits no longer.
constexpr std::size_t quickOpenTitlesPerStep = 500;
constexpr qint64 quickOpenTitlesSliceMs = 15;
const QString tourCompletedKey = u"onboarding/tourCompleted"_s;

// The panels the tour walks through, in order: dock object name, title, text.
std::vector<GuidedTour::Step> tourSteps()
{
    return {
        {u"Codex"_s, FrameController::tr("Codex"),
         FrameController::tr("Your world bible: characters, places, items and factions. Type a "
                          "name in your prose and it links here automatically.")},
        {u"Editor"_s, FrameController::tr("Editor"),
         FrameController::tr("Write here. Rich text and distraction-free, saved as plain text, "
                          "and every change is undoable.")},
        {u"Inspector"_s, FrameController::tr("Inspector"),
         FrameController::tr("Details for whatever you select -- an entity's fields, or a "
                          "document's synopsis and word goal.")},
        {u"Timeline"_s, FrameController::tr("Timeline"),
         FrameController::tr("A validating chronology on custom calendars; clashes such as "
                          "two-places-at-once or impossible lifespans are flagged for you.")},
        {u"Maps"_s, FrameController::tr("Maps"),
         FrameController::tr("Draw regions, routes and pins, and link them to your codex and "
                          "timeline.")},
        {u"Board"_s, FrameController::tr("Board & Submissions"),
         FrameController::tr("Plan with a kanban board; the Submissions tab tracks your queries "
                          "to agents and publishers.")},
        {u"AI Chat"_s, FrameController::tr("AI"),
         FrameController::tr("Bring-your-own-provider AI: ask about your world, brainstorm, and "
                          "keep your prose and canon in sync. Set it up in Edit ▸ "
                          "Preferences.")},
        {u"Statistics"_s, FrameController::tr("Statistics"),
         FrameController::tr("Track word counts, streaks, goals and pacing as you write.")},
    };
}

// Counts only when the file opened, every byte went out and the commit succeeded.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace

FrameController::FrameController(WindowContext& windowContext) : WindowController(windowContext)
{
    QWidget* parent = window();
    updateFlow_ = new UpdateFlow(parent, *windowContext.settings);
    // Gone with these actions, whose prompts it calls.
    updateFlow_->setParent(this);
    // Asked at the moment of use, so prompts replaced later (tests) are honoured.
    updateFlow_->setPrompts(
        {[this](const QString& title, const QString& text) { prompts().warning(title, text); },
         [this](const QString& title, const QString& text) {
             prompts().information(title, text);
         },
         [this](const QString& title, const QString& text) {
             return prompts().question(title, text);
         }});
    updateButton_ = new QToolButton(parent);
    updateFlow_->setButton(updateButton_);

    addAction(u"file.newProject"_s, tr("&New Project…"),
              tr("Create a new project: name it, choose where it lives, and start blank or from "
                 "a template"),
              [this] { newProject(); });
    addAction(u"file.quickOpen"_s, tr("&Quick Open…"), {}, [this] { showQuickOpen(); });
    registerShortcut(u"file.quickOpen"_s, tr("Quick Open"), QKeySequence(u"Ctrl+P"_s));
    keepQuickOpenTitles();
    addAction(u"file.saveAsTemplate"_s, tr("Save as &Template…"),
              tr("Save this project as a reusable template others can start new projects "
                 "from"),
              [this] { saveProjectAsTemplate(); });
    addAction(u"file.saveAsContentPack"_s, tr("Save as Content &Pack…"),
              tr("Bundle this project's content into a shareable pack others can apply to "
                 "their projects"),
              [this] { saveProjectAsContentPack(); });
    addAction(u"edit.preferences"_s, tr("&Preferences…"),
              tr("Theme, language and other application settings"),
              [this] { showPreferences(); });
    registerShortcut(u"edit.preferences"_s, tr("Preferences"),
                     QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addAction(u"help.welcome"_s, tr("&Welcome…"),
              tr("Show the welcome screen with starting points"), [this] { showWelcome(); });
    addAction(u"help.tour"_s, tr("Take the &Tour"),
              tr("A guided walkthrough of the main panels and what they do"),
              [this] { startGuidedTour(); });
    addAction(u"help.checkForUpdates"_s, tr("Check for &Updates…"),
              tr("Ask the Kestrine web site whether a newer version is available; nothing "
                 "but the request is sent."),
              [this] { checkForUpdates(true); });
    addAction(u"help.mcpSetup"_s, tr("Connect Claude &Desktop…"),
              tr("Use your Claude subscription with this project: the setup snippet for Claude "
                 "Desktop's local MCP server configuration"),
              [this] { showMcpSetup(); });
    addAction(u"help.shortcuts"_s, tr("&Keyboard Shortcuts"), {},
              [this] { showKeyboardShortcuts(); });
    addAction(u"help.about"_s, tr("&About Kestrine"), {}, [this] { showAbout(); });
    addAction(u"help.aboutQt"_s, tr("About &Qt"), {}, [] { QApplication::aboutQt(); });
    createThemeMenu();
    createLanguageMenu();

    applyTheme(windowContext.settings->value(u"appearance/theme").value_or(u"Light"_s));
    applySettings();
    // A new project has a new autosave controller, which takes the settings too.
    connect(windowContext.session, &ProjectSession::projectReplaced, this,
            [this] { applySettings(); });
}

FrameController::~FrameController() = default;

void FrameController::createThemeMenu()
{
    auto* menu = new QMenu(tr("&Theme"), window());
    menu->setToolTip(tr("Choose the application colour theme"));
    context().actions->add(u"window.theme"_s, menu->menuAction());
    const QString saved = context().settings->value(u"appearance/theme").value_or(u"Light"_s);
    auto* group = new QActionGroup(menu);
    static const app::ContributionRegistry none;
    for (const app::Theme& each :
         app::allThemes(context().contributions ? *context().contributions : none)) {
        QAction* choice = menu->addAction(each.name);
        choice->setCheckable(true);
        choice->setChecked(each.name == saved);
        group->addAction(choice);
        const QString name = each.name;
        connect(choice, &QAction::triggered, this, [this, name] {
            applyTheme(name);
            context().settings->setValue(u"appearance/theme", name);
        });
    }
}

void FrameController::createLanguageMenu()
{
    auto* menu = new QMenu(tr("&Language"), window());
    menu->setToolTip(tr("Choose the interface language (applies when you restart)"));
    context().actions->add(u"window.language"_s, menu->menuAction());
    const QString saved = context().settings->value(u"appearance/language").value_or(QString());
    auto* group = new QActionGroup(menu);
    const std::pair<QString, QString> choices[] = {
        {QString(), tr("System default")}, {u"en"_s, u"English"_s}, {u"es"_s, u"Español"_s}};
    for (const auto& [code, label] : choices) {
        QAction* choice = menu->addAction(label);
        choice->setCheckable(true);
        choice->setChecked(code == saved);
        group->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, code, label] {
            context().settings->setValue(u"appearance/language", code);
            prompts().information(tr("Language"),
                                  tr("The interface language will change to “%1” when you "
                                     "restart Kestrine.")
                                      .arg(label));
        });
    }
}

void FrameController::applyTheme(const QString& name)
{
    static const app::ContributionRegistry none;
    desktop::applyTheme(app::findTheme(name, context().contributions ? *context().contributions
                                                                     : none),
                        nullptr, QString());
}

void FrameController::applySettings()
{
    desktop::applyAutosaveSettings(context().session->autosave(), *context().settings);
    if (auto* shown = qobject_cast<QMainWindow*>(window()))
        shown->setAnimated(!reduceMotionEnabled(*context().settings));
}

// ---- Welcome and tour --------------------------------------------------------------------

void FrameController::showWelcomeIfFirstRun()
{
    QSettings store;
    if (store.value(welcomedKey, false).toBool())
        return;
    // Stored before the dialog shows, so a crash while it is open does not show it again.
    store.setValue(welcomedKey, true);
    store.sync();
    showWelcome();
}

void FrameController::showWelcome()
{
    WelcomeDialog dialog(window());
    connect(&dialog, &WelcomeDialog::themeChangeRequested, this,
            [this](const QString& name) { applyTheme(name); });
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    switch (dialog.choice()) {
    case WelcomeDialog::SampleProject:
        openSampleProject();
        break;
    case WelcomeDialog::FromTemplate:
        newProject();
        break;
    case WelcomeDialog::OpenExisting:
        if (services().openProjectDialog)
            services().openProjectDialog();
        break;
    case WelcomeDialog::Tour:
        startGuidedTour();
        break;
    default:
        break;
    }
}

GuidedTour* FrameController::currentTour() const
{
    return tour_.data();
}

void FrameController::startGuidedTour()
{
    // One tour at a time: a second start would restore a layout the first one changed.
    if (tour_)
        return;
    const QByteArray saved = context().docks->saveState(0);
    auto* tour = new GuidedTour(
        [this](const QString& name) { return context().docks->findDock(name); }, window());
    tour_ = tour;
    connect(tour, &GuidedTour::finished, this, [this, saved] {
        context().docks->restoreState(saved, 0);
        QSettings().setValue(tourCompletedKey, true);
    });
    tour->start(tourSteps());
}

// ---- Starting points ---------------------------------------------------------------------

void FrameController::openSampleProject()
{
    // Unsaved edits are settled before anything is written, so a refusal leaves no file.
    if (!services().mayReplaceProject())
        return;
    const QString proposed =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(tr("Kestrine Sample") + u".kestrine"_s);
    const QString path = prompts().saveFile(tr("Save the Sample Project"), proposed,
                                           tr("Kestrine project (*.kestrine)"));
    if (path.isEmpty())
        return;
    if (const auto failure = writeSampleProject(path)) {
        prompts().warning(tr("Sample Project"), *failure);
        return;
    }
    services().openProjectInBackground(path);
}

void FrameController::newProject()
{
    // First the open project's unsaved edits, then the dialog: a new project replaces it.
    if (!services().mayReplaceProject())
        return;
    const QString title = tr("New Project");
    const QString folder = templatesFolder();
    app::installBuiltInTemplates(folder);
    NewProjectDialog dialog(app::listProjectTemplates(folder),
                            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                            window());
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    const QString path = dialog.projectPath();
    if (path.isEmpty()) {
        prompts().warning(title, tr("Could not create the project."));
        return;
    }
    if (const auto failure =
            createNewProject(path, dialog.storeAsFolder(), dialog.templatePath())) {
        prompts().warning(title, *failure);
        return;
    }
    services().openProjectInBackground(path);
}

void FrameController::keepQuickOpenTitles()
{
    quickOpenTitlesSlice_ = new QTimer(this);
    quickOpenTitlesSlice_->setSingleShot(true);
    quickOpenTitlesSlice_->setInterval(0);
    connect(quickOpenTitlesSlice_, &QTimer::timeout, this, [this] {
        if (!quickOpenTitles_)
            return;
        QElapsedTimer slice;
        slice.start();
        bool built = false;
        do
            built = quickOpenTitles_->build(quickOpenTitlesPerStep);
        while (!built && !slice.hasExpired(quickOpenTitlesSliceMs));
        if (!built)
            quickOpenTitlesSlice_->start();
    });
    const auto start = [this] {
        quickOpenTitles_ = std::make_shared<app::QuickOpenTitles>(
            app::quickOpenScope(workspace().project(), &workspace().libraries()));
        quickOpenEdits_.clear();
        quickOpenTitlesSlice_->start();
    };
    ProjectSession* session = context().session;
    // Every edit from the first slice on is noted, so that the titles taken before it are
    // taken again. An edit that cannot say what it changed starts the titles over, a slice at
    // a time, rather than leaving the next palette to take every title at once.
    connect(session, &ProjectSession::editsNoted, this,
            [this, start](const core::ChangeSet& edits) {
                if (!quickOpenTitles_)
                    return;
                if (edits.everything() && !quickOpenShown_)
                    start();
                else
                    quickOpenEdits_.merge(edits);
            });
    connect(session, &ProjectSession::aboutToReplaceProject, this, [this] {
        quickOpenTitlesSlice_->stop();
        quickOpenTitles_.reset();
        quickOpenEdits_.clear();
    });
    connect(session, &ProjectSession::projectReplaced, this, start);
    start();
}

std::shared_ptr<app::QuickOpenTitles> FrameController::currentQuickOpenTitles()
{
    // The titles go whenever the project is about to be replaced, so those kept are this
    // project's.
    if (!quickOpenTitles_) {
        quickOpenTitles_ = std::make_shared<app::QuickOpenTitles>(
            app::quickOpenScope(workspace().project(), &workspace().libraries()));
        quickOpenEdits_.clear();
    }
    quickOpenTitlesSlice_->stop();
    // Whatever is not taken yet is taken now, and what edits changed since the last palette.
    quickOpenTitles_->follow(std::exchange(quickOpenEdits_, {}));
    return quickOpenTitles_;
}

void FrameController::showQuickOpen()
{
    CommandPalette palette(&workspace(), currentQuickOpenTitles(), window());
    const QScopedValueRollback shown(quickOpenShown_, true);
    connect(&palette, &CommandPalette::objectChosen, this, [this](core::ContentId id) {
        context().session->afterOpening(this, [this, id] {
            services().openObject(id);
            // Whoever jumps to a document means to write in it: the keys go to the editor
            // once the palette is gone, not back to wherever they were before.
            if (DocumentEditor* editor = panels().editor; editor && editor->currentId() == id)
                editor->setFocus(Qt::OtherFocusReason);
        });
    });
    // Other programs edit the project while the palette is open, and the window may read it
    // again or open another: the palette searches the project as it is, and never one gone.
    connect(context().session, &ProjectSession::projectEdited, &palette, [this, &palette] {
        palette.followProjectEdit(std::exchange(quickOpenEdits_, {}));
    });
    // The project read again in place (another program changed it in a way the window cannot
    // take in file by file): the palette stays open with the writer's query and keyboard, lets
    // go of the project as it was and searches it as it is read. Another project opened
    // instead closes it.
    ProjectSession* session = context().session;
    const app::Workspace* searched = &workspace();
    const auto takeProject = [this, &palette, searched, session] {
        if (!palette.isWaitingForProject())
            return;
        if (&session->workspace() != searched) {
            palette.dropProject();
            return;
        }
        palette.takeProject(&workspace(), currentQuickOpenTitles());
    };
    // A reading or merge that fails sends no projectReplaced: the project stays as it was,
    // and is taken again once the session is no longer replacing it (a key typed meanwhile
    // may run the event loop while it is).
    QTimer takeBack;
    takeBack.setSingleShot(true);
    connect(&takeBack, &QTimer::timeout, &palette, [&takeBack, session, takeProject] {
        if (session->isReplacing())
            takeBack.start(10);
        else
            takeProject();
    });
    connect(session, &ProjectSession::aboutToReplaceProject, &palette, [&palette, &takeBack] {
        palette.letGoOfProject();
        takeBack.start(0);
    });
    connect(session, &ProjectSession::projectReplaced, &palette, takeProject);
    // What the writer types after Ctrl+P is the query, also the keys that come before the
    // palette has the keyboard.
    const KeysAhead ahead(window(), &palette, KeysAhead::Until::Gone);
    runDialog(palette);
}

// ---- Updates -----------------------------------------------------------------------------

void FrameController::maybeCheckForUpdates()
{
    updateFlow_->maybeCheckForUpdates();
}

void FrameController::checkForUpdates(bool interactive)
{
    updateFlow_->checkForUpdates(interactive);
}

// ---- Help boxes and preferences ----------------------------------------------------------

void FrameController::showAbout()
{
    // Not translated: the program's name and the maker's notice read the same everywhere.
    QMessageBox::about(
        window(), tr("About Kestrine"),
        u"<h3>Kestrine</h3><p>A cross-platform writing and worldbuilding workspace — a word "
        "processor, validating codex, timeline, maps, spreadsheets and deep AI, kept in "
        "sync.</p><p>Copyright © Fenwarden. All rights reserved.</p>"_s);
}

void FrameController::showKeyboardShortcuts()
{
    // The program's own table, so rich text; the prompts' boxes show their texts as plain
    // text.
    QMessageBox box(
        QMessageBox::Information, tr("Keyboard Shortcuts"),
        tr("<table cellspacing=6>"
           "<tr><td><b>Ctrl+O</b></td><td>Open project</td></tr>"
           "<tr><td><b>Ctrl+S</b></td><td>Save · <b>Ctrl+Shift+S</b> Save As</td></tr>"
           "<tr><td><b>Ctrl+P</b></td><td>Quick Open</td></tr>"
           "<tr><td><b>Ctrl+F</b></td><td>Find &amp; Replace</td></tr>"
           "<tr><td><b>Ctrl+B / I / U</b></td><td>Bold · Italic · Underline</td></tr>"
           "<tr><td><b>Ctrl+K</b></td><td>Insert hyperlink</td></tr>"
           "<tr><td><b>Ctrl+L / E / R / J</b></td>"
           "<td>Align left · centre · right · justify</td></tr>"
           "<tr><td><b>Ctrl+Shift+D</b></td><td>Today's note</td></tr>"
           "<tr><td><b>Ctrl+Shift+↑ / ↓</b></td><td>Move document up · down</td></tr>"
           "<tr><td><b>Ctrl+Shift+← / →</b></td><td>Promote · demote document</td></tr>"
           "</table>"),
        QMessageBox::Ok, window());
    box.setTextFormat(Qt::RichText);
    prompts().runDialog(box);
}

void FrameController::showPreferences()
{
    const QString theme = context().settings->value(u"appearance/theme").value_or(u"Light"_s);
    SettingsDialog dialog(context().settings, theme, context().shortcuts, context().toolbars,
                          context().contributions,
                          context().plugins ? context().plugins->plugins
                                            : std::vector<app::PluginInfo>{},
                          window());
    dialog.setPrompts(
        [this](const QString& title, const QString& text) {
            return prompts().askDefaultNo(title, text);
        },
        [this](const QString& title, const QString& text) { prompts().warning(title, text); });
    connect(&dialog, &SettingsDialog::themeChangeRequested, this,
            [this](const QString& name) { applyTheme(name); });
    connect(&dialog, &SettingsDialog::editorFontChanged, this,
            [this](const QString& family, int pointSize) {
                if (DocumentEditor* editor = panels().editor)
                    editor->setEditorFont(family, pointSize);
            });
    connect(&dialog, &SettingsDialog::spellCheckChanged, this, [this](bool on) {
        if (DocumentEditor* editor = panels().editor)
            editor->setSpellCheckEnabled(on);
    });
    connect(&dialog, &SettingsDialog::autoCorrectChanged, this, [this](bool on) {
        if (DocumentEditor* editor = panels().editor)
            editor->setAutoCorrectEnabled(on);
    });
    connect(&dialog, &SettingsDialog::showWordCountChanged, this, [this](bool visible) {
        if (QLabel* label = panels().wordCount)
            label->setVisible(visible);
    });
    connect(&dialog, &SettingsDialog::autosaveChanged, this, [this] {
        desktop::applyAutosaveSettings(context().session->autosave(), *context().settings);
    });
    connect(&dialog, &SettingsDialog::uiFontScaleChanged, this, [](double scale) {
        setUiFontScale(scale);
        repolishAllWidgets();
    });
    connect(&dialog, &SettingsDialog::reduceMotionChanged, this, [this](bool on) {
        if (auto* shown = qobject_cast<QMainWindow*>(window()))
            shown->setAnimated(!on);
    });
    runDialog(dialog);
}

void FrameController::showMcpSetup()
{
    McpClientSetupDialog dialog(&workspace(), window());
    runDialog(dialog);
}

void FrameController::setUiFontScale(double factor)
{
    applyUiFontScale(factor);
}

// ---- Reusable things made from the project -----------------------------------------------

QString FrameController::templatesFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"templates"_s);
}

QString FrameController::templateFolderFor(const QString& name)
{
    // The slug keeps the name from reaching outside the templates folder.
    return QDir(templatesFolder()).filePath(app::slugify(name, u"template"_s));
}

void FrameController::saveProjectAsTemplate()
{
    const QString title = tr("Save as Template");
    app::Workspace* current = &workspace();
    if (!current->hasSaveLocation() || current->isModified()) {
        prompts().information(title,
                             tr("Save the project first (File ▸ Save), then save it as a "
                                "template."));
        return;
    }
    const QString source = current->folderPath();
    const auto name =
        prompts().askText(title, tr("Template name:"), QFileInfo(source).fileName());
    if (!name || name->trimmed().isEmpty())
        return;
    const auto description = prompts().askText(title, tr("Description (optional):"), {});
    if (!description)
        return;
    const QString target = templateFolderFor(name->trimmed());
    // A project opened from the templates folder would be copied onto itself, and replacing
    // a file by itself deletes it first.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath()
        || !app::copyTemplateFiles(source, target)) {
        prompts().warning(title, tr("Could not create the template."));
        return;
    }
    app::ProjectTemplateInfo info;
    info.name = name->trimmed();
    info.description = description->trimmed();
    info.version = u"1.0"_s;
    if (!writeWhole(QDir(target).filePath(u"template.json"_s), app::templateInfoJson(info))) {
        prompts().warning(title, tr("Could not write the template manifest."));
        return;
    }
    showStatus(tr("Saved template ‘%1’").arg(info.name));
}

void FrameController::saveProjectAsContentPack()
{
    const QString title = tr("Save as Content Pack");
    app::Workspace* current = &workspace();
    const auto name = prompts().askText(title, tr("Pack name:"), {});
    if (!name || name->trimmed().isEmpty())
        return;
    const QString folder = prompts().folder(tr("Choose an empty folder for the content pack"));
    if (folder.isEmpty() || &workspace() != current)
        return;
    app::ContentPackInfo info;
    info.name = name->trimmed();
    info.version = u"1.0"_s;
    const core::Project& project = *current->project();
    if (!app::saveContentPack(project, project.ids(), info, folder)) {
        prompts().warning(title, tr("Could not write the content pack."));
        return;
    }
    showStatus(tr("Saved content pack ‘%1’").arg(info.name));
}

} // namespace ks::desktop
