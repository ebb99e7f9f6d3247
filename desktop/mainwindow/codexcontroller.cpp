// The codex side of the window: the tree with its tool bar, keys and context menu, and the
// actions on categories, entities and fields. Each change is one command on the undo stack,
// so each action undoes as one step. A cancelled or empty answer ends an action without a
// change.

#include "desktop/mainwindow/codexcontroller.h"

#include "app/storage/assets.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "app/timeline/valueseries.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/changeset.h"
#include "core/codexcommands.h"
#include "core/entity.h"
#include "core/contentobject.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/treedepth.h"
#include "core/undostack.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/codex/plotthreadspanel.h"
#include "desktop/codex/entitytemplatesdialog.h"
#include "desktop/codex/mergeentitiesdialog.h"
#include "desktop/codex/splitentitydialog.h"
#include "desktop/codex/visibilitydialogs.h"
#include "desktop/editor/beatsheetpanel.h"
#include "desktop/editor/commentspanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/actionregistry.h"
#include "desktop/mainwindow/ai/aiexclusion.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/toolbars.h"
#include "desktop/mainwindow/treefolds.h"
#include "desktop/timeline/calendartext.h"
#include "desktop/timeline/entitylifespandialog.h"
#include "desktop/timeline/entitystatetimelinedialog.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinepanel.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeView>

#include <set>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// The file names of the field types, in the order the type picker offers them.
const QStringList& fieldTypeNames()
{
    // Built on the first call and shared afterwards. newField shows these strings in the picker
    // and hands the chosen one to fieldTypeFromString, so they must stay the untranslated names
    // that function knows.
    static const QStringList names{u"text"_s,      u"number"_s, u"boolean"_s, u"date"_s,
                                   u"reference"_s, u"choice"_s, u"url"_s};
    return names;
}

// Folds a cancelled prompt and an empty answer into one nullopt, so a caller needs a single test.
// The text is not trimmed: an answer with blanks around it comes back as typed.
std::optional<QString> nonEmpty(std::optional<QString> answer)
{
    if (!answer || answer->isEmpty())
        return std::nullopt;
    return answer;
}

// The drop-downs of the codex tool bar, by action id; the task and AI entries are filed by
// the boards and AI controllers.
const QStringList codexNewMenuIds{u"codex.newCategory"_s,  u"codex.newSubcategory"_s,
                                  u"codex.newEntity"_s,    u"codex.newEntityFromTemplate"_s,
                                  u"codex.newField"_s,     u"codex.newTask"_s};
const QStringList codexMoreMenuIds{
    u"codex.renameEntity"_s,  u"codex.duplicateEntity"_s,      u"codex.renameCategory"_s,
    u"-"_s,                   u"codex.deleteEntity"_s,         u"codex.deleteCategory"_s,
    u"-"_s,                   u"codex.togglePin"_s,            u"-"_s,
    u"codex.editTags"_s,      u"codex.saveEntityAsTemplate"_s, u"codex.manageTemplates"_s,
    u"-"_s,                   u"codex.mergeEntity"_s,          u"codex.splitEntity"_s,
    u"codex.stateOverTime"_s, u"codex.draftDetails"_s};

} // namespace

