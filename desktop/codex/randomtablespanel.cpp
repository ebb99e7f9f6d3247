/*
 * Lists a project's random tables, shows the selected one as an editable grid of weights and
 * outcomes, and rolls on it. Each list item carries a table's id, and currentTable() turns the
 * current row's id back into the live object whenever a method needs it, so the panel keeps no
 * table pointer between calls. An edit builds a complete new list of entries and pushes it as one
 * command on the workspace's undo stack. Display goes the other way: rebuildList() fills the list,
 * then rebuildEditor() fills the grid from the selected table. The filling_ flag separates these
 * two directions, since filling the grid raises the same signal as typing in it.
 */
#include "desktop/codex/randomtablespanel.h"

#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "app/world/randomtableroll.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/randomtable.h"
#include "desktop/codex/titledobjectlist.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/frame/toolbutton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QRandomGenerator64>
#include <QRegularExpression>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <cstdint>
#include <limits>
#include <vector>

namespace ks::desktop {

namespace {

// The values are used directly as grid_ column indexes, so they must stay in step with the order
// of the header labels and the column count given in the constructor.
enum TableColumn { WeightColumn, OutcomeColumn };

} // namespace

// Builds the widgets, wires them up and fills them last, because both rebuild methods write to
// widgets created here. Widgets made without a parent get one when their layouts are joined to the
// panel's own.
RandomTablesPanel::RandomTablesPanel(QWidget* parent) : QWidget(parent)
{
    prompts_.text = [this](const QString& title, const QString& label,
                           const QString& text) -> std::optional<QString> {
        return askTextLine(this, title, label, text);
    };
    prompts_.confirm = [this](const QString& title, const QString& question) {
        return askQuestion(this, title, question, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    pages_ = new QStackedWidget;
    list_ = new QListWidget;
    list_->setToolTip(tr("Your random tables. Select one to edit or roll on it."));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The order of the two addWidget calls fixes the page numbers: the list is 0 and the empty
    // state is 1, which rebuildList() relies on.
    pages_->addWidget(list_);
    auto* empty = new EmptyStateWidget(tr("No random tables yet."), tr("New Table…"));
    pages_->addWidget(empty);
    left->addWidget(pages_, 1);
    auto* add = ui::iconToolButton(nullptr, ui::Add, tr("New Table…"));
    left->addWidget(add);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    heading_ = new QLabel;
    // Titles are user text. Without this, QLabel guesses the format and would render a title
    // containing tags such as <b> as markup.
    heading_->setTextFormat(Qt::PlainText);
    right->addWidget(heading_);
    grid_ = new QTableWidget(0, 2);
    grid_->setHorizontalHeaderLabels({tr("Weight"), tr("Outcome")});
    grid_->horizontalHeader()->setSectionResizeMode(WeightColumn, QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(OutcomeColumn, QHeaderView::Stretch);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setToolTip(tr("Each outcome's weight is its relative chance -- weight 2 is twice as "
                         "likely as weight 1."));
    right->addWidget(grid_, 1);
    auto* rowButtons = new QHBoxLayout;
    add_ = ui::iconToolButton(nullptr, ui::Add, tr("Add Outcome"));
    remove_ = ui::iconToolButton(nullptr, ui::Delete, tr("Remove Outcome"));
    rowButtons->addWidget(add_);
    rowButtons->addWidget(remove_);
    rowButtons->addStretch();
    right->addLayout(rowButtons);
    auto* rollRow = new QHBoxLayout;
    roll_ = ui::iconToolButton(nullptr, ui::Dice, tr("Roll on this table"));
    result_ = new QLabel;
    result_->setTextFormat(Qt::PlainText);
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rollRow->addWidget(roll_);
    rollRow->addWidget(result_, 1);
    right->addLayout(rollRow);
    layout->addLayout(right, 2);

    connect(add, &QToolButton::clicked, this, [this] { newTable(); });
    connect(empty, &EmptyStateWidget::actionTriggered, this, [this] { newTable(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { rebuildEditor(); });
    connect(list_, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    auto* deleteKey = new QShortcut(QKeySequence::Delete, list_);
    // Fires only while the list itself has the focus, so pressing Delete in the grid or in a cell
    // being edited does not ask to delete the whole table.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] { deleteTable(); });
    connect(grid_, &QTableWidget::cellChanged, this, [this] {
        if (!filling_)
            commitCells();
    });
    connect(add_, &QToolButton::clicked, this, [this] { addOutcome(); });
    connect(remove_, &QToolButton::clicked, this, [this] { removeOutcome(); });
    connect(roll_, &QToolButton::clicked, this, [this] { roll(); });
    rebuildList();
    rebuildEditor();
}

RandomTablesPanel::~RandomTablesPanel() = default;

int RandomTablesPanel::currentPage() const
{
    return pages_->currentIndex();
}

void RandomTablesPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

void RandomTablesPanel::refresh()
{
    rebuildList();
    rebuildEditor();
}

// Makes the row with this id current, which rebuilds the editor through currentRowChanged if the
// row changes. An id that isn't listed leaves the selection alone, so after adding a table the
// list must be rebuilt first.
void RandomTablesPanel::selectTable(const core::ContentId& id)
{
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->data(Qt::UserRole).toString() == id.toString()) {
            list_->setCurrentRow(row);
            return;
        }
    }
}

// Null when there is no workspace, no current row, or no table found under the row's id. The
// pointer is not owned and must not be kept across a dialog, during which the project may change.
core::RandomTable* RandomTablesPanel::currentTable() const
{
    QListWidgetItem* item = list_->currentItem();
    if (!workspace_ || !item)
        return nullptr;
    return workspace_->project()->findAs<core::RandomTable>(
        core::ContentId::fromString(item->data(Qt::UserRole).toString()));
}

void RandomTablesPanel::rebuildList()
{
    std::vector<TitledObject> objects;
    if (workspace_)
        objects = titledObjects<core::RandomTable>(*workspace_->project());
    refillTitledObjectList(list_, std::move(objects));
    pages_->setCurrentIndex(list_->count() > 0 ? 0 : 1);
}

void RandomTablesPanel::rebuildEditor()
{
    // setItem() emits cellChanged. With three entries, setting the first weight would otherwise
    // make commitCells() store that row without its text and the other two as weight 1 with no
    // text.
    filling_ = true;
    grid_->setRowCount(0);
    const core::RandomTable* table = currentTable();
    heading_->setText(table ? table->title() : tr("Select or create a table"));
    for (QWidget* widget : std::initializer_list<QWidget*>{grid_, add_, remove_, roll_})
        widget->setEnabled(table != nullptr);
    result_->clear();
    if (table) {
        const auto& entries = table->entries();
        grid_->setRowCount(static_cast<int>(entries.size()));
        for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
            const core::RandomTableEntry& entry = entries[static_cast<std::size_t>(row)];
            grid_->setItem(row, WeightColumn, new QTableWidgetItem(QString::number(entry.weight)));
            grid_->setItem(row, OutcomeColumn, new QTableWidgetItem(entry.text));
        }
    }
    filling_ = false;
}

// Reads the whole grid back, not just the changed cell, and stores it as the table's new entries.
// A cell with no item counts as weight 1 or as empty text.
void RandomTablesPanel::commitCells()
{
    core::RandomTable* table = currentTable();
    if (!table)
        return;
    std::vector<core::RandomTableEntry> entries;
    for (int row = 0; row < grid_->rowCount(); ++row) {
        core::RandomTableEntry entry;
        const QTableWidgetItem* weight = grid_->item(row, WeightColumn);
        const QString typed = weight ? weight->text().trimmed() : QString();
        bool ok = false;
        const int value = typed.toInt(&ok, 10);
        // A whole number too large for a weight is refused, not quietly taken for 1.
        static const QRegularExpression wholeNumber(QStringLiteral(R"(\A\+?[0-9]+\z)"));
        // toInt() fails both for words and for numbers out of range; the pattern tells them apart.
        // "3000000000" fails but matches, so the edit is dropped, while "abc" and "2.5" don't
        // match and go on to become weight 1.
        if (!ok && wholeNumber.match(typed).hasMatch()) {
            // Puts the stored values back in the grid. It must come before the message, because
            // rebuildEditor() clears result_.
            rebuildEditor();
            result_->setText(tr("A weight is at most %1; %2 was not taken.")
                                 .arg(std::numeric_limits<std::int32_t>::max())
                                 .arg(typed));
            return;
        }
        // Keeps each stored weight at 1 or more: "5" gives 5, while "0", "-3" and an empty cell
        // give 1.
        entry.weight = ok && value >= 1 ? value : 1;
        const QTableWidgetItem* text = grid_->item(row, OutcomeColumn);
        entry.text = text ? text->text() : QString();
        entries.push_back(std::move(entry));
    }
    workspace_->undoStack().push(
        std::make_unique<core::SetRandomTableCommand>(table, table->title(), std::move(entries)));
}

void RandomTablesPanel::newTable()
{
    if (!workspace_ || !prompts_.text)
        return;
    const std::optional<QString> answer =
        prompts_.text(tr("New Random Table"), tr("Table name:"), QString());
    const QString name = answer ? answer->trimmed() : QString();
    // The workspace is tested again because the session can change while the dialog is open.
    if (name.isEmpty() || !workspace_)
        return;
    // The id is made here so that the new table can still be selected after the command has taken
    // ownership of it.
    const core::ContentId id(QUuid::createUuid());
    workspace_->undoStack().push(std::make_unique<core::AddObjectCommand>(
        workspace_->project(), std::make_unique<core::RandomTable>(id, name)));
    rebuildList();
    selectTable(id);
    // Needed even after selectTable(), since no signal comes when the new table's row is already
    // the current one.
    rebuildEditor();
}

void RandomTablesPanel::renameTable()
{
    const core::RandomTable* shown = currentTable();
    if (!shown || !prompts_.text)
        return;
    // Id and title are copied before the dialog opens, because the table behind the pointer may be
    // gone when it closes. The lookup afterwards uses these copies.
    const core::ContentId id = shown->id();
    const QString before = shown->title();
    const std::optional<QString> answer =
        prompts_.text(tr("Rename Table"), tr("Table name:"), before);
    const QString name = answer ? answer->trimmed() : QString();
    if (name.isEmpty())
        return;
    core::RandomTable* table =
        findAfterDialog<core::RandomTable>(workspace_, id, before, statusOf(this));
    if (!table)
        return;
    // The entries come from the table as found after the dialog, so a change made to them
    // meanwhile survives the rename.
    workspace_->undoStack().push(
        std::make_unique<core::SetRandomTableCommand>(table, name, table->entries()));
    refresh();
}

void RandomTablesPanel::duplicateTable()
{
    const core::RandomTable* table = currentTable();
    if (!table)
        return;
    std::unique_ptr<core::ContentObject> copy = app::duplicateObject(*table);
    // The kind is checked first because static_cast would not notice an object of another type.
    if (!copy || copy->kind() != core::RandomTable::staticKind)
        return;
    auto* duplicate = static_cast<core::RandomTable*>(copy.get());
    duplicate->setTitle(tr("%1 (copy)").arg(table->title()));
    // Read before the move below hands the copy to the command.
    const core::ContentId id = duplicate->id();
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(copy)));
    rebuildList();
    selectTable(id);
    rebuildEditor();
}

void RandomTablesPanel::deleteTable()
{
    const core::RandomTable* shown = currentTable();
    if (!shown || !prompts_.confirm)
        return;
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    if (!prompts_.confirm(tr("Delete Table"), tr("Delete the table \"%1\"?").arg(title)))
        return;
    // Confirms that the table still exists after the question; the command itself needs only the
    // id.
    if (!findAfterDialog<core::RandomTable>(workspace_, id, title, statusOf(this)))
        return;
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), id));
    refresh();
}

