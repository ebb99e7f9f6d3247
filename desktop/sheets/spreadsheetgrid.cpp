// The spreadsheet panel's operations on whole cells, rows and columns: clipboard, clearing,
// inserting and deleting, remembered sizes, sorting and the grid's context menu.

#include "desktop/sheets/spreadsheetpanel.h"

#include "app/storage/workspace.h"
#include "app/world/spreadsheetmodel.h"
#include "core/spreadsheetcommands.h"
#include "core/spreadsheetgridedits.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/sheets/cellreference.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include <algorithm>
#include <climits>
#include <set>

namespace ks::desktop {

namespace {

using CellMap = std::map<core::CellPosition, QString>;

// Indexes the sheet's texts by position, leaving out empty ones, so that erasing an entry is how
// callers blank a cell. Should a position occur twice, try_emplace keeps the first text.
CellMap cellTextMap(const core::Spreadsheet& sheet)
{
    CellMap map;
    for (const core::SpreadsheetCell& cell : sheet.cells()) {
        if (!cell.text.isEmpty())
            map.try_emplace({cell.row, cell.column}, cell.text);
    }
    return map;
}

// The limits start inverted, so the first index replaces all four. For an empty selection they
// stay at these extremes and are no usable range, so callers test for emptiness first.
struct SelectionBounds
{
    int top = INT_MAX;
    int left = INT_MAX;
    int bottom = INT_MIN;
    int right = INT_MIN;
    bool any = false;
};

// Finds the smallest rectangle around the indexes, which may include unselected cells: (1,1) and
// (2,3) give rows 1 to 2 and columns 1 to 3.
SelectionBounds selectionBounds(const QModelIndexList& indexes)
{
    SelectionBounds bounds;
    for (const QModelIndex& index : indexes) {
        bounds.top = std::min(bounds.top, index.row());
        bounds.left = std::min(bounds.left, index.column());
        bounds.bottom = std::max(bounds.bottom, index.row());
        bounds.right = std::max(bounds.right, index.column());
        bounds.any = true;
    }
    return bounds;
}

// Runs the dialog modally and returns the choice, or nullopt when it is cancelled. The headerKept
// argument only sets the initial state of the check box.
std::optional<SpreadsheetPanel::SortChoice> askSort(QWidget* parent, const QStringList& columns,
                                                    bool headerKept)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(SpreadsheetPanel::tr("Sort Rows"));
    auto* form = new QFormLayout(&dialog);
    auto* column = new QComboBox(&dialog);
    // The column number travels as item data, so the result does not depend on the label, which
    // may contain any header text.
    for (int i = 0; i < columns.size(); ++i)
        column->addItem(columns.at(i), i);
    form->addRow(SpreadsheetPanel::tr("Sort by column:"), column);
    auto* order = new QComboBox(&dialog);
    order->addItem(SpreadsheetPanel::tr("Ascending"), true);
    order->addItem(SpreadsheetPanel::tr("Descending"), false);
    form->addRow(SpreadsheetPanel::tr("Order:"), order);
    auto* header =
        new QCheckBox(SpreadsheetPanel::tr("First row is a header (keep it in place)"), &dialog);
    header->setChecked(headerKept);
    form->addRow(header);
    auto* buttons = ui::okCancelButtons(&dialog);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return SpreadsheetPanel::SortChoice{column->currentData().toInt(),
                                        order->currentData().toBool(), header->isChecked()};
}

} // namespace

// Replaces the sheet's texts with the given map while passing its present formats on unchanged, so
// clearing or pasting text leaves formatting alone. The map has to hold the complete sheet, since
// a position missing from it ends up without text.
void SpreadsheetPanel::pushCells(core::Spreadsheet* sheet, const CellMap& cells, int rowCount,
                                 int columnCount)
{
    std::vector<core::SpreadsheetCell> entries;
    entries.reserve(cells.size());
    for (const auto& [position, text] : cells)
        entries.push_back({position.row, position.column, text});
    push(std::make_unique<core::SetSpreadsheetGridCommand>(sheet, rowCount, columnCount,
                                                           std::move(entries), sheet->formats()));
    showCurrentSpreadsheet();
}

// Takes over a complete grid, including formats and sizes, as computed by the row, column and sort
// operations.
void SpreadsheetPanel::pushGrid(core::Spreadsheet* sheet, const core::SpreadsheetGrid& grid)
{
    auto gridCommand = std::make_unique<core::SetSpreadsheetGridCommand>(
        sheet, int(grid.rowCount), int(grid.columnCount), grid.cells, grid.formats);
    // When sizes change too, both commands go into a composite, so the cells and their row heights
    // and column widths are pushed as a single step. Otherwise the grid command is enough.
    if (grid.columnWidths == sheet->columnWidths() && grid.rowHeights == sheet->rowHeights()) {
        push(std::move(gridCommand));
    } else {
        auto composite = std::make_unique<core::CompositeCommand>(QStringLiteral("Update spreadsheet"));
        composite->add(std::move(gridCommand));
        composite->add(std::make_unique<core::SetSpreadsheetSizesCommand>(
            sheet, grid.columnWidths, grid.rowHeights));
        push(std::move(composite));
    }
    showCurrentSpreadsheet();
}

