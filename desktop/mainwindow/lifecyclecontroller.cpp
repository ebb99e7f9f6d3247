// Opening, saving and closing projects: the one workspace the window holds is replaced only
// once a new one has opened, so a failed open leaves everything as it was.

#include "desktop/mainwindow/lifecyclecontroller.h"

#include "app/storage/autosave.h"
#include "app/storage/freedmemory.h"
#include "app/storage/settings.h"
#include "app/storage/workspace.h"
#include "app/text/projectmentions.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "desktop/frame/appliedsettings.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/heldkeys.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/opennotices.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/projectworkers.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMetaObject>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What stays usable while a project is read: what opens another one, and what concerns the
// program rather than the project. Everything else would act on the project about to go.
bool usableWhileOpening(const QString& id)
{
    static const QSet<QString> kept{
        u"file.open"_s,        u"file.openFolder"_s,     u"file.recent"_s,
        u"file.newProject"_s,  u"help.welcome"_s,        u"help.about"_s,
        u"help.aboutQt"_s,     u"help.shortcuts"_s,      u"help.checkForUpdates"_s,
        u"window.theme"_s,     u"window.language"_s,     u"window.showAll"_s,
        u"window.resetLayout"_s};
    return kept.contains(id) || id.startsWith(u"window.panel."_s);
}

// The project's name as the title bar shows it.
QString projectName(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? QDir(path).dirName() : info.completeBaseName();
}

// On the worker that read the project, while nothing else reads or changes it. A watch over
// the folder of a workspace opened afresh starts here too: what changes on disk from now on
// is seen once the window has the project.
ReadAlongside takenAlongside(const core::Project& project,
                             const app::Workspace* opened = nullptr)
{
    ReadAlongside read{app::ReadTexts::of(project), core::unplacedDocuments(project),
                       app::DocumentTreeModel::read(project, {}),
                       app::CodexTreeModel::read(project, {}), nullptr};
    if (opened && opened->hasSaveLocation() && !opened->hasProjectFile()) {
        auto watch = std::make_shared<app::FolderWatch>();
        if (watch->start(opened->folderPath()))
            read.folderWatch = std::move(watch);
    }
    return read;
}

} // namespace

LifecycleController::LifecycleController(WindowContext& windowContext)
    : WindowController(windowContext)
{
    addAction(u"file.open"_s, tr("&Open…"), tr("Open an Kestrine project file (.kestrine)"),
              [this] { openProjectDialog(); });
    registerShortcut(u"file.open"_s, tr("Open Project"), QKeySequence::Open);
    addAction(u"file.openFolder"_s, tr("Open Project Fol&der…"),
              tr("Open a project stored as a plain folder of files (for version control and "
                 "sync workflows)"),
              [this] { openProjectFolderDialog(); });
    recentMenu_ = new QMenu(tr("Open &Recent"), window());
    recentMenu_->setToolTip(tr("Reopen a recently used project"));
    windowContext.actions->add(u"file.recent"_s, recentMenu_->menuAction());
    rebuildRecentMenu();
    addAction(u"file.save"_s, tr("&Save"), {}, [this] { saveCurrentProject(); });
    registerShortcut(u"file.save"_s, tr("Save Project"), QKeySequence::Save);
    addAction(u"file.saveAs"_s, tr("Save &As…"),
              tr("Save the project as a single .kestrine file"), [this] { saveProjectAs(); });
    registerShortcut(u"file.saveAs"_s, tr("Save Project As"), QKeySequence::SaveAs,
                     QKeySequence(u"Ctrl+Shift+S"_s));
    addAction(u"file.saveAsFolder"_s, tr("Save as Fo&lder…"),
              tr("Save the project as a plain folder of files (for version control and sync "
                 "workflows)"),
              [this] { saveProjectAsFolder(); });
    addAction(u"file.applyContentPack"_s, tr("Apply &Content Pack…"),
              tr("Overlay a content pack's categories and objects onto this project "
                 "(undoable)"),
              [this] { applyContentPack(); });
    addAction(u"file.backup"_s, tr("&Back Up Project Now"),
              tr("Save a timestamped snapshot of the whole project to your backups folder"),
              [this] { backupProject(false); });
    addAction(u"file.mountedLibraries"_s, tr("Mounted &Libraries…"), {},
              [this] { manageMountedLibraries(); });

    heldKeys_ = new HeldKeys(window(), this);
    openNotices_ = new OpenNotices(this);
    connect(openNotices_, &OpenNotices::showRequested, this, [this] {
        prompts().information(tr("Notices from Opening"),
                              openNotices_->notices().join(u"\n\n"_s));
    });
    hookUpAutosave();
    // The project going away may take its working folder with it.
    connect(windowContext.session, &ProjectSession::aboutToReplaceProject, this,
            [this] { waitForBackupReads(); });
    connect(windowContext.session, &ProjectSession::projectReplaced, this, [this] {
        hookUpAutosave();
        updateWindowTitle();
        newNotices_ =
            openNotices_->update(workspace(), context().session->readAlongside().unplaced);
    });
}

LifecycleController::~LifecycleController()
{
    // A project still being read may be unpacking its working folder, or reading the open
    // workspace's location: it ends before the window (and the workspace) does, and is not
    // adopted.
    dropOpening();
    if (opening_)
        opening_->waitForFinished();
    waitForBackups();
}

