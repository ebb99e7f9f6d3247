// Changes another program makes to the open project on disk (the MCP server, a sync client,
// version control): a debounced watch, a silent reload when nothing here is unsaved, and a
// review that merges the disk's changes with unsaved edits. Nothing here ever writes text
// computed from an older disk state over newer files: every merge is recomputed right before
// it is applied, and applied only when the merged project loads.

#include "desktop/mainwindow/mainwindow.h"

#include "app/storage/foldersnapshot.h"
#include "app/storage/reconcile.h"
#include "app/storage/workingcopy.h"
#include "app/storage/workspace.h"
#include "app/world/documenttreemodel.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

using app::ReconcileStatus;

// Files whose disk copy differs from what was last loaded or saved. Local-only edits are not
// external changes: counting them would announce changes nobody else made.
int externalTextChanges(const std::vector<app::ReconcileEntry>& entries)
{
    int count = 0;
    for (const app::ReconcileEntry& entry : entries) {
        // The listed states are those where the disk side changed, alone or together with the
        // local side. One RemoteChanged, one Conflict and one file edited only here give 2. A new
        // status falls under default and is not counted until it is added to the list.
        switch (entry.status) {
        case ReconcileStatus::RemoteChanged:
        case ReconcileStatus::Merged:
        case ReconcileStatus::Conflict:
        case ReconcileStatus::AddedRemotely:
        case ReconcileStatus::AddConflict:
        case ReconcileStatus::DeletedRemotely:
        case ReconcileStatus::DeleteConflict:
            ++count;
            break;
        default:
            break;
        }
    }
    return count;
}

} // namespace

void MainWindow::setupNotices()
{
    // The watcher and the timer belong to the window and are destroyed with it. Together with the
    // button they form one chain: a notification starts the timer, the timer runs the check, and
    // the check reloads or shows the button that opens the review.
    watcher_ = new QFileSystemWatcher(this);
    externalChangeTimer_ = new QTimer(this);
    externalChangeTimer_->setSingleShot(true);
    externalChangeTimer_->setInterval(externalChangeDebounceMs);
    // Every notification restarts the wait, so a save that rewrites many files is one check.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, externalChangeTimer_,
            qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::fileChanged, externalChangeTimer_,
            qOverload<>(&QTimer::start));
    connect(externalChangeTimer_, &QTimer::timeout, this, [this] { checkExternalChanges(); });

    externalChangesButton_ = new QToolButton;
    externalChangesButton_->setAutoRaise(true);
    externalChangesButton_->setText(tr("External changes — Review…"));
    externalChangesButton_->setToolTip(
        tr("The project changed on disk outside Kestrine. Click to review and resolve."));
    connect(externalChangesButton_, &QToolButton::clicked, this,
            [this] { reviewExternalChanges(); });
    // The status bar becomes the parent of the button, which was created without one. It starts
    // hidden and appears only when a check, a reload or a merge leaves something to review.
    statusBar()->addPermanentWidget(externalChangesButton_);
    externalChangesButton_->hide();
}

QStringList MainWindow::watchedPaths() const
{
    return watcher_->directories() + watcher_->files();
}

bool MainWindow::isExternalChangeNoticeShown() const
{
    // isHidden reports the button's own state. isVisible would also be false whenever the window
    // itself is not on screen, even with the notice up.
    return !externalChangesButton_->isHidden();
}

void MainWindow::refreshWatchedPaths()
{
    // The list is rebuilt from nothing each time. QFileSystemWatcher stops watching a file once it
    // is removed or renamed, which is how many programs replace a file when saving, so without
    // this renewal later changes could go unnoticed. It also drops paths of a project opened
    // earlier.
    const QStringList watched = watchedPaths();
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    if (!workspace_->hasSaveLocation())
        return;
    if (workspace_->hasProjectFile()) {
        // The folder is watched along with the file, so a project file that is missing for the
        // moment is noticed when it comes back. The file itself can be added only while it exists.
        const QFileInfo file(workspace_->projectFilePath());
        watcher_->addPath(file.absolutePath());
        if (file.exists())
            watcher_->addPath(file.absoluteFilePath());
        return;
    }
    const QStringList files = app::projectFilesToWatch(workspace_->folderPath());
    if (!files.isEmpty())
        watcher_->addPaths(files);
}

