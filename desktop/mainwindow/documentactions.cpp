// The window's actions on manuscript documents (new documents and notes, today's note,
// deleting, duplicating, kind, status, synopsis, variants, the screenplay revision, tasks)
// and openObject, the one road by which every panel asks to show a content object.

#include "desktop/mainwindow/mainwindow.h"

#include "app/storage/assets.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "app/text/documentvariants.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/documentcommands.h"
#include "core/documentoutline.h"
#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/task.h"
#include "core/undostack.h"
#include "desktop/boards/canvaspanel.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/codex/plotthreadspanel.h"
#include "desktop/codex/randomtablespanel.h"
#include "desktop/codex/statblockspanel.h"
#include "desktop/editor/beatsheetpanel.h"
#include "desktop/editor/commentspanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/maps/chartspanel.h"
#include "desktop/maps/mappanel.h"
#include "desktop/maps/spreadsheetpanel.h"

#include <QDate>
#include <QListWidget>
#include <QMenu>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// The kind pickers offer the file names, untranslated.
const QStringList& kindNames()
{
    // Built once and shared. The strings must be spelled as documentKindToString and
    // documentKindFromString spell them: changeDocumentKind finds the present kind in this list by
    // text, and the chosen text is parsed straight back into a kind.
    static const QStringList names{u"prose"_s, u"screenplay"_s, u"note"_s};
    return names;
}

// Serves as the sort index of a document about to join this parent, so it has to be taken before
// the document enters the project, or it would count itself. Siblings at 0, 1 and 2 give 3. A null
// parent id means the top level.
int siblingCount(const core::Project& project, const core::ContentId& parentId)
{
    return int(core::childDocuments(project, parentId).size());
}

} // namespace

// Resolved from the id on each call instead of being held, so callers get null, not a stale
// pointer, once the document has left the project. Each caller tests for that.
core::Document* MainWindow::currentDocumentObject()
{
    return workspace_->project()->findAs<core::Document>(currentDocument_);
}

// Completes the document while it is still outside the project, then adds it through the undo
// stack, so that one undo takes the whole creation back. It shows nothing itself: callers that
// want the document open pass the returned id to openObject.
core::ContentId MainWindow::createDocument(const core::ContentId& parentId,
                                           core::DocumentKind kind, const QString& title)
{
    auto document = std::make_unique<core::Document>(core::ContentId::generate(), kind, title);
    document->setParentId(parentId);
    // Last among its siblings.
    document->setSortIndex(siblingCount(*workspace_->project(), parentId));
    // Copied now because the unique_ptr is moved into the command below and is empty from then on.
    const core::ContentId id = document->id();
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(document)));
    // The tree needs its row before the id is returned. Without one, openObject would treat the
    // document as one from a mounted library and select nothing.
    documentModel_->refresh();
    return id;
}

// Nothing is created until both questions are answered. An empty title counts as a cancelled
// prompt.
void MainWindow::newDocument()
{
    const auto title = prompts_.askText(tr("New Document"), tr("Document title:"), {});
    if (!title || title->isEmpty())
        return;
    const auto kind = prompts_.choose(tr("New Document"), tr("Kind:"), kindNames(), 0);
    if (!kind)
        return;
    // The current document becomes the parent; with none current the id is null and the document
    // goes to the top level. A choice that doesn't parse as a kind falls back to prose.
    createDocument(currentDocument_,
                   core::documentKindFromString(*kind).value_or(core::DocumentKind::Prose),
                   *title);
}

// The kind is fixed, so there is one question only, and the note is opened at once, which
// newDocument does not do.
void MainWindow::newNote()
{
    const auto title = prompts_.askText(tr("New Note"), tr("Note title:"), {});
    if (!title || title->isEmpty())
        return;
    openObject(createDocument(currentDocument_, core::DocumentKind::Note, *title));
}

// Finds or creates in two steps, first the folder and then the note in it, so that a second call
// on the same day opens the same note instead of adding another.
void MainWindow::openTodaysNote()
{
    // Neither the folder's title nor the date is translated: they are looked up by text.
    const QString folderTitle = u"Daily Notes"_s;
    // The null parent limits the search to the top level. If the folder has been renamed it is not
    // found, and a new one is made.
    core::ContentId folder = core::findChildByTitle(*workspace_->project(), {}, folderTitle);
    if (folder.isNull())
        folder = createDocument({}, core::DocumentKind::Note, folderTitle);
    // The ISO form, year-month-day, does not depend on the locale, so a day has the same title
    // under every interface language.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    core::ContentId note = core::findChildByTitle(*workspace_->project(), folder, today);
    if (note.isNull())
        note = createDocument(folder, core::DocumentKind::Note, today);
    openObject(note);
}