// The panels and the action registry must exist before this runs, since the actions are filed and
// the panels' signals connected here. The two menus are still empty at the end; fillMenus fills
// them in a separate call.
CodexController::CodexController(WindowContext& windowContext) : WindowController(windowContext)
{
    addAction(u"codex.newCategory"_s, tr("Category…"), {}, [this] { newCategory(); });
    addAction(u"codex.newSubcategory"_s, tr("Subcategory…"), {}, [this] { newSubcategory(); });
    addAction(u"codex.newEntity"_s, tr("Entity…"), {}, [this] { newEntity(); });
    addAction(u"codex.newEntityFromTemplate"_s, tr("Entity from Template…"), {},
              [this] { newEntityFromTemplate(); });
    addAction(u"codex.newField"_s, tr("Field…"), {}, [this] { newField(); });
    addAction(u"codex.renameEntity"_s, tr("Rename Entity…"), {}, [this] { renameEntity(); });
    addAction(u"codex.duplicateEntity"_s, tr("Duplicate Entity"), {},
              [this] { duplicateEntity(); });
    addAction(u"codex.renameCategory"_s, tr("Rename Category…"), {},
              [this] { renameCategory(); });
    addAction(u"codex.deleteEntity"_s, tr("Delete Entity"), {}, [this] { deleteEntity(); });
    addAction(u"codex.deleteCategory"_s, tr("Delete Category"), {}, [this] { deleteCategory(); });
    addAction(u"codex.togglePin"_s, tr("Toggle Pin"), {}, [this] { toggleEntityPin(); });
    addAction(u"codex.saveEntityAsTemplate"_s, tr("Save Entity as Template…"), {},
              [this] { saveEntityAsTemplate(); });
    addAction(u"codex.manageTemplates"_s, tr("Manage Entity Templates…"), {},
              [this] { manageEntityTemplates(); });
    addAction(u"codex.mergeEntity"_s, tr("Merge Entity Into…"), {}, [this] { mergeEntity(); });
    // The lambda reads the selection when the action fires, so the action follows whichever entity
    // is selected then and not the one at start-up.
    addAction(u"codex.editTags"_s, tr("Edit Tags…"), {},
              [this] { editObjectTags(context(), selection().entity); });
    addAction(u"codex.splitEntity"_s, tr("Split Entity…"), {}, [this] { splitCurrentEntity(); });
    addAction(u"codex.stateOverTime"_s, tr("State Over Time…"), {},
              [this] { editEntityStateOverTime(); });
    addAction(u"file.manageAudiences"_s, tr("Mana&ge Audiences…"),
              tr("Define the readerships you can hide or show content for"),
              [this] { manageAudiences(); });

    buildTree();
    buildToolBar();

    Panels& p = panels();
    connect(p.codexInspector, &CodexInspector::addFieldRequested, this, [this] { newField(); });
    connect(p.codexInspector, &CodexInspector::lifespanRequested, this,
            [this] { editEntityLifespan(); });
    connect(p.codexInspector, &CodexInspector::removeFieldRequested, this,
            [this](const QString& key) { removeCategoryField(key); });
    connect(p.codexInspector, &CodexInspector::moveFieldRequested, this,
            [this](const QString& key, int delta) { moveEntityField(key, delta); });
    connect(p.editor, &DocumentEditor::createEntityRequested, this,
            [this](const QString& name) { createEntityFromText(name); });
    // The point belongs to the entity the timeline names, which need not be the selected one, so
    // the id travels with the signal instead of being read from the selection.
    connect(p.timeline, &TimelinePanel::seriesPointRequested, this,
            [this](core::ContentId entity, const QString& key, qlonglong instant) {
                enterTimedValue(entity, key, instant);
            });

    audienceLabel_ = new QLabel(tr("View as:"));
    audienceCombo_ = new QComboBox;
    audienceCombo_->setToolTip(
        tr("Preview the codex and manuscript as a chosen audience sees them"));
    // The combo box must exist before this call and before the session connections below, because
    // rebuildAudienceCombo uses the pointer without a test.
    rebuildAudienceCombo();
    connect(audienceCombo_, &QComboBox::currentIndexChanged, this,
            [this] { applyAudienceFilter(); });
    // The audiences are project data: the choices follow every change and every project.
    connect(windowContext.session, &ProjectSession::projectEdited, this,
            [this] { rebuildAudienceCombo(); });
    // The choices are rebuilt first, so that the filter reads a choice that exists in the new
    // project. applyAudienceFilter then returns at once if both models already show that audience.
    connect(windowContext.session, &ProjectSession::projectReplaced, this, [this] {
        rebuildAudienceCombo();
        applyAudienceFilter();
    });
}

CodexController::~CodexController() = default;

// Kept apart from the constructor because both lists name actions that this class does not file,
// such as codex.newTask and codex.draftDetails. Call it once those controllers have filed theirs.
void CodexController::fillMenus()
{
    context().actions->fill(newMenu_, codexNewMenuIds);
    context().actions->fill(moreMenu_, codexMoreMenuIds);
}

void CodexController::buildTree()
{
    QTreeView* tree = panels().codexTree;
    // Setting the model gives the view a new selection model. It must therefore come before the
    // currentChanged connection further down, which would otherwise hang on the old selection
    // model and never see this tree's rows.
    tree->setModel(panels().codexModel);
    tree->setHeaderHidden(true);
    // Every row is one line of plain text: the tree need not measure the tens of thousands
    // of rows above the one it scrolls to or is clicked on.
    tree->setUniformRowHeights(true);
    // Only categories have rows under them.
    keepFoldsAcrossResets(
        tree,
        [model = panels().codexModel](const QModelIndex& index) {
            // Folds are remembered by category id because a model index does not survive a reset.
            // The second function turns the id back into the index of the rebuilt row.
            return model->categoryIdAt(index);
        },
        [model = panels().codexModel](const core::ContentId& id) {
            return model->indexForCategoryId(id);
        });
    tree->setToolTip(tr("Your worldbuilding codex: categories and entities. Right-click for "
                        "actions; F2 renames, Del deletes."));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Keys that act only while the tree has the focus.
    const auto key = [this, tree](const QKeySequence& keys, std::function<void()> operation) {
        auto* shortcut = new QShortcut(keys, tree);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [operation = std::move(operation)] { operation(); });
    };
    // The entity is tested first because a selected entity of this project also sets the selected
    // category to its own. Testing the category first would delete the whole category when the
    // writer meant one entity.
    key(QKeySequence::Delete, [this] {
        if (!selection().entity.isNull())
            deleteEntity();
        else if (!selection().category.isNull())
            deleteCategory();
    });
    // The same order as for Delete, for the same reason: with an entity row current both ids can
    // be set, and the entity is the one meant.
    key(Qt::Key_F2, [this] {
        if (!selection().entity.isNull())
            renameEntity();
        else if (!selection().category.isNull())
            renameCategory();
    });
    // Without a selected category a new entity has nowhere to go and newEntity would return
    // without a word, so the key makes a category instead.
    key(Qt::Key_Insert, [this] {
        if (selection().category.isNull())
            newCategory();
        else
            newEntity();
    });
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { onCodexSelected(index); });
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showCodexTreeMenu(at); });
}

