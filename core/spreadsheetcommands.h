#pragma once
// The undoable edits of a spreadsheet. Each holds a raw pointer to its sheet and relies on
// the undo stack running commands strictly in order. Every apply saves the current value
// afresh, so a redo after an undo restores exactly what was there.

#include "core/command.h"
#include "core/spreadsheet.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace ks::core {

class SetSpreadsheetCellCommand : public Command
{
public:
    SetSpreadsheetCellCommand(Spreadsheet* sheet, int row, int column, QString text);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Spreadsheet* sheet_;
    int row_;
    int column_;
    QString text_;
    QString oldText_;
};

// Applies the entries in order; revert walks the saved formats backwards, so a position
// listed twice ends with the format it had before the apply.
class SetCellFormatsCommand : public Command
{
public:
    SetCellFormatsCommand(Spreadsheet* sheet, std::vector<CellFormatEntry> entries,
                          QString label);

    void apply() override;
    void revert() override;
    QString description() const override { return label_; }
    void collectChanges(ChangeSet& changes) const override;

private:
    Spreadsheet* sheet_;
    std::vector<CellFormatEntry> entries_;
    std::vector<CellFormatEntry> saved_;
    QString label_;
};

// Counts, cells and formats; sizes go through SetSpreadsheetSizesCommand.
class SetSpreadsheetGridCommand : public Command
{
public:
    SetSpreadsheetGridCommand(Spreadsheet* sheet, int rowCount, int columnCount,
                              std::vector<SpreadsheetCell> cells,
                              std::vector<CellFormatEntry> formats);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Spreadsheet* sheet_;
    int rowCount_;
    int columnCount_;
    std::vector<SpreadsheetCell> cells_;
    std::vector<CellFormatEntry> formats_;
    std::uint32_t oldRowCount_ = 0;
    std::uint32_t oldColumnCount_ = 0;
    std::vector<SpreadsheetCell> oldCells_;
    std::vector<CellFormatEntry> oldFormats_;
};

class SetSpreadsheetSizesCommand : public Command
{
public:
    SetSpreadsheetSizesCommand(Spreadsheet* sheet, SpreadsheetSizeMap columnWidths,
                               SpreadsheetSizeMap rowHeights);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Spreadsheet* sheet_;
    SpreadsheetSizeMap columnWidths_;
    SpreadsheetSizeMap rowHeights_;
    SpreadsheetSizeMap oldColumnWidths_;
    SpreadsheetSizeMap oldRowHeights_;
};

class SetSpreadsheetTitleCommand : public SetValueCommand<Spreadsheet, QString>
{
public:
    SetSpreadsheetTitleCommand(Spreadsheet* sheet, QString title);
};

// A null id unbinds the sheet.
class SetSpreadsheetLinkedCategoryCommand : public SetValueCommand<Spreadsheet, QUuid>
{
public:
    SetSpreadsheetLinkedCategoryCommand(Spreadsheet* sheet, QUuid categoryId);
};

} // namespace ks::core
