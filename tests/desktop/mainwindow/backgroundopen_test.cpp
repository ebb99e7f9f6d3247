// Opening a project while the window stays usable: the project is read in the background, the
// window goes on with its event loop (timers, painting, keys), says what it opens and holds
// back what would act on the project about to go. Closing the window or asking for another
// project meanwhile drops the late result; a project that cannot be read is reported. A merge
// of another program's changes reads the merged project back the same way, and puts the
// writer back where they were.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/document.h"
#include "core/entity.h"
#include "desktop/boards/corkboardpanel.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/codexcontroller.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "core/project.h"
#include "desktop/frame/welcomedialog.h"
#include "app/storage/autosave.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/projectworkers.h"
#include "support/busypool.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using ks::desktop::LifecycleController;
using ks::test::shownRows;

class BackgroundOpenTest : public ks::test::WindowScenario
{
protected:
    // A project folder of that many documents, each with a paragraph of text.
    QString makeFolderProject(const QString& name, int documents)
    {
        ks::app::Workspace workspace;
        const QString paragraph =
            u"The river kept its own counsel past the mill and the ferry. "_s.repeated(20);
        for (int i = 0; i < documents; ++i) {
            auto document = std::make_unique<ks::core::Document>(
                ks::core::ContentId::generate(), ks::core::DocumentKind::Prose,
                u"%1 %2"_s.arg(name).arg(i + 1));
            document->setBody(paragraph);
            workspace.project()->addObject(std::move(document));
        }
        const QString path = folder().filePath(name);
        EXPECT_EQ(workspace.saveAsFolder(path), std::nullopt);
        return QFileInfo(path).absoluteFilePath();
    }

    // Another program retitles a document of the folder project, writing its file alone.
    static void retitleOnDisk(const QString& project, const ks::core::ContentId& id,
                              const QString& title)
    {
        QFile file(QDir(project).filePath(u"objects/%1.json"_s.arg(id.toString())));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        ASSERT_TRUE(json.contains(u"title"_s));
        json.insert(u"title"_s, title);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(json).toJson());
    }

    LifecycleController& lifecycle() const { return window().lifecycle(); }
    QString statusText() const { return window().statusBar()->currentMessage(); }
    bool isEnabled(const QString& id) const { return window().action(id)->isEnabled(); }
    // Whether the writer can work in the dock's view (the editor may turn itself off when it
    // shows no document).
    bool isUsable(const QString& dockName) const { return dock(dockName)->widget()->isEnabled(); }
};

// A project opened after another is in every view in sight as the previous one was: its
// trees with every row open, the corkboard with its scenes.
TEST_F(BackgroundOpenTest, EachProjectOpenedIsInTheViewsInSightWithItsTreesOpen)
{
    const auto makeProject = [this](const QString& name) {
        ks::app::Workspace workspace;
        ks::core::Project& project = *workspace.project();
        int order = 0;
        const auto add = [&](const QString& title, const ks::core::ContentId& parent) {
            auto document = std::make_unique<ks::core::Document>(
                ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, title);
            document->setParentId(parent);
            document->setSortIndex(order++);
            const ks::core::ContentId id = document->id();
            project.addObject(std::move(document));
            return id;
        };
        const ks::core::ContentId part = add(name + u" Part"_s, {});
        add(name + u" Scene 1"_s, part);
        add(name + u" Scene 2"_s, part);
        add(name + u" Epilogue"_s, {});
        ks::core::Category people(ks::core::ContentId::generate(), name + u" People"_s);
        const ks::core::ContentId category = people.id();
        project.taxonomy().addCategory(std::move(people));
        project.addObject(std::make_unique<ks::core::Entity>(ks::core::ContentId::generate(),
                                                             category, name + u" Ada"_s));
        const QString path = folder().filePath(name);
        EXPECT_EQ(workspace.saveAsFolder(path), std::nullopt);
        return QFileInfo(path).absoluteFilePath();
    };
    const ks::desktop::Panels& panels = window().panels();
    for (const QString& name : {u"Harbour"_s, u"Orchard"_s}) {
        SCOPED_TRACE(name.toStdString());
        // In sight as the project opens: it takes the project then, not once shown.
        raiseDock(u"Corkboard"_s);
        answerPath(makeProject(name));
        trigger(u"file.openFolder"_s);
        ASSERT_TRUE(settleOpening());
        ASSERT_EQ(window().workspace().folderPath(), QDir(folder().path()).filePath(name));
        QStringList cards;
        const QAbstractItemModel* board = panels.corkboard->view()->model();
        for (int row = 0; row < board->rowCount(); ++row)
            cards.append(board->index(row, 0).data().toString());
        EXPECT_EQ(cards, (QStringList{name + u" Part"_s, name + u" Epilogue"_s}));
        const QStringList documents{name + u" Part+"_s, u" "_s + name + u" Scene 1"_s,
                                    u" "_s + name + u" Scene 2"_s, name + u" Epilogue"_s};
        EXPECT_EQ(shownRows(panels.documentsTree), documents);
        EXPECT_EQ(shownRows(panels.codexTree).filter(name),
                  (QStringList{name + u" People+"_s, u" "_s + name + u" Ada"_s}));
        raiseDock(u"Outline"_s);
        EXPECT_EQ(shownRows(panels.outlineView), documents);
    }
}

