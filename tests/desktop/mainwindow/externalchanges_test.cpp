// The window's side of changes made to the open project on disk by another program: merging
// them with what is open here (typed text included), resolving conflicts file by file, and
// packing a merge back into a project file.

#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "projectqueries.h"
#include "windowscenario.h"

#include "app/storage/singlefile.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/research/mediagallerypanel.h"
#include "desktop/editor/externalchangesdialog.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/projectworkers.h"
#include "support/busypool.h"
#include "support/memorysettings.h"
#include "support/tempproject.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextCursor>

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::test::documentTitled;
using ks::test::documentTitles;

using ks::desktop::ExternalChangesDialog;
using ks::desktop::MainWindow;

enum class Kind { Folder, File };

class ExternalChangesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window_ = std::make_unique<MainWindow>(std::make_unique<ks::test::MemorySettings>());
        auto& prompts = window_->prompts();
        prompts.warning = [this](const QString& title, const QString& text) {
            warnings_.push_back(title + u": "_s + text);
        };
        prompts.information = [this](const QString& title, const QString& text) {
            informations_.push_back(title + u": "_s + text);
        };
        prompts.question = [this](const QString&, const QString& text) {
            questions_.push_back(text);
            return true;
        };
        prompts.unsavedChanges = [](const QString&, const QString&) {
            return ks::desktop::UnsavedChoice::Discard;
        };
        // Files that conflict are chosen in the dialog, never by one question for all.
        prompts.conflicts = [](const QString&, const QString&) {
            ADD_FAILURE() << "unexpected project-wide conflict question";
            return ks::desktop::ConflictChoice::Cancel;
        };
        prompts.runDialog = [this](QDialog& dialog) {
            auto* changes = qobject_cast<ExternalChangesDialog*>(&dialog);
            if (!changes) {
                ADD_FAILURE() << "unexpected dialog";
                return int(QDialog::Rejected);
            }
            ++dialogsShown_;
            return answerDialog_(*changes);
        };
    }

    // A saved project of the kind holding one document per title; its path.
    QString makeProject(Kind kind, const QString& name, const QStringList& titles)
    {
        ks::app::Workspace workspace;
        for (const QString& title : titles)
            workspace.project()->addObject(std::make_unique<ks::core::Document>(
                ks::core::ContentId::generate(), ks::core::DocumentKind::Prose, title));
        const QString folder = dir_.filePath(name);
        EXPECT_EQ(workspace.saveAsFolder(folder), std::nullopt);
        if (kind == Kind::Folder)
            return folder;
        const QString file = dir_.filePath(name + u".kestrine"_s);
        EXPECT_EQ(workspace.saveAsWithLayout(file, layout(u"maker"_s)), std::nullopt);
        return file;
    }

    // Opens a folder project of the titles whose backups folder cannot be made (a file stands
    // where it would go), with the backup after opening settled; its path.
    QString openProjectWithoutBackups(const QString& name, const QStringList& titles)
    {
        const QString backups = QDir(QStandardPaths::writableLocation(
                                         QStandardPaths::AppDataLocation))
                                    .filePath(u"backups/"_s + name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(backups).absolutePath()));
        QFile blocker(backups);
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = makeProject(Kind::Folder, name, titles);
        EXPECT_TRUE(window_->lifecycle().openProjectAt(path));
        window_->lifecycle().waitForBackups();
        return path;
    }

    ks::app::WorkingCopyLayout layout(const QString& name) const
    {
        return {dir_.filePath(name + u"/copies"_s), dir_.filePath(name + u"/backups"_s),
                u"20260101-000000000"_s};
    }

    // The titles another program finds on disk.
    QStringList titlesOnDisk(const QString& path)
    {
        auto opened = ks::app::Workspace::openWithLayout(path, layout(u"inspect"_s));
        return opened ? documentTitles(*(*opened)->project()) : QStringList{u"(unreadable)"_s};
    }

    // Another program, with working copies of its own, renames documents and saves.
    void editOnDisk(const QString& path, const std::map<QString, QString>& renames)
    {
        auto other = ks::app::Workspace::openWithLayout(path, layout(u"other"_s));
        ASSERT_TRUE(other.has_value());
        for (const auto& [from, to] : renames) {
            auto* document = documentTitled(*(*other)->project(), from);
            ASSERT_NE(document, nullptr);
            document->setTitle(to);
        }
        (*other)->markModified();
        ASSERT_EQ((*other)->save(), std::nullopt);
    }

    // Renames in the open project without saving.
    void editHere(const std::map<QString, QString>& renames)
    {
        for (const auto& [from, to] : renames) {
            auto* document = documentTitled(*window_->workspace().project(), from);
            ASSERT_NE(document, nullptr);
            document->setTitle(to);
        }
        window_->workspace().markModified();
    }

    // Every backup of the project made so far, as archive bytes.
    static std::vector<QByteArray> backupsOf(const QString& baseName)
    {
        std::vector<QByteArray> archives;
        const QString folder =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .filePath(u"backups/"_s + baseName);
        QDirIterator it(folder, {u"*.ksbackup"_s}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                archives.push_back(file.readAll());
        }
        return archives;
    }

    ks::test::TempDir dir_;
    std::unique_ptr<MainWindow> window_;
    std::vector<QString> warnings_;
    std::vector<QString> informations_;
    std::vector<QString> questions_;
    int dialogsShown_ = 0;
    std::function<int(ExternalChangesDialog&)> answerDialog_ = [](ExternalChangesDialog&) {
        return int(QDialog::Rejected);
    };
};

