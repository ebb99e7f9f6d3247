/*
 * Lets the user rename and delete saved view presets on a working copy. The constructor copies the
 * project's list into presets_, and renameCurrent() and deleteCurrent() change that copy and
 * redraw it through refresh(). Rows and presets_ share one order, so a row number indexes the
 * vector directly. Only apply() writes to the project; Cancel closes the dialog without calling
 * it.
 */
#include "desktop/timeline/managetimelineviewpresetsdialog.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "desktop/frame/dialoglayout.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace ks::desktop {

ManageTimelineViewPresetsDialog::ManageTimelineViewPresetsDialog(app::Workspace* workspace,
                                                                 QWidget* parent)
    : QDialog(parent), workspace_(workspace),
      presets_(workspace->project()->timelineViewPresets())
{
    setWindowTitle(tr("Manage Timeline Presets"));
    resize(380, 300);
    renamePrompt_ = [this](const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, tr("Rename Preset"), tr("Name:"),
                                                   QLineEdit::Normal, current, &ok);
        // An empty text alone could mean either answer, so a cancelled prompt is told apart by ok.
        return ok ? std::optional<QString>(text) : std::nullopt;
    };

    auto* intro = new QLabel(tr("Your saved timeline presets. Create one with \"Save Current "
                                "View as Preset…\". The built-in presets are always available "
                                "and are not listed here."),
                             this);
    intro->setWordWrap(true);
    list_ = new QListWidget(this);
    auto* rename = new QPushButton(tr("Rename…"), this);
    auto* remove = new QPushButton(tr("Delete"), this);
    // Keeps Enter for the dialog's own buttons, so that it does not rename or delete by accident.
    rename->setAutoDefault(false);
    remove->setAutoDefault(false);
    connect(rename, &QPushButton::clicked, this,
            &ManageTimelineViewPresetsDialog::renameCurrent);
    connect(remove, &QPushButton::clicked, this,
            &ManageTimelineViewPresetsDialog::deleteCurrent);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(rename);
    buttonColumn->addWidget(remove);
    buttonColumn->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    row->addLayout(buttonColumn);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK must go through apply(): connected straight to accept(), the dialog would close and drop
    // the edits.
    connect(buttons, &QDialogButtonBox::accepted, this, &ManageTimelineViewPresetsDialog::apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);
    refresh();
}

ManageTimelineViewPresetsDialog::~ManageTimelineViewPresetsDialog() = default;

void ManageTimelineViewPresetsDialog::refresh()
{
    const int remembered = list_->currentRow();
    list_->clear();
    for (const core::TimelineViewPreset& preset : presets_)
        list_->addItem(preset.name);
    // No row is chosen in place of a lost one: after deleting the last of three, remembered is 2
    // and the count is 2, so nothing is current and both buttons do nothing until a row is picked.
    if (remembered >= 0 && remembered < list_->count())
        list_->setCurrentRow(remembered);
}

void ManageTimelineViewPresetsDialog::deleteCurrent()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(presets_.size()))
        return;
    presets_.erase(presets_.begin() + row);
    refresh();
}

void ManageTimelineViewPresetsDialog::renameCurrent()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(presets_.size()) || !renamePrompt_)
        return;
    // This reference is used again after the prompt returns, so a replaced prompt must not add or
    // remove presets meanwhile.
    core::TimelineViewPreset& preset = presets_[static_cast<std::size_t>(row)];
    const std::optional<QString> answer = renamePrompt_(preset.name);
    // A cancelled or blank answer keeps the old name. An unchanged name needs no test here,
    // because apply() compares the whole list.
    if (!answer || answer->trimmed().isEmpty())
        return;
    preset.name = answer->trimmed();
    refresh();
}

void ManageTimelineViewPresetsDialog::apply()
{
    core::Project* project = workspace_->project();
    // Compares the end result, not the steps: renaming "A" to "B" and back pushes nothing. The
    // dialog is accepted either way.
    if (presets_ != project->timelineViewPresets()) {
        workspace_->undoStack().push(
            std::make_unique<core::SetTimelineViewPresetsCommand>(project, presets_));
    }
    accept();
}

} // namespace ks::desktop
