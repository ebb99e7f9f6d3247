// The manuscript side of the window: the Documents tree and the Outline, their tool bar and
// context menus, and the actions on documents and notes (new documents and notes, today's
// note, deleting, duplicating, kind, status, synopsis, variants, the screenplay revision).

#include "desktop/mainwindow/documentscontroller.h"

#include "app/storage/assets.h"
#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "app/text/bodyplaintext.h"
#include "app/text/documentvariants.h"
#include "app/world/documenttreemodel.h"
#include "core/documentcommands.h"
#include "core/documentoutline.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/treedepth.h"
#include "core/undostack.h"
#include "desktop/boards/corkboardpanel.h"
#include "desktop/codex/plotthreadspanel.h"
#include "desktop/editor/beatsheetpanel.h"
#include "desktop/editor/commentspanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/ai/aiexclusion.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/staleviews.h"
#include "desktop/mainwindow/toolbars.h"
#include "desktop/mainwindow/treefolds.h"

#include <QAction>
#include <QDate>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// The kinds the pickers offer, in the order of their labels.
constexpr core::DocumentKind pickerKinds[] = {core::DocumentKind::Prose,
                                              core::DocumentKind::Screenplay,
                                              core::DocumentKind::Note};

// Used as the sort index of a document about to join this parent, so it must be taken before the
// document is in the project. Siblings at 0, 1 and 2 give 3. A null parent id means the top level.
int siblingCount(const core::Project& project, const core::ContentId& parentId)
{
    return int(core::childDocuments(project, parentId).size());
}

// The drop-downs of the Documents tool bar, by action id; the task entry is the boards
// controller's, the claims, tidy-up and history entries the editor controller's.
const QStringList newMenuIds{u"doc.new"_s, u"doc.newNote"_s, u"note.todaysNote"_s,
                             u"doc.newTask"_s};
// The ids fix the order of the entries. Those that belong to other controllers are looked up when
// fillMenus runs, not here.
const QStringList moreMenuIds{u"doc.changeKind"_s,        u"doc.togglePin"_s,
                              u"doc.unsupportedClaims"_s, u"doc.tidyScreenplay"_s,
                              u"doc.markRevision"_s,      u"doc.versionHistory"_s,
                              u"doc.variants"_s,          u"-"_s,
                              u"doc.moveUp"_s,            u"doc.moveDown"_s,
                              u"doc.promote"_s,           u"doc.demote"_s,
                              u"-"_s,                     u"doc.delete"_s};

} // namespace

// Registers the actions first, because the shortcut loop then fetches them by id, and builds the
// trees and the tool bar after that. The two drop-down menus stay empty until fillMenus is called.
DocumentsController::DocumentsController(WindowContext& windowContext)
    : WindowController(windowContext)
{
    addAction(u"doc.new"_s, tr("Document…"), {}, [this] { newDocument(); });
    addAction(u"doc.newNote"_s, tr("Note…"), {}, [this] { newNote(); });
    addAction(u"note.todaysNote"_s, tr("Today's Note"), {}, [this] { openTodaysNote(); });
    addAction(u"doc.changeKind"_s, tr("Change Kind…"), {}, [this] { changeDocumentKind(); });
    addAction(u"doc.togglePin"_s, tr("Toggle Pin"), {}, [this] { toggleDocumentPin(); });
    addAction(u"doc.markRevision"_s, tr("Mark Screenplay Revision"), {},
              [this] { markScreenplayRevision(); });
    // Its entries depend on the current document, so the menu is refilled each time it is about to
    // open. Registering its menuAction lets the More menu list it by id like any other entry, as a
    // submenu.
    auto* variants = new QMenu(tr("Variants"), window());
    connect(variants, &QMenu::aboutToShow, this, [this, variants] { fillVariantsMenu(variants); });
    windowContext.actions->add(u"doc.variants"_s, variants->menuAction());
    addAction(u"doc.moveUp"_s, tr("Move Up"), {}, [this] { moveDocumentUp(); });
    addAction(u"doc.moveDown"_s, tr("Move Down"), {}, [this] { moveDocumentDown(); });
    addAction(u"doc.promote"_s, tr("Promote"), {}, [this] { promoteDocument(); });
    addAction(u"doc.demote"_s, tr("Demote"), {}, [this] { demoteDocument(); });
    addAction(u"doc.delete"_s, tr("Delete Document"), {}, [this] { deleteDocument(); });

    // These keys work wherever the focus is, so the actions also belong to the window.
    const std::pair<QString, QString> keyed[] = {
        {u"note.todaysNote"_s, tr("Today's Note")},
        {u"doc.moveUp"_s, tr("Move Document Up")},
        {u"doc.moveDown"_s, tr("Move Document Down")},
        {u"doc.promote"_s, tr("Promote Document")},
        {u"doc.demote"_s, tr("Demote Document")}};
    // Paired with the array above by position: keys[3], Ctrl+Shift+Left, belongs to keyed[3],
    // doc.promote. An entry added to one array needs its partner at the same place in the other.
    const char* keys[] = {"Ctrl+Shift+D", "Ctrl+Shift+Up", "Ctrl+Shift+Down",
                          "Ctrl+Shift+Left", "Ctrl+Shift+Right"};
    for (std::size_t i = 0; i < std::size(keyed); ++i) {
        registerShortcut(keyed[i].first, keyed[i].second,
                         QKeySequence(QString::fromLatin1(keys[i])));
        // A QAction's shortcut works only once the action has been added to a widget. Without a
        // window this step alone is left out.
        if (window())
            window()->addAction(windowContext.actions->action(keyed[i].first));
    }

    buildTrees();
    buildToolBar();
    // The corkboard only reports which card was clicked and where; the menu is built here, where
    // the document operations are.
    connect(panels().corkboard, &CorkboardPanel::contextMenuRequested, this,
            [this](core::ContentId id, QPoint at) { showCorkboardCardMenu(id, at); });
}

