/*
 * Drives the window's frame controller without a visible dialog or a loaded project, and checks
 * what it asks, writes and shows. The fixture puts recording fakes in place of prompts and
 * project-opening services, then builds the controller on that context; each test scripts the
 * answers, calls one entry point and compares the recorded events, the files on disk, or the state
 * of the window, application and settings. Answers, paths and the event list are fixture fields
 * that the fakes read at the moment of the call, so a test can change them between calls. Palette,
 * font and QSettings outlive a fixture, which is why some tests reset them.
 */
#include "desktop/mainwindow/framecontroller.h"

#include "app/frame/contributionregistry.h"
#include "app/frame/theme.h"
#include "app/storage/autosave.h"
#include "app/storage/workspace.h"
#include "app/world/projecttemplates.h"
#include "core/entity.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/frame/appliedsettings.h"
#include "desktop/frame/guidedtour.h"
#include "desktop/frame/newprojectdialog.h"
#include "desktop/frame/settingsdialog.h"
#include "desktop/frame/steadylabel.h"
#include "desktop/frame/welcomedialog.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/projectsession.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"
#include "testcontext.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPalette>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::desktop::FrameController;

// A bare window with two docks, an untitled workspace and prompts that record what they
// were asked; dialogs never block: runDialog answers in each test.
class FrameControllerTest : public testing::Test
{
protected:
    // The docks, the word count label, the prompts and the services are set before the controller
    // is built from the context, so it finds them complete from its constructor on. Tests replace
    // single prompts such as runDialog afterwards, and those replacements must still reach the
    // controller.
    void SetUp() override
    {
        docks_ = ctx_.docks;
        for (const QString& name : {u"Codex"_s, u"Editor"_s}) {
            QDockWidget* dock = docks_->createDock(name, name, new QLabel(name));
            docks_->addDock(ks::desktop::DockArea::Left, dock);
        }
        // Parented to the window, so Qt deletes the label with it; the preferences test shows it
        // and expects it hidden again.
        ctx_.panels.wordCount = new ks::desktop::SteadyLabel(&window_);
        prompts_.warning = [this](const QString& title, const QString& text) {
            events_.push_back(u"warning "_s + title + u": "_s + text);
        };
        prompts_.information = [this](const QString& title, const QString& text) {
            events_.push_back(u"information "_s + title + u": "_s + text);
        };
        // Answers are used up from the front, one per question. With none left the fake returns
        // nullopt, as a cancelled input would, so a test queues exactly as many answers as it
        // expects questions. The question is recorded even then, with its initial text in
        // brackets.
        prompts_.askText = [this](const QString&, const QString& label,
                                  const QString& initial) -> std::optional<QString> {
            events_.push_back(u"ask "_s + label + u" ["_s + initial + u']');
            if (answers_.empty())
                return std::nullopt;
            QString answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        };
        // An empty savePath_, the default, stands for a cancelled file dialog; folder_ works the
        // same way for the folder prompt below.
        prompts_.saveFile = [this](const QString& title, const QString&, const QString&) {
            events_.push_back(u"saveFile "_s + title);
            return savePath_;
        };
        prompts_.folder = [this](const QString& title) {
            events_.push_back(u"folder "_s + title);
            return folder_;
        };

        ks::desktop::WindowServices& services = ctx_.context.services;
        // Opening is only recorded, so a test can check the path handed over while the workspace
        // keeps its current project.
        services.openProjectInBackground = [this](const QString& path) {
            events_.push_back(u"open "_s + path);
        };
        // This question is counted and not put into the event list, so tests that compare the
        // whole list need not mention it. The counter is optional: only a test that points
        // askedToReplace_ at its own variable gets a count.
        services.mayReplaceProject = [this] {
            if (askedToReplace_)
                *askedToReplace_ += 1;
            return mayReplace_;
        };
        services.openProjectDialog = [this] { events_.push_back(u"openDialog"_s); };
        actions_ = std::make_unique<FrameController>(ctx_.context);
    }