TEST_F(ExternalChangesTest, TextTypedInTheEditorIsMergedAndBackedUpFirst)
{
    for (const Kind kind : {Kind::Folder, Kind::File}) {
        SCOPED_TRACE(kind == Kind::Folder ? "folder" : "project file");
        const QString name = kind == Kind::Folder ? u"Typed"_s : u"TypedFile"_s;
        const QString path = makeProject(kind, name, {u"Draft"_s, u"Notes"_s});
        ASSERT_TRUE(window_->lifecycle().openProjectAt(path));
        ks::core::Document* notes = documentTitled(*window_->workspace().project(), u"Notes"_s);
        ASSERT_NE(notes, nullptr);
        const ks::core::ContentId notesId = notes->id();
        window_->openObject(notesId);
        ks::desktop::DocumentEditor* editor = window_->panels().editor;
        ASSERT_NE(editor, nullptr);
        // Typed, never committed into the model.
        QTextCursor cursor(editor->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u"typed since the last save"_s);
        ASSERT_TRUE(window_->workspace().isModified());
        ASSERT_FALSE(notes->body().contains(u"typed since the last save"_s));

        editOnDisk(path, {{u"Draft"_s, u"Their draft"_s}});
        window_->externalChanges().checkExternalChanges();
        EXPECT_TRUE(window_->externalChanges().isNoticeShown());
        window_->externalChanges().reviewExternalChanges();
        ASSERT_TRUE(ks::test::settleOpening(*window_));
        // Nothing overlaps, but the writer asked for the review: whether to merge now.
        ASSERT_EQ(questions_.size(), 1u);
        EXPECT_TRUE(questions_.front().endsWith(
            u"can be merged with your unsaved edits here. Merge and reload now? Your current "
            "project is backed up first."_s))
            << questions_.front().toStdString();
        questions_.clear();
        EXPECT_TRUE(warnings_.empty()) << warnings_.front().toStdString();
        EXPECT_EQ(window_->statusBar()->currentMessage(),
                  u"Merged external changes into the project: “Their draft”."_s);

        auto* merged = window_->workspace().project()->findAs<ks::core::Document>(notesId);
        ASSERT_NE(merged, nullptr);
        EXPECT_TRUE(merged->body().contains(u"typed since the last save"_s));
        // The document that was open is open again, with the merged text.
        EXPECT_EQ(window_->panels().editor->currentId(), notesId);
        EXPECT_TRUE(window_->panels().editor->toPlainText().contains(
            u"typed since the last save"_s));
        EXPECT_EQ(documentTitles(*window_->workspace().project()),
                  (QStringList{u"Notes"_s, u"Their draft"_s}));
        EXPECT_EQ(titlesOnDisk(path), (QStringList{u"Notes"_s, u"Their draft"_s}));
        EXPECT_FALSE(window_->workspace().isModified());
        EXPECT_FALSE(window_->workspace().undoStack().canUndo());

        // The backup taken before the merge holds the project as it was open here.
        const std::vector<QByteArray> backups = backupsOf(name);
        EXPECT_TRUE(std::ranges::any_of(backups, [](const QByteArray& archive) {
            return archive.contains("typed since the last save")
                   && !archive.contains("Their draft");
        }));
    }
}