DocumentsController::~DocumentsController() = default;

// Kept apart from the constructor because the lists name actions of other controllers, such as
// doc.newTask, which must be registered by the time the menus are filled. The buttons themselves
// come from buildToolBar.
void DocumentsController::fillMenus()
{
    context().actions->fill(newMenu_, newMenuIds);
    context().actions->fill(moreMenu_, moreMenuIds);
}

// Both trees show the same model but have a selection model each, so each gets its own handlers.
// setModel has to come before the connections, since it gives the view a new selection model and a
// connection to the old one would stay silent.
void DocumentsController::buildTrees()
{
    Panels& p = panels();
    const auto key = [this](QWidget* tree, const QKeySequence& keys,
                            void (DocumentsController::*operation)()) {
        auto* shortcut = new QShortcut(keys, tree);
        // Limits the key to the tree that has the focus. With a wider context, Delete pressed in a
        // text field could delete the document.
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, operation);
    };

    QTreeView* documents = p.documentsTree;
    documents->setModel(p.documentModel);
    documents->setHeaderHidden(true);
    // Every row is one line of text: the tree places a row it is told of without measuring
    // every row above it, which on a large manuscript costs more than the edit.
    documents->setUniformRowHeights(true);
    documents->setToolTip(
        tr("The manuscript: documents and notes. Drag to reorder or drop onto another to "
           "nest; right-click for actions; Ins adds, F2 renames, Del deletes."));
    // The Documents tree shows the first column only; the outline, on the same model, keeps them
    // all.
    for (int column = 1; column < p.documentModel->columnCount(); ++column)
        documents->setColumnHidden(column, true);
    documents->setDragEnabled(true);
    documents->setAcceptDrops(true);
    documents->setDropIndicatorShown(true);
    documents->setDragDropMode(QAbstractItemView::DragDrop);
    documents->setContextMenuPolicy(Qt::CustomContextMenu);
    // The operations act on selection().document, not on the tree's row. The two agree because
    // each change of the current row goes through showDocument.
    key(documents, QKeySequence::Delete, &DocumentsController::deleteDocument);
    key(documents, Qt::Key_Insert, &DocumentsController::newDocument);
    key(documents, Qt::Key_F2, &DocumentsController::renameDocument);

    QTreeView* outline = p.outlineView;
    outline->setModel(p.documentModel);
    outline->setUniformRowHeights(true);
    outline->setToolTip(tr("Outline of the manuscript with per-document metadata "
                           "(status, POV, word count, target)."));
    outline->setContextMenuPolicy(Qt::CustomContextMenu);
    // Opens the rows already there. The modelReset handler below does it again after a reset,
    // which folds the view.
    outline->expandAll();
    key(outline, QKeySequence::Delete, &DocumentsController::deleteDocument);
    key(outline, Qt::Key_F2, &DocumentsController::renameDocument);

    // A drop reaches the controller as a request, and moveDocument carries it out.
    connect(p.documentModel, &app::DocumentTreeModel::moveRequested, this,
            [this](core::ContentId id, core::ContentId parent, int row) {
                moveDocument(id, parent, row);
            });
    // An index without a document gives a null id, and that is passed on too: when this tree loses
    // its current row, the editor and the panels are emptied.
    connect(documents->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                showDocument(panels().documentModel->documentIdAt(index));
            });
    // Moving through the tree shows each document and leaves the keyboard in the tree; Enter
    // (or a double click) on a document chooses it, and the keys go into its text.
    connect(documents, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        // The focus moves only if the editor is enabled and really holds the activated document;
        // otherwise the keys would go into another document's text.
        const core::ContentId id = panels().documentModel->documentIdAt(index);
        DocumentEditor* editor = panels().editor;
        if (!id.isNull() && editor && editor->currentId() == id && editor->isEnabled())
            editor->setFocus(Qt::OtherFocusReason);
    });
    connect(documents, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showDocumentTreeMenu(panels().documentsTree, at); });
    // Opening every row lays out the whole manuscript: an outline out of sight does it once it
    // comes into view.
    connect(p.documentModel, &QAbstractItemModel::modelReset, outline, [this, outline] {
        // The context may come without StaleViews; the rows are then opened at once.
        if (StaleViews* stale = context().staleViews)
            stale->refresh(outline, [outline] { outline->expandAll(); });
        else
            outline->expandAll();
    });
    // Folds are remembered by document id, because a model reset makes every QModelIndex invalid.
    // The two functions translate from row to id before the reset and from id to row after it.
    keepFoldsAcrossResets(
        documents,
        [model = p.documentModel](const QModelIndex& index) { return model->documentIdAt(index); },
        [model = p.documentModel](const core::ContentId& id) { return model->indexForId(id); });
    // The outline shows every row open, those an edit brings included.
    openRowsAsTheyCome(
        outline,
        [model = p.documentModel](const QModelIndex& index) { return model->documentIdAt(index); },
        [](const core::ContentId&) { return false; });
    // The null test matters after a reset or a deletion, when the outline has no current row:
    // passing the null id on would empty the editor.
    connect(outline->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // The outline only ever moves the editor to a document, never away from one.
                const core::ContentId id = panels().documentModel->documentIdAt(index);
                if (!id.isNull())
                    showDocument(id);
            });
    connect(outline, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showDocumentTreeMenu(panels().outlineView, at); });
    // Lets eventFilter see a tree gain the focus before the tree handles that event itself.
    documents->installEventFilter(this);
    outline->installEventFilter(this);
}