// The trees of a project opened in the background are made where it was read: the codex lists
// every entity of a category in name order (code units, so "ada" after "Cleo") and the
// Documents tree every document, those below another open. With an audience chosen, the next
// project opened shows in both trees only what that audience sees, a folder whose documents
// are all hidden from it without a fold; and another program's change to the folder is seen.
TEST_F(BackgroundOpenTest, TreesReadWithTheProjectShowEveryRowInOrderForTheAudienceChosen)
{
    const auto makeProject = [this](const QString& name) {
        ks::app::Workspace workspace;
        ks::core::Project& project = *workspace.project();
        project.setAudiences({u"Players"_s});
        ks::core::Category people(ks::core::ContentId::generate(), u"People"_s);
        const ks::core::ContentId category = people.id();
        project.taxonomy().addCategory(std::move(people));
        for (const QString& who : {u"Cleo"_s, u"ada"_s, u"Bram"_s, u"Dov"_s, u"Ada"_s}) {
            auto entity = std::make_unique<ks::core::Entity>(ks::core::ContentId::generate(),
                                                             category, who);
            if (who == u"Dov"_s)
                entity->setVisibleTo({u"Authors"_s});
            project.addObject(std::move(entity));
        }
        int order = 0;
        const auto add = [&](const QString& title, const ks::core::ContentId& parent,
                             bool secret = false) {
            auto document = std::make_unique<ks::core::Document>(
                ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, title);
            document->setParentId(parent);
            document->setSortIndex(order++);
            if (secret)
                document->setVisibleTo({u"Authors"_s});
            const ks::core::ContentId id = document->id();
            project.addObject(std::move(document));
            return id;
        };
        const ks::core::ContentId part = add(u"Part"_s, {});
        add(u"Scene 1"_s, part);
        const ks::core::ContentId scene = add(u"Scene 2"_s, part);
        add(u"Aside"_s, scene);
        const ks::core::ContentId notes = add(u"Notes"_s, {});
        add(u"Secret"_s, notes, true);
        add(u"Epilogue"_s, {});
        const QString path = folder().filePath(name);
        EXPECT_EQ(workspace.saveAsFolder(path), std::nullopt);
        return QFileInfo(path).absoluteFilePath();
    };
    const ks::desktop::Panels& panels = window().panels();
    const struct
    {
        const char* name;
        QString audience;
        QStringList codex;
        QStringList documents;
    } cases[] = {
        {"everyone",
         {},
         {u"People+"_s, u" Ada"_s, u" Bram"_s, u" Cleo"_s, u" Dov"_s, u" ada"_s},
         {u"Part+"_s, u" Scene 1"_s, u" Scene 2+"_s, u"  Aside"_s, u"Notes+"_s, u" Secret"_s,
          u"Epilogue"_s}},
        {"players",
         u"Players"_s,
         {u"People+"_s, u" Ada"_s, u" Bram"_s, u" Cleo"_s, u" ada"_s},
         {u"Part+"_s, u" Scene 1"_s, u" Scene 2+"_s, u"  Aside"_s, u"Notes"_s,
          u"Epilogue"_s}},
    };
    int round = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The audience is chosen in the project open before, and kept for the next one.
        QComboBox* audiences = window().codex().audienceCombo();
        const int chosen = audiences->findData(each.audience);
        ASSERT_GE(chosen, 0);
        audiences->setCurrentIndex(chosen);
        settle();
        const QString path = makeProject(u"Atlas%1"_s.arg(++round));
        answerPath(path);
        trigger(u"file.openFolder"_s);
        ASSERT_TRUE(settleOpening());
        settle();
        ASSERT_EQ(window().workspace().folderPath(), path);
        EXPECT_EQ(audiences->currentData().toString(), each.audience);
        EXPECT_EQ(shownRows(panels.codexTree), each.codex);
        EXPECT_EQ(shownRows(panels.documentsTree), each.documents);

        const QStringList watched = window().externalChanges().watchedPaths();
        ASSERT_FALSE(watched.isEmpty());
        EXPECT_EQ(watched.first(), path);
        retitleOnDisk(path, documentTitled(u"Epilogue"_s)->id(), u"Coda"_s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return documentTitled(u"Coda"_s) != nullptr; }, 10000));
    }
}

