#include "desktop/mainwindow/projectsession.h"

#include "app/storage/autosave.h"
#include "app/storage/workspace.h"
#include "core/undostack.h"

#include <QMetaObject>

#include <utility>

namespace ks::desktop {

ProjectSession::ProjectSession(std::unique_ptr<app::Workspace> workspace, QObject* parent)
    : QObject(parent),
      workspace_(workspace ? std::move(workspace) : std::make_unique<app::Workspace>())
{
    watch(*workspace_);
}

ProjectSession::~ProjectSession()
{
    autosave_.reset();
    workspace_->undoStack().setChangeObserver({});
}

void ProjectSession::watch(app::Workspace& workspace)
{
    edits_.clear();
    // Taken at every step, since a save clears the stack's record before the views have read
    // it.
    workspace.undoStack().setChangeObserver([this] {
        edits_.merge(workspace_->undoStack().changes());
        Q_EMIT editsNoted(workspace_->undoStack().changes());
        queueEdited();
    });
    // Never saves from its destructor, so it may go at any time before its workspace.
    autosave_ = std::make_unique<app::AutosaveController>(&workspace);
}

void ProjectSession::replace(std::unique_ptr<app::Workspace> workspace, ReadAlongside read)
{
    if (!workspace)
        return;
    replacing_ = true;
    Q_EMIT aboutToReplaceProject();
    workspace_->undoStack().setChangeObserver({});
    autosave_.reset();
    std::unique_ptr<app::Workspace> previous = std::exchange(workspace_, std::move(workspace));
    watch(*workspace_);
    replacing_ = false;
    announceReplaced(std::move(read));
    previous.reset();
}

void ProjectSession::announceReplaced(ReadAlongside read)
{
    // Held only while the views move over: afterwards the project goes on without them.
    readAlongside_ = std::move(read);
    Q_EMIT projectReplaced();
    readAlongside_ = {};
}

std::optional<QString> ProjectSession::reload()
{
    replacing_ = true;
    Q_EMIT aboutToReplaceProject();
    auto disk = workspace_->readDisk();
    if (!disk) {
        replacing_ = false;
        return disk.error();
    }
    takeRead(std::move(*disk));
    return std::nullopt;
}

void ProjectSession::takeDisk(app::Workspace::DiskProject disk, ReadAlongside read)
{
    replacing_ = true;
    Q_EMIT aboutToReplaceProject();
    takeRead(std::move(disk), std::move(read));
}

app::Workspace::DiskMerge ProjectSession::mergeWithDisk()
{
    // Before: a merge that succeeds destroys the objects every view and window shows.
    replacing_ = true;
    Q_EMIT aboutToReplaceProject();
    app::Workspace::DiskMerge merge = workspace_->mergeWithDisk();
    if (!merge.merged) {
        replacing_ = false;
        return merge;
    }
    edits_.clear();
    autosave_ = std::make_unique<app::AutosaveController>(workspace_.get());
    replacing_ = false;
    Q_EMIT projectReplaced();
    return merge;
}

void ProjectSession::takeRead(app::Workspace::DiskProject disk, ReadAlongside read)
{
    // The open edits give way to the disk's version, and a save of them still under way
    // with them.
    workspace_->dropSaveRecord();
    workspace_->takeDisk(std::move(disk));
    edits_.clear();
    // A fresh controller, like for any other project the views move over to.
    autosave_ = std::make_unique<app::AutosaveController>(workspace_.get());
    replacing_ = false;
    announceReplaced(std::move(read));
}

void ProjectSession::afterOpening(const QObject* context, std::function<void()> act)
{
    if (!opening_) {
        act();
        return;
    }
    connect(this, &ProjectSession::openingSettled, context, std::move(act),
            Qt::SingleShotConnection);
}

void ProjectSession::noteSaved()
{
    Q_EMIT projectSaved();
}

void ProjectSession::noteEdited()
{
    edits_.touchEverything();
    core::ChangeSet everything;
    everything.touchEverything();
    Q_EMIT editsNoted(everything);
    queueEdited();
}

void ProjectSession::noteObjectsChanged(const std::vector<core::ContentId>& objects,
                                        bool settings)
{
    core::ChangeSet changed;
    for (const core::ContentId& id : objects)
        changed.touchObject(id);
    // Another program's settings are taken in as the window's own settings edits are: the
    // views that show settings read them again, the others follow the objects alone.
    if (settings)
        changed.touchSettings();
    edits_.merge(changed);
    Q_EMIT editsNoted(changed);
    queueEdited();
}

core::ChangeSet ProjectSession::takeEdits()
{
    core::ChangeSet taken;
    taken.merge(edits_);
    edits_.clear();
    return taken;
}

void ProjectSession::queueEdited()
{
    if (editPending_)
        return;
    editPending_ = true;
    // Queued: the change may come from inside a panel's own handler, whose widgets the
    // refresh is about to rebuild.
    QMetaObject::invokeMethod(this, [this] { flushEdits(); }, Qt::QueuedConnection);
}

void ProjectSession::flushEdits(bool refreshFocusedViews)
{
    if (!editPending_)
        return;
    editPending_ = false;
    Q_EMIT projectEdited(refreshFocusedViews);
}

} // namespace ks::desktop
