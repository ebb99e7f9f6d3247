#pragma once
// The open project: the project itself, its undo stack, where it lives (a project folder, or
// a single project file worked on through a working folder), its mounted libraries, and a
// record of what the project looked like on disk at the last load or save, against which the
// checks for changes made by another program compare.

#include "app/storage/filerecord.h"
#include "app/storage/foldersnapshot.h"
#include "app/storage/folderwatch.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/objectfilesbeside.h"
#include "app/storage/pendingedits.h"
#include "app/storage/projectfilescan.h"
#include "app/storage/projectfolder.h"
#include "app/storage/reconcile.h"
#include "app/storage/singlefile.h"
#include "app/storage/workingcopy.h"
#include "app/storage/zipwriter.h"
#include "core/undostack.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QLockFile;

namespace ks::core {
class Project;
}

namespace ks::app {

// What a backup of an open project takes from memory rather than from its folder, copied out
// on the thread that owns the project: the objects a save would write (those the project
// changed, those another program changed on disk as far as is known, those without a file),
// the categories and project.json. Called with the project data files read from the folder
// (a BackupProjectData), it keeps every other object's file as read; it may be called on any
// thread.
class BackupSnapshot
{
public:
    std::vector<ZipEntry> operator()(std::vector<ZipEntry> onDisk) const;

private:
    friend class Workspace;
    bool keepsFiles = false;
    std::vector<core::ContentId> objects; // in the project's order
    QHash<core::ContentId, QByteArray> written;
    std::vector<ZipEntry> settings; // the categories, then project.json
};

// Where a program unpacks single project files and backs up stale working folders.
struct WorkingCopyLayout
{
    QString workingCopiesRoot;
    QString backupsDir;
    QString stamp; // names a backup of a stale working folder
};

// The desktop program's layout for a project file: "workingcopies" and "backups/<file's
// complete base name>" in the application data folder, stamped with the current local time.
WorkingCopyLayout defaultWorkingCopyLayout(const QString& projectFilePath);

// Where each program of the user's unpacks project files, as its own layout names the folder:
// the desktop program's "workingcopies" and the server's "workingcopies-mcp". A program that
// ended before packing what it answered leaves its pending edits beside the project file
// (fileopeners.h), where any program that opens the file next takes them in, or, where that
// place could not be had, in one of these, where any program of the user's does.
QStringList everyProgramsWorkingCopiesRoots();

// Only what the project folder format itself writes: "project.json" and the ".json" files
// directly in "objects/" and "taxonomy/".
QMap<QString, QString> projectDataOnly(const QMap<QString, QString>& snapshot);

// Opening creates a new workspace; the caller adopts it on success and only then destroys
// the previous one, so a failed open leaves the open project alone. Every path is made
// absolute as it comes in, so a relative path keeps naming the same files whatever the
// working directory does later.
//
// Saving writes only the files whose content changed: the undo stack says which objects and
// categories commands touched, and only those are serialised and compared with what was last
// written. It never writes over or deletes a file another program changed on disk since the
// last load or save: each file is checked just before it is replaced, and a save that finds
// such a change stops with a message (writing nothing when the change was there before it
// began); the caller adopts the changes first (reload, or merge them into the open project
// and call adoptDiskAsBase) before saving again.
class Workspace
{
public:
    // Takes the project (a new empty one when null) and the folder it lives in (empty: no
    // save location yet).
    explicit Workspace(std::unique_ptr<core::Project> project, QString folder = {});
    // A new, unsaved, unmodified project.
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // A path ending in ".kestrine" (any case) opens as a project file through the desktop
    // program's working copies; anything else as a project folder.
    // With `holdOverlaps`, for a program whose writer is there to be asked: the edits of a
    // save of this program's that was cut short (it was killed while packing) are taken into
    // the file where they do not overlap what another program changed since, and held apart
    // where they do (cutShortOverlaps), for the writer to settle.
    static std::expected<std::unique_ptr<Workspace>, QString> open(const QString& path,
                                                                   bool holdOverlaps = false);
    static std::expected<std::unique_ptr<Workspace>, QString>
    openWithLayout(const QString& path, const WorkingCopyLayout& layout,
                   bool holdOverlaps = false);

    core::Project* project() { return project_.get(); }
    const core::Project* project() const { return project_.get(); }
    core::UndoStack& undoStack() { return undoStack_; }
    const core::UndoStack& undoStack() const { return undoStack_; }
    // The folder loaded and saved: the project folder, or a project file's working folder.
    const QString& folderPath() const { return folderPath_; }
    // The project file's absolute path; empty for a folder project.
    const QString& projectFilePath() const { return projectFilePath_; }
    WorkingCopyOutcome openOutcome() const { return openOutcome_; }
    // Whether the opening took in a save of this program's that was cut short.
    bool tookInCutShortSave() const { return tookInCutShortSave_; }
    // The files where that save and another program's change since overlap, one reconcile
    // entry each (local: the save's text, remote: the file's, base: what the save started
    // from). Until settled they are kept beside the working folder, asked again at the next
    // opening (see open).
    const std::vector<ReconcileEntry>& cutShortOverlaps() const { return cutShortOverlaps_; }
    // Settles the overlaps with the text chosen for each file (nothing: the file goes),
    // merged with whatever the file holds by then, and packs the file; the open project
    // becomes the file as it is now. The entries are those of cutShortOverlaps, of this
    // workspace or of another one of the same file.
    std::optional<QString> settleCutShortOverlaps(const std::vector<ReconcileEntry>& overlaps,
                                                  const QMap<QString, QString>& writes,
                                                  const QStringList& deletions);
    // The held overlaps are settled (by another workspace of the file): they go.
    void forgetCutShortOverlaps();