    // The controller goes first, while the window, the docks and the fakes that capture this
    // fixture still exist.
    void TearDown() override { actions_.reset(); }

    // Matches the whole recorded text, prefix and title included, at any position; tests that care
    // about order or extra events compare events_ itself.
    bool has(const QString& event) const
    {
        return std::ranges::find(events_, event) != events_.end();
    }

    ks::core::Project& project() { return *ctx_.workspace().project(); }

    ks::core::ContentId addEntity(const QString& name)
    {
        const auto category = ks::core::ContentId::generate();
        auto entity = std::make_unique<ks::core::Entity>(ks::core::ContentId::generate(),
                                                         category, name);
        entity->setValue(u"summary"_s, u"A mapmaker."_s);
        const auto id = entity->id();
        project().addObject(std::move(entity));
        return id;
    }

    ks::test::TestContext ctx_;
    // The references below alias parts of ctx_, so ctx_ has to stay declared before them: members
    // are initialised in declaration order.
    QMainWindow& window_ = ctx_.window;
    ks::desktop::DockManager* docks_ = nullptr;
    ks::test::MemorySettings& settings_ = ctx_.settings;
    ks::desktop::MainWindowPrompts& prompts_ = ctx_.prompts;
    std::vector<QString> answers_;
    // The answer to "may the open project be replaced?", and how often it was asked.
    bool mayReplace_ = true;
    // Borrowed from a test's local variable and null otherwise; the test must clear it before that
    // variable goes out of use for good.
    int* askedToReplace_ = nullptr;
    QString savePath_;
    QString folder_;
    std::vector<QString> events_;
    std::unique_ptr<FrameController> actions_;
};

// The flag is read from inside runDialog, while the welcome counts as open, which proves it is
// stored before the dialog and not after it. The second call must then find the flag and show
// nothing.
TEST_F(FrameControllerTest, WelcomeShowsOnceAndMarksItselfBeforeShowing)
{
    // The test's settings live as long as the process: an earlier repetition marked them.
    QSettings().remove(u"onboarding/welcomed"_s);
    int shown = 0;
    bool markedWhileShown = false;
    prompts_.runDialog = [&](QDialog&) {
        ++shown;
        markedWhileShown = QSettings().value(u"onboarding/welcomed"_s, false).toBool();
        return int(QDialog::Rejected);
    };
    actions_->showWelcomeIfFirstRun();
    actions_->showWelcomeIfFirstRun();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(markedWhileShown);
}