void LifecycleController::hookUpAutosave()
{
    app::AutosaveController* autosave = context().session->autosave();
    connect(autosave, &app::AutosaveController::aboutToSave, this, [this] {
        panels().commitOpenEditors();
    });
    // The autosave saves the way Ctrl+S does, beside the window for a project file.
    autosave->setSaver([this] { saveWhereItLives(SaveRoad::Autosave, false); });
}

void LifecycleController::reportSaved(SaveRoad road)
{
    context().session->noteSaved();
    if (road == SaveRoad::Autosave)
        showStatus(tr("Autosaved."), 3000);
    else if (!progressMessage_.isEmpty() && statusMessage() == progressMessage_)
        showStatus(tr("Saved."), 3000);
}

void LifecycleController::reportSaveFailure(SaveRoad road, const QString& message, bool wait)
{
    if (!workspace().lastSaveMetOutsideChange()) {
        if (road == SaveRoad::Writer)
            prompts().warning(tr("Save Failed"), message);
        else
            showStatus(tr("Autosave failed: %1").arg(message), statusTimeoutMs);
        return;
    }
    mergeOutsideChanges(road, wait);
}

void LifecycleController::mergeOutsideChanges(SaveRoad road, bool wait)
{
    if (road == SaveRoad::Writer) {
        // Another program changed the project meanwhile: what does not overlap is merged
        // and saved; the rest is the writer's to choose. A merge already reading ahead
        // merges and saves whatever is typed until then.
        if (readingAhead_) {
            if (wait)
                mergeAfterReadingAhead();
            return;
        }
        // A long chapter changed on both sides takes longer to read and merge than the
        // window may be held: that is done beside the window first, and the merge made here
        // afterwards takes the result unless the writer typed on meanwhile.
        std::function<void()> readAhead = wait ? nullptr : workspace().readAheadForAdoption();
        if (!readAhead) {
            services().saveMergingOutsideChanges(true);
            return;
        }
        // A thread of its own: a pool shared with other work could keep it waiting.
        static QThreadPool* const thread = [] {
            auto* pool = new QThreadPool;
            pool->setMaxThreadCount(1);
            return pool;
        }();
        auto* watcher = new QFutureWatcher<void>(this);
        readingAhead_ = watcher;
        readAheadPath_ = workspace().projectPath();
        readAheadGeneration_ = workspace().projectGeneration();
        connect(watcher, &QFutureWatcherBase::finished, this,
                [this] { mergeAfterReadingAhead(); });
        watcher->setFuture(QtConcurrent::run(thread, std::move(readAhead)));
        return;
    }
    // Later, not from inside whatever saved: a merge replaces the workspace and, with it,
    // the autosave timer.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (workspace().isModified() && workspace().hasExternalChange())
                services().saveMergingOutsideChanges(false);
            else
                workspace().dropSaveRecord(); // not tried again now
        },
        Qt::QueuedConnection);
}

void LifecycleController::mergeAfterReadingAhead()
{
    QFutureWatcher<void>* watcher = readingAhead_;
    if (!watcher)
        return;
    readingAhead_ = nullptr;
    watcher->waitForFinished();
    watcher->deleteLater();
    // Only into the project the save was asked for, still as it was (a reopening takes its
    // own course with the edits).
    if (!context().session->isOpening() && workspace().projectPath() == readAheadPath_
        && workspace().projectGeneration() == readAheadGeneration_)
        services().saveMergingOutsideChanges(true);
}

bool LifecycleController::isSaving() const
{
    return workspace().isPacking() || readingAhead_ || queuedSave_.has_value()
           || saveAfterBackup_.has_value() || saveAfterMaking_.has_value()
           || saveAsAfterBackup_.has_value() || services().readingToSave();
}

namespace {

// From how many objects on the opened project's backup takes long enough to read that a save
// does not hold the window for it.
constexpr std::size_t largeProjectObjects = 2000;

} // namespace