// The order matters: ask, detach the editor, remove by command, then forget the id and bring the
// views up to date.
void MainWindow::deleteDocument()
{
    if (currentDocument_.isNull())
        return;
    // Only the wording of the question depends on this lookup: an untitled document, or one that
    // isn't found, is called “this document”.
    const core::Document* document = currentDocumentObject();
    const QString name =
        document && !document->title().isEmpty() ? document->title() : tr("this document");
    if (!prompts_.question(tr("Delete Document"),
                           tr("Delete “%1”? Edit › Undo will restore it.").arg(name)))
        return;
    // The editor lets go of the document before it leaves the project.
    editor_->showDocument({});
    // The command is built from currentDocument_, so that member is cleared only after the push.
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), currentDocument_));
    currentDocument_ = {};
    documentModel_->refresh();
    documentInspector_->setCurrentDocument({});
    refreshAllViews();
}

// The clone gets its title and place before it enters the project, so the finished copy is a
// single undo step.
void MainWindow::duplicateDocument()
{
    const core::Document* document = currentDocumentObject();
    if (!document)
        return;
    // The clone comes back as the base type; the kind check is what permits the static_cast below.
    std::unique_ptr<core::ContentObject> clone = app::duplicateObject(*document);
    if (!clone || clone->kind() != core::ObjectKind::Document)
        return;
    auto* copy = static_cast<core::Document*>(clone.get());
    copy->setTitle(tr("%1 (copy)").arg(document->title()));
    // The original is counted and the copy, not yet in the project, is not: an original with two
    // siblings gives 3, which puts the copy after them all.
    copy->setSortIndex(siblingCount(*workspace_->project(), copy->parentId()));
    const core::ContentId id = clone->id();
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(clone)));
    documentModel_->refresh();
    openObject(id);
}

// An empty or unchanged title ends here without a push, so the history gets no step that does
// nothing.
void MainWindow::renameDocument()
{
    core::Document* document = currentDocumentObject();
    if (!document)
        return;
    const auto title = prompts_.askText(tr("Rename Document"), tr("Title:"), document->title());
    if (!title || title->isEmpty() || *title == document->title())
        return;
    workspace_->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(document, *title));
    refreshAllViews();
}

void MainWindow::changeDocumentKind()
{
    core::Document* document = currentDocumentObject();
    if (!document)
        return;
    // indexOf gives -1 for a kind the picker doesn't offer; the lower bound turns that into 0 and
    // preselects the first entry. The template argument is spelled out because indexOf returns
    // qsizetype and the literal is an int.
    const int present =
        std::max<qsizetype>(0, kindNames().indexOf(core::documentKindToString(document->kind())));
    const auto choice = prompts_.choose(tr("Change Kind"), tr("Kind:"), kindNames(), present);
    if (!choice)
        return;
    // Pushed even when unchanged, so the user sees the step in the history.
    workspace_->undoStack().push(std::make_unique<core::SetDocumentKindCommand>(
        document, core::documentKindFromString(*choice).value_or(document->kind())));
    // The document is handed to the editor again, though it is the one already current, so that it
    // is shown under its new kind.
    editor_->showDocument(document->id());
    documentInspector_->refresh();
}

// Only a dismissed prompt cancels. An empty answer is pushed like any other, which is how a status
// is cleared.
void MainWindow::editDocumentStatus()
{
    core::Document* document = currentDocumentObject();
    if (!document)
        return;
    const auto status = prompts_.askText(tr("Edit Status"), tr("Status:"), document->status());
    if (!status)
        return;
    workspace_->undoStack().push(
        std::make_unique<core::SetDocumentStatusCommand>(document, *status));
    refreshAllViews();
}

// As with the status, an empty answer is a real value and clears the synopsis.
void MainWindow::editDocumentSynopsis()
{
    core::Document* document = currentDocumentObject();
    if (!document)
        return;
    const auto synopsis =
        prompts_.askMultiLineText(tr("Edit Synopsis"), tr("Synopsis:"), document->synopsis());
    if (!synopsis)
        return;
    workspace_->undoStack().push(
        std::make_unique<core::SetDocumentSynopsisCommand>(document, *synopsis));
    refreshAllViews();
}

// The common last step of creating, deleting and switching variants. The list, the active name and
// the body form one state, so they travel in one command and an undo brings all three back
// together.
void MainWindow::applyVariantState(core::Document* document,
                                   std::vector<core::DocumentVariant> variants,
                                   const QString& activeVariant, const QString& body)
{
    workspace_->undoStack().push(std::make_unique<core::SetDocumentVariantsCommand>(
        document, std::move(variants), activeVariant, body));
    // Has to follow the push: the command may have put another variant's text into the body, and
    // the editor still holds the earlier one.
    editor_->reloadCurrentDocument();
    documentInspector_->refresh();
}

