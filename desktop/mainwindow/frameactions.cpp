/*
 * Builds the window's application-level actions and carries out what they trigger. The constructor
 * pairs each id with a QAction whose trigger runs a method here; most of those methods show a
 * prompt or modal dialog, give up quietly on cancel, then do the work and report in the status bar
 * or a warning. Anything that belongs to the window is reached through the host's optional
 * callbacks, so each one is tested before use. Because dialogs run an event loop, pointers into
 * the project are checked or fetched again after a prompt. The welcome dialog feeds into the same
 * sample, new project, open and tour paths.
 */
#include "desktop/mainwindow/frameactions.h"

#include "app/formats/websitebuilder.h"
#include "app/frame/shortcutregistry.h"
#include "app/frame/theme.h"
#include "app/storage/workspace.h"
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
#include "desktop/frame/updateflow.h"
#include "desktop/frame/welcomedialog.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindowprompts.h"

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// These keys name values already stored for existing users. Renaming the first would make its
// lookup fall back to false and show the welcome dialog to everyone again.
const QString welcomedKey = u"onboarding/welcomed"_s;
const QString tourCompletedKey = u"onboarding/tourCompleted"_s;

// The panels the tour walks through, in order: dock object name, title, text.
std::vector<GuidedTour::Step> tourSteps()
{
    // The first string of each step is an untranslated dock object name, which startGuidedTour
    // hands to the dock lookup, so it must match the dock exactly; the board step looks up "Board"
    // though its title is longer. Built on each call, so tr uses the language installed at that
    // time.
    return {
        {u"Codex"_s, FrameActions::tr("Codex"),
         FrameActions::tr("Your world bible: characters, places, items and factions. Type a "
                          "name in your prose and it links here automatically.")},
        {u"Editor"_s, FrameActions::tr("Editor"),
         FrameActions::tr("Write here. Rich text and distraction-free, saved as plain text, "
                          "and every change is undoable.")},
        {u"Inspector"_s, FrameActions::tr("Inspector"),
         FrameActions::tr("Details for whatever you select -- an entity's fields, or a "
                          "document's synopsis and word goal.")},
        {u"Timeline"_s, FrameActions::tr("Timeline"),
         FrameActions::tr("A validating chronology on custom calendars; clashes such as "
                          "two-places-at-once or impossible lifespans are flagged for you.")},
        {u"Maps"_s, FrameActions::tr("Maps"),
         FrameActions::tr("Draw regions, routes and pins, and link them to your codex and "
                          "timeline.")},
        {u"Board"_s, FrameActions::tr("Board & Submissions"),
         FrameActions::tr("Plan with a kanban board; the Submissions tab tracks your queries "
                          "to agents and publishers.")},
        {u"AI Chat"_s, FrameActions::tr("AI"),
         FrameActions::tr("Bring-your-own-provider AI: ask about your world, brainstorm, and "
                          "keep your prose and canon in sync. Set it up in Edit ▸ "
                          "Preferences.")},
        {u"Statistics"_s, FrameActions::tr("Statistics"),
         FrameActions::tr("Track word counts, streaks, goals and pacing as you write.")},
    };
}

// Counts only when the file opened, every byte went out and the commit succeeded.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so an early return
    // leaves an existing file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // write returns -1 on error, which also differs from the size. An empty array writes 0 of 0
    // bytes and passes.
    if (file.write(bytes) != bytes.size())
        return false;
    // Buffered data can still fail to reach the disk here, so the result of the commit decides the
    // outcome.
    return file.commit();
}

} // namespace

