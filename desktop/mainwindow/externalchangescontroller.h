#pragma once
// Changes another program makes to the open project on disk (the MCP server, a sync client,
// version control): a debounced watch of the project's files, a silent reload when nothing
// here is unsaved, the status bar's notice, the review that merges the disk's changes with
// unsaved edits, and the save that meets such changes. What does not overlap is merged without
// a question; only edits both sides made in the same place are put to the writer.

#include "desktop/mainwindow/windowcontroller.h"

#include "app/storage/folderwatch.h"
#include "app/storage/reconcile.h"
#include "core/id.h"
#include "desktop/editor/externalchangesdialog.h"

#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;
class QToolButton;


namespace ks::desktop {

class ExternalChangesController : public WindowController
{
    Q_OBJECT

public:
    // Notifications of the file watcher are collected until they pause this long before one
    // comparison. A save writes its files one after the other, each whole under its own name
    // and then renamed over the old one, so a short pause is enough to see it whole: while
    // one of its files is still being written (its new text stands beside it under a
    // temporary name) the comparison waits for it however long that takes. Kept short, an
    // agent's edit is on screen a moment after its call returned; a save caught between two
    // of its files is taken in file by file, the rest at the next comparison.
    static constexpr int debounceMs = 40;
    // Where the watch cannot tell which files are being written (a folder watched file by
    // file), the pause waited for is as long as a slow disk may take between two files.
    static constexpr int blindDebounceMs = 1200;
    // Another program that never pauses that long (an agent saving twice a second) would keep
    // its changes out of view for as long as it goes on: they are compared no later than this
    // after the first notification of the run, however many follow.
    static constexpr int longestWaitMs = 2500;
    // How often a save that met another program's change takes it in and tries again before
    // it waits: each round takes in what was written, so only a disk that keeps changing
    // faster than a save ends the rounds.
    static constexpr int mergeAttempts = 8;
    // The wait before a save that could not be made is tried again, doubling up to the last.
    static constexpr int firstRetryMs = 2000;
    static constexpr int lastRetryMs = 30000;

    // Watches the open project from the start and re-points the watch whenever the project
    // is replaced or saved, so the program's own writes never count as outside changes.
    explicit ExternalChangesController(WindowContext& context);
    ~ExternalChangesController() override;

    // "External changes — Review…", hidden until a check finds changes it cannot take
    // quietly; the window puts it into its status bar.
    QToolButton* noticeButton() const { return noticeButton_; }
    bool isNoticeShown() const;
    // Whether a save that met another program's change is reading the project file beside
    // the window before it merges with it.
    bool isReadingToSave() const { return !afterScan_.empty(); }
    QTimer* timer() const { return timer_; }
    QStringList watchedPaths() const;

    void refreshWatchedPaths();
    // The check: nothing changed, a quiet reload, or the notice. Called by itself it reads
    // what it needs at once; the debounced one that follows the watch reads a changed project
    // file beside the window first.
    void checkExternalChanges();
    // While File ▸ Save As writes the project into another file: what another program changed
    // where the project still lives, taken in now file by file and merged with the writer's
    // unsaved edits as a save merges them, so that the save which follows the move writes it
    // into the new file. Whatever overlaps the writer's edits is left to the check.
    void takeInWhileSavingElsewhere();
    void reloadFromDisk();
    // File ▸ "Check for External Changes…" and the notice: merge, reload or explain.
    void reviewExternalChanges();
    // A save where the project lives (Ctrl+S, autosave, before closing or opening another
    // project) that found the project changed on disk: takes the disk's changes into the open
    // project file by file, merged with its edits, and saves, again as often as the disk
    // moves on meanwhile; what cannot be taken in file by file is merged through the disk.
    // Overlapping edits open the resolve dialog when the writer may be asked (`ask`);
    // otherwise they are left for the notice. A save that cannot be made now (the disk keeps
    // changing, a file is caught half written) says so in the status bar, never in a box,
    // keeps the edits open and is tried again a little later. A project file is packed
    // beside the window, the window answering meanwhile. True when the project was saved, or
    // is being packed.
    bool saveMergingOutsideChanges(bool ask);

