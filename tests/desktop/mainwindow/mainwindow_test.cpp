/*
 * Drives the real main window over settings kept in memory and projects in a temporary folder, and
 * checks how it starts, closes, opens, saves, merges outside changes and arranges its docks. The
 * fixture swaps the window's prompts for lambdas that note what was asked and hand back an answer
 * set beforehand, so a test sets the answer, triggers the action, then reads the notes. Another
 * program is played by a second workspace opened on the same project and saved there. The window
 * learns of that either through a direct check or, with the event loop running, through its own
 * file watch. Where an opening or a merge may end later, the test settles it before it looks at
 * the project.
 */
#include "desktop/mainwindow/mainwindow.h"

#include "desktop/frame/appliedsettings.h"
#include "desktop/frame/settingsdialog.h"

#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/layoutcontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/projectsession.h"
#include "projectqueries.h"
#include "windowscenario.h"

#include "app/frame/singleinstance.h"
#include "app/storage/workspace.h"
#include "app/storage/zipwriter.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMainWindow>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using ks::test::documentTitled;
using ks::test::documentTitles;

using ks::desktop::ConflictChoice;
using ks::desktop::MainWindow;
using ks::desktop::OpenWhere;
using ks::desktop::UnsavedChoice;

// The whole title of a window whose project has no place on disk yet; with one, the tests expect
// the project's name and a dash in front of it. The number is spelled out, so the title checks
// here fail as soon as the application's changes.
const QString kTitle = u"Kestrine 0.1.2"_s;

// A window over settings kept in memory whose questions are answered by the test; any
// question the test did not expect fails it instead of blocking on a modal dialog.
class MainWindowTest : public testing::Test
{
protected:
    // The order matters: the settings are filled from preset_ before the window is built, because
    // the window takes its stored layout from them while it is being constructed. A derived
    // fixture therefore sets preset_ first and calls this afterwards. The prompts are replaced
    // right after construction, before a test can do anything that asks.
    void SetUp() override
    {
        auto settings = std::make_unique<ks::test::MemorySettings>();
        // Taken before the settings are moved into the window, which owns them from then on. The
        // pointer is good only as long as the window lives, so a test that resets window_ has to
        // read the settings before that.
        settings_ = settings.get();
        for (const auto& [key, value] : preset_)
            settings_->setValue(key, value);
        window_ = std::make_unique<MainWindow>(std::move(settings));
        auto& prompts = window_->prompts();
        prompts.warning = [this](const QString& title, const QString& text) {
            warnings_.push_back(title + u": "_s + text);
        };
        prompts.information = [this](const QString& title, const QString& text) {
            informations_.push_back(title + u": "_s + text);
        };
        // The title is dropped and the text kept, so a test can check both that a question was
        // asked and how it was worded. The answer is yes unless a test changes answerYes_.
        prompts.question = [this](const QString&, const QString& text) {
            questions_.push_back(text);
            return answerYes_;
        };
        // Only the number of askings is kept, not the text. The tests compare that number to show
        // that each attempt to close or to open asked exactly once.
        prompts.unsavedChanges = [this](const QString&, const QString&) {
            ++unsavedAsked_;
            return unsavedChoice_;
        };
        // The merges tested with this fixture change different documents on the two sides, so a
        // conflict question here means that the comparison went wrong. Cancel is returned merely
        // because the lambda has to return something after it has recorded the failure.
        prompts.conflicts = [](const QString&, const QString&) {
            ADD_FAILURE() << "unexpected conflict question";
            return ConflictChoice::Cancel;
        };
        prompts.openWhere = [](const QString&) { return OpenWhere::Cancel; };
        // One answer serves the file, folder, text and item prompts alike: a path for the first
        // ones, a perspective's name for the last. Left empty, it stands for a dialog the writer
        // cancelled.
        prompts.openFile = [this](const QString&, const QString&) { return nextPath_; };
        prompts.saveFile = [this](const QString&, const QString&, const QString&) {
            return nextPath_;
        };
        prompts.folder = [this](const QString&) { return nextPath_; };
        prompts.text = [this](const QString&, const QString&) { return nextPath_; };
        prompts.item = [this](const QString&, const QString&, const QStringList&) {
            return nextPath_;
        };
    }

    // A saved folder project with one document per title; returns its folder.
    QString makeFolderProject(const QString& name, const QStringList& titles)
    {
        // Saved through a workspace of its own, so the window under test is not touched. A new
        // workspace brings no document with it (the Welcome text comes from the window), and the
        // tests count on this when they compare the project's titles with exactly the ones passed
        // in.
        ks::app::Workspace workspace;
        for (const QString& title : titles)
            workspace.project()->addObject(std::make_unique<ks::core::Document>(
                ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, title));
        const QString folder = dir_.filePath(name);
        // The save returns an optional error, so nullopt means success. EXPECT is used because
        // ASSERT returns without a value and does not compile in a function that returns a string.
        EXPECT_EQ(workspace.saveAsFolder(folder), std::nullopt);
        return folder;
    }

    // Each name gets its own folders for working copies and backups. Workspaces opened on one
    // project file under different names thus behave like separate programs, which share the file
    // itself and nothing else.
    ks::app::WorkingCopyLayout layout(const QString& name) const
    {
        return {dir_.filePath(name + u"/copies"_s), dir_.filePath(name + u"/backups"_s),
                u"20260101-000000000"_s};
    }

    // Another program edits the folder project on disk.
    void editOnDisk(const QString& folder, const QString& from, const QString& to)
    {
        // A second workspace reads the project from disk, so it does not see unsaved edits in the
        // window. A failing ASSERT in here leaves just this helper: the calling test goes on, with
        // the failure already recorded.
        auto other = ks::app::Workspace::open(folder);
        ASSERT_TRUE(other.has_value());
        auto* document = documentTitled(*(*other)->project(), from);
        ASSERT_NE(document, nullptr);
        // The title is set on the document itself rather than by a command on the undo stack, so
        // the change has to be flagged by hand before the save.
        document->setTitle(to);
        (*other)->markModified();
        ASSERT_EQ((*other)->save(), std::nullopt);
    }

    // Settings the window finds when it is built. Values added after SetUp has run have no effect
    // on it.
    std::map<QString, QString> preset_;
    ks::test::TempDir dir_;
    // Not owned: it points into the settings that window_ holds.
    ks::test::MemorySettings* settings_ = nullptr;
    std::unique_ptr<MainWindow> window_;
    std::vector<QString> warnings_;
    std::vector<QString> informations_;
    std::vector<QString> questions_;
    bool answerYes_ = true;
    int unsavedAsked_ = 0;
    UnsavedChoice unsavedChoice_ = UnsavedChoice::Cancel;
    QString nextPath_;
};

