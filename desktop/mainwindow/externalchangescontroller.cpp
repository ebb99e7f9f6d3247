// Changes another program makes to the open project on disk (the MCP server, a sync client,
// version control): a debounced watch, a silent reload when nothing here is unsaved, and a
// review that merges the disk's changes with unsaved edits. Nothing here ever writes text
// computed from an older disk state over newer files: every merge is recomputed right before
// it is applied, and applied only when the merged project loads.

#include "desktop/mainwindow/externalchangescontroller.h"

#include "app/formats/objecttitle.h"
#include "app/storage/filerecord.h"
#include "app/storage/foldersnapshot.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectfolder.h"
#include "app/storage/reconcile.h"
#include "app/storage/workingcopy.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/externalchangesdialog.h"
#include "desktop/mainwindow/heldkeys.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QTextDocument>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QHash>
#include <QLabel>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <utility>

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

// What another program changed, by what it holds: the project settings, categories and
// objects by id (their names are looked up in the project once it holds the change), other
// files by name.
struct ChangedOnDisk
{
    bool settings = false;
    std::vector<core::ContentId> ids;
    QStringList files;
};

ChangedOnDisk changedOnDisk(const std::vector<app::ReconcileEntry>& entries)
{
    ChangedOnDisk changed;
    for (const app::ReconcileEntry& entry : entries) {
        switch (entry.status) {
        case ReconcileStatus::RemoteChanged:
        case ReconcileStatus::Merged:
        case ReconcileStatus::AddedRemotely:
        case ReconcileStatus::DeletedRemotely:
            break;
        default:
            continue;
        }
        const app::ProjectDataFile file = app::projectDataFileOf(entry.path);
        if (file.role == app::ProjectDataFile::Role::Settings)
            changed.settings = true;
        else if (!file.id.isNull())
            changed.ids.push_back(file.id);
        else
            changed.files.append(QFileInfo(entry.path).fileName());
    }
    return changed;
}

// The names of what changed as the writer knows them: “Chapter One”, the project settings.
// What the project no longer holds (deleted on disk) is only counted.
struct ChangedNames
{
    QStringList names;
    int unnamed = 0;
};

ChangedNames namesOf(const ChangedOnDisk& changed, const core::Project& project)
{
    ChangedNames named;
    if (changed.settings)
        named.names.append(ExternalChangesController::tr("the project settings"));
    for (const core::ContentId& id : changed.ids) {
        QString title;
        if (const core::ContentObject* object = project.find(id))
            title = app::objectTitle(object);
        else if (const core::Category* category = project.taxonomy().find(id))
            title = category->name();
        else {
            ++named.unnamed;
            continue;
        }
        const QString name = title.isEmpty() ? ExternalChangesController::tr("an untitled item")
                                             : ExternalChangesController::tr("“%1”").arg(title);
        if (!named.names.contains(name))
            named.names.append(name);
    }
    for (const QString& file : changed.files)
        if (!named.names.contains(file))
            named.names.append(file);
    return named;
}

// A sentence that names up to three things and counts the rest: one for each number of names
// shown (none to three), each with and without a count of more. Whole sentences, so that a
// translation puts the names where its grammar wants them.
struct ListSentences
{
    const char* forms[4][2];
};

constexpr const char* kContext = "ks::desktop::ExternalChangesController";

constexpr ListSentences savedTogether{{
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Saved, together with what changed outside Kestrine."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Saved, together with %n change(s) made outside Kestrine.")},
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Saved, together with what changed outside Kestrine: %1."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Saved, together with what changed outside Kestrine: %1 and %n more.")},
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Saved, together with what changed outside Kestrine: %1 and %2."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Saved, together with what changed outside Kestrine: %1, %2 and %n "
                         "more.")},
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Saved, together with what changed outside Kestrine: %1, %2 and %3."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Saved, together with what changed outside Kestrine: %1, %2, %3 and "
                         "%n more.")},
}};

constexpr ListSentences mergedInto{{
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Merged external changes into the project."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Merged %n external change(s) into the project.")},
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Merged external changes into the project: %1."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Merged external changes into the project: %1 and %n more.")},
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Merged external changes into the project: %1 and %2."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Merged external changes into the project: %1, %2 and %n more.")},
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Merged external changes into the project: %1, %2 and %3."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Merged external changes into the project: %1, %2, %3 and %n more.")},
}};

constexpr ListSentences notSavedOverlapping{{
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Not saved: what you changed also changed on disk. Choose what to keep "
                       "under “External changes — Review…”."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Not saved: %n of your changes also changed on disk. Choose what to "
                         "keep under “External changes — Review…”.")},
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Not saved: %1 changed on disk where you changed it too. Choose what to "
                       "keep under “External changes — Review…”."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Not saved: %1 and %n more changed on disk where you changed them too. "
                         "Choose what to keep under “External changes — Review…”.")},
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Not saved: %1 and %2 changed on disk where you changed them too. Choose "
                       "what to keep under “External changes — Review…”."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Not saved: %1, %2 and %n more changed on disk where you changed them "
                         "too. Choose what to keep under “External changes — Review…”.")},
    {QT_TRANSLATE_NOOP("ks::desktop::ExternalChangesController",
                       "Not saved: %1, %2 and %3 changed on disk where you changed them too. "
                       "Choose what to keep under “External changes — Review…”."),
     QT_TRANSLATE_N_NOOP("ks::desktop::ExternalChangesController",
                         "Not saved: %1, %2, %3 and %n more changed on disk where you changed "
                         "them too. Choose what to keep under “External changes — Review…”.")},
}};

QString listSentence(const ListSentences& sentences, const ChangedNames& changed)
{
    const QStringList& names = changed.names;
    const qsizetype shown = std::min<qsizetype>(names.size(), 3);
    const int more = changed.unnamed + int(names.size() - shown);
    const QString text = QCoreApplication::translate(
        kContext, sentences.forms[shown][more > 0 ? 1 : 0], nullptr, more > 0 ? more : -1);
    // In one pass: a title may hold a "%2" of its own.
    switch (shown) {
    case 0:
        return text;
    case 1:
        return text.arg(names[0]);
    case 2:
        return text.arg(names[0], names[1]);
    default:
        return text.arg(names[0], names[1], names[2]);
    }
}

// “Chapter One — body”, “Aria Sunwell — Description”: where both sides changed the same text.
ChangedNames conflictNames(const std::vector<app::MergeConflict>& conflicts)
{
    ChangedNames named;
    for (const app::MergeConflict& conflict : conflicts) {
        const QString heading = ExternalChangesController::tr("“%1”").arg(conflict.heading());
        if (!named.names.contains(heading))
            named.names.append(heading);
    }
    return named;
}


} // namespace

