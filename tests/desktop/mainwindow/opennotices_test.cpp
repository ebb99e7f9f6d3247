// What opening a project could not take in, told in the real window: an object file that is a
// pipe (the project's or a mounted library's), a mounted library that cannot be loaded and
// documents whose parent links loop are named with the reason in the status bar, without a box
// that takes the keyboard, and stay behind a quiet status-bar button until another project
// opens.

#include "windowscenario.h"

#include "app/storage/workingcopy.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/frame/librariesdialog.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "support/outsiderace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class OpenNoticesTest : public ks::test::WindowScenario
{
protected:
    // A project folder as a checkout or another program can leave it: a chapter the tree
    // shows, two documents each naming the other as its parent, an object file that is a
    // pipe, and a mounted library whose project.json is a pipe.
    QString makeDamagedProject()
    {
        ks::app::Workspace workspace;
        ks::core::Project& project = *workspace.project();
        project.addObject(std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Chapter"_s));
        auto hen = std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Hen"_s);
        auto egg = std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Egg"_s);
        hen->setParentId(egg->id());
        egg->setParentId(hen->id());
        project.addObject(std::move(hen));
        project.addObject(std::move(egg));
        project.setLibraryMounts({{u"../shelf"_s, u"Shelf"_s, false}});
        const QString path = QFileInfo(folder().filePath(u"Damaged"_s)).absoluteFilePath();
        EXPECT_EQ(workspace.saveAsFolder(path), std::nullopt);
        EXPECT_TRUE(QDir().mkpath(folder().filePath(u"shelf"_s)));
        for (const QString& pipe : {path + u"/objects/pipe.json"_s,
                                    folder().filePath(u"shelf/project.json"_s)})
            EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0)
                << pipe.toStdString();
        return path;
    }

    // A library folder whose own object file is a pipe and whose category file is a link to
    // /dev/zero, beside a document it can read; returns the two passed-over paths, native.
    QStringList makeShelfWithPassedOverFiles(const QString& shelf)
    {
        ks::app::Workspace library;
        library.project()->addObject(std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Shelved"_s));
        EXPECT_EQ(library.saveAsFolder(shelf), std::nullopt);
        const QString pipe =
            shelf + u"/objects/"_s + ks::core::ContentId::generate().toString() + u".json"_s;
        EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        EXPECT_TRUE(QDir().mkpath(shelf + u"/taxonomy"_s));
        const QString zero =
            shelf + u"/taxonomy/"_s + ks::core::ContentId::generate().toString() + u".json"_s;
        EXPECT_TRUE(QFile::link(u"/dev/zero"_s, zero));
        return {QDir::toNativeSeparators(pipe), QDir::toNativeSeparators(zero)};
    }

    static QStringList passedOverInShelf(const QStringList& paths)
    {
        QStringList sentences;
        for (const QString& path : paths)
            sentences.append(u"Passed over %1 in the library “Shelf”: it is not a regular file "
                             u"but a pipe, a socket or a device."_s.arg(path));
        return sentences;
    }

    QString statusText() const { return window().statusBar()->currentMessage(); }
    QToolButton* noticeButton() const { return window().lifecycle().openNoticeButton(); }
};

TEST_F(OpenNoticesTest, OpeningSaysWhatItPassedOverWithoutTakingTheKeyboard)
{
    const QString damaged = makeDamagedProject();
    const QString pipe = QDir::toNativeSeparators(damaged + u"/objects/pipe.json"_s);
    const QString libraryFile =
        QDir::toNativeSeparators(QFileInfo(folder().filePath(u"shelf/project.json"_s))
                                     .absoluteFilePath());
    EXPECT_TRUE(noticeButton()->isHidden()) << "the sample project has nothing to tell";

    // The writer is going through the Documents list when they open the other project.
    openDocument(u"Chapter One"_s);
    QWidget* typingIn = focusWidget();
    ASSERT_NE(typingIn, nullptr);
    ASSERT_TRUE(dock(u"Documents"_s)->isAncestorOf(typingIn));
    answerPath(damaged);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().folderPath(), damaged);

    // Each notice names the file, library or documents and the reason, in the status bar.
    const QString status = statusText();
    for (const QString& expected :
         {u"Passed over %1: it is not a regular file but a pipe, a socket or a device."_s.arg(
              pipe),
          u"The library “Shelf” was not loaded: "_s, libraryFile,
          u"2 document(s) are outside the manuscript tree because their parent links loop back "
          u"to them: "_s,
          u"“Hen”"_s, u"“Egg”"_s})
        EXPECT_TRUE(status.contains(expected))
            << "missing: " << expected.toStdString() << "\nin: " << status.toStdString();
    // No box was shown, and the keys still go where they went before.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &window());
    EXPECT_EQ(focusWidget(), typingIn);

    // The backup made after opening does not push the notice out of the status bar.
    window().lifecycle().waitForBackups();
    settle(50);
    EXPECT_EQ(statusText(), status);

    // Afterwards the quiet button keeps them: its tool tip lists them, a click shows them.
    ASSERT_TRUE(noticeButton()->isVisible());
    EXPECT_EQ(noticeButton()->text(), u"3 notice(s) from opening — Show…"_s);
    const QStringList listed = noticeButton()->toolTip().split(u'\n');
    ASSERT_EQ(listed.size(), 3) << noticeButton()->toolTip().toStdString();
    EXPECT_EQ(status, listed.join(u' '));
    click(noticeButton());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first(), u"Notices from Opening: "_s + listed.join(u"\n\n"_s));

    // Another project without damage takes them away.
    answerPath(projectFile());
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    EXPECT_TRUE(noticeButton()->isHidden());
    EXPECT_FALSE(statusText().contains(u"Passed over"_s)) << statusText().toStdString();
}