TEST_F(MainWindowTest, FirstStartShowsTheUntitledProject)
{
    EXPECT_EQ(window_->windowTitle(), kTitle);
    // 1280 × 800 where the screen has room for it with a frame and a title bar; less on a
    // smaller screen, such as the test's, so that no edge of the window is out of sight.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // The 16 and 64 pixels are kept free for the frame and title bar. With 1920 × 1080 available
    // the bound is 1904 × 1016 and the window gets its full 1280 × 800; with 800 × 600 available
    // the bound is 784 × 536 and the window takes just that.
    EXPECT_EQ(window_->size(), QSize(1280, 800).boundedTo(free.size() - QSize(16, 64)));
    EXPECT_LE(window_->width() + 16, std::max(free.width(), 656));
    EXPECT_LE(window_->height() + 64, std::max(free.height(), 464));
    // Placed by the window itself, frame and all inside the screen, rather than wherever a
    // window manager cascades new windows from.
    EXPECT_TRUE(window_->testAttribute(Qt::WA_Moved));
    // On a screen too small for the window and its frame no position could contain it, so the
    // placing is checked only where it fits.
    if (window_->width() + 16 <= free.width() && window_->height() + 64 <= free.height()) {
        EXPECT_TRUE(free.contains(QRect(window_->pos(), window_->size() + QSize(16, 64))))
            << window_->pos().x() << "," << window_->pos().y();
    }
    EXPECT_FALSE(window_->workspace().hasSaveLocation());
    EXPECT_FALSE(window_->workspace().isModified());
    EXPECT_EQ(documentTitles(*window_->workspace().project()), QStringList{u"Welcome"_s});
    // The welcome text points to what the window has: the Documents panel's New menu (there
    // is no Document menu in the menu bar).
    QString welcome;
    // The project was just found to hold the Welcome document alone, so the loop ends with its
    // text whatever order the objects come in.
    for (const auto& [id, object] : window_->workspace().project()->objects())
        if (const auto* document = dynamic_cast<const ks::core::Document*>(object.get()))
            welcome = document->body();
    EXPECT_TRUE(welcome.contains(u"Create documents with New in the Documents panel"_s))
        << welcome.toStdString();
    QStringList categories;
    for (const auto& [id, category] : window_->workspace().project()->taxonomy().categories())
        categories << category.name();
    // The categories are listed by id, which says nothing about their names, so they are sorted
    // before they are compared.
    categories.sort();
    EXPECT_EQ(categories, (QStringList{u"Characters"_s, u"Cities"_s, u"Items"_s,
                                       u"Locations"_s}));
    QStringList menus;
    for (QAction* menu : window_->menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus, (QStringList{u"&File"_s, u"&Edit"_s, u"&AI"_s, u"&Windows"_s, u"&Help"_s}));
    EXPECT_EQ(window_->statusBar()->currentMessage(), u"Ready"_s);
    EXPECT_EQ(window_->dockManager().perspectiveNames(),
              (QStringList{u"Editing"_s, u"Planning"_s, u"Writing"_s}));
    // The ready-made perspectives are written to the settings while the window starts, whereas the
    // dock state is checked further down, after the close.
    EXPECT_TRUE(settings_->contains(u"window/perspectives"));
    // An untitled project has no place on disk, so there is nothing to watch until it is saved or
    // another one is opened.
    EXPECT_TRUE(window_->externalChanges().watchedPaths().isEmpty());
    ASSERT_NE(window_->action(u"file.save"_s), nullptr);
    EXPECT_EQ(window_->action(u"file.save"_s)->shortcut(), QKeySequence(QKeySequence::Save));

    // Closing an unmodified project asks nothing and stores the layout.
    QCloseEvent close;
    // The event is sent directly, so that its accepted flag can be read afterwards: a Qt close
    // event starts out accepted, and the window refuses to close by ignoring it.
    QCoreApplication::sendEvent(window_.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_EQ(unsavedAsked_, 0);
    EXPECT_TRUE(settings_->contains(u"window/dockState"));
    window_.reset();
}

TEST_F(MainWindowTest, ClosingWithUnsavedChangesFollowsTheAnswer)
{
    window_->workspace().markModified();
    QCloseEvent cancelled;
    QCoreApplication::sendEvent(window_.get(), &cancelled);
    EXPECT_FALSE(cancelled.isAccepted());
    // Save on an untitled project asks for a file; cancelling that keeps the window open.
    unsavedChoice_ = UnsavedChoice::Save;
    // nextPath_ is still empty at this point, so the file prompt that follows the choice to save
    // counts as cancelled.
    QCloseEvent saveCancelled;
    QCoreApplication::sendEvent(window_.get(), &saveCancelled);
    EXPECT_FALSE(saveCancelled.isAccepted());
    unsavedChoice_ = UnsavedChoice::Discard;
    QCloseEvent discarded;
    QCoreApplication::sendEvent(window_.get(), &discarded);
    EXPECT_TRUE(discarded.isAccepted());
    // One question for each of the three closes. Neither a refused close nor a cancelled save
    // clears the modified state, so the next attempt has to ask again.
    EXPECT_EQ(unsavedAsked_, 3);
}

TEST_F(MainWindowTest, OpenSaveAndSaveAsFollowTheProject)
{
    const QString folder = makeFolderProject(u"Novel"_s, {u"One"_s});
    // This call has finished opening when it returns, and its result tells whether it worked, so
    // the project can be checked at once. Openings that start with a question or with another
    // process are settled first in the tests below.
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    EXPECT_EQ(window_->windowTitle(), u"Novel — "_s + kTitle);
    EXPECT_EQ(documentTitles(*window_->workspace().project()), QStringList{u"One"_s});
    EXPECT_EQ(window_->lifecycle().recentProjects().value(0), QFileInfo(folder).absoluteFilePath());
    EXPECT_FALSE(window_->externalChanges().watchedPaths().isEmpty());

    documentTitled(*window_->workspace().project(), u"One"_s)->setTitle(u"Uno"_s);
    window_->workspace().markModified();
    window_->lifecycle().saveCurrentProject();
    EXPECT_FALSE(window_->workspace().isModified());
    // Reading the folder into a fresh workspace shows that the new title reached the disk and not
    // just the project in memory.
    auto reread = ks::app::Workspace::open(folder);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(documentTitles(*(*reread)->project()), QStringList{u"Uno"_s});

    // A name without the extension still becomes a project file.
    nextPath_ = dir_.filePath(u"Copy"_s);
    window_->lifecycle().saveProjectAs();
    // The new file is written beside the window; the writer waits for it here.
    window_->lifecycle().finishSaving();
    // The text after the check is evaluated only when the check fails, that is, when there is a
    // warning; front() is therefore not called on an empty vector.
    EXPECT_TRUE(warnings_.empty()) << warnings_.front().toStdString();
    EXPECT_TRUE(window_->workspace().hasProjectFile());
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath(u"Copy.kestrine"_s)));
    EXPECT_EQ(window_->windowTitle(), u"Copy — "_s + kTitle);
    EXPECT_EQ(window_->lifecycle().recentProjects().value(0), dir_.filePath(u"Copy.kestrine"_s));

    nextPath_ = dir_.filePath(u"AsFolder"_s);
    window_->lifecycle().saveProjectAsFolder();
    EXPECT_FALSE(window_->workspace().hasProjectFile());
    EXPECT_EQ(window_->windowTitle(), u"AsFolder — "_s + kTitle);
    // The folder first opened, the project file and the new folder make three entries: saving to a
    // new place puts that place on the list just as opening does.
    EXPECT_EQ(window_->lifecycle().recentProjects().size(), 3);
    EXPECT_TRUE(questions_.empty());
}