TEST_F(ExternalChangesTest, ConflictsAreChosenFileByFileAndEverythingElseIsMerged)
{
    struct Case
    {
        const char* name;
        Kind kind;
        int choice; // the combo box index: 0 keep mine, 1 take the disk's; -1 cancel
        QStringList open;   // the titles open afterwards
        QStringList onDisk; // the titles on disk afterwards
    };
    const std::vector<Case> cases{
        {"keep mine", Kind::Folder, 0,
         {u"Mine"_s, u"My notes"_s, u"Their outline"_s},
         {u"Mine"_s, u"My notes"_s, u"Their outline"_s}},
        {"take the disk's", Kind::Folder, 1,
         {u"My notes"_s, u"Their outline"_s, u"Theirs"_s},
         {u"My notes"_s, u"Their outline"_s, u"Theirs"_s}},
        {"take the disk's into a project file", Kind::File, 1,
         {u"My notes"_s, u"Their outline"_s, u"Theirs"_s},
         {u"My notes"_s, u"Their outline"_s, u"Theirs"_s}},
        {"cancel changes nothing", Kind::Folder, -1,
         {u"Mine"_s, u"My notes"_s, u"Outline"_s},
         {u"Notes"_s, u"Their outline"_s, u"Theirs"_s}},
    };
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString path = makeProject(each.kind, u"Conflict%1"_s.arg(++round),
                                         {u"Base"_s, u"Notes"_s, u"Outline"_s});
        ASSERT_TRUE(window_->lifecycle().openProjectAt(path));
        editHere({{u"Base"_s, u"Mine"_s}, {u"Notes"_s, u"My notes"_s}});
        editOnDisk(path, {{u"Base"_s, u"Theirs"_s}, {u"Outline"_s, u"Their outline"_s}});

        dialogsShown_ = 0;
        answerDialog_ = [&each](ExternalChangesDialog& dialog) {
            // Only the file both sides changed is offered, with its line diff.
            EXPECT_EQ(dialog.conflictTable()->rowCount(), 1);
            EXPECT_TRUE(dialog.diffPane()->toPlainText().contains(u"Theirs"_s));
            if (each.choice < 0)
                return int(QDialog::Rejected);
            dialog.choiceBox(0)->setCurrentIndex(each.choice);
            return int(QDialog::Accepted);
        };
        window_->externalChanges().reviewExternalChanges();
        ASSERT_TRUE(ks::test::settleOpening(*window_));
        EXPECT_EQ(dialogsShown_, 1);
        EXPECT_TRUE(warnings_.empty()) << warnings_.front().toStdString();
        EXPECT_EQ(documentTitles(*window_->workspace().project()), each.open);
        EXPECT_EQ(titlesOnDisk(path), each.onDisk);
        EXPECT_EQ(window_->workspace().isModified(), each.choice < 0);
        if (each.choice >= 0) {
            EXPECT_TRUE(window_->statusBar()->currentMessage().startsWith(
                u"Resolved external changes and reloaded the project."_s))
                << window_->statusBar()->currentMessage().toStdString();
        }
        window_->workspace().undoStack().setClean();
    }
}

