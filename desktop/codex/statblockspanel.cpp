/*
 * Shows the project's stat blocks in a list and edits the selected one in place. Edits flow from
 * the widgets through commitEdits into a SetStatBlockCommand on the workspace's undo stack, and
 * showCurrentStatBlock carries the block's state back into the widgets. The updating_ flag
 * separates the two directions: while the widgets are being filled, their change signals must not
 * commit. No block pointer is stored; currentStatBlock looks it up from the id in the list's
 * current row, and work that waits on a dialog looks it up again afterwards.
 */
#include "desktop/codex/statblockspanel.h"

#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "app/world/statblocktemplates.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/statblock.h"
#include "desktop/codex/titledobjectlist.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/frame/toolbutton.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

// Gives the name as typed and the id of the chosen template, or no value when cancelled; the
// caller trims the name. A free function has no tr() of its own, so it borrows the panel's, which
// also keeps the strings in the panel's translation context.
std::optional<std::pair<QString, QString>> askNewBlock(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(StatBlocksPanel::tr("New Stat Block"));
    auto* form = new QFormLayout(&dialog);
    auto* name = new QLineEdit;
    name->setPlaceholderText(StatBlocksPanel::tr("e.g. Goblin"));
    form->addRow(StatBlocksPanel::tr("Name:"), name);
    auto* system = new QComboBox;
    // The entry without a name is shown as the custom, system-neutral choice. The id is stored
    // beside the visible text, so the answer does not depend on the translation.
    for (const app::StatBlockTemplate& entry : app::builtInStatBlockTemplates()) {
        system->addItem(entry.name.isEmpty() ? StatBlocksPanel::tr("Custom (system-neutral)")
                                             : entry.name,
                        entry.id);
    }
    form->addRow(StatBlocksPanel::tr("System template:"), system);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    name->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::make_pair(name->text(), system->currentData().toString());
}

void setUpTable(QTableWidget* table, const QString& first, const QString& second,
                const QString& tip)
{
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({first, second});
    // The first column is as wide as its longest text, and the second takes the remaining width.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setToolTip(tip);
}

// Reads the rows in order, empty ones included, so the result can be compared directly with the
// pairs of the block. A cell without an item counts as empty text.
core::StatBlock::Pairs readPairs(const QTableWidget* table)
{
    core::StatBlock::Pairs pairs;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* first = table->item(row, 0);
        const QTableWidgetItem* second = table->item(row, 1);
        pairs.emplace_back(first ? first->text() : QString(), second ? second->text() : QString());
    }
    return pairs;
}

// Dropping to zero rows first discards the old items. Each setItem can emit cellChanged, so the
// caller has to hold updating_ during the fill.
void fillTable(QTableWidget* table, const core::StatBlock::Pairs& pairs)
{
    table->setRowCount(0);
    table->setRowCount(static_cast<int>(pairs.size()));
    for (int row = 0; row < static_cast<int>(pairs.size()); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(pairs[static_cast<std::size_t>(row)].first));
        table->setItem(row, 1, new QTableWidgetItem(pairs[static_cast<std::size_t>(row)].second));
    }
}

} // namespace