bool DocumentsController::eventFilter(QObject* watched, QEvent* event)
{
    // A tree given the keyboard without a current row (the outline the first time, either
    // tree after its row went) makes its first row current, which shows that document: the
    // writer chose the tree, not the document. It starts at the row of the one shown instead.
    auto* tree = event->type() == QEvent::FocusIn ? qobject_cast<QTreeView*>(watched) : nullptr;
    // A tree that already has a current row is left alone, and so is any watched object that isn't
    // a tree, for which the cast gives null.
    if (tree && tree->selectionModel() && !tree->currentIndex().isValid()) {
        // With no document shown there is no such row, and the tree goes on to pick its first one
        // as usual.
        const QModelIndex shown = panels().documentModel->indexForId(selection().document);
        if (shown.isValid()) {
            // Without the blocker, currentChanged would call showDocument for the document that is
            // already shown. NoUpdate moves the current row and leaves the selection as it was.
            const QSignalBlocker quiet(tree->selectionModel());
            tree->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::NoUpdate);
        }
    }
    // The event is passed on, so the tree still takes the focus; by then it has a current row and
    // no longer chooses one.
    return WindowController::eventFilter(watched, event);
}

// The buttons are created first because the tool bar is filled by their ids. The finished bar is
// then stacked with the tree in one container for the dock.
void DocumentsController::buildToolBar()
{
    QToolBar* toolBar = makeTextToolBar();
    newMenu_ = context().actions->createMenuButton(u"doc.newMenu"_s, tr("New ▾"));
    moreMenu_ = context().actions->createMenuButton(u"doc.moreMenu"_s, tr("More ▾"));
    context().actions->fill(toolBar, {u"doc.newMenu"_s, u"doc.moreMenu"_s});
    registerToolBar(context().toolbars, toolBar, u"manuscript"_s, tr("Manuscript"));
    container_ = stackInDock(toolBar, panels().documentsTree);
}

// The point through which both trees and a deletion change the document on show. The selection is
// set before any panel is called, so whatever a panel sets off already finds the new id there. A
// null id empties the panels, which deleteDocument relies on.
void DocumentsController::showDocument(const core::ContentId& id)
{
    Panels& p = panels();
    selection().document = id;
    p.editor->showDocument(id);
    p.documentInspector->setCurrentDocument(id);
    // Out of sight (closed, or behind another tab) the corkboard finds its board once it can
    // be seen: on a large manuscript that is a walk over every document at each one opened.
    p.corkboard->followDocument(id);
    // The corkboard has been told of the document in either case; only the building of its board
    // is put off. Without StaleViews it is built at once.
    if (StaleViews* stale = context().staleViews; stale && !StaleViews::canBeSeen(p.corkboard))
        stale->refresh(p.corkboard, [corkboard = p.corkboard] { corkboard->refresh(); });
    else
        p.corkboard->showBoardOfDocument();
    p.comments->setCurrentDocument(id);
    p.plotThreads->setCurrentDocument(id);
    p.beatSheet->setCurrentDocument(id);
}