void MainWindow::newDocumentVariant()
{
    if (currentDocument_.isNull())
        return;
    // Typing that is still only in the editor must reach the document first, because the variant
    // state below is worked out from body().
    editor_->commitToDocument();
    core::Document* document = currentDocumentObject();
    if (!document)
        return;
    const auto answer =
        prompts_.askText(tr("New Variant"), tr("Name for the new variant:"), {});
    // A dismissed prompt and an answer of blanks both end up as an empty string, so one test
    // covers them. “ Draft 2 ” becomes “Draft 2”.
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return;
    // Works out the new state as a separate value; the document itself changes only through the
    // command that applyVariantState pushes.
    app::DocumentVariantState state =
        app::addDocumentVariant(document->variants(), document->activeVariant(),
                                document->body(), name, tr("Draft 1"));
    applyVariantState(document, std::move(state.variants), state.activeVariant, state.body);
    showStatus(tr("Created variant ‘%1’.").arg(name), 5000);
}

void MainWindow::deleteDocumentVariant()
{
    core::Document* document = currentDocumentObject();
    if (!document || document->variants().empty())
        return;
    QStringList names;
    for (const core::DocumentVariant& variant : document->variants())
        names << variant.name;
    // The choice comes back as text and is turned into a position by indexOf, so the labels must
    // differ even where two variants share a name. They run parallel to names, which is why
    // names[position] gives the real name for the question.
    const QStringList labels = app::disambiguateLabels(names);
    const auto choice =
        prompts_.choose(tr("Delete Variant"), tr("Variant to delete:"), labels, 0);
    if (!choice)
        return;
    const qsizetype position = labels.indexOf(*choice);
    if (position < 0)
        return;
    if (!prompts_.question(tr("Delete Variant"),
                           tr("Delete the variant ‘%1’? This cannot be undone across a "
                              "reload.")
                               .arg(names[position])))
        return;
    // The body is written back along with the shortened list and the editor is then reloaded, so
    // text not committed by now would be lost.
    editor_->commitToDocument();
    std::vector<core::DocumentVariant> variants = document->variants();
    // Erases from a copy; the document's own list is replaced by the command, which makes the
    // deletion undoable.
    variants.erase(variants.begin() + position);
    applyVariantState(document, std::move(variants), document->activeVariant(),
                      document->body());
}

// The index is a position in the document's variants, taken when the menu was filled.
void MainWindow::switchToDocumentVariant(int index)
{
    core::Document* document = currentDocumentObject();
    if (!document)
        return;
    // The text being left has to be in the body before the switch, since that body is what gets
    // stored under the old variant.
    editor_->commitToDocument();
    app::DocumentVariantState state =
        app::switchDocumentVariant(document->variants(), document->activeVariant(),
                                   document->body(), index, tr("Draft 1"));
    const QString active = state.activeVariant;
    applyVariantState(document, std::move(state.variants), state.activeVariant, state.body);
    showStatus(tr("Switched to variant ‘%1’.").arg(active), 5000);
}

// Rebuilt from nothing each time. Clearing the menu also drops the earlier entries with their
// captured positions, so those offered match the list as it is now. Without a document the last
// two entries remain, and their handlers return early.
void MainWindow::fillVariantsMenu(QMenu* menu)
{
    menu->clear();
    if (const core::Document* document = currentDocumentObject()) {
        const std::vector<core::DocumentVariant>& variants = document->variants();
        // Each entry captures its position by value. A name would not do as a key, since two
        // variants may share one.
        for (std::size_t i = 0; i < variants.size(); ++i)
            connect(menu->addAction(tr("Switch to “%1”").arg(variants[i].name)),
                    &QAction::triggered, this, [this, i] { switchToDocumentVariant(int(i)); });
        if (!variants.empty())
            menu->addSeparator();
    }
    connect(menu->addAction(tr("New Variant…")), &QAction::triggered, this,
            [this] { newDocumentVariant(); });
    connect(menu->addAction(tr("Delete Variant…")), &QAction::triggered, this,
            [this] { deleteDocumentVariant(); });
}

// Only screenplays have a baseline to mark; for other documents, or none, the user is told how to
// get one.
void MainWindow::markScreenplayRevision()
{
    core::Document* document = currentDocumentObject();
    if (!document || document->kind() != core::DocumentKind::Screenplay) {
        prompts_.information(tr("Mark Screenplay Revision"),
                             u"Open a screenplay document first (Document ▸ Change Kind ▸ "
                             "Screenplay)."_s);
        return;
    }
    // Taken from the editor and not from the document's body, so typing not yet committed is part
    // of the baseline.
    workspace_->undoStack().push(std::make_unique<core::SetDocumentRevisionBaselineCommand>(
        document, editor_->toPlainText()));
    showStatus(tr("Marked the current draft as the revision baseline. Further edits will be "
                  "flagged as changes."),
               5000);
}