    // A save of the open project file writes what it brings beside the working folder before
    // anything else (pendingedits.h), so that a program killed at any point of the save, even
    // while it is still taking in another program's change it met, leaves it for the next
    // opening to merge into the file. The record stays while the save goes on (a save that
    // stopped for another program's change is followed by taking that change in and saving
    // again) and goes once the file holds the edits, once they are given up (the project
    // read anew from disk, or closed unsaved: this workspace going away), or by this call
    // when the save is not tried again. Other workspaces of this process on the same
    // working folder (a merge's worker) leave it alone. Edits acknowledged before, which a
    // record never gives up, are kept as they are.
    void dropSaveRecord();
    // Writes that record now, ahead of the save (which writes it again as it starts): for a
    // caller with other work to do before it saves. Whether it could be written is the
    // save's to tell.
    void recordSave();
    const QString& staleBackupPath() const { return staleBackupPath_; }
    MountedLibraries& libraries() { return libraries_; }
    const MountedLibraries& libraries() const { return libraries_; }
    // The paths of what the last load passed over in objects/ and taxonomy/: pipes, sockets
    // and devices (or links to them) named like object or category files, and object files
    // too large to read (see passedOverFile for which).
    const QStringList& passedOverFiles() const { return passedOver_; }
    // What the writer should hear about the last load, one plain English sentence each: the
    // files passed over, the libraries that could not be mounted, and the documents outside
    // the manuscript tree, saying why; then the same of each loaded library's own files,
    // naming the library. Documents excluded from AI are counted rather than named unless
    // asked for.
    QStringList openNotices(bool withAiExcludedTitles = true) const;

    // The path the user knows the project by: the project file, else the folder.
    QString projectPath() const;
    bool hasSaveLocation() const { return !folderPath_.isEmpty(); }
    bool hasProjectFile() const { return !projectFilePath_.isEmpty(); }
    bool isModified() const { return undoStack_.isModified(); }
    // For edits held outside the model (an editor's unsaved text): modified until saved. The
    // next save compares every object, or only the one named.
    void markModified();
    void markModified(const core::ContentId& changedObject);

    // Each returns nothing on success, else the message.
    std::optional<QString> save();
    // Saves into the folder, which becomes the location; the project becomes a folder
    // project.
    std::optional<QString> saveAsFolder(const QString& folder);
    // Whether the folder, however it is spelled, is where this folder project is saved.
    bool isOwnFolder(const QString& folder) const;
    std::optional<QString> saveAs(const QString& projectFilePath);
    std::optional<QString> saveAsWithLayout(const QString& projectFilePath,
                                            const WorkingCopyLayout& layout);

    // Whether the last save stopped because another program had changed the project on disk
    // (its message names what changed, by title); mergeWithDisk can then bring both together.
    bool lastSaveMetOutsideChange() const { return lastSaveMetOutsideChange_; }

    // For a save that must not keep this thread (the window's): the files of the changed
    // objects that take seconds to make (a sheet of millions of cells) are made first on a
    // worker, from copies taken now at the cost of their small fields (ObjectFilesBeside),
    // and the save that follows takes them as made. An object changed after its copy was
    // taken is saved as it was then and stays changed, for the next save; a change taken in
    // from another program, or the project read anew, lets go of what was made. True when
    // such a making was started or is still under way; false when there is nothing to make.
    bool startMakingFilesBeside();
    // Whether no making is under way any more, so that a save does not wait for one.
    bool filesBesideMade() const;
    // Waits for the making under way.
    void finishMakingFilesBeside();

    // Saves; when the save meets a project that another program changed on disk meanwhile
    // (a project file another process packed since, say), takes that change in and saves
    // again, as often as the disk keeps moving, up to the attempts given: first file by file
    // (adoptExternalChanges), else by merging the whole project (mergeWithDisk). Changes that
    // overlap are not merged: nothing is saved, the open project keeps its edits and the
    // conflicts are returned, named, for the caller to settle.
    struct MergedSave
    {
        bool saved = false;
        // Something another program changed was taken in before the save went through.
        bool merged = false;
        // The open project was replaced by a merge of the whole project (mergeWithDisk): the
        // undo history is gone and objects are new instances.
        bool replaced = false;
        // What adoptExternalChanges took in, over every attempt, in the order taken.
        std::vector<core::ContentId> adoptedObjects;
        bool adoptedSettings = false;
        int droppedSteps = 0;
        // Overlapping changes: nothing was saved.
        std::vector<MergeConflict> conflicts;
        // Why nothing was saved, when it was not; lastSaveMetOutsideChange tells whether the
        // disk kept moving.
        QString error;
    };
    MergedSave saveMergingWithDisk(int attempts = 8);