TEST_F(ExternalChangesTest, AMergeThatCannotBePackedIntoTheProjectFileSaysSo)
{
    const QString file = makeProject(Kind::File, u"Packed"_s, {u"Draft"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(file));
    const QString folder = window_->workspace().folderPath();

    // A working folder that packs writes the file and says nothing.
    ASSERT_TRUE(dir_.write(QDir(dir_.path()).relativeFilePath(folder) + u"/notes.md"_s, "n"));
    window_->externalChanges().writeBackProjectFile(true);
    EXPECT_TRUE(warnings_.empty());
    EXPECT_TRUE(ks::app::bundleTextSnapshot(dir_.read(u"Packed.kestrine"_s))
                    .contains(u"notes.md"_s));

    // One that cannot be packed leaves the file as it was; the warning speaks of a backup
    // only when one was made.
    const QByteArray before = dir_.read(u"Packed.kestrine"_s);
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(u"project.json"_s)));
    const QString warning = u"External Changes: The merged result could not be written back to "
                            "the project file, so the file's own version will be loaded "
                            "instead."_s;
    for (const bool backedUp : {true, false}) {
        warnings_.clear();
        window_->externalChanges().writeBackProjectFile(backedUp);
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_EQ(warnings_.front(),
                  backedUp ? warning + u" Your project was backed up first."_s : warning);
        EXPECT_EQ(dir_.read(u"Packed.kestrine"_s), before);
    }

    // A folder project has no file to pack.
    ASSERT_TRUE(window_->lifecycle().openProjectAt(makeProject(Kind::Folder, u"Loose"_s, {})));
    window_->externalChanges().writeBackProjectFile(true);
    EXPECT_EQ(warnings_.size(), 1u);
}