void MainWindow::checkExternalChanges()
{
    if (!workspace_->hasSaveLocation())
        return;
    // Because the folder is watched too, a change to any neighbouring file ends up here. This test
    // ends such a check before the costlier comparison of the project's contents.
    if (workspace_->hasProjectFile() && !workspace_->projectFileChanged()) {
        refreshWatchedPaths();
        return;
    }
    // Text files and media are counted separately because only text can be merged. Either count
    // alone is enough to reload or to show the notice.
    const int texts = externalTextChanges(workspace_->reconcileWithDisk());
    const auto media = workspace_->externalBinaryChanges().changeCount();
    if (texts == 0 && media == 0) {
        externalChangesButton_->hide();
        refreshWatchedPaths();
    } else if (!workspace_->isModified()) {
        // Nothing is unsaved, so the disk's version can be loaded without asking. This branch does
        // not renew the watched paths because reloadFromDisk does so on both of its ways out.
        reloadFromDisk();
    } else {
        externalChangesButton_->show();
        refreshWatchedPaths();
    }
}

void MainWindow::reloadFromDisk()
{
    const core::ContentId document = currentDocument_;
    // A true result means that the reload failed. The selection and the views are then left as
    // they are, and the notice stays up so the user can start the review.
    if (workspace_->reload()) {
        externalChangesButton_->show();
        refreshWatchedPaths();
        return;
    }
    // The selection is cleared before the views are bound to the reloaded project, since its ids
    // may name objects that are gone. The document's id was copied above so it can be selected
    // again afterwards.
    currentCategory_ = {};
    currentEntity_ = {};
    currentDocument_ = {};
    rebindProject();
    externalChangesButton_->hide();
    if (!document.isNull()) {
        const QModelIndex index = documentModel_->indexForId(document);
        // The document may have been deleted on disk. Its index is then invalid and no document is
        // selected again.
        if (index.isValid()) {
            documentsTree_->expand(index.parent());
            documentsTree_->setCurrentIndex(index);
            documentsTree_->scrollTo(index);
        }
    }
    refreshWatchedPaths();
    showStatus(tr("Updated with external changes."), 5000);
}

void MainWindow::reviewExternalChanges()
{
    externalChangesButton_->hide();
    const QString title = tr("External Changes");
    if (!workspace_->hasSaveLocation()) {
        prompts_.information(title, tr("Save the project first, then Kestrine can check whether "
                                       "anything on disk changed outside the app."));
        return;
    }
    // Everything is worked out afresh, because the disk and the local edits may have changed since
    // the notice appeared. The branches below depend on three facts: which kinds of file changed,
    // whether any conflict, and whether there are unsaved edits.
    const std::vector<app::ReconcileEntry> entries = workspace_->reconcileWithDisk();
    const int texts = externalTextChanges(entries);
    const int media = int(workspace_->externalBinaryChanges().changeCount());
    const int conflicts = app::reconcileConflictCount(entries);
    const bool modified = workspace_->isModified();
    const QString path = workspace_->projectPath();

    if (texts == 0 && media == 0) {
        prompts_.information(title, tr("No external changes — the project on disk matches what "
                                       "you have open."));
    } else if (texts == 0 && !modified) {
        if (prompts_.question(title, tr("%n media file(s) in the project changed on disk (added, "
                                        "replaced, or removed by a co-author or sync client). "
                                        "Reload the project to use them?",
                                        nullptr, media))
            && openProjectAt(path))
            showStatus(tr("Reloaded the project with the updated media files."), 5000);
    } else if (texts == 0) {
        // With unsaved edits a reload would discard them, so this case only informs and leaves
        // saving or reopening to the user.
        prompts_.information(title, tr("%n media file(s) in the project changed on disk (added, "
                                       "replaced, or removed by a co-author or sync client). "
                                       "Save or reopen the project to use the updated assets.",
                                       nullptr, media));
    } else if (conflicts == 0 && !modified) {
        if (prompts_.question(title, tr("%n project file(s) changed outside Kestrine since you "
                                        "opened it, and you have no unsaved edits here. Load the "
                                        "on-disk version now?",
                                        nullptr, texts))
            && openProjectAt(path))
            showStatus(tr("Loaded the on-disk version of the project."), 5000);
    } else if (conflicts == 0) {
        const app::ReconcileChangeSet changes = app::reconcileChangeSet(entries);
        // A merge is offered only if the whole change set is valid and writes at least one file. A
        // set with nothing but deletions goes to the notice below and is not applied.
        if (changes.allValid && !changes.writes.isEmpty()) {
            mergeExternalChanges(texts);
        } else {
            prompts_.warning(
                title, tr("%n project file(s) changed outside Kestrine since you opened it.",
                          nullptr, texts)
                           + u"\n\n"_s
                           + tr("Reopen the project to load the on-disk version, or save to "
                                "keep yours. (This is a read-only heads-up so a sync client or "
                                "co-author's changes don't surprise you.)"));
        }
    } else {
        resolveExternalConflicts(entries);
    }
}