// Writes the selection's bounding rectangle as text, with tabs between fields and newlines between
// rows. Cells inside the rectangle but outside the selection become empty fields, which keeps
// columns lined up: selecting x at (1,1) and y at (2,3) gives x followed by two tabs, then two
// tabs followed by y.
void SpreadsheetPanel::copySelection()
{
    const core::Spreadsheet* sheet = currentSpreadsheet();
    const QModelIndexList indexes = table_->selectionModel()->selectedIndexes();
    if (!sheet || indexes.isEmpty())
        return;
    const SelectionBounds bounds = selectionBounds(indexes);
    // A set makes the membership test in the nested loops cheap; searching the index list for
    // every cell of the rectangle would be slow for large selections.
    std::set<std::pair<int, int>> selected;
    for (const QModelIndex& index : indexes)
        selected.insert({index.row(), index.column()});
    QStringList lines;
    for (int row = bounds.top; row <= bounds.bottom; ++row) {
        QStringList fields;
        for (int column = bounds.left; column <= bounds.right; ++column)
            fields.append(selected.contains({row, column}) ? sheet->cellText(row, column)
                                                           : QString());
        lines.append(fields.join(u'\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(u'\n'), QClipboard::Clipboard);
}

// Copying has to come first, because clearing removes the texts that copySelection reads. Both
// return early under the same conditions, so without a selection neither does anything.
void SpreadsheetPanel::cutSelection()
{
    copySelection();
    clearSelectedCells();
}

// Removes the texts only; formats and the grid's dimensions are kept.
void SpreadsheetPanel::clearSelectedCells()
{
    core::Spreadsheet* sheet = currentSpreadsheet();
    const QModelIndexList indexes = table_->selectionModel()->selectedIndexes();
    if (!sheet || indexes.isEmpty())
        return;
    CellMap cells = cellTextMap(*sheet);
    for (const QModelIndex& index : indexes)
        cells.erase({index.row(), index.column()});
    pushCells(sheet, cells, int(sheet->rowCount()), int(sheet->columnCount()));
}

// Lays tab-separated text over the grid from an anchor cell, the reverse of copySelection. The
// selection's size does not limit or repeat what is pasted; only its top left corner counts.
void SpreadsheetPanel::paste()
{
    core::Spreadsheet* sheet = currentSpreadsheet();
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (!sheet || text.isEmpty())
        return;
    const QModelIndexList indexes = table_->selectionModel()->selectedIndexes();
    int anchorRow = 0;
    int anchorColumn = 0;
    if (!indexes.isEmpty()) {
        const SelectionBounds bounds = selectionBounds(indexes);
        anchorRow = bounds.top;
        anchorColumn = bounds.left;
    } else {
        // An invalid current index reports -1 for row and column, which becomes 0, so the paste
        // then starts at the first cell.
        anchorRow = std::max(0, table_->currentIndex().row());
        anchorColumn = std::max(0, table_->currentIndex().column());
    }
    QStringList lines = text.split(u'\n');
    // A final newline ends the last line rather than starting another. Kept, the empty piece after
    // it would count as a row with one empty field and erase a cell below the pasted block.
    if (lines.size() >= 2 && lines.last().isEmpty())
        lines.removeLast();
    CellMap cells = cellTextMap(*sheet);
    // Starting from the present last row and column means that a paste can enlarge the grid but
    // not shrink it. In a 3 by 3 sheet, two lines of two fields pasted at (2,2) reach row 3 and
    // column 3, so a 4 by 4 grid is pushed.
    int lastRow = int(sheet->rowCount()) - 1;
    int lastColumn = int(sheet->columnCount()) - 1;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Text with CRLF line ends leaves a carriage return after the split, which would otherwise
        // become part of the row's last field.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = line.split(u'\t');
        for (int j = 0; j < fields.size(); ++j) {
            const core::CellPosition position{anchorRow + i, anchorColumn + j};
            // An empty field clears its target instead of skipping it. This includes the gaps that
            // copySelection writes for unselected cells.
            if (fields.at(j).isEmpty())
                cells.erase(position);
            else
                cells[position] = fields.at(j);
            lastRow = std::max(lastRow, position.row);
            lastColumn = std::max(lastColumn, position.column);
        }
    }
    pushCells(sheet, cells, lastRow + 1, lastColumn + 1);
}

// Computes the new grid from the sheet without altering it, then leaves the change to pushGrid.
// The position is a row when row is true, otherwise a column.
void SpreadsheetPanel::insertAt(bool row, int position)
{
    core::Spreadsheet* sheet = currentSpreadsheet();
    if (!sheet)
        return;
    pushGrid(sheet, row ? core::gridWithRowInserted(*sheet, position)
                        : core::gridWithColumnInserted(*sheet, position));
}

void SpreadsheetPanel::insertRowAbove()
{
    insertAt(true, std::max(0, table_->currentIndex().row()));
}

void SpreadsheetPanel::insertRowBelow()
{
    // With no current cell the clamp gives 0, so the new row goes to position 1, below the first
    // row. The addition has to stay outside the clamp for that; insertColumnRight does the same.
    insertAt(true, std::max(0, table_->currentIndex().row()) + 1);
}

void SpreadsheetPanel::insertColumnLeft()
{
    insertAt(false, std::max(0, table_->currentIndex().column()));
}

void SpreadsheetPanel::insertColumnRight()
{
    insertAt(false, std::max(0, table_->currentIndex().column()) + 1);
}

// Deletes every row or column that has at least one selected cell, whether or not it is selected
// in full.
void SpreadsheetPanel::removeSelected(bool rows)
{
    core::Spreadsheet* sheet = currentSpreadsheet();
    if (!sheet)
        return;
    // Many selected cells can share a row or column; the set reduces them to one deletion each and
    // sorts them.
    std::set<int> positions;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes())
        positions.insert(rows ? index.row() : index.column());
    if (positions.empty())
        return;
    // The deletions are carried out step by step on a private copy, so the real sheet changes only
    // once, through the command pushed at the end.
    core::Spreadsheet copy(sheet->id(), sheet->title());
    copy.setRowCount(sheet->rowCount());
    copy.setColumnCount(sheet->columnCount());
    copy.setCells(sheet->cells());
    copy.setCellFormats(sheet->formats());
    copy.setColumnWidths(sheet->columnWidths());
    copy.setRowHeights(sheet->rowHeights());
    core::SpreadsheetGrid grid;
    // Goes from the highest position down so that a deletion does not shift those still to come.
    // For rows 2 and 5, row 5 goes first and row 2 is still row 2; in the other order, the old row
    // 5 would have moved to 4 and the old row 6 would be deleted.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        grid = rows ? core::gridWithRowDeleted(copy, *it) : core::gridWithColumnDeleted(copy, *it);
        // Each result is written back because the next deletion starts from the copy. After the
        // last round, grid holds the outcome of all deletions.
        copy.setRowCount(grid.rowCount);
        copy.setColumnCount(grid.columnCount);
        copy.setCells(grid.cells);
        copy.setCellFormats(grid.formats);
        copy.setColumnWidths(grid.columnWidths);
        copy.setRowHeights(grid.rowHeights);
    }
    pushGrid(sheet, grid);
}