TEST_F(FrameControllerTest, WelcomeChoicesLeadToTheirStartingPoints)
{
    const struct
    {
        const char* name;
        int choice; // 0: the dialog is rejected
        QString expected; // the first event after the welcome; empty for none
    } rows[] = {
        {"sample project asks where to save it", 1, u"saveFile Save the Sample Project"_s},
        {"from a template runs the new-project dialog", 2, u"NewProjectDialog"_s},
        {"open existing runs the open dialog", 3, u"openDialog"_s},
        {"blank project does nothing more", 4, {}},
        {"the tour starts the tour", 5, u"tour"_s},
        {"maybe later does nothing", 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        events_.clear();
        // Answers two kinds of dialog. The welcome gets the row's button clicked, and its result
        // is read straight after, since no event loop runs here. Any other dialog is recorded by
        // its class name without the namespace, so ks::desktop::NewProjectDialog becomes
        // "NewProjectDialog", and is rejected so that nothing is created.
        prompts_.runDialog = [&](QDialog& dialog) {
            if (auto* welcome = qobject_cast<ks::desktop::WelcomeDialog*>(&dialog)) {
                if (row.choice == 0)
                    return int(QDialog::Rejected);
                welcome->choiceButton(row.choice)->click();
                return welcome->result();
            }
            events_.push_back(QString::fromLatin1(dialog.metaObject()->className())
                                  .section(u"::"_s, -1));
            return int(QDialog::Rejected);
        };
        actions_->showWelcome();
        // A started tour goes through no prompt, so the test records it itself. It is then
        // finished and its deferred deletion is delivered by hand; a tour left over could be taken
        // for a new one by the "maybe later" row, which expects no event.
        if (ks::desktop::GuidedTour* tour = actions_->currentTour()) {
            events_.push_back(u"tour"_s);
            tour->finish();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (row.expected.isEmpty()) {
            // The message is evaluated only when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(events_.empty()) << events_.front().toStdString();
        } else {
            ASSERT_FALSE(events_.empty());
            EXPECT_EQ(events_.front(), row.expected);
        }
    }
}

TEST_F(FrameControllerTest, ThemePickedInTheWelcomeAppliesAtOnceEvenWhenDismissed)
{
    const ks::app::Theme dark = ks::app::findTheme(u"Dark"_s, ks::app::ContributionRegistry());
    // Makes sure the lookup returned Dark itself; with another theme the palette comparison below
    // would prove nothing.
    ASSERT_EQ(dark.name, u"Dark"_s);
    prompts_.runDialog = [](QDialog& dialog) {
        Q_EMIT static_cast<ks::desktop::WelcomeDialog&>(dialog).themeChangeRequested(u"Dark"_s);
        return int(QDialog::Rejected);
    };
    actions_->showWelcome();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(dark.window));
    // The palette belongs to the whole application, so Light is applied at the end to keep Dark
    // out of later tests.
    ks::desktop::applyStyleAndPalette(
        ks::app::findTheme(u"Light"_s, ks::app::ContributionRegistry()));
}

// Skipping counts as completing: the setting is stored, and the dock hidden halfway comes back
// because the layout from before the tour is restored.
TEST_F(FrameControllerTest, SkippedTourRestoresTheLayoutAndRecordsCompletion)
{
    QDockWidget* codex = docks_->findDock(u"Codex"_s);
    ASSERT_FALSE(codex->isHidden());
    actions_->startGuidedTour();
    ks::desktop::GuidedTour* tour = actions_->currentTour();
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->titleLabel()->text(), u"Codex"_s);
    codex->hide(); // what a step may do to the layout
    tour->skipButton()->click();
    // Delivers the tour's deferred deletion, which would otherwise wait for an event loop that
    // this test does not run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(codex->isHidden());
    EXPECT_TRUE(QSettings().value(u"onboarding/tourCompleted"_s, false).toBool());
    EXPECT_EQ(actions_->currentTour(), nullptr);
}

// The folder name is derived from the typed name: " My Novel! " loses its outer spaces and the
// exclamation mark and becomes "my-novel", while "¡¿!" leaves no usable character and falls back
// to "template". The manifest and the status message keep the trimmed name, not the slug.
TEST_F(FrameControllerTest, ProjectTemplateGoesToTheSlugFolderWithItsManifest)
{
    ks::test::TempDir dir;
    const QString folder = dir.filePath(u"Saga"_s);
    // Saving comes first because an unsaved project is refused as a template; nullopt means the
    // save reported no error. The folder's name returns below as the suggested template name.
    ASSERT_EQ(ctx_.workspace().saveAsFolder(folder), std::nullopt);
    const struct
    {
        QString name;
        QString slug;
    } rows[] = {{u" My Novel! "_s, u"my-novel"_s}, {u"¡¿!"_s, u"template"_s}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        events_.clear();
        // Taken in this order: first the name, then the description. Both carry outer spaces to
        // show that they are trimmed.
        answers_ = {row.name, u" A quiet start "_s};
        actions_->saveProjectAsTemplate();
        EXPECT_TRUE(has(u"ask Template name: [Saga]"_s));
        const QString target = QDir(FrameController::templatesFolder()).filePath(row.slug);
        EXPECT_EQ(FrameController::templateFolderFor(row.name), target);
        EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath(u"project.json"_s)));
        QFile manifest(QDir(target).filePath(u"template.json"_s));
        ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
        const ks::app::ProjectTemplateInfo info = ks::app::parseTemplateInfo(manifest.readAll());
        EXPECT_EQ(info.name, row.name.trimmed());
        EXPECT_EQ(info.description, u"A quiet start"_s);
        EXPECT_EQ(info.version, u"1.0"_s);
        EXPECT_EQ(window_.statusBar()->currentMessage(),
                  u"Saved template ‘%1’"_s.arg(row.name.trimmed()));
    }
}

