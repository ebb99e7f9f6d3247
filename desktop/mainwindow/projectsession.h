#pragma once
// The open project of the main window: one workspace at a time, and the two things every
// view listens to. A view never waits to be told by whoever made a change: it rebuilds on
// projectReplaced and re-reads on projectEdited.

#include "app/storage/folderwatch.h"
#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/changeset.h"
#include "core/documentoutline.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ks::app {
class AutosaveController;
struct ReadTexts;
} // namespace ks::app

namespace ks::desktop {

// What was taken from a project on the worker that read it, before the window had it: what
// would otherwise walk the whole project on the window's thread as it comes in takes this.
struct ReadAlongside
{
    // The texts the mentions are made from.
    std::shared_ptr<const app::ReadTexts> texts;
    // The project's documents that no walk of the manuscript tree meets.
    std::optional<core::UnplacedDocuments> unplaced;
    // What the Documents tree and the codex read first (for every audience), which they
    // take as they are bound.
    std::shared_ptr<app::DocumentTreeModel::Read> documentRows;
    std::shared_ptr<app::CodexTreeModel::Tree> codexTree;
    // The watch over the project folder, started once the project was read: it lists every
    // folder below it, the objects' among them, which takes long for a large project.
    std::shared_ptr<app::FolderWatch> folderWatch;
};

class ProjectSession : public QObject
{
    Q_OBJECT

public:
    // A new untitled workspace when null.
    explicit ProjectSession(std::unique_ptr<app::Workspace> workspace = nullptr,
                            QObject* parent = nullptr);
    ~ProjectSession() override;

    // Never null.
    app::Workspace& workspace() const { return *workspace_; }
    // The autosave timer of the open workspace, made anew with each one (stopped until the
    // settings start it). Never null.
    app::AutosaveController* autosave() const { return autosave_.get(); }

    // Makes the workspace the open one. The old one is destroyed only after projectReplaced,
    // so nothing points into a dead project while the views move over. What was taken from
    // its project where it was read is held for the views until projectReplaced is over
    // (readAlongside).
    void replace(std::unique_ptr<app::Workspace> workspace, ReadAlongside read = {});
    // Reads the open project from disk again (unsaved edits and history are dropped); on
    // success the views move over as after replace. Nothing on success, else the message.
    std::optional<QString> reload();
    // The second half of a reload whose reading (Workspace::readDisk) ran elsewhere: the
    // workspace stays the same object, its project and history replaced by what was read.
    void takeDisk(app::Workspace::DiskProject disk, ReadAlongside read = {});
    // What was taken where the project now coming in was read; empty outside projectReplaced
    // or when nothing was taken.
    const ReadAlongside& readAlongside() const { return readAlongside_; }
    // Merges what another program changed on disk into the open project as a whole
    // (Workspace::mergeWithDisk): once merged, the views move over to the merged project as
    // after a reload, its edits still unsaved. Nothing changes when the merge cannot be made.
    app::Workspace::DiskMerge mergeWithDisk();

    // An edit the undo stack does not see (a panel that changes the project directly, a
    // script): the views re-read the project as after a command.
    void noteEdited();
    // The same for an edit beside the undo stack that says which objects it changed (files
    // another program wrote, taken in one by one). Settings taken in as well are said as a
    // settings edit of the window's own is.
    void noteObjectsChanged(const std::vector<core::ContentId>& objects, bool settings = false);
    // What changed since the last call: the objects the undo stack's steps touched and those
    // named to noteObjectsChanged, or everything once an edit could not say what it touched.
    // Views that keep figures up to date by difference read it before they refresh.
    core::ChangeSet takeEdits();
    // Delivers a pending projectEdited now instead of at the next turn of the event loop.
    // The user's own undo and redo also re-read the views that hold the keyboard focus.
    void flushEdits(bool refreshFocusedViews = false);
    bool isEditPending() const { return editPending_; }
    // Another project is being read in the background and will replace this one: what
    // would act on the open project (saving it, adopting changes on its disk) waits.
    bool isOpening() const { return opening_; }
    void setOpening(bool opening) { opening_ = opening; }
    // A reading has ended and the window is the writer's again: the project read taken in
    // (or the open one kept) and the writer put back where they were when it started.
    void noteOpeningSettled() { Q_EMIT openingSettled(); }
    // Runs act now, or, while a reading is under way, once it has settled: a document the
    // writer chose meanwhile (in a window the reading does not hold) is opened over the place
    // the reading puts them back in, instead of being undone by it. Dropped with context.
    void afterOpening(const QObject* context, std::function<void()> act);
    // The project was written to disk (saved, saved elsewhere, autosaved).
    void noteSaved();
    // Between aboutToReplaceProject and projectReplaced (or the failure that ends a reading
    // or merge without one): a view that let go of the project must not take it back yet.
    bool isReplacing() const { return replacing_; }

Q_SIGNALS:
    // Right before the open project goes away: windows that read it close now.
    void aboutToReplaceProject();
    // Another project (or the same one read again from disk) is open, with a new autosave
    // controller; every view binds to workspace() afresh and the current selections are
    // void.
    void projectReplaced();
    // The project changed: the undo stack took or went back a step, or noteEdited. Sent once
    // per turn of the event loop however many changes came, and never from inside the code
    // that made the change, so a panel may push a command from any of its own handlers.
    // refreshFocusedViews: a view where the user is typing re-reads at once too; otherwise it
    // keeps what it shows until the focus leaves it (its own edit is what changed).
    void projectEdited(bool refreshFocusedViews);
    // What an edit changed, as soon as it is noted and so before projectEdited: for a reader
    // that keeps its own record of what changed beside takeEdits. The receiver only takes
    // note; it may be inside the code that made the change.
    void editsNoted(const core::ChangeSet& edits);
    // The project was written where it lives: the program's own writes are no outside
    // change.
    void projectSaved();
    // See noteOpeningSettled.
    void openingSettled();

private:
    void watch(app::Workspace& workspace);
    void takeRead(app::Workspace::DiskProject disk, ReadAlongside read = {});
    void queueEdited();
    // Sends projectReplaced with what was taken where the project was read.
    void announceReplaced(ReadAlongside read = {});

    std::unique_ptr<app::Workspace> workspace_;
    core::ChangeSet edits_;
    ReadAlongside readAlongside_;
    // Declared after the workspace, so it goes first.
    std::unique_ptr<app::AutosaveController> autosave_;
    bool editPending_ = false;
    bool opening_ = false;
    bool replacing_ = false;
};

} // namespace ks::desktop