void LifecycleController::saveWhereItLives(SaveRoad road, bool wait)
{
    app::Workspace& open = workspace();
    if (open.isPacking()) {
        // One save at a time: this one follows once the one under way is taken in, with
        // whatever the writer changed until then.
        if (!queuedSave_ || road == SaveRoad::Writer)
            queuedSave_ = road;
        if (wait)
            finishSaving();
        return;
    }
    // A sheet of millions of cells takes seconds to write out: its file is made on a worker
    // first, from a copy of the sheet, while the window answers, and the save follows once
    // it is made. What the writer changes in the sheet meanwhile stays unsaved, for the next
    // save.
    if (!wait && open.startMakingFilesBeside()) {
        if (!saveAfterMaking_ || road == SaveRoad::Writer)
            saveAfterMaking_ = road;
        if (!makingWatch_) {
            makingWatch_ = new QTimer(this);
            makingWatch_->setInterval(20);
            connect(makingWatch_, &QTimer::timeout, this, [this] {
                if (workspace().filesBesideMade())
                    saveAfterMakingFiles();
            });
        }
        makingWatch_->start();
        progressMessage_ = tr("Saving “%1”…").arg(QFileInfo(open.projectPath()).fileName());
        showStatus(progressMessage_, 0);
        return;
    }
    // The backup of the project just opened reads the folder the save writes into (and the
    // pack reads what the save wrote first). A small project's is read in a moment, which
    // the save waits for; a large one's takes tens of seconds, which the window does not
    // spend waiting: the save follows once the reading ends, and a writer's save stands
    // meanwhile in the record written when it was asked for.
    startPendingBackup();
    if (!wait && backupReadsUnderWay()
        && open.project()->objects().size() >= largeProjectObjects) {
        if (!saveAfterBackup_ || road == SaveRoad::Writer)
            saveAfterBackup_ = road;
        progressMessage_ =
            tr("Saving “%1”… waiting for the backup made at opening to read the project")
                .arg(QFileInfo(open.projectPath()).fileName());
        showStatus(progressMessage_, 0);
        return;
    }
    waitForBackupReads();
    // A project file is packed beside the window: the window answers and the writer types
    // meanwhile, and the files the save wrote stay as they are until the pack has read them
    // (a save asked for meanwhile waits for it). A save the pack cannot take (another program
    // changed the file, a project changed everywhere) is made here, as a folder's is.
    if (open.hasProjectFile() && open.startPack()) {
        savingRoad_ = road;
        watchSave();
        if (wait)
            finishSaving();
        return;
    }
    // A project file another program packed since is merged with first, as a save that met
    // it would be, without a save here that reads the whole file only to find that out.
    if (!wait && open.hasProjectFile() && !open.isPacking() && open.projectFileChanged()) {
        if (road == SaveRoad::Writer)
            open.recordSave();
        mergeOutsideChanges(road);
        return;
    }
    if (road == SaveRoad::Writer)
        open.recordSave();
    if (const auto error = open.save()) {
        reportSaveFailure(road, *error, wait);
        return;
    }
    reportSaved(road);
}

bool LifecycleController::packBeside(std::function<void(const std::optional<QString>&)> done)
{
    app::Workspace& open = workspace();
    if (!open.hasProjectFile() || open.isPacking())
        return false;
    // The pack writes into the working folder that a backup may still be reading.
    waitForBackupReads();
    if (!open.startPack())
        return false;
    savingRoad_ = SaveRoad::Autosave;
    packDone_ = std::move(done);
    watchSave();
    return true;
}

void LifecycleController::watchSave()
{
    if (!saveWatch_) {
        saveWatch_ = new QTimer(this);
        saveWatch_->setInterval(50);
        connect(saveWatch_, &QTimer::timeout, this, [this] {
            if (workspace().packFinished())
                takeFinishedSave();
            else
                showSaveProgress();
        });
    }
    saveWatch_->start();
    showSaveProgress();
}

void LifecycleController::showSaveProgress()
{
    const app::PackProgress* progress = workspace().packProgress();
    if (!progress)
        return;
    const qint64 total = progress->total.load();
    const int percent = total > 0 ? int(std::min<qint64>(99, progress->done.load() * 100 / total))
                                  : 0;
    const QString name = QFileInfo(workspace().isSavingElsewhere() ? savingAs_
                                                                   : workspace().projectPath())
                             .fileName();
    progressMessage_ = tr("Saving “%1”… %2%").arg(name).arg(percent);
    showStatus(progressMessage_, 0);
}

void LifecycleController::takeFinishedSave(bool followUp)
{
    app::Workspace& open = workspace();
    if (!open.isPacking())
        return;
    if (saveWatch_)
        saveWatch_->stop();
    const bool elsewhere = open.isSavingElsewhere();
    // What another program changed where the project lives until it moves (the file watch
    // may not have told of the last of it yet) is taken in now, so that the save following
    // the move writes it into the new file; after the move it stays where it was written.
    if (elsewhere && followUp)
        services().takeInWhileSavingElsewhere();
    const SaveRoad road = savingRoad_;
    const auto done = std::exchange(packDone_, {});
    // A change another program made meanwhile is merged at once, its file read beside the
    // window: not read here only to name what changed.
    const auto error = open.finishPackAlone(false);
    if (error && statusMessage() == progressMessage_)
        showStatus(QString(), 0);
    // A save that failed keeps the window open for the writer to see why and save again; one
    // that met another program's change goes on merging it, and the window waits for that.
    if (error && !open.lastSaveMetOutsideChange())
        stopClosingOnceSaved(false);
    if (done && followUp) {
        progressMessage_.clear();
        // It may start the next pack: a save asked for meanwhile follows that one.
        done(error);
    } else if (error) {
        if (elsewhere)
            prompts().warning(tr("Save Failed"), *error);
        else if (followUp)
            reportSaveFailure(road, *error);
        else
            showStatus(tr("The project could not be saved: %1").arg(*error), statusTimeoutMs);
    } else {
        if (elsewhere) {
            addRecentProject(open.projectPath());
            updateWindowTitle();
            // What another program changed while the new file was written was taken in here
            // but is not in that file yet: the save that follows writes it there.
            if (open.movedWithOutsideChanges())
                queuedSave_ = SaveRoad::Writer;
        }
        reportSaved(road);
    }
    progressMessage_.clear();
    const std::optional<SaveRoad> queued = std::exchange(queuedSave_, std::nullopt);
    if (followUp && queued && workspace().isModified())
        saveWhereItLives(*queued, false);
}

