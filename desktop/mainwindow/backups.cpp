// Backing the project up into the user's backups folder, applying a content pack (the
// categories and objects another project exported) as one undoable step, and the libraries
// (other projects) mounted into the open one.

#include "desktop/mainwindow/lifecyclecontroller.h"

#include "app/storage/backups.h"
#include "app/storage/freedmemory.h"
#include "app/storage/projectfolder.h"
#include "app/storage/singlefile.h"
#include "app/storage/workspace.h"
#include "app/world/contentpacks.h"
#include "core/command.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/frame/librariesdialog.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/opennotices.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectworkers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

constexpr int keptBackups = 15;
// How long after a project opened its backup starts: long enough for a large project's
// views and mentions to be made first.
constexpr int backupAfterOpeningMs = 3000;

} // namespace

QString LifecycleController::backupBaseName() const
{
    return workspace().hasProjectFile()
               ? QFileInfo(workspace().projectFilePath()).completeBaseName()
               : QFileInfo(workspace().folderPath()).fileName();
}

QString LifecycleController::backupsFolder(const QString& baseName)
{
    // One folder per project name, so one project's backups never push out another's.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"backups/"_s + baseName);
}

QString LifecycleController::backupProject(bool quiet)
{
    if (workspace().folderPath().isEmpty()) {
        if (!quiet)
            prompts().information(tr("Back Up Project"),
                                 tr("Save the project to a folder before backing it up."));
        return {};
    }
    // A merge writes into the folder as soon as this backup is made.
    waitForBackupReads();
    const app::BackupResult backup = backupResultTaskWith({})();
    if (backup.path.isEmpty()) {
        if (!quiet)
            prompts().warning(tr("Back Up Project"),
                              tr("Could not create a backup of the project."));
        return {};
    }
    showStatus(backedUpText(backup));
    return backup.path;
}

QString LifecycleController::backedUpText(const app::BackupResult& backup)
{
    const QString path = QDir::toNativeSeparators(backup.path);
    if (backup.passedOver.empty())
        return tr("Backed up project to %1").arg(path);
    // A file left out is named, so that whoever restores the backup knows what it lacks.
    constexpr std::size_t named = 5;
    QStringList files;
    for (std::size_t i = 0; i < backup.passedOver.size() && i < named; ++i) {
        const app::BackupPassedOver& file = backup.passedOver[i];
        files.append(
            tr("%1 (%2)").arg(
                QDir::toNativeSeparators(file.path),
                file.reason == app::BackupPassedOver::Reason::LinkOutside
                    ? tr("a link that leads out of the project folder")
                    : tr("not a regular file but a pipe, a socket or a device")));
    }
    if (backup.passedOver.size() > named)
        files.append(tr("%n more", nullptr, int(backup.passedOver.size() - named)));
    return tr("Backed up project to %1, leaving out %2").arg(path, files.join(u", "_s));
}

BackupTask LifecycleController::backupTask()
{
    return backupTaskWith({});
}

BackupTask LifecycleController::backupTaskWith(const QMap<QString, QString>& texts)
{
    std::function<app::BackupResult()> task = backupResultTaskWith(texts);
    return [task = std::move(task)] { return task().path; };
}

std::function<app::BackupResult()>
LifecycleController::backupResultTaskWith(const QMap<QString, QString>& texts)
{
    const QString folder = workspace().folderPath();
    if (folder.isEmpty())
        return [] { return app::BackupResult(); };
    const QString baseName = backupBaseName();
    const QString backups = backupsFolder(baseName);
    const QString stamp = app::backupStamp(QDateTime::currentDateTime());
    // The backup holds the project as it is open here, unsaved edits included: it is what a
    // merge, or taking over the version on disk, can be undone from. The folder is read once;
    // the project data the unsaved edits changed comes from the open project instead, copied
    // out now.
    app::BackupProjectData projectData;
    if (workspace().isModified())
        projectData = workspace().backupSnapshot();
    // The files given stand in the backup as given, over what the folder or the open project
    // holds.
    if (!texts.isEmpty())
        projectData = [open = std::move(projectData), texts](std::vector<app::ZipEntry> onDisk) {
            std::vector<app::ZipEntry> entries =
                open ? open(std::move(onDisk)) : std::move(onDisk);
            QMap<QString, QString> left = texts;
            for (app::ZipEntry& entry : entries)
                if (left.contains(entry.name))
                    entry.data = left.take(entry.name).toUtf8();
            for (auto it = left.cbegin(); it != left.cend(); ++it)
                entries.push_back({it.key(), it.value().toUtf8()});
            std::ranges::sort(entries, {}, &app::ZipEntry::name);
            return entries;
        };
    return [folder, backups, baseName, stamp, projectData] {
        return app::createBackup(folder, backups, baseName, stamp, keptBackups, {}, projectData);
    };
}