// A right click makes the row under it current, which shows its document through currentChanged,
// so the entries act on the row clicked. A click on empty space changes nothing and offers only
// the two entries that create.
void DocumentsController::showDocumentTreeMenu(QTreeView* view, const QPoint& position)
{
    const QModelIndex index = view->indexAt(position);
    if (index.isValid())
        view->setCurrentIndex(index);
    QMenu menu(window());
    // Holds the menu by reference, which works because the menu lives on this stack frame and exec
    // returns only after it has closed.
    const auto entry = [this, &menu](const QString& text,
                                     void (DocumentsController::*operation)()) {
        connect(menu.addAction(text), &QAction::triggered, this, operation);
    };
    entry(tr("New Document…"), &DocumentsController::newDocument);
    entry(tr("New Note…"), &DocumentsController::newNote);
    // Tests the row that was clicked, not the current document: one may well be shown while the
    // click landed below the last row.
    if (!panels().documentModel->documentIdAt(index).isNull()) {
        menu.addSeparator();
        entry(tr("Rename Document…"), &DocumentsController::renameDocument);
        entry(tr("Duplicate Document"), &DocumentsController::duplicateDocument);
        entry(tr("Change Kind…"), &DocumentsController::changeDocumentKind);
        // The action belongs to another controller, so the entry triggers it instead of calling a
        // method. If it isn't registered the entry is left out.
        if (QAction* task = context().actions->require(u"doc.newTask"_s))
            connect(menu.addAction(tr("New Task for Document…")), &QAction::triggered, task,
                    &QAction::trigger);
        entry(tr("Toggle Pin"), &DocumentsController::toggleDocumentPin);
        // By now the selection is the row clicked. The id is captured by value, so the entry keeps
        // to that document.
        connect(menu.addAction(tr("Visibility…")), &QAction::triggered, this,
                [this, id = selection().document] { editObjectVisibility(context(), id); });
        addAiExclusionAction(&menu, context(), selection().document);
        menu.addSeparator();
        entry(tr("Move Up"), &DocumentsController::moveDocumentUp);
        entry(tr("Move Down"), &DocumentsController::moveDocumentDown);
        entry(tr("Promote"), &DocumentsController::promoteDocument);
        entry(tr("Demote"), &DocumentsController::demoteDocument);
        menu.addSeparator();
        entry(tr("Delete Document"), &DocumentsController::deleteDocument);
    }
    // The position is in viewport coordinates, as indexAt expects. Mapping it from the view itself
    // would shift the menu by the height of the outline's header.
    menu.exec(view->viewport()->mapToGlobal(position));
}

// Unlike a click in the trees, this leaves the editor on the document it shows, which is why
// synopsis and status can be edited here for a card that isn't open.
void DocumentsController::showCorkboardCardMenu(const core::ContentId& id,
                                                const QPoint& globalPosition)
{
    if (id.isNull())
        return;
    // The card's document becomes the current one without being shown, so the entries (and
    // the actions after a dismissed menu) act on it.
    selection().document = id;
    QMenu menu(window());
    const auto entry = [this, &menu](const QString& text,
                                     void (DocumentsController::*operation)()) {
        connect(menu.addAction(text), &QAction::triggered, this, operation);
    };
    // Goes through openObject because the card's document has only been made current so far, not
    // shown.
    connect(menu.addAction(tr("Open")), &QAction::triggered, this,
            [this, id] { services().openObject(id); });
    menu.addSeparator();
    entry(tr("Rename Document…"), &DocumentsController::renameDocument);
    entry(tr("Duplicate Document"), &DocumentsController::duplicateDocument);
    entry(tr("Edit Synopsis…"), &DocumentsController::editDocumentSynopsis);
    entry(tr("Edit Status…"), &DocumentsController::editDocumentStatus);
    entry(tr("Change Kind…"), &DocumentsController::changeDocumentKind);
    if (QAction* task = context().actions->require(u"doc.newTask"_s))
        connect(menu.addAction(tr("New Task for Document…")), &QAction::triggered, task,
                &QAction::trigger);
    entry(tr("Toggle Pin"), &DocumentsController::toggleDocumentPin);
    menu.addSeparator();
    entry(tr("Delete Document"), &DocumentsController::deleteDocument);
    menu.exec(globalPosition);
}

// The labels run parallel to pickerKinds: label 1, “Screenplay”, stands for pickerKinds[1]. A
// choice is found again by its text, so the three must also differ from one another in every
// translation.
QStringList DocumentsController::kindLabels()
{
    // As a writer reads them, in the order of the picker's kinds.
    return {tr("Prose"), tr("Screenplay"), tr("Note")};
}

// Looked up by id on each call, so a document that has left the project gives null and not a stale
// pointer.
core::Document* DocumentsController::currentDocumentObject() const
{
    return project().findAs<core::Document>(selection().document);
}

// For operations that read or write back the body, which would otherwise miss what was typed last.
// The commit comes before the lookup, so the pointer returned is to the document as it stands
// afterwards.
core::Document* DocumentsController::committedCurrentDocument()
{
    if (selection().document.isNull())
        return nullptr;
    panels().editor->commitToDocument();
    return currentDocumentObject();
}

