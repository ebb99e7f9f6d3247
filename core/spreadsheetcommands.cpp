/*
 * The cell, format, grid and size commands read the values they are about to overwrite, then write
 * their new ones through the sheet's setters; revert writes the saved values back the same way. A
 * revert therefore needs an apply before it, and the sheet has to outlive the command. The title
 * and category commands hand a getter, a setter and a label to SetValueCommand and add no steps of
 * their own.
 */
#include "core/spreadsheetcommands.h"

#include <ranges>

namespace ks::core {

SetSpreadsheetCellCommand::SetSpreadsheetCellCommand(Spreadsheet* sheet, int row, int column,
                                                     QString text)
    : sheet_(sheet), row_(row), column_(column), text_(std::move(text))
{
}

void SetSpreadsheetCellCommand::apply()
{
    // A position without an entry reads as an empty text, and setting that empty text in revert
    // removes the entry that apply added.
    oldText_ = sheet_->cellText(row_, column_);
    sheet_->setCellText(row_, column_, text_);
}

void SetSpreadsheetCellCommand::revert()
{
    sheet_->setCellText(row_, column_, oldText_);
}

QString SetSpreadsheetCellCommand::description() const
{
    return QStringLiteral("Edit cell");
}

SetCellFormatsCommand::SetCellFormatsCommand(Spreadsheet* sheet,
                                             std::vector<CellFormatEntry> entries,
                                             QString label)
    : sheet_(sheet), entries_(std::move(entries)), label_(std::move(label))
{
}

void SetCellFormatsCommand::apply()
{
    // A redo runs apply again; without the clear, saved_ would grow by a second set of entries.
    saved_.clear();
    saved_.reserve(entries_.size());
    for (const CellFormatEntry& entry : entries_) {
        // Each save sees what earlier entries wrote: with F1 then F2 listed for a position that
        // held F0, saved_ becomes F0, F1. Walking backwards sets F1, then F0; walking forwards
        // would end at F1.
        saved_.push_back({entry.row, entry.column, sheet_->cellFormat(entry.row, entry.column)});
        sheet_->setCellFormat(entry.row, entry.column, entry.format);
    }
}

void SetCellFormatsCommand::revert()
{
    for (const CellFormatEntry& entry : std::views::reverse(saved_))
        sheet_->setCellFormat(entry.row, entry.column, entry.format);
}

SetSpreadsheetGridCommand::SetSpreadsheetGridCommand(Spreadsheet* sheet, int rowCount,
                                                     int columnCount,
                                                     std::vector<SpreadsheetCell> cells,
                                                     std::vector<CellFormatEntry> formats)
    : sheet_(sheet), rowCount_(rowCount), columnCount_(columnCount), cells_(std::move(cells)),
      formats_(std::move(formats))
{
}

void SetSpreadsheetGridCommand::apply()
{
    oldRowCount_ = sheet_->rowCount();
    oldColumnCount_ = sheet_->columnCount();
    oldCells_ = sheet_->cells();
    oldFormats_ = sheet_->formats();
    sheet_->setRowCount(std::uint32_t(rowCount_));
    sheet_->setColumnCount(std::uint32_t(columnCount_));
    // Copied in rather than moved, since a redo needs cells_ and formats_ again.
    sheet_->setCells(cells_);
    sheet_->setCellFormats(formats_);
}

void SetSpreadsheetGridCommand::revert()
{
    sheet_->setRowCount(oldRowCount_);
    sheet_->setColumnCount(oldColumnCount_);
    // The sheet's setters let in no empty text or default format, so their filters drop nothing
    // here and the old entries return in their old order.
    sheet_->setCells(oldCells_);
    sheet_->setCellFormats(oldFormats_);
}

QString SetSpreadsheetGridCommand::description() const
{
    return QStringLiteral("Update spreadsheet");
}

SetSpreadsheetSizesCommand::SetSpreadsheetSizesCommand(Spreadsheet* sheet,
                                                       SpreadsheetSizeMap columnWidths,
                                                       SpreadsheetSizeMap rowHeights)
    : sheet_(sheet), columnWidths_(std::move(columnWidths)), rowHeights_(std::move(rowHeights))
{
}

void SetSpreadsheetSizesCommand::apply()
{
    oldColumnWidths_ = sheet_->columnWidths();
    oldRowHeights_ = sheet_->rowHeights();
    sheet_->setColumnWidths(columnWidths_);
    sheet_->setRowHeights(rowHeights_);
}

void SetSpreadsheetSizesCommand::revert()
{
    // The old maps came from the sheet and hold only sizes above 0, so the setters restore them
    // whole.
    sheet_->setColumnWidths(oldColumnWidths_);
    sheet_->setRowHeights(oldRowHeights_);
}

QString SetSpreadsheetSizesCommand::description() const
{
    return QStringLiteral("Resize");
}

// The getter returns a QString by value although title() returns a reference, so what it yields
// does not change when the setter replaces the title.
SetSpreadsheetTitleCommand::SetSpreadsheetTitleCommand(Spreadsheet* sheet, QString title)
    : SetValueCommand(
          sheet, std::move(title), [](const Spreadsheet& s) { return s.title(); },
          [](Spreadsheet& s, QString v) { s.setTitle(std::move(v)); },
          QStringLiteral("Rename spreadsheet"))
{
}

SetSpreadsheetLinkedCategoryCommand::SetSpreadsheetLinkedCategoryCommand(Spreadsheet* sheet,
                                                                         QUuid categoryId)
    : SetValueCommand(
          sheet, categoryId, [](const Spreadsheet& s) { return s.linkedCategoryId(); },
          [](Spreadsheet& s, QUuid v) { s.setLinkedCategoryId(v); },
          QStringLiteral("Bind spreadsheet to category"))
{
}

} // namespace ks::core

namespace ks::core {

// Names the sheet as a whole, not the cell, and does so alike after apply and revert.
void SetSpreadsheetCellCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(sheet_->id());
}

void SetCellFormatsCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(sheet_->id());
}

void SetSpreadsheetGridCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(sheet_->id());
}

void SetSpreadsheetSizesCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(sheet_->id());
}

} // namespace ks::core