void LifecycleController::saveAfterMakingFiles()
{
    if (makingWatch_)
        makingWatch_->stop();
    if (!saveAfterMaking_)
        return;
    const SaveRoad road = *std::exchange(saveAfterMaking_, std::nullopt);
    // What was typed while the files were made goes with the save, as with any save: an
    // editor left holding it would take it for saved.
    panels().commitOpenEditors();
    // From here on, a kill loses nothing of what the writer asked to save, as when the save
    // is asked for while the opening's backup reads the folder.
    if (road == SaveRoad::Writer && backupReadsUnderWay())
        workspace().recordSave();
    if (road == SaveRoad::Writer || workspace().isModified())
        saveWhereItLives(road, false);
    // A folder's save is made by now; when it failed, the note that it waits goes.
    if (!isSaving()) {
        if (statusMessage() == progressMessage_)
            showStatus(QString(), 0);
        progressMessage_.clear();
    }
}

void LifecycleController::finishSaving()
{
    while (saveAfterMaking_) {
        workspace().finishMakingFilesBeside();
        saveAfterMakingFiles();
    }
    if (readingAhead_)
        mergeAfterReadingAhead();
    if (saveAfterBackup_ || saveAsAfterBackup_) {
        waitForBackupReads();
        saveAfterBackupReads();
    }
    while (workspace().isPacking())
        takeFinishedSave();
    queuedSave_.reset();
}

void LifecycleController::finishSavingBeforeReplacing()
{
    // The project about to go keeps whatever the pack could not save as unsaved edits; the
    // writer was asked about them already.
    while (workspace().isPacking())
        takeFinishedSave(false);
    queuedSave_.reset();
    saveAfterMaking_.reset();
    if (makingWatch_)
        makingWatch_->stop();
    saveAfterBackup_.reset();
    saveAsAfterBackup_.reset();
}

void LifecycleController::openProjectDialog()
{
    const QString path =
        prompts().openFile(tr("Open Project"), tr("Kestrine project (*.kestrine)"));
    if (!path.isEmpty())
        confirmAndOpenProject(path);
}

void LifecycleController::openProjectFolderDialog()
{
    const QString folder = prompts().folder(tr("Open Project Folder"));
    // Asks about unsaved edits like every road the user starts, so none are dropped silently.
    if (!folder.isEmpty())
        confirmAndOpenProject(folder);
}

bool LifecycleController::openProjectFromPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (!QFileInfo::exists(path)) {
        prompts().warning(tr("Open Project"),
                          tr("The project could not be found: %1").arg(native(path)));
        return false;
    }
    return confirmAndOpenProject(path);
}

bool LifecycleController::askToKeepUnsavedEdits(const QString& text, bool closing)
{
    panels().commitOpenEditors();
    // What a save beside the window takes in is no longer unsaved once it is done.
    finishSaving();
    if (!workspace().isModified())
        return true;
    const UnsavedChoice choice = prompts().unsavedChanges(tr("Unsaved Changes"), text);
    if (choice == UnsavedChoice::Cancel)
        return false;
    if (choice == UnsavedChoice::Save) {
        // Closing, the save runs beside the window like any other, and the window closes by
        // itself once it is done.
        saveCurrentProject(!closing);
        if (closing && isSaving()) {
            closeOnceSaved();
            return false;
        }
        // A save that merged another program's changes wrote the edits where the project
        // lives and reads it again from there: nothing is left to lose.
        finishWritingFirst();
        if (workspace().isModified() && !isOpeningProject())
            return false;
        return true;
    }
    // Given up: a save of them that did not get through leaves nothing for the next opening
    // to bring back.
    workspace().dropSaveRecord();
    return true;
}

bool LifecycleController::mayReplaceProject()
{
    if (services().isAssistantBusy()) {
        prompts().information(tr("Assistant Busy"),
                              tr("The assistant is still applying changes. Wait for it to "
                                 "finish (or fail) before opening another project."));
        return false;
    }
    // The writer already settled the open project's edits when the project now being read
    // was asked for; the window has let nobody edit it since. A merge still writing them
    // may yet fail and leave them open here.
    finishWritingFirst();
    if (isOpeningProject())
        return true;
    return askToKeepUnsavedEdits(tr("This project has unsaved changes. Save them before "
                                    "opening another project?"));
}

bool LifecycleController::confirmAndOpenProject(const QString& path)
{
    if (!mayReplaceProject())
        return false;
    openProjectInBackground(path);
    return true;
}

void LifecycleController::openProjectInBackground(const QString& given, ProjectReading how)
{
    // A save beside the window and a merge under way end first: a failure would otherwise be
    // dropped with its result, and the edits it could not write with it; and the reading may
    // unpack the working folder the pack reads.
    finishSavingBeforeReplacing();
    finishWritingFirst();
    // Absolute before anything keeps it: recent projects, backups and the file watch.
    Request request{QDir::cleanPath(QFileInfo(given).absoluteFilePath()), std::move(how)};
    holdWindowWhileOpening(request.path);
    // One read at a time, so a project file's working folder is never unpacked by two at
    // once: this one starts when the one under way ends, whose result is then dropped.
    if (opening_) {
        next_ = std::move(request);
        return;
    }
    startReading(std::move(request));
}

void LifecycleController::reopenProject(ProjectReading how)
{
    openProjectInBackground(workspace().projectPath(), std::move(how));
}