// Returns a null id, having told the user, when the parent is already at the deepest level. The
// check is made here for all callers, even those that asked before their own prompts. Otherwise
// the document is added as one undo step and its id returned, without being shown.
core::ContentId DocumentsController::createDocument(const core::ContentId& parentId,
                                           core::DocumentKind kind, const QString& title)
{
    if (!roomBelow(parentId, tr("New Document")))
        return {};
    auto document = std::make_unique<core::Document>(core::ContentId::generate(), kind, title);
    document->setParentId(parentId);
    // Last among its siblings.
    document->setSortIndex(siblingCount(project(), parentId));
    // Copied before the document is moved into the command, which leaves the pointer empty.
    const core::ContentId id = document->id();
    undoStack().push(
        std::make_unique<core::AddObjectCommand>(&project(), std::move(document)));
    // Gives the new document its row before the id is returned, so that a caller can open it
    // straight away.
    panels().documentModel->refresh();
    return id;
}

// Not a pure test: it tells the user when it answers false. A null parent always has room. A
// parent one level above kDeepestTreeLevel can still take a child; a parent at that level cannot.
bool DocumentsController::roomBelow(const core::ContentId& parentId, const QString& title)
{
    if (parentId.isNull()
        || core::documentLevel(project(), parentId) < core::kDeepestTreeLevel)
        return true;
    // Needed only for the message; a parent that isn't found leaves the name empty.
    const auto* parent = project().findAs<core::Document>(parentId);
    prompts().information(title, tr("“%1” lies %2 levels deep, as deep as the manuscript tree "
                                    "goes: no document can be made below it.")
                                     .arg(parent ? parent->title() : QString())
                                     .arg(core::kDeepestTreeLevel));
    return false;
}

// Takes down the parent's id and title, asks its questions, then looks the parent up again. The
// project may change while a dialog is open, so no pointer is carried across one.
void DocumentsController::newDocument()
{
    // The new document goes under the one shown when the writer asked for it.
    const core::ContentId parent = selection().document;
    const core::Document* shownParent = currentDocumentObject();
    // Records whether there was a parent to begin with, so that having none is not mistaken later
    // for one that vanished during the questions.
    const bool underParent = shownParent != nullptr;
    // Told before the questions, which would come to nothing.
    if (underParent && !roomBelow(parent, tr("New Document")))
        return;
    const QString parentTitle = underParent ? shownParent->title() : QString();
    const auto title = prompts().askText(tr("New Document"), tr("Document title:"), {});
    if (!title || title->isEmpty())
        return;
    const QStringList labels = kindLabels();
    const auto kind = prompts().choose(tr("New Document"), tr("Kind:"), labels, 0);
    if (!kind)
        return;
    // If the parent has gone in the meantime nothing is created; the document would have nothing
    // to hang under.
    if (underParent && !findAfterQuestion<core::Document>(parent, parentTitle))
        return;
    // The position of the label is the position of the kind: “Note” is 2, so pickerKinds[2]. Text
    // that isn't among the labels gives -1 and falls back to prose, since -1 must never be used as
    // an index.
    const qsizetype chosen = labels.indexOf(*kind);
    createDocument(parent, chosen < 0 ? core::DocumentKind::Prose : pickerKinds[chosen], *title);
}

// Follows newDocument's order of room, question and second look at the parent, without asking for
// a kind.
void DocumentsController::newNote()
{
    const core::ContentId parent = selection().document;
    const core::Document* shownParent = currentDocumentObject();
    const bool underParent = shownParent != nullptr;
    if (underParent && !roomBelow(parent, tr("New Note")))
        return;
    const QString parentTitle = underParent ? shownParent->title() : QString();
    const auto title = prompts().askText(tr("New Note"), tr("Note title:"), {});
    if (!title || title->isEmpty())
        return;
    if (underParent && !findAfterQuestion<core::Document>(parent, parentTitle))
        return;
    // createDocument checks the depth again and may refuse with a null id; there is then nothing
    // to open.
    if (const core::ContentId note = createDocument(parent, core::DocumentKind::Note, *title);
        !note.isNull())
        services().openObject(note);
}

// Each half is looked up before it is created, so calling this again on the same day opens the
// same note instead of adding another.
void DocumentsController::openTodaysNote()
{
    // Neither the folder's title nor the date is translated: they are looked up by text.
    const QString folderTitle = u"Daily Notes"_s;
    // Searches the top level only, because the parent id is null. A folder that has been renamed
    // is not found, and a new one is made.
    core::ContentId folder = core::findChildByTitle(project(), {}, folderTitle);
    if (folder.isNull())
        folder = createDocument({}, core::DocumentKind::Note, folderTitle);
    // ISO form, year-month-day, is the same in every locale, so the note is found again after a
    // change of language.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    core::ContentId note = core::findChildByTitle(project(), folder, today);
    if (note.isNull())
        note = createDocument(folder, core::DocumentKind::Note, today);
    services().openObject(note);
}