// File ▸ Open and the welcome's "open" both read in the background and then show the project.
TEST_F(BackgroundOpenTest, TheWelcomeAndFileOpenOpenAProject)
{
    const QString byMenu = makeFolderProject(u"Harbour"_s, 3);
    const QString byWelcome = makeFolderProject(u"Orchard"_s, 3);
    const struct
    {
        const char* name;
        QString path;
        std::function<void()> ask;
    } roads[] = {
        {"File ▸ Open", byMenu,
         [this] { pressKey(Qt::Key_O, Qt::ControlModifier); }},
        {"the welcome", byWelcome,
         [this] {
             answerDialog([](QDialog& dialog) {
                 auto& welcome = dynamic_cast<ks::desktop::WelcomeDialog&>(dialog);
                 QTest::mouseClick(welcome.choiceButton(ks::desktop::WelcomeDialog::OpenExisting),
                                   Qt::LeftButton);
                 return dialog.result();
             });
             trigger(u"help.welcome"_s);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        answerPath(road.path);
        road.ask();
        ASSERT_TRUE(settleOpening());
        EXPECT_EQ(window().workspace().folderPath(), road.path);
        EXPECT_EQ(lifecycle().recentProjects().value(0), road.path);
        EXPECT_TRUE(isEnabled(u"file.save"_s));
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    }
}

// While a large project is read the event loop turns: a timer fires, the status bar says what
// opens, and the commands and views of the project about to go wait until it is in.
TEST_F(BackgroundOpenTest, TheWindowGoesOnWhileALargeProjectIsRead)
{
    const QString large = makeFolderProject(u"Atlas"_s, 1000);
    openDocument(u"Chapter One"_s);
    int ticksWhileReading = 0;
    QStringList shownWhileReading;
    bool saveHeldBack = true;
    bool editorHeldBack = true;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!lifecycle().isOpeningProject())
            return;
        ++ticksWhileReading;
        shownWhileReading.append(statusText());
        saveHeldBack = saveHeldBack && !isEnabled(u"file.save"_s);
        editorHeldBack = editorHeldBack && !isUsable(u"Editor"_s);
    });
    ticker.start();

    // The read waits until the window has turned its event loop a while.
    ks::test::BusyPool pool(ks::desktop::projectWorkers());
    answerPath(large);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(lifecycle().isOpeningProject()) << "the open did not wait for the worker";
    settle(30);
    pool.release();
    ASSERT_TRUE(settleOpening());
    ticker.stop();

    EXPECT_GT(ticksWhileReading, 0);
    shownWhileReading.removeDuplicates();
    EXPECT_EQ(shownWhileReading, QStringList{u"Opening “Atlas”…"_s});
    EXPECT_TRUE(saveHeldBack);
    EXPECT_TRUE(editorHeldBack);
    EXPECT_EQ(window().workspace().folderPath(), large);
    EXPECT_EQ(window().workspace().project()->objects().size(), 1000u);
    EXPECT_TRUE(isEnabled(u"file.save"_s));
    EXPECT_TRUE(isUsable(u"Editor"_s));
    EXPECT_NE(statusText(), u"Opening “Atlas”…"_s);
}