TEST_F(FrameControllerTest, ProjectTemplateNeedsASavedProject)
{
    const QString refusal = u"information Save as Template: Save the project first (File ▸ "
                            "Save), then save it as a template."_s;
    actions_->saveProjectAsTemplate(); // untitled
    EXPECT_TRUE(has(refusal));

    ks::test::TempDir dir;
    ASSERT_EQ(ctx_.workspace().saveAsFolder(dir.filePath(u"Saga"_s)), std::nullopt);
    // Pushing a command on the undo stack is what turns the freshly saved project into an edited
    // one.
    ctx_.workspace().undoStack().push(std::make_unique<ks::core::SetEntityTemplatesCommand>(
        &project(), std::vector<ks::core::EntityTemplate>{{u"x"_s, {}, {}}}));
    events_.clear();
    actions_->saveProjectAsTemplate(); // edited since the save
    // Comparing the whole list also shows that no template name was asked for before the refusal.
    EXPECT_EQ(events_, std::vector<QString>{refusal});
}

TEST_F(FrameControllerTest, ContentPackOfAnEmptyProjectStillWritesItsManifest)
{
    ks::test::TempDir dir;
    folder_ = dir.path();
    answers_ = {u" Starter Kit "_s};
    actions_->saveProjectAsContentPack();
    EXPECT_TRUE(has(u"folder Choose an empty folder for the content pack"_s));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"pack.json"_s)));
    EXPECT_EQ(window_.statusBar()->currentMessage(), u"Saved content pack ‘Starter Kit’"_s);

    // A cancelled folder choice writes nothing.
    ks::test::TempDir other;
    folder_.clear();
    answers_ = {u"Other"_s};
    actions_->saveProjectAsContentPack();
    EXPECT_TRUE(QDir(other.path()).isEmpty());
}

TEST_F(FrameControllerTest, InterfaceScaleNeverCompounds)
{
    const QFont original = QApplication::font();
    for (const double scale : {1.3, 0.85, 1.0})
        FrameController::setUiFontScale(scale);
    EXPECT_EQ(QApplication::font().pointSizeF(), original.pointSizeF());
    FrameController::setUiFontScale(2.0);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), original.pointSizeF() * 2.0);
    FrameController::setUiFontScale(1.0);
}

// The dialog's signals are emitted from inside runDialog, so the changes cannot depend on its
// result, which is a rejection. Animation and the label are switched on beforehand so that their
// later state comes from the signals. The autosave signal carries no value: the interval is taken
// from the settings, where 60 seconds becomes a timer interval of 60000 milliseconds.
TEST_F(FrameControllerTest, PreferenceChangesApplyWhileTheDialogIsOpen)
{
    window_.setAnimated(true);
    prompts_.runDialog = [](QDialog& dialog) {
        auto& preferences = static_cast<ks::desktop::SettingsDialog&>(dialog);
        Q_EMIT preferences.reduceMotionChanged(true);
        Q_EMIT preferences.showWordCountChanged(false);
        Q_EMIT preferences.autosaveChanged();
        // No editor in this window: the editor's changes are skipped, not a crash.
        Q_EMIT preferences.spellCheckChanged(false);
        return int(QDialog::Rejected);
    };
    settings_.setValue(u"editor/autosave", u"true"_s);
    settings_.setValue(u"editor/autosaveIntervalSeconds", u"60"_s);
    ctx_.panels.wordCount->show();
    actions_->showPreferences();
    EXPECT_FALSE(window_.isAnimated());
    EXPECT_TRUE(ctx_.panels.wordCount->isHidden());
    EXPECT_TRUE(ctx_.session.autosave()->isActive());
    EXPECT_EQ(ctx_.session.autosave()->interval(), 60000);
    EXPECT_TRUE(events_.empty());
}