void SpreadsheetPanel::deleteRows()
{
    removeSelected(true);
}

void SpreadsheetPanel::deleteColumns()
{
    removeSelected(false);
}

// Reads the sizes from the table's headers and stores only those that differ from the default, so
// untouched rows and columns take no entry. The table already shows these sizes, so nothing is
// redrawn.
void SpreadsheetPanel::commitSizes()
{
    core::Spreadsheet* sheet = currentSpreadsheet();
    if (!sheet)
        return;
    core::SpreadsheetSizeMap widths;
    core::SpreadsheetSizeMap heights;
    const QHeaderView* horizontal = table_->horizontalHeader();
    const QHeaderView* vertical = table_->verticalHeader();
    for (int column = 0; column < model_->columnCount(); ++column) {
        const int width = horizontal->sectionSize(column);
        if (width != horizontal->defaultSectionSize())
            widths[column] = width;
    }
    for (int row = 0; row < model_->rowCount(); ++row) {
        const int height = vertical->sectionSize(row);
        if (height != vertical->defaultSectionSize())
            heights[row] = height;
    }
    // Equal maps mean that nothing was resized, and no command is pushed for them.
    if (widths == sheet->columnWidths() && heights == sheet->rowHeights())
        return;
    push(std::make_unique<core::SetSpreadsheetSizesCommand>(sheet, std::move(widths),
                                                            std::move(heights)));
}

// Brings stored sizes into the table, the opposite direction to commitSizes. Entries outside the
// model's present range are passed over, and sections without an entry keep the size they have.
void SpreadsheetPanel::applyStoredSizes()
{
    // Setting a width or height makes the header emit sectionResized, just as dragging does. The
    // flag marks the resizes made here, and must be lowered again on every way out.
    applyingSizes_ = true;
    if (const core::Spreadsheet* sheet = currentSpreadsheet()) {
        for (const auto& [column, width] : sheet->columnWidths()) {
            if (column >= 0 && column < model_->columnCount())
                table_->setColumnWidth(column, width);
        }
        for (const auto& [row, height] : sheet->rowHeights()) {
            if (row >= 0 && row < model_->rowCount())
                table_->setRowHeight(row, height);
        }
    }
    applyingSizes_ = false;
}

