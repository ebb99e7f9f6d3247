#pragma once
// Opening, saving and closing projects. The window's one workspace is replaced only once a
// new one has opened, so a failed open leaves everything as it was. Also: the recent
// projects, the window title, the autosave hook-up, a second start handing over a project,
// backups, content packs and the mounted libraries.
//   lifecyclecontroller.cpp  open, save, close, recent projects, title, autosave
//   backups.cpp              backups, content packs and mounted libraries

#include "app/storage/backups.h"
#include "app/storage/workspace.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/windowcontroller.h"

#include <QDialog>
#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QToolButton;

namespace ks::desktop {
class HeldKeys;
class OpenNotices;
}

template <typename T>
class QFutureWatcher;

namespace ks::desktop {

class LifecycleController : public WindowController
{
    Q_OBJECT

public:
    // The most projects the recent list keeps.
    static constexpr int maxRecentProjects = 8;

    // How long the status bar says what opening could not take in.
    static constexpr int openNoticeTimeoutMs = 15000;

    explicit LifecycleController(WindowContext& context);
    ~LifecycleController() override;

    // The quiet status-bar button that keeps what opening the project could not take in.
    QToolButton* openNoticeButton() const;

    void openProjectDialog();
    void openProjectFolderDialog();
    // From the command line: true when an open was attempted (even one that then failed,
    // or is still being read).
    bool openProjectFromPath(const QString& path);
    // Asks about unsaved edits, refusing while the assistant changes the project; true when
    // the open project may be replaced.
    bool mayReplaceProject();
    // Asks about unsaved edits first, then opens in the background; true when the open was
    // started.
    bool confirmAndOpenProject(const QString& path);
    // Reads the project on a worker while the window goes on painting and taking input; the
    // commands that need a project wait meanwhile, and the status bar says what is opening.
    // Once read, the project replaces the open one (a failure is reported and keeps the open
    // project as it was). A request made while another project is still being read takes
    // its place: the earlier one's result is dropped when it comes.
    void openProjectInBackground(const QString& path, ProjectReading how = {});
    // The open project read again from where it lives, the same way.
    void reopenProject(ProjectReading how);
    // Opens and returns once the project is open: true when it was. A failure keeps the
    // current project as it was.
    bool openProjectAt(const QString& path);
    bool isOpeningProject() const { return opening_ != nullptr; }
    // Returns once no project is being read any more, the last one asked for adopted (or
    // reported as failed): true when a project was adopted.
    bool waitForOpening();
    // The window goes away: a project still being read is dropped when it comes.
    void dropOpening();
    // Returns once a reading that writes into the project first (a merge) has written, or
    // failed and said so (the open project then keeps its edits), so that the open
    // project's edits are settled either way.
    void finishWritingFirst();
    // In the background, like the command line.
    void reopenLastProject();
    // A second start handed over a path (possibly empty): come forward, then ask where it
    // should open.
    void handleOpenRequest(const QString& path);

    // Saves where the project lives. A project file is packed beside the window while the
    // writer goes on working, the status bar telling how far the pack has got; a save asked
    // for meanwhile follows once it is done. With `wait`, returns only once every save is
    // over (for closing, or opening another project).
    void saveCurrentProject(bool wait = false);
    // Whether a save runs beside the window (or waits for the one that does).
    bool isSaving() const;
    // Whether a writer's save is reading the long files of another program's change beside
    // the window before it merges them.
    bool isReadingAhead() const { return !readingAhead_.isNull(); }
    // Returns once no save runs beside the window any more, each one's outcome taken in and
    // told, and the saves asked for meanwhile made.
    void finishSaving();
    // Packs the project file beside the window as saveCurrentProject does, for a caller that
    // tells the outcome itself (see WindowServices::packBeside). False when nothing was
    // started: not a project file, a save under way, or a save the pack cannot take.
    bool packBeside(std::function<void(const std::optional<QString>& error)> done);
    void saveProjectAs();
    void saveProjectAsFolder();
    // Asked by the window's close event: commits the editors, asks about unsaved edits and
    // saves when told to. False keeps the window open. While a save runs beside the window
    // (a Save As of a large project takes a minute) the window stays open and answering,
    // shows how far the save got, and closes by itself once that save and those that follow
    // it are done; a save that fails is told and the window stays open.
    bool maySessionEnd();
    // Whether the window waits for a save to end before it closes.
    bool isClosingOnceSaved() const { return closingOnceSaved_ != nullptr; }