// Asks, checks that the document is still there, empties the views, and only then removes it.
// Emptying them later would leave panels on a document that is no longer in the project.
void DocumentsController::deleteDocument()
{
    if (selection().document.isNull())
        return;
    const core::Document* document = currentDocumentObject();
    // Copied as a string because it is needed again after the dialog, when the document pointer
    // may no longer hold.
    const QString name =
        document && !document->title().isEmpty() ? document->title() : tr("this document");
    if (!prompts().question(tr("Delete Document"),
                           tr("Delete “%1”? Edit › Undo will restore it.").arg(name)))
        return;
    // The editor and the document panels let go of the document before it leaves the
    // project.
    const core::ContentId id = selection().document;
    if (!findAfterQuestion<core::Document>(id, name))
        return;
    // This also clears selection().document, which is why the id was copied first and the command
    // below uses the copy.
    showDocument({});
    undoStack().push(core::removeDocumentCommand(&project(), id));
}

// The clone is given its title and place while still outside the project, so one undo removes the
// finished copy.
void DocumentsController::duplicateDocument()
{
    // What the writer has just typed is part of what is copied.
    const core::Document* document = committedCurrentDocument();
    if (!document)
        return;
    std::unique_ptr<core::ContentObject> clone = app::duplicateObject(*document);
    // The clone comes back as the base type; this check is what permits the cast below.
    if (!clone || clone->kind() != core::ObjectKind::Document)
        return;
    auto* copy = static_cast<core::Document*>(clone.get());
    copy->setTitle(tr("%1 (copy)").arg(document->title()));
    // Counts the original but not the copy, which isn't in the project yet. An original with two
    // siblings gives 3, so the copy comes last.
    copy->setSortIndex(siblingCount(project(), copy->parentId()));
    const core::ContentId id = clone->id();
    undoStack().push(
        std::make_unique<core::AddObjectCommand>(&project(), std::move(clone)));
    panels().documentModel->refresh();
    services().openObject(id);
}

// Keeps the id and the old title across the prompt, not the pointer, and finds the document afresh
// afterwards.
void DocumentsController::renameDocument()
{
    const core::Document* shown = currentDocumentObject();
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString before = shown->title();
    const auto title = prompts().askText(tr("Rename Document"), tr("Title:"), before);
    if (!title || title->isEmpty())
        return;
    core::Document* document = findAfterQuestion<core::Document>(id, before);
    // Compared with the title as it is now, not with the one shown in the prompt, so a step is
    // pushed only if it changes something.
    if (!document || *title == document->title())
        return;
    undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(document, *title));
}

// Commits, asks, looks the document up again, then pushes the kind and, where needed, the
// converted body as one step.
void DocumentsController::changeDocumentKind()
{
    // What the writer has just typed is written in the kind it was typed in.
    const core::Document* shown = committedCurrentDocument();
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString name = shown->title();
    // Gives the entry to preselect. A kind the picker doesn't offer is not found and falls back to
    // entry 0.
    const auto found = std::find(std::begin(pickerKinds), std::end(pickerKinds), shown->kind());
    const int present =
        found == std::end(pickerKinds) ? 0 : int(found - std::begin(pickerKinds));
    const QStringList labels = kindLabels();
    const auto choice = prompts().choose(tr("Change Kind"), tr("Kind:"), labels, present);
    if (!choice)
        return;
    core::Document* document = findAfterQuestion<core::Document>(id, name);
    if (!document)
        return;
    // A choice that matches no label gives -1 and keeps the present kind.
    const qsizetype chosen = labels.indexOf(*choice);
    const core::DocumentKind kind = chosen < 0 ? document->kind() : pickerKinds[chosen];
    // Pushed even when unchanged, so the user sees the step in the history.
    auto step = std::make_unique<core::SetDocumentKindCommand>(document, kind);
    // A screenplay keeps plain text: the rich body becomes the text the editor showed, in the
    // same step, so that undoing the change brings the formatting back.
    const QString plain = kind == core::DocumentKind::Screenplay
                                  && document->kind() != core::DocumentKind::Screenplay
                              ? app::bodyPlainText(document->body(), app::MarkdownBody::AsShown)
                              : document->body();
    // The text differs only when a document becomes a screenplay and the conversion altered it. A
    // change from screenplay to prose, or a body that was plain already, takes the single step
    // below.
    if (plain != document->body()) {
        // Read before the step is moved into the list. The composite takes over this description,
        // so the history names the change of kind and not its parts.
        const QString label = step->description();
        std::vector<std::unique_ptr<core::Command>> steps;
        steps.push_back(std::move(step));
        steps.push_back(std::make_unique<core::SetDocumentBodyCommand>(document, plain));
        undoStack().push(std::make_unique<core::CompositeCommand>(label, std::move(steps)));
    } else {
        undoStack().push(std::move(step));
    }
    // Shown again although it is the same document, so that the editor takes up the new kind and,
    // where it was converted, the new body.
    panels().editor->showDocument(document->id());
    panels().documentInspector->refresh();
}