// The project holds the pins by id. The command is given the wanted value, the opposite of the
// present one, so an unpinned document yields true.
void MainWindow::toggleDocumentPin()
{
    if (currentDocument_.isNull())
        return;
    core::Project* project = workspace_->project();
    workspace_->undoStack().push(std::make_unique<core::SetPinnedCommand>(
        project, currentDocument_, !project->isPinned(currentDocument_)));
    refreshAllViews();
}

// The task refers to its target by id alone, so the target can be a content object of any kind. A
// null id returns before the user is asked for a title.
void MainWindow::createTaskFor(const core::ContentId& targetId)
{
    if (targetId.isNull())
        return;
    const auto title = prompts_.askText(tr("New Task"), tr("Task title:"), {});
    if (!title || title->isEmpty())
        return;
    auto task = std::make_unique<core::Task>(core::ContentId::generate(), *title);
    task->setTargetId(targetId);
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(task)));
    refreshTaskPanels();
}

// Looks the object up in the project and the mounted libraries, then hands it to the view for its
// kind. An unknown id, or a kind without a view here, does nothing. Most panels are told what to
// select first and raised afterwards, so they come into sight with the right content.
void MainWindow::openObject(const core::ContentId& id)
{
    const core::ContentObject* object =
        std::as_const(workspace_->libraries()).findObject(*workspace_->project(), id);
    if (!object)
        return;
    switch (object->kind()) {
    case core::ObjectKind::Entity:
        navigateToEntity(id);
        return;
    case core::ObjectKind::Map:
        // showDock takes the dock's object name, the untranslated English title, so these strings
        // must not go through tr().
        maps_->selectMap(id);
        showDock(u"Maps"_s);
        return;
    case core::ObjectKind::Spreadsheet:
        spreadsheet_->selectSpreadsheet(id);
        showDock(u"Spreadsheet"_s);
        return;
    case core::ObjectKind::Canvas:
        canvas_->selectCanvas(id);
        showDock(u"Canvas"_s);
        return;
    case core::ObjectKind::StatBlock:
        // The list's own current-row handler shows the chosen block.
        statBlocks_->refresh();
        // The rows carry their ids as text. The refresh above gives a newly made block its row,
        // without which the search would find nothing.
        for (int row = 0; row < statBlocks_->list()->count(); ++row)
            if (statBlocks_->list()->item(row)->data(Qt::UserRole).toString() == id.toString())
                statBlocks_->list()->setCurrentRow(row);
        showDock(u"Stat Blocks"_s);
        return;
    case core::ObjectKind::RandomTable:
        randomTables_->selectTable(id);
        showDock(u"Random Tables"_s);
        return;
    case core::ObjectKind::Chart:
        charts_->selectChart(id);
        showDock(u"Charts"_s);
        return;
    // The board is raised as a whole; the task itself is not picked out.
    case core::ObjectKind::Task:
        showDock(u"Board"_s);
        return;
    case core::ObjectKind::Document:
        break;
    default:
        return;
    }
    // A document with a row in the tree is opened by making that row current. No panel is called
    // here, so showing the text is left to whatever follows the tree's current row.
    const QModelIndex index = documentModel_->indexForId(id);
    if (index.isValid()) {
        documentsTree_->expand(index.parent());
        documentsTree_->setCurrentIndex(index);
        documentsTree_->scrollTo(index);
        return;
    }
    // A document of a mounted library: shown, but nothing in the tree is selected.
    editor_->showDocument(id);
    // No row changes in this case, so the side panels have to be told of the document one by one.
    comments_->setCurrentDocument(id);
    plotThreads_->setCurrentDocument(id);
    beatSheet_->setCurrentDocument(id);
}

// Can be called directly as well as from openObject, so it checks for itself that the id exists
// and is an entity.
void MainWindow::navigateToEntity(const core::ContentId& id)
{
    const core::ContentObject* object =
        std::as_const(workspace_->libraries()).findObject(*workspace_->project(), id);
    if (!object || object->kind() != core::ObjectKind::Entity)
        return;
    const QModelIndex index = codexModel_->indexForId(id);
    if (index.isValid()) {
        // An entity can lie several levels down. The loop opens each ancestor and ends at the
        // invalid index above the top level.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            codexTree_->expand(parent);
        codexTree_->setCurrentIndex(index);
        codexTree_->scrollTo(index);
        return;
    }
    // Without a row the entity is set by hand. The comments panel takes an entity's id too, while
    // plot threads and beat sheet are emptied so that they don't go on showing the previous
    // document.
    currentEntity_ = id;
    codexInspector_->setEntity(id);
    comments_->setCurrentDocument(id);
    plotThreads_->setCurrentDocument({});
    beatSheet_->setCurrentDocument({});
}

} // namespace ks::desktop
