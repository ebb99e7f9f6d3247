// Moving the current document in the manuscript tree: up, down, one level out, under its
// previous sibling, and where a drag dropped it. Each move is one MoveDocumentCommand, and
// the moved document stays selected afterwards.

#include "desktop/mainwindow/mainwindow.h"

#include "app/storage/workspace.h"
#include "app/world/documenttreemodel.h"
#include "core/documentcommands.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "core/undostack.h"

#include <QTreeView>

#include <algorithm>

namespace ks::desktop {

namespace {

struct Place
{
    core::ContentId parent;
    std::vector<core::ContentId> siblings;
    int position = -1; // -1 when the document is not among the siblings
};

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

void MainWindow::moveSelectedDocument(const core::ContentId& parentId, int index)
{
    if (currentDocument_.isNull())
        return;
    workspace_->undoStack().push(std::make_unique<core::MoveDocumentCommand>(
        workspace_->project(), currentDocument_, parentId, index));
    documentModel_->refresh();
    const QModelIndex moved = documentModel_->indexForId(currentDocument_);
    if (moved.isValid()) {
        documentsTree_->expand(moved.parent());
        documentsTree_->setCurrentIndex(moved);
        documentsTree_->scrollTo(moved);
    }
}

void MainWindow::moveDocumentUp()
{
    if (currentDocument_.isNull())
        return;
    const Place place = placeOf(*workspace_->project(), currentDocument_);
    if (place.position >= 1)
        moveSelectedDocument(place.parent, place.position - 1);
}

void MainWindow::moveDocumentDown()
{
    if (currentDocument_.isNull())
        return;
    const Place place = placeOf(*workspace_->project(), currentDocument_);
    if (place.position >= 0 && place.position + 1 < int(place.siblings.size()))
        moveSelectedDocument(place.parent, place.position + 1);
}

void MainWindow::demoteDocument()
{
    if (currentDocument_.isNull())
        return;
    const Place place = placeOf(*workspace_->project(), currentDocument_);
    if (place.position < 1)
        return;
    const core::ContentId newParent = place.siblings[std::size_t(place.position - 1)];
    moveSelectedDocument(newParent,
                         int(core::childDocuments(*workspace_->project(), newParent).size()));
}

void MainWindow::promoteDocument()
{
    if (currentDocument_.isNull())
        return;
    const core::Project& project = *workspace_->project();
    const Place place = placeOf(project, currentDocument_);
    if (place.parent.isNull())
        return;
    const auto* parent = project.findAs<core::Document>(place.parent);
    const core::ContentId grandparent = parent ? parent->parentId() : core::ContentId();
    const std::vector<core::ContentId> uncles = core::childDocuments(project, grandparent);
    const auto found = std::find(uncles.begin(), uncles.end(), place.parent);
    const int position = found == uncles.end() ? -1 : int(found - uncles.begin());
    // Right after its former parent.
    moveSelectedDocument(grandparent, position + 1);
}

void MainWindow::moveDocument(const core::ContentId& id, const core::ContentId& newParentId,
                              int row)
{
    if (id.isNull())
        return;
    const int index = core::documentMoveIndex(*workspace_->project(), id, newParentId, row);
    currentDocument_ = id;
    moveSelectedDocument(newParentId, index);
}

} // namespace ks::desktop
