// The backup made when a project opens is packed beside the window; it must still hold the
// project exactly as it was opened when the writer saves before the packing has read it.

#include "desktop/mainwindow/lifecyclecontroller.h"

#include "app/storage/autosave.h"
#include "app/storage/backups.h"
#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/storage/zipreader.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/projectworkers.h"
#include "support/busypool.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::desktop::MainWindow;

std::map<QString, QByteArray> filesOf(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (ks::app::ZipEntry& entry : ks::app::collectBackupFiles(folder, {}))
        files.emplace(entry.name, std::move(entry.data));
    return files;
}

// Where the backups of a project of that name go.
QString backupFolder(const QString& baseName)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"backups/"_s + baseName);
}

// The members of the one backup made of the project so far.
std::map<QString, QByteArray> backedUpFiles(const QString& baseName)
{
    const QString folder = backupFolder(baseName);
    QDirIterator it(folder, {u"*.ksbackup"_s}, QDir::Files);
    if (!it.hasNext())
        return {};
    QFile file(it.next());
    EXPECT_FALSE(it.hasNext()) << "more than one backup";
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const ks::app::ZipReader archive(file.readAll());
    std::map<QString, QByteArray> files;
    for (const QString& name : archive.names())
        files.emplace(name, archive.fileData(name).value_or("(unreadable)"));
    return files;
}

// The members that one of the two lacks or holds otherwise.
QStringList differences(const std::map<QString, QByteArray>& a,
                        const std::map<QString, QByteArray>& b)
{
    QStringList names;
    for (const auto& [name, data] : a)
        if (!b.contains(name) || b.at(name) != data)
            names.append(name);
    for (const auto& [name, data] : b)
        if (!a.contains(name))
            names.append(name);
    return names;
}

class BackupsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window_ = std::make_unique<MainWindow>(std::make_unique<ks::test::MemorySettings>());
        window_->prompts().question = [](const QString&, const QString&) { return true; };
        window_->resize(1280, 800);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Scenes (twenty unless said) saved in a folder of that name.
    QString makeProject(const QString& name, int scenes = 20)
    {
        ks::core::Project project;
        for (int i = 0; i < scenes; ++i) {
            auto scene = std::make_unique<ks::core::Document>(
                ContentId::generate(), ks::core::DocumentKind::Prose, u"Scene %1"_s.arg(i));
            scene->setBody(u"rain on stone "_s.repeated(50));
            scene->setSortIndex(i);
            if (i == 0)
                firstScene_ = scene->id();
            project.addObject(std::move(scene));
        }
        const QString folder = dir_.filePath(name);
        EXPECT_FALSE(ks::app::saveProject(project, folder).has_value());
        return folder;
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The project opened, its first scene shown and " and the queen rode north" typed at its
    // end; null when the platform gives the editor no keyboard.
    ks::desktop::DocumentEditor* openAndTypeIntoTheFirstScene(const QString& folder)
    {
        EXPECT_TRUE(window_->openProjectFromPath(folder));
        settle();
        window_->openObject(firstScene_);
        settle();
        ks::desktop::DocumentEditor* editor = window_->panels().editor;
        EXPECT_EQ(editor->currentId(), firstScene_);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        if (QApplication::focusWidget() != editor)
            return nullptr;
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, u" and the queen rode north"_s);
        return editor;
    }

    ks::test::TempDir dir_;
    std::unique_ptr<MainWindow> window_;
    ContentId firstScene_;
};

// The backup made when a project opens reads only regular files inside it: a link to a file
// outside and a pipe are left out (the pipe would hold the backup for good) and named in the
// status bar, and nothing of the outside file reaches the archive.
TEST_F(BackupsTest, TheOpeningsBackupNamesWhatItLeftOut)
{
    const QString folder = makeProject(u"Leaky"_s, 2);
    ASSERT_TRUE(dir_.write(u"outside/key.txt"_s, "SECRET-OUTSIDE"));
    ASSERT_TRUE(QDir().mkpath(folder + u"/notes"_s));
    ASSERT_TRUE(QFile::link(dir_.filePath(u"outside/key.txt"_s), folder + u"/notes/key.txt"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"/notes/pipe.md"_s).constData(), 0600), 0);

    ASSERT_TRUE(window_->openProjectFromPath(folder));
    settle();
    window_->lifecycle().waitForBackups();
    settle();
    const QString status = window_->statusBar()->currentMessage();
    EXPECT_TRUE(status.startsWith(u"Backed up project to "_s)) << status.toStdString();
    EXPECT_TRUE(status.endsWith(
        u", leaving out "_s + QDir::toNativeSeparators(u"notes/key.txt"_s)
        + u" (a link that leads out of the project folder), "_s
        + QDir::toNativeSeparators(u"notes/pipe.md"_s)
        + u" (not a regular file but a pipe, a socket or a device)"_s))
        << status.toStdString();
    const auto files = backedUpFiles(u"Leaky"_s);
    EXPECT_FALSE(files.contains(u"notes/key.txt"_s));
    EXPECT_FALSE(files.contains(u"notes/pipe.md"_s));
    for (const auto& [name, data] : files)
        EXPECT_FALSE(data.contains("SECRET-OUTSIDE")) << name.toStdString();
}