void CodexController::buildToolBar()
{
    QToolBar* toolBar = makeTextToolBar();
    // Both buttons are filed under their ids before the tool bar is filled, because the bar finds
    // them by those ids.
    newMenu_ = context().actions->createMenuButton(u"codex.newMenu"_s, tr("New ▾"));
    moreMenu_ = context().actions->createMenuButton(u"codex.moreMenu"_s, tr("More ▾"));
    context().actions->fill(toolBar, {u"codex.newMenu"_s, u"codex.moreMenu"_s});
    registerToolBar(context().toolbars, toolBar, u"codex"_s, tr("Codex"));
    container_ = stackInDock(toolBar, panels().codexTree);
}

// Keeps the shared selection in step with the tree's current row, then passes it to the panels.
// Most actions of this class read that selection and not the tree, so a row that is made current
// with signals blocked does not reach them through here.
void CodexController::onCodexSelected(const QModelIndex& index)
{
    Panels& p = panels();
    const core::ContentId entityId = p.codexModel->entityIdAt(index);
    // A category row has no entity id. An invalid index, as when the tree loses its current row,
    // also comes through here and takes whatever category id the model gives for it.
    if (entityId.isNull()) {
        selection().category = p.codexModel->categoryIdAt(index);
        selection().entity = {};
    } else {
        selection().entity = entityId;
        // An entity the project itself does not hold, such as one from a library, is not found
        // here. Its id stays selected but the category becomes null, so newEntity and newField
        // then do nothing.
        const auto* entity = project().findAs<core::Entity>(entityId);
        selection().category = entity ? entity->categoryId() : core::ContentId();
    }
    p.codexInspector->setEntity(selection().entity);
    p.comments->setCurrentDocument(selection().entity);
    // A codex row is no manuscript document, so these two panels get a null id, while the comments
    // panel follows the entity.
    p.plotThreads->setCurrentDocument({});
    p.beatSheet->setCurrentDocument({});
}

void CodexController::showCodexTreeMenu(const QPoint& position)
{
    QTreeView* tree = panels().codexTree;
    const QModelIndex index = tree->indexAt(position);
    // A click on a row makes it current first; on empty space the selection stays, and the
    // entries act on it.
    if (index.isValid())
        tree->setCurrentIndex(index);
    QMenu menu(window());
    // Setting the current index above has already run onCodexSelected, since the signal is
    // delivered directly. The selection therefore names the clicked row by the time the entries
    // are chosen from it.
    fillCodexTreeMenu(&menu, index.isValid());
    // The position of the request is in viewport coordinates, as indexAt expects, so it is the
    // viewport and not the tree that maps it to the screen. The call returns when the menu closes,
    // and the menu on the stack goes with it.
    menu.exec(tree->viewport()->mapToGlobal(position));
}

// Builds the entries from two inputs: onRow says whether a row was clicked, and the selection says
// what the entries act on. A click on empty space with an entity selected gives New Category but
// no New Entity, and still gives the entity entries.
void CodexController::fillCodexTreeMenu(QMenu* menu, bool onRow)
{
    // Each entry runs the filed action of that id, so the menu and the tool bar share it.
    const auto entry = [this, menu](const QString& text, const QString& id) {
        // An id for which the registry returns no action gets no entry, so the menu never holds
        // one that does nothing for want of a target.
        if (QAction* target = context().actions->require(id))
            connect(menu->addAction(text), &QAction::triggered, target, &QAction::trigger);
    };
    // For entries that need a value captured when the menu is built. They run the given function
    // directly and have no filed action behind them here.
    const auto operation = [this, menu](const QString& text, std::function<void()> run) {
        connect(menu->addAction(text), &QAction::triggered, this,
                [run = std::move(run)] { run(); });
    };
    const core::ContentId entity = selection().entity;
    // True for a selected category alone. With an entity selected the category id may be set too,
    // and the category entries would then offer to rename or delete the category around it.
    const bool category = entity.isNull() && !selection().category.isNull();

    entry(tr("New Category…"), u"codex.newCategory"_s);
    if (onRow) {
        entry(tr("New Subcategory…"), u"codex.newSubcategory"_s);
        entry(tr("New Entity…"), u"codex.newEntity"_s);
        entry(tr("New Entity from Template…"), u"codex.newEntityFromTemplate"_s);
    }
    if (category) {
        entry(tr("New Field…"), u"codex.newField"_s);
        menu->addSeparator();
        entry(tr("Rename Category…"), u"codex.renameCategory"_s);
        entry(tr("Delete Category"), u"codex.deleteCategory"_s);
    }
    if (entity.isNull())
        return;
    menu->addSeparator();
    entry(tr("Rename Entity…"), u"codex.renameEntity"_s);
    entry(tr("Duplicate Entity"), u"codex.duplicateEntity"_s);
    entry(tr("New Task for Entity…"), u"codex.newTask"_s);
    entry(tr("Toggle Pin"), u"codex.togglePin"_s);
    entry(tr("Save as Template…"), u"codex.saveEntityAsTemplate"_s);
    // The entity is captured: the entries act on the row that was clicked.
    operation(tr("Tags…"), [this, entity] { editObjectTags(context(), entity); });
    operation(tr("Visibility…"), [this, entity] { editObjectVisibility(context(), entity); });
    addAiExclusionAction(menu, context(), entity);
    entry(tr("State Over Time…"), u"codex.stateOverTime"_s);
    entry(tr("Find Similar…"), u"ai.similar"_s);
    entry(tr("Draft Details with AI…"), u"codex.draftDetails"_s);
    menu->addSeparator();
    entry(tr("Merge Into…"), u"codex.mergeEntity"_s);
    entry(tr("Split…"), u"codex.splitEntity"_s);
    menu->addSeparator();
    entry(tr("Delete Entity"), u"codex.deleteEntity"_s);
}