    // For a program that answers each edit at once (the MCP server): while set, save() of the
    // open project file packs nothing. What changed since the file was last packed is written
    // beside the working folder as pending edits (pendingedits.h), at the cost of the change,
    // and packPendingEdits packs it into the file later. Should the program end first, however
    // it ends, the next opening of the working folder takes the pending edits into the file;
    // so does a reload. A save that would rewrite everything packs at once.
    void setPackingDeferred(bool deferred) { packingDeferred_ = deferred; }
    bool isPackingDeferred() const { return packingDeferred_; }
    // Whether edits were saved as pending edits that no pack has put into the file yet.
    bool hasUnpackedEdits() const { return pendingEditsWritten_; }
    // Where those edits are kept (pendingEditsPath of it): beside the project file, among its
    // openers, so that any program opening the file after this one ended takes them in; else
    // beside the working folder. The record of a save under way stays beside the working
    // folder: it is this program's to settle with its writer.
    const QString& pendingEditsStem() const { return recordStem_; }
    // Whether another program (or another opening in this one) has the project file open now
    // (fileopeners.h): it sees an edit only once the edit is packed into the file.
    bool fileOpenElsewhere() const;
    // Packs the open project into the file (saveMergingWithDisk), after the pack under way
    // if there is one. Pending edits are never given up: when the disk holds changes that
    // overlap with them, the project is read anew with the pending edits taken into it,
    // keeping both texts where a field allows it.
    MergedSave packPendingEdits();

    // Packs the pending edits into the file on a thread of its own while the program goes on
    // answering: what changed is serialised now, at the cost of the change; the thread
    // writes it into the working folder and packs the folder into the file beside the calls. Edits saved meanwhile
    // stay pending, for the next pack; the working folder and the file are left to the pack
    // until it is finished (the checks for another program's change wait for it, and
    // anything else that reads or writes them waits for the pack first). beforeWrite runs on
    // the pack's thread before it writes the working folder and packs, the record of the
    // save written; beforeFiles before it writes anything, the record of the save first. A
    // file another program replaced since the pack started is met before the working folder
    // is written, which then still holds the version last in step (another program's change
    // is taken in member by member). False when nothing was started: no edits pending, a
    // pack under way already, an edit under way, or a file that another program changed
    // since (packPendingEdits merges with it).
    bool startPack(std::function<void()> beforeWrite = {},
                   std::function<void()> beforeFiles = {});
    // Runs on this thread before each pack of the working folder into the project file that
    // a save or a taking in of pending edits makes (not startPack's): for a test standing for
    // another program that packs the file meanwhile.
    void setBeforePack(std::function<void()> hook) { beforePack_ = std::move(hook); }
    // Runs before the file's SHA-256 is taken beside a scan: for a test that holds it back.
    void setBeforeHash(std::function<void()> hook) { beforeHash_ = std::move(hook); }
    bool isPacking() const { return pack_ != nullptr; }
    // Whether the pack under way is done and only waits for finishPack.
    bool packFinished() const;
    // Waits for the pack under way and takes in what it did: the file's version is the one
    // packed, and the pending file keeps only the edits saved since the pack started. A pack
    // that met another program's change to the file packs again here, merging with it, as
    // packPendingEdits does. Saved and nothing else when no pack was under way.
    MergedSave finishPack();
    // The same for a program whose writer settles another program's change (the desktop
    // program): a change the pack met is left for the caller to merge, lastSaveMetOutsideChange
    // telling so. Nothing when the pack went through (or none was under way), else why not;
    // after a failure the project's changes are unsaved, as before the pack. Without
    // `nameChanges`, for a caller that takes the change in at once, the message names what
    // changed only when that is known without reading the file (hundreds of megabytes).
    std::optional<QString> finishPackAlone(bool nameChanges = true);
    // How far the pack under way has got; null when none is.
    const PackProgress* packProgress() const;

    // Saves the project into another project file in the background, as saveAs does, while
    // the open project goes on being edited: what the project changed since it was last
    // saved, its categories and settings are serialised now, at the cost of those changes;
    // a worker copies everything else from the folder where the project lives now into the
    // new file's working folder and packs it. Edits made meanwhile stay unsaved, for the next
    // save. The project moves to the new file once finishPack or finishPackAlone takes the
    // pack in; until then it stays where it is, and a failure leaves it there. False when
    // nothing was started and saveAs must do it: a project never saved (or changed
    // everywhere, a merge say), an edit under way, a pack under way, or the open file itself.
    bool startSaveAs(const QString& projectFilePath);
    bool startSaveAsWithLayout(const QString& projectFilePath, const WorkingCopyLayout& layout);
    // Runs on the worker of such a save once it took what the open project holds, before it
    // copies the rest from disk: for a test standing for another program that writes the
    // folder meanwhile.
    void setBeforeSaveAsCopy(std::function<void()> hook) { beforeSaveAsCopy_ = std::move(hook); }
    // Whether the pack under way is such a save into another file.
    bool isSavingElsewhere() const;
    // Whether the last save into another file that moved the project there left what another
    // program changed meanwhile, and the window took in, unsaved in the new file: the next
    // save writes it.
    bool movedWithOutsideChanges() const { return movedWithOutsideChanges_; }