    QStringList recentProjects() const;
    void addRecentProject(const QString& path);
    void clearRecentProjects();
    void updateWindowTitle();

    // Backups, content packs and libraries (backups.cpp).
    // The archive's path; empty when no backup was written.
    QString backupProject(bool quiet);
    // The same backup, of the project as it is now, made when the task is run, on any
    // thread; nothing else may write into the project folder until it has run.
    BackupTask backupTask();
    // The same, with the project data files named holding the texts given instead (a side
    // of a merge that is not kept).
    BackupTask backupTaskWith(const QMap<QString, QString>& texts);
    // The same task, giving what the backup left out with the archive's path.
    std::function<app::BackupResult()> backupResultTaskWith(const QMap<QString, QString>& texts);
    // "Backed up project to %1", naming the files the backup left out.
    static QString backedUpText(const app::BackupResult& backup);
    // A quiet backup of the project as it is on disk when the task is run, another program's
    // changes included, before a merge writes over them.
    BackupTask diskBackupTask();
    // The quiet backup of a project just opened, made beside the window when the project is
    // all on disk; the status bar tells when it is written. It starts a moment after the
    // window is usable, or at once when something waits for it.
    void backupOpenedProject();
    // Returns once the backups made beside the window are written.
    void waitForBackups();
    // Returns once no backup made beside the window reads the project's files any more:
    // whatever writes into the project folder (or removes it) calls this first, so that a
    // backup holds the project as it was opened, never a mix of old and new files.
    void waitForBackupReads();
    // Whether waitForBackupReads would wait.
    bool backupReadsUnderWay() const;
    void applyContentPack();
    void manageMountedLibraries();

private:
    // Another workspace, or the open one's project read again from its disk; with what the
    // views take from it, taken on the worker that read it.
    struct ReadProject
    {
        std::variant<std::unique_ptr<app::Workspace>, app::Workspace::DiskProject> project;
        ReadAlongside alongside;
    };
    using OpenedWorkspace = std::expected<ReadProject, QString>;
    using OpeningWatcher = QFutureWatcher<OpenedWorkspace>;
    struct Request
    {
        QString path;
        ProjectReading how;
    };

    void startReading(Request request);
    // The read of the watcher ended: adopts its project unless it was superseded or dropped
    // (then the next one asked for is read). True when a project was adopted.
    bool finishReading(OpeningWatcher* watcher);
    bool adoptOpened(OpenedWorkspace opened, const ProjectReading& how);
    void holdWindowWhileOpening(const QString& path);
    // keepsProject: the window goes on with a project (the open one, or the one read), so
    // its autosave runs again.
    void releaseWindowAfterOpening(bool keepsProject);
    void rebuildRecentMenu();
    void hookUpAutosave();
    void showRecoveryNotice();
    // What opening could not take in (files passed over, libraries not loaded, documents
    // outside the manuscript tree), in the status bar; after the message given when the
    // status bar still shows it.
    void showOpenNotices(const QStringList& notices, const QString& after = {});
    QString statusMessage() const;
    // Closing: a save chosen runs beside the window, which closes once it is done.
    bool askToKeepUnsavedEdits(const QString& text, bool closing = false);
    // Who asked for a save: the writer hears of a failure in a box, the autosave in the
    // status bar.
    enum class SaveRoad { Writer, Autosave };
    void saveWhereItLives(SaveRoad road, bool wait);
    // The save beside the window is done: takes it in and tells its outcome, then makes the
    // save asked for meanwhile, unless `followUp` is false (the project is about to go).
    void takeFinishedSave(bool followUp = true);
    void finishSavingBeforeReplacing();
    // Takes the save beside the window in once it is done, telling how far it got meanwhile.
    void watchSave();
    void showSaveProgress();
    // Closing asked for while a save runs beside the window: waits for it, showing how far
    // it got; then closes the window, unless `close` is false (the save failed).
    void closeOnceSaved();
    // Each tick meanwhile: how far the save got, or the window closed once none runs.
    void closeIfSaved();
    void stopClosingOnceSaved(bool close);
    void reportSaved(SaveRoad road);
    void reportSaveFailure(SaveRoad road, const QString& message, bool wait = false);
    // Another program changed the project on disk: merged with the open project and saved,
    // the writer asked about overlaps when the writer asked for the save. Unless the caller
    // waits for it, the writer's save first reads (and merges) the long files it takes in
    // beside the window, the window answering meanwhile.
    void mergeOutsideChanges(SaveRoad road, bool wait = false);
    // The writer's merge once its files are read beside the window, or at once (waiting for
    // the reading) when a save must end now.
    void mergeAfterReadingAhead();
    QString backupBaseName() const;
    static QString backupsFolder(const QString& baseName);