void LifecycleController::startReading(Request request)
{
    openingDropped_ = false;
    // Reopening the open project file may rewrite the working folder a backup still reads.
    // The backup of the open project that is still to start reads files another project's
    // reading leaves alone: it starts now, and nothing waits for it.
    if (workspace().hasSaveLocation()
        && QDir::cleanPath(QFileInfo(workspace().projectPath()).absoluteFilePath())
               == request.path) {
        waitForBackupReads();
    } else {
        for (const RunningBackup& backup : runningBackups_)
            backup.filesRead.wait();
        startPendingBackup();
    }
    auto* watcher = new OpeningWatcher(this);
    opening_ = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher] { finishReading(watcher); });
    const bool inPlace = request.how.inPlace;
    reading_ = std::move(request.how);
    auto wrote = std::make_shared<std::atomic_bool>(false);
    openingWrote_ = wrote;
    // What the reading writes first, on the worker; once it has, the window may go.
    const auto writeFirst = [before = reading_.beforeReading,
                             wrote]() -> std::optional<QString> {
        if (before)
            if (auto error = before())
                return error;
        wrote->store(true);
        return std::nullopt;
    };
    if (inPlace) {
        // Only the open workspace's location is read meanwhile: while the window is held
        // nothing saves, moves or replaces it, and it outlives the read (see the destructor).
        app::Workspace* open = &workspace();
        watcher->setFuture(
            QtConcurrent::run(projectWorkers(), [open, writeFirst]() -> OpenedWorkspace {
                if (auto error = writeFirst())
                    return std::unexpected(*error);
                auto disk = open->readDisk();
                if (!disk)
                    return std::unexpected(disk.error());
                ReadAlongside alongside = takenAlongside(*disk->project);
                return ReadProject{std::move(*disk), std::move(alongside)};
            }));
        return;
    }
    // The workspace holds no Qt object, so it may be built on the worker and handed over
    // whole; nothing else is shared with the worker.
    watcher->setFuture(QtConcurrent::run(
        projectWorkers(), [path = request.path, writeFirst]() -> OpenedWorkspace {
            if (auto error = writeFirst())
                return std::unexpected(*error);
            // The writer is here to be asked about a save of theirs that was cut short.
            auto opened = app::Workspace::open(path, true);
            if (!opened)
                return std::unexpected(opened.error());
            ReadAlongside alongside = takenAlongside(*(*opened)->project(), opened->get());
            return ReadProject{std::move(*opened), std::move(alongside)};
        }));
}

bool LifecycleController::finishReading(OpeningWatcher* watcher)
{
    // Already taken by waitForOpening, whose watcher's signal comes afterwards.
    if (watcher != opening_)
        return false;
    opening_ = nullptr;
    OpenedWorkspace opened = watcher->future().takeResult();
    const ProjectReading how = std::exchange(reading_, {});
    watcher->deleteLater();
    if (next_) {
        opened = std::unexpected(QString());
        startReading(*std::exchange(next_, std::nullopt));
        return false;
    }
    const bool dropped = std::exchange(openingDropped_, false);
    releaseWindowAfterOpening(!dropped);
    if (dropped) {
        focusBeforeOpening_ = nullptr;
        heldKeys_->discard();
        context().session->noteOpeningSettled();
        return false;
    }
    const bool adopted = adoptOpened(std::move(opened), how);
    // Holding the views took the keyboard from the one the writer was in, and the window gave
    // it to the next widget that could take it (the audience filter of the status bar, whose
    // entries the arrow keys then change) or to none; nothing gives it back when another
    // project came in. The window's own record counts: right after a file dialog closed the
    // window is not active yet. A reading started from inside this one (a merge planned
    // afresh because another program wrote meanwhile) holds the window again: the keyboard
    // goes back once that one is in.
    if (QWidget* shown = window(); shown && !context().session->isOpening()) {
        const QPointer<QWidget> had = std::exchange(focusBeforeOpening_, nullptr);
        if (had && had != shown->focusWidget() && had->isVisible() && had->isEnabled()
            && had->window() == shown)
            had->setFocus(Qt::OtherFocusReason);
    }
    // Once the writer is back where they were (or the open project kept, and its failure
    // told): what they chose meanwhile is done over that, and what they typed goes on from
    // there. A reading started from inside this one holds the window still, its views among
    // them: the keys typed so far wait for it with those typed meanwhile, in order. Let go of
    // now, they would go to whatever widget the held window left the keyboard with (the
    // status bar's audience filter), and so would every key typed until that reading is in.
    context().session->noteOpeningSettled();
    if (!context().session->isOpening())
        heldKeys_->release();
    // Reading a large project made and dropped several times what it now holds; the pages go
    // back to the system on a worker, so that the window waits for none of it.
    if (adopted)
        projectWorkers()->start([] { app::releaseFreedMemoryNow(); });
    return adopted;
}

bool LifecycleController::waitForOpening()
{
    bool adopted = false;
    while (opening_) {
        OpeningWatcher* watcher = opening_;
        watcher->waitForFinished();
        adopted = finishReading(watcher);
    }
    return adopted;
}