// Save as Folder writes only into an empty folder or the project's own: a folder that holds
// another project (or anything else) is left as it was, since the save would remove the
// object files the open project does not hold.
TEST_F(MainWindowTest, SaveAsFolderLeavesAFolderThatHoldsSomethingElse)
{
    const QString other = makeFolderProject(u"Other"_s, {u"Keep me"_s});
    const QString otherObjects = QDir(other).filePath(u"objects"_s);
    // The object files are named by id, so the same list of names afterwards means that no object
    // file was removed and none was added by the refused save.
    const QStringList before = QDir(otherObjects).entryList(QDir::Files);
    ASSERT_FALSE(before.isEmpty());
    const QString folder = makeFolderProject(u"Novel"_s, {u"One"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    // The save runs through the menu action, as it does for the writer, so the check for an empty
    // folder is tested together with the folder prompt, which answers with nextPath_.
    QAction* saveAsFolder = window_->findChild<QAction*>(u"file.saveAsFolder"_s);
    ASSERT_NE(saveAsFolder, nullptr);

    nextPath_ = other;
    saveAsFolder->trigger();
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(warnings_.front().contains(u"is not empty"_s)) << warnings_.front().toStdString();
    EXPECT_EQ(QDir(otherObjects).entryList(QDir::Files), before);
    auto reread = ks::app::Workspace::open(other);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(documentTitles(*(*reread)->project()), QStringList{u"Keep me"_s});
    // A refused save must not move the project either: the window goes on working in the folder it
    // had opened.
    EXPECT_EQ(window_->workspace().folderPath(), folder);

    // The project's own folder, and a new one, are written as ever.
    warnings_.clear();
    nextPath_ = folder;
    saveAsFolder->trigger();
    EXPECT_TRUE(warnings_.empty());
    nextPath_ = dir_.filePath(u"Fresh"_s);
    saveAsFolder->trigger();
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(window_->workspace().folderPath(), dir_.filePath(u"Fresh"_s));
}

// Save As proposes the project's own name in the documents folder, wherever it lives now.
TEST_F(MainWindowTest, SaveAsProposesTheProjectsNameInDocuments)
{
    QString proposed;
    // Replaces the fixture's prompt to catch the path offered as the default. The empty return
    // cancels, so nothing is written and the project stays where it is for the next round.
    window_->prompts().saveFile = [&](const QString&, const QString& path, const QString&) {
        proposed = path;
        return QString(); // cancelled
    };
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    window_->lifecycle().saveProjectAs();
    EXPECT_EQ(proposed, documents.filePath(u"My Story.kestrine"_s));

    const QString folder = makeFolderProject(u"Saga"_s, {u"One"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    window_->lifecycle().saveProjectAs();
    EXPECT_EQ(proposed, documents.filePath(u"Saga.kestrine"_s));

    // A name with a dot of its own: only the last suffix is the extension. Taking
    // Novel.final.kestrine apart at the first dot would propose Novel.kestrine instead.
    const QString file = dir_.filePath(u"Novel.final.kestrine"_s);
    ASSERT_EQ(window_->workspace().saveAs(file), std::nullopt);
    window_->lifecycle().saveProjectAs();
    EXPECT_EQ(proposed, documents.filePath(u"Novel.final.kestrine"_s));
}

// A second start hands over a path: the window asks where it should open and follows the
// answer; a path that is empty or missing leads to no question.
TEST_F(MainWindowTest, ASecondStartHandsItsProjectToTheWindow)
{
    const QString folder = makeFolderProject(u"Saga"_s, {u"One"_s});
    const QString missing = dir_.filePath(u"Gone.kestrine"_s);
    const struct
    {
        const char* name;
        QString path;
        OpenWhere answer;
        QString asked;   // the question; empty when none is asked
        QString warning; // empty when none
        bool opens;
    } rows[] = {
        {"a bare second start only raises the window", QString(), OpenWhere::Cancel, {}, {},
         false},
        {"a missing project is reported", missing, OpenWhere::Cancel, {},
         u"Open Project: The project could not be found: "_s + QDir::toNativeSeparators(missing),
         false},
        {"cancel keeps the project", folder, OpenWhere::Cancel,
         u"Kestrine is already open. Where should “Saga” open?"_s, {}, false},
        {"this window opens it here", folder, OpenWhere::ThisWindow,
         u"Kestrine is already open. Where should “Saga” open?"_s, {}, true},
    };
    // The rows share one window and their order matters. The row that opens the folder comes last;
    // a row placed after it would find projectPath already equal to the folder and could not tell
    // a cancelled opening from one that happened.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        warnings_.clear();
        QStringList asked;
        window_->prompts().openWhere = [&](const QString& text) {
            asked << text;
            return row.answer;
        };
        window_->handleOpenRequest(row.path);
        // The request may leave the opening to finish later. Settling in every row, also in those
        // that should open nothing, means an opening started by mistake is noticed as well.
        ASSERT_TRUE(ks::test::settleOpening(*window_));
        EXPECT_EQ(asked, row.asked.isEmpty() ? QStringList() : QStringList{row.asked});
        EXPECT_EQ(warnings_, row.warning.isEmpty() ? std::vector<QString>()
                                                   : std::vector<QString>{row.warning});
        EXPECT_EQ(window_->workspace().projectPath() == QFileInfo(folder).absoluteFilePath(),
                  row.opens);
    }
}

// The second process leaves while the running window's question is on screen: the window
// opens the project all the same and nothing touches the connection that has gone.
TEST_F(MainWindowTest, TheSecondProcessLeavingDuringTheQuestionIsHarmless)
{
    const QString folder = makeFolderProject(u"Harbour"_s, {u"One"_s});
    // A random name for each run, so that the test meets neither a running application nor another
    // test that listens at the same time. Id128 gives 32 hexadecimal digits without dashes, of
    // which 12 are kept.
    const QString channel = ks::app::singleInstanceServerName(
        u"test-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12));
    ks::desktop::SingleInstanceServer server(channel);
    ASSERT_TRUE(server.isListening());
    // The slot runs directly from the server's signal, so the question below is asked while the
    // server is still busy with the client's message. This nesting is what the test is about.
    QObject::connect(&server, &ks::desktop::SingleInstanceServer::launchRequested,
                     window_.get(), [this](const QString& path) {
                         window_->handleOpenRequest(path);
                     });
    auto client = std::make_unique<QLocalSocket>();
    bool asked = false;
    window_->prompts().openWhere = [&](const QString&) {
        asked = true;
        // The question's event loop, in which the second process goes away.
        client.reset();
        // Waits until the server has dropped its end of the connection too. The question returns
        // only after that, so the rest of the request runs with no socket left on either side.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return server.findChildren<QLocalSocket*>().isEmpty(); }, 3000));
        return OpenWhere::ThisWindow;
    };
    client->connectToServer(ks::app::singleInstanceSocketAddress(channel));
    ASSERT_TRUE(client->waitForConnected(3000));
    client->write(ks::app::encodeLaunchMessage(folder));
    client->flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 5000));
    // The question ran inside the wait above, so the request has been handled by now; a little
    // more of the event loop lets work that was queued meanwhile run before the result is read.
    QTest::qWait(100);
    EXPECT_EQ(window_->workspace().projectPath(), QFileInfo(folder).absoluteFilePath());
}

TEST_F(MainWindowTest, AFailedOpenKeepsTheCurrentProject)
{
    const QString folder = makeFolderProject(u"Kept"_s, {u"Mine"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    // The address is compared, not the contents: a failed opening must leave the very same
    // workspace in place, with its undo history and unsaved state, and not an equal one read anew.
    const ks::app::Workspace* before = &window_->workspace();
    const QString title = window_->windowTitle();
    const QStringList recent = window_->lifecycle().recentProjects();
    const QStringList watched = window_->externalChanges().watchedPaths();

    ASSERT_TRUE(dir_.write(u"broken.kestrine"_s, "not an archive"));
    ASSERT_TRUE(dir_.write(u"malformed/project.json"_s, "{ not json"));
    // Three ways to fail: a file that is no archive, a folder whose project.json is not valid
    // JSON, and a path that does not exist. Each has to give exactly one warning and leave the
    // window, the recent list and the watch as they were.
    for (const QString& bad : {dir_.filePath(u"broken.kestrine"_s), dir_.filePath(u"malformed"_s),
                               dir_.filePath(u"missing.kestrine"_s)}) {
        SCOPED_TRACE(bad.toStdString());
        warnings_.clear();
        EXPECT_FALSE(window_->lifecycle().openProjectAt(bad));
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_TRUE(warnings_.front().startsWith(u"Open Failed: "_s));
        EXPECT_EQ(&window_->workspace(), before);
        EXPECT_EQ(window_->windowTitle(), title);
        EXPECT_EQ(window_->lifecycle().recentProjects(), recent);
        EXPECT_EQ(window_->externalChanges().watchedPaths(), watched);
        EXPECT_EQ(documentTitles(*window_->workspace().project()), QStringList{u"Mine"_s});
    }

    // From the command line, a missing path warns and reports no attempt; a broken one is an
    // attempt, so start-up does not fall back to the last project.
    warnings_.clear();
    // The result tells whether there was something to try, not whether it opened: false for the
    // missing path, true for the broken file, although the current workspace stays in both cases.
    EXPECT_FALSE(window_->openProjectFromPath(dir_.filePath(u"nowhere"_s)));
    EXPECT_TRUE(warnings_.front().startsWith(u"Open Project: The project could not be found"_s));
    EXPECT_TRUE(window_->openProjectFromPath(dir_.filePath(u"broken.kestrine"_s)));
    EXPECT_EQ(&window_->workspace(), before);
}

// A project file whose members claim more than a project can hold is refused with the
// reason, not as a damaged file, when the writer opens it with File ▸ Open.
TEST_F(MainWindowTest, OpeningAnOversizedProjectFileSaysWhy)
{
    const QString folder = makeFolderProject(u"Kept"_s, {u"Mine"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    const ks::app::Workspace* before = &window_->workspace();

    // A stored archive whose scan records 4 GiB in its central directory: small on disk,
    // refused on the recorded sizes before anything is unpacked.
    auto archive = ks::app::writeZip({{u"project.json"_s, "{}"}, {u"assets/scan.bin"_s, "x"}});
    ASSERT_TRUE(archive.has_value());
    // The central directory follows the entries themselves and lists them in the order written, so
    // the last record with this signature belongs to the scan, the second of the two files.
    const qsizetype central = archive->lastIndexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    // In a central record the name starts after 46 fixed bytes. Finding the scan's name there
    // makes sure that the bytes changed next belong to the right record.
    ASSERT_EQ(archive->mid(central + 46, 15), "assets/scan.bin");
    // Offset 24 holds the unpacked size as four bytes, and all bits set makes it 4,294,967,295.
    // The data and the packed size stay as they are, so the file remains tiny.
    archive->replace(central + 24, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
    ASSERT_TRUE(dir_.write(u"Huge.kestrine"_s, *archive));
    nextPath_ = dir_.filePath(u"Huge.kestrine"_s);

    window_->show();
    // A shortcut works only in the active window, so the key has to wait for that. Ctrl+O then
    // takes the path from the prompt, as the writer's own choice would be taken.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(ks::test::settleOpening(*window_));
    ASSERT_EQ(warnings_.size(), 1u);
    // The two bytes of project.json count as well: 4,294,967,295 + 2 is one byte more than 4096
    // MB, and the message rounds that up to 4097.
    EXPECT_EQ(warnings_.front(),
              u"Open Failed: The project file %1 was not opened: it would unpack to 4097 MB, "
              u"more than the 2048 MB a project can hold."_s.arg(QDir::toNativeSeparators(
                  nextPath_)));
    EXPECT_EQ(&window_->workspace(), before);
    EXPECT_EQ(documentTitles(*window_->workspace().project()), QStringList{u"Mine"_s});
}

TEST_F(MainWindowTest, UnsavedChangesAreAskedAboutBeforeAnotherProjectOpens)
{
    const QString folder = makeFolderProject(u"Next"_s, {u"Next"_s});
    window_->workspace().markModified();
    unsavedChoice_ = UnsavedChoice::Cancel;
    EXPECT_FALSE(window_->lifecycle().confirmAndOpenProject(folder));
    EXPECT_FALSE(window_->workspace().hasSaveLocation());
    // The folder dialog asks too, rather than dropping the unsaved edits.
    nextPath_ = folder;
    window_->lifecycle().openProjectFolderDialog();
    EXPECT_FALSE(window_->workspace().hasSaveLocation());
    unsavedChoice_ = UnsavedChoice::Discard;
    EXPECT_TRUE(window_->lifecycle().confirmAndOpenProject(folder));
    ASSERT_TRUE(ks::test::settleOpening(*window_));
    EXPECT_EQ(documentTitles(*window_->workspace().project()), QStringList{u"Next"_s});
    // Two cancelled attempts, one by path and one through the folder dialog, and the discarded one
    // make three. Cancelling keeps the project modified, which is why the later attempts ask
    // again.
    EXPECT_EQ(unsavedAsked_, 3);
}

TEST_F(MainWindowTest, UndoGoesToAFocusedFieldBeforeTheProject)
{
    auto& workspace = window_->workspace();
    // Pushing the command adds the document and marks the project modified; undoing it brings the
    // stack back to its unmodified state. The check for isModified at the end relies on this, so
    // markModified is not used here.
    workspace.undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
        workspace.project(), std::make_unique<ks::core::Document>(
                                 ks::core::ContentId::generate(), ks::core::DocumentKind::Prose,
                                 u"Added"_s)));
    ASSERT_TRUE(workspace.isModified());
    window_->show();
    // A widget gets the focus only in an active window. Where the platform does not grant that,
    // the focus check below skips the field's part and the project's undo is still tested.
    QApplication::setActiveWindow(window_.get());

    auto* field = new QLineEdit(window_.get());
    field->show();
    field->setFocus();
    // insert() counts as an edit in the field's own undo history, unlike setText(), which clears
    // that history. So the field has something to undo, and the project's added document must
    // survive the first undo.
    field->insert(u"typed"_s);
    if (QApplication::focusWidget() == field) {
        window_->action(u"edit.undo"_s)->trigger();
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_TRUE(workspace.isModified());
    }
    // With the focus off the field, the same action has to reach the project's undo stack instead.
    field->clearFocus();
    window_->setFocus();
    window_->action(u"edit.undo"_s)->trigger();
    EXPECT_FALSE(workspace.isModified());
    EXPECT_EQ(documentTitles(*workspace.project()), QStringList{u"Welcome"_s});
    window_->action(u"edit.redo"_s)->trigger();
    EXPECT_EQ(documentTitles(*workspace.project()), (QStringList{u"Added"_s, u"Welcome"_s}));
}

// The application can quit under a shown window (the screenshot run does): hiding lays out
// the trees over the project's models, so the window must be hidden before the project goes.
TEST_F(MainWindowTest, AWindowDestroyedWhileShownIsHiddenBeforeItsProjectGoes)
{
    auto& workspace = window_->workspace();
    window_->show();
    // A tree layout still pending when the window goes.
    workspace.undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
        workspace.project(), std::make_unique<ks::core::Document>(
                                 ks::core::ContentId::generate(), ks::core::DocumentKind::Prose,
                                 u"Added"_s)));
    // A plain pointer is needed because reset() empties window_ before it deletes the window:
    // inside the handler below, window_ would already be null.
    QWidget* window = window_.get();
    // Three outcomes are kept apart: no value if the session was not destroyed at all, true if the
    // window was still shown at that moment, and false, the expected one, if it had been hidden
    // first.
    std::optional<bool> shownWhenProjectWent;
    // The signal is sent from the session's own destructor, which runs during the window's. The
    // order of the two steps can be seen only at that moment, since both objects are gone once
    // reset() returns.
    QObject::connect(&window_->session(), &QObject::destroyed, &window_->session(),
                     [&] { shownWhenProjectWent = window->isVisible(); });
    window_.reset();
    EXPECT_EQ(shownWhenProjectWent, std::optional<bool>(false));
}

TEST_F(MainWindowTest, RecentProjectsKeepTheLatestEightOnce)
{
    struct Step
    {
        const char* name;
        QStringList added;
        QStringList expected;
    };
    const QString a = dir_.filePath(u"a"_s), b = dir_.filePath(u"b"_s);
    QStringList many, lastEight;
    for (int i = 0; i < 10; ++i)
        many << dir_.filePath(QString::number(i));
    // The paths 0 to 9 are added in turn, so the newest comes first: 9 down to 2 are the eight
    // that stay, while 0 and 1 drop off the end.
    for (int i = 9; i >= 2; --i)
        lastEight << dir_.filePath(QString::number(i));
    const std::vector<Step> steps{
        {"an empty path is ignored", {QString()}, {}},
        {"newest first", {a, b}, {b, a}},
        {"a repeat moves to the front", {a, b, a}, {a, b}},
        {"at most eight", many, lastEight},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Each step starts from an empty list, so its expectation does not depend on the steps
        // before it. The paths do not exist on disk, and the list keeps them all the same.
        window_->lifecycle().clearRecentProjects();
        for (const QString& path : step.added)
            window_->lifecycle().addRecentProject(path);
        EXPECT_EQ(window_->lifecycle().recentProjects(), step.expected);
        // The stored value is the list joined by line breaks, newest first. For the empty list, a
        // missing entry and an empty string are both accepted.
        EXPECT_EQ(settings_->value(u"recentProjects").value_or(QString()),
                  step.expected.join(u'\n'));
    }
}

TEST_F(MainWindowTest, ReopenLastProjectHonoursTheSetting)
{
    const QString folder = makeFolderProject(u"Last"_s, {u"Last"_s});
    window_->lifecycle().addRecentProject(folder);
    settings_->setValue(u"general/reopenLast", u"false"_s);
    window_->lifecycle().reopenLastProject();
    // Waiting makes sense here as well, where nothing should open: an opening started in spite of
    // the setting would otherwise end after the check and go unseen.
    window_->lifecycle().waitForOpening();
    EXPECT_FALSE(window_->workspace().hasSaveLocation());
    settings_->setValue(u"general/reopenLast", u"False"_s); // only "false" turns it off
    window_->lifecycle().reopenLastProject();
    window_->lifecycle().waitForOpening();
    EXPECT_EQ(documentTitles(*window_->workspace().project()), QStringList{u"Last"_s});
}

TEST_F(MainWindowTest, AnExternalChangeReloadsSilentlyWithoutUnsavedEdits)
{
    const QString folder = makeFolderProject(u"Shared"_s, {u"Draft"_s, u"Notes"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    // Only the timer's set-up is checked; the check for changes is then called directly, so the
    // test depends neither on the delay nor on the system's file notifications. The next test
    // covers those.
    EXPECT_EQ(window_->externalChanges().timer()->interval(),
              ks::desktop::ExternalChangesController::debounceMs);
    EXPECT_TRUE(window_->externalChanges().timer()->isSingleShot());

    editOnDisk(folder, u"Draft"_s, u"Draft (edited elsewhere)"_s);
    window_->externalChanges().checkExternalChanges();
    EXPECT_EQ(documentTitles(*window_->workspace().project()),
              (QStringList{u"Draft (edited elsewhere)"_s, u"Notes"_s}));
    EXPECT_FALSE(window_->workspace().isModified());
    EXPECT_FALSE(window_->externalChanges().isNoticeShown());
    EXPECT_EQ(window_->statusBar()->currentMessage(), u"Updated with external changes."_s);
    EXPECT_TRUE(questions_.empty() && warnings_.empty() && informations_.empty());
}

TEST_F(MainWindowTest, TheFileWatcherLeadsToOneReloadAfterTheQuietPeriod)
{
    const QString folder = makeFolderProject(u"Watched"_s, {u"Draft"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    editOnDisk(folder, u"Draft"_s, u"Saved by another program"_s);
    // Nothing asks for a check here: the notification, the delay and the reload must all come from
    // the running event loop. The time limit is generous because systems differ in how soon they
    // report a change.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return documentTitles(*window_->workspace().project())
                   == QStringList{u"Saved by another program"_s};
        },
        10000));
    EXPECT_FALSE(window_->workspace().isModified());
    // The reload must leave the watch in place, or the next change by another program would be
    // missed.
    EXPECT_FALSE(window_->externalChanges().watchedPaths().isEmpty());
}

// Another program's save writes its files one after the other, each under a temporary name
// first: while one of them is still being written the change is not looked at, however short
// the pause in the notifications, and once it is renamed (here: gone) the whole save is.
TEST_F(MainWindowTest, AChangeWaitsWhileAFileOfTheSaveIsStillBeingWritten)
{
    const QString folder = makeFolderProject(u"Watched"_s, {u"Draft"_s, u"Notes"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    // The file in progress belongs to Notes while the edit below changes Draft, so one unfinished
    // file has to hold back a change in another that is already complete on disk.
    const QString draftFile =
        folder + u"/objects/"_s
        + documentTitled(*window_->workspace().project(), u"Notes"_s)->id().toString()
        + u".json"_s;
    // The name is the object file's own with a suffix added, the form by which a save still under
    // way is recognised. The data is flushed so that the file on disk really holds half of an
    // object.
    QFile beingWritten(draftFile + u".Ab12Cd"_s);
    ASSERT_TRUE(beingWritten.open(QIODevice::WriteOnly));
    ASSERT_EQ(beingWritten.write("{\"half\": "), 9);
    beingWritten.flush();
    editOnDisk(folder, u"Draft"_s, u"Saved by another program"_s);

    // Four times the delay is ample for an ordinary change to be taken in, so unchanged titles
    // show that it is being held back and not merely late.
    QTest::qWait(4 * ks::desktop::ExternalChangesController::debounceMs);
    EXPECT_EQ(documentTitles(*window_->workspace().project()),
              (QStringList{u"Draft"_s, u"Notes"_s}))
        << "the change was taken in while the save was under way";

    beingWritten.close();
    ASSERT_TRUE(beingWritten.remove());
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return documentTitles(*window_->workspace().project())
                   == QStringList({u"Notes"_s, u"Saved by another program"_s});
        },
        10000));
    EXPECT_FALSE(window_->workspace().isModified());
}

// However many files the project holds, the watch is on its folders; a file another program
// rewrites in place (no new file, no rename) is noticed all the same.
TEST_F(MainWindowTest, TheWatchCoversAFileRewrittenInPlace)
{
    QStringList titles;
    for (int i = 0; i < 300; ++i)
        titles << u"Scene %1"_s.arg(i);
    titles << u"Draft"_s;
    const QString folder = makeFolderProject(u"Many"_s, titles);
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    const QStringList watched = window_->externalChanges().watchedPaths();
    ASSERT_FALSE(watched.isEmpty());
    // The project has 301 documents, so a watch on each of their files would go far beyond this
    // limit.
    EXPECT_LT(watched.size(), 20) << "not one watch per file";

    QString draftFile;
    // The file names are ids, so the right file is found by its contents; the quotation marks in
    // the search make it match the whole title.
    for (const QFileInfo& file : QDir(folder + u"/objects"_s).entryInfoList(QDir::Files)) {
        QFile read(file.absoluteFilePath());
        if (read.open(QIODevice::ReadOnly) && read.readAll().contains("\"Draft\""))
            draftFile = file.absoluteFilePath();
    }
    ASSERT_FALSE(draftFile.isEmpty());
    QFile inPlace(draftFile);
    // ReadWrite keeps the existing contents and the same file, whereas opening for writing alone
    // would empty it first and a safe save would put a new file in its place.
    ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
    QByteArray text = inPlace.readAll();
    text.replace("\"Draft\"", "\"Rewritten in place\"");
    ASSERT_TRUE(inPlace.seek(0));
    ASSERT_EQ(inPlace.write(text), text.size());
    // The new title is 13 bytes longer, so the write has already extended the file; with a shorter
    // one, the resize would cut off what is left of the old text.
    ASSERT_TRUE(inPlace.resize(text.size()));
    inPlace.close();
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return documentTitles(*window_->workspace().project())
                .contains(u"Rewritten in place"_s);
        },
        10000));
    EXPECT_FALSE(window_->workspace().isModified());
}