// Looks the category up afresh and is meant for use after a prompt or dialog, because the project
// can change while one is open. Callers pass the name they read beforehand, since a category that
// is gone can no longer give it.
bool CodexController::categoryStillThere(const core::ContentId& id, const QString& name) const
{
    return stillThereAfterDialog(project().taxonomy().find(id) != nullptr, name, toStatusBar());
}

void CodexController::saveEntityAsTemplate()
{
    const core::ContentId id = selection().entity;
    const auto* entity = project().findAs<core::Entity>(id);
    if (!entity)
        return;
    // Copied before the prompt, because the entity may be gone afterwards and the name is still
    // needed to tell the writer so.
    const QString shownName = entity->name();
    const auto answer =
        prompts().askText(tr("Save as Template"), tr("Template name:"), shownName);
    if (!answer || answer->trimmed().isEmpty())
        return;
    // The pointer from before the prompt may dangle if the project was reloaded meanwhile, so the
    // entity is found again by id and the old pointer is overwritten.
    entity = findAfterQuestion<core::Entity>(id, shownName);
    if (!entity)
        return;
    const QString name = answer->trimmed();
    // The command takes a whole list, so the current one is copied and extended. It is read after
    // the prompt, which keeps templates that were added while the prompt was open.
    std::vector<core::EntityTemplate> templates = project().entityTemplates();
    // A template keeps the category and the plain field values; the lifespan and the timed values
    // are not copied into it. A name already in use is accepted, and newEntityFromTemplate tells
    // equal names apart by their labels.
    templates.push_back({name, entity->categoryId(), entity->values()});
    undoStack().push(
        std::make_unique<core::SetEntityTemplatesCommand>(&project(), std::move(templates)));
    showStatus(tr("Saved entity template \"%1\".").arg(name), 0);
}

void CodexController::manageAudiences()
{
    // The dialog pushes its own command; the filter follows the project session.
    ManageAudiencesDialog dialog(&workspace(), window());
    runDialog(dialog);
}

// Refills the choices and keeps the chosen audience by its name, since its position can shift. The
// first entry carries an empty string as its data, which stands for no filter.
void CodexController::rebuildAudienceCombo()
{
    const QString chosen = audienceCombo_->currentData().toString();
    // Clearing and refilling changes the current index several times. Without the blocker each
    // change would run applyAudienceFilter and rebuild the trees for a choice nobody made.
    const QSignalBlocker blocker(audienceCombo_);
    audienceCombo_->clear();
    audienceCombo_->addItem(tr("Everyone (author view)"), QString());
    for (const QString& audience : project().audiences())
        audienceCombo_->addItem(audience, audience);
    // With Everyone, A and B in the list and B chosen, removing A moves B from index 2 to 1 and it
    // is found there. Removing B gives -1, which becomes 0, the entry for everyone.
    const int index = audienceCombo_->findData(chosen);
    const int kept = index < 0 ? 0 : index;
    // Signals are still blocked here, so this does not run the filter. When the choice had to
    // change, the call below is queued and runs from the event loop, after the edit that led here
    // has been dealt with.
    audienceCombo_->setCurrentIndex(kept);
    // A removed audience falls back to everyone, and the trees must follow.
    if (audienceCombo_->currentData().toString() != chosen)
        QMetaObject::invokeMethod(this, [this] { applyAudienceFilter(); }, Qt::QueuedConnection);
}

void CodexController::applyAudienceFilter()
{
    Panels& p = panels();
    const QString audience = audienceCombo_->currentData().toString();
    // Each project the window opens comes here with the choice it already has: rebuilding and
    // unfolding the trees again would cost seconds on a large project, and undo the folds.
    if (p.codexModel->audience() == audience && p.documentModel->audience() == audience)
        return;
    // Both models take the audience before anything is unfolded, because expandAll reaches just
    // the rows that are in the model at that moment.
    p.codexModel->setAudience(audience);
    p.documentModel->setAudience(audience);
    p.codexTree->expandAll();
    p.documentsTree->expandAll();
    p.outlineView->expandAll();
}

// Makes the row of an entity or a category current; the entity wins if both ids are given. With
// rebuild the model is refreshed first, so that an object just added has a row to find. Without
// announce the row changes silently and onCodexSelected does not run. If no row is found, the
// tree's selection stays as it is.
void CodexController::selectCodexItem(const core::ContentId& entityId,
                                      const core::ContentId& categoryId, bool announce,
                                      bool rebuild)
{
    app::CodexTreeModel* model = panels().codexModel;
    QTreeView* tree = panels().codexTree;
    if (rebuild) {
        // A refresh may make the tree move its current row. The blocker lasts to the end of this
        // block, so such a passing row does not reach onCodexSelected before the wanted row is set
        // below.
        const QSignalBlocker blocker(tree->selectionModel());
        // An entity id alone, as newEntity passes, refreshes that one entity. A category id, as
        // renameCategory passes, takes the wider refresh of the categories.
        if (!entityId.isNull() && categoryId.isNull())
            model->refresh(std::set<core::ContentId>{entityId});
        else
            model->refreshCategories({});
    }
    const QModelIndex index = !entityId.isNull()     ? model->indexForId(entityId)
                              : !categoryId.isNull() ? model->indexForCategoryId(categoryId)
                                                     : QModelIndex();
    if (index.isValid()) {
        // QSignalBlocker accepts a null pointer and then blocks nothing, so this one line serves
        // both the announced and the silent case.
        const QSignalBlocker blocker(announce ? nullptr : tree->selectionModel());
        // Walks from the row's parent up to the top level and opens each category on the way, so
        // the row is not hidden in a closed fold.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            tree->expand(parent);
        tree->setCurrentIndex(index);
        tree->scrollTo(index);
    }
    // The editor keeps its own view of the entity names, so it is told even when no row was found
    // above.
    if (rebuild)
        panels().editor->refreshEntityNames();
}