void LifecycleController::finishWritingFirst()
{
    if (!opening_ || !reading_.beforeReading)
        return;
    opening_->waitForFinished();
    // Written: the edits are where the project lives, whatever becomes of the reading.
    // Otherwise the failure is told and the open project keeps its edits.
    if (!openingWrote_ || !openingWrote_->load())
        waitForOpening();
}

void LifecycleController::dropOpening()
{
    next_.reset();
    if (opening_)
        openingDropped_ = true;
}

bool LifecycleController::openProjectAt(const QString& path)
{
    openProjectInBackground(path);
    return waitForOpening();
}

bool LifecycleController::adoptOpened(OpenedWorkspace opened, const ProjectReading& how)
{
    if (!opened) {
        if (how.failed)
            how.failed(opened.error());
        else
            prompts().warning(tr("Open Failed"), opened.error());
        return false;
    }
    ReadProject& read = *opened;
    if (auto* disk = std::get_if<app::Workspace::DiskProject>(&read.project))
        context().session->takeDisk(std::move(*disk), std::move(read.alongside));
    else
        context().session->replace(
            std::move(std::get<std::unique_ptr<app::Workspace>>(read.project)),
            std::move(read.alongside));
    if (!how.quiet) {
        addRecentProject(workspace().projectPath());
        backupOpenedProject();
        showRecoveryNotice();
    }
    const QString recovery = how.quiet ? QString() : openingNotice_;
    if (how.adopted)
        how.adopted();
    // Asked once the opening is over and the window is the writer's again; not at each
    // reading of another program's changes after the writer put the question off.
    if (!how.quiet && !workspace().cutShortOverlaps().empty())
        QTimer::singleShot(0, this, [this] { services().settleCutShortSave(); });
    // Told once per opening, in the status bar, so that the keyboard stays where the writer
    // was; a quiet reading of another program's changes tells only what is new.
    showOpenNotices(how.quiet ? newNotices_ : openNotices_->notices(), recovery);
    return true;
}

void LifecycleController::holdWindowWhileOpening(const QString& path)
{
    openingMessage_ = tr("Opening “%1”…").arg(projectName(path));
    showStatus(openingMessage_, 0);
    if (context().session->isOpening())
        return;
    context().session->setOpening(true);
    // A reading still to give the keyboard back (this one starts from inside its end, and its
    // holding took the keyboard from the writer) keeps the place it took.
    if (!focusBeforeOpening_)
        focusBeforeOpening_ = window() ? window()->focusWidget() : nullptr;
    // The open project read again: the writer goes on typing into it. Keys meant for another
    // project's views would land in a project they did not see.
    if (workspace().hasSaveLocation()
        && QDir::cleanPath(QFileInfo(workspace().projectPath()).absoluteFilePath()) == path)
        heldKeys_->hold();
    // Nothing may save the project that is about to go: the writer settled its edits.
    context().session->autosave()->stop();
    const ActionRegistry& actions = *context().actions;
    for (const QString& id : actions.ids()) {
        QAction* action = actions.action(id);
        if (!action || !action->isEnabled() || usableWhileOpening(id))
            continue;
        action->setEnabled(false);
        heldActions_.append(action);
    }
    // The views still show the project that is about to go: they are seen but not edited.
    if (context().docks) {
        for (QDockWidget* dock : context().docks->dockWidgetsMap()) {
            QWidget* view = dock->widget();
            if (!view || !view->isEnabled())
                continue;
            view->setEnabled(false);
            heldViews_.append(view);
        }
    }
}

void LifecycleController::releaseWindowAfterOpening(bool keepsProject)
{
    if (!context().session->isOpening())
        return;
    context().session->setOpening(false);
    for (const QPointer<QAction>& action : std::exchange(heldActions_, {}))
        if (action)
            action->setEnabled(true);
    for (const QPointer<QWidget>& view : std::exchange(heldViews_, {}))
        if (view)
            view->setEnabled(true);
    if (auto* shown = qobject_cast<QMainWindow*>(window());
        shown && shown->statusBar()->currentMessage() == openingMessage_)
        shown->statusBar()->clearMessage();
    // A window closed while the project was read saves nothing of the project it gave up.
    if (keepsProject)
        applyAutosaveSettings(context().session->autosave(), *context().settings);
}

void LifecycleController::showRecoveryNotice()
{
    openingNotice_.clear();
    if (!workspace().hasProjectFile())
        return;
    const QString name = QFileInfo(workspace().projectFilePath()).fileName();
    if (workspace().tookInCutShortSave()) {
        // Whatever became of the working folder, the save is in the file now.
        openingNotice_ =
            tr("Your last save of %1 was cut short; it is merged into the file now, with what "
               "changed there since.")
                .arg(name);
        showStatus(openingNotice_, 8000);
    } else if (workspace().openOutcome() == app::WorkingCopyOutcome::Restored) {
        openingNotice_ = tr("Restored unsaved changes from your last session into %1.").arg(name);
        showStatus(openingNotice_, 8000);
    }
    // A working folder replaced by the file's version is told among the notices from
    // opening (OpenNotices), in the status bar and behind its quiet button, never in a box
    // that would take the keys the writer is typing.
}

void LifecycleController::showOpenNotices(const QStringList& notices, const QString& after)
{
    if (notices.isEmpty())
        return;
    // After the message about the working copy when it is still shown, which this would
    // otherwise replace.
    QStringList parts = notices;
    if (!after.isEmpty() && statusMessage() == after)
        parts.prepend(after);
    openingNotice_ = parts.join(u' ');
    showStatus(openingNotice_, openNoticeTimeoutMs);
}

