/*
 * Takes the user from a reference to the object itself, whichever panel the reference was in.
 * Signals from the panels arrive with an id, the object is looked up in the project and its
 * mounted libraries, and its kind decides where it is shown. Documents and entities are shown by
 * making their tree row current; only when there is no such row does the controller set the panels
 * itself. The other kinds it handles bring a dock to the front.
 */
#include "desktop/mainwindow/navigationcontroller.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/project.h"
#include "desktop/boards/agendapanel.h"
#include "desktop/boards/canvaspanel.h"
#include "desktop/boards/corkboardpanel.h"
#include "desktop/boards/relationshipgraphpanel.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/codex/plotthreadspanel.h"
#include "desktop/codex/randomtablespanel.h"
#include "desktop/codex/statblockspanel.h"
#include "desktop/editor/beatsheetpanel.h"
#include "desktop/editor/commentspanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/frame/pinnedpanel.h"
#include "desktop/sheets/chartspanel.h"
#include "desktop/maps/mappanel.h"
#include "desktop/analysis/pacingpanel.h"
#include "desktop/sheets/spreadsheetpanel.h"
#include "desktop/analysis/tensioncurvepanel.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/panels.h"

#include <QListWidget>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// Expands the index's ancestors, makes it current and scrolls to it.
void reveal(QTreeView* tree, const QModelIndex& index)
{
    // Walks up from the index to the invisible root, whose index is invalid. For a scene inside a
    // chapter inside a part it expands the chapter, then the part; the scene itself is not
    // expanded, and a top-level row expands nothing.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        tree->expand(parent);
    // The current row is how the rest of the window learns of the choice. Qt signals a change only
    // if the row differs from the one already current.
    tree->setCurrentIndex(index);
    tree->scrollTo(index);
}

} // namespace

NavigationController::NavigationController(WindowContext& windowContext)
    : WindowController(windowContext)
{
    Panels& p = panels();
    // One handler serves nearly all the signals. It takes the id by value, so it works on its own
    // copy even if the panel rebuilds its data meanwhile.
    const auto open = [this](core::ContentId id) { openObject(id); };
    connect(p.editor, &DocumentEditor::embedActivated, this, open);
    // Entity links skip openObject and go straight to the codex, which is why navigateToEntity
    // checks the kind again itself.
    connect(p.editor, &DocumentEditor::entityLinkActivated, this,
            [this](core::ContentId id) { navigateToEntity(id); });
    connect(p.codexInspector, &CodexInspector::sourceActivated, this, open);
    connect(p.corkboard, &CorkboardPanel::documentActivated, this, open);
    connect(p.pinned, &PinnedPanel::objectChosen, this, open);
    connect(p.agenda, &AgendaPanel::navigateRequested, this, open);
    connect(p.canvas, &CanvasPanel::objectActivated, this, open);
    connect(p.maps, &MapPanel::objectActivated, this, open);
    connect(p.comments, &CommentsPanel::objectActivated, this, open);
    connect(p.plotThreads, &PlotThreadsPanel::objectActivated, this, open);
    connect(p.beatSheet, &BeatSheetPanel::objectActivated, this, open);
    connect(p.relationships, &RelationshipGraphPanel::objectActivated, this, open);
    connect(p.pacing, &PacingPanel::sceneActivated, this, open);
    connect(p.tension, &TensionCurvePanel::sceneActivated, this, open);
}

void NavigationController::openObject(const core::ContentId& id)
{
    // as_const makes this a read-only lookup through the libraries' const interface.
    const core::ContentObject* object =
        std::as_const(workspace().libraries()).findObject(project(), id);
    if (!object)
        return;
    Panels& p = panels();
    DockManager& docks = *context().docks;
    // Every case returns except Document, which breaks out to the tree lookup below. A kind
    // without a case is ignored and no dock moves.
    switch (object->kind()) {
    case core::ObjectKind::Entity:
        navigateToEntity(id);
        return;
    case core::ObjectKind::Map:
        p.maps->selectMap(id);
        docks.raiseDock(u"Maps"_s);
        return;
    case core::ObjectKind::Spreadsheet:
        p.spreadsheet->selectSpreadsheet(id);
        docks.raiseDock(u"Spreadsheet"_s);
        return;
    case core::ObjectKind::Canvas:
        p.canvas->selectCanvas(id);
        docks.raiseDock(u"Canvas"_s);
        return;
    case core::ObjectKind::StatBlock:
        // The list's own current-row handler shows the chosen block.
        p.statBlocks->refresh();
        // Rows are matched by the id string stored under Qt::UserRole. If none matches, the
        // current row stays as refresh left it, and the dock is raised all the same.
        for (int row = 0; row < p.statBlocks->list()->count(); ++row)
            if (p.statBlocks->list()->item(row)->data(Qt::UserRole).toString() == id.toString())
                p.statBlocks->list()->setCurrentRow(row);
        docks.raiseDock(u"Stat Blocks"_s);
        return;
    case core::ObjectKind::RandomTable:
        p.randomTables->selectTable(id);
        docks.raiseDock(u"Random Tables"_s);
        return;
    case core::ObjectKind::Chart:
        p.charts->selectChart(id);
        docks.raiseDock(u"Charts"_s);
        return;
    case core::ObjectKind::Task:
        // Only the board comes forward; the task itself is not selected.
        docks.raiseDock(u"Board"_s);
        return;
    case core::ObjectKind::Document:
        break;
    default:
        return;
    }
    QModelIndex index = p.documentModel->indexForId(id);
    // A document made a moment ago is in the project before the tree has been refreshed.
    if (!index.isValid() && project().find(id)) {
        // Only an object of the project itself is worth a refresh, since project().find fails for
        // one from a library. The index has to be fetched again afterwards, as the earlier one was
        // invalid.
        p.documentModel->refresh();
        index = p.documentModel->indexForId(id);
    }
    if (index.isValid())
        reveal(p.documentsTree, index);
    else
        showLibraryDocument(id);
}

void NavigationController::showLibraryDocument(const core::ContentId& id)
{
    // A document of a mounted library: shown, but nothing in the tree is selected.
    Panels& p = panels();
    // With no current row to announce the document, each panel that follows it is told here. All
    // four must get the same id, or they would show different documents side by side.
    p.editor->showDocument(id);
    p.comments->setCurrentDocument(id);
    p.plotThreads->setCurrentDocument(id);
    p.beatSheet->setCurrentDocument(id);
}

void NavigationController::navigateToEntity(const core::ContentId& id)
{
    const core::ContentObject* object =
        std::as_const(workspace().libraries()).findObject(project(), id);
    // Reached directly from entity links as well, so an unknown id or an object of another kind
    // stops here.
    if (!object || object->kind() != core::ObjectKind::Entity)
        return;
    Panels& p = panels();
    QModelIndex index = p.codexModel->indexForId(id);
    if (!index.isValid() && project().find(id)) {
        p.codexModel->refresh();
        index = p.codexModel->indexForId(id);
    }
    if (index.isValid()) {
        reveal(p.codexTree, index);
        return;
    }
    // Without a tree row nothing else records the choice, so the shared selection is set by hand
    // before the inspector and comments receive the entity.
    selection().entity = id;
    p.codexInspector->setEntity(id);
    p.comments->setCurrentDocument(id);
    // An entity is no document, so these two panels are given an empty id instead of keeping the
    // previous document.
    p.plotThreads->setCurrentDocument({});
    p.beatSheet->setCurrentDocument({});
}

} // namespace ks::desktop
