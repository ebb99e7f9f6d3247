// The window's actions on the codex: categories, entities and fields. Each change is one
// command on the workspace's undo stack, so each action undoes as one step. A cancelled or
// empty answer ends an action without a change.

#include "desktop/mainwindow/mainwindow.h"

#include "app/storage/assets.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "app/timeline/valueseries.h"
#include "app/world/codextreemodel.h"
#include "core/codexcommands.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/undostack.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/codex/entitytemplatesdialog.h"
#include "desktop/codex/mergeentitiesdialog.h"
#include "desktop/editor/documenteditor.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// The file names of the field types, in the order the type picker offers them.
const QStringList& fieldTypeNames()
{
    // These are the words shown in the picker and also the ones parsed back into a type, so they
    // stay untranslated.
    static const QStringList names{u"text"_s,      u"number"_s, u"boolean"_s, u"date"_s,
                                   u"reference"_s, u"choice"_s, u"url"_s};
    return names;
}

// Folds a cancelled prompt and an empty answer into one case, so callers test once. The text is
// not trimmed: an answer of spaces passes.
std::optional<QString> nonEmpty(std::optional<QString> answer)
{
    if (!answer || answer->isEmpty())
        return std::nullopt;
    return answer;
}

} // namespace

// Brings the tree up to date after a change and moves to the given item. An entity id wins over a
// category id; with both null, or an id the model does not know, the selection is left alone but
// the refresh still happens.
void MainWindow::selectCodexItem(const core::ContentId& entityId,
                                 const core::ContentId& categoryId)
{
    // Must come before the lookup: an item just added by a command has no index until the model
    // has read it.
    codexModel_->refresh();
    const QModelIndex index = !entityId.isNull()     ? codexModel_->indexForId(entityId)
                              : !categoryId.isNull() ? codexModel_->indexForCategoryId(categoryId)
                                                     : QModelIndex();
    if (index.isValid()) {
        // Opens each ancestor from the nearest up to the root, where the invalid index ends the
        // loop; otherwise the item could sit inside a closed branch.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            codexTree_->expand(parent);
        codexTree_->setCurrentIndex(index);
        codexTree_->scrollTo(index);
    }
    // Runs even when nothing was selected, since a rename or removal also changes the names the
    // editor knows.
    editor_->refreshEntityNames();
}

void MainWindow::newCategory()
{
    const auto name = nonEmpty(prompts_.askText(tr("New Category"), tr("Category name:"), {}));
    if (!name)
        return;
    core::Category category(core::ContentId::generate(), *name);
    // Taken before the category is moved into the command, after which the local one must not be
    // read.
    const core::ContentId id = category.id();
    workspace_->undoStack().push(std::make_unique<core::AddCategoryCommand>(
        &workspace_->project()->taxonomy(), std::move(category)));
    selectCodexItem({}, id);
}

void MainWindow::newSubcategory()
{
    // The parent is the current category, so without one there is nothing to put the new category
    // under.
    if (currentCategory_.isNull())
        return;
    const auto name =
        nonEmpty(prompts_.askText(tr("New Subcategory"), tr("Subcategory name:"), {}));
    if (!name)
        return;
    core::Category category(core::ContentId::generate(), *name);
    // This link is the one difference from a category made by newCategory, which sets no parent.
    category.setParentId(currentCategory_);
    const core::ContentId id = category.id();
    workspace_->undoStack().push(std::make_unique<core::AddCategoryCommand>(
        &workspace_->project()->taxonomy(), std::move(category)));
    selectCodexItem({}, id);
}

void MainWindow::newEntity()
{
    // An entity is made with its category, so this stops before the user is asked for a name.
    if (currentCategory_.isNull())
        return;
    const auto name = nonEmpty(prompts_.askText(tr("New Entity"), tr("Entity name:"), {}));
    if (!name)
        return;
    auto entity = std::make_unique<core::Entity>(core::ContentId::generate(), currentCategory_,
                                                 *name);
    // Read now because moving the pointer into the command leaves it null.
    const core::ContentId id = entity->id();
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(entity)));
    selectCodexItem(id, {});
}