// An empty answer is accepted and clears the status; only a dismissed prompt cancels. The id and
// title are kept to find the document again afterwards.
void DocumentsController::editDocumentStatus()
{
    const core::Document* shown = currentDocumentObject();
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString name = shown->title();
    const auto status = prompts().askText(tr("Edit Status"), tr("Status:"), shown->status());
    if (!status)
        return;
    // The pointer from before the prompt is not used again: the document may have been replaced or
    // removed while the dialog was open.
    core::Document* document = findAfterQuestion<core::Document>(id, name);
    if (!document)
        return;
    undoStack().push(
        std::make_unique<core::SetDocumentStatusCommand>(document, *status));
}

// Works as the status does: empty text clears the synopsis, a dismissed prompt changes nothing.
void DocumentsController::editDocumentSynopsis()
{
    const core::Document* shown = currentDocumentObject();
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString name = shown->title();
    const auto synopsis =
        prompts().askMultiLineText(tr("Edit Synopsis"), tr("Synopsis:"), shown->synopsis());
    if (!synopsis)
        return;
    core::Document* document = findAfterQuestion<core::Document>(id, name);
    if (!document)
        return;
    undoStack().push(
        std::make_unique<core::SetDocumentSynopsisCommand>(document, *synopsis));
}

// Each change of the variants ends here. List, active name and body make up one state and go into
// one command, so an undo restores them together. The body passed in replaces the document's, so
// callers commit the editor's text before they read it.
void DocumentsController::applyVariantState(core::Document* document,
                                   std::vector<core::DocumentVariant> variants,
                                   const QString& activeVariant, const QString& body)
{
    undoStack().push(std::make_unique<core::SetDocumentVariantsCommand>(
        document, std::move(variants), activeVariant, body));
    panels().documentInspector->refresh();
}

// Commits before asking, because the text now in the editor is part of the state the new variant
// is derived from.
void DocumentsController::newDocumentVariant()
{
    const core::Document* shown = committedCurrentDocument();
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    const auto answer =
        prompts().askText(tr("New Variant"), tr("Name for the new variant:"), {});
    // A dismissed prompt and an answer of blanks both become an empty string, so a single test
    // handles both. “ Draft 2 ” becomes “Draft 2”.
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return;
    core::Document* document = findAfterQuestion<core::Document>(id, title);
    if (!document)
        return;
    // Reads from the document found after the prompt, so a change made while it was open is kept.
    // The result is a separate value; nothing is written until the command is pushed.
    app::DocumentVariantState state =
        app::addDocumentVariant(document->variants(), document->activeVariant(),
                                document->body(), name, tr("Draft 1"));
    applyVariantState(document, std::move(state.variants), state.activeVariant, state.body);
    showStatus(tr("Created variant ‘%1’.").arg(name));
}

// Two dialogs lie between reading the list and changing it, so the chosen variant is remembered by
// its value and looked for again at the end.
void DocumentsController::deleteDocumentVariant()
{
    const core::Document* shown = currentDocumentObject();
    if (!shown || shown->variants().empty())
        return;
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    // A copy, since the document it comes from may be gone once the dialogs have closed.
    const std::vector<core::DocumentVariant> shownVariants = shown->variants();
    QStringList names;
    for (const core::DocumentVariant& variant : shownVariants)
        names << variant.name;
    // Makes labels unique where variants share a name; otherwise indexOf would return the first of
    // them whichever was chosen. They keep the order of names and shownVariants, so one position
    // serves all three.
    const QStringList labels = app::disambiguateLabels(names);
    const auto choice =
        prompts().choose(tr("Delete Variant"), tr("Variant to delete:"), labels, 0);
    if (!choice)
        return;
    const qsizetype position = labels.indexOf(*choice);
    if (position < 0)
        return;
    if (!prompts().question(tr("Delete Variant"),
                           tr("Delete the variant ‘%1’? This cannot be undone across a "
                              "reload.")
                               .arg(names[position])))
        return;
    // The body is written back with the shortened list, so the latest typing has to be in the
    // document first.
    panels().editor->commitToDocument();
    core::Document* document = findAfterQuestion<core::Document>(id, title);
    if (!document)
        return;
    // The variant chosen, wherever a reload meanwhile has put it.
    std::vector<core::DocumentVariant> variants = document->variants();
    // Compares whole variants instead of trusting the old position. If the choice was at 2 and a
    // reload dropped the first entry, it is found at 1, where erasing at 2 would hit a different
    // one.
    const auto chosen = std::find(variants.begin(), variants.end(), shownVariants[position]);
    // Nothing is deleted when no equal variant is left. The check is given the name and the status
    // bar for its report.
    if (!unchangedAfterDialog(chosen != variants.end(), names[position], toStatusBar()))
        return;
    // The iterator still holds because the copied list has not been altered since the search.
    variants.erase(chosen);
    applyVariantState(document, std::move(variants), document->activeVariant(),
                      document->body());
}