    // The overlaps of a save cut short that the opening held apart (see
    // app::Workspace::cutShortOverlaps): the resolve dialog, then the choices merged into the
    // file with whatever changed there since. The side not kept stays safe: a document's
    // text becomes a version, any other value goes into a backup. Cancelled, they are asked
    // again at the next opening.
    void settleCutShortSave();

    // After a merge was written into a project file's working folder: packs it into the
    // file, or warns that the file's own version will be loaded (saying the project was
    // backed up first only when it was). Nothing for a folder.
    void writeBackProjectFile(bool backedUp);
    void warnWriteBackFailed(bool backedUp);

private:
    // What a merge writes into the project on disk and removes from it.
    struct MergedFiles
    {
        QMap<QString, QString> writes;
        std::vector<QString> deletions;
    };
    // Why a merge cannot be applied as planned: the reason, or another way to go on (the
    // writer asked again about a change that overlaps what they were shown).
    struct PlanRefusal
    {
        QString reason;
        std::function<bool()> askAgain;
    };
    // The files to apply given the reconcile as it stands right before they are applied, or
    // why they cannot be.
    using MergePlan = std::function<std::expected<MergedFiles, PlanRefusal>(
        const std::vector<app::ReconcileEntry>&)>;
    // The backups made before a merge writes anything: of the project as it is open here,
    // and of the disk's version where the merge drops some of it.
    struct MergeBackups
    {
        BackupTask project;
        BackupTask disk;
    };
    // What the worker did of a merge: filled there before the reading ends, read here after.
    struct MergeOutcome
    {
        QString backup;
        QString diskBackup;
        bool backedUp = false;    // every backup asked for was made
        bool backupFailed = false; // so nothing was written
        bool replan = false;       // the disk changed before the merge was written
        int replans = 0;           // how often the merge was planned afresh so far
        bool written = false;
        bool writeBackFailed = false; // a project file's merged folder could not be packed
    };
    // What the status bar says once the merged project is in.
    using MergeStatus = std::function<QString(const MergeOutcome&)>;

