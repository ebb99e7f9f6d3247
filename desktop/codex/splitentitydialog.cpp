/*
 * Builds a dialog from an entity's current name, field values and lifespan, and on OK turns the
 * choices into one command on the workspace's undo stack. The constructor offers just what the
 * entity has, and accept() reads the widgets back, lets buildSplitEntityCommand make the command
 * and pushes it. The new id becomes available through resultEntityId() only after that push, so a
 * caller can tell a split from a cancelled or failed one.
 */
#include "desktop/codex/splitentitydialog.h"

#include "app/storage/workspace.h"
#include "app/text/entitymerge.h"
#include "core/command.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/frame/modalprompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QUuid>
#include <QVBoxLayout>

#include <vector>

namespace ks::desktop {

SplitEntityDialog::SplitEntityDialog(const core::ContentId& entityId, app::Workspace* workspace,
                                     QWidget* parent)
    : QDialog(parent), entityId_(entityId), workspace_(workspace)
{
    notice_ = [this](const QString& title, const QString& text) {
        showInformation(this, title, text);
    };
    setWindowTitle(tr("Split Entity"));
    resize(400, 400);
    // Either pointer may be null; the dialog then opens with a generic name and an empty field
    // list. A non-null entity implies a non-null project, which the loop below relies on.
    const core::Project* project = workspace_ ? workspace_->project() : nullptr;
    const core::Entity* entity = project ? project->findAs<core::Entity>(entityId_) : nullptr;
    const QString displayName =
        entity && !entity->name().isEmpty() ? entity->name() : tr("Entity");

    auto* layout = new QVBoxLayout(this);
    // One arg() call fills both places, since it replaces every occurrence of the lowest-numbered
    // marker.
    auto* intro = new QLabel(tr("Create a new entity carrying some of “%1”’s data. “%1” is "
                                "kept; you then divide its references between the two by hand.")
                                 .arg(displayName));
    // The name is another program's text as much as the writer's.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(new QLabel(tr("New entity name:")));
    nameEdit_ = new QLineEdit(tr("%1 (copy)").arg(displayName));
    layout->addWidget(nameEdit_);
    layout->addWidget(new QLabel(tr("Field values to copy:")));
    fieldList_ = new QListWidget;
    if (entity) {
        // Offers the category's effective fields for which the entity holds a value, all ticked at
        // first. A value under a key outside that set is not listed and so is not copied.
        for (const core::FieldDefinition& field :
             project->taxonomy().effectiveFields(entity->categoryId())) {
            if (!entity->hasValue(field.key()))
                continue;
            auto* item = new QListWidgetItem(field.label().isEmpty() ? field.key()
                                                                     : field.label());
            // The item shows the label, but accept() needs the key, so the key travels with the
            // item.
            item->setData(Qt::UserRole, field.key());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            fieldList_->addItem(item);
        }
    }
    layout->addWidget(fieldList_, 1);
    copyLifespanBox_ = new QCheckBox(tr("Copy birth/death dates"));
    if (entity && (entity->birthInstant() || entity->deathInstant())) {
        copyLifespanBox_->setChecked(true);
        layout->addWidget(copyLifespanBox_);
    } else {
        // Outside the layout the box would have no owner, so the dialog becomes its parent. It
        // stays unchecked and hidden, and accept() can read it without a special case.
        copyLifespanBox_->setParent(this);
        copyLifespanBox_->hide();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &SplitEntityDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SplitEntityDialog::reject);
    layout->addWidget(buttons);
}

SplitEntityDialog::~SplitEntityDialog() = default;

void SplitEntityDialog::setNoticeHandler(
    std::function<void(const QString&, const QString&)> handler)
{
    notice_ = std::move(handler);
}

void SplitEntityDialog::accept()
{
    const QString name = nameEdit_->text().trimmed();
    if (name.isEmpty()) {
        if (notice_)
            notice_(tr("Split Entity"), tr("Please enter a name for the new entity."));
        // Returning without QDialog::accept() keeps the dialog open, so the name can be corrected
        // and the ticks are kept.
        return;
    }
    std::vector<QString> keys;
    for (int i = 0; i < fieldList_->count(); ++i) {
        QListWidgetItem* item = fieldList_->item(i);
        if (item->checkState() == Qt::Checked)
            keys.push_back(item->data(Qt::UserRole).toString());
    }
    // Chosen before the command is built so that the same id can be reported once the command has
    // been pushed.
    const core::ContentId newId(QUuid::createUuid());
    std::unique_ptr<core::Command> command =
        workspace_ ? app::buildSplitEntityCommand(*workspace_->project(), entityId_, newId, name,
                                                  keys, copyLifespanBox_->isChecked())
                   : nullptr;
    // Without a workspace or a command there is nothing to push; the dialog closes as rejected and
    // the result id stays null.
    if (!command) {
        reject();
        return;
    }
    workspace_->undoStack().push(std::move(command));
    resultEntityId_ = newId;
    QDialog::accept();
}

} // namespace ks::desktop