QString LifecycleController::statusMessage() const
{
    const auto* shown = qobject_cast<QMainWindow*>(window());
    return shown ? shown->statusBar()->currentMessage() : QString();
}

QToolButton* LifecycleController::openNoticeButton() const
{
    return openNotices_->button();
}

void LifecycleController::reopenLastProject()
{
    if (!app::settingFlag(*context().settings, u"general/reopenLast", true))
        return;
    const QStringList recent = recentProjects();
    if (!recent.isEmpty() && QFileInfo::exists(recent.first()))
        openProjectInBackground(recent.first());
}

void LifecycleController::handleOpenRequest(const QString& path)
{
    if (QWidget* shown = window()) {
        shown->setWindowState((shown->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        shown->show();
        shown->raise();
        shown->activateWindow();
    }
    if (path.trimmed().isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        prompts().warning(tr("Open Project"),
                          tr("The project could not be found: %1").arg(native(path)));
        return;
    }
    const QString name = QFileInfo(path).completeBaseName();
    const QString text = tr("Kestrine is already open. Where should “%1” open?").arg(name);
    const OpenWhere choice = prompts().openWhere(text);
    if (choice == OpenWhere::ThisWindow)
        confirmAndOpenProject(path);
    else if (choice == OpenWhere::NewWindow)
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                {u"--new-instance"_s, path}, QString());
}

void LifecycleController::saveCurrentProject(bool wait)
{
    panels().commitOpenEditors();
    if (!workspace().hasSaveLocation()) {
        saveProjectAs();
        return;
    }
    // Before anything that may keep the window: from here on, a kill loses nothing of what
    // the writer asked to save (while a pack runs, its own record stands for it). Without
    // such a wait the save writes it first, beside the window for a project file.
    // A file that takes long to make is made beside the window first: the record of the save
    // is written once it is.
    if (backupReadsUnderWay() && (wait || !workspace().startMakingFilesBeside()))
        workspace().recordSave();
    saveWhereItLives(SaveRoad::Writer, wait);
}

void LifecycleController::saveProjectAs()
{
    panels().commitOpenEditors();
    // The project's own name (a folder project's folder name too), proposed in Documents.
    const QString name = workspace().hasSaveLocation()
                             ? QFileInfo(workspace().projectPath()).completeBaseName()
                             : tr("My Story");
    const QString proposed =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(name + u".kestrine"_s);
    QString path = prompts().saveFile(tr("Save Project As"), proposed,
                                      tr("Kestrine project (*.kestrine)"));
    if (path.isEmpty())
        return;
    // Without the extension the path would be saved as a folder project instead.
    if (!path.endsWith(u".kestrine"_s, Qt::CaseInsensitive))
        path += u".kestrine"_s;
    finishSaving();
    // The backup of a large project just opened takes tens of seconds to read it, which the
    // window does not spend waiting: the Save As starts once the reading ends, the status bar
    // saying so meanwhile, and with what the writer changed until then.
    startPendingBackup();
    if (backupReadsUnderWay() && workspace().project()->objects().size() >= largeProjectObjects) {
        saveAsAfterBackup_ = path;
        progressMessage_ =
            tr("Saving “%1”… waiting for the backup made at opening to read the project")
                .arg(QFileInfo(path).fileName());
        showStatus(progressMessage_, 0);
        return;
    }
    startSavingAs(path);
}

void LifecycleController::startSavingAs(const QString& path)
{
    waitForBackupReads();
    // A project already saved somewhere is copied into the new file beside the window, the
    // status bar telling how far it got; the writer goes on meanwhile.
    if (workspace().startSaveAs(path)) {
        savingAs_ = path;
        savingRoad_ = SaveRoad::Writer;
        watchSave();
        return;
    }
    if (const auto error = workspace().saveAs(path)) {
        prompts().warning(tr("Save Failed"), *error);
        return;
    }
    addRecentProject(workspace().projectPath());
    updateWindowTitle();
    context().session->noteSaved();
}

void LifecycleController::saveProjectAsFolder()
{
    panels().commitOpenEditors();
    const QString folder = prompts().folder(tr("Save Project as Folder"));
    if (folder.isEmpty())
        return;
    // A save writes the project's files into the folder and removes the object files it
    // does not hold: in a folder that holds something else, another project's among them,
    // those would be lost. Only the project's own folder, or an empty one, is written.
    const QString chosen = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!workspace().isOwnFolder(chosen)
        && !QDir(chosen).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                 | QDir::System)) {
        prompts().warning(tr("Save Failed"),
                          tr("The folder %1 is not empty. Choose an empty folder, or make a "
                             "new one.")
                              .arg(QDir::toNativeSeparators(chosen)));
        return;
    }
    finishSaving();
    waitForBackupReads();
    if (const auto error = workspace().saveAsFolder(folder)) {
        prompts().warning(tr("Save Failed"), *error);
        return;
    }
    addRecentProject(workspace().projectPath());
    updateWindowTitle();
    context().session->noteSaved();
}

