#pragma once
// A spreadsheet: a sparse grid of cell texts (plain values, or formulas beginning with "="),
// per-cell formats, column widths, row heights and an optional codex category binding.
// The sheet stores texts only; formulas are evaluated on demand (formula.h).

#include "core/cellformat.h"
#include "core/contentobject.h"

#include <QString>
#include <QUuid>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ks::core {

// Zero-based. A1 letters and 1-based row numbers exist only in formula texts.
struct CellPosition
{
    int row = 0;
    int column = 0;

    friend bool operator==(const CellPosition&, const CellPosition&) = default;
    friend auto operator<=>(const CellPosition&, const CellPosition&) = default;
};

struct SpreadsheetCell
{
    int row = 0;
    int column = 0;
    QString text;

    friend bool operator==(const SpreadsheetCell&, const SpreadsheetCell&) = default;
};

struct CellFormatEntry
{
    int row = 0;
    int column = 0;
    CellFormat format;

    friend bool operator==(const CellFormatEntry&, const CellFormatEntry&) = default;
};

// Column width or row height in pixels by column or row index.
using SpreadsheetSizeMap = std::map<int, int>;

// The whole grid of a sheet as one value, as the grid edits return it.
struct SpreadsheetGrid
{
    std::uint32_t rowCount = 0;
    std::uint32_t columnCount = 0;
    std::vector<SpreadsheetCell> cells;
    std::vector<CellFormatEntry> formats;
    SpreadsheetSizeMap columnWidths;
    SpreadsheetSizeMap rowHeights;

    friend bool operator==(const SpreadsheetGrid&, const SpreadsheetGrid&) = default;
};

// Entries are kept in storage order (the order files and views see). Nothing ties an entry
// to the counts: a cell may lie beyond rowCount x columnCount. Through the single-cell
// setters a position has at most one entry; the bulk setters store what they are given, and
// lookups then see the first entry of a position.
//
// The cells and formats are shared with the sheet's copies (sharedCopy) until either side
// changes them, so that a copy of a sheet of millions of cells is taken at the cost of its
// small fields and can be read on another thread (its file made, say) while the sheet goes on
// being edited on its own.
class Spreadsheet : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Spreadsheet;

    Spreadsheet(ContentId id, QString title);

    // The same sheet, id and common fields included, as a new object that shares the cells
    // and formats. Its lookups index them at the first.
    std::unique_ptr<Spreadsheet> sharedCopy() const;
    // Whether the copy still holds what this sheet holds: neither changed anything since.
    bool holdsSameAs(const Spreadsheet& copy) const;

    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    // Stored unchanged; the file reader applies the limits.
    std::uint32_t rowCount() const { return rowCount_; }
    void setRowCount(std::uint32_t count) { rowCount_ = count; }
    std::uint32_t columnCount() const { return columnCount_; }
    void setColumnCount(std::uint32_t count) { columnCount_ = count; }

    // Empty when the position holds no entry.
    QString cellText(int row, int column) const;
    // The first entry at the position; null when there is none.
    const SpreadsheetCell* findCell(int row, int column) const;
    // An empty text removes the entry (later entries keep their order); any other text
    // overwrites the entry in place or appends a new one.
    void setCellText(int row, int column, QString text);
    // The default format when the position holds no entry.
    CellFormat cellFormat(int row, int column) const;
    // As setCellText, with a default format in place of the empty text.
    void setCellFormat(int row, int column, CellFormat format);

    const std::vector<SpreadsheetCell>& cells() const { return *cells_; }
    const std::vector<CellFormatEntry>& formats() const { return *formats_; }
    // Replace everything, keeping the given order and skipping empty texts and default
    // formats. Two entries for one position are both kept.
    void setCells(std::vector<SpreadsheetCell> cells);
    void setCellFormats(std::vector<CellFormatEntry> formats);

    const SpreadsheetSizeMap& columnWidths() const { return columnWidths_; }
    const SpreadsheetSizeMap& rowHeights() const { return rowHeights_; }
    // Sizes of 0 or less are dropped.
    void setColumnWidths(SpreadsheetSizeMap widths);
    void setRowHeights(SpreadsheetSizeMap heights);

    // Null when the sheet is bound to no codex category.
    const QUuid& linkedCategoryId() const { return linkedCategoryId_; }
    void setLinkedCategoryId(const QUuid& id) { linkedCategoryId_ = id; }

    // Position of the first entry per stored position, so that lookups and single-cell
    // edits do not search the vectors. Keys are positionKey(row, column).
    using PositionIndex = std::unordered_map<std::uint64_t, std::size_t>;
    static std::uint64_t positionKey(int row, int column)
    {
        return (std::uint64_t(std::uint32_t(row)) << 32) | std::uint32_t(column);
    }

private:
    template <typename Entry>
    using Shared = std::shared_ptr<std::vector<Entry>>;
    // The entries to change, no longer shared with any copy.
    static std::vector<SpreadsheetCell>& own(Shared<SpreadsheetCell>& entries);
    static std::vector<CellFormatEntry>& own(Shared<CellFormatEntry>& entries);
    // A copy indexes its entries at its first lookup.
    void indexIfNeeded() const;

    QString title_;
    std::uint32_t rowCount_ = 100;
    std::uint32_t columnCount_ = 26;
    Shared<SpreadsheetCell> cells_ = std::make_shared<std::vector<SpreadsheetCell>>();
    Shared<CellFormatEntry> formats_ = std::make_shared<std::vector<CellFormatEntry>>();
    SpreadsheetSizeMap columnWidths_;
    SpreadsheetSizeMap rowHeights_;
    QUuid linkedCategoryId_;
    mutable PositionIndex cellIndex_;
    mutable PositionIndex formatIndex_;
    mutable bool indexed_ = true;
};

} // namespace ks::core