// The window's own copies into assets/ (an imported picture) are no outside change: the
// watch that sees them raises no notice and the review finds nothing. A file another program
// puts there still counts.
TEST_F(ExternalChangesTest, TheProgramsOwnCopiesIntoAssetsAreNoExternalChange)
{
    const QString folder = makeProject(Kind::Folder, u"Gallery"_s, {u"Draft"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString source = dir_.filePath(u"harbour.png"_s);
    ASSERT_TRUE(picture.save(source));

    ks::desktop::MediaGalleryPanel* gallery = window_->panels().gallery;
    ks::desktop::MediaGalleryHooks hooks = ks::desktop::MediaGalleryHooks::interactive();
    hooks.openFile = [&source](QWidget*, const QString&) { return source; };
    hooks.warn = [](QWidget*, const QString& title, const QString& text) {
        ADD_FAILURE() << title.toStdString() << ": " << text.toStdString();
    };
    gallery->setHooks(hooks);
    window_->show();
    window_->dockManager().raiseDock(u"Gallery"_s);
    QToolButton* import = nullptr;
    for (QToolButton* button : gallery->findChildren<QToolButton*>())
        if (button->toolTip().startsWith(u"Import…"_s))
            import = button;
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QTest::mouseClick(import, Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(folder + u"/assets/harbour.png"_s));
    ASSERT_TRUE(window_->workspace().isModified());

    // What the debounced watch runs.
    window_->externalChanges().checkExternalChanges();
    EXPECT_FALSE(window_->externalChanges().isNoticeShown());
    window_->externalChanges().reviewExternalChanges();
    ASSERT_EQ(informations_.size(), 1u);
    EXPECT_TRUE(informations_[0].contains(u"No external changes"_s)) << informations_[0].toStdString();
    EXPECT_TRUE(window_->workspace().isModified()) << "the import was thrown away";

    ASSERT_TRUE(QFile::copy(source, folder + u"/assets/from-a-sync-client.png"_s));
    window_->externalChanges().checkExternalChanges();
    EXPECT_TRUE(window_->externalChanges().isNoticeShown());
}

// Where the conflicts cannot be offered one by one (another program left a file that does not
// read), the project-wide question is asked; the body of each document on the side not kept
// becomes a version of that document, and the status bar names it.
// When the backup before a merge, a resolve or taking the disk's version cannot be made (here
// the project's backups folder is a file), the writer is asked before anything changes: No
// (the default) leaves everything as it was, Yes goes on, and nothing then claims a backup.
TEST_F(ExternalChangesTest, AFailedBackupIsPutToTheWriterBeforeAnythingChanges)
{
    enum class Flow { Merge, Resolve, TakeDisk };
    struct Case
    {
        const char* name;
        Flow flow;
        bool goOn;
        QStringList open;   // the titles open afterwards
        QStringList onDisk; // the titles on disk afterwards
    };
    const std::vector<Case> cases{
        {"merge, no", Flow::Merge, false, {u"Mine"_s, u"Outline"_s}, {u"Base"_s, u"Theirs"_s}},
        {"merge, yes", Flow::Merge, true, {u"Mine"_s, u"Theirs"_s}, {u"Mine"_s, u"Theirs"_s}},
        {"resolve, no", Flow::Resolve, false, {u"Mine"_s, u"Outline"_s},
         {u"Outline"_s, u"Theirs"_s}},
        {"resolve, yes", Flow::Resolve, true, {u"Outline"_s, u"Theirs"_s},
         {u"Outline"_s, u"Theirs"_s}},
        {"take the disk's, no", Flow::TakeDisk, false, {u"Mine"_s, u"Outline"_s},
         {u"Outline"_s, u"Theirs"_s}},
        {"take the disk's, yes", Flow::TakeDisk, true, {u"Outline"_s, u"Theirs"_s},
         {u"Outline"_s, u"Theirs"_s}},
    };
    const QString question = u"Your project could not be backed up first. Go on without a "
                             "backup?"_s;
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString name = u"Unbacked%1"_s.arg(++round);
        const QString path = openProjectWithoutBackups(name, {u"Base"_s, u"Outline"_s});
        ASSERT_FALSE(HasFailure());
        if (each.flow == Flow::Merge) {
            editHere({{u"Base"_s, u"Mine"_s}});
            editOnDisk(path, {{u"Outline"_s, u"Theirs"_s}});
        } else {
            editHere({{u"Base"_s, u"Mine"_s}});
            editOnDisk(path, {{u"Base"_s, u"Theirs"_s}});
        }
        // A file caught half-written keeps the merge from being offered file by file; the
        // other program has finished it by the time the writer chooses.
        const QString halfWritten = name + u"/objects/half-written.json"_s;
        if (each.flow == Flow::TakeDisk) {
            ASSERT_TRUE(dir_.write(halfWritten, "{\"type\": \"docu"));
        }
        answerDialog_ = [](ExternalChangesDialog& dialog) {
            dialog.choiceBox(0)->setCurrentIndex(1);
            return int(QDialog::Accepted);
        };
        window_->prompts().conflicts = [&](const QString&, const QString&) {
            EXPECT_TRUE(QFile::remove(dir_.filePath(halfWritten)));
            return ks::desktop::ConflictChoice::TakeDisk;
        };
        std::vector<QString> asked;
        window_->prompts().questionDefaultNo = [&](const QString& title, const QString& text) {
            asked.push_back(title + u": "_s + text);
            return each.goOn;
        };
        warnings_.clear();
        window_->statusBar()->clearMessage();

        window_->externalChanges().reviewExternalChanges();
        ASSERT_TRUE(ks::test::settleOpening(*window_));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front(), u"External Changes: "_s + question);
        EXPECT_TRUE(warnings_.empty()) << warnings_.front().toStdString();
        EXPECT_EQ(documentTitles(*window_->workspace().project()), each.open);
        EXPECT_EQ(titlesOnDisk(path), each.onDisk);
        const QString status = window_->statusBar()->currentMessage();
        EXPECT_FALSE(status.contains(u"backup"_s)) << status.toStdString();
        if (!each.goOn) {
            EXPECT_TRUE(window_->workspace().isModified());
            EXPECT_TRUE(status.isEmpty()) << status.toStdString();
        }
        EXPECT_TRUE(backupsOf(name).empty());
        window_->workspace().undoStack().setClean();
        window_->prompts().questionDefaultNo = nullptr;
    }
}