void MainWindow::mergeExternalChanges(int changedFiles)
{
    const QString title = tr("External Changes");
    if (!prompts_.question(title, tr("%n file(s) changed outside Kestrine and can be merged with "
                                     "your unsaved edits here. Merge and reload now? Your "
                                     "current project is backed up first.",
                                     nullptr, changedFiles)))
        return;
    backupProject(true);
    const QString path = workspace_->projectPath();

    // The disk may have moved on while the question was open: merge against what it holds
    // now. A single project file is merged in a fresh working folder unpacked from the file,
    // so that the merge starts from the file's own version, media included.
    std::unique_ptr<app::Workspace> fromFile;
    // A folder project is merged directly in its own folder. For a single project file this is
    // replaced by the freshly unpacked folder, and the file itself is written only at the end.
    QString folder = workspace_->folderPath();
    if (workspace_->hasProjectFile()) {
        auto opened = app::Workspace::open(path);
        if (!opened) {
            prompts_.warning(title, opened.error());
            externalChangesButton_->show();
            return;
        }
        fromFile = std::move(*opened);
        folder = fromFile->folderPath();
    }
    const std::vector<app::ReconcileEntry> entries = workspace_->reconcileWithDisk();
    const app::ReconcileApplyResult merge = app::applyReconcile(entries);
    // Holds the first error and stays empty while all goes well. Each later step runs only if
    // nothing has failed, so a merge that is not ok writes nothing, and a project file that
    // changed after it was unpacked is not merged from an outdated copy.
    std::optional<QString> failure;
    if (!merge.ok)
        failure = merge.error;
    else if (fromFile && fromFile->projectFileChanged())
        failure = tr("the project file changed again while merging");
    else
        failure = app::applyChangesToProjectFolder(folder, merge.writes, merge.deletions);
    if (!failure && fromFile) {
        // Asked a second time, right before the save, because applying the changes takes time in
        // which another program could write the file. Saving then would overwrite that newer
        // version with a merge that does not contain it.
        if (fromFile->projectFileChanged())
            failure = tr("the project file changed again while merging");
        else
            failure = app::saveProjectFile(folder, path);
    }
    if (failure) {
        // Nothing was adopted: the unsaved edits stay open here, and the notice stays up so
        // the review can be run again.
        prompts_.warning(title, tr("The external changes could not be merged (%1). Your "
                                   "unsaved edits are still open; your project was backed up "
                                   "first.")
                                    .arg(*failure));
        externalChangesButton_->show();
        refreshWatchedPaths();
        return;
    }
    // Lets go of the temporary workspace, which is no longer needed once the merged file is saved,
    // before the project is opened again from its path.
    fromFile.reset();
    openProjectAt(path);
    showStatus(tr("Merged external changes into the project."), 5000);
}

void MainWindow::resolveExternalConflicts(const std::vector<app::ReconcileEntry>& entries)
{
    const int conflicts = app::reconcileConflictCount(entries);
    const ConflictChoice choice = prompts_.conflicts(
        tr("The project changed outside Kestrine since you opened it."),
        tr("%n of them conflict with unsaved edits here and can't be merged automatically. Take "
           "the on-disk version (discarding your unsaved edits), or keep yours (your next save "
           "overwrites the on-disk changes)?",
           nullptr, conflicts));
    // Taking the disk's version discards the unsaved edits, so a backup is made before the project
    // is opened again. Keeping one's own version writes nothing yet: it only changes the base that
    // later comparisons use. Any other answer changes nothing.
    if (choice == ConflictChoice::TakeDisk) {
        backupProject(true);
        if (openProjectAt(workspace_->projectPath()))
            showStatus(tr("Loaded the on-disk version of the project."), 5000);
    } else if (choice == ConflictChoice::KeepMine) {
        // The user chose to overwrite what is on disk now; later changes still count.
        workspace_->adoptDiskAsBase();
        showStatus(tr("Keeping your version — your next save will overwrite the on-disk "
                      "changes."),
                   5000);
    }
}

} // namespace ks::desktop