    // Reads the project from disk again, discarding unsaved edits and the undo history.
    // Pending edits of a project file are taken into it (setPackingDeferred).
    std::optional<QString> reload();

    // The project as the disk holds it, read but not yet taken in.
    struct DiskProject
    {
        std::unique_ptr<core::Project> project;
        ProjectFileRecord record;
        bool misnamed = false;
        QStringList passedOver;
        FolderWatch watch;
        // For a project file: its stamp before it was read, and the bytes unpacked.
        std::optional<ProjectFileRecord::Stamp> stamp;
        std::int64_t stampTakenAt = 0;
        QString fileSha256;
        QByteArray fileBytes;
    };
    // Reads the project from disk (unpacking a project file into its working folder anew);
    // the open project stays as it is. Reading touches nothing of the workspace but its
    // location, so it may run on another thread while the workspace is neither saved,
    // moved nor changed where it lives; reload is readDisk and then takeDisk.
    std::expected<DiskProject, QString> readDisk();
    // Replaces the open project and everything known of the disk by what was read, with an
    // empty undo history.
    void takeDisk(DiskProject disk);

    // Takes in what another program changed on disk, merged with the open project's unsaved
    // changes (objectmerge.h), for a program that cannot ask anyone (the MCP server): the open
    // project becomes the merged project, still modified, with the disk as its base and an
    // empty undo history, so that the next save writes the merged files. The merged project
    // must load, as any merge written to disk must. Changes that overlap are not merged: then
    // nothing changes and the conflicts are returned. Nothing changes on any other failure
    // either (error set), in particular when the disk changed again while merging.
    struct DiskMerge
    {
        bool merged = false;
        std::vector<MergeConflict> conflicts;
        QString error;
    };
    DiskMerge mergeWithDisk();

    // Takes in what another program changed on disk file by file, as a change the open
    // project follows like an edit: only the object files that changed are read, each is
    // merged with what the open project changed in it since the last load or save (the
    // merge of objectmerge.h), and an object that stays keeps its instance, so whatever
    // points at it sees the new content. Steps of the undo history that touch an adopted
    // object go, with every older step (UndoStack::dropStepsTouching); the others stay.
    // A project file that another program replaced is compared member by member with the
    // version last loaded or saved, by the CRC-32 and size its central directory records:
    // only the members that changed, came or went are read, written into the working folder
    // and taken in as above. Changes to project.json or a category file, an object file
    // named other than its object's id, an object whose kind changed, and a project file
    // whose members cannot be compared are left to a reload: NeedsReload. A file a load
    // would refuse (a malformed one) or changes that overlap with the open project's are
    // not taken in, and nothing changes: Refused. Not while a macro is open.
    enum class AdoptOutcome { Current, Adopted, NeedsReload, Refused };
    struct Adoption
    {
        AdoptOutcome outcome = AdoptOutcome::Current;
        // Refused: the load's message for the file, or why the files cannot be read now.
        QString error;
        // Refused: the changes that overlap, in a writer's words.
        std::vector<MergeConflict> conflicts;
        // Adopted: the objects changed, added or removed, in id order.
        std::vector<core::ContentId> objects;
        // Adopted: whether the project's settings (project.json) were taken in.
        bool settings = false;
        // Adopted: the steps that went from the undo and redo lists.
        int droppedSteps = 0;
    };
    Adoption adoptExternalChanges();
    // Work for another thread before adoptExternalChanges takes in a folder's long object
    // files that another program changed: it reads them, and merges those changed here too
    // with the open project's objects as they are now, as the adoption would. The adoption
    // then finds them read and merged, unless a side changed meanwhile. Nothing when there is
    // no such file. The work holds copies only and may outlive the workspace.
    std::function<void()> readAheadForAdoption() const;
    // For a program that cannot ask anyone (the MCP server), once its save met another
    // program's change that overlaps its own: gives up every change the open project has not
    // saved and takes in what is on disk, file by file as adoptExternalChanges does (only the
    // files that either side changed are read), so that the open project holds what is on
    // disk, as after a reload, without reading and unpacking the whole project anew. Adopted
    // (or Current when nothing differed) with the objects that changed; NeedsReload, with
    // nothing changed, where that cannot be done file by file (a category or a library
    // changed, edits answered but not yet packed are held, the working folder is not known
    // to hold a version of the file); Refused when a file on disk would not load.
    Adoption dropUnsavedForDisk();
    // Changes whenever the open project is replaced by another one (a reload, a merge), never
    // for edits or adopted files.
    std::uint64_t projectGeneration() const { return generation_; }

