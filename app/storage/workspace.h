#pragma once
// The open project: the project itself, its undo stack, where it lives (a project folder, or
// a single project file worked on through a working folder), its mounted libraries, and a
// record of what the project looked like on disk at the last load or save, against which the
// checks for changes made by another program compare.

#include "app/storage/foldersnapshot.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "app/storage/reconcile.h"
#include "app/storage/workingcopy.h"
#include "core/undostack.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>

#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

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

// Only what the project folder format itself writes: "project.json" and the ".json" files
// directly in "objects/" and "taxonomy/".
QMap<QString, QString> projectDataOnly(const QMap<QString, QString>& snapshot);

// Opening creates a new workspace; the caller adopts it on success and only then destroys
// the previous one, so a failed open leaves the open project alone. Saving never writes over
// changes another program made on disk since the last load or save: such a save is refused
// with a message and writes nothing, and the caller adopts the changes first (reload, or
// merge them into the open project and call adoptDiskAsBase) before saving again.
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
    // program's working copies; anything else as a project folder, kept as given.
    static std::expected<std::unique_ptr<Workspace>, QString> open(const QString& path);
    static std::expected<std::unique_ptr<Workspace>, QString>
    openWithLayout(const QString& path, const WorkingCopyLayout& layout);

    core::Project* project() { return project_.get(); }
    const core::Project* project() const { return project_.get(); }
    core::UndoStack& undoStack() { return undoStack_; }
    const core::UndoStack& undoStack() const { return undoStack_; }
    // The folder loaded and saved: the project folder, or a project file's working folder.
    const QString& folderPath() const { return folderPath_; }
    // The project file's absolute path; empty for a folder project.
    const QString& projectFilePath() const { return projectFilePath_; }
    WorkingCopyOutcome openOutcome() const { return openOutcome_; }
    const QString& staleBackupPath() const { return staleBackupPath_; }
    MountedLibraries& libraries() { return libraries_; }
    const MountedLibraries& libraries() const { return libraries_; }

    // The path the user knows the project by: the project file, else the folder.
    QString projectPath() const;
    bool hasSaveLocation() const { return !folderPath_.isEmpty(); }
    bool hasProjectFile() const { return !projectFilePath_.isEmpty(); }
    bool isModified() const { return undoStack_.isModified(); }
    // For edits held outside the model (an editor's unsaved text): modified until saved.
    void markModified() { undoStack_.markNeverClean(); }

    // Each returns nothing on success, else the message.
    std::optional<QString> save();
    // Saves into the folder, which becomes the location; the project becomes a folder
    // project.
    std::optional<QString> saveAsFolder(const QString& folder);
    std::optional<QString> saveAs(const QString& projectFilePath);
    std::optional<QString> saveAsWithLayout(const QString& projectFilePath,
                                            const WorkingCopyLayout& layout);

    // Reads the project from disk again, discarding unsaved edits and the undo history.
    std::optional<QString> reload();
    // After the mount list changed.
    void reloadLibraries();

    // Whether the project file's size or modification time changed since the last open,
    // save or reload; false for a folder project.
    bool projectFileChanged() const;
    // Whether the project on disk changed since the last load or save: for a project file
    // its size or time, for a folder its tracked text files. Cheap when nothing changed
    // (file sizes and times are compared before any text is read), so it is the test to
    // run before the reconcile.
    bool hasExternalChange() const;
    // The base, the open project as it would be saved now, and the disk, reconciled over
    // the project data; empty when there is nothing to compare.
    std::vector<ReconcileEntry> reconcileWithDisk() const;
    // Changes on disk to files other than tracked text (assets).
    FolderDiff externalBinaryChanges() const;

    // Makes what is on disk now the base that saving and the checks compare against. Call it
    // right before saving once the open project holds the external changes (after a merge
    // in memory); a reload needs no such call.
    void adoptDiskAsBase();

private:
    struct FileStamp
    {
        qint64 size = -1;
        qint64 modified = 0; // in the platform's own unit
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    // What the folder looked like at a load or save.
    struct DiskRecord
    {
        QMap<QString, QString> text;
        QMap<QString, QString> hash;
        QHash<QString, FileStamp> textStamps; // folder projects only
    };

    Workspace(std::unique_ptr<core::Project> project, QString folder, QString projectFile,
              DiskRecord disk);

    static DiskRecord captureDiskRecord(const QString& folder, bool withStamps);
    static QHash<QString, FileStamp> textFileStamps(const QString& folder);
    void applyDiskRecord(DiskRecord disk);
    QString libraryBasePath() const;
    void recordFileStamp();
    bool folderTextChanged(bool projectDataOnly) const;
    std::optional<QString> refusalOverExternalChanges();
    bool writesCurrentLocation(const QString& folder, const QString& projectFile) const;
    std::optional<QString> saveTo(const QString& folder, const QString& projectFile);

    // Destroyed in reverse: the record, the libraries, the undo stack with every command
    // (and the objects they hold), then the project.
    std::unique_ptr<core::Project> project_;
    core::UndoStack undoStack_;
    QString folderPath_;
    QString projectFilePath_;
    WorkingCopyOutcome openOutcome_ = WorkingCopyOutcome::Extracted;
    QString staleBackupPath_;
    qint64 fileSize_ = -1;
    QDateTime fileTime_;
    MountedLibraries libraries_;
    QMap<QString, QString> textSnapshot_;
    QMap<QString, QString> hashSnapshot_;
    // The project file's SHA-256 at the last open, save or reload: a file whose time changed
    // but whose bytes did not holds nothing a save could overwrite.
    QString fileSha256_;
    // Refreshed when a check finds the texts equal despite new times, so that it stays cheap.
    mutable QHash<QString, FileStamp> textStamps_;
    ProjectFileRecord fileRecord_;
};

} // namespace ks::app