// The window is also the QObject parent, so it deletes this object. The host is moved into its
// member, so the body must read host_ and not the emptied parameter.
FrameActions::FrameActions(QMainWindow* window, app::Settings& settings,
                           MainWindowPrompts& prompts, DockManager& docks, FrameHost host)
    : QObject(window),
      window_(window),
      settings_(settings),
      prompts_(prompts),
      docks_(docks),
      host_(std::move(host))
{
    // Created before the actions, since the update action's handler calls straight into it.
    updateFlow_ = new UpdateFlow(window_, settings_);
    // Gone with these actions, whose prompts it calls.
    updateFlow_->setParent(this);
    // Asked at the moment of use, so prompts replaced later (tests) are honoured.
    updateFlow_->setPrompts(
        {[this](const QString& title, const QString& text) { prompts_.warning(title, text); },
         [this](const QString& title, const QString& text) {
             prompts_.information(title, text);
         },
         [this](const QString& title, const QString& text) {
             return prompts_.question(title, text);
         }});
    // Parented to the window rather than to these actions, because it is shown in the window's own
    // layout.
    updateButton_ = new QToolButton(window_);
    updateFlow_->setButton(updateButton_);

    // The order of these calls is the order actionIds reports. An empty tool tip leaves the one Qt
    // derives from the action's text.
    addAction(u"file.quickOpen"_s, tr("&Quick Open…"), {}, [this] { showQuickOpen(); });
    addAction(u"file.saveAsTemplate"_s, tr("Save as &Template…"),
              tr("Save this project as a reusable template others can start new projects "
                 "from"),
              [this] { saveProjectAsTemplate(); });
    addAction(u"file.saveAsContentPack"_s, tr("Save as Content &Pack…"),
              tr("Bundle this project's content into a shareable pack others can apply to "
                 "their projects"),
              [this] { saveProjectAsContentPack(); });
    addAction(u"codex.saveEntityAsTemplate"_s, tr("Save Entity as Template…"), {},
              [this] { saveEntityAsTemplate(); });
    addAction(u"edit.preferences"_s, tr("&Preferences…"),
              tr("Theme, language and other application settings"),
              [this] { showPreferences(); });
    addAction(u"help.welcome"_s, tr("&Welcome…"),
              tr("Show the welcome screen with starting points"), [this] { showWelcome(); });
    addAction(u"help.tour"_s, tr("Take the &Tour"),
              tr("A guided walkthrough of the main panels and what they do"),
              [this] { startGuidedTour(); });
    // Passes true because the user asked for this check; the start-up path goes through
    // maybeCheckForUpdates instead.
    addAction(u"help.checkForUpdates"_s, tr("Check for &Updates…"),
              tr("Ask the Kestrine web site whether a newer version is available; nothing "
                 "but the request is sent."),
              [this] { checkForUpdates(true); });
    addAction(u"help.shortcuts"_s, tr("&Keyboard Shortcuts"), {},
              [this] { showKeyboardShortcuts(); });
    addAction(u"help.about"_s, tr("&About Kestrine"), {}, [this] { showAbout(); });

    // Must follow the addAction calls, as action() gives null for an id not yet added. Without a
    // registry these two actions get no key, since addAction sets none.
    if (host_.shortcuts) {
        host_.shortcuts->registerAction(u"file.quickOpen"_s, tr("Quick Open"),
                                        action(u"file.quickOpen"_s),
                                        QKeySequence(Qt::CTRL | Qt::Key_P));
        // On macOS Qt maps its CTRL modifier to the Command key, so this becomes the usual
        // preferences shortcut there.
        host_.shortcuts->registerAction(u"edit.preferences"_s, tr("Preferences"),
                                        action(u"edit.preferences"_s),
                                        QKeySequence(Qt::CTRL | Qt::Key_Comma));
    }
}

// The actions and the update flow are children of this object, so QObject deletes them and nothing
// is released by hand.
FrameActions::~FrameActions() = default;

// Creates an action, wires its trigger to the operation and records it under its id for action()
// and actionIds().
QAction* FrameActions::addAction(const QString& id, const QString& text, const QString& toolTip,
                                 std::function<void()> operation)
{
    // Owned by this object, so the handlers, which capture this, cannot be triggered from an
    // action that outlives it.
    auto* action = new QAction(text, this);
    action->setObjectName(id);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    // The wrapper drops the checked flag that triggered sends, letting operations take no
    // arguments.
    connect(action, &QAction::triggered, this, [operation = std::move(operation)] {
        operation();
    });
    // Ids must be unique: a repeated one would replace the entry in the hash yet appear twice in
    // the list.
    actions_.insert(id, action);
    ids_.append(id);
    return action;
}

// Null means either that the host supplied no callback or that it has no workspace now; callers
// treat both alike. The result is not kept between calls, so it follows a change of workspace.
app::Workspace* FrameActions::workspace() const
{
    return host_.workspace ? host_.workspace() : nullptr;
}

// A replacement must return QDialog codes, since callers compare the result with
// QDialog::Accepted.
int FrameActions::execDialog(QDialog& dialog)
{
    return runDialog ? runDialog(dialog) : dialog.exec();
}

// A timeout of 0 keeps the message until another replaces it or it is cleared; 5000 shows it for
// five seconds.
void FrameActions::showStatus(const QString& text, int timeoutMs)
{
    window_->statusBar()->showMessage(text, timeoutMs);
}

void FrameActions::applyThemeNamed(const QString& name)
{
    // The lookup takes a reference, so an empty registry is passed when the host has none.
    static const app::ContributionRegistry none;
    const app::Theme theme =
        app::findTheme(name, host_.contributions ? *host_.contributions : none);
    applyTheme(theme, nullptr, QString());
}