    // Who tells the outcome of the save beside the window, when not this controller.
    std::function<void(const std::optional<QString>& error)> packDone_;
    QMenu* recentMenu_ = nullptr;
    struct RunningBackup
    {
        QFuture<void> written;
        std::shared_future<void> filesRead;
    };
    std::vector<RunningBackup> runningBackups_;
    // The backup of the project just opened, until it starts.
    std::function<void()> pendingBackup_;
    void startPendingBackup();
    // The save asked for while the opened project's backup was still reading the folder it
    // writes into, made once the reading ends (the writer's counts over the autosave's).
    std::optional<SaveRoad> saveAfterBackup_;
    void saveAfterBackupReads();
    // File ▸ Save As into this project file, asked for while that reading went on.
    std::optional<QString> saveAsAfterBackup_;
    // The Save As into that file once the writer chose it.
    void startSavingAs(const QString& path);

    // The project being read, null when none, and what to do with it.
    OpeningWatcher* opening_ = nullptr;
    ProjectReading reading_;
    std::optional<Request> next_; // asked for while another was being read
    bool openingDropped_ = false;
    // Set by the worker once the reading under way has done what it writes first.
    std::shared_ptr<std::atomic_bool> openingWrote_;
    // What the window turned off while a project is read, to turn on again afterwards.
    QList<QPointer<QAction>> heldActions_;
    QList<QPointer<QWidget>> heldViews_;
    // Where the keyboard was when the window was held.
    QPointer<QWidget> focusBeforeOpening_;
    // The writer's keys while the open project is read again, typed once it is in.
    HeldKeys* heldKeys_ = nullptr;
    QString openingMessage_;
    OpenNotices* openNotices_ = nullptr;
    // The notices the last project taken in brought that the one before did not.
    QStringList newNotices_;
    // What the status bar says about the project just opened, which the note of its backup
    // does not replace.
    QString openingNotice_;
    // The save beside the window: who asked for it, and whether another was asked for
    // meanwhile (and by whom: the writer's counts over the autosave's).
    SaveRoad savingRoad_ = SaveRoad::Writer;
    std::optional<SaveRoad> queuedSave_;
    QTimer* saveWatch_ = nullptr;
    // The save asked for while the files that take long to make (a sheet of millions of
    // cells) are made beside the window, made once they are (the writer's counts over the
    // autosave's).
    std::optional<SaveRoad> saveAfterMaking_;
    QTimer* makingWatch_ = nullptr;
    void saveAfterMakingFiles();
    // The long files a writer's merge takes in, being read beside the window: the merge
    // follows once they are, with whatever the writer typed meanwhile.
    QPointer<QFutureWatcher<void>> readingAhead_;
    // The project it reads for: its path and its generation.
    QString readAheadPath_;
    std::uint64_t readAheadGeneration_ = 0;
    // The project file a save into another file writes.
    QString savingAs_;
    // What the status bar says of the save under way, while it says so.
    QString progressMessage_;
    // Shown while the window waits for a save to end before it closes.
    QPointer<QDialog> closingOnceSaved_;
    QPointer<QProgressBar> closingProgress_;
    QTimer* closeWatch_ = nullptr;
};

} // namespace ks::desktop