// Makes an entity with the category and field values of a saved template. The category comes from
// the template, so none needs to be selected.
void MainWindow::newEntityFromTemplate()
{
    const QString title = tr("New Entity from Template");
    const auto& templates = workspace_->project()->entityTemplates();
    if (templates.empty()) {
        prompts_.information(title, tr("There are no entity templates yet. Select an entity "
                                       "and choose \"Save Entity as Template…\" to create "
                                       "one."));
        return;
    }
    QStringList names;
    for (const core::EntityTemplate& each : templates)
        names << each.name;
    // The prompt answers with a text, which is turned back into a position. Two templates of one
    // name would be indistinguishable, so the labels are made distinct; they must keep the order
    // of the templates.
    const QStringList labels = app::disambiguateLabels(names);
    const auto choice = prompts_.choose(title, tr("Template:"), labels, 0);
    if (!choice)
        return;
    const qsizetype position = labels.indexOf(*choice);
    // The answer is not one of the labels, and an index of -1 must not reach the list.
    if (position < 0)
        return;
    // This name is trimmed, unlike those of newEntity and newCategory: "  Ann " becomes "Ann", and
    // spaces alone end the action.
    const auto answer = prompts_.askText(title, tr("Entity name:"), {});
    const QString name = answer.value_or(QString()).trimmed();
    if (name.isEmpty())
        return;
    // Copied before the push: the template list belongs to the project.
    const core::EntityTemplate chosen = templates[std::size_t(position)];
    auto entity =
        std::make_unique<core::Entity>(core::ContentId::generate(), chosen.categoryId, name);
    // Values are set while the entity is still outside the project, so one undo takes back the
    // entity and its values together.
    for (const auto& [key, value] : chosen.fieldValues)
        entity->setValue(key, value);
    const core::ContentId id = entity->id();
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(entity)));
    selectCodexItem(id, {});
}

void MainWindow::newField()
{
    if (currentCategory_.isNull())
        return;
    const auto label = nonEmpty(prompts_.askText(tr("New Field"), tr("Field label:"), {}));
    if (!label)
        return;
    const auto typeName = prompts_.choose(tr("New Field"), tr("Field type:"), fieldTypeNames(), 0);
    if (!typeName)
        return;
    // A name the parser does not know falls back to a text field rather than ending the action.
    const core::FieldType type =
        core::fieldTypeFromString(*typeName).value_or(core::FieldType::Text);
    // The label as typed is also the key, spaces and capitals included.
    workspace_->undoStack().push(std::make_unique<core::AddFieldCommand>(
        &workspace_->project()->taxonomy(), currentCategory_,
        core::FieldDefinition(*label, *label, type)));
    // The tree is not rebuilt, as a new field changes what the inspector lists and not the tree's
    // items.
    codexInspector_->refresh();
}

// Makes an entity named after a piece of text, in a category the user picks from the whole
// taxonomy; the current category plays no part.
void MainWindow::createEntityFromText(const QString& text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return;
    const core::Taxonomy& taxonomy = workspace_->project()->taxonomy();
    // One snapshot of the ids feeds both the names and the final lookup, so a position means the
    // same category in each: the third label, position 2, stands for ids[2].
    const std::vector<core::ContentId> ids = taxonomy.ids();
    QStringList names;
    // The result is used unchecked because each id was just handed out by this same taxonomy.
    for (const core::ContentId& id : ids)
        names << taxonomy.find(id)->name();
    if (ids.empty()) {
        prompts_.warning(tr("Create Entity"), tr("Create a category first."));
        return;
    }
    const QStringList labels = app::disambiguateLabels(names);
    const auto choice =
        prompts_.choose(tr("Create Entity"), tr("Category for \"%1\":").arg(name), labels, 0);
    if (!choice)
        return;
    const qsizetype position = labels.indexOf(*choice);
    if (position < 0)
        return;
    workspace_->undoStack().push(std::make_unique<core::AddObjectCommand>(
        workspace_->project(), std::make_unique<core::Entity>(
                                   core::ContentId::generate(), ids[std::size_t(position)], name)));
    refreshAllViews();
}

void MainWindow::deleteCategory()
{
    if (currentCategory_.isNull())
        return;
    const core::Category* category = workspace_->project()->taxonomy().find(currentCategory_);
    // A missing or unnamed category still needs a readable question, hence the general wording.
    const QString name = category && !category->name().isEmpty() ? category->name()
                                                                  : tr("this category");
    if (!prompts_.question(tr("Delete Category"),
                           tr("Delete “%1”? Its entities move up to the parent. Edit › Undo "
                              "will restore it.")
                               .arg(name)))
        return;
    workspace_->undoStack().push(std::make_unique<core::RemoveCategoryCommand>(
        &workspace_->project()->taxonomy(), currentCategory_));
    // Cleared after the command has taken the id. Left set, it would let newEntity or
    // newSubcategory work on a category that is gone.
    currentCategory_ = {};
    refreshAllViews();
}

