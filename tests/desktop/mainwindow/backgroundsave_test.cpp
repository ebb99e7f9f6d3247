// Saving a project file beside the window, in the real window driven by real keys: Ctrl+S,
// Save As and closing pack the file on a worker while the window answers and the writer types
// on. What was typed after the save began is not in the file but stays unsaved, and a save
// asked for meanwhile, or closing, follows with it; the status bar tells how far the pack got.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "app/storage/workingcopy.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class BackgroundSave : public ks::test::WindowScenario
{
protected:
    // The text the document shows, as the project file holds it now (read by a program of
    // its own).
    QString textOnDisk(const QString& path, const QString& title) const
    {
        auto opened = ks::app::Workspace::openWithLayout(
            path, {folder().filePath(u"look/copies"_s), folder().filePath(u"look/backups"_s),
                   u"x"_s});
        EXPECT_TRUE(opened.has_value()) << (opened ? "" : opened.error().toStdString());
        if (!opened)
            return {};
        for (const auto& [id, object] : (*opened)->project()->objects()) {
            if (object->kind() != ks::core::ObjectKind::Document)
                continue;
            const auto& document = static_cast<const ks::core::Document&>(*object);
            if (document.title() == title)
                return ks::test::storedBodyText(document.body(), false);
        }
        ADD_FAILURE() << "no document " << title.toStdString() << " on disk";
        return {};
    }

    // The writer waits, the window answering, until the status bar says the save is done.
    void waitForTheSave()
    {
        for (int waited = 0; window().lifecycle().isSaving() && waited < 60000; waited += 5)
            settle(5);
        ASSERT_FALSE(window().lifecycle().isSaving());
    }

    QString status() const { return window().statusBar()->currentMessage(); }

    void saveAsWhileAnotherProgramRewrites(bool writerTypedFirst);
    void closeDuringSaveAs(bool saveAsFails);

    // Rewrites a document of the project at `path` as another program (an agent) would.
    void rewriteAsAnotherProgram(const QString& path, const QString& title, const QString& text)
    {
        auto other = ks::app::Workspace::open(path);
        ASSERT_TRUE(other.has_value());
        ks::app::Workspace& workspace = **other;
        bool found = false;
        for (const auto& [id, object] : workspace.project()->objects())
            if (auto* document = workspace.project()->findAs<ks::core::Document>(id);
                document && document->title() == title) {
                document->setBody(u"<p>"_s + text + u"</p>"_s);
                workspace.markModified(id);
                found = true;
            }
        ASSERT_TRUE(found) << title.toStdString();
        ASSERT_EQ(workspace.save(), std::nullopt);
    }

    // The titles of the documents the project file holds now.
    QStringList titlesOnDisk(const QString& path) const
    {
        auto opened = ks::app::Workspace::openWithLayout(
            path, {folder().filePath(u"look/copies"_s), folder().filePath(u"look/backups"_s),
                   u"x"_s});
        EXPECT_TRUE(opened.has_value()) << (opened ? "" : opened.error().toStdString());
        QStringList titles;
        if (opened)
            for (const auto& [id, object] : (*opened)->project()->objects())
                if (object->kind() == ks::core::ObjectKind::Document)
                    titles.append(static_cast<const ks::core::Document&>(*object).title());
        return titles;
    }
};

