// Moving the current document in the manuscript tree: up, down, one level out, under its
// previous sibling, and where a drag dropped it. Each move is one MoveDocumentCommand, and
// the moved document stays selected afterwards.

#include "desktop/mainwindow/documentscontroller.h"

#include "app/storage/workspace.h"
#include "app/world/documenttreemodel.h"
#include "core/documentcommands.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "core/treedepth.h"
#include "core/undostack.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"

#include <QTreeView>

#include <algorithm>

namespace ks::desktop {

namespace {

struct Place
{
    // Left default-constructed when the document is not found, as well as when it lies at the top
    // level.
    core::ContentId parent;
    std::vector<core::ContentId> siblings;
    int position = -1; // -1 when the document is not among the siblings
};

// Finds where the document stands now. The siblings include the document itself, so for B in A, B,
// C the position is 1.
Place placeOf(const core::Project& project, const core::ContentId& id)
{
    Place place;
    if (const auto* document = project.findAs<core::Document>(id))
        place.parent = document->parentId();
    place.siblings = core::childDocuments(project, place.parent);
    const auto found = std::find(place.siblings.begin(), place.siblings.end(), id);
    if (found != place.siblings.end())
        place.position = int(found - place.siblings.begin());
    return place;
}

} // namespace

// The one way by which the other moves reach the undo stack, so the depth limit holds for them
// all. It acts on the selected document and does nothing without one.
void DocumentsController::moveSelectedDocument(const core::ContentId& parentId, int index)
{
    if (selection().document.isNull())
        return;
    // The manuscript tree shows no deeper level: the document and those below it must fit.
    if (!parentId.isNull()
        && core::documentLevel(project(), parentId)
                   + core::documentSubtreeLevels(project(), selection().document)
               > core::kDeepestTreeLevel) {
        const auto* moved = project().findAs<core::Document>(selection().document);
        const auto* parent = project().findAs<core::Document>(parentId);
        prompts().information(
            tr("Move Document"),
            tr("“%1” cannot go below “%2”: documents nest at most %3 levels deep, and there it "
               "would go deeper with the documents below it.")
                .arg(moved ? moved->title() : QString(), parent ? parent->title() : QString())
                .arg(core::kDeepestTreeLevel));
        return;
    }
    // The stack takes ownership of the command. Nothing has been changed before this point, so a
    // refused move leaves no undo step.
    undoStack().push(std::make_unique<core::MoveDocumentCommand>(
        &project(), selection().document, parentId, index));
    // Refreshed before the lookup, so that the index belongs to the rows as they are after the
    // move.
    panels().documentModel->refresh();
    const QModelIndex moved = panels().documentModel->indexForId(selection().document);
    if (moved.isValid()) {
        panels().documentsTree->expand(moved.parent());
        panels().documentsTree->setCurrentIndex(moved);
        panels().documentsTree->scrollTo(moved);
    }
}

void DocumentsController::moveDocumentUp()
{
    if (selection().document.isNull())
        return;
    const Place place = placeOf(project(), selection().document);
    // Shuts out both the first sibling, at 0, and a document not found, at -1.
    if (place.position >= 1)
        moveSelectedDocument(place.parent, place.position - 1);
}

void DocumentsController::moveDocumentDown()
{
    if (selection().document.isNull())
        return;
    const Place place = placeOf(project(), selection().document);
    // The last sibling has nowhere to go: with three siblings, position 2 fails because 2 + 1 is
    // not less than 3.
    if (place.position >= 0 && place.position + 1 < int(place.siblings.size()))
        moveSelectedDocument(place.parent, place.position + 1);
}

void DocumentsController::demoteDocument()
{
    if (selection().document.isNull())
        return;
    const Place place = placeOf(project(), selection().document);
    // The first sibling has none before it to go under.
    if (place.position < 1)
        return;
    const core::ContentId newParent = place.siblings[std::size_t(place.position - 1)];
    // The number of children the new parent has is the index past its last one, so the document
    // becomes the last child.
    moveSelectedDocument(newParent,
                         int(core::childDocuments(project(), newParent).size()));
}

void DocumentsController::promoteDocument()
{
    if (selection().document.isNull())
        return;
    // The local name hides the method of the same name, hence the this-> in its own initializer.
    const core::Project& project = this->project();
    const Place place = placeOf(project, selection().document);
    if (place.parent.isNull())
        return;
    const auto* parent = project.findAs<core::Document>(place.parent);
    // When the parent id finds no document, the default id stands in for the grandparent.
    const core::ContentId grandparent = parent ? parent->parentId() : core::ContentId();
    const std::vector<core::ContentId> uncles = core::childDocuments(project, grandparent);
    const auto found = std::find(uncles.begin(), uncles.end(), place.parent);
    // -1 when the parent is not in the list, which the + 1 below turns into index 0, the first
    // place.
    const int position = found == uncles.end() ? -1 : int(found - uncles.begin());
    // Right after its former parent.
    moveSelectedDocument(grandparent, position + 1);
}

void DocumentsController::moveDocument(const core::ContentId& id,
                                       const core::ContentId& newParentId,
                              int row)
{
    if (id.isNull())
        return;
    // A drop gives a row of the view, which is turned into the index the move command takes, while
    // the document is still at its old place.
    const int index = core::documentMoveIndex(project(), id, newParentId, row);
    // Selected first, because the move acts on the selection; it stays selected even if the move
    // is refused for depth.
    selection().document = id;
    moveSelectedDocument(newParentId, index);
}

} // namespace ks::desktop