ExternalChangesController::ExternalChangesController(WindowContext& windowContext)
    : WindowController(windowContext)
{
    watcher_ = new QFileSystemWatcher(this);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(debounceMs);
    // Every notification restarts the wait, up to a limit, so a save that rewrites many files
    // is one check.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { noteChange(); });
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { noteChange(); });
    connect(timer_, &QTimer::timeout, this, [this] {
        // Half a save is not looked at: the rest of it comes once its file is written.
        if (saveUnderWay() && firstChange_.isValid() && firstChange_.elapsed() < longestWaitMs) {
            noteChange();
            return;
        }
        firstChange_.invalidate();
        writesUnderWay_.clear();
        // A project file that changed is read beside the window first: mapped, indexed and
        // hashed there, it no longer holds the window for seconds when it is large, and the
        // check that follows reads only the members that changed.
        if (!context().session->isOpening() && !context().session->isReplacing()
            && workspace().projectFileCheckNeedsScan())
            scanProjectFile();
        else
            checkExternalChanges();
    });

    noticeButton_ = new QToolButton;
    noticeButton_->setAutoRaise(true);
    noticeButton_->setText(tr("External changes — Review…"));
    noticeButton_->setToolTip(
        tr("The project changed on disk outside Kestrine. Click to review and resolve."));
    connect(noticeButton_, &QToolButton::clicked, this, [this] { reviewExternalChanges(); });
    noticeButton_->hide();

    addAction(u"file.externalChanges"_s, tr("Check for E&xternal Changes…"),
              tr("See whether a sync client, a co-author, or version control changed the "
                 "project on disk since you opened it"),
              [this] { reviewExternalChanges(); });

    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, [this] { saveAgain(); });

    // A save still to be tried again is the old project's: the new one starts afresh.
    const auto noRetry = [this] {
        retry_->stop();
        retryDelayMs_ = firstRetryMs;
    };
    connect(windowContext.session, &ProjectSession::projectReplaced, this, [this, noRetry] {
        noticeButton_->hide();
        noRetry();
        refreshWatchedPaths();
    });
    connect(windowContext.session, &ProjectSession::projectSaved, this, [this, noRetry] {
        noRetry();
        refreshWatchedPaths();
        // The save may have taken in what the notice announced (a project file's save merges
        // it), or left nothing unsaved beside it to wait for: looked at again at once, the
        // change is taken in and the notice goes, or the notice stays for what still waits.
        if (isNoticeShown())
            timer_->start(0);
    });
}

ExternalChangesController::~ExternalChangesController()
{
    // Before the watch closes the descriptor it listens to.
    stopWatchingFolder();
}

QStringList ExternalChangesController::watchedPaths() const
{
    QStringList paths = watcher_->directories() + watcher_->files();
    if (folderWatch_.isActive())
        paths.prepend(watchedFolder_);
    return paths;
}

bool ExternalChangesController::watchFolder(const QString& folder)
{
    if (folderWatch_.isActive() && watchedFolder_ == folder)
        return true;
    stopWatchingFolder();
    // A project coming in may bring its watch, started where it was read.
    const auto& started = context().session->readAlongside().folderWatch;
    if (started && started->isActive() && started->folder() == folder)
        folderWatch_ = std::move(*started);
    else if (!folderWatch_.start(folder))
        return false;
    watchedFolder_ = folder;
    folderNotifier_ =
        new QSocketNotifier(folderWatch_.descriptor(), QSocketNotifier::Read, this);
    connect(folderNotifier_, &QSocketNotifier::activated, this, [this] { onFolderEvents(); });
    return true;
}

void ExternalChangesController::stopWatchingFolder()
{
    // Possibly from inside the notifier's own signal: disabled at once, deleted later.
    if (folderNotifier_) {
        folderNotifier_->setEnabled(false);
        folderNotifier_->deleteLater();
        folderNotifier_ = nullptr;
    }
    folderWatch_.stop();
    watchedFolder_.clear();
    writesUnderWay_.clear();
}

void ExternalChangesController::onFolderEvents()
{
    const int before = folderWatch_.descriptor();
    // Read now, or the descriptor stays readable; what changed is the check's to find, once
    // the writes begun are done.
    const app::FolderWatch::Events events = folderWatch_.take();
    for (const QByteArray& path : events.paths) {
        const qsizetype slash = path.lastIndexOf('/');
        const char* name = path.constData() + slash + 1;
        if (app::isTextBeingWrittenName(name, std::size_t(path.size() - slash - 1)))
            writesUnderWay_.insert(path);
    }
    if (folderWatch_.descriptor() != before) {
        // Events were lost and the watch started afresh, on another descriptor (or none).
        const QString folder = watchedFolder_;
        stopWatchingFolder();
        if (!watchFolder(folder))
            refreshWatchedPaths();
    }
    noteChange();
}

void ExternalChangesController::noteChange()
{
    if (!firstChange_.isValid())
        firstChange_.start();
    const qint64 left = longestWaitMs - firstChange_.elapsed();
    timer_->start(int(std::clamp<qint64>(left, 0, quietMs())));
}

int ExternalChangesController::quietMs() const
{
    // A project file is replaced whole, by a rename.
    return folderWatch_.isActive() || workspace().hasProjectFile() ? debounceMs
                                                                    : blindDebounceMs;
}

bool ExternalChangesController::saveUnderWay()
{
    if (watchedFolder_.isEmpty()) {
        writesUnderWay_.clear();
        return false;
    }
    const QDir folder(watchedFolder_);
    erase_if(writesUnderWay_, [&folder](const QByteArray& path) {
        return !QFileInfo::exists(folder.filePath(QFile::decodeName(path)));
    });
    return !writesUnderWay_.isEmpty();
}

bool ExternalChangesController::isNoticeShown() const
{
    return !noticeButton_->isHidden();
}

void ExternalChangesController::refreshWatchedPaths()
{
    const QStringList watched = watcher_->directories() + watcher_->files();
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    if (!workspace().hasSaveLocation() || workspace().hasProjectFile())
        stopWatchingFolder();
    if (!workspace().hasSaveLocation())
        return;
    if (workspace().hasProjectFile()) {
        const QFileInfo file(workspace().projectFilePath());
        watcher_->addPath(file.absolutePath());
        if (file.exists())
            watcher_->addPath(file.absoluteFilePath());
        return;
    }
    if (watchFolder(workspace().folderPath()))
        return;
    const QStringList files = app::projectFilesToWatch(workspace().folderPath());
    if (!files.isEmpty())
        watcher_->addPaths(files);
}