void MainWindow::deleteEntity()
{
    if (currentEntity_.isNull())
        return;
    const auto* entity = workspace_->project()->findAs<core::Entity>(currentEntity_);
    // Copied into a string of its own, so the text does not depend on the entity once the command
    // removes it.
    const QString name =
        entity && !entity->name().isEmpty() ? entity->name() : tr("this entity");
    if (!prompts_.question(tr("Delete Entity"),
                           tr("Delete “%1”? Edit › Undo will restore it.").arg(name)))
        return;
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), currentEntity_));
    // The removed entity must not stay current, or the next action on the current entity would use
    // its id. The selection then falls back to the category, and the null id empties the
    // inspector.
    currentEntity_ = {};
    selectCodexItem({}, currentCategory_);
    codexInspector_->setEntity({});
}

void MainWindow::duplicateEntity()
{
    // Looks in the project alone, so an entity of a mounted library is not duplicated here.
    const auto* entity = workspace_->project()->findAs<core::Entity>(currentEntity_);
    if (!entity)
        return;
    std::unique_ptr<core::ContentObject> clone = app::duplicateObject(*entity);
    // The copy arrives as a general object. The kind is checked first because the static_cast
    // below does no check of its own.
    if (!clone || clone->kind() != core::ObjectKind::Entity)
        return;
    // "Anna" becomes "Anna (copy)". Named before the push, so no separate rename step lands on the
    // undo stack.
    static_cast<core::Entity*>(clone.get())->setName(tr("%1 (copy)").arg(entity->name()));
    const core::ContentId id = clone->id();
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(clone)));
    selectCodexItem(id, {});
}

// Checks that the current entity can be merged and leaves the choice and the merge to the dialog.
// No command is pushed here.
void MainWindow::mergeEntity()
{
    if (currentEntity_.isNull())
        return;
    if (!workspace_->project()->findAs<core::Entity>(currentEntity_)) {
        prompts_.information(tr("Merge Entity"), tr("Only an entity in this project can be "
                                                    "merged; a library entity is read-only "
                                                    "here."));
        return;
    }
    MergeEntitiesDialog dialog(currentEntity_, workspace_.get(), this);
    // An accepted dialog can still have no result, and then the current entity stays. Otherwise
    // the result becomes current before the views refresh, so that they see the new id.
    if (dialog.exec() == QDialog::Accepted && !dialog.resultEntityId().isNull()) {
        currentEntity_ = dialog.resultEntityId();
        refreshAllViews();
    }
}

void MainWindow::renameEntity()
{
    auto* entity = workspace_->project()->findAs<core::Entity>(currentEntity_);
    if (!entity)
        return;
    const auto answer = prompts_.askText(tr("Rename Entity"), tr("Entity name:"), entity->name());
    // The same name again pushes nothing, which keeps an empty step off the undo stack. The
    // comparison is exact, so changing "anna" to "Anna" counts as a rename.
    if (!answer || answer->isEmpty() || *answer == entity->name())
        return;
    workspace_->undoStack().push(std::make_unique<core::SetEntityNameCommand>(entity, *answer));
    selectCodexItem(entity->id(), {});
}

void MainWindow::renameCategory()
{
    // Also covers having no current category, as the lookup then finds nothing. The command is
    // given the id rather than this pointer.
    const core::Category* category = workspace_->project()->taxonomy().find(currentCategory_);
    if (!category)
        return;
    const auto answer =
        prompts_.askText(tr("Rename Category"), tr("Category name:"), category->name());
    if (!answer || answer->isEmpty() || *answer == category->name())
        return;
    workspace_->undoStack().push(std::make_unique<core::RenameCategoryCommand>(
        &workspace_->project()->taxonomy(), currentCategory_, *answer));
    // Selecting by id finds the category again even if its new name sorts it elsewhere.
    selectCodexItem({}, currentCategory_);
}

void MainWindow::toggleEntityPin()
{
    if (currentEntity_.isNull())
        return;
    core::Project* project = workspace_->project();
    // The target state is fixed when the command is made: an unpinned entity gives true, a pinned
    // one false.
    workspace_->undoStack().push(std::make_unique<core::SetPinnedCommand>(
        project, currentEntity_, !project->isPinned(currentEntity_)));
    refreshAllViews();
}