// Closing the window while a project is read asks nothing more (the open project's edits were
// settled before the read began), and the project read late is not adopted, remembered or
// autosaved; nor is the project given up.
TEST_F(BackgroundOpenTest, ClosingWhileAProjectIsReadDropsIt)
{
    const QString large = makeFolderProject(u"Atlas"_s, 1000);
    const QString sample = window().workspace().projectFilePath();
    const QStringList recent = lifecycle().recentProjects();
    settings().setValue(u"editor/autosave"_s, u"true"_s);
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Unsaved words."_s);
    int unsavedAsked = 0;
    window().prompts().unsavedChanges = [&unsavedAsked](const QString&, const QString&) {
        ++unsavedAsked;
        return ks::desktop::UnsavedChoice::Discard;
    };

    ks::test::BusyPool pool(ks::desktop::projectWorkers());
    answerPath(large);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(lifecycle().isOpeningProject());
    EXPECT_TRUE(window().close());
    EXPECT_FALSE(window().isVisible());
    pool.release();
    ASSERT_TRUE(settleOpening());

    EXPECT_EQ(window().workspace().projectFilePath(), sample);
    EXPECT_EQ(lifecycle().recentProjects(), recent);
    EXPECT_FALSE(window().session().autosave()->isActive());
    EXPECT_EQ(unsavedAsked, 1) << "asked again on closing";
}