void ExternalChangesController::checkExternalChanges()
{
    if (!workspace().hasSaveLocation())
        return;
    // The open project is about to be replaced, or is being replaced (a view may turn the
    // event loop meanwhile): what changed on its disk is looked at again once the window
    // knows whether it keeps it.
    if (context().session->isOpening() || context().session->isReplacing()) {
        timer_->start(quietMs());
        return;
    }
    // A save is about to merge what changed, read beside the window: compared now, it would
    // be merged twice, the second time on the window's thread. Looked at again after it.
    if (context().services.mergeReadingAhead()) {
        timer_->start(quietMs());
        return;
    }
    if (workspace().hasProjectFile() && !workspace().projectFileChanged()) {
        // The file is as this window last saved or read it: nothing on disk waits.
        noticeButton_->hide();
        refreshWatchedPaths();
        return;
    }
    // What the writer is typing in a panel's field (an Inspector field, a footnote) is not in
    // the project yet: written in first, it is an unsaved edit like any other. Taken in under
    // the field instead, another program's change to the same value would be merged by the
    // field as it commits, where the writer's words win without a word about the other's;
    // this way an overlap is put to the writer when they save, and nothing is dropped unseen.
    panels().commitFieldEdits();
    // While a Save As writes the project elsewhere, the writer asked for a save: what changed
    // is merged with their unsaved edits as that save would merge it, for the new file.
    if (workspace().isModified() && workspace().isSavingElsewhere()) {
        takeInWhileSavingElsewhere();
        if (!workspace().hasExternalChange()
            && !workspace().externalBinaryChanges().hasChanges()) {
            noticeButton_->hide();
            refreshWatchedPaths();
            return;
        }
    }
    // With nothing unsaved here, what changed is taken in file by file, at the cost of those
    // files; the views re-read as after an edit. Whatever that cannot take in (categories,
    // media, a malformed file, settings changed on both sides) goes the way below.
    if (!workspace().isModified()) {
        const app::Workspace::Adoption adoption = workspace().adoptExternalChanges();
        const bool current = adoption.outcome == app::Workspace::AdoptOutcome::Current
                          || adoption.outcome == app::Workspace::AdoptOutcome::Adopted;
        if (current && !workspace().externalBinaryChanges().hasChanges()) {
            noticeButton_->hide();
            refreshWatchedPaths();
            if (adoption.outcome == app::Workspace::AdoptOutcome::Adopted) {
                context().session->noteObjectsChanged(adoption.objects, adoption.settings);
                // The view being typed in re-reads too: it holds no unsaved text, and it
                // must not go on from the text the other program replaced.
                context().session->flushEdits(true);
                showStatus(tr("Updated with external changes."));
            }
            return;
        }
    }
    // Whether anything waits, at the cost of what another program changed: what only the
    // writer changed here (a sheet of millions of cells just imported) is not written out.
    const int texts = externalTextChanges(workspace().reconcileOutsideChanges());
    const auto media = workspace().externalBinaryChanges().changeCount();
    // What the other views hold unwritten (a spreadsheet cell being edited) is not in the
    // project yet, and reading the project again would drop it: written in first, it makes
    // the project modified, and the change on disk waits to be merged with it.
    if ((texts != 0 || media != 0) && !workspace().isModified())
        panels().commitOpenEditors();
    if (texts == 0 && media == 0) {
        noticeButton_->hide();
        refreshWatchedPaths();
    } else if (!workspace().isModified()) {
        reloadFromDisk();
    } else {
        noticeButton_->show();
        refreshWatchedPaths();
    }
}

void ExternalChangesController::takeInWhileSavingElsewhere()
{
    if (!workspace().isSavingElsewhere() || context().session->isOpening()
        || context().session->isReplacing())
        return;
    // The editor's words go into the project first: merged there, not read over.
    panels().commitOpenEditors();
    const app::Workspace::Adoption adoption = workspace().adoptExternalChanges();
    if (adoption.outcome != app::Workspace::AdoptOutcome::Adopted)
        return;
    context().session->noteObjectsChanged(adoption.objects, adoption.settings);
    // Before the next key reaches the editor: it goes on from the merged text.
    context().session->flushEdits(true);
    showStatus(tr("Updated with external changes."));
}

void ExternalChangesController::scanProjectFile(std::function<void()> then)
{
    const bool check = !then;
    if (then)
        afterScan_.push_back(std::move(then));
    if (scanning_) {
        checkAskedWhileScanning_ = checkAskedWhileScanning_ || check;
        return;
    }
    // One read at a time, on a thread of its own: a pool shared with other work could keep
    // it waiting behind them.
    static QThreadPool* const thread = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        return pool;
    }();
    scanning_ = true;
    checkAskedWhileScanning_ = false;
    const QString path = workspace().projectFilePath();
    const std::uint64_t generation = workspace().projectGeneration();
    // Handed over through a holder of its own rather than as the future's result, which the
    // future would keep: the last hold on a scan is let go of beside the window.
    auto scanned = std::make_shared<std::shared_ptr<const app::ProjectFileScan>>();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path, generation,
                                                           scanned] {
        watcher->deleteLater();
        scanning_ = false;
        const bool askedAgain = std::exchange(checkAskedWhileScanning_, false);
        const auto waiting = std::exchange(afterScan_, {});
        // Another project, or the same one read or saved anew meanwhile: checked afresh.
        if (workspace().projectFilePath() != path || workspace().projectGeneration() != generation
            || !workspace().holdProjectFileScan(std::exchange(*scanned, nullptr))) {
            app::releaseBeside(std::exchange(*scanned, nullptr));
            if (workspace().projectFilePath() == path)
                for (const auto& next : waiting)
                    next();
            if (waiting.empty() || askedAgain)
                timer_->start(0);
            return;
        }
        {
            // A save waiting for the read lets go of it once it has taken in what was read
            // (saveMerging): what it asks the writer after that must see the file as it is by
            // then, not as it was read.
            const auto release = qScopeGuard([this] { workspace().releaseProjectFileScan(); });
            if (waiting.empty())
                checkExternalChanges();
            for (const auto& next : waiting)
                next();
        }
        settleWhenHashed();
        // What the file became while it was read is read next.
        if (askedAgain)
            timer_->start(0);
    });
    watcher->setFuture(QtConcurrent::run(
        thread, [scan = workspace().projectFileScanner(), scanned] { *scanned = scan(); }));
}

void ExternalChangesController::settleWhenHashed()
{
    const std::shared_future<QString> coming = workspace().fileSha256Coming();
    if (!coming.valid())
        return;
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // Whatever came since (another take-in, a save, another project) settles it the
        // same way or needs nothing: nothing here waits for a hash still being taken.
        workspace().settleFileSha256();
    });
    watcher->setFuture(QtConcurrent::run([coming] { coming.wait(); }));
}

void ExternalChangesController::reloadFromDisk()
{
    // A reload is a replacement: the views and the watch move over through the session. The
    // workspace stays the same object, since the check may come while a panel's question is
    // open and that panel holds it.
    ProjectReading reading;
    reading.inPlace = true;
    reading.adopted = [this] { showStatus(tr("Updated with external changes.")); };
    reading.failed = [this](const QString&) {
        noticeButton_->show();
        refreshWatchedPaths();
    };
    reopenWhereTheWriterWas(std::move(reading));
}