TEST_F(MainWindowTest, UnsavedEditsTurnAnExternalChangeIntoANoticeAndAMerge)
{
    const QString folder = makeFolderProject(u"Merge"_s, {u"Draft"_s, u"Notes"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));

    // An unsaved local edit alone is no external change.
    documentTitled(*window_->workspace().project(), u"Notes"_s)->setTitle(u"My notes"_s);
    window_->workspace().markModified();
    window_->externalChanges().checkExternalChanges();
    EXPECT_FALSE(window_->externalChanges().isNoticeShown());

    editOnDisk(folder, u"Draft"_s, u"Their draft"_s);
    // With unsaved edits the check only raises the notice: it asks nothing and leaves the project
    // in the window alone until the writer chooses to review.
    window_->externalChanges().checkExternalChanges();
    EXPECT_TRUE(window_->externalChanges().isNoticeShown());
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(documentTitles(*window_->workspace().project()), (QStringList{u"Draft"_s, u"My notes"_s}));

    // Nothing overlaps: the review asks once whether to merge now, and merges.
    window_->externalChanges().reviewExternalChanges();
    ASSERT_TRUE(ks::test::settleOpening(*window_));
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_TRUE(questions_.front().contains(u"Merge and reload now?"_s))
        << questions_.front().toStdString();
    EXPECT_TRUE(warnings_.empty()) << warnings_.front().toStdString();
    // The titles are compared in alphabetical order, so the renamed draft moves behind the notes.
    // Both edits are there: the local one that was not saved and the one from disk.
    const QStringList merged{u"My notes"_s, u"Their draft"_s};
    EXPECT_EQ(documentTitles(*window_->workspace().project()), merged);
    // The merge also has to be saved, so the folder is read again: had the result stayed in
    // memory, the disk would still say Notes.
    auto reread = ks::app::Workspace::open(folder);
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(documentTitles(*(*reread)->project()), merged);
    EXPECT_EQ(window_->statusBar()->currentMessage(),
              u"Merged external changes into the project: “Their draft”."_s);
}