    // The project data a backup of the open project holds, given the project data files read
    // from its folder (see BackupProjectData): what a save would leave there, unsaved edits
    // included. A file is kept as read only when it is the unchanged file of an object the
    // open project did not change since the last load or save; everything else is serialised.
    std::vector<ZipEntry> backupProjectData(std::vector<ZipEntry> onDisk) const;
    // The same, taken now from the open project so that the backup can be written on another
    // thread while the project goes on (see BackupSnapshot).
    BackupSnapshot backupSnapshot() const;

    // After the mount list changed.
    void reloadLibraries();

    // Whether the project file's size or modification time changed since the last open,
    // save or reload; false for a folder project.
    bool projectFileChanged() const;
    // Whether the project on disk changed since the last load or save: for a project file
    // its stamp, for a folder its tracked text files. Cheap when nothing changed (a file
    // system watch says what to look at; without one, stamps are compared before any text
    // is read), so it is the test to run before the reconcile.
    bool hasExternalChange() const;
    // The base, the open project as it would be saved now, and the disk, reconciled over
    // the project data; empty when there is nothing to compare. Only the files that changed
    // on either side are serialised or read.
    std::vector<ReconcileEntry> reconcileWithDisk() const;
    // The entries of reconcileWithDisk for the files another program changed, enough to tell
    // whether anything on disk waits: what only the open project changed is neither read nor
    // serialised (a sheet of millions of cells takes seconds to write out), so it costs what
    // changed on disk. The entries of files both sides changed are those of reconcileWithDisk.
    std::vector<ReconcileEntry> reconcileOutsideChanges() const;
    // Changes on disk to files other than tracked text (assets).
    FolderDiff externalBinaryChanges() const;

    // For the checks of another program's change to a project file: the file read beside the
    // window (see ProjectFileScan), as a function to run on any thread, against the version
    // the open project is in step with now.
    std::function<std::shared_ptr<const ProjectFileScan>()> projectFileScanner() const;
    // Whether the checks (projectFileChanged, adoptExternalChanges, reconcileWithDisk,
    // externalBinaryChanges) would have to read the project file's bytes now: its stamp
    // changed since the version in step, or it may have been written again under the same
    // stamp, and no scan is held. False for a folder, and while a pack is under way.
    bool projectFileCheckNeedsScan() const;
    // Hands the checks a scan made by projectFileScanner: until releaseProjectFileScan they
    // read the file as the scan found it, even once the file has moved on (the version taken
    // in is then one the next check goes past). False, and nothing held, when the open project
    // went over to another version of the file since the scan was asked for.
    bool holdProjectFileScan(std::shared_ptr<const ProjectFileScan> scan);
    // Ends the hold; a scan of a version not yet taken in is kept for the save that follows,
    // which uses it only while the file still has its stamp.
    void releaseProjectFileScan();
    // A change taken in from a held scan does not wait for the file's SHA-256, which takes a
    // few tenths of a second on a large file (see ProjectFileScan): until it is known, the
    // working folder's marker names no version of the file, and whatever needs the file's
    // identity (a save, the next change taken in) waits for it. The hash still to come, not
    // valid when none is.
    std::shared_future<QString> fileSha256Coming() const { return fileSha256Coming_; }
    // Once the hash has come: records the working folder as in step with the file, beside
    // the window. Nothing while it is still being taken, unless `wait`: then it waits for the
    // hash and records it here, after anything still being written beside.
    void settleFileSha256(bool wait = false);

    // Files the program itself just wrote beside the project data (a copy into assets/),
    // relative to the project folder: they become part of the base, so the checks do not
    // report them as another program's changes. Nothing for a project file.
    void adoptOwnFiles(const QStringList& relativePaths);

    // Makes what is on disk now the base that saving and the checks compare against. Call it
    // right before saving once the open project holds the external changes (after a merge
    // in memory); a reload needs no such call.
    void adoptDiskAsBase();

private:
    struct Location
    {
        QString folder;
        QString projectFile;
    };

    Workspace(std::unique_ptr<core::Project> project, Location location,
              ProjectFileRecord record);

    // The project data as last loaded or saved, as the open project would save it now, and
    // as it is on disk; nothing when there is nothing to compare.
    struct Sides
    {
        QMap<QString, QString> base;
        QMap<QString, QString> local;
        QMap<QString, QString> remote;
    };
    // With `outsideOnly`, the files the disk holds as last loaded or saved are left out on
    // every side (see reconcileOutsideChanges).
    std::optional<Sides> compareWithDisk(bool outsideOnly = false) const;
    // The files of a folder compareWithDisk reads: those that may differ between the sides,
    // or with `outsideOnly` those another program may have changed. What changed on disk is
    // what the watch saw, unless given (a project file's members).
    QStringList comparedFolderPaths(const QStringList& recordedPaths,
                                    const std::optional<QStringList>& changedOnDisk = {},
                                    bool outsideOnly = false) const;