TEST_F(BackgroundSave, TheWriterTypesOnWhileTheFileIsPackedAndASaveAskedMeanwhileFollows)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Saved words."_s);
    trigger(u"file.save"_s);
    // The action came back before the file was written: the window answers meanwhile.
    ASSERT_TRUE(window().lifecycle().isSaving());
    EXPECT_TRUE(status().startsWith(u"Saving “Kestrine Sample.kestrine”… "_s))
        << status().toStdString();
    type(u" Typed while saving."_s);
    waitForTheSave();
    EXPECT_EQ(status(), u"Saved."_s);
    EXPECT_TRUE(window().workspace().isModified());
    QString onDisk = textOnDisk(projectFile(), u"Chapter One"_s);
    EXPECT_TRUE(onDisk.endsWith(u"Saved words."_s)) << onDisk.toStdString();

    // Ctrl+S while the next pack runs: that save follows it, with what was typed until then.
    trigger(u"file.save"_s);
    ASSERT_TRUE(window().lifecycle().isSaving());
    type(u" And the last."_s);
    trigger(u"file.save"_s);
    waitForTheSave();
    EXPECT_FALSE(window().workspace().isModified());
    onDisk = textOnDisk(projectFile(), u"Chapter One"_s);
    EXPECT_TRUE(onDisk.endsWith(u"Saved words. Typed while saving. And the last."_s))
        << onDisk.toStdString();
    expectAgreement(u"after the saves"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

TEST_F(BackgroundSave, ClosingWaitsForThePackAndSavesWhatWasTypedSince)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Before closing."_s);
    trigger(u"file.save"_s);
    ASSERT_TRUE(window().lifecycle().isSaving());
    type(u" Typed while it packed."_s);
    int asked = 0;
    window().prompts().unsavedChanges = [&asked](const QString&, const QString&) {
        ++asked;
        return ks::desktop::UnsavedChoice::Save;
    };
    // The window waits for the pack, answering meanwhile, then asks about what was typed
    // since and closes.
    EXPECT_FALSE(window().close());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window().isVisible(); }, 60000));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window().lifecycle().isSaving());
    EXPECT_FALSE(window().workspace().isModified());
    const QString onDisk = textOnDisk(projectFile(), u"Chapter One"_s);
    EXPECT_TRUE(onDisk.endsWith(u"Before closing. Typed while it packed."_s))
        << onDisk.toStdString();
}

TEST_F(BackgroundSave, AChangeAnotherProgramPackedIsMergedAndThenPackedBesideTheWindow)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Mine."_s);
    // Another program packs its change into the file before the writer saves.
    const QByteArray reply =
        callServer(u"append_to_document"_s,
                   {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, u"The agent's line."_s}});
    ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
    trigger(u"file.save"_s);
    // The save met the change: the file is read beside the window, the change taken in, and
    // the merge packed while the window answers.
    ASSERT_TRUE(window().lifecycle().isSaving());
    EXPECT_TRUE(status().startsWith(u"Saving “Kestrine Sample.kestrine”… "_s))
        << status().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !window().externalChanges().isReadingToSave(); }, 10000));
    ASSERT_TRUE(window().lifecycle().isSaving());
    EXPECT_TRUE(status().startsWith(u"Saving “Kestrine Sample.kestrine”… "_s))
        << status().toStdString();
    type(u" Typed while the merge packed."_s);
    waitForTheSave();
    EXPECT_TRUE(status().startsWith(u"Saved, together with what changed outside Kestrine"_s))
        << status().toStdString();
    EXPECT_TRUE(textOnDisk(projectFile(), u"Chapter One"_s).endsWith(u"Mine."_s));
    EXPECT_TRUE(textOnDisk(projectFile(), u"Chapter Two"_s).endsWith(u"The agent's line."_s));
    EXPECT_TRUE(window().workspace().isModified());
    save();
    EXPECT_TRUE(textOnDisk(projectFile(), u"Chapter One"_s)
                    .endsWith(u"Mine. Typed while the merge packed."_s));
    EXPECT_TRUE(textOnDisk(projectFile(), u"Chapter Two"_s).endsWith(u"The agent's line."_s));
    expectAgreement(u"after the merge was packed"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

// A save that could not be made (another program was halfway through writing the file) is
// tried again by itself once the file is whole, and that save too is packed beside the window:
// the writer types on meanwhile and loses nothing.
TEST_F(BackgroundSave, ASaveTriedAgainIsPackedBesideTheWindow)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Mine."_s);
    const QByteArray whole = ks::test::readWhole(projectFile());
    ASSERT_FALSE(whole.isEmpty());
    ASSERT_TRUE(ks::test::saveAsAnEditor(projectFile(), whole.left(40)));
    trigger(u"file.save"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !window().externalChanges().isReadingToSave(); }, 10000));
    EXPECT_TRUE(status().startsWith(u"Not saved yet ("_s)) << status().toStdString();
    EXPECT_FALSE(window().lifecycle().isSaving());
    type(u" Meanwhile."_s);
    // The other program writes the file whole again, as it was.
    ASSERT_TRUE(ks::test::saveAsAnEditor(projectFile(), whole));
    // Tried again, the save packs the file while the window answers.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window().lifecycle().isSaving(); }, 20000))
        << status().toStdString();
    EXPECT_TRUE(status().startsWith(u"Saving “Kestrine Sample.kestrine”… "_s))
        << status().toStdString();
    type(u" While it packed."_s);
    waitForTheSave();
    EXPECT_TRUE(textOnDisk(projectFile(), u"Chapter One"_s).endsWith(u"Mine. Meanwhile."_s));
    EXPECT_TRUE(window().workspace().isModified());
    save();
    EXPECT_TRUE(textOnDisk(projectFile(), u"Chapter One"_s)
                    .endsWith(u"Mine. Meanwhile. While it packed."_s));
    expectAgreement(u"after the save tried again was packed"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(unexpectedCount(), 0);
}