TEST_F(MainWindowTest, AProjectFileIsMergedFromTheFilesOwnVersion)
{
    const QString file = dir_.filePath(u"Book.kestrine"_s);
    {
        // The source workspace lives in this block only, so it is gone before the window opens the
        // file and cannot be taken for one of the programs at work on it.
        auto folder = ks::app::Workspace::open(makeFolderProject(u"BookSource"_s,
                                                                 {u"Draft"_s, u"Notes"_s}));
        ASSERT_TRUE(folder.has_value());
        ASSERT_EQ((*folder)->saveAsWithLayout(file, layout(u"source"_s)), std::nullopt);
    }
    ASSERT_TRUE(window_->lifecycle().openProjectAt(file));
    EXPECT_EQ(window_->windowTitle(), u"Book — "_s + kTitle);
    documentTitled(*window_->workspace().project(), u"Notes"_s)->setTitle(u"My notes"_s);
    window_->workspace().markModified();

    // Another program, with working copies of its own, saves the file.
    {
        auto other = ks::app::Workspace::openWithLayout(file, layout(u"other"_s));
        ASSERT_TRUE(other.has_value());
        documentTitled(*(*other)->project(), u"Draft"_s)->setTitle(u"Their draft"_s);
        (*other)->markModified();
        ASSERT_EQ((*other)->save(), std::nullopt);
    }
    window_->externalChanges().checkExternalChanges();
    EXPECT_TRUE(window_->externalChanges().isNoticeShown());
    window_->externalChanges().reviewExternalChanges();
    ASSERT_TRUE(ks::test::settleOpening(*window_));
    EXPECT_TRUE(warnings_.empty()) << warnings_.front().toStdString();
    const QStringList merged{u"My notes"_s, u"Their draft"_s};
    EXPECT_EQ(documentTitles(*window_->workspace().project()), merged);
    // A third set of folders, so the result is read from the project file itself and not from
    // working copies that the other two workspaces left behind.
    auto reread = ks::app::Workspace::openWithLayout(file, layout(u"check"_s));
    ASSERT_TRUE(reread.has_value());
    EXPECT_EQ(documentTitles(*(*reread)->project()), merged);
}