// An object file linked to a document outside the project is passed over, never read, and
// named; categories whose parent links loop are shown at the top of the codex and named,
// where they were hidden without a word.
TEST_F(OpenNoticesTest, LinksOutAndCategoryLoopsAreToldAndTheCategoriesShown)
{
    ks::app::Workspace workspace;
    ks::core::Project& project = *workspace.project();
    project.addObject(std::make_unique<ks::core::Document>(
        ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Chapter"_s));
    ks::core::Category ping(ks::core::ContentId::generate(), u"Ping"_s);
    ks::core::Category pong(ks::core::ContentId::generate(), u"Pong"_s);
    ping.setParentId(pong.id());
    pong.setParentId(ping.id());
    project.taxonomy().addCategory(ping);
    project.taxonomy().addCategory(pong);
    const QString path = QFileInfo(folder().filePath(u"Looped"_s)).absoluteFilePath();
    ASSERT_EQ(workspace.saveAsFolder(path), std::nullopt);
    // A document of another project, linked into this one.
    ks::app::Workspace other;
    other.project()->addObject(std::make_unique<ks::core::Document>(
        ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Not Mine"_s));
    const QString elsewhere = QFileInfo(folder().filePath(u"Elsewhere"_s)).absoluteFilePath();
    ASSERT_EQ(other.saveAsFolder(elsewhere), std::nullopt);
    const QString outsideFile =
        QDir(elsewhere + u"/objects"_s).entryInfoList({u"*.json"_s}).first().absoluteFilePath();
    const QString link = path + u"/objects/"_s + QFileInfo(outsideFile).fileName();
    ASSERT_TRUE(QFile::link(outsideFile, link));

    answerPath(path);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().folderPath(), path);
    EXPECT_EQ(documentTitled(u"Not Mine"_s), nullptr);
    const QStringList listed = noticeButton()->toolTip().split(u'\n');
    const QString first = ping.id() < pong.id() ? u"“Ping”, “Pong”"_s : u"“Pong”, “Ping”"_s;
    EXPECT_EQ(listed,
              (QStringList{u"Passed over %1: it is a link that leads out of the project folder, "
                           u"so it is not read."_s.arg(QDir::toNativeSeparators(link)),
                           u"2 category(ies) have parent links that loop back to them, so the "
                           u"codex shows them at its top level: %1."_s.arg(first)}));
    // The codex shows both, one below the other, at its top level.
    auto* codex = docked<QTreeView>(u"Codex"_s);
    ASSERT_NE(codex, nullptr);
    const QModelIndex top = codex->model()->index(0, 0);
    ASSERT_TRUE(top.isValid());
    EXPECT_EQ(top.data().toString(), ping.id() < pong.id() ? u"Ping"_s : u"Pong"_s);
    EXPECT_EQ(codex->model()->index(0, 0, top).data().toString(),
              ping.id() < pong.id() ? u"Pong"_s : u"Ping"_s);
}

// An object file too large to read (a sheet of millions of cells written before sheets were
// held to what reads back) keeps only itself from opening: the rest of the project opens,
// the notice names the file and the sheet it holds, and saves leave the file as it is. The
// file is sparse: only its end is written.
TEST_F(OpenNoticesTest, AnObjectFileTooLargeToReadIsNamedAndKept)
{
    ks::app::Workspace workspace;
    workspace.project()->addObject(std::make_unique<ks::core::Document>(
        ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Chapter"_s));
    const QString path = QFileInfo(folder().filePath(u"Ledgers"_s)).absoluteFilePath();
    ASSERT_EQ(workspace.saveAsFolder(path), std::nullopt);
    const QString big =
        path + u"/objects/"_s + ks::core::ContentId::generate().toString() + u".json"_s;
    const QByteArray end = "\n    ],\n    \"title\": \"Big\",\n    \"type\": \"spreadsheet\"\n}\n";
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize((qint64(300) << 20) - end.size()));
        ASSERT_TRUE(file.seek(file.size()));
        ASSERT_EQ(file.write(end), end.size());
    }

    answerPath(path);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().folderPath(), path);
    ASSERT_NE(documentTitled(u"Chapter"_s), nullptr);
    const QString notice =
        u"Passed over %1 (“Big”): at 300 MB it is larger than the 256 MB a project file may be, "
        u"so it is not opened; it stays on disk as it is."_s.arg(QDir::toNativeSeparators(big));
    EXPECT_TRUE(statusText().contains(notice)) << statusText().toStdString();
    EXPECT_EQ(noticeButton()->toolTip(), notice);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    // An edit saved leaves the file as it was, and nothing takes it for another program's.
    openDocument(u"Chapter"_s);
    typeIntoEditor(u"More rain."_s);
    pressKey(Qt::Key_S, Qt::ControlModifier);
    settle(1500);
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_FALSE(window().workspace().hasExternalChange());
    EXPECT_EQ(QFileInfo(big).size(), qint64(300) << 20);
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(file.size() - end.size()));
    EXPECT_EQ(file.read(end.size()), end);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// A project file that another program changed while its working folder held what never
// reached the file opens in the file's version; where the folder's went is told among the
// notices from opening, in the status bar and behind the quiet button, and no box takes the
// keys the writer is typing.
TEST_F(OpenNoticesTest, AReplacedWorkingFolderIsToldWithoutTakingTheKeyboard)
{
    const QString file = projectFile();
    ASSERT_TRUE(window().workspace().hasProjectFile());
    const QString workingFolder = window().workspace().folderPath();
    const QString chapter =
        u"objects/"_s + documentTitled(u"Chapter One"_s)->id().toString() + u".json"_s;
    const QString other = QFileInfo(folder().filePath(u"Other"_s)).absoluteFilePath();
    {
        auto sample = ks::app::Workspace::open(file);
        ASSERT_TRUE(sample.has_value());
        ASSERT_EQ((*sample)->saveAsFolder(other), std::nullopt);
    }
    answerPath(other);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().folderPath(), other);
    // The working folder holds an edit the file never got, and another program changes the
    // file.
    const auto withSynopsis = [](const QByteArray& bytes, const QString& synopsis) {
        QJsonObject object = QJsonDocument::fromJson(bytes).object();
        object.insert(u"synopsis"_s, synopsis);
        return QJsonDocument(object).toJson();
    };
    QFile left(QDir(workingFolder).filePath(chapter));
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    const QByteArray leftBytes = withSynopsis(left.readAll(), u"Left in the folder."_s);
    left.close();
    ASSERT_TRUE(left.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(left.write(leftBytes), leftBytes.size());
    left.close();
    ASSERT_TRUE(ks::test::OutsideProgram(file).change(chapter, [](QJsonObject object) {
        object.insert(u"synopsis"_s, u"Changed elsewhere."_s);
        return object;
    }));

    openDocument(u"Chapter One"_s);
    QWidget* typingIn = focusWidget();
    ASSERT_NE(typingIn, nullptr);
    ASSERT_TRUE(dock(u"Documents"_s)->isAncestorOf(typingIn));
    answerPath(file);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().openOutcome(), ks::app::WorkingCopyOutcome::Replaced);
    const QString backup = window().workspace().staleBackupPath();
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_EQ(documentTitled(u"Chapter One"_s)->synopsis(), u"Changed elsewhere."_s);
    const QString notice =
        u"%1 was changed outside Kestrine, so the file's version was loaded. Your previous "
        u"local working state was backed up to: %2"_s.arg(QFileInfo(file).fileName(),
                                                         QDir::toNativeSeparators(backup));
    EXPECT_TRUE(statusText().contains(notice)) << statusText().toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &window());
    EXPECT_EQ(focusWidget(), typingIn);
    window().lifecycle().waitForBackups();
    settle(50);
    EXPECT_TRUE(statusText().contains(notice)) << statusText().toStdString();
    ASSERT_TRUE(noticeButton()->isVisible());
    EXPECT_TRUE(noticeButton()->toolTip().split(u'\n').contains(notice))
        << noticeButton()->toolTip().toStdString();
    EXPECT_EQ(unexpectedCount(), 0);
}