// ---- Welcome and tour --------------------------------------------------------------------

void FrameActions::showWelcomeIfFirstRun()
{
    // A missing value reads as false, which is what marks a first run.
    QSettings store;
    if (store.value(welcomedKey, false).toBool())
        return;
    // Stored before the dialog shows, so a crash while it is open does not show it again.
    store.setValue(welcomedKey, true);
    // Forces the flag to storage now; QSettings would otherwise write it later from the event
    // loop.
    store.sync();
    showWelcome();
}

void FrameActions::showWelcome()
{
    // Themes picked in the dialog apply at once through the connection below, before it is
    // accepted, and cancelling does not revert them here.
    WelcomeDialog dialog(window_);
    connect(&dialog, &WelcomeDialog::themeChangeRequested, this,
            [this](const QString& name) { applyThemeNamed(name); });
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    // The choice is read from the dialog after it closes, while the object is still alive on the
    // stack. The follow-up steps run inside this switch, so their own dialogs come after the
    // welcome dialog has been accepted.
    switch (dialog.choice()) {
    case WelcomeDialog::SampleProject:
        openSampleProject();
        break;
    case WelcomeDialog::FromTemplate:
        newProject();
        break;
    case WelcomeDialog::OpenExisting:
        if (host_.openProjectDialog)
            host_.openProjectDialog();
        break;
    case WelcomeDialog::Tour:
        startGuidedTour();
        break;
    // Any other choice simply closes the welcome screen.
    default:
        break;
    }
}

GuidedTour* FrameActions::currentTour() const
{
    // The QPointer becomes null by itself when the tour object is destroyed, so this never returns
    // a dangling pointer.
    return tour_.data();
}

void FrameActions::startGuidedTour()
{
    // One tour at a time: a second start would restore a layout the first one changed.
    if (tour_)
        return;
    // Taken before the tour touches any dock and captured by value below, so the user's layout
    // survives until the tour ends. Both the save and the restore pass 0 and must keep agreeing.
    const QByteArray saved = docks_.saveState(0);
    auto* tour = new GuidedTour(
        [this](const QString& name) { return docks_.findDock(name); }, window_);
    tour_ = tour;
    // Connected before start, so even a tour that ends immediately restores the layout.
    connect(tour, &GuidedTour::finished, this, [this, saved] {
        docks_.restoreState(saved, 0);
        QSettings().setValue(tourCompletedKey, true);
    });
    tour->start(tourSteps());
}

// ---- Starting points ---------------------------------------------------------------------

void FrameActions::openSampleProject()
{
    // The base name is translated but the extension is not, giving for example "Kestrine
    // Sample.kestrine" in the documents folder, which matches the filter below.
    const QString proposed =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(tr("Kestrine Sample") + u".kestrine"_s);
    const QString path = prompts_.saveFile(tr("Save the Sample Project"), proposed,
                                           tr("Kestrine project (*.kestrine)"));
    // An empty path means the user cancelled, so nothing is written and no message appears.
    if (path.isEmpty())
        return;
    // A returned value is the failure text to show; an empty optional means the project was
    // written.
    if (const auto failure = writeSampleProject(path)) {
        prompts_.warning(tr("Sample Project"), *failure);
        return;
    }
    if (host_.openProject)
        host_.openProject(path);
}

void FrameActions::newProject()
{
    const QString title = tr("New Project");
    const QString folder = templatesFolder();
    // Runs before the folder is listed, so the built-in templates are among those the dialog
    // offers even on first use.
    app::installBuiltInTemplates(folder);
    NewProjectDialog dialog(app::listProjectTemplates(folder),
                            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                            window_);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    const QString path = dialog.projectPath();
    // An accepted dialog can still yield no path, which is reported instead of being passed on to
    // creation.
    if (path.isEmpty()) {
        prompts_.warning(title, tr("Could not create the project."));
        return;
    }
    // As with the sample project, a value here is an error message. The new project is opened only
    // after it exists on disk.
    if (const auto failure =
            createNewProject(path, dialog.storeAsFolder(), dialog.templatePath())) {
        prompts_.warning(title, *failure);
        return;
    }
    if (host_.openProject)
        host_.openProject(path);
}

void FrameActions::showQuickOpen()
{
    // Quick Open searches the current workspace, so without one the action does nothing.
    app::Workspace* current = workspace();
    if (!current)
        return;
    CommandPalette palette(current, window_);
    // The palette only reports which object was chosen; opening it is left to the host, and the
    // palette's result code is not needed.
    connect(&palette, &CommandPalette::objectChosen, this, [this](core::ContentId id) {
        if (host_.openObject)
            host_.openObject(id);
    });
    execDialog(palette);
}

