/*
 * Turns prompt commands into checkable rows and reads the ticked ones back in row order. The list
 * widget holds the only working state: each row carries its command's name and instruction, so
 * moving a row reorders the chain with no second list to keep in step.
 */
#include "desktop/mainwindow/commandchain.h"

#include "desktop/frame/dialoglayout.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks::desktop {

CommandChainDialog::CommandChainDialog(const std::vector<app::PromptCommand>& commands,
                                       QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Run Command Chain"));
    resize(420, 380);

    list_ = new QListWidget;
    for (const auto& command : commands) {
        auto* item = new QListWidgetItem(command.name, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, command.instruction);
    }

    auto* up = new QPushButton(tr("Move &Up"));
    auto* down = new QPushButton(tr("Move &Down"));
    connect(up, &QPushButton::clicked, this, [this] { moveCurrentUp(); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrentDown(); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch();

    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    row->addLayout(buttons);

    // OK accepts even with nothing ticked; chosenCommands() then returns an empty vector.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);

    ui::polishDialogLayout(layout);
    layout->addWidget(
        new QLabel(tr("Check the commands to run, in order (use Move Up/Down to reorder):")));
    layout->addLayout(row, 1);
    layout->addWidget(box);
}

// Rebuilds each command from its row, not from the constructor's vector: with A, B, C, ticking A
// and C and moving C to the top gives C, A.
std::vector<app::PromptCommand> CommandChainDialog::chosenCommands() const
{
    std::vector<app::PromptCommand> chosen;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        if (item->checkState() == Qt::Checked)
            chosen.push_back({item->text(), item->data(Qt::UserRole).toString()});
    }
    return chosen;
}

void CommandChainDialog::moveCurrentUp()
{
    moveCurrent(-1);
}

void CommandChainDialog::moveCurrentDown()
{
    moveCurrent(1);
}

void CommandChainDialog::moveCurrent(int delta)
{
    const int row = list_->currentRow();
    const int target = row + delta;
    // With no current row, row is -1 and a move down would give target 0, so row needs its own
    // test.
    if (row < 0 || target < 0 || target >= list_->count())
        return;
    // takeItem() gives up the item without deleting it, so its tick and instruction survive. The
    // target needs no adjustment: moving A down in A, B, C leaves B, C, and inserting at 1 gives
    // B, A, C.
    QListWidgetItem* item = list_->takeItem(row);
    list_->insertItem(target, item);
    // Keeps the moved row current, so repeated clicks carry the same command further.
    list_->setCurrentRow(target);
}

} // namespace ks::desktop