StatBlocksPanel::StatBlocksPanel(QWidget* parent) : QWidget(parent)
{
    // These defaults open modal dialogs. The methods that use a prompt check that it is set and do
    // nothing when it is not.
    prompts_.newBlock = [this] { return askNewBlock(this); };
    prompts_.rename = [this](const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, tr("Rename Stat Block"), tr("Name:"),
                                                   QLineEdit::Normal, current, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    prompts_.confirm = [this](const QString& title, const QString& text) {
        return askQuestion(this, title, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    list_ = new QListWidget;
    list_->setToolTip(tr("Your stat blocks. Select one to edit it."));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(list_, 1);
    auto* add = ui::iconToolButton(nullptr, ui::Add, tr("New Stat Block…"));
    left->addWidget(add);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    heading_ = new QLabel;
    // Titles are user text; as plain text, any markup in them is shown literally.
    heading_->setTextFormat(Qt::PlainText);
    right->addWidget(heading_);
    auto* systemRow = new QHBoxLayout;
    systemRow->addWidget(new QLabel(tr("System:")));
    system_ = new QLineEdit;
    system_->setPlaceholderText(tr("e.g. D&D 5e (optional)"));
    system_->setToolTip(tr("The game system this block is written for. Leave blank for a "
                           "system-neutral block."));
    systemRow->addWidget(system_, 1);
    right->addLayout(systemRow);
    right->addWidget(new QLabel(tr("Statistics")));
    stats_ = new QTableWidget;
    setUpTable(stats_, tr("Stat"), tr("Value"),
               tr("Labelled statistics (AC, HP, ability scores, ...)."));
    right->addWidget(stats_, 1);
    auto* statButtons = new QHBoxLayout;
    addStat_ = ui::iconToolButton(nullptr, ui::Add, tr("Add Stat"));
    removeStat_ = ui::iconToolButton(nullptr, ui::Delete, tr("Remove Stat"));
    statButtons->addWidget(addStat_);
    statButtons->addWidget(removeStat_);
    statButtons->addStretch();
    right->addLayout(statButtons);
    right->addWidget(new QLabel(tr("Actions")));
    actions_ = new QTableWidget;
    setUpTable(actions_, tr("Name"), tr("Description"),
               tr("Named actions, attacks, traits, or abilities."));
    right->addWidget(actions_, 1);
    auto* actionButtons = new QHBoxLayout;
    addAction_ = ui::iconToolButton(nullptr, ui::Add, tr("Add Action"));
    removeAction_ = ui::iconToolButton(nullptr, ui::Delete, tr("Remove Action"));
    actionButtons->addWidget(addAction_);
    actionButtons->addWidget(removeAction_);
    actionButtons->addStretch();
    right->addLayout(actionButtons);
    right->addWidget(new QLabel(tr("Notes")));
    notes_ = new QPlainTextEdit;
    notes_->setPlaceholderText(tr("Tactics, lore, description…"));
    notes_->setToolTip(tr("Freeform notes. Markdown is permitted."));
    right->addWidget(notes_, 1);
    layout->addLayout(right, 2);

    connect(add, &QToolButton::clicked, this, [this] { addStatBlock(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showCurrentStatBlock(); });
    connect(list_, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    auto* deleteKey = new QShortcut(QKeySequence::Delete, list_);
    // With the focus in a table or in the notes, Delete keeps its usual meaning there; it removes
    // a block only while the list has the focus.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] { deleteStatBlock(); });
    // editingFinished comes on Return or when the field loses the focus, so typing a system name
    // gives one undo step, not one per key.
    connect(system_, &QLineEdit::editingFinished, this, [this] {
        if (!updating_)
            commitEdits();
    });
    for (QTableWidget* table : {stats_, actions_}) {
        connect(table, &QTableWidget::cellChanged, this, [this] {
            if (!updating_)
                commitEdits();
        });
    }
    // QPlainTextEdit has no editingFinished signal; eventFilter uses its loss of focus instead.
    notes_->installEventFilter(this);
    connect(addStat_, &QToolButton::clicked, this, [this] { addStatRow(); });
    connect(removeStat_, &QToolButton::clicked, this, [this] { removeStatRow(); });
    connect(addAction_, &QToolButton::clicked, this, [this] { addActionRow(); });
    connect(removeAction_, &QToolButton::clicked, this, [this] { removeActionRow(); });
    // No workspace is set yet, so this puts the panel in its empty state: the hint as heading and
    // the editing widgets disabled.
    showCurrentStatBlock();
}

StatBlocksPanel::~StatBlocksPanel() = default;

// Commits the notes when they lose the focus. The event is passed on to the base class, so the
// text edit still handles it as usual.
bool StatBlocksPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == notes_ && event->type() == QEvent::FocusOut && !updating_)
        commitEdits();
    return QWidget::eventFilter(watched, event);
}

// A null workspace is allowed: the list empties and the editor is disabled.
void StatBlocksPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

// The editor is refilled explicitly because a row that stays current emits no change, even when
// the block behind it has changed.
void StatBlocksPanel::refresh()
{
    refreshList();
    showCurrentStatBlock();
}

// Gives null without a workspace or a current row, and when the lookup finds no such block, so
// callers test the result before use. The pointer should not be kept across a dialog, during which
// the block may be deleted.
core::StatBlock* StatBlocksPanel::currentStatBlock() const
{
    QListWidgetItem* item = list_->currentItem();
    if (!workspace_ || !item)
        return nullptr;
    return workspace_->project()->findAs<core::StatBlock>(
        core::ContentId::fromString(item->data(Qt::UserRole).toString()));
}

// Without a workspace the vector stays empty, which clears the list.
void StatBlocksPanel::refreshList()
{
    std::vector<TitledObject> objects;
    if (workspace_)
        objects = titledObjects<core::StatBlock>(*workspace_->project());
    refillTitledObjectList(list_, std::move(objects));
}

void StatBlocksPanel::showCurrentStatBlock()
{
    // Set before the first widget changes. Otherwise the first cell filled would make commitEdits
    // read a half-filled table and push it as an edit of the block.
    updating_ = true;
    const core::StatBlock* block = currentStatBlock();
    heading_->setText(block ? block->title() : tr("Select or create a stat block"));
    system_->setText(block ? block->system() : QString());
    notes_->setPlainText(block ? block->notes() : QString());
    fillTable(stats_, block ? block->stats() : core::StatBlock::Pairs());
    fillTable(actions_, block ? block->actions() : core::StatBlock::Pairs());
    // Disabling the widget that has the focus takes the focus away, which makes the notes send
    // FocusOut and the system field emit editingFinished. The flag is therefore cleared only after
    // this loop.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             system_, stats_, addStat_, removeStat_, actions_, addAction_, removeAction_, notes_})
        widget->setEnabled(block != nullptr);
    updating_ = false;
}

// Rebuilds the list first, so that a block just added has a row to select. If no row carries the
// id, the current row stays as the rebuild left it.
void StatBlocksPanel::selectBlock(const core::ContentId& id)
{
    refreshList();
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->data(Qt::UserRole).toString() == id.toString()) {
            // With the signal blocked the editor is filled once, by the call at the end, and not a
            // second time by currentRowChanged.
            const bool wasBlocked = list_->blockSignals(true);
            list_->setCurrentRow(row);
            list_->blockSignals(wasBlocked);
            break;
        }
    }
    showCurrentStatBlock();
}

// Writes all the widgets to the block that is current now, not the one that was current when
// typing began, so it has to run before the list's row changes.
void StatBlocksPanel::commitEdits()
{
    core::StatBlock* block = currentStatBlock();
    if (!block)
        return;
    core::StatBlock::Pairs stats = readPairs(stats_);
    core::StatBlock::Pairs actions = readPairs(actions_);
    const QString system = system_->text();
    const QString notes = notes_->toPlainText();
    // Leaving a field without changing it also ends up here; the comparison keeps such visits off
    // the undo stack.
    if (system == block->system() && notes == block->notes() && stats == block->stats()
        && actions == block->actions())
        return;
    // The command takes the complete state of the block, so the title, which is not edited here,
    // is passed through unchanged.
    workspace_->undoStack().push(std::make_unique<core::SetStatBlockCommand>(
        block, block->title(), system, std::move(stats), std::move(actions), notes));
}

// Appends an empty pair to the block itself as an undo step of its own, then opens its first cell
// for typing. The flag has to match the table: true for stats_, false for actions_. The list not
// being changed is handed over as it is.
void StatBlocksPanel::addRow(QTableWidget* table, bool stats)
{
    core::StatBlock* block = currentStatBlock();
    if (!block)
        return;
    core::StatBlock::Pairs pairs = stats ? block->stats() : block->actions();
    pairs.emplace_back();
    workspace_->undoStack().push(std::make_unique<core::SetStatBlockCommand>(
        block, block->title(), block->system(), stats ? pairs : block->stats(),
        stats ? block->actions() : pairs, block->notes()));
    showCurrentStatBlock();
    // The refill has put the new pair in the table: with three pairs before, there are now four
    // rows and the new one is row 3.
    const int last = table->rowCount() - 1;
    table->setCurrentCell(last, 0);
    if (QTableWidgetItem* item = table->item(last, 0))
        table->editItem(item);
}

void StatBlocksPanel::removeRow(QTableWidget* table, bool stats)
{
    core::StatBlock* block = currentStatBlock();
    // currentRow() is -1 when no cell is current.
    const int row = table->currentRow();
    if (!block || row < 0)
        return;
    core::StatBlock::Pairs pairs = stats ? block->stats() : block->actions();
    // The row comes from the table but the pairs from the block, so the index is checked against
    // the pairs before erase uses it.
    if (row >= static_cast<int>(pairs.size()))
        return;
    pairs.erase(pairs.begin() + row);
    workspace_->undoStack().push(std::make_unique<core::SetStatBlockCommand>(
        block, block->title(), block->system(), stats ? pairs : block->stats(),
        stats ? block->actions() : pairs, block->notes()));
    showCurrentStatBlock();
}

void StatBlocksPanel::addStatRow()
{
    addRow(stats_, true);
}

void StatBlocksPanel::removeStatRow()
{
    removeRow(stats_, true);
}

void StatBlocksPanel::addActionRow()
{
    addRow(actions_, false);
}

void StatBlocksPanel::removeActionRow()
{
    removeRow(actions_, false);
}

void StatBlocksPanel::addStatBlock()
{
    if (!workspace_ || !prompts_.newBlock)
        return;
    const std::optional<std::pair<QString, QString>> answer = prompts_.newBlock();
    if (!answer)
        return;
    const QString name = answer->first.trimmed();
    // The workspace is tested again because setSession may have run while the dialog was open. A
    // blank name ends the action without a message.
    if (name.isEmpty() || !workspace_)
        return;
    const core::ContentId id(QUuid::createUuid());
    auto block = std::make_unique<core::StatBlock>(id, name);
    // An unknown template id leaves the block with just its name. The template is applied before
    // the block joins the project, so one undo takes back both.
    if (const app::StatBlockTemplate* entry = app::findStatBlockTemplate(answer->second))
        app::applyStatBlockTemplate(*block, *entry);
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(block)));
    selectBlock(id);
}