// An autosave that meets another program's change takes it in file by file and saves, asking
// nobody: the merge drops nothing of either side, so it needs no backup, and none is made
// even where one could not be (here the project's backups folder is a file).
TEST_F(ExternalChangesTest, AnAutosaveMergesWithoutABackupOrAQuestion)
{
    const QString path = openProjectWithoutBackups(u"Autosaved"_s, {u"Base"_s, u"Outline"_s});
    ASSERT_FALSE(HasFailure());
    editHere({{u"Base"_s, u"Mine"_s}});
    editOnDisk(path, {{u"Outline"_s, u"Theirs"_s}});
    window_->prompts().questionDefaultNo = [](const QString&, const QString&) {
        ADD_FAILURE() << "nobody may be asked";
        return true;
    };

    EXPECT_TRUE(window_->externalChanges().saveMergingOutsideChanges(false));
    EXPECT_FALSE(window_->lifecycle().isOpeningProject()) << "merged without a read-back";
    EXPECT_TRUE(questions_.empty());
    EXPECT_TRUE(warnings_.empty()) << warnings_.front().toStdString();
    EXPECT_FALSE(window_->externalChanges().isNoticeShown());
    EXPECT_FALSE(window_->workspace().isModified());
    EXPECT_EQ(titlesOnDisk(path), (QStringList{u"Mine"_s, u"Theirs"_s}));
    EXPECT_EQ(documentTitles(*window_->workspace().project()),
              (QStringList{u"Mine"_s, u"Theirs"_s}));
    EXPECT_EQ(window_->statusBar()->currentMessage(),
              u"Saved, together with what changed outside Kestrine: “Theirs”."_s);
    window_->prompts().questionDefaultNo = nullptr;
}

// The review's merge makes its backup and writes on a worker. Closing the window before it
// has done so waits for it: a merge that could not be written leaves the edits open here and
// asks about them, one that was written closes with them on disk.
TEST_F(ExternalChangesTest, ClosingTheWindowDuringAMergeLosesNoEdit)
{
    struct Case
    {
        const char* name;
        bool goOn;
        bool closes;
        QStringList onDisk;
    };
    const std::vector<Case> cases{
        {"without a backup, no", false, false, {u"Base"_s, u"Theirs"_s}},
        {"without a backup, yes", true, true, {u"Mine"_s, u"Theirs"_s}},
    };
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString name = u"Closing%1"_s.arg(++round);
        const QString path = openProjectWithoutBackups(name, {u"Base"_s, u"Outline"_s});
        ASSERT_FALSE(HasFailure());
        window_->show();
        editHere({{u"Base"_s, u"Mine"_s}});
        editOnDisk(path, {{u"Outline"_s, u"Theirs"_s}});
        std::vector<QString> asked;
        window_->prompts().questionDefaultNo = [&](const QString&, const QString& text) {
            asked.push_back(text);
            return each.goOn;
        };
        int unsavedAsked = 0;
        window_->prompts().unsavedChanges = [&](const QString&, const QString&) {
            ++unsavedAsked;
            return ks::desktop::UnsavedChoice::Cancel;
        };
        {
            // The merge waits for the pool: the window is closed before it has begun.
            ks::test::BusyPool busy(ks::desktop::projectWorkers());
            window_->externalChanges().reviewExternalChanges();
            ASSERT_TRUE(window_->lifecycle().isOpeningProject());
            EXPECT_EQ(window_->close(), each.closes);
        }
        ASSERT_TRUE(ks::test::settleOpening(*window_));
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(titlesOnDisk(path), each.onDisk);
        if (each.closes) {
            EXPECT_EQ(unsavedAsked, 0);
            EXPECT_FALSE(window_->isVisible());
        } else {
            // Asked about the edits the merge could not write, which are still open.
            EXPECT_EQ(unsavedAsked, 1);
            EXPECT_TRUE(window_->isVisible());
            EXPECT_TRUE(window_->workspace().isModified());
            EXPECT_EQ(documentTitles(*window_->workspace().project()),
                      (QStringList{u"Mine"_s, u"Outline"_s}));
        }
        window_->workspace().undoStack().setClean();
        window_->prompts().questionDefaultNo = nullptr;
    }
}

