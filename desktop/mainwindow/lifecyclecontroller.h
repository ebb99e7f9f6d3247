#pragma once
// Opening, saving and closing projects. The window's one workspace is replaced only once a
// new one has opened, so a failed open leaves everything as it was. Also: the recent
// projects, the window title, the autosave hook-up, a second start handing over a project,
// backups, content packs and the mounted libraries.
//   lifecyclecontroller.cpp  open, save, close, recent projects, title, autosave
//   backups.cpp              backups, content packs and mounted libraries

#include "desktop/mainwindow/windowcontroller.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <future>
#include <vector>

class QMenu;

namespace ks::desktop {

class LifecycleController : public WindowController
{
    Q_OBJECT

public:
    // The most projects the recent list keeps.
    static constexpr int maxRecentProjects = 8;

    explicit LifecycleController(WindowContext& context);
    ~LifecycleController() override;

    void openProjectDialog();
    void openProjectFolderDialog();
    // From the command line: true when an open was attempted (even one that then failed).
    bool openProjectFromPath(const QString& path);
    // Asks about unsaved edits, refusing while the assistant changes the project; true when
    // the open project may be replaced.
    bool mayReplaceProject();
    // Asks about unsaved edits first; true when the open was attempted.
    bool confirmAndOpenProject(const QString& path);
    // True when the project was opened; a failure keeps the current project as it was.
    bool openProjectAt(const QString& path);
    void reopenLastProject();
    // A second start handed over a path (possibly empty): come forward, then ask where it
    // should open.
    void handleOpenRequest(const QString& path);

    void saveCurrentProject();
    void saveProjectAs();
    void saveProjectAsFolder();
    // Asked by the window's close event: commits the editors, asks about unsaved edits and
    // saves when told to. False keeps the window open.
    bool maySessionEnd();

    QStringList recentProjects() const;
    void addRecentProject(const QString& path);
    void clearRecentProjects();
    void updateWindowTitle();

    // Backups, content packs and libraries (backups.cpp).
    // The archive's path; empty when no backup was written.
    QString backupProject(bool quiet);
    // A quiet backup of the project as it is on disk now, another program's changes
    // included, before a merge writes over them; the archive's path, empty when none.
    QString backupDiskVersion();
    // The quiet backup of a project just opened, made beside the window when the project is
    // all on disk; the status bar tells when it is written.
    void backupOpenedProject();
    // Returns once the backups made beside the window are written.
    void waitForBackups();
    // Returns once no backup made beside the window reads the project's files any more:
    // whatever writes into the project folder (or removes it) calls this first, so that a
    // backup holds the project as it was opened, never a mix of old and new files.
    void waitForBackupReads();
    void applyContentPack();
    void manageMountedLibraries();

private:
    void rebuildRecentMenu();
    void hookUpAutosave();
    void showRecoveryNotice();
    bool askToKeepUnsavedEdits(const QString& text);
    QString backupBaseName() const;
    static QString backupsFolder(const QString& baseName);

    QMenu* recentMenu_ = nullptr;
    struct RunningBackup
    {
        QFuture<void> written;
        std::shared_future<void> filesRead;
    };
    std::vector<RunningBackup> runningBackups_;
};

} // namespace ks::desktop