bool LifecycleController::maySessionEnd()
{
    if (services().isAssistantBusy()) {
        prompts().information(tr("Assistant Busy"),
                              tr("The assistant is still applying changes. Wait for it to "
                                 "finish (or fail) before closing."));
        return false;
    }
    // The window closes by itself once the save it waits for is done.
    if (isClosingOnceSaved())
        return false;
    // A save beside the window ends first, with the saves asked for meanwhile; the window
    // answers until then. What was typed before is in it or in the save that follows it, so
    // the question about unsaved edits comes, if at all, once they are done.
    if (isSaving()) {
        closeOnceSaved();
        return false;
    }
    // The open project's edits were settled when the one being read was asked for, unless a
    // merge that writes them has yet to end.
    finishSaving();
    finishWritingFirst();
    if (!isOpeningProject()
        && !askToKeepUnsavedEdits(tr("This project has unsaved changes. Save them before "
                                     "closing?"),
                                  true))
        return false;
    // Whatever is still being read (the project just saved, read again) comes too late.
    dropOpening();
    return true;
}

void LifecycleController::closeOnceSaved()
{
    auto* dialog = new QDialog(window());
    dialog->setObjectName(u"finishingSave"_s);
    dialog->setWindowTitle(tr("Finishing Saving"));
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(dialog));
    auto* bar = new QProgressBar(dialog);
    bar->setRange(0, 0);
    bar->setMinimumWidth(320);
    layout->addWidget(bar);
    closingOnceSaved_ = dialog;
    closingProgress_ = bar;
    // Escape gives up closing; the save goes on beside the window.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (closingOnceSaved_ == dialog)
            stopClosingOnceSaved(false);
    });
    if (!closeWatch_) {
        closeWatch_ = new QTimer(this);
        closeWatch_->setInterval(50);
        connect(closeWatch_, &QTimer::timeout, this, [this] { closeIfSaved(); });
    }
    prompts().showDialog(*dialog);
    closeWatch_->start();
    closeIfSaved();
}

void LifecycleController::closeIfSaved()
{
    if (!isClosingOnceSaved()) {
        closeWatch_->stop();
        return;
    }
    // The save under way may be followed by another (what another program changed while a
    // Save As ran is written into the new file after it): all of them end before the window
    // goes.
    if (!isSaving()) {
        stopClosingOnceSaved(true);
        return;
    }
    const QString saving = saveAsAfterBackup_ ? *saveAsAfterBackup_
                           : workspace().isSavingElsewhere() ? savingAs_
                                                             : workspace().projectPath();
    const QString name = QFileInfo(saving).fileName();
    if (auto* label = closingOnceSaved_->findChild<QLabel*>())
        label->setText(
            tr("Finishing saving “%1”…\nThe window closes by itself once it is saved.")
                .arg(name));
    if (!closingProgress_)
        return;
    const app::PackProgress* progress = workspace().packProgress();
    const qint64 total = progress ? progress->total.load() : 0;
    if (total <= 0) {
        closingProgress_->setRange(0, 0); // waiting for the next save to start
        return;
    }
    // The bar counts in int; the files of a project fit.
    const int most = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
    closingProgress_->setRange(0, most);
    closingProgress_->setValue(int(std::min<qint64>(progress->done.load(), most)));
}

void LifecycleController::stopClosingOnceSaved(bool close)
{
    if (closeWatch_)
        closeWatch_->stop();
    const QPointer<QDialog> dialog = std::exchange(closingOnceSaved_, nullptr);
    if (!dialog)
        return;
    dialog->hide();
    dialog->deleteLater();
    // From the event loop, not from inside the save's end that got here.
    if (close && window())
        QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
}

QStringList LifecycleController::recentProjects() const
{
    const QString stored = context().settings->value(u"recentProjects").value_or(QString());
    return stored.split(u'\n', Qt::SkipEmptyParts);
}

void LifecycleController::addRecentProject(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentProjects();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    while (paths.size() > maxRecentProjects)
        paths.removeLast();
    context().settings->setValue(u"recentProjects", paths.join(u'\n'));
    rebuildRecentMenu();
}

void LifecycleController::clearRecentProjects()
{
    context().settings->remove(u"recentProjects");
    rebuildRecentMenu();
}

void LifecycleController::rebuildRecentMenu()
{
    recentMenu_->clear();
    const QStringList paths = recentProjects();
    recentMenu_->setEnabled(!paths.isEmpty());
    for (const QString& path : paths) {
        connect(recentMenu_->addAction(path), &QAction::triggered, this,
                [this, path] { confirmAndOpenProject(path); });
    }
    if (paths.isEmpty())
        return;
    recentMenu_->addSeparator();
    connect(recentMenu_->addAction(tr("&Clear Recent")), &QAction::triggered, this,
            [this] { clearRecentProjects(); });
}

void LifecycleController::updateWindowTitle()
{
    QWidget* shown = window();
    if (!shown)
        return;
    const QString title = tr("Kestrine %1").arg(core::applicationVersion());
    if (!workspace().hasSaveLocation()) {
        shown->setWindowTitle(title);
        return;
    }
    const QString name = workspace().hasProjectFile()
                             ? QFileInfo(workspace().projectFilePath()).completeBaseName()
                             : QDir(workspace().folderPath()).dirName();
    shown->setWindowTitle(u"%1 — %2"_s.arg(name, title));
}

} // namespace ks::desktop