// Brings the tree, the selection and the editor's names in line with a set of edits. It refreshes
// as little as the edits allow: the whole model, the categories with the changed entities, or the
// entities alone.
void CodexController::followEdits(const core::ChangeSet& edits)
{
    app::CodexTreeModel* model = panels().codexModel;
    if (edits.everything()) {
        model->refresh();
    } else {
        std::set<core::ContentId> entities;
        for (const core::ContentId& id : edits.objects()) {
            const core::ContentObject* object = project().find(id);
            // An object that is gone cannot be asked for its kind, so its id is passed on in case
            // it was an entity. Leaving it out would keep the row of a deleted entity in the tree.
            if (!object || object->kind() == core::ObjectKind::Entity)
                entities.insert(id);
        }
        // Edits that touch, say, one existing document leave the set empty and the categories
        // unchanged. Neither the rows nor the selected entity can be affected then, so the rest is
        // skipped.
        if (entities.empty() && !edits.categories())
            return;
        // A removed row that was the tree's current one would have the tree choose its
        // neighbour and show it in the inspector: the window chooses the row afterwards.
        const QSignalBlocker blocker(panels().codexTree->selectionModel());
        // refreshCategories takes the changed entities as well, so an edit that touches both needs
        // one call and not two.
        if (edits.categories())
            model->refreshCategories(entities);
        else
            model->refresh(entities);
    }
    const core::ContentId selected = selection().entity;
    // The lookup covers the mounted libraries as well as the project. Asking the project alone
    // would drop a selected library entity on the next edit.
    if (!selected.isNull() && !workspace().libraries().findObject(project(), selected)) {
        selection().entity = {};
        // The inspector may already show another entity, and then it is left alone.
        if (panels().codexInspector->entityId() == selected)
            panels().codexInspector->setEntity({});
    }
    panels().editor->refreshEntityNames();
}

void CodexController::newCategory()
{
    const auto name = nonEmpty(prompts().askText(tr("New Category"), tr("Category name:"), {}));
    if (!name)
        return;
    core::Category category(core::ContentId::generate(), *name);
    // Read before the category is moved into the command, because afterwards the local object can
    // no longer be relied on. The other methods that create something do the same.
    const core::ContentId id = category.id();
    undoStack().push(std::make_unique<core::AddCategoryCommand>(
        &project().taxonomy(), std::move(category)));
    selectCodexItem({}, id);
}

void CodexController::newSubcategory()
{
    if (selection().category.isNull())
        return;
    // The codex tree shows no deeper level.
    if (core::categoryLevel(project().taxonomy(), selection().category)
        >= core::kDeepestTreeLevel) {
        // The selected category may no longer be in the taxonomy; the message then has an empty
        // name in place of the pointer being followed.
        const core::Category* parent = project().taxonomy().find(selection().category);
        prompts().information(tr("New Subcategory"),
                              tr("“%1” lies %2 levels deep, as deep as the codex goes: no "
                                 "category can be made below it.")
                                  .arg(parent ? parent->name() : QString())
                                  .arg(core::kDeepestTreeLevel));
        return;
    }
    const auto name =
        nonEmpty(prompts().askText(tr("New Subcategory"), tr("Subcategory name:"), {}));
    if (!name)
        return;
    // The project may have changed while the writer named it.
    if (!project().taxonomy().find(selection().category)
        || core::categoryLevel(project().taxonomy(), selection().category)
               >= core::kDeepestTreeLevel)
        return;
    core::Category category(core::ContentId::generate(), *name);
    // The parent is set before the command is made, so the category arrives in its place and one
    // undo removes it again.
    category.setParentId(selection().category);
    const core::ContentId id = category.id();
    undoStack().push(std::make_unique<core::AddCategoryCommand>(
        &project().taxonomy(), std::move(category)));
    selectCodexItem({}, id);
}

// The new entity goes into the selected category. With an entity row current that is the category
// of this entity, so the new one lands beside it.
void CodexController::newEntity()
{
    if (selection().category.isNull())
        return;
    const auto name = nonEmpty(prompts().askText(tr("New Entity"), tr("Entity name:"), {}));
    if (!name)
        return;
    auto entity = std::make_unique<core::Entity>(core::ContentId::generate(), selection().category,
                                                 *name);
    const core::ContentId id = entity->id();
    undoStack().push(
        std::make_unique<core::AddObjectCommand>(&project(), std::move(entity)));
    // With a null category id this refreshes the one new entity and not the categories.
    selectCodexItem(id, {});
}