TEST_F(MainWindowTest, ReviewOfAnUntitledOrUnchangedProjectOnlyInforms)
{
    window_->externalChanges().reviewExternalChanges();
    ASSERT_EQ(informations_.size(), 1u);
    EXPECT_TRUE(informations_.back().contains(u"Save the project first"_s));
    ASSERT_TRUE(window_->lifecycle().openProjectAt(makeFolderProject(u"Calm"_s, {u"A"_s})));
    window_->externalChanges().reviewExternalChanges();
    ASSERT_EQ(informations_.size(), 2u);
    EXPECT_TRUE(informations_.back().contains(u"No external changes"_s));
}

TEST_F(MainWindowTest, LayoutAndPerspectivesRoundTrip)
{
    auto& docks = window_->dockManager();
    QDockWidget* outline = docks.findDock(u"Outline"_s);
    ASSERT_NE(outline, nullptr);
    // A dock counts as visible only inside a shown window; without this call, the isVisible checks
    // below would fail for docks that are open.
    window_->show();
    outline->close();
    const QByteArray hidden = docks.saveState();
    docks.addPerspective(u"No outline"_s);
    docks.showAll();
    EXPECT_TRUE(outline->isVisible());
    ASSERT_TRUE(docks.restoreState(hidden));
    EXPECT_FALSE(outline->isVisible());
    window_->layout().resetLayout();
    EXPECT_TRUE(outline->isVisible());
    // A state that cannot be read is refused with false, and the arrangement must stay as it was
    // just before.
    EXPECT_FALSE(docks.restoreState("garbage"));
    EXPECT_TRUE(outline->isVisible());

    ASSERT_TRUE(docks.openPerspective(u"No outline"_s));
    EXPECT_FALSE(outline->isVisible());
    // Saving and loading straight away must neither lose the new perspective nor list one twice.
    docks.savePerspectives(*settings_);
    docks.loadPerspectives(*settings_);
    EXPECT_EQ(docks.perspectiveNames(),
              (QStringList{u"Editing"_s, u"No outline"_s, u"Planning"_s, u"Writing"_s}));

    // The prompt for an item returns this name as the perspective picked from the list. The
    // deletion has to reach the settings too, or the perspective would be back at the next start.
    nextPath_ = u"No outline"_s;
    window_->layout().deletePerspective();
    EXPECT_FALSE(docks.perspectiveNames().contains(u"No outline"_s));
    EXPECT_FALSE(settings_->value(u"window/perspectives")->contains(u"No outline"_s));
}