    // The members of a replaced project file to take in, read from its archive.
    struct ArchiveChange;
    // With `own`, the files of the open project's unsaved changes are taken from the disk too
    // and those changes given up (dropUnsavedForDisk).
    Adoption adoptProjectFileChanges(const QStringList* own = nullptr);
    // The changed files (relative paths) read from the folder, or from the archive when
    // one is given, then taken in; with `dropOwn`, what is on disk wins over every change of
    // the open project's in them.
    Adoption adoptChangedFiles(QStringList changed, const ArchiveChange* archive,
                               bool dropOwn = false);
    // What an adoption took in while a save into another file runs, for that file.
    void noteTakenInWhileSavingElsewhere(const core::ChangeSet& adopted);
    // Whether the open project changed the object before a save into another file, still
    // running, took its changes: they are unsaved where the project lives until it moves.
    bool changedBeforeSavingElsewhere(const core::ContentId& id) const;
    // Records the members of the project file whose bytes these are (see fileMembers_).
    void recordFileMembers(const QByteArray& bytes);
    // The project file read for the checks: the scan held, else a scan already made that is
    // still the file's present version, else the file read now.
    std::shared_ptr<const ProjectFileScan> projectFileScan(bool withSha256) const;
    // Whether the scan kept from an earlier check can serve for the file as it is now.
    bool scanServes(bool withSha256) const;
    // Whether the project file's recorded stamp lies beyond the file system's time
    // granularity from the moment it was taken: a later write shows as another stamp.
    bool fileStampSettled() const;
    // "The document “Chapter One”" for a relative path of the project data.
    QString describeFile(const QString& relativePath) const;
    // The project data files another program changed since the last load or save, described.
    QStringList filesChangedOnDisk() const;
    QString outsideChangeMessage(const QStringList& changed, bool partial) const;

    QString libraryBasePath() const;
    // Keeps the merge base of an object about to be changed for the first time.
    void keepBaseOf(const core::ContentId& id);
    void recordFileStamp();
    void watchFolder();
    // The tracked text files of a folder project that differ from the record now.
    const QSet<QString>& changedTextFiles() const;
    // Takes out of changedOnDisk_ the passed-over object files that are still too large.
    void leaveOutPassedOver() const;
    // After a save, takes in what changed in the files a save never writes (text beside the
    // project data, assets), as fresh snapshots would. Changes to project data stay pending:
    // taking them in would hide them from the next check and let a later save write over them.
    void refreshOtherFiles();
    // Records the file as it is on disk now (or its absence) in the text record or the hash
    // snapshot.
    void takeInTextFile(const QString& relative);
    void takeInOtherFile(const QString& relative);
    std::optional<QString> refusalOverProjectFileChange();
    // Whether the project file is no longer the version in step: changed or removed by
    // another program (the check behind refusalOverProjectFileChange, without saying what
    // changed).
    bool projectFileOutOfStep();
    bool writesCurrentLocation(const QString& folder, const QString& projectFile) const;
    // The changes since the last pack, written as pending edits (or the pending file removed
    // when there are none).
    std::optional<QString> savePendingEdits();
    // Takes the working folder's pending edits into the project file and reads it anew; the
    // open project must be the file as just read. With roots, also the pending edits that
    // programs that ended left in other working folders of the file under them.
    // With `holdOverlaps`, this folder's own edits that overlap what changed in the file
    // since are held apart instead (cutShortOverlaps).
    // Whatever another program packed meanwhile is taken in member by member, as are the
    // files the edits wrote once packed: the objects taken in so are added to `adopted`
    // (without it, the project counts as read anew: projectGeneration).
    std::optional<QString> takeInPendingEdits(const QStringList& otherRoots = {},
                                              bool holdOverlaps = false,
                                              std::vector<core::ContentId>* adopted = nullptr);
    // For a program that answered edits before packing them and cannot pack them now (they
    // overlap what another program packed, or the file keeps changing): the open project
    // gives up what it has not packed for the file as it is now, and the pending edits are
    // taken into that, as at an opening; only the files that changed on either side are read
    // and written where that can be done.
    std::optional<QString> takeInPendingEditsOverDisk(std::vector<core::ContentId>* adopted);
    // Brings the open project and the working folder to the project file as it is now: member
    // by member where the members that changed since the version in step can be told, else by
    // reading the file anew whole. With `own`, the open project's unsaved changes (in those
    // files) are given up for what the file holds. The objects taken in member by member are
    // added to `adopted` (see noteTakenIn).
    std::optional<QString> followProjectFile(const QStringList* own,
                                             std::vector<core::ContentId>* adopted);
    void noteTakenIn(const Adoption& adoption, std::vector<core::ContentId>* adopted);
    // After a pack of the working folder into the project file in place (fileSha: the
    // version written): the file's identity, stamp and members, and the folder's stamps as
    // packed, for the next pack.
    void notePacked(const QString& fileSha, FolderStamps placed,
                    const std::vector<WrittenMember>& members);
    void forgetPendingEdits();
    // Takes this opening's place among the openers of its project file, where the edits it
    // answers before packing them then go; without a project file, or where that place cannot
    // be had, they go beside the working folder.
    void joinOpeners();
    // The record of the save under way, written whole: every unsaved edit of the project's
    // data against the version the working folder was last in step with.
    std::optional<QString> writeSaveRecord();
    // The same in two steps, for a save that writes it on another thread: what the record
    // holds and its bytes (nothing when there is nothing to write: no edits, or the live
    // record holds them already), then the record taken as written.
    struct PreparedSaveRecord
    {
        std::vector<PendingEdit> edits;
        // Empty while the identity of the version the edits were made on is still being
        // taken: the bytes are then made where they are written, once it has come.
        QByteArray bytes;
        std::shared_future<QString> base;
        QByteArray fileBytes() const;
        // What the thread that writes it needs: the bytes, else the edits to make them of.
        PreparedSaveRecord toWrite() const;
    };
    std::optional<PreparedSaveRecord> prepareSaveRecord();
    void adoptSaveRecord(PreparedSaveRecord prepared);
    // What the open project changed in each file of its data: each compared with what the
    // last of the given edits made of it, else with what the working folder was last in
    // step with.
    std::vector<PendingEdit>
    dataEditsSince(const QHash<QString, std::optional<QByteArray>>& latest) const;
    // Whether the working folder's pending file is the record of a save under way in another
    // workspace of this process.
    bool saveRecordHeldElsewhere() const;
    // Whether a save in place writes a record of its edits first (not a program that packs
    // later, nor a save that rewrites everything).
    bool recordsSaves() const;
    // An object's file as the save writes it: as made beside, else made now.
    QByteArray fileForSave(const core::ContentObject& object) const;
    // After a save took the files made beside and cleared the changes: the objects changed
    // since their copies were taken stay changed, against the files now holding what they
    // held then.
    void keepChangedSinceMade();
    // Packs now, on this thread (packPendingEdits without a pack under way).
    MergedSave packPendingEditsNow();
    // Waits for the pack under way and takes in what it did; after a failed pack the open
    // project is as it was before, its changes unsaved. Whether the pack failed because
    // another program changed the file, and the message of any other failure.
    struct SettledPack
    {
        bool metOutsideChange = false;
        std::optional<QString> error;
    };
    SettledPack settlePack();
    std::optional<QString> saveTo(const QString& folder, const QString& projectFile);