void CodexController::newEntityFromTemplate()
{
    const QString title = tr("New Entity from Template");
    // A copy: the questions below may let the project be reloaded, and its list with it.
    const std::vector<core::EntityTemplate> templates = project().entityTemplates();
    if (templates.empty()) {
        prompts().information(title, tr("There are no entity templates yet. Select an entity "
                                       "and choose \"Save Entity as Template…\" to create "
                                       "one."));
        return;
    }
    QStringList names;
    for (const core::EntityTemplate& each : templates)
        names << each.name;
    // The picker answers with a text and not a position. Two templates of the same name need
    // different labels, or indexOf would find the first for both. The labels keep the order of the
    // templates, so the position serves as index into both lists.
    const QStringList labels = app::disambiguateLabels(names);
    const auto choice = prompts().choose(title, tr("Template:"), labels, 0);
    if (!choice)
        return;
    const qsizetype position = labels.indexOf(*choice);
    if (position < 0)
        return;
    const auto answer = prompts().askText(title, tr("Entity name:"), {});
    // A cancelled prompt and an answer of nothing but blanks both end up as an empty name here and
    // end the action.
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return;
    const core::EntityTemplate& chosen = templates[std::size_t(position)];
    // A template stores just the id of its category, which may have been deleted long after the
    // template was saved, and not merely while the prompts were open.
    if (!categoryStillThere(chosen.categoryId, names[position]))
        return;
    auto entity =
        std::make_unique<core::Entity>(core::ContentId::generate(), chosen.categoryId, name);
    // The values are set while the entity is still outside the project, so adding it with all its
    // values is a single undo step.
    for (const auto& [key, value] : chosen.fieldValues)
        entity->setValue(key, value);
    const core::ContentId id = entity->id();
    undoStack().push(
        std::make_unique<core::AddObjectCommand>(&project(), std::move(entity)));
    selectCodexItem(id, {});
}

// Adds the field to the selected category, not to one entity. With an entity selected, this is the
// category the entity lies in. Id and name are copied before the two prompts, so nothing after
// them uses the old pointer.
void CodexController::newField()
{
    const core::ContentId categoryId = selection().category;
    const core::Category* shown = project().taxonomy().find(categoryId);
    if (!shown)
        return;
    const QString categoryName = shown->name();
    const auto label = nonEmpty(prompts().askText(tr("New Field"), tr("Field label:"), {}));
    if (!label)
        return;
    const auto typeName = prompts().choose(tr("New Field"), tr("Field type:"), fieldTypeNames(), 0);
    if (!typeName)
        return;
    // A type name that fieldTypeFromString does not know becomes a text field.
    const core::FieldType type =
        core::fieldTypeFromString(*typeName).value_or(core::FieldType::Text);
    if (!categoryStillThere(categoryId, categoryName))
        return;
    // The label as typed is also the key, spaces and capitals included.
    undoStack().push(std::make_unique<core::AddFieldCommand>(
        &project().taxonomy(), categoryId, core::FieldDefinition(*label, *label, type)));
    panels().codexInspector->refresh();
}

// Serves the editor, where the writer is working in a text. It therefore asks for the category
// instead of using the selection, and leaves the tree's current row alone.
void CodexController::createEntityFromText(const QString& text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return;
    const core::Taxonomy& taxonomy = project().taxonomy();
    const std::vector<core::ContentId> ids = taxonomy.ids();
    QStringList names;
    // The ids come from this same taxonomy and nothing runs in between, so find cannot return null
    // here. Ids and names are copies in the same order, and the code after the prompt works from
    // them.
    for (const core::ContentId& id : ids)
        names << taxonomy.find(id)->name();
    if (ids.empty()) {
        prompts().warning(tr("Create Entity"), tr("Create a category first."));
        return;
    }
    const QStringList labels = app::disambiguateLabels(names);
    const auto choice =
        prompts().choose(tr("Create Entity"), tr("Category for \"%1\":").arg(name), labels, 0);
    if (!choice)
        return;
    const qsizetype position = labels.indexOf(*choice);
    // The position is tested first because both lists are indexed with it in the second half. The
    // category is then looked up again, since the prompt was open in the meantime.
    if (position < 0 || !categoryStillThere(ids[std::size_t(position)], names[position]))
        return;
    undoStack().push(std::make_unique<core::AddObjectCommand>(
        &project(), std::make_unique<core::Entity>(core::ContentId::generate(),
                                                   ids[std::size_t(position)], name)));
}

void CodexController::deleteCategory()
{
    const core::ContentId id = selection().category;
    if (id.isNull())
        return;
    const core::Category* category = project().taxonomy().find(id);
    // A category without a name, or one not found, is called “this category” so that the question
    // still reads as a sentence.
    const QString name = category && !category->name().isEmpty() ? category->name()
                                                                  : tr("this category");
    if (!prompts().question(tr("Delete Category"),
                           tr("Delete “%1”? Its entities move up to the parent. Edit › Undo "
                              "will restore it.")
                               .arg(name)))
        return;
    if (!categoryStillThere(id, name))
        return;
    undoStack().push(std::make_unique<core::RemoveCategoryCommand>(&project().taxonomy(), id));
    // The removed id names nothing any more. Clearing it makes the actions that need a category
    // stop at their first test.
    selection().category = {};
}