// ---- Updates -----------------------------------------------------------------------------

void FrameActions::maybeCheckForUpdates()
{
    // Whether a check is due is decided in the update flow, not here.
    updateFlow_->maybeCheckForUpdates();
}

void FrameActions::checkForUpdates(bool interactive)
{
    updateFlow_->checkForUpdates(interactive);
}

// ---- Help boxes and preferences ----------------------------------------------------------

void FrameActions::showAbout()
{
    // Not translated: the program's name and the maker's notice read the same everywhere.
    QMessageBox::about(
        window_, tr("About Kestrine"),
        u"<h3>Kestrine</h3><p>A cross-platform writing and worldbuilding workspace — a word "
        "processor, validating codex, timeline, maps, spreadsheets and deep AI, kept in "
        "sync.</p><p>Copyright © Fenwarden. All rights reserved.</p>"_s);
}

void FrameActions::showKeyboardShortcuts()
{
    // The table is fixed text, not read from the shortcut registry, so changing a default such as
    // Ctrl+P in the constructor means editing it here too. The literals join into one translatable
    // string, so any edit creates a new string to translate.
    prompts_.information(
        tr("Keyboard Shortcuts"),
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
           "</table>"));
}

void FrameActions::showPreferences()
{
    // Read from the default QSettings store rather than settings_, with "Light" when no theme has
    // been saved.
    const QString theme = QSettings().value(u"appearance/theme"_s, u"Light"_s).toString();
    // Without a plug-in callback the dialog receives an empty list. The connections below are made
    // before the dialog runs because changes are applied while it is open, which is also why its
    // result is ignored.
    SettingsDialog dialog(&settings_, theme, host_.shortcuts, host_.toolbars,
                          host_.contributions,
                          host_.plugins ? host_.plugins() : std::vector<app::PluginInfo>{},
                          window_);
    connect(&dialog, &SettingsDialog::themeChangeRequested, this,
            [this](const QString& name) { applyThemeNamed(name); });
    connect(&dialog, &SettingsDialog::editorFontChanged, this,
            [this](const QString& family, int pointSize) {
                // The editor is looked up when the signal arrives, not when the dialog opens. The
                // pointer is null both without a callback and without an editor, and the change is
                // then skipped.
                if (DocumentEditor* editor = host_.editor ? host_.editor() : nullptr)
                    editor->setEditorFont(family, pointSize);
            });
    connect(&dialog, &SettingsDialog::spellCheckChanged, this, [this](bool on) {
        if (DocumentEditor* editor = host_.editor ? host_.editor() : nullptr)
            editor->setSpellCheckEnabled(on);
    });
    connect(&dialog, &SettingsDialog::autoCorrectChanged, this, [this](bool on) {
        if (DocumentEditor* editor = host_.editor ? host_.editor() : nullptr)
            editor->setAutoCorrectEnabled(on);
    });
    connect(&dialog, &SettingsDialog::showWordCountChanged, this, [this](bool visible) {
        if (host_.showWordCount)
            host_.showWordCount(visible);
    });
    connect(&dialog, &SettingsDialog::autosaveChanged, this, [this] {
        if (host_.applyAutosaveSettings)
            host_.applyAutosaveSettings();
    });
    connect(&dialog, &SettingsDialog::uiFontScaleChanged, this, [](double scale) {
        // The scale is set first so that the repolish which follows picks up the new font.
        setUiFontScale(scale);
        repolishAllWidgets();
    });
    // The setting is inverted: reduced motion on means setAnimated(false), which stops the main
    // window animating its docks and tool bars.
    connect(&dialog, &SettingsDialog::reduceMotionChanged, this,
            [this](bool on) { window_->setAnimated(!on); });
    execDialog(dialog);
}

void FrameActions::setUiFontScale(double factor)
{
    applyUiFontScale(factor);
}

// ---- Reusable things made from the project -----------------------------------------------

QString FrameActions::templatesFolder()
{
    // Computed on each call from the platform's per-application data location.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"templates"_s);
}

// Names that slugify to the same text share one folder, so the display name is kept in the
// manifest instead.
QString FrameActions::templateFolderFor(const QString& name)
{
    // The slug keeps the name from reaching outside the templates folder.
    return QDir(templatesFolder()).filePath(app::slugify(name, u"template"_s));
}