    // Whether to go on when the backup taken before the disk's version replaces anything
    // here could not be made: the writer's answer, No by default.
    bool goOnWithoutBackup();
    MergeBackups backupsFirst(bool disk) const;
    // Makes the backups asked for, on the worker, into the outcome; false when one failed.
    static bool makeBackups(const MergeBackups& backups, MergeOutcome& outcome);
    // Merges everything (nothing overlaps) without a question, and says `status` once the
    // result is read back, unless no backup could be made first: then the writer is asked
    // when `ask`, and nothing is merged otherwise. True when the merge was written.
    bool mergeExternalChanges(const MergeStatus& status, bool ask);
    // Edits both sides made in the same place: the resolve dialog when the writer may be
    // asked, else the notice and `notSaved` in the status bar.
    // saveMergingOutsideChanges from the round given on.
    bool saveMerging(bool ask, int firstAttempt);
    // The pack of a merged project file is done: says so, or tells why not, merging again
    // what another program changed meanwhile.
    void takeMergedPack(const std::optional<QString>& error, bool ask, const QString& saved,
                        int attempt);
    bool settleOverlaps(const std::vector<app::ReconcileEntry>& entries, const QString& notSaved,
                        bool ask, int attempt);
    // Saves the project where it lives: a project file is packed beside the window, the
    // window answering meanwhile, and `done` is told the outcome once the pack is taken in;
    // a save the pack cannot take is made at once and told at once. True while it packs.
    using SaveDone = std::function<void(const std::optional<QString>& error)>;
    bool saveBesideTheWindow(const SaveDone& done);
    // Says why the save waits, and tries it again later.
    void saveLater(const QString& reason);
    void saveAgain();
    // True when what the writer chose is written and being read back, or when the writer
    // gave up their edits for the disk's version. What another program changes while the
    // writer chooses is merged in with the choices; a change that overlaps anything shown
    // is asked about again, with the earlier answers chosen.
    bool resolveExternalConflicts(const std::vector<app::ReconcileEntry>& entries,
                                  const ExternalChangesDialog::Answers& earlier = {});
    // "Keep My Version" / "Take On-Disk Version" for the whole project, where the merge
    // cannot be offered conflict by conflict. True when the disk's version is being read.
    bool resolveWholeProject(const std::vector<app::ReconcileEntry>& entries);
    // Reads the disk's version in place of the open project, after the backup when one is
    // given; when it cannot be made the writer decides whether to go on without.
    void takeDiskVersion(const std::function<void()>& adopted, const BackupTask& backup);
    // Plans the merge against the disk as it is now, then on the worker, with the window
    // held: makes the backups, applies the plan to the project on disk (a project file
    // through a working folder unpacked from it) unless a file it replaces changed again,
    // and reads the result, saying `status` once it is in. Nothing is adopted when the
    // merged project would not load. When a backup cannot be made nothing is written, and
    // the writer is asked whether to go on without one (`ask`), or the notice is left up.
    // `madeBefore` carries what an earlier attempt made. False when the plan failed at once.
    bool applyToDisk(const MergePlan& plan, const MergeStatus& status, int statusTimeout,
                     const MergeBackups& backups, bool ask, const MergeOutcome& madeBefore);
    // Nothing was merged: says why, leaves the notice up and watches again.
    void warnNotMerged(const QString& failure, bool backedUp);
    // Where the writer is: the document in the editor, the place of its cursor in its text,
    // and what has the keyboard.
    struct WriterPlace
    {
        core::ContentId document;
        // The codex entry the Inspector shows.
        core::ContentId entity;
        QString text;
        int cursor = 0;
        bool typing = false;
        QPointer<QWidget> focus;
    };
    WriterPlace writerPlace() const;
    // Once the project was replaced (read again, merged whole): the same document in the
    // editor, the same codex entry in the Inspector, the cursor beside the same words, the
    // keyboard where it was.
    void returnTo(const WriterPlace& place);
    // Reads the project from disk again in the background and puts the writer back where
    // they were once it is in.
    void reopenWhereTheWriterWas(ProjectReading how);

    // Watches a project folder as a whole; false, watching nothing, where the system cannot.
    bool watchFolder(const QString& folder);
    void stopWatchingFolder();
    void onFolderEvents();
    // A file-system notification: the comparison waits for the notifications to pause, but
    // no longer than longestWaitMs from the first one it has not compared yet.
    void noteChange();
    int quietMs() const;
    // Whether a file the watch saw being written under a temporary name is still there: a
    // save is under way. Forgets those that are gone.
    bool saveUnderWay();

    // Reads the changed project file beside the window (see app::Workspace::projectFileScanner)
    // and checks again with what was read, or asks for another check once the read under way
    // is done. With `then`, runs that instead of the check, the scan held, once the read is
    // done (or, when it no longer serves the open project's version, without it: then reads
    // again if it must).
    void scanProjectFile(std::function<void()> then = {});
    // Settles the project file's identity once the hash a take-in left under way has come.
    void settleWhenHashed();
    bool scanning_ = false;
    bool checkAskedWhileScanning_ = false;
    std::vector<std::function<void()>> afterScan_;

    // One watch on every folder of a project folder tells of each file written below them.
    // Watching each file instead (the fallback) costs a system call and a search of the
    // watcher's list per file: on a project of a hundred thousand files, longer than opening
    // it.
    app::FolderWatch folderWatch_;
    QString watchedFolder_;
    // The temporaries of the writes the watch saw begin, relative to the folder, in the file
    // system's encoding.
    QSet<QByteArray> writesUnderWay_;
    QSocketNotifier* folderNotifier_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* timer_ = nullptr;
    // Since the first notification the timer waits to compare; invalid while it waits for
    // none.
    QElapsedTimer firstChange_;
    QToolButton* noticeButton_ = nullptr;
    // A save that could not be made yet, tried again after a wait that grows each time.
    QTimer* retry_ = nullptr;
    int retryDelayMs_ = firstRetryMs;
};

} // namespace ks::desktop