// A mounted library's own files that are no files to read are told as the project's are,
// naming the library and the file, when a project mounting it is opened through File ▸ Open.
TEST_F(OpenNoticesTest, OpeningTellsWhatAMountedLibraryPassedOver)
{
    const QString shelf = QFileInfo(folder().filePath(u"shelf"_s)).absoluteFilePath();
    const QStringList expected = passedOverInShelf(makeShelfWithPassedOverFiles(shelf));
    ks::app::Workspace novel;
    novel.project()->setLibraryMounts({{u"../shelf"_s, u"Shelf"_s, false}});
    const QString path = QFileInfo(folder().filePath(u"Novel"_s)).absoluteFilePath();
    ASSERT_EQ(novel.saveAsFolder(path), std::nullopt);

    answerPath(path);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().folderPath(), path);
    EXPECT_EQ(statusText(), expected.join(u' '));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(noticeButton()->isVisible());
    EXPECT_EQ(noticeButton()->text(), u"2 notice(s) from opening — Show…"_s);
    EXPECT_EQ(noticeButton()->toolTip(), expected.join(u'\n'));
}

// The same for a library mounted afterwards through File ▸ Mounted Libraries.
TEST_F(OpenNoticesTest, MountingALibraryTellsWhatItPassedOver)
{
    const QString shelf = QFileInfo(folder().filePath(u"shelf"_s)).absoluteFilePath();
    const QStringList expected = passedOverInShelf(makeShelfWithPassedOverFiles(shelf));
    answerDialog([&shelf](QDialog& dialog) {
        auto& libraries = dynamic_cast<ks::desktop::LibrariesDialog&>(dialog);
        libraries.setPrompts({[&shelf](QWidget*) { return shelf; },
                              [](QWidget*, const QString&) { return std::optional(u"Shelf"_s); },
                              [](QWidget*) { return false; }});
        libraries.mountLibrary();
        return int(QDialog::Accepted);
    });
    trigger(u"file.mountedLibraries"_s);

    ASSERT_EQ(window().workspace().libraries().libraries().size(), 1u);
    EXPECT_EQ(statusText(), expected.join(u' '));
    ASSERT_TRUE(noticeButton()->isVisible());
    EXPECT_EQ(noticeButton()->toolTip(), expected.join(u'\n'));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// The project is opened while another window has the keyboard, as right after the file
// dialog closed: once the window is active again, the keys go to the list the writer was in,
// not to the first widget that would take them (the status bar's audience filter).
TEST_F(OpenNoticesTest, TheKeyboardGoesBackWhereItWasWhenTheWindowIsActiveAgain)
{
    const QString damaged = makeDamagedProject();
    openDocument(u"Chapter One"_s);
    QWidget* list = focusWidget();
    ASSERT_NE(list, nullptr);
    QWidget other;
    other.resize(200, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    answerPath(damaged);
    trigger(u"file.open"_s);
    ASSERT_TRUE(settleOpening());
    other.close();
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    settle();
    EXPECT_EQ(focusWidget(), list) << (focusWidget() ? focusWidget()->metaObject()->className()
                                                     : "nothing");
}

// A library mounted later that cannot be loaded is told the same way, when it is mounted.
TEST_F(OpenNoticesTest, ALibraryMountedLaterThatCannotBeLoadedIsTold)
{
    const QString shelf = QFileInfo(folder().filePath(u"shelf"_s)).absoluteFilePath();
    ASSERT_TRUE(QDir().mkpath(shelf));
    ASSERT_EQ(::mkfifo(QFile::encodeName(shelf + u"/project.json"_s).constData(), 0600), 0);
    answerDialog([&shelf](QDialog& dialog) {
        auto& libraries = dynamic_cast<ks::desktop::LibrariesDialog&>(dialog);
        libraries.setPrompts({[&shelf](QWidget*) { return shelf; },
                              [](QWidget*, const QString&) { return std::optional(u"Shelf"_s); },
                              [](QWidget*) { return false; }});
        libraries.mountLibrary();
        return int(QDialog::Accepted);
    });
    trigger(u"file.mountedLibraries"_s);

    const QString status = statusText();
    EXPECT_TRUE(status.startsWith(u"The library “Shelf” was not loaded: "_s))
        << status.toStdString();
    EXPECT_TRUE(status.contains(QDir::toNativeSeparators(shelf + u"/project.json"_s)))
        << status.toStdString();
    ASSERT_TRUE(noticeButton()->isVisible());
    EXPECT_EQ(noticeButton()->toolTip(), status);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

} // namespace