void ExternalChangesController::reviewExternalChanges()
{
    // The open project is about to be replaced by the one being read.
    if (context().session->isOpening())
        return;
    noticeButton_->hide();
    const QString title = tr("External Changes");
    if (!workspace().hasSaveLocation()) {
        prompts().information(title, tr("Save the project first, then Kestrine can check whether "
                                       "anything on disk changed outside the app."));
        return;
    }
    // Text typed since the editors last wrote into the model is part of "mine": without it
    // the merge would reload over it and the backup taken first would not hold it.
    panels().commitOpenEditors();
    const std::vector<app::ReconcileEntry> entries = workspace().reconcileWithDisk();
    const int texts = externalTextChanges(entries);
    const int media = int(workspace().externalBinaryChanges().changeCount());
    const int conflicts = app::reconcileConflictCount(entries);
    const bool modified = workspace().isModified();
    // Each road that takes the disk's version says so once it is in.
    const auto reopenSaying = [this](const QString& status) {
        ProjectReading reading;
        reading.adopted = [this, status] { showStatus(status); };
        services().reopenProject(std::move(reading));
    };

    if (texts == 0 && media == 0) {
        prompts().information(title, tr("No external changes — the project on disk matches what "
                                       "you have open."));
    } else if (texts == 0 && !modified) {
        if (prompts().question(title, tr("%n media file(s) in the project changed on disk (added, "
                                        "replaced, or removed by a co-author or sync client). "
                                        "Reload the project to use them?",
                                        nullptr, media)))
            reopenSaying(tr("Reloaded the project with the updated media files."));
    } else if (texts == 0) {
        prompts().information(title, tr("%n media file(s) in the project changed on disk (added, "
                                       "replaced, or removed by a co-author or sync client). "
                                       "Save or reopen the project to use the updated assets.",
                                       nullptr, media));
    } else if (conflicts == 0 && !modified) {
        if (prompts().question(title, tr("%n project file(s) changed outside Kestrine since you "
                                        "opened it, and you have no unsaved edits here. Load the "
                                        "on-disk version now?",
                                        nullptr, texts)))
            reopenSaying(tr("Loaded the on-disk version of the project."));
    } else if (conflicts == 0) {
        const app::ReconcileChangeSet changes = app::reconcileChangeSet(entries);
        // A change on disk that only removes files is not taken in from here: the writer's
        // open work would lose those objects without having seen them go.
        const bool bringsText = std::any_of(
            entries.begin(), entries.end(), [](const app::ReconcileEntry& entry) {
                return entry.status == ReconcileStatus::RemoteChanged
                       || entry.status == ReconcileStatus::Merged
                       || entry.status == ReconcileStatus::AddedRemotely;
            });
        if (changes.allValid && bringsText) {
            // The writer asked for this review: they say whether the merge, which reads
            // the project anew, happens now.
            if (!prompts().question(
                    title, tr("%n file(s) changed outside Kestrine and can be merged with your "
                              "unsaved edits here. Merge and reload now? Your current project "
                              "is backed up first.",
                              nullptr, texts)))
                return;
            const ChangedOnDisk changed = changedOnDisk(entries);
            mergeExternalChanges(
                [this, changed](const MergeOutcome&) {
                    return listSentence(mergedInto, namesOf(changed, project()));
                },
                true);
        } else {
            prompts().warning(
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

bool ExternalChangesController::saveMergingOutsideChanges(bool ask)
{
    return saveMerging(ask, 0);
}

bool ExternalChangesController::saveMerging(bool ask, int firstAttempt)
{
    if (context().session->isOpening())
        return false;
    // A project file another program rewrote is read beside the window first (mapped,
    // indexed and hashed there, seconds on a large project), as the check reads it: the
    // rounds below then read only the members that changed.
    if (workspace().hasProjectFile() && workspace().projectFileCheckNeedsScan()) {
        showStatus(tr("Saving “%1”… reading what changed on disk")
                       .arg(QFileInfo(workspace().projectPath()).fileName()),
                   0);
        scanProjectFile([this, ask, firstAttempt] {
            if (workspace().isModified() && !context().session->isOpening())
                saveMerging(ask, firstAttempt);
        });
        return true;
    }
    panels().commitOpenEditors();
    // A save that ends here unsaved, not to be tried again, gives up the record it wrote of
    // its edits; one tried again keeps it, and so does one whose merge is being written and
    // read back, which lets it go with the workspace it replaces, and one being packed, whose
    // record stands for its edits until it is done.
    auto unfinished = qScopeGuard([this] {
        if (!retry_->isActive() && !context().session->isOpening()
            && !workspace().isPacking())
            workspace().dropSaveRecord();
    });
    // What the other program changed, as the rounds below take it in: named once saved.
    ChangedOnDisk taken;
    QString failure;
    for (int attempt = firstAttempt; attempt < mergeAttempts; ++attempt) {
        // In memory, file by file, like an edit: only the files the other program wrote are
        // read, each merged with what was changed here. The window is never held, and the
        // project, its history and the views stay the same objects.
        const app::Workspace::Adoption adoption = workspace().adoptExternalChanges();
        // The file read beside the window for this round is taken in (whatever came since is
        // the next round's): from here on, a question to the writer or the pack sees the file
        // as it is by then.
        workspace().releaseProjectFileScan();
        if (adoption.outcome == app::Workspace::AdoptOutcome::Refused) {
            if (!adoption.conflicts.empty()) {
                return settleOverlaps(
                    workspace().reconcileWithDisk(),
                    listSentence(notSavedOverlapping, conflictNames(adoption.conflicts)), ask,
                    attempt);
            }
            // A file caught half written, or an edit under way: later, it may be whole.
            saveLater(adoption.error);
            return false;
        }
        // A project file that holds, member by member, what this window last saved or read
        // (another program wrote it again unchanged) has nothing to merge: only the save is
        // left, packed beside the window like any other.
        const bool fileAsKnown = adoption.outcome == app::Workspace::AdoptOutcome::Current
                                 && workspace().hasProjectFile();
        if (adoption.outcome == app::Workspace::AdoptOutcome::Adopted) {
            taken.settings = taken.settings || adoption.settings;
            taken.ids.insert(taken.ids.end(), adoption.objects.begin(), adoption.objects.end());
            context().session->noteObjectsChanged(adoption.objects, adoption.settings);
            // Now, before the next key reaches the editor: it goes on from the merged text,
            // never from the text it showed before, which its next commit would drop. The
            // view being typed in re-reads too (its field was written in above, and it keeps
            // the keyboard where it was): left alone, it would show the values the other
            // program replaced until the writer leaves it.
            context().session->flushEdits(true);
        } else if (!fileAsKnown) {
            // What cannot be taken in file by file (a category, a project file whose members
            // are not known), or what the save met and the file watch has yet to tell of:
            // merged with the project as a whole, still in memory, and the writer put back
            // where they were.
            const std::vector<app::ReconcileEntry> entries = workspace().reconcileWithDisk();
            const ChangedOnDisk changed = changedOnDisk(entries);
            const WriterPlace place = writerPlace();
            const app::Workspace::DiskMerge merge = context().session->mergeWithDisk();
            if (!merge.conflicts.empty()) {
                return settleOverlaps(entries,
                                      listSentence(notSavedOverlapping,
                                                   conflictNames(merge.conflicts)),
                                      ask, attempt);
            }
            if (!merge.merged) {
                // The disk moved on while it was read: another round.
                failure = merge.error;
                continue;
            }
            returnTo(place);
            taken.settings = taken.settings || changed.settings;
            taken.ids.insert(taken.ids.end(), changed.ids.begin(), changed.ids.end());
            taken.files.append(changed.files);
        }
        // A project file is packed beside the window, as Ctrl+S packs it: the window answers
        // while the whole file is written, and a change the pack meets starts the next round.
        const QString saved = listSentence(savedTogether, namesOf(taken, project()));
        const bool packing = context().services.packBeside(
            [this, ask, saved, attempt](const std::optional<QString>& error) {
                takeMergedPack(error, ask, saved, attempt);
            });
        if (packing) {
            unfinished.dismiss(); // the pack's record stands for its edits until it is done
            return true;
        }
        // The file moved on again meanwhile (an agent packing call after call): another
        // round, its file read beside the window too, rather than a save here that reads
        // the whole file and then waits on the window's thread for the other's turn to end.
        if (workspace().hasProjectFile() && attempt + 1 < mergeAttempts
            && workspace().projectFileChanged()) {
            unfinished.dismiss(); // the next round's save stands for the edits
            return saveMerging(ask, attempt + 1);
        }
        // A save of the window's own still packing (one asked for meanwhile): this one follows
        // it, rather than waiting for it here.
        if (workspace().hasProjectFile() && workspace().isPacking()) {
            unfinished.dismiss();
            QTimer::singleShot(50, this, [this, ask, attempt] {
                if (workspace().isModified() && !context().session->isOpening())
                    saveMerging(ask, attempt);
            });
            return true;
        }
        const auto error = workspace().save();
        if (!error) {
            context().session->noteSaved();
            showStatus(saved);
            return true;
        }
        if (!workspace().lastSaveMetOutsideChange()) {
            // The disk refused the write itself (full, read-only): no other program to wait
            // for.
            if (ask) {
                const KeysBeforeDialog typing(window());
                prompts().warning(tr("Save Failed"), *error);
            } else {
                showStatus(tr("Not saved: %1").arg(*error));
            }
            return false;
        }
        failure = *error;
    }
    saveLater(failure);
    return false;
}

void ExternalChangesController::takeMergedPack(const std::optional<QString>& error, bool ask,
                                               const QString& saved, int attempt)
{
    if (!error) {
        context().session->noteSaved();
        showStatus(saved);
        return;
    }
    if (!workspace().lastSaveMetOutsideChange()) {
        // The disk refused the write itself; the pack gave up its record already.
        if (ask) {
            // The pack ended while the writer went on typing.
            const KeysBeforeDialog typing(window());
            prompts().warning(tr("Save Failed"), *error);
        } else {
            showStatus(tr("Not saved: %1").arg(*error));
        }
        return;
    }
    // Another program changed the file while it was packed: its change is taken in too.
    if (attempt + 1 < mergeAttempts) {
        saveMerging(ask, attempt + 1);
        return;
    }
    saveLater(*error);
}

bool ExternalChangesController::saveBesideTheWindow(const SaveDone& done)
{
    // A project file is packed beside the window, as Ctrl+S packs it; what the pack cannot
    // take (a folder, a project changed everywhere) is saved here, as Ctrl+S saves it.
    if (context().services.packBeside(done))
        return true;
    done(workspace().save());
    return false;
}

bool ExternalChangesController::settleOverlaps(const std::vector<app::ReconcileEntry>& entries,
                                               const QString& notSaved, bool ask, int attempt)
{
    if (!ask) {
        // Nobody asked for this save: the choice waits for the writer.
        noticeButton_->show();
        showStatus(notSaved, 0);
        return false;
    }
    if (entries.empty()) {
        saveLater(tr("the project on disk cannot be read right now"));
        return false;
    }
    {
        // The writer pressed Ctrl+S and went on typing: the review, and any box its choices
        // bring up, leave what was typed before they showed to the text.
        const KeysBeforeDialog typing(window());
        if (!resolveExternalConflicts(entries))
            return false;
    }
    // What was chosen is on disk and being read back.
    if (context().session->isOpening())
        return true;
    // Keeping this window's version of everything leaves it to be saved, as asked; another
    // program's change met meanwhile is merged in as any save merges it.
    if (workspace().isModified() && !workspace().hasExternalChange()) {
        const bool packing =
            saveBesideTheWindow([this, attempt](const std::optional<QString>& error) {
                if (error)
                    takeMergedPack(error, true, QString(), attempt);
                else
                    context().session->noteSaved();
            });
        if (packing)
            return true;
    }
    return !workspace().isModified();
}

void ExternalChangesController::saveLater(const QString& reason)
{
    // In the status bar, never in a box: the writer may be typing, and a box would take the
    // keys. The edits stay open, the project modified, and the save is tried again.
    showStatus(tr("Not saved yet (%1). Your edits are still open here, and saving is tried "
                  "again in a moment.")
                   .arg(reason),
               0);
    retry_->start(retryDelayMs_);
    retryDelayMs_ = std::min(retryDelayMs_ * 2, lastRetryMs);
}

void ExternalChangesController::saveAgain()
{
    if (!workspace().isModified() || !workspace().hasSaveLocation())
        return;
    // The project being read, or a save of it under way, goes first: this one waits its turn.
    if (context().session->isOpening() || workspace().isPacking()) {
        retry_->start(retryDelayMs_);
        return;
    }
    panels().commitOpenEditors();
    // A project file another program wrote since is taken in first, rather than met by a
    // save made here only to fail; the merge is packed beside the window too.
    if (workspace().projectFileChanged()) {
        saveMergingOutsideChanges(false);
        return;
    }
    saveBesideTheWindow([this](const std::optional<QString>& error) {
        if (!error) {
            context().session->noteSaved();
            showStatus(tr("Saved."));
        } else if (workspace().lastSaveMetOutsideChange()) {
            saveMergingOutsideChanges(false);
        } else {
            saveLater(*error);
        }
    });
}

bool ExternalChangesController::goOnWithoutBackup()
{
    return prompts().askDefaultNo(
        tr("External Changes"),
        tr("Your project could not be backed up first. Go on without a backup?"));
}

ExternalChangesController::MergeBackups ExternalChangesController::backupsFirst(bool disk) const
{
    // Taken now, made on the worker before anything is written: on a large project writing
    // the archive takes seconds the window spends painting.
    return {services().backupTask(), disk ? services().diskBackupTask() : BackupTask()};
}

bool ExternalChangesController::mergeExternalChanges(const MergeStatus& status, bool ask)
{
    // Nothing overlaps, so there is nothing to ask: the backup holds the project as it was
    // open here, should the merge be unwelcome. Without one, the writer decides.
    // The disk may have moved on since the comparison: merge against what it holds now.
    return applyToDisk(
        [](const std::vector<app::ReconcileEntry>& now)
            -> std::expected<MergedFiles, PlanRefusal> {
            app::ReconcileApplyResult merge = app::applyReconcile(now);
            if (!merge.ok)
                return std::unexpected(PlanRefusal{merge.error, {}});
            return MergedFiles{std::move(merge.writes), std::move(merge.deletions)};
        },
        status, statusTimeoutMs, backupsFirst(false), ask, MergeOutcome());
}

bool ExternalChangesController::resolveExternalConflicts(
    const std::vector<app::ReconcileEntry>& entries, const ExternalChangesDialog::Answers& earlier)
{
    const app::ReconcileChangeSet changes = app::reconcileChangeSet(entries);
    if (!changes.allValid)
        return resolveWholeProject(entries);

    // Everything that does not overlap is merged from both sides; the writer chooses only
    // where both changed the same text.
    auto* const review = new ExternalChangesDialog(entries, window());
    // The writer presses Apply and types on: those keys are the text's.
    const KeysAfterAnswer typingOn(window(), review);
    ExternalChangesDialog& dialog = *review;
    dialog.giveAnswers(earlier);
    if (runDialog(dialog) != QDialog::Accepted)
        return false;
    const ExternalChangesDialog::Answers answers = dialog.answers();
    const QDateTime at = dialog.versionTime();
    // Another program may have written meanwhile (an agent saves every few moments): what
    // it wrote is merged in like any other outside change, and the choices are applied to
    // the same conflicts found again, or to what the writer settled where the other program
    // only went on beside it. Only a change that overlaps what the answers settled, or a new
    // overlap, is put to the writer again, with the answers given so far.
    const std::vector<app::ReconcileEntry> now = workspace().reconcileWithDisk();
    if (!now.empty() && !ExternalChangesDialog::resolve(now, answers, at, entries))
        return resolveExternalConflicts(now, answers);

    const bool dropsDisk = dialog.dropsOtherValuesOnDisk();
    // What the merge settled, filled each time it is planned: the status bar names it.
    auto settled = std::make_shared<ExternalChangesDialog::Resolution>();
    const auto status = [settled](const MergeOutcome& outcome) {
        QString status = tr("Resolved external changes and reloaded the project.");
        QStringList kept;
        for (const ExternalChangesDialog::KeptVersion& version : settled->versions)
            kept.append(tr("“%1” has the version “%2”").arg(version.title, version.label));
        if (!kept.isEmpty())
            status += u' ' + tr("What you did not keep: %1.").arg(kept.join(u"; "_s));
        if (settled->dropsMine && !outcome.backup.isEmpty())
            status += u' '
                      + tr("Your other values are in the backup %1.")
                            .arg(QDir::toNativeSeparators(outcome.backup));
        if (!outcome.diskBackup.isEmpty())
            status += u' '
                      + tr("The other values on disk are in the backup %1.")
                            .arg(QDir::toNativeSeparators(outcome.diskBackup));
        return status;
    };
    const MergePlan plan = [this, answers, at, settled, shown = entries](
                               const std::vector<app::ReconcileEntry>& current)
        -> std::expected<MergedFiles, PlanRefusal> {
        // Nothing to compare means the disk cannot be read now: applying nothing would read
        // the disk's version over the writer's edits.
        if (current.empty())
            return std::unexpected(
                PlanRefusal{tr("the project on disk cannot be read right now"), {}});
        const app::ReconcileChangeSet automatic = app::reconcileChangeSet(current);
        if (!automatic.allValid)
            return std::unexpected(
                PlanRefusal{tr("a file merged with what changed on disk would not be valid"), {}});
        auto resolution = ExternalChangesDialog::resolve(current, answers, at, shown);
        if (!resolution)
            return std::unexpected(PlanRefusal{{}, [this, answers] {
                return resolveExternalConflicts(workspace().reconcileWithDisk(), answers);
            }});
        *settled = *resolution;
        MergedFiles files{resolution->writes, automatic.deletions};
        for (const QString& path : resolution->deletions)
            files.deletions.push_back(path);
        return files;
    };
    return applyToDisk(plan, status, 0, backupsFirst(dropsDisk), true, MergeOutcome());
}

bool ExternalChangesController::resolveWholeProject(
    const std::vector<app::ReconcileEntry>& entries)
{
    // A merged file that would not parse cannot be offered conflict by conflict.
    const int conflicts = app::reconcileConflictCount(entries);
    const ConflictChoice choice = prompts().conflicts(
        tr("The project changed outside Kestrine since you opened it."),
        tr("%n of them conflict with unsaved edits here and can't be merged automatically. Take "
           "the on-disk version (discarding your unsaved edits), or keep yours (your next save "
           "overwrites the on-disk changes)?",
           nullptr, conflicts));
    if (choice == ConflictChoice::Cancel)
        return false;
    const bool takeDisk = choice == ConflictChoice::TakeDisk;
    // The texts of the documents both sides changed, from the side that is not kept: each
    // becomes a version of its document.
    const QDateTime at = QDateTime::currentDateTime();
    const QString label = setAsideVersionLabel(!takeDisk, at);
    std::vector<std::pair<core::ContentId, QString>> setAside;
    for (const app::ReconcileEntry& entry : entries) {
        const app::ProjectDataFile file = app::projectDataFileOf(entry.path);
        if (!app::isReconcileConflict(entry) || file.role != app::ProjectDataFile::Role::Object)
            continue;
        const auto local = app::objectFromFileBytes(entry.localText.toUtf8(), entry.path).object;
        const auto remote = app::objectFromFileBytes(entry.remoteText.toUtf8(), entry.path).object;
        const auto document = [](const std::unique_ptr<core::ContentObject>& object) {
            return object && object->kind() == core::ObjectKind::Document
                       ? static_cast<const core::Document*>(object.get())
                       : nullptr;
        };
        const core::Document* dropped = document(takeDisk ? local : remote);
        const core::Document* kept = document(takeDisk ? remote : local);
        if (!dropped || !kept || dropped->body() == kept->body())
            continue;
        setAside.emplace_back(file.id, dropped->body());
    }
    // Once the version kept is the open one.
    const auto keepTheOtherTexts = [this, takeDisk, label, at, setAside] {
        QStringList titles;
        for (const auto& [id, body] : setAside) {
            auto* document = project().findAs<core::Document>(id);
            if (!document)
                continue;
            std::vector<core::DocumentVersion> versions = document->versions();
            versions.push_back({label, body, at});
            undoStack().push(std::make_unique<core::SetDocumentVersionsCommand>(
                document, std::move(versions)));
            titles.append(u"“%1”"_s.arg(document->title()));
        }
        QString status = takeDisk ? tr("Loaded the on-disk version of the project.")
                                  : tr("Keeping your version — your next save will overwrite "
                                       "the on-disk changes.");
        if (!titles.isEmpty()) {
            status += u' '
                      + tr("The text you did not keep is the version “%1” of %2.")
                            .arg(label, titles.join(u", "_s));
            // Taken over from disk, the project holds nothing else to save.
            if (takeDisk && !workspace().save())
                context().session->noteSaved();
        }
        showStatus(status, 0);
    };
    if (!takeDisk) {
        // The writer chose to overwrite what is on disk now; later changes still count.
        workspace().adoptDiskAsBase();
        keepTheOtherTexts();
        return false;
    }
    takeDiskVersion(keepTheOtherTexts, services().backupTask());
    // The writer's edits are given up for the disk's version, being read now.
    return true;
}

bool ExternalChangesController::makeBackups(const MergeBackups& backups, MergeOutcome& outcome)
{
    if (backups.project)
        outcome.backup = backups.project();
    if (backups.disk)
        outcome.diskBackup = backups.disk();
    outcome.backedUp = (!backups.project || !outcome.backup.isEmpty())
                       && (!backups.disk || !outcome.diskBackup.isEmpty());
    outcome.backupFailed = !outcome.backedUp;
    return outcome.backedUp;
}

void ExternalChangesController::takeDiskVersion(const std::function<void()>& adopted,
                                                const BackupTask& backup)
{
    auto outcome = std::make_shared<MergeOutcome>();
    ProjectReading reading;
    reading.adopted = adopted;
    if (backup) {
        reading.beforeReading = [backup, outcome]() -> std::optional<QString> {
            if (!makeBackups({backup, {}}, *outcome))
                return QString();
            return std::nullopt;
        };
        reading.failed = [this, adopted, outcome](const QString& error) {
            if (!outcome->backupFailed)
                prompts().warning(tr("Open Failed"), error);
            else if (goOnWithoutBackup())
                takeDiskVersion(adopted, {});
        };
    }
    services().reopenProject(std::move(reading));
}

bool ExternalChangesController::applyToDisk(const MergePlan& plan, const MergeStatus& status,
                                            int statusTimeout, const MergeBackups& backups,
                                            bool ask, const MergeOutcome& madeBefore)
{
    const QString folder = workspace().folderPath();
    const QString projectFile =
        workspace().hasProjectFile() ? workspace().projectFilePath() : QString();
    // A project file read for the comparison must still be that file when it is merged.
    const auto fileStamp = projectFile.isEmpty()
                               ? std::nullopt
                               : app::ProjectFileRecord::stampOf(projectFile);
    auto files = plan(workspace().reconcileWithDisk());
    // The files the merge replaces, as they were before the disk was read for the plan that
    // is applied: one changed again before it is written stops the merge instead of being
    // written over. Stamped after that reading, a file another program wrote in between (an
    // agent appends every few moments) would pass for the one the plan read, and the plan
    // would write over what it added. So the files a plan names are stamped, and the plan is
    // made again from the disk as it is since, until it names no file stamped after it read.
    QHash<QString, std::optional<app::ProjectFileRecord::Stamp>> stamps;
    if (projectFile.isEmpty()) {
        const QDir root(folder);
        for (int round = 0; files && round < mergeAttempts; ++round) {
            bool stampedNow = false;
            const auto stamp = [&](const QString& path) {
                if (stamps.contains(path))
                    return;
                stamps.insert(path, app::ProjectFileRecord::stampOf(root.filePath(path)));
                stampedNow = true;
            };
            for (auto it = files->writes.cbegin(); it != files->writes.cend(); ++it)
                stamp(it.key());
            for (const QString& path : files->deletions)
                stamp(path);
            if (!stampedNow)
                break;
            files = plan(workspace().reconcileWithDisk());
        }
    }
    if (!files) {
        if (files.error().askAgain)
            return files.error().askAgain();
        warnNotMerged(files.error().reason, madeBefore.backedUp);
        return false;
    }
    const QString changedAgain = tr("the project changed on disk again while merging");
    const QString fileChangedAgain = tr("the project file changed again while merging");

    // Everything from here runs on the worker while the window is held: the backups, then
    // the merge, then the project is read back.
    auto outcome = std::make_shared<MergeOutcome>(madeBefore);
    ProjectReading reading;
    reading.beforeReading = [backups, outcome, folder, projectFile, fileStamp, stamps,
                             files = *files, changedAgain,
                             fileChangedAgain]() -> std::optional<QString> {
        const bool backingUp = backups.project || backups.disk;
        if (backingUp && !makeBackups(backups, *outcome))
            return QString();
        bool changed = false;
        if (!projectFile.isEmpty()) {
            changed = app::ProjectFileRecord::stampOf(projectFile) != fileStamp;
        } else {
            const QDir root(folder);
            for (auto it = stamps.cbegin(); it != stamps.cend() && !changed; ++it)
                changed = app::ProjectFileRecord::stampOf(root.filePath(it.key())) != it.value();
        }
        if (changed) {
            // Another program wrote meanwhile (backing a large project up takes seconds, and
            // an agent saves every few moments): nothing is written over it, and the merge is
            // planned afresh against the disk as it is, as often as a save would try.
            if (outcome->replans < mergeAttempts) {
                outcome->replan = true;
                return QString();
            }
            return projectFile.isEmpty() ? changedAgain : fileChangedAgain;
        }
        // A project file is merged in its working folder unpacked afresh from the file, so
        // that the merge starts from the file's own version, media included.
        std::unique_ptr<app::Workspace> fromFile;
        QString target = folder;
        // The version of the file the merge is made on: it is packed only over that version.
        QString mergedOnto;
        if (!projectFile.isEmpty()) {
            auto opened = app::Workspace::open(projectFile);
            if (!opened)
                return opened.error();
            fromFile = std::move(*opened);
            target = fromFile->folderPath();
            if (const auto marker = app::readWorkingCopyMarker(target))
                mergedOnto = marker->bundleSha256;
        }
        if (auto failure = app::applyChangesToProjectFolder(target, files.writes,
                                                            files.deletions))
            return failure;
        if (fromFile && fromFile->projectFileChanged()) {
            // Not packed: the file stays as the other program left it.
            if (outcome->replans < mergeAttempts) {
                outcome->replan = true;
                return QString();
            }
            return fileChangedAgain;
        }
        fromFile.reset();
        if (!projectFile.isEmpty()) {
            // Another program may pack the file between that check and this write (a server
            // packs its answered edits a moment after its calls pause): written over, its
            // edits would be gone although it answered them. The write takes turns with other
            // packs and replaces only the version merged onto; a newer one is merged afresh.
            bool changedOutside = false;
            std::expected<QString, QString> packed;
            {
                const app::ProjectFileWriteLock writing(projectFile);
                packed = app::saveProjectFileWithHash(folder, projectFile, mergedOnto,
                                                      &changedOutside);
            }
            if (!packed && changedOutside && outcome->replans < mergeAttempts) {
                outcome->replan = true;
                return QString();
            }
            outcome->writeBackFailed = !packed.has_value();
        }
        outcome->written = true;
        return std::nullopt;
    };
    reading.failed = [this, plan, status, statusTimeout, ask, outcome](const QString& error) {
        // The writer may be typing on, their keys held while the merge was read: a review
        // asked again or a box that comes up from here leaves the keys typed before the
        // writer could see it, or in the same run of typing, to the text.
        const KeysBeforeDialog typing(window());
        // Unless merged anew, the edits stay open here unsaved, and a save of them that
        // wrote its record gives it up.
        auto unfinished = qScopeGuard([this] {
            if (!context().session->isOpening())
                workspace().dropSaveRecord();
        });
        if (outcome->written) {
            // Merged on disk, but it cannot be read back: the window keeps what it had.
            prompts().warning(tr("Open Failed"), error);
            return;
        }
        if (outcome->replan) {
            MergeOutcome made = *outcome;
            made.replan = false;
            ++made.replans;
            applyToDisk(plan, status, statusTimeout, {}, ask, made);
            return;
        }
        if (!outcome->backupFailed) {
            // Nothing was adopted: the unsaved edits stay open here, and the notice stays up
            // so the review can be run again.
            warnNotMerged(error, outcome->backedUp);
            return;
        }
        if (!ask) {
            noticeButton_->show();
            showStatus(tr("Not saved: the project could not be backed up before merging what "
                          "changed on disk. Review it under “External changes — Review…”."),
                       0);
            return;
        }
        MergeOutcome without = *outcome;
        without.backupFailed = false;
        without.backedUp = false;
        // Merged against the disk as it is by the time the writer answered.
        if (goOnWithoutBackup())
            applyToDisk(plan, status, statusTimeout, {}, ask, without);
    };
    reading.adopted = [this, status, statusTimeout, outcome] {
        if (outcome->writeBackFailed)
            warnWriteBackFailed(outcome->backedUp);
        showStatus(status(*outcome), statusTimeout);
    };
    reopenWhereTheWriterWas(std::move(reading));
    return true;
}

void ExternalChangesController::warnNotMerged(const QString& failure, bool backedUp)
{
    prompts().warning(tr("External Changes"),
                      backedUp ? tr("The external changes could not be merged (%1). Your "
                                    "unsaved edits are still open; your project was backed "
                                    "up first.")
                                     .arg(failure)
                               : tr("The external changes could not be merged (%1). Your "
                                    "unsaved edits are still open.")
                                     .arg(failure));
    noticeButton_->show();
    refreshWatchedPaths();
}

ExternalChangesController::WriterPlace ExternalChangesController::writerPlace() const
{
    WriterPlace place;
    place.document = selection().document;
    place.entity = selection().entity;
    place.focus = QApplication::focusWidget();
    if (const DocumentEditor* editor = panels().editor) {
        place.typing = editor->hasFocus();
        if (editor->currentId() == place.document) {
            place.text = editor->document()->toRawText();
            place.cursor = editor->textCursor().position();
        }
    }
    return place;
}

void ExternalChangesController::returnTo(const WriterPlace& place)
{
    DocumentEditor* editor = panels().editor;
    // The entry first: opening the document after it leaves the panels that follow the
    // document (comments, plot threads) on it, as before.
    if (!place.entity.isNull() && project().find(place.entity))
        services().openObject(place.entity);
    if (!place.document.isNull() && project().find(place.document)) {
        services().openObject(place.document);
        if (editor && editor->currentId() == place.document) {
            editor->placeCursorAfterChange(place.text, place.cursor);
            if (place.typing)
                editor->setFocus(Qt::OtherFocusReason);
        }
    }
    // Anything else that had the keyboard and is still there has it again.
    if (!place.typing && place.focus && place.focus->isVisible() && place.focus->isEnabled())
        place.focus->setFocus(Qt::OtherFocusReason);
}

void ExternalChangesController::reopenWhereTheWriterWas(ProjectReading how)
{
    // Taken now: while the project is read the window holds its views, the editor's focus
    // with them.
    const WriterPlace place = writerPlace();
    // A merge took its backup before it wrote; reading again takes no second one, so the
    // status bar keeps saying what the merge did.
    how.quiet = true;
    how.adopted = [this, place, then = std::move(how.adopted)] {
        returnTo(place);
        if (then)
            then();
    };
    services().reopenProject(std::move(how));
}

void ExternalChangesController::settleCutShortSave()
{
    if (context().session->isOpening() || !workspace().hasProjectFile())
        return;
    const std::vector<app::ReconcileEntry> overlaps = workspace().cutShortOverlaps();
    if (overlaps.empty())
        return;
    const QString name = QFileInfo(workspace().projectFilePath()).fileName();
    const KeysBeforeDialog typing(window());
    auto* const review = new ExternalChangesDialog(overlaps, window());
    const KeysAfterAnswer typingOn(window(), review);
    ExternalChangesDialog& dialog = *review;
    dialog.summaryLabel()->setText(
        tr("Your last save of %1 was cut short, and another program changed the same places "
           "in the file since.")
            .arg(name)
        + u'\n' + dialog.summaryLabel()->text());
    if (runDialog(dialog) != QDialog::Accepted) {
        showStatus(tr("What your save cut short changed where another program did too is kept "
                      "apart; you are asked again the next time %1 opens.")
                       .arg(name),
                   0);
        return;
    }
    const QMap<QString, QString> writes = dialog.filesToWrite();
    const QStringList deletions = dialog.filesToDelete();
    QStringList kept;
    for (const ExternalChangesDialog::KeptVersion& version : dialog.keptVersions())
        kept.append(tr("“%1” has the version “%2”").arg(version.title, version.label));
    // The values that are no document text and are not kept go into backups first: the
    // writer's, as their save would have left the project, and the file's.
    QMap<QString, QString> mine;
    if (dialog.dropsOtherValuesOfMine())
        for (const app::ReconcileEntry& entry : overlaps)
            mine.insert(entry.path, entry.localText);
    MergeBackups backups{mine.isEmpty() ? BackupTask() : services().backupTaskWith(mine),
                         dialog.dropsOtherValuesOnDisk() ? services().diskBackupTask()
                                                         : BackupTask()};
    const QString projectFile = workspace().projectFilePath();
    auto outcome = std::make_shared<MergeOutcome>();
    ProjectReading reading;
    reading.inPlace = true;
    // On the worker: merged through a working folder of its own, as the file is by then.
    reading.beforeReading = [backups, outcome, projectFile, overlaps, writes,
                             deletions]() -> std::optional<QString> {
        if ((backups.project || backups.disk) && !makeBackups(backups, *outcome))
            return tr("the project could not be backed up first");
        auto opened = app::Workspace::open(projectFile);
        if (!opened)
            return opened.error();
        return (*opened)->settleCutShortOverlaps(overlaps, writes, deletions);
    };
    reading.failed = [this, name](const QString& error) {
        prompts().warning(tr("External Changes"),
                          tr("What you chose could not be merged into %1 (%2). Your save that "
                             "was cut short is kept apart; you are asked again the next time "
                             "the project opens.")
                              .arg(name, error));
        refreshWatchedPaths();
    };
    reading.adopted = [this, kept, outcome] {
        workspace().forgetCutShortOverlaps();
        QString status = tr("Your save that was cut short is merged as you chose.");
        if (!kept.isEmpty())
            status += u' ' + tr("What you did not keep: %1.").arg(kept.join(u"; "_s));
        if (!outcome->backup.isEmpty())
            status += u' '
                      + tr("Your other values are in the backup %1.")
                            .arg(QDir::toNativeSeparators(outcome->backup));
        if (!outcome->diskBackup.isEmpty())
            status += u' '
                      + tr("The other values on disk are in the backup %1.")
                            .arg(QDir::toNativeSeparators(outcome->diskBackup));
        showStatus(status, 0);
    };
    reopenWhereTheWriterWas(std::move(reading));
}

void ExternalChangesController::writeBackProjectFile(bool backedUp)
{
    if (!workspace().hasProjectFile())
        return;
    if (app::saveProjectFile(workspace().folderPath(), workspace().projectFilePath()))
        warnWriteBackFailed(backedUp);
}

void ExternalChangesController::warnWriteBackFailed(bool backedUp)
{
    prompts().warning(tr("External Changes"),
                      backedUp ? tr("The merged result could not be written back to the "
                                    "project file, so the file's own version will be loaded "
                                    "instead. Your project was backed up first.")
                               : tr("The merged result could not be written back to the "
                                    "project file, so the file's own version will be loaded "
                                    "instead."));
}

} // namespace ks::desktop