    // Destroyed in reverse: the record, the libraries, the undo stack with every command
    // (and the objects they hold), then the project.
    std::unique_ptr<core::Project> project_;
    // A project file's working folder is this process's own while it holds the lock.
    std::shared_ptr<QLockFile> folderLock_;
    // Its place among the openers of the file, and where the edits it answered but has not
    // packed go (pendingEditsStem).
    std::shared_ptr<QLockFile> presence_;
    QString recordStem_;
    std::uint64_t generation_ = 0;
    core::UndoStack undoStack_;
    bool lastSaveMetOutsideChange_ = false;
    bool movedWithOutsideChanges_ = false;
    bool packingDeferred_ = false;
    bool pendingEditsWritten_ = false;
    // This opening's pending edits could not be taken into the open project (the file kept
    // changing while they were): the pending file holds them, the project does not, so a pack
    // keeps the file and takes them in after.
    bool pendingEditsOutsideProject_ = false;
    std::function<void()> beforePack_;
    std::function<void()> beforeHash_;
    std::function<void()> beforeSaveAsCopy_;
    bool tookInCutShortSave_ = false;
    // The pending file of saveRecordFolder_ is the record of this workspace's save under way.
    bool saveRecordLive_ = false;
    QString saveRecordFolder_;
    // The project file version the live record was written against.
    QString saveRecordBase_;
    std::vector<ReconcileEntry> cutShortOverlaps_;
    QString folderPath_;
    QString projectFilePath_;
    WorkingCopyOutcome openOutcome_ = WorkingCopyOutcome::Extracted;
    QString staleBackupPath_;
    // The project file's stamp at the last open, save or reload, when it was taken, and its
    // SHA-256: a file whose stamp changed but whose bytes did not holds nothing a save could
    // overwrite. The moment moves on when a check finds the bytes unchanged after it.
    std::optional<ProjectFileRecord::Stamp> fileStamp_;
    mutable std::int64_t fileStampTakenAt_ = 0;
    mutable QString fileSha256_;
    // The SHA-256 of the version taken in while it is still being taken, and whether the
    // working folder's marker and stamps wait for it (settleFileSha256).
    mutable std::shared_future<QString> fileSha256Coming_;
    bool identityOwed_ = false;
    // The file's SHA-256, waiting for it if it is still being taken.
    const QString& fileSha256() const;
    // Whether it is still being taken, and the same without waiting for it, for a thread
    // that can wait.
    bool fileSha256StillComing() const;
    // What the project file's stamp alone tells of whether it changed: nothing when only its
    // bytes can tell (it may have been written again within its stamp's tick).
    std::optional<bool> projectFileChangedByStamp() const;
    std::shared_future<QString> fileIdentity() const;
    // As settleFileSha256, without waiting on this thread: a marker and stamps whose hash is
    // still being taken are written beside the window once it has come, in turn before
    // anything written there after them.
    void settleFileSha256Beside();
    bool hasFileSha256() const { return !fileSha256_.isEmpty() || fileSha256Coming_.valid(); }
    void setFileSha256(QString sha256);
    // The project file's members as the working folder holds them, for telling which ones
    // another program changed; nothing when they are not known for certain (a change is then
    // taken in by a reload).
    std::optional<BundleMemberSums> fileMembers_;
    // The project file as last read for the checks, and whether they hold to it.
    mutable std::shared_ptr<const ProjectFileScan> scan_;
    bool scanHeld_ = false;
    MountedLibraries libraries_;
    QStringList passedOver_;
    // The folder's tracked texts as last loaded or saved: the base of every reconcile and
    // what a save compares with. Refreshed by the checks, which never change what it says a
    // file holds, only when it was last seen to hold it.
    mutable ProjectFileRecord record_;
    QMap<QString, QString> hashSnapshot_;
    // A project file's texts adopted as the base without being unpacked (adoptDiskAsBase);
    // the record is the base otherwise.
    std::optional<QMap<QString, QString>> adoptedFileBase_;
    mutable FolderWatch watch_;
    mutable QSet<QString> changedOnDisk_;
    // Other files the watch saw written since the hash snapshot was taken; when it lost track,
    // the next refresh hashes the folder anew.
    mutable QSet<QByteArray> otherFilesTouched_;
    mutable bool otherFilesUnknown_ = false;
    // The edits the pending file holds, in its order, and how many of its bytes hold them
    // (-1: the file is in an earlier form and is written anew with the next edit); for each
    // path, what the last of them made of the file.
    std::vector<PendingEdit> pendingLog_;
    qint64 pendingStoredBytes_ = 0;
    QHash<QString, std::optional<QByteArray>> pendingLatest_;
    // The stamps of the working folder as this workspace last wrote them for the version in
    // step (fileSha256_): taking in another program's change starts from them instead of
    // reading them back, and writes them beside the window (stampsWritten_, in turn after the
    // one before), so that an agent's every edit does not cost the window a read and a write
    // of a record of every file of a large project.
    std::optional<FolderStamps> folderStamps_;
    std::shared_future<void> stampsWritten_;
    // Writes the stamps beside the window, after the write before it; with a marker, the
    // marker first.
    void writeStampsBeside(FolderStamps stamps);
    using PlacedStamps = QHash<QByteArray, std::optional<ProjectFileRecord::Stamp>>;
    struct WriteBeside
    {
        std::optional<WorkingCopyMarker> marker;
        std::optional<FolderStamps> stamps;
        // The identity of the version the marker and the stamps are of, when it was still
        // being taken: their hash is filled in from it.
        std::shared_future<QString> identity;
        // The record of a save, written before the rest.
        std::optional<PreparedSaveRecord> saveRecord;
        // Files of the working folder brought in step with a version taken in (relative
        // paths; nothing: the file goes), after the marker is removed.
        std::vector<std::pair<QString, std::optional<QByteArray>>> intoFolder;
        // The stamps those files were left with, noted there, and taken into the stamps
        // written after them.
        std::shared_ptr<PlacedStamps> placed;
    };
    void writeBeside(WriteBeside write);
    // The save record written beside the window last, which whatever writes, removes or
    // reads the pending file on this thread waits for.
    std::shared_future<void> saveRecordBeside_;
    // Set beside the window when the working folder could not be brought in step with a
    // version taken in: nothing packs it or vouches for it until it is read anew.
    // The stamps of files written into the working folder beside the window since the
    // in-memory stamps were last brought up to date; read only once those writes are done.
    std::shared_ptr<PlacedStamps> placedStamps_;
    static void takePlaced(FolderStamps& stamps, const PlacedStamps& placed);
    std::shared_ptr<std::atomic<bool>> folderBehind_ = std::make_shared<std::atomic<bool>>(false);
    std::optional<QString> folderBehindError() const;
    QString folderBehindMessage() const;
    // The last of the writes beside the window, for a thread other than the window's
    // (under markerBeside_).
    std::shared_future<void> besideTail_;
    void settleSaveRecordBeside();
    // Whatever writes or clears the working folder's marker on this thread waits for the
    // writes beside first, so that none of them lands after it.
    void waitForWritesBeside() const;
    // Clears the marker from any thread (a reading of the disk runs on a worker): a marker
    // still to be written beside for the version before is not written after it.
    bool clearMarker(bool keepStamps = false);
    std::mutex markerBeside_;
    std::uint64_t markersCleared_ = 0; // under markerBeside_
    // The files made beside for the next save; taking in what was made changes nothing the
    // project holds.
    mutable ObjectFilesBeside filesBeside_;
    // The pack under way on its own thread; last, so that it is waited for first.
    struct PackInFlight;
    std::unique_ptr<PackInFlight> pack_;
};

} // namespace ks::app