TEST_F(BackgroundSave, SaveAsWritesTheNewFileBesideTheWindowAndThenMovesThere)
{
    openAsFolder();
    const QString before = window().windowTitle();
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Into the copy."_s);
    const QString copy = QDir::cleanPath(folder().filePath(u"Copy.kestrine"_s));
    answerPath(copy);
    trigger(u"file.saveAs"_s);
    ASSERT_TRUE(window().lifecycle().isSaving());
    EXPECT_TRUE(status().startsWith(u"Saving “Copy.kestrine”… "_s)) << status().toStdString();
    // Until the file is whole the project stays where it was.
    EXPECT_EQ(window().windowTitle(), before);
    type(u" After."_s);
    waitForTheSave();
    EXPECT_EQ(window().workspace().projectFilePath(), copy);
    EXPECT_TRUE(window().windowTitle().startsWith(u"Copy — "_s))
        << window().windowTitle().toStdString();
    EXPECT_EQ(window().lifecycle().recentProjects().value(0), copy);
    EXPECT_TRUE(textOnDisk(copy, u"Chapter One"_s).endsWith(u"Into the copy."_s));
    EXPECT_TRUE(window().workspace().isModified());
    save();
    EXPECT_TRUE(textOnDisk(copy, u"Chapter One"_s).endsWith(u"Into the copy. After."_s));
    expectAgreement(u"after saving as"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

TEST_F(BackgroundSave, WhatAnotherProgramChangedDuringSaveAsIsWrittenIntoTheNewFile)
{
    openAsFolder();
    const QString source = window().workspace().projectPath();
    const QString copy = QDir::cleanPath(folder().filePath(u"Copy.kestrine"_s));
    answerPath(copy);
    std::optional<ks::app::ProjectFileWriteLock> holding(std::in_place, copy);
    ASSERT_TRUE(holding->isLocked());
    trigger(u"file.saveAs"_s);
    ASSERT_TRUE(window().lifecycle().isSaving());
    // The new working folder is filled from the old one; the pack then waits for the file.
    const ks::app::PackProgress* progress = window().workspace().packProgress();
    ASSERT_NE(progress, nullptr);
    for (int waited = 0; (progress->total == 0 || 2 * progress->done < progress->total)
                         && waited < 60000;
         waited += 5)
        settle(5);
    ASSERT_TRUE(window().lifecycle().isSaving());

    // Another program adds a document to the folder left behind, rewrites one and removes one.
    {
        auto other = ks::app::Workspace::open(source);
        ASSERT_TRUE(other.has_value());
        ks::app::Workspace& workspace = **other;
        auto added = std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, u"Harbour notes"_s);
        added->setBody(u"<p>Written while it was saved elsewhere.</p>"_s);
        workspace.undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
            workspace.project(), std::move(added)));
        for (const auto& [id, object] : workspace.project()->objects())
            if (auto* document = workspace.project()->findAs<ks::core::Document>(id);
                document && document->title() == u"Chapter Two"_s)
                document->setBody(u"<p>Rewritten by the agent.</p>"_s);
        ks::core::ContentId outline;
        for (const auto& [id, object] : workspace.project()->objects())
            if (auto* document = workspace.project()->findAs<ks::core::Document>(id);
                document && document->title() == u"Story Outline"_s)
                outline = id;
        ASSERT_FALSE(outline.isNull());
        workspace.undoStack().push(
            ks::core::removeDocumentCommand(workspace.project(), outline));
        workspace.markModified();
        ASSERT_EQ(workspace.save(), std::nullopt);
    }
    window().externalChanges().checkExternalChanges();
    settle();
    ASSERT_NE(documentTitled(u"Harbour notes"_s), nullptr);
    EXPECT_EQ(documentTitled(u"Story Outline"_s), nullptr);

    holding.reset();
    waitForTheSave();
    ASSERT_EQ(window().workspace().projectFilePath(), copy);
    // In the new file without the writer saving again: the Save As writes them after it.
    EXPECT_FALSE(window().workspace().isModified());
    EXPECT_TRUE(textOnDisk(copy, u"Harbour notes"_s)
                    .endsWith(u"Written while it was saved elsewhere."_s));
    EXPECT_TRUE(textOnDisk(copy, u"Chapter Two"_s).endsWith(u"Rewritten by the agent."_s));
    EXPECT_FALSE(titlesOnDisk(copy).contains(u"Story Outline"_s));
    expectAgreement(u"after saving as while another program wrote"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

// Another program (an agent over the server) rewrites existing documents of the folder while
// File ▸ Save As makes a project file of it: one is on disk when the writer confirms, not
// taken in yet; another lands after the Save As took what the window holds and before it
// copies the folder. The Save As goes through, the new file is whole, the window shows what
// it holds, and each rewrite is in the new file, merged with the writer's unsaved text.
void BackgroundSave::saveAsWhileAnotherProgramRewrites(bool writerTypedFirst)
{
    openAsFolder();
    const QString source = window().workspace().projectPath();
    const QString copy = QDir::cleanPath(folder().filePath(u"Copy.kestrine"_s));
    if (writerTypedFirst) {
        openDocument(u"Story Outline"_s);
        typeIntoEditor(u" Typed first."_s);
    }
    const auto rewrite = [&](const QString& title, const QString& body) {
        auto other = ks::app::Workspace::open(source);
        ASSERT_TRUE(other.has_value());
        ks::app::Workspace& workspace = **other;
        bool found = false;
        for (const auto& [id, object] : workspace.project()->objects())
            if (auto* document = workspace.project()->findAs<ks::core::Document>(id);
                document && document->title() == title) {
                document->setBody(body);
                workspace.markModified(id);
                found = true;
            }
        ASSERT_TRUE(found) << title.toStdString();
        ASSERT_EQ(workspace.save(), std::nullopt);
    };
    const QString before = u"Rewritten before the Save As."_s;
    const QString during = u"Rewritten while it was copied."_s;
    rewrite(u"Chapter One"_s, u"<p>"_s + before + u"</p>"_s);
    std::promise<void> copyMayGo;
    std::shared_future<void> copyGoes = copyMayGo.get_future().share();
    window().workspace().setBeforeSaveAsCopy([copyGoes] { copyGoes.wait(); });
    bool released = false;
    const auto release = [&] {
        if (!std::exchange(released, true))
            copyMayGo.set_value();
    };
    // Never left waiting, whatever stops the test.
    const auto letGo = qScopeGuard(release);
    answerPath(copy);
    trigger(u"file.saveAs"_s);
    ASSERT_TRUE(window().lifecycle().isSaving());
    rewrite(u"Chapter Two"_s, u"<p>"_s + during + u"</p>"_s);
    release();
    waitForTheSave();
    ASSERT_EQ(window().workspace().projectFilePath(), copy);
    for (int waited = 0; window().workspace().isModified() && waited < 10000; waited += 5)
        settle(5);
    EXPECT_FALSE(window().workspace().isModified());
    if (writerTypedFirst) {
        EXPECT_TRUE(textOnDisk(copy, u"Story Outline"_s).endsWith(u"Typed first."_s));
    }
    for (const auto& [title, text] :
         {std::pair{u"Chapter One"_s, before}, std::pair{u"Chapter Two"_s, during}}) {
        EXPECT_TRUE(textOnDisk(copy, title).endsWith(text)) << title.toStdString();
    }
    // The window shows what the new file holds.
    expectAgreement(u"after saving as while another program rewrote documents"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

TEST_F(BackgroundSave, DocumentsAnotherProgramRewritesDuringSaveAsAreInTheNewFile)
{
    saveAsWhileAnotherProgramRewrites(false);
}

TEST_F(BackgroundSave, DocumentsAnotherProgramRewritesDuringSaveAsWithUnsavedTextAreKept)
{
    saveAsWhileAnotherProgramRewrites(true);
}

// The writer closes the window while File ▸ Save As writes a large project into a project file
// (a minute at 100,000 objects). The window goes on answering and says how far the save got,
// and closes by itself once the Save As and the save that follows it (what another program
// changed meanwhile) are done; a Save As that fails is told and the window stays open.
void BackgroundSave::closeDuringSaveAs(bool saveAsFails)
{
    {
        openAsFolder();
        const QString source = window().workspace().projectPath();
        const QString copy = QDir::cleanPath(folder().filePath(
            saveAsFails ? u"Blocked/Refused.kestrine"_s : u"Copy.kestrine"_s));
        openDocument(u"Chapter One"_s);
        typeIntoEditor(u" Into the copy."_s);
        // The copy waits for the test; a helper lets it go after a while in any case, so that a
        // window that waits for the save without turning its event loop is not left for ever.
        std::promise<void> copyMayGo;
        std::shared_future<void> copyGoes = copyMayGo.get_future().share();
        std::once_flag released;
        const auto release = [&] { std::call_once(released, [&] { copyMayGo.set_value(); }); };
        std::thread fallback([copyGoes, &release] {
            if (copyGoes.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
                release();
        });
        const auto letGo = qScopeGuard([&] {
            release();
            fallback.join();
            window().workspace().setBeforeSaveAsCopy({});
        });
        window().workspace().setBeforeSaveAsCopy([copyGoes] { copyGoes.wait(); });
        answerPath(copy);
        trigger(u"file.saveAs"_s);
        ASSERT_TRUE(window().lifecycle().isSaving());
        if (saveAsFails) {
            // A file took the place of the new file's folder: the file cannot be put there.
            QFile blocking(folder().filePath(u"Blocked"_s));
            ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
        } else {
            // Another program changes the folder while it is copied: the save after the Save As
            // writes that into the new file too.
            rewriteAsAnotherProgram(source, u"Chapter Two"_s, u"Rewritten by the agent."_s);
            window().externalChanges().checkExternalChanges();
        }

        bool turned = false;
        QTimer::singleShot(0, &window(), [&turned] { turned = true; });
        // The window does not close yet, and does not wait for the save either.
        EXPECT_FALSE(window().close());
        settle(20);
        EXPECT_TRUE(turned);
        EXPECT_TRUE(window().isVisible());
        EXPECT_TRUE(window().lifecycle().isSaving());
        auto* finishing = window().findChild<QDialog*>(u"finishingSave"_s);
        ASSERT_NE(finishing, nullptr);
        EXPECT_TRUE(finishing->isVisible());
        ASSERT_NE(finishing->findChild<QLabel*>(), nullptr);
        EXPECT_TRUE(finishing->findChild<QLabel*>()->text().startsWith(
            u"Finishing saving “"_s + QFileInfo(copy).fileName() + u"”…"_s))
            << finishing->findChild<QLabel*>()->text().toStdString();
        EXPECT_NE(finishing->findChild<QProgressBar*>(), nullptr);
        // Asked again meanwhile: still one wait, no question.
        EXPECT_FALSE(window().close());

        release();
        const QPointer<QDialog> shown = finishing;
        if (!saveAsFails) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return !window().isVisible(); }, 60000));
            EXPECT_FALSE(window().lifecycle().isSaving());
            EXPECT_FALSE(window().workspace().isModified());
            EXPECT_EQ(window().workspace().projectFilePath(), copy);
            EXPECT_TRUE(textOnDisk(copy, u"Chapter One"_s).endsWith(u"Into the copy."_s));
            EXPECT_TRUE(
                textOnDisk(copy, u"Chapter Two"_s).endsWith(u"Rewritten by the agent."_s));
            EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
        } else {
            ASSERT_TRUE(QTest::qWaitFor(
                [this] { return !window().lifecycle().isSaving(); }, 60000));
            settle(100);
            EXPECT_TRUE(window().isVisible());
            EXPECT_FALSE(window().lifecycle().isClosingOnceSaved());
            EXPECT_TRUE(!shown || !shown->isVisible());
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_TRUE(messages().last().startsWith(u"Save Failed: "_s))
                << messages().last().toStdString();
            // Nothing lost: still the folder, the typed words unsaved there.
            EXPECT_EQ(window().workspace().projectPath(), source);
            EXPECT_TRUE(window().workspace().isModified());
            EXPECT_TRUE(ks::test::storedBodyText(documentTitled(u"Chapter One"_s)->body(), false)
                            .endsWith(u"Into the copy."_s));
        }
        EXPECT_EQ(unexpectedCount(), 0);
    }
}

