/*
 * Lists the project's entity templates and lets the user rename or delete them on a copy taken at
 * construction. Each edit changes templates_ and then calls rebuildList, so a list row and the
 * template at the same index belong together. Confirming compares the copy with the project's list
 * and pushes one undo command if they differ; cancelling simply discards the copy.
 */
#include "desktop/codex/entitytemplatesdialog.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "core/taxonomy.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks::desktop {

ManageEntityTemplatesDialog::ManageEntityTemplatesDialog(app::Workspace* workspace,
                                                         QWidget* parent)
    : QDialog(parent), workspace_(workspace), templates_(workspace->project()->entityTemplates())
{
    // Keeps cancelling apart from confirming an empty text: the first gives no value, the second
    // an empty string. renameTemplate treats both as no change.
    renamePrompt_ = [this](const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, tr("Rename Template"), tr("Name:"),
                                                   QLineEdit::Normal, current, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    setWindowTitle(tr("Manage Entity Templates"));
    resize(420, 320);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Entity templates are reusable presets. Create one with "
                                "\"Save Entity as Template…\"."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* middle = new QHBoxLayout;
    list_ = new QListWidget;
    middle->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    auto* rename = new QPushButton(tr("Rename…"));
    auto* remove = new QPushButton(tr("Delete"));
    connect(rename, &QPushButton::clicked, this, [this] { renameTemplate(); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteTemplate(); });
    side->addWidget(rename);
    side->addWidget(remove);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ManageEntityTemplatesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ManageEntityTemplatesDialog::reject);
    layout->addWidget(buttons);
    rebuildList();
}

ManageEntityTemplatesDialog::~ManageEntityTemplatesDialog() = default;

// Redraws all rows from templates_ in order, which keeps row numbers usable as indexes.
void ManageEntityTemplatesDialog::rebuildList()
{
    // Read before clear, which resets the current row. After deleting row 1 of 3, row 1 is
    // selected again and is now the following template; after deleting row 2 of 3, the check 2 < 2
    // fails and no row is restored.
    const int current = list_->currentRow();
    list_->clear();
    const core::Taxonomy& taxonomy = workspace_->project()->taxonomy();
    for (const core::EntityTemplate& entityTemplate : templates_) {
        QString category;
        // A null id means the template fits any category, whereas an id the taxonomy can't find is
        // shown as unknown.
        if (entityTemplate.categoryId.isNull()) {
            category = tr("(any category)");
        } else if (const core::Category* found = taxonomy.find(entityTemplate.categoryId)) {
            category = found->name();
        } else {
            category = tr("(unknown category)");
        }
        // The count goes to tr itself so that %n can pick the plural form. Name and category are
        // filled in by a single arg call, so a "%2" typed in a name is not replaced in turn.
        list_->addItem(tr("%1 — %2, %n field(s)", nullptr,
                          static_cast<int>(entityTemplate.fieldValues.size()))
                           .arg(entityTemplate.name, category));
    }
    if (current >= 0 && current < list_->count())
        list_->setCurrentRow(current);
}

void ManageEntityTemplatesDialog::renameTemplate()
{
    const int row = list_->currentRow();
    // The row is -1 when nothing is selected. An empty prompt function is also refused, because
    // calling one would throw.
    if (row < 0 || row >= static_cast<int>(templates_.size()) || !renamePrompt_)
        return;
    const std::optional<QString> answer =
        renamePrompt_(templates_[static_cast<std::size_t>(row)].name);
    const QString name = answer ? answer->trimmed() : QString();
    if (name.isEmpty())
        return;
    templates_[static_cast<std::size_t>(row)].name = name;
    rebuildList();
}

void ManageEntityTemplatesDialog::deleteTemplate()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(templates_.size()))
        return;
    // Must be followed by rebuildList, or the rows below the erased one would point one template
    // too far.
    templates_.erase(templates_.begin() + row);
    rebuildList();
}

void ManageEntityTemplatesDialog::accept()
{
    core::Project* project = workspace_->project();
    if (templates_ != project->entityTemplates()) {
        // Passes templates_ without moving it, so the copy still matches the list on screen.
        workspace_->undoStack().push(
            std::make_unique<core::SetEntityTemplatesCommand>(project, templates_));
    }
    QDialog::accept();
}

} // namespace ks::desktop