TEST_F(FrameControllerTest, NewProjectFromABuiltInTemplateIsCreatedAndOpened)
{
    ks::test::TempDir dir;
    int templates = 0;
    prompts_.runDialog = [&](QDialog& dialog) {
        auto& newProject = static_cast<ks::desktop::NewProjectDialog&>(dialog);
        // Row 0 is left out of the count, and row 1 is the template picked below.
        templates = newProject.templateList()->count() - 1;
        newProject.nameField()->setText(u"Harbour"_s);
        newProject.locationField()->setText(dir.path());
        newProject.templateList()->setCurrentRow(1);
        return int(QDialog::Accepted);
    };
    actions_->newProject();
    EXPECT_GE(templates, 3); // the built-in starters were installed
    const QString path = dir.filePath(u"Harbour.kestrine"_s);
    // The path joins the location and the name typed in the dialog; the exact list also rules out
    // warnings and a second opening.
    EXPECT_EQ(events_, std::vector<QString>{u"open "_s + path});
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST_F(FrameControllerTest, SampleProjectIsWrittenThenOpened)
{
    ks::test::TempDir dir;
    savePath_ = dir.filePath(u"Sample.kestrine"_s);
    actions_->openSampleProject();
    EXPECT_EQ(events_, (std::vector<QString>{u"saveFile Save the Sample Project"_s,
                                             u"open "_s + savePath_}));
    EXPECT_TRUE(QFileInfo(savePath_).isFile());

    events_.clear();
    savePath_.clear(); // cancelled
    actions_->openSampleProject();
    // The single event is the question for a file; a cancelled choice must not be followed by an
    // "open" event.
    EXPECT_EQ(events_.size(), 1U);
}

// A new project and the sample project replace the open one: its unsaved edits are settled
// before any dialog shows, and a refusal ends the road with nothing created.
TEST_F(FrameControllerTest, NewAndSampleProjectsSettleUnsavedEditsFirst)
{
    ks::test::TempDir dir;
    const struct
    {
        const char* name;
        void (FrameController::*start)();
    } roads[] = {{"new project", &FrameController::newProject},
                 {"sample project", &FrameController::openSampleProject}};
    for (const auto& road : roads) {
        for (const bool allowed : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (allowed ? " allowed" : " refused"));
            events_.clear();
            int asked = 0;
            askedToReplace_ = &asked;
            mayReplace_ = allowed;
            // Stays at -1 if no dialog shows, which is what a refusal must give. When replacing is
            // allowed it becomes 1: the question had already been put once when the dialog
            // appeared. Asking only afterwards would give 0.
            int askedBeforeDialog = -1;
            prompts_.runDialog = [&](QDialog&) {
                askedBeforeDialog = asked;
                return int(QDialog::Rejected);
            };
            savePath_.clear();
            // Replaces the fixture's fake, which would record an event, so the list can be
            // expected to stay empty on both roads.
            prompts_.saveFile = [&](const QString&, const QString&, const QString&) {
                askedBeforeDialog = asked;
                return QString();
            };
            (actions_.get()->*road.start)();
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(askedBeforeDialog, allowed ? 1 : -1);
            EXPECT_TRUE(events_.empty());
        }
    }
    // The counter lived inside the loop body, so the pointer to it must not remain.
    askedToReplace_ = nullptr;
}

TEST_F(FrameControllerTest, ActionsCarryTheirIds)
{
    for (const QString& id : ctx_.actions.ids()) {
        ASSERT_NE(ctx_.actions.action(id), nullptr) << id.toStdString();
        EXPECT_EQ(ctx_.actions.action(id)->objectName(), id);
    }
    EXPECT_EQ(ctx_.actions.action(u"edit.preferences"_s)->text(), u"&Preferences…"_s);
    EXPECT_NE(actions_->updateButton(), nullptr);
    EXPECT_TRUE(actions_->updateButton()->isHidden());
}

} // namespace