void RandomTablesPanel::addOutcome()
{
    core::RandomTable* table = currentTable();
    if (!table)
        return;
    std::vector<core::RandomTableEntry> entries = table->entries();
    entries.push_back(core::RandomTableEntry{1, QString()});
    workspace_->undoStack().push(
        std::make_unique<core::SetRandomTableCommand>(table, table->title(), std::move(entries)));
    // The grid must show the new entry before its cell can be opened for typing. The row is the
    // last one because the entry was appended.
    rebuildEditor();
    const int last = grid_->rowCount() - 1;
    grid_->setCurrentCell(last, OutcomeColumn);
    if (QTableWidgetItem* item = grid_->item(last, OutcomeColumn))
        grid_->editItem(item);
}

void RandomTablesPanel::removeOutcome()
{
    core::RandomTable* table = currentTable();
    const int row = grid_->currentRow();
    // The row is -1 when no cell is current. Grid rows follow the order of the entries, so a row
    // within range is also the index to erase.
    if (!table || row < 0 || row >= static_cast<int>(table->entries().size()))
        return;
    std::vector<core::RandomTableEntry> entries = table->entries();
    entries.erase(entries.begin() + row);
    workspace_->undoStack().push(
        std::make_unique<core::SetRandomTableCommand>(table, table->title(), std::move(entries)));
    rebuildEditor();
}

// Changes only the result label, so a roll leaves nothing to undo. The result stays until the next
// roll or until the editor is rebuilt.
void RandomTablesPanel::roll()
{
    const core::RandomTable* table = currentTable();
    if (!table)
        return;
    const app::RandomTableRoll rolled =
        app::rollRandomTable(*table, QRandomGenerator64::global()->generate64());
    result_->setText(rolled.found ? rolled.text : tr("Add at least one outcome, then roll."));
}

// Opens only over an item, not over the blank area below the list. The position decides just
// whether and where the menu appears; its actions work on the current row.
void RandomTablesPanel::showContextMenu(const QPoint& position)
{
    if (!list_->itemAt(position))
        return;
    QMenu menu;
    menu.addAction(tr("Rename…"), this, [this] { renameTable(); });
    menu.addAction(tr("Duplicate"), this, [this] { duplicateTable(); });
    menu.addAction(tr("Delete"), this, [this] { deleteTable(); });
    menu.exec(list_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