// Asking for another project while one is read: the later one is opened, the earlier one's
// result is dropped and never remembered.
TEST_F(BackgroundOpenTest, AnotherProjectAskedForWhileOneIsReadTakesItsPlace)
{
    const QString large = makeFolderProject(u"Atlas"_s, 1000);
    const QString small = makeFolderProject(u"Pamphlet"_s, 2);

    ks::test::BusyPool pool(ks::desktop::projectWorkers());
    answerPath(large);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(lifecycle().isOpeningProject());
    EXPECT_TRUE(isEnabled(u"file.open"_s)) << "another project cannot be asked for";
    answerPath(small);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(statusText(), u"Opening “Pamphlet”…"_s);
    pool.release();
    ASSERT_TRUE(settleOpening());

    EXPECT_EQ(window().workspace().folderPath(), small);
    EXPECT_EQ(window().workspace().project()->objects().size(), 2u);
    EXPECT_FALSE(lifecycle().recentProjects().contains(large));
    EXPECT_EQ(lifecycle().recentProjects().value(0), small);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// A project that cannot be read is reported as before, and the window goes on with the
// project it had, its commands and views usable again.
TEST_F(BackgroundOpenTest, AnUnreadableProjectIsReported)
{
    const QString sample = window().workspace().projectFilePath();
    ASSERT_TRUE(folder().write(u"Broken.kestrine"_s, "not a zip archive"));
    ASSERT_TRUE(QDir(folder().path()).mkpath(u"Malformed/objects"_s));
    ASSERT_TRUE(folder().write(u"Malformed/project.json"_s, "{ this is not json"));
    for (const QString& name : {u"Broken.kestrine"_s, u"Malformed"_s}) {
        SCOPED_TRACE(name.toStdString());
        const qsizetype before = messages().size();
        answerPath(folder().filePath(name));
        pressKey(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening());
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_TRUE(messages().back().startsWith(u"Open Failed: "_s)) << messages().back().toStdString();
        EXPECT_EQ(window().workspace().projectFilePath(), sample);
        EXPECT_TRUE(isEnabled(u"file.save"_s));
        EXPECT_TRUE(isUsable(u"Editor"_s));
        EXPECT_FALSE(statusText().startsWith(u"Opening"_s)) << statusText().toStdString();
    }
}

// The writer types into a chapter of a large project while another program retitles it;
// File ▸ Check for External Changes… merges both through the disk and reads the merged
// project back in the background, as any open. Meanwhile the window turns its event loop and holds its views, and
// whatever happens then (nothing, the window closing, the disk changing again) leaves the
// writer's words and the other program's change in place.
TEST_F(BackgroundOpenTest, AMergeReadsTheProjectBackWhileTheWindowGoesOn)
{
    struct Case
    {
        const char* name;
        // Once, at the first turn of the event loop while the project is read.
        std::function<void(const QString& project, const QString& name)> meanwhile;
        bool windowCloses = false;
        bool diskChangesAgain = false;
    };
    const std::vector<Case> cases{
        {"nothing else happens", [](const QString&, const QString&) {}},
        {"the disk changes again",
         [this](const QString& project, const QString& name) {
             retitleOnDisk(project, documentTitled(name + u" 3"_s)->id(),
                           name + u" 3 again"_s);
         },
         false, true},
        // Last: the window stays closed.
        {"the window closes", [this](const QString&, const QString&) { window().close(); },
         true},
    };
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString large = makeFolderProject(u"Atlas%1"_s.arg(++round), 1000);
        answerPath(large);
        pressKey(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening());
        // The opening's backup, written beside the window, says so when it is done.
        lifecycle().waitForBackups();
        settle();
        const QString name = u"Atlas%1"_s.arg(round);
        const ks::core::ContentId chapter = documentTitled(name + u" 1"_s)->id();
        openDocument(name + u" 1"_s);
        typeIntoEditor(u" Words typed here."_s);
        // The cursor somewhere inside the text, not where a fresh editor puts it.
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(&editor(), Qt::Key_Left);
        const int cursor = editor().textCursor().position();
        retitleOnDisk(large, chapter, name + u" 1 revised"_s);

        int ticksWhileReading = 0;
        bool held = true;
        bool metMeanwhile = false;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!lifecycle().isOpeningProject())
                return;
            ++ticksWhileReading;
            held = held && !isEnabled(u"file.save"_s) && !isUsable(u"Editor"_s)
                   && statusText() == u"Opening “%1”…"_s.arg(name);
            if (!std::exchange(metMeanwhile, true))
                each.meanwhile(large, name);
        });
        ticker.start();
        // The review asks whether to merge now; nothing else is asked or said.
        answerQuestions(true);
        trigger(u"file.externalChanges"_s);
        ASSERT_TRUE(settleOpening());
        ticker.stop();
        EXPECT_GT(ticksWhileReading, 0);
        EXPECT_TRUE(held);
        for (const QString& message : messages())
            EXPECT_TRUE(message.contains(u"Merge and reload now?"_s)) << message.toStdString();

        // Written where the project lives, whatever became of the window.
        auto disk = ks::app::Workspace::open(large);
        ASSERT_TRUE(disk.has_value());
        const auto* onDisk = (*disk)->project()->findAs<ks::core::Document>(chapter);
        ASSERT_NE(onDisk, nullptr);
        EXPECT_TRUE(onDisk->body().contains(u"Words typed here."_s));
        EXPECT_EQ(onDisk->title(), name + u" 1 revised"_s);

        if (each.windowCloses) {
            // The project read late is not taken in, nor anything saved or asked.
            EXPECT_FALSE(window().isVisible());
            EXPECT_FALSE(window().session().autosave()->isActive());
            EXPECT_FALSE(documentTitled(name + u" 1 revised"_s));
            continue;
        }
        EXPECT_EQ(statusText(),
                  u"Merged external changes into the project: “%1 1 revised”."_s.arg(name));
        EXPECT_FALSE(window().workspace().isModified());
        EXPECT_TRUE(isUsable(u"Editor"_s));
        // Where the writer was: the same chapter, the cursor in the same place, typing on.
        EXPECT_EQ(editor().currentId(), chapter);
        EXPECT_EQ(editor().textCursor().position(), cursor);
        EXPECT_EQ(focusWidget(), &editor());
        EXPECT_TRUE(documentTitled(name + u" 1 revised"_s));
        if (each.diskChangesAgain) {
            // Looked at once the merged project is in, and taken in since nothing is unsaved.
            EXPECT_TRUE(QTest::qWaitFor([&] { return documentTitled(name + u" 3 again"_s); },
                                        10000));
            EXPECT_TRUE(editor().toPlainText().contains(u"Words typed here."_s));
        }
        type(u"!"_s);
        EXPECT_TRUE(editor().toPlainText().contains(u"typed! here."_s))
            << editor().toPlainText().toStdString();
        save();
    }
}

} // namespace