void CodexController::deleteEntity()
{
    const core::ContentId id = selection().entity;
    if (id.isNull())
        return;
    const auto* entity = project().findAs<core::Entity>(id);
    const QString name =
        entity && !entity->name().isEmpty() ? entity->name() : tr("this entity");
    if (!prompts().question(tr("Delete Entity"),
                           tr("Delete “%1”? Edit › Undo will restore it.").arg(name)))
        return;
    if (!findAfterQuestion<core::Entity>(id, name))
        return;
    undoStack().push(std::make_unique<core::RemoveObjectCommand>(&project(), id));
    // Cleared before the parent category's row is made current, so that code which runs on that
    // change does not meet the removed id.
    selection().entity = {};
    // The row goes with the window's refresh, as the rows of every removed entity do.
    selectCodexItem({}, selection().category, true, false);
    // Selecting the category usually empties the inspector through onCodexSelected. If the
    // category has no row or is already current no signal comes, so it is emptied here as well.
    panels().codexInspector->setEntity({});
}

void CodexController::duplicateEntity()
{
    const auto* entity = project().findAs<core::Entity>(selection().entity);
    if (!entity)
        return;
    std::unique_ptr<core::ContentObject> clone = app::duplicateObject(*entity);
    // duplicateObject returns the base type. The kind is checked because the static_cast below has
    // no check of its own.
    if (!clone || clone->kind() != core::ObjectKind::Entity)
        return;
    // The copy is renamed before it joins the project, so adding and naming undo together. “Anna”
    // becomes “Anna (copy)”.
    static_cast<core::Entity*>(clone.get())->setName(tr("%1 (copy)").arg(entity->name()));
    const core::ContentId id = clone->id();
    undoStack().push(
        std::make_unique<core::AddObjectCommand>(&project(), std::move(clone)));
    selectCodexItem(id, {});
}

// Checks that the merge can start, runs the dialog and then shows the result. No command is pushed
// here; the dialog gets the workspace to work on.
void CodexController::mergeEntity()
{
    if (selection().entity.isNull())
        return;
    if (!project().findAs<core::Entity>(selection().entity)) {
        prompts().information(tr("Merge Entity"), tr("Only an entity in this project can be "
                                                    "merged; a library entity is read-only "
                                                    "here."));
        return;
    }
    MergeEntitiesDialog dialog(selection().entity, &workspace(), window());
    // Even an accepted dialog may have no result id, and then the selection stays where it was.
    if (runDialog(dialog) == QDialog::Accepted && !dialog.resultEntityId().isNull())
        selectCodexItem(dialog.resultEntityId(), {});
}

void CodexController::renameEntity()
{
    const auto* shown = project().findAs<core::Entity>(selection().entity);
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString before = shown->name();
    const auto answer = prompts().askText(tr("Rename Entity"), tr("Entity name:"), before);
    if (!answer || answer->isEmpty())
        return;
    auto* entity = findAfterQuestion<core::Entity>(id, before);
    // The answer is compared with the name as it is now, not with the one shown in the prompt. If
    // the name became the same meanwhile, no empty step goes on the undo stack.
    if (!entity || *answer == entity->name())
        return;
    undoStack().push(std::make_unique<core::SetEntityNameCommand>(entity, *answer));
    selectCodexItem(entity->id(), {});
}

void CodexController::renameCategory()
{
    const core::ContentId id = selection().category;
    const core::Category* category = project().taxonomy().find(id);
    if (!category)
        return;
    const QString before = category->name();
    const auto answer = prompts().askText(tr("Rename Category"), tr("Category name:"), before);
    if (!answer || answer->isEmpty() || !categoryStillThere(id, before))
        return;
    // find can be followed without a test because categoryStillThere has just found this id and
    // nothing ran in between.
    if (*answer == project().taxonomy().find(id)->name())
        return;
    undoStack().push(
        std::make_unique<core::RenameCategoryCommand>(&project().taxonomy(), id, *answer));
    selectCodexItem({}, id);
}

void CodexController::toggleEntityPin()
{
    if (selection().entity.isNull())
        return;
    const core::ContentId id = selection().entity;
    // The command carries the wanted state and not the word toggle: true for an entity that is not
    // pinned now. Running it again after an undo thus gives the same result.
    undoStack().push(
        std::make_unique<core::SetPinnedCommand>(&project(), id, !project().isPinned(id)));
}

// Records one number for a field at one instant, as asked for by a click on the timeline. Entity
// and key come from the caller, so this works whatever is selected in the tree.
void CodexController::enterTimedValue(const core::ContentId& entityId, const QString& key,
                                 qint64 instant)
{
    auto* entity = project().findAs<core::Entity>(entityId);
    if (!entity || key.isEmpty())
        return;
    const QString when = calendarDateText(project().calendar(), instant);
    const QString name = entity->name();
    const auto answer = prompts().askText(
        tr("Record Value"), tr("Value for \"%1\" at %2:").arg(key, when), {});
    if (!answer)
        return;
    // An empty answer is not a cancelled one: it goes through this parser, and what the parser
    // cannot read is reported as not a number.
    const std::optional<double> number = app::parseNumericValue(*answer);
    if (!number) {
        prompts().warning(tr("Record Value"),
                         tr("\"%1\" is not a number.").arg(answer->trimmed()));
        return;
    }
    entity = findAfterQuestion<core::Entity>(entityId, name);
    if (!entity)
        return;
    // The command replaces the entity's whole list of timed values. The list is read after the
    // prompt, so values recorded meanwhile are kept and the new one is worked into them.
    undoStack().push(std::make_unique<core::SetEntityTimedValuesCommand>(
        entity, app::withTimedValue(entity->timedValues(), key, instant, *number)));
    panels().codexInspector->refresh();
}