TEST_F(BackupsTest, ASaveWhileTheOpeningsBackupIsPendingLeavesTheBackupAsOpened)
{
    struct Case
    {
        const char* name;
        std::function<void(MainWindow&)> save;
    };
    const std::vector<Case> cases{
        {"Save", [](MainWindow& window) { window.action(u"file.save"_s)->trigger(); }},
        {"Autosave", [](MainWindow& window) { window.session().autosave()->saveNow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = u"Racing"_s + QString::fromUtf8(c.name);
        // A repeated run in the same process finds the backups of the run before.
        QDir(backupFolder(name)).removeRecursively();
        const QString folder = makeProject(name);
        const std::map<QString, QByteArray> opened = filesOf(folder);

        ks::test::BusyPool pool(ks::desktop::projectWorkers());
        ks::desktop::DocumentEditor* editor = openAndTypeIntoTheFirstScene(folder);
        if (!editor)
            GTEST_SKIP() << "the platform gives no keyboard focus";

        // The pool frees up only while the save is under way, so the backup reads the folder
        // after the save began unless the save waits for it.
        std::thread releaser([&pool] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            pool.release();
        });
        c.save(*window_);
        releaser.join();
        window_->lifecycle().waitForBackups();
        settle();

        EXPECT_FALSE(window_->workspace().isModified());
        const std::map<QString, QByteArray> saved = filesOf(folder);
        EXPECT_FALSE(differences(saved, opened).isEmpty()) << "the save wrote nothing";
        const std::map<QString, QByteArray> backedUp = backedUpFiles(name);
        EXPECT_FALSE(backedUp.empty());
        EXPECT_EQ(differences(backedUp, opened), QStringList{});
    }
}


// On a large project the opening's backup reads every file for tens of seconds. A save asked
// for meanwhile waits for that reading beside the window, which answers and takes keys, and
// is made once the reading ends; the backup still holds the project as it was opened.
TEST_F(BackupsTest, ASaveAskedForWhileTheBackupReadsWaitsBesideTheWindow)
{
    const QString name = u"WaitingForTheBackup"_s;
    QDir(backupFolder(name)).removeRecursively();
    // Large enough that its backup is not read in a moment.
    const QString folder = makeProject(name, 2500);
    const std::map<QString, QByteArray> opened = filesOf(folder);

    // The backup's reading starts only once the test lets it.
    ks::test::BusyPool backupWorker(ks::desktop::openedBackupWorker());
    ks::desktop::DocumentEditor* editor = openAndTypeIntoTheFirstScene(folder);
    if (!editor)
        GTEST_SKIP() << "the platform gives no keyboard focus";

    // Were the save to wait for the reading, the window would be held until this lets it go.
    std::thread releaser([&backupWorker] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        backupWorker.release();
    });
    window_->action(u"file.save"_s)->trigger();
    const bool waitedBeside = window_->workspace().isModified();
    const std::map<QString, QByteArray> whileReading = filesOf(folder);
    QTest::keyClicks(editor, u" at dawn"_s);
    releaser.join();
    EXPECT_TRUE(waitedBeside) << "the save held the window until the backup had read";
    EXPECT_EQ(differences(whileReading, opened), QStringList{});

    window_->lifecycle().waitForBackups();
    QTRY_VERIFY_WITH_TIMEOUT(filesOf(folder) != opened, 5000);
    settle();
    EXPECT_TRUE(filesOf(folder)[ks::app::objectFileRelativePath(firstScene_)].contains(
        "and the queen rode north"));
    EXPECT_EQ(differences(backedUpFiles(name), opened), QStringList{});
}

// File ▸ Save As asked for while that reading goes on waits for it the same way, beside the
// window, and then writes the new file with what was typed meanwhile.
TEST_F(BackupsTest, ASaveAsAskedForWhileTheBackupReadsWaitsBesideTheWindow)
{
    const QString name = u"SavingAsDuringTheBackup"_s;
    QDir(backupFolder(name)).removeRecursively();
    const QString folder = makeProject(name, 2500);
    const std::map<QString, QByteArray> opened = filesOf(folder);
    const QString copy = QDir::cleanPath(dir_.filePath(u"Saved as.kestrine"_s));
    window_->prompts().saveFile = [copy](const QString&, const QString&, const QString&) {
        return copy;
    };

    ks::test::BusyPool backupWorker(ks::desktop::openedBackupWorker());
    ks::desktop::DocumentEditor* editor = openAndTypeIntoTheFirstScene(folder);
    if (!editor)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    // Were the Save As to wait for the reading, the window would be held until this lets it go.
    std::thread releaser([&backupWorker] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        backupWorker.release();
    });
    window_->action(u"file.saveAs"_s)->trigger();
    const bool waitedBeside = window_->lifecycle().backupReadsUnderWay();
    EXPECT_TRUE(window_->lifecycle().isSaving());
    QTest::keyClicks(editor, u" at dawn"_s);
    releaser.join();
    EXPECT_TRUE(waitedBeside) << "the Save As held the window until the backup had read";

    QTRY_VERIFY_WITH_TIMEOUT(!window_->lifecycle().isSaving(), 60000);
    EXPECT_EQ(window_->workspace().projectFilePath(), copy);
    EXPECT_FALSE(window_->workspace().isModified());
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ks::app::ZipReader archive(file.readAll());
    EXPECT_TRUE(archive.fileData(ks::app::objectFileRelativePath(firstScene_))
                    .value_or(QByteArray())
                    .contains("and the queen rode north at dawn"));
    window_->lifecycle().waitForBackups();
    EXPECT_EQ(differences(backedUpFiles(name), opened), QStringList{});
}

} // namespace