// Offers the AI setting for an object of the project or of a mounted library, and adds nothing
// when the id is found in neither.
void MainWindow::addAiExclusionAction(QMenu* menu, const core::ContentId& id)
{
    // The const access keeps this a plain read; the toggle below asks for a changeable object
    // instead.
    const core::ContentObject* object =
        std::as_const(workspace_->libraries()).findObject(*workspace_->project(), id);
    if (!object)
        return;
    QAction* action = menu->addAction(tr("Exclude from AI"));
    action->setCheckable(true);
    action->setChecked(object->aiExcluded());
    // For a read-only object the item stays visible but greyed out, so the user can still see how
    // the flag stands.
    action->setEnabled(workspace_->libraries().isObjectWritable(*workspace_->project(), id));
    action->setToolTip(tr("Withhold this item's content from all AI features (the agent, the "
                          "semantic index, and consistency checks)"));
    // Passes a copy of the id and looks the object up on the click, so no pointer is kept while
    // the menu is open.
    connect(action, &QAction::triggered, this, [this, id] { toggleAiExclusion(id); });
}

void MainWindow::toggleAiExclusion(const core::ContentId& id)
{
    if (id.isNull())
        return;
    core::ContentObject* object = workspace_->libraries().findObject(*workspace_->project(), id);
    if (!object)
        return;
    // Checked again although the menu greys the item out: this method can be called without the
    // menu, and the state may have changed since it was built.
    if (!workspace_->libraries().isObjectWritable(*workspace_->project(), id)) {
        prompts_.information(tr("Exclude from AI"), tr("This item is in a read-only library; "
                                                       "its AI setting can't be changed "
                                                       "here."));
        return;
    }
    // Flips the flag as it stands now, so calling twice returns to the start, with two undo steps.
    workspace_->undoStack().push(
        std::make_unique<core::SetAiExclusionCommand>(object, !object->aiExcluded()));
}

// Records a number for one field of an entity at a given moment. Only entities of the project
// itself are found, and an empty key ends it.
void MainWindow::enterTimedValue(const core::ContentId& entityId, const QString& key,
                                 qint64 instant)
{
    auto* entity = workspace_->project()->findAs<core::Entity>(entityId);
    if (!entity || key.isEmpty())
        return;
    // The moment is shown in the project's own calendar, so the prompt reads like the story's
    // dates.
    const QString when = workspace_->project()->calendar().formatMinute(instant);
    const auto answer = prompts_.askText(
        tr("Record Value"), tr("Value for \"%1\" at %2:").arg(key, when), {});
    // Only a cancel ends here; an empty answer goes on to the parser like any other text.
    if (!answer)
        return;
    const std::optional<double> number = app::parseNumericValue(*answer);
    if (!number) {
        prompts_.warning(tr("Record Value"),
                         tr("\"%1\" is not a number.").arg(answer->trimmed()));
        return;
    }
    // The helper works out the full set of timed values with this one put in, and the command sets
    // that whole set, so undo needs no merging.
    workspace_->undoStack().push(std::make_unique<core::SetEntityTimedValuesCommand>(
        entity, app::withTimedValue(entity->timedValues(), key, instant, *number)));
    codexInspector_->refresh();
}

// Moves a field by delta places. The order belongs to the category, so the change shows for its
// other entities too.
void MainWindow::moveEntityField(const QString& key, int delta)
{
    const auto* entity = workspace_->project()->findAs<core::Entity>(currentEntity_);
    if (!entity)
        return;
    const core::Category* category =
        workspace_->project()->taxonomy().find(entity->categoryId());
    if (!category)
        return;
    const auto& fields = category->fields();
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&key](const auto& field) { return field.key() == key; });
    // A key that is not among this category's fields has no place to move from.
    if (found == fields.end())
        return;
    // Kept signed so that a move above the top shows as negative; as std::size_t it would wrap to
    // a huge number. With three fields, the second moved by -1 goes from 1 to 0, while the last
    // moved by +1 gives 3, which is out of range and does nothing.
    const auto target = (found - fields.begin()) + delta;
    if (target < 0 || target >= std::ptrdiff_t(fields.size()))
        return;
    workspace_->undoStack().push(std::make_unique<core::MoveFieldCommand>(
        &workspace_->project()->taxonomy(), category->id(), key, std::size_t(target)));
    codexInspector_->refresh();
}

// Takes the field out of the category's definition, not just out of the current entity, so it goes
// for the others of that category as well. There is no question first; undo brings it back.
void MainWindow::removeCategoryField(const QString& key)
{
    if (const auto* entity = workspace_->project()->findAs<core::Entity>(currentEntity_))
        workspace_->undoStack().push(std::make_unique<core::RemoveFieldCommand>(
            &workspace_->project()->taxonomy(), entity->categoryId(), key));
    codexInspector_->refresh();
}

void MainWindow::manageEntityTemplates()
{
    // The dialog pushes its own command.
    ManageEntityTemplatesDialog dialog(workspace_.get(), this);
    dialog.exec();
    // Refreshes whatever the dialog's result, since its changes do not depend on how it was
    // closed.
    refreshAllViews();
}

} // namespace ks::desktop
