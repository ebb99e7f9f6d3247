/*
 * Previews the merge of one entity into another and pushes it as a single command when accepted.
 * The constructor reads the candidates and references from the project once; they are not updated
 * while the dialog is open. accept() does not rely on that preview: it passes both ids to
 * buildMergeEntitiesCommand, which decides whether there is a merge to perform. Without a
 * workspace the dialog still opens, with no targets and OK disabled.
 */
#include "desktop/codex/mergeentitiesdialog.h"

#include "app/storage/workspace.h"
#include "app/text/entitymerge.h"
#include "app/text/entityreferences.h"
#include "core/command.h"
#include "core/entity.h"
#include "core/project.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace ks::desktop {

MergeEntitiesDialog::MergeEntitiesDialog(const core::ContentId& entityId,
                                         app::Workspace* workspace, QWidget* parent)
    : QDialog(parent), entityId_(entityId), workspace_(workspace)
{
    setWindowTitle(tr("Merge Entity"));
    resize(420, 380);
    const core::Project* project = workspace_ ? workspace_->project() : nullptr;
    const core::Entity* source = project ? project->findAs<core::Entity>(entityId_) : nullptr;
    const QString displayName =
        source && !source->name().isEmpty() ? source->name() : tr("this entity");

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("“%1” will be merged into the entity you choose, then "
                                "deleted. Its references move to that entity.")
                                 .arg(displayName));
    // The name is another program's text as much as the writer's.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(new QLabel(tr("Merge into:")));

    targetCombo_ = new QComboBox;
    // Pairs of shown label and id text. The id travels as the combo item's data, so two entities
    // with the same name remain separate choices.
    std::vector<std::pair<QString, QString>> candidates;
    if (project) {
        for (const core::ContentId& id : project->ids()) {
            // An entity cannot be merged into itself, so the source is left out.
            if (id == entityId_)
                continue;
            if (const auto* entity = project->findAs<core::Entity>(id)) {
                candidates.emplace_back(entity->name().isEmpty() ? tr("(unnamed)")
                                                                 : entity->name(),
                                        id.toString());
            }
        }
    }
    // Sorts by the shown label, so nameless entities are placed under "(unnamed)".
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    for (const auto& [text, idText] : candidates)
        targetCombo_->addItem(text, idText);
    layout->addWidget(targetCombo_);

    const std::vector<app::EntityReference> references =
        project ? app::findEntityReferences(*project, entityId_)
                : std::vector<app::EntityReference>();
    if (references.empty()) {
        layout->addWidget(new QLabel(tr("Nothing else refers to this entity.")));
    } else {
        layout->addWidget(new QLabel(
            tr("%n reference(s) will be updated:", nullptr, static_cast<int>(references.size()))));
        auto* list = new QListWidget;
        list->setSelectionMode(QAbstractItemView::NoSelection);
        for (const app::EntityReference& reference : references) {
            list->addItem(tr("%1 — %2")
                              .arg(reference.title.isEmpty() ? tr("(untitled)") : reference.title,
                                   reference.label));
        }
        layout->addWidget(list, 1);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // When the project has no other entity the combo is empty and there is nothing to confirm.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(targetCombo_->count() > 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &MergeEntitiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MergeEntitiesDialog::reject);
    layout->addWidget(buttons);
}

MergeEntitiesDialog::~MergeEntitiesDialog() = default;

// Builds the command from the project's present state. If none comes back, the dialog closes as
// rejected and resultEntityId() stays null, so a caller can tell that nothing was merged.
void MergeEntitiesDialog::accept()
{
    const core::ContentId targetId =
        core::ContentId::fromString(targetCombo_->currentData().toString());
    std::unique_ptr<core::Command> command =
        workspace_ ? app::buildMergeEntitiesCommand(*workspace_->project(), entityId_, targetId)
                   : nullptr;
    if (!command) {
        reject();
        return;
    }
    workspace_->undoStack().push(std::move(command));
    // Set after the push and before the base class closes the dialog, so code reacting to the
    // accepted signal can already read the target.
    resultEntityId_ = targetId;
    QDialog::accept();
}

} // namespace ks::desktop