namespace {

// The last row and column that hold a cell; -1 for none.
std::pair<int, int> lastFilledCell(const core::Spreadsheet& sheet)
{
    int lastRow = -1;
    int lastColumn = -1;
    for (const core::SpreadsheetCell& cell : sheet.cells()) {
        lastRow = std::max(lastRow, cell.row);
        lastColumn = std::max(lastColumn, cell.column);
    }
    return {lastRow, lastColumn};
}

} // namespace

// Offers the columns up to the last filled one, asks for the order, then sorts the sheet as found
// after the dialog. The id and title are kept for that second lookup, because the first pointer
// may be stale by then.
void SpreadsheetPanel::sortRows()
{
    const core::Spreadsheet* shown = currentSpreadsheet();
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    const auto [lastRow, lastColumn] = lastFilledCell(*shown);
    // Rows count from 0, so a last row below 1 means that at most one row is filled and there is
    // nothing to reorder.
    if (lastRow < 1) {
        prompts_.inform(tr("Sort Rows"), tr("The sheet needs at least two rows to sort."));
        return;
    }
    QStringList columns;
    for (int column = 0; column <= lastColumn; ++column) {
        const QString header = shown->cellText(0, column);
        // The letters keep columns apart when headers are empty or repeated: column 0 headed Name
        // is listed as "A — Name", and without a header as "A".
        columns.append(header.isEmpty() ? columnLetters(column)
                                        : columnLetters(column) + QStringLiteral(" — ") + header);
    }
    // For a sheet linked to a category, the header box starts out ticked.
    const bool bound = !shown->linkedCategoryId().isNull();
    // A sort prompt set in prompts_ takes the place of the built-in dialog; both return an empty
    // optional for a cancelled choice.
    const auto choice =
        prompts_.sort ? prompts_.sort(columns, bound) : askSort(this, columns, bound);
    if (!choice)
        return;
    // Sorted as the sheet is now: a reload meanwhile may have brought other rows.
    core::Spreadsheet* sheet =
        findAfterDialog<core::Spreadsheet>(workspace_, id, title, statusOf(this));
    if (!sheet)
        return;
    // Measured again on the sheet just found, since the earlier lastRow may no longer fit its
    // contents.
    const int rowsNow = lastFilledCell(*sheet).first;
    if (rowsNow < 1)
        return;
    // Makes the sorted sheet the current one before pushGrid, which ends by showing the current
    // spreadsheet.
    currentId_ = id;
    reloadSheetList();
    // A kept header moves the start of the range from 0 to 1, so row 0 stays in place. The range
    // ends at the last filled row, leaving the empty rows below it out of the sort.
    pushGrid(sheet, core::gridWithRowsSorted(*sheet, choice->headerKept ? 1 : 0, rowsNow,
                                             choice->column, choice->ascending));
}

// The position is in viewport coordinates and only places the menu; the commands act on the
// table's selection or current cell. Both menus end with this call, as exec blocks until a choice
// is made and the Format menu is a child of the local one.
void SpreadsheetPanel::showCellMenu(const QPoint& position)
{
    if (!currentSpreadsheet())
        return;
    QMenu menu(this);
    menu.addAction(tr("Cut"), this, &SpreadsheetPanel::cutSelection);
    menu.addAction(tr("Copy"), this, &SpreadsheetPanel::copySelection);
    menu.addAction(tr("Paste"), this, &SpreadsheetPanel::paste);
    menu.addAction(tr("Clear"), this, &SpreadsheetPanel::clearSelectedCells);
    menu.addSeparator();
    menu.addAction(tr("Insert Row Above"), this, &SpreadsheetPanel::insertRowAbove);
    menu.addAction(tr("Insert Row Below"), this, &SpreadsheetPanel::insertRowBelow);
    menu.addAction(tr("Delete Row(s)"), this, &SpreadsheetPanel::deleteRows);
    menu.addSeparator();
    menu.addAction(tr("Insert Column Left"), this, &SpreadsheetPanel::insertColumnLeft);
    menu.addAction(tr("Insert Column Right"), this, &SpreadsheetPanel::insertColumnRight);
    menu.addAction(tr("Delete Column(s)"), this, &SpreadsheetPanel::deleteColumns);
    menu.addSeparator();
    menu.addAction(tr("Sort Rows…"), this, &SpreadsheetPanel::sortRows);
    menu.addMenu(buildFormatMenu(&menu));
    menu.exec(table_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