// Without a stored layout: the editor in the middle, the areas around it as listed, and the
// bottom area's many tabs each showing its whole title.
TEST_F(MainWindowTest, TheInitialLayoutPutsTheEditorInTheMiddle)
{
    auto& docks = window_->dockManager();
    QDockWidget* editor = docks.findDock(u"Editor"_s);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(window_->centralWidget(), editor);
    // Each row names the first dock of an area, then its other tabs in order;
    // tabifiedDockWidgets() leaves out the dock it is asked about, which is why first is not among
    // the tabs.
    const struct
    {
        const char* first;
        Qt::DockWidgetArea area;
        QStringList tabs;
    } areas[] = {
        {"Codex", Qt::LeftDockWidgetArea, {u"Documents"_s, u"Pinned"_s, u"Tasks"_s}},
        {"Inspector", Qt::RightDockWidgetArea,
         {u"Document Info"_s, u"AI Chat"_s, u"Comments"_s, u"Footnotes"_s}},
        {"Style", Qt::BottomDockWidgetArea,
         {u"Outline"_s, u"Corkboard"_s, u"Plot Threads"_s, u"Beat Sheet"_s, u"Board"_s,
          u"Submissions"_s, u"Agenda"_s, u"Gallery"_s, u"Media"_s, u"Canvas"_s, u"Maps"_s,
          u"Sources"_s, u"PDF"_s, u"Script Console"_s, u"Screenplay"_s, u"Relationships"_s,
          u"Spreadsheet"_s, u"Sprint"_s, u"Statistics"_s, u"Goals"_s, u"Pacing"_s,
          u"POV Balance"_s, u"Tension"_s, u"Genre Tools"_s, u"Random Tables"_s, u"Charts"_s,
          u"Stat Blocks"_s, u"Languages"_s, u"Timeline"_s, u"Conflicts"_s}},
    };
    for (const auto& area : areas) {
        SCOPED_TRACE(area.first);
        QDockWidget* first = docks.findDock(QString::fromLatin1(area.first));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(window_->dockWidgetArea(first), area.area);
        QStringList tabs;
        for (QDockWidget* tab : window_->tabifiedDockWidgets(first))
            tabs << tab->objectName();
        EXPECT_EQ(tabs, area.tabs);
    }
    // The side areas run the full height, so the bottom area sits under the editor only.
    EXPECT_EQ(window_->corner(Qt::BottomLeftCorner), Qt::LeftDockWidgetArea);
    EXPECT_EQ(window_->corner(Qt::BottomRightCorner), Qt::RightDockWidgetArea);

    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QTabBar* bottom = nullptr;
    // The bottom bar is known by its number of tabs: Style and the 30 others listed above. A dock
    // added to that area or taken from it changes both the list and this number.
    for (QTabBar* bar : window_->findChildren<QTabBar*>())
        if (bar->isVisible() && bar->count() == 31)
            bottom = bar;
    ASSERT_NE(bottom, nullptr);
    for (int i = 0; i < bottom->count(); ++i) {
        SCOPED_TRACE(bottom->tabText(i).toStdString());
        // A tab narrower than its text would show the title cut short, so the drawn width of the
        // whole title is the least that is accepted.
        EXPECT_GE(bottom->tabRect(i).width(),
                  bottom->fontMetrics().horizontalAdvance(bottom->tabText(i)));
    }
    // The editor gets the greater part of the window.
    EXPECT_GT(editor->height(), docks.findDock(u"Style"_s)->height());

    // A layout stored when the editor was a dock of an area leaves it in the middle.
    QMainWindow older;
    // A bare window stands in for the older layout. Qt matches docks in a saved state by object
    // name, so this one must be called Editor, and both calls pass 0 because a state with another
    // number is refused.
    auto* olderEditor = new QDockWidget(&older);
    olderEditor->setObjectName(u"Editor"_s);
    older.addDockWidget(Qt::TopDockWidgetArea, olderEditor);
    docks.restoreState(older.saveState(0), 0);
    EXPECT_EQ(window_->centralWidget(), editor);
    EXPECT_EQ(window_->dockWidgetArea(editor), Qt::NoDockWidgetArea);
    EXPECT_FALSE(editor->isHidden());
}