BackupTask LifecycleController::diskBackupTask()
{
    if (!workspace().hasSaveLocation())
        return [] { return QString(); };
    // A folder holds what is on disk; a project file is unpacked, since its working folder
    // holds what was last read or written here.
    const QString folder = workspace().folderPath();
    const QString projectFile =
        workspace().hasProjectFile() ? workspace().projectFilePath() : QString();
    const QString baseName = backupBaseName();
    const QString backups = backupsFolder(baseName);
    const QString stamp = app::backupStamp(QDateTime::currentDateTime()) + u"-on-disk"_s;
    return [folder, projectFile, backups, baseName, stamp] {
        QTemporaryDir unpacked;
        QString source = folder;
        if (!projectFile.isEmpty()) {
            if (!unpacked.isValid() || !app::extractProjectFile(projectFile, unpacked.path()))
                return QString();
            source = unpacked.path();
        }
        return app::createBackup(source, backups, baseName, stamp, keptBackups).path;
    };
}

void LifecycleController::backupOpenedProject()
{
    // A project just opened is all on disk, so the backup reads the files alone and leaves
    // the project to the window. On a large project packing it takes seconds, which the
    // window spends usable; only a write into the folder waits for the reading to end.
    const QString folder = workspace().folderPath();
    if (folder.isEmpty() || workspace().isModified()) {
        backupProject(true);
        return;
    }
    startPendingBackup();
    const QString baseName = backupBaseName();
    const QString backups = backupsFolder(baseName);
    const QString stamp = app::backupStamp(QDateTime::currentDateTime());
    pendingBackup_ = [this, folder, backups, baseName, stamp] {
        std::erase_if(runningBackups_,
                      [](const RunningBackup& backup) { return backup.written.isFinished(); });
        auto filesRead = std::make_shared<std::promise<void>>();
        std::shared_future<void> read = filesRead->get_future().share();
        auto* watcher = new QFutureWatcher<app::BackupResult>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            const app::BackupResult result = watcher->result();
            watcher->deleteLater();
            // A quiet backup: what the window says meanwhile (a save, what the opening could
            // not take in) is not taken away.
            if (!result.path.isEmpty() && statusMessage().isEmpty())
                showStatus(backedUpText(result));
        });
        const QFuture<app::BackupResult> backup =
            QtConcurrent::run(openedBackupWorker(), [this, folder, backups, baseName, stamp,
                                                     filesRead] {
                app::BackupResult written =
                    app::createBackup(folder, backups, baseName, stamp, keptBackups, [&] {
                        filesRead->set_value();
                        // A save that waits for the reading goes on now. Posted only: the
                        // window outlives this thread (it waits for the backup on closing).
                        QMetaObject::invokeMethod(
                            this, [this] { saveAfterBackupReads(); }, Qt::QueuedConnection);
                    });
                // It held every file of the project at once: the pages go back now rather
                // than whenever this thread ends.
                app::releaseFreedMemoryNow();
                return written;
            });
        runningBackups_.push_back({QFuture<void>(backup), std::move(read)});
        watcher->setFuture(backup);
    };
    // Reading every file again while the window builds its views and the mentions are
    // searched would slow all three: the backup waits until they are done. Nothing is lost
    // meanwhile, since whatever writes into the folder starts it first and waits for its
    // reading.
    QTimer::singleShot(backupAfterOpeningMs, this, [this] { startPendingBackup(); });
}