// Another program writes again while the backup of the review's merge is made: the merge is
// planned afresh against what the disk then holds, so neither side's change is lost or
// refused.
TEST_F(ExternalChangesTest, AMergeIsPlannedAgainWhenTheDiskMovesOnDuringItsBackup)
{
    const QString path = makeProject(Kind::Folder, u"MovingOn"_s, {u"Base"_s, u"Outline"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(path));
    window_->lifecycle().waitForBackups();
    // The opening's, and any an earlier run in this process left.
    const std::size_t backupsBefore = backupsOf(u"MovingOn"_s).size();
    ASSERT_GE(backupsBefore, 1u);
    editHere({{u"Base"_s, u"Mine"_s}});
    editOnDisk(path, {{u"Outline"_s, u"Theirs"_s}});
    {
        ks::test::BusyPool busy(ks::desktop::projectWorkers());
        window_->externalChanges().reviewExternalChanges();
        ASSERT_TRUE(window_->lifecycle().isOpeningProject());
        editOnDisk(path, {{u"Theirs"_s, u"Theirs again"_s}});
    }
    ASSERT_TRUE(ks::test::settleOpening(*window_));
    EXPECT_TRUE(warnings_.empty()) << warnings_.front().toStdString();
    EXPECT_EQ(titlesOnDisk(path), (QStringList{u"Mine"_s, u"Theirs again"_s}));
    EXPECT_EQ(documentTitles(*window_->workspace().project()),
              (QStringList{u"Mine"_s, u"Theirs again"_s}));
    EXPECT_FALSE(window_->workspace().isModified());
    EXPECT_EQ(backupsOf(u"MovingOn"_s).size(), backupsBefore + 1) << "the merge's, once";
}

TEST_F(ExternalChangesTest, TheProjectWideChoiceKeepsTheOtherBodyAsAVersion)
{
    const QString folder = makeProject(Kind::Folder, u"Unreadable"_s, {u"Draft"_s});
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    ks::core::Document* draft = documentTitled(*window_->workspace().project(), u"Draft"_s);
    ASSERT_NE(draft, nullptr);
    const ks::core::ContentId id = draft->id();
    window_->workspace().undoStack().push(
        std::make_unique<ks::core::SetDocumentBodyCommand>(draft, u"My text."_s));
    {
        auto other = ks::app::Workspace::openWithLayout(folder, layout(u"other"_s));
        ASSERT_TRUE(other.has_value());
        documentTitled(*(*other)->project(), u"Draft"_s)->setBody(u"Their text."_s);
        (*other)->markModified();
        ASSERT_EQ((*other)->save(), std::nullopt);
    }
    ASSERT_TRUE(dir_.write(u"Unreadable/objects/half-written.json"_s, "{\"type\": \"docu"));

    int asked = 0;
    window_->prompts().conflicts = [&asked](const QString&, const QString&) {
        ++asked;
        return ks::desktop::ConflictChoice::KeepMine;
    };
    window_->lifecycle().saveCurrentProject();
    EXPECT_EQ(asked, 1);
    auto* kept = window_->workspace().project()->findAs<ks::core::Document>(id);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->body(), u"My text."_s);
    ASSERT_FALSE(kept->versions().empty());
    const ks::core::DocumentVersion& version = kept->versions().back();
    EXPECT_TRUE(version.label.startsWith(u"Before merge — on disk, "_s))
        << version.label.toStdString();
    EXPECT_EQ(version.text, u"Their text."_s);
    const QString status = window_->statusBar()->currentMessage();
    EXPECT_TRUE(status.contains(version.label)) << status.toStdString();
    EXPECT_TRUE(status.contains(u"“Draft”"_s)) << status.toStdString();
}

} // namespace