// Moves a field by delta places in the list of the selected entity's category. The order belongs
// to the category, so it changes for the other entities there too. A key that is not in this
// category's own list changes nothing.
void CodexController::moveEntityField(const QString& key, int delta)
{
    const auto* entity = project().findAs<core::Entity>(selection().entity);
    if (!entity)
        return;
    const core::Category* category =
        project().taxonomy().find(entity->categoryId());
    if (!category)
        return;
    const auto& fields = category->fields();
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&key](const auto& field) { return field.key() == key; });
    if (found == fields.end())
        return;
    // The sum is signed, so a place before the start shows as negative and is refused before the
    // cast to an unsigned size. With three fields, index 0 and delta -1 gives -1, and index 2 and
    // delta 1 gives 3; both are refused. Index 1 and delta 1 gives 2, the last place.
    const auto target = (found - fields.begin()) + delta;
    if (target < 0 || target >= std::ptrdiff_t(fields.size()))
        return;
    undoStack().push(std::make_unique<core::MoveFieldCommand>(
        &project().taxonomy(), category->id(), key, std::size_t(target)));
    panels().codexInspector->refresh();
}

// The inspector shows an entity, but the field is taken from its category, so the other entities
// of that category lose it as well. If the selected entity is not in this project nothing is
// pushed, and the inspector is still refreshed.
void CodexController::removeCategoryField(const QString& key)
{
    if (const auto* entity = project().findAs<core::Entity>(selection().entity))
        undoStack().push(std::make_unique<core::RemoveFieldCommand>(
            &project().taxonomy(), entity->categoryId(), key));
    panels().codexInspector->refresh();
}

void CodexController::editEntityLifespan()
{
    auto* entity = project().findAs<core::Entity>(selection().entity);
    if (!entity)
        return;
    const core::ContentId id = entity->id();
    const QString name = entity->name();
    EntityLifespanDialog dialog(project().calendar(), window());
    // The dialog works on the values it is given here; the entity changes through the command
    // below, so cancelling leaves it untouched.
    dialog.setLifespan(entity->birthInstant(), entity->deathInstant());
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog is modal, but the project may still have been reloaded or edited behind it.
    entity = findAfterQuestion<core::Entity>(id, name);
    if (entity && (dialog.born() != entity->birthInstant()
                   || dialog.died() != entity->deathInstant())) {
        undoStack().push(std::make_unique<core::SetEntityLifespanCommand>(entity, dialog.born(),
                                                                          dialog.died()));
    }
    // The lifespan shows in the inspector, on the timeline's lifespan lanes and in the
    // continuity checks, also when the answer changed nothing.
    panels().codexInspector->refresh();
    panels().timeline->refresh();
    panels().conflicts->refresh();
}

void CodexController::editEntityStateOverTime()
{
    auto* entity = project().findAs<core::Entity>(selection().entity);
    if (!entity)
        return;
    const core::ContentId id = entity->id();
    QStringList keys;
    // The effective fields of the category are used, not its own list as in moveEntityField, so
    // the dialog offers the keys that hold for this entity. They are copied before the dialog
    // opens.
    for (const core::FieldDefinition& field :
         project().taxonomy().effectiveFields(entity->categoryId()))
        keys << field.key();
    const QString name = entity->name();
    EntityStateTimelineDialog dialog(project().calendar(), keys, window());
    dialog.setTimedValues(entity->timedValues());
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    entity = findAfterQuestion<core::Entity>(id, name);
    if (!entity)
        return;
    std::vector<core::TimedValue> values = dialog.timedValues();
    // Compared with the entity's values as they are now. Accepting the dialog without a change
    // adds no undo step, though the panels below are refreshed either way.
    if (values != entity->timedValues()) {
        undoStack().push(
            std::make_unique<core::SetEntityTimedValuesCommand>(entity, std::move(values)));
    }
    panels().codexInspector->refresh();
    panels().timeline->refresh();
}

void CodexController::splitCurrentEntity()
{
    const core::ContentId id = selection().entity;
    if (id.isNull())
        return;
    if (!project().findAs<core::Entity>(id)) {
        prompts().information(tr("Split Entity"), tr("Only an entity in this project can be "
                                                    "split; a library entity is read-only "
                                                    "here."));
        return;
    }
    SplitEntityDialog dialog(id, &workspace(), window());
    // The handler lets the dialog show its messages through the same prompts as the rest of the
    // window. It is set before the dialog runs, and the dialog ends within this method, so the
    // captured controller outlives it.
    dialog.setNoticeHandler([this](const QString& title, const QString& text) {
        prompts().information(title, text);
    });
    // On success the entity the dialog names as its result becomes the current row. A null id
    // leaves the selection alone.
    if (runDialog(dialog) == QDialog::Accepted && !dialog.resultEntityId().isNull())
        selectCodexItem(dialog.resultEntityId(), {});
}

void CodexController::manageEntityTemplates()
{
    // The dialog pushes its own command.
    ManageEntityTemplatesDialog dialog(&workspace(), window());
    runDialog(dialog);
}

} // namespace ks::desktop