// Each ready-made perspective keeps open exactly its own docks, and making them leaves the
// arrangement as it was.
TEST_F(MainWindowTest, TheDefaultPerspectivesOpenTheirOwnDocks)
{
    auto& docks = window_->dockManager();
    window_->show();
    const std::pair<QString, QStringList> perspectives[] = {
        {u"Writing"_s,
         {u"Editor"_s, u"Codex"_s, u"Documents"_s, u"Inspector"_s, u"Document Info"_s}},
        {u"Planning"_s,
         {u"Editor"_s, u"Corkboard"_s, u"Outline"_s, u"Board"_s, u"Submissions"_s, u"Agenda"_s,
          u"Timeline"_s, u"Maps"_s, u"Goals"_s, u"Sprint"_s}},
        {u"Editing"_s,
         {u"Editor"_s, u"Style"_s, u"Conflicts"_s, u"Statistics"_s, u"Pacing"_s,
          u"POV Balance"_s, u"Tension"_s, u"Comments"_s}},
    };
    for (const auto& [name, open] : perspectives) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(docks.openPerspective(name));
        QStringList shown;
        // isHidden() tells whether a dock was closed, so one that merely lies behind another tab
        // still counts as open. The docks come in the map's order by name, and the expected names
        // are sorted to match.
        for (QDockWidget* dock : docks.dockWidgetsMap())
            if (!dock->isHidden())
                shown << dock->objectName();
        QStringList expected = open;
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
    window_->layout().resetLayout();
    const QByteArray before = docks.saveState(0);
    // Making the perspectives again with every dock open must not leave a trace: the saved state
    // has to be the same byte for byte, and no dock may stay closed.
    window_->seedDefaultPerspectives();
    EXPECT_EQ(docks.saveState(0), before);
    for (QDockWidget* dock : docks.dockWidgetsMap())
        EXPECT_FALSE(dock->isHidden()) << dock->objectName().toStdString();
}

// Does without the fixture because the scale has to be stored and applied before a window exists.
// The application's font and QSettings are shared by the whole process, so both are put back at
// the end; the checks are all EXPECT, so a failed one does not skip that.
TEST(MainWindowFontScale, TheInterfaceScaleSetInThePreferencesNeverCompounds)
{
    const QFont original = QApplication::font();
    QFont start = original;
    start.setPointSizeF(9);
    QApplication::setFont(start);
    // Start-up: the saved scale applies to the platform's font before the window exists.
    QSettings().setValue(u"a11y/uiFontScale"_s, 1.3);
    ks::desktop::applySavedUiFontScale();
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 9 * 1.3);

    MainWindow window(std::make_unique<ks::test::MemorySettings>());
    // Takes the place of the preferences dialog on screen: it sends the signal a change of scale
    // would send and then reports the dialog as cancelled. The cast relies on this action opening
    // a SettingsDialog and no other dialog.
    window.prompts().runDialog = [](QDialog& dialog) {
        auto& preferences = static_cast<ks::desktop::SettingsDialog&>(dialog);
        Q_EMIT preferences.uiFontScaleChanged(1.0);
        return int(QDialog::Rejected);
    };
    window.action(u"edit.preferences"_s)->trigger();
    // The scale applies to the platform's 9 points, so 1.0 gives 9 again. Applied to the font in
    // use, it would give 11.7 × 1.0 and leave the text enlarged.
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 9);

    QSettings().remove(u"a11y/uiFontScale"_s);
    QApplication::setFont(original);
}

// A stored dock state the window refuses leaves the default layout in place.
class MainWindowBrokenStateTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // Set before the base class runs, since that is where the window is built from these
        // values. Both the layout and the geometry are unusable, so each has to fall back by
        // itself.
        preset_ = {{u"window/dockState"_s, u"bm90IGEgbGF5b3V0"_s},
                   {u"window/geometry"_s, u"####"_s}};
        MainWindowTest::SetUp();
    }
};

TEST_F(MainWindowBrokenStateTest, KeepsTheDefaultLayoutAndSize)
{
    EXPECT_EQ(window_->size(), QSize(1280, 800).boundedTo(
                                   QGuiApplication::primaryScreen()->availableGeometry().size()
                                   - QSize(16, 64)));
    const std::vector<std::pair<QString, Qt::DockWidgetArea>> expected{
        {u"Codex"_s, Qt::LeftDockWidgetArea},
        {u"Documents"_s, Qt::LeftDockWidgetArea},
        {u"Outline"_s, Qt::BottomDockWidgetArea}};
    for (const auto& [name, area] : expected) {
        QDockWidget* dock = window_->dockManager().findDock(name);
        ASSERT_NE(dock, nullptr) << name.toStdString();
        EXPECT_EQ(window_->dockWidgetArea(dock), area) << name.toStdString();
        // The window is not shown in this test, so isVisible() would be false for every dock;
        // isHidden() still tells a closed dock from an open one.
        EXPECT_FALSE(dock->isHidden()) << name.toStdString();
    }
}

} // namespace