// Adds the selected entity's category and field values to the project's templates as one undoable
// step.
void FrameActions::saveEntityAsTemplate()
{
    app::Workspace* current = workspace();
    if (!current || !host_.currentEntity)
        return;
    core::Project* project = current->project();
    // Null when the id does not lead to an entity, as when nothing is selected.
    const core::Entity* entity = project->findAs<core::Entity>(host_.currentEntity());
    if (!entity)
        return;
    const auto answer =
        prompts_.askText(tr("Save as Template"), tr("Template name:"), entity->name());
    // The dialog is modal, but the project may still have been replaced behind it.
    if (!answer || answer->trimmed().isEmpty() || workspace() != current)
        return;
    // Looked up again because the entity may have been deleted while the prompt was open, leaving
    // the earlier pointer dangling.
    entity = project->findAs<core::Entity>(host_.currentEntity());
    if (!entity)
        return;
    const QString name = answer->trimmed();
    // The command takes the complete new list, so a copy is extended rather than the project
    // changed directly. With two templates stored, the command receives three; an equal name is
    // added beside the old one, not replaced.
    std::vector<core::EntityTemplate> templates = project->entityTemplates();
    templates.push_back({name, entity->categoryId(), entity->values()});
    current->undoStack().push(
        std::make_unique<core::SetEntityTemplatesCommand>(project, std::move(templates)));
    showStatus(tr("Saved entity template \"%1\".").arg(name), 0);
}

void FrameActions::saveProjectAsTemplate()
{
    const QString title = tr("Save as Template");
    app::Workspace* current = workspace();
    // The template is copied from the files on disk, so unsaved edits would be missing from it. A
    // project without a location has no files to copy.
    if (!current || !current->hasSaveLocation() || current->isModified()) {
        prompts_.information(title,
                             tr("Save the project first (File ▸ Save), then save it as a "
                                "template."));
        return;
    }
    // Copied out before the prompts, so the workspace pointer is not used again once they have
    // run. Its last part is the proposed name: a folder ending in "/Novel" proposes "Novel".
    const QString source = current->folderPath();
    const auto name =
        prompts_.askText(title, tr("Template name:"), QFileInfo(source).fileName());
    if (!name || name->trimmed().isEmpty())
        return;
    // An empty description is accepted; only a cancelled prompt, which returns no value, stops the
    // save.
    const auto description = prompts_.askText(title, tr("Description (optional):"), {});
    if (!description)
        return;
    // For a template folder that does not exist yet, canonicalFilePath is empty and so differs
    // from an existing source, and the copy goes ahead. The || means nothing is copied when the
    // two paths match.
    const QString target = templateFolderFor(name->trimmed());
    // A project opened from the templates folder would be copied onto itself, and replacing
    // a file by itself deletes it first.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath()
        || !app::copyTemplateFiles(source, target)) {
        prompts_.warning(title, tr("Could not create the template."));
        return;
    }
    app::ProjectTemplateInfo info;
    info.name = name->trimmed();
    info.description = description->trimmed();
    info.version = u"1.0"_s;
    // Written after the copy so that a manifest carried over from the source, as when the project
    // began as a template, is replaced by the new details.
    if (!writeWhole(QDir(target).filePath(u"template.json"_s), app::templateInfoJson(info))) {
        prompts_.warning(title, tr("Could not write the template manifest."));
        return;
    }
    showStatus(tr("Saved template ‘%1’").arg(info.name), 5000);
}

// Works from the project in memory, so unlike saving a template it needs no save location and
// includes unsaved edits.
void FrameActions::saveProjectAsContentPack()
{
    const QString title = tr("Save as Content Pack");
    app::Workspace* current = workspace();
    if (!current)
        return;
    const auto name = prompts_.askText(title, tr("Pack name:"), {});
    if (!name || name->trimmed().isEmpty())
        return;
    const QString folder = prompts_.folder(tr("Choose an empty folder for the content pack"));
    // An empty folder means cancel. If the workspace changed during the prompts, current may no
    // longer be valid, so it is compared but not dereferenced before this check passes.
    if (folder.isEmpty() || workspace() != current)
        return;
    app::ContentPackInfo info;
    info.name = name->trimmed();
    info.version = u"1.0"_s;
    const core::Project& project = *current->project();
    // Passing every id of the project puts its whole content in the pack rather than a selection.
    if (!app::saveContentPack(project, project.ids(), info, folder)) {
        prompts_.warning(title, tr("Could not write the content pack."));
        return;
    }
    showStatus(tr("Saved content pack ‘%1’").arg(info.name), 5000);
}

} // namespace ks::desktop