TEST_F(BackgroundSave, ClosingDuringSaveAsAnswersShowsProgressAndClosesOnceSaved)
{
    closeDuringSaveAs(false);
}

TEST_F(BackgroundSave, ClosingDuringASaveAsThatFailsTellsAndKeepsTheWindowOpen)
{
    closeDuringSaveAs(true);
}


// The writer has unsaved text when they choose File ▸ Save As, and an agent goes on rewriting
// documents of the folder: before the Save As, while the folder is copied, and after the copy
// while the file is packed. Each of those is merged with the writer's text and ends in the new
// file; one made after the window moved to the new file stays in the folder left behind.
TEST_F(BackgroundSave, WhatAnAgentWritesBeforeTheMoveReachesTheNewFileDespiteUnsavedText)
{
    openAsFolder();
    const QString source = window().workspace().projectPath();
    const QString copy = QDir::cleanPath(folder().filePath(u"Copy.kestrine"_s));
    openDocument(u"Story Outline"_s);
    typeIntoEditor(u" Typed first."_s);
    struct Rewrite
    {
        QString title;
        QString text;
    };
    const Rewrite before{u"Chapter One"_s, u"Rewritten before the Save As."_s};
    const Rewrite copying{u"Chapter Two"_s, u"Rewritten while it was copied."_s};
    const Rewrite packing{u"What the Guild hid"_s, u"Rewritten while it was packed."_s};
    const Rewrite after{u"Part One: The Drowned Quarter"_s, u"Rewritten after the move."_s};
    rewriteAsAnotherProgram(source, before.title, before.text);
    settle(50);

    std::promise<void> copyMayGo;
    std::shared_future<void> copyGoes = copyMayGo.get_future().share();
    bool released = false;
    const auto release = [&] {
        if (!std::exchange(released, true))
            copyMayGo.set_value();
    };
    const auto letGo = qScopeGuard(release);
    window().workspace().setBeforeSaveAsCopy([copyGoes] { copyGoes.wait(); });
    // The pack waits for the new file, held here, once the folder is copied.
    std::optional<ks::app::ProjectFileWriteLock> holding(std::in_place, copy);
    ASSERT_TRUE(holding->isLocked());
    answerPath(copy);
    trigger(u"file.saveAs"_s);
    ASSERT_TRUE(window().lifecycle().isSaving());
    rewriteAsAnotherProgram(source, copying.title, copying.text);
    release();
    const ks::app::PackProgress* progress = window().workspace().packProgress();
    ASSERT_NE(progress, nullptr);
    for (int waited = 0; (progress->total == 0 || 2 * progress->done < progress->total)
                         && waited < 60000;
         waited += 5)
        settle(5);
    ASSERT_TRUE(window().lifecycle().isSaving());
    // Right before the move: the file watch need not have told of it yet.
    rewriteAsAnotherProgram(source, packing.title, packing.text);
    holding.reset();
    waitForTheSave();
    ASSERT_EQ(window().workspace().projectFilePath(), copy);
    for (int waited = 0; window().workspace().isModified() && waited < 10000; waited += 5)
        settle(5);
    EXPECT_FALSE(window().workspace().isModified());

    rewriteAsAnotherProgram(source, after.title, after.text);
    settle(300);

    EXPECT_TRUE(textOnDisk(copy, u"Story Outline"_s).endsWith(u"Typed first."_s));
    for (const Rewrite& rewrite : {before, copying, packing}) {
        EXPECT_TRUE(textOnDisk(copy, rewrite.title).endsWith(rewrite.text))
            << rewrite.title.toStdString() << ": " << textOnDisk(copy, rewrite.title).toStdString();
    }
    EXPECT_FALSE(textOnDisk(copy, after.title).endsWith(after.text));
    EXPECT_TRUE(textOnDisk(source, after.title).endsWith(after.text));
    // The window shows what the new file holds.
    expectAgreement(u"after saving as with unsaved text while an agent wrote"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

} // namespace