void LifecycleController::startPendingBackup()
{
    if (std::function<void()> start = std::exchange(pendingBackup_, {}))
        start();
}

void LifecycleController::saveAfterBackupReads()
{
    if (backupReadsUnderWay())
        return;
    // The Save As asked for first; a save asked for after it follows it into the new file.
    if (const auto path = std::exchange(saveAsAfterBackup_, std::nullopt)) {
        panels().commitOpenEditors();
        startSavingAs(*path);
    }
    if (!saveAfterBackup_)
        return;
    const SaveRoad road = *std::exchange(saveAfterBackup_, std::nullopt);
    // What was typed while the save waited goes with it, as with any save: an editor left
    // holding it would take it for saved.
    panels().commitOpenEditors();
    if (road == SaveRoad::Writer || workspace().isModified())
        saveWhereItLives(road, false);
    // A folder's save is made by now; when it failed, the note that it waits goes.
    if (!workspace().isPacking()) {
        if (statusMessage() == progressMessage_)
            showStatus(QString(), 0);
        progressMessage_.clear();
    }
}

void LifecycleController::waitForBackups()
{
    startPendingBackup();
    for (RunningBackup& backup : runningBackups_)
        backup.written.waitForFinished();
    runningBackups_.clear();
}

bool LifecycleController::backupReadsUnderWay() const
{
    return pendingBackup_
           || std::ranges::any_of(runningBackups_, [](const RunningBackup& backup) {
                  return backup.filesRead.wait_for(std::chrono::seconds(0))
                         != std::future_status::ready;
              });
}

void LifecycleController::waitForBackupReads()
{
    startPendingBackup();
    for (const RunningBackup& backup : runningBackups_)
        backup.filesRead.wait();
}

void LifecycleController::applyContentPack()
{
    const QString title = tr("Apply Content Pack");
    const QString folder = prompts().folder(tr("Choose a content pack folder"));
    if (folder.isEmpty())
        return;
    const app::ContentPackInfo info = app::readContentPackInfo(folder);
    app::ContentPackStats stats;
    std::unique_ptr<core::Command> command =
        app::applyContentPack(project(), folder, &stats);
    if (!command || !stats.ok) {
        QString text = tr("Could not read a content pack in that folder.");
        if (!stats.problem.isEmpty())
            text += u' ' + tr("%1; nothing was added.").arg(stats.problem);
        prompts().warning(title, text);
        return;
    }
    const QString name = info.name.isEmpty() ? QFileInfo(folder).fileName() : info.name;
    if (stats.categoriesAdded == 0 && stats.objectsAdded == 0) {
        prompts().information(title,
                              tr("Nothing to add — “%1” is already part of this project.")
                                  .arg(name));
        return;
    }
    if (!prompts().question(title, tr("Apply “%1”? It adds %2 categories and %3 objects (%4 "
                                     "already present, skipped).")
                                      .arg(name)
                                      .arg(stats.categoriesAdded)
                                      .arg(stats.objectsAdded)
                                      .arg(stats.categoriesSkipped + stats.objectsSkipped)))
        return;
    undoStack().push(std::move(command));
    showStatus(tr("Applied content pack ‘%1’ (%2 objects, %3 categories)")
                   .arg(name)
                   .arg(stats.objectsAdded)
                   .arg(stats.categoriesAdded),
               statusTimeoutMs);
}

void LifecycleController::manageMountedLibraries()
{
    LibrariesDialog dialog(project().libraryMounts(), window());
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    std::vector<core::LibraryMount> mounts = dialog.mounts();
    if (mounts == project().libraryMounts())
        return;
    undoStack().push(
        std::make_unique<core::SetLibraryMountsCommand>(&project(), std::move(mounts)));
    // The views re-read the project once the libraries are read again.
    workspace().reloadLibraries();
    // A library that cannot be loaded now is told as at opening.
    showOpenNotices(openNotices_->update(workspace()));
}

} // namespace ks::desktop