// The index is a position in variants() from when the menu was filled. No question is asked, so
// the document needs no second lookup.
void DocumentsController::switchToDocumentVariant(int index)
{
    core::Document* document = currentDocumentObject();
    if (!document)
        return;
    // Has to come before the body is read below: it is the text of the variant being left, and
    // typing not yet committed would be missing from it.
    panels().editor->commitToDocument();
    app::DocumentVariantState state =
        app::switchDocumentVariant(document->variants(), document->activeVariant(),
                                   document->body(), index, tr("Draft 1"));
    const QString active = state.activeVariant;
    applyVariantState(document, std::move(state.variants), state.activeVariant, state.body);
    showStatus(tr("Switched to variant ‘%1’.").arg(active));
}

// Runs each time the menu is about to open. Clearing it also drops the old entries and the
// positions they captured. Without a document only a disabled “New Variant…” remains.
void DocumentsController::fillVariantsMenu(QMenu* menu)
{
    menu->clear();
    QAction* create = menu->addAction(tr("New Variant…"));
    connect(create, &QAction::triggered, this, [this] { newDocumentVariant(); });
    const core::Document* document = currentDocumentObject();
    if (!document) {
        create->setEnabled(false);
        return;
    }
    menu->addSeparator();
    // Only shows which variant is active.
    QAction* active = menu->addAction(
        document->activeVariant().isEmpty() ? tr("(unnamed draft)") : document->activeVariant());
    // The mark and the disabled state make this a caption, not a command. The active variant needs
    // its own line because it is held apart from the list that follows.
    active->setCheckable(true);
    active->setChecked(true);
    active->setEnabled(false);
    const std::vector<core::DocumentVariant>& variants = document->variants();
    // Captures the position by value, which stays right because the menu is rebuilt from the
    // current list at each opening. Names can repeat, so they would not identify a variant.
    for (std::size_t i = 0; i < variants.size(); ++i)
        connect(menu->addAction(variants[i].name), &QAction::triggered, this,
                [this, i] { switchToDocumentVariant(int(i)); });
    menu->addSeparator();
    connect(menu->addAction(tr("Rename Active Variant…")), &QAction::triggered, this,
            [this] { renameActiveVariant(); });
    QAction* remove = menu->addAction(tr("Delete Variant…"));
    // With an empty list there is nothing to choose from; deleteDocumentVariant tests for the same
    // case itself.
    remove->setEnabled(!variants.empty());
    connect(remove, &QAction::triggered, this, [this] { deleteDocumentVariant(); });
}

// The active variant is not an entry of variants(): it consists of activeVariant() and the body.
// Renaming it therefore passes the list on untouched and replaces only the name.
void DocumentsController::renameActiveVariant()
{
    const core::Document* shown = committedCurrentDocument();
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    const auto answer = prompts().askText(tr("Rename Variant"),
                                          tr("New name for the active variant:"),
                                          shown->activeVariant());
    // Blank input counts as a cancel, so a variant can't lose its name this way.
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return;
    // The list and the body written back are taken from this fresh lookup, so changes made during
    // the prompt are not overwritten with older values.
    core::Document* document = findAfterQuestion<core::Document>(id, title);
    if (!document)
        return;
    // One undo step, like every other change of the variants.
    applyVariantState(document, document->variants(), name, document->body());
}

// Does nothing but explain itself when the current document is missing or isn't a screenplay.
void DocumentsController::markScreenplayRevision()
{
    core::Document* document = currentDocumentObject();
    if (!document || document->kind() != core::DocumentKind::Screenplay) {
        prompts().information(tr("Mark Screenplay Revision"),
                             u"Open a screenplay document first (Document ▸ Change Kind ▸ "
                             "Screenplay)."_s);
        return;
    }
    // The baseline is the editor's plain text, not the stored body, so it includes typing that
    // hasn't been committed yet.
    undoStack().push(std::make_unique<core::SetDocumentRevisionBaselineCommand>(
        document, panels().editor->toPlainText()));
    showStatus(tr("Marked the current draft as the revision baseline. Further edits will be "
                  "flagged as changes."),
               statusTimeoutMs);
}

// Pins are held by the project under the document's id. The command gets the target value, the
// opposite of the present state: pinned gives false, unpinned gives true.
void DocumentsController::toggleDocumentPin()
{
    if (selection().document.isNull())
        return;
    const core::ContentId id = selection().document;
    undoStack().push(
        std::make_unique<core::SetPinnedCommand>(&project(), id, !project().isPinned(id)));
}

} // namespace ks::desktop