void StatBlocksPanel::renameStatBlock()
{
    const core::StatBlock* shown = currentStatBlock();
    if (!shown || !prompts_.rename)
        return;
    // The id and title are copied before the prompt, because the block may be gone when it
    // returns; shown is not used after that.
    const core::ContentId id = shown->id();
    const QString before = shown->title();
    const std::optional<QString> answer = prompts_.rename(before);
    // Cancelling and entering only spaces both end in an empty title, so one test covers them.
    const QString title = answer ? answer->trimmed() : QString();
    if (title.isEmpty())
        return;
    core::StatBlock* block =
        findAfterDialog<core::StatBlock>(workspace_, id, before, statusOf(this));
    if (!block)
        return;
    workspace_->undoStack().push(std::make_unique<core::SetStatBlockCommand>(
        block, title, block->system(), block->stats(), block->actions(), block->notes()));
    // Refreshes the list too, since the title appears there as well as in the heading.
    refresh();
}

void StatBlocksPanel::duplicateStatBlock()
{
    const core::StatBlock* block = currentStatBlock();
    if (!block)
        return;
    std::unique_ptr<core::ContentObject> copy = app::duplicateObject(*block);
    // The kind check is what makes the static_cast below valid.
    if (!copy || copy->kind() != core::StatBlock::staticKind)
        return;
    auto* duplicate = static_cast<core::StatBlock*>(copy.get());
    // The copy is not in the project yet, so its title can be set directly without a command;
    // "Goblin" becomes "Goblin (copy)".
    duplicate->setTitle(tr("%1 (copy)").arg(block->title()));
    // Read now because the next statement moves the copy away.
    const core::ContentId id = duplicate->id();
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(copy)));
    selectBlock(id);
}

void StatBlocksPanel::deleteStatBlock()
{
    const core::StatBlock* shown = currentStatBlock();
    if (!shown || !prompts_.confirm)
        return;
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    if (!prompts_.confirm(tr("Delete Stat Block"), tr("Delete the stat block \"%1\"?").arg(title)))
        return;
    // Only the existence of the block matters here, as the command removes it by id.
    if (!findAfterDialog<core::StatBlock>(workspace_, id, title, statusOf(this)))
        return;
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), id));
    refresh();
}

void StatBlocksPanel::showContextMenu(const QPoint& position)
{
    // A click on the empty area below the rows opens no menu. The actions work on the list's
    // current row; position serves only for this test and for placing the menu.
    if (!list_->itemAt(position))
        return;
    QMenu menu;
    menu.addAction(tr("Rename…"), this, [this] { renameStatBlock(); });
    menu.addAction(tr("Duplicate"), this, [this] { duplicateStatBlock(); });
    menu.addAction(tr("Delete"), this, [this] { deleteStatBlock(); });
    // The position of a scroll area's context menu request is relative to the viewport, so the
    // viewport does the mapping.
    menu.exec(list_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
