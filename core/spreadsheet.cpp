#include "core/spreadsheet.h"

#include <cstddef>

namespace ks::core {

namespace {

using PositionIndex = Spreadsheet::PositionIndex;

template <typename Entry>
std::uint64_t keyOf(const Entry& entry)
{
    return Spreadsheet::positionKey(entry.row, entry.column);
}

template <typename Entry>
void rebuildIndex(const std::vector<Entry>& entries, PositionIndex& index)
{
    index.clear();
    index.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        index.try_emplace(keyOf(entries[i]), i); // the first entry of a position wins
}

template <typename Entry>
const Entry* findEntry(const std::vector<Entry>& entries, const PositionIndex& index, int row,
                       int column)
{
    const auto found = index.find(Spreadsheet::positionKey(row, column));
    return found == index.end() ? nullptr : &entries[found->second];
}

// Removes the entry at `at` and moves the index of every later first entry down by one; a
// later duplicate of the removed position becomes that position's first entry.
template <typename Entry>
void eraseEntry(std::vector<Entry>& entries, PositionIndex& index, std::size_t at)
{
    const std::uint64_t removedKey = keyOf(entries[at]);
    entries.erase(entries.begin() + std::ptrdiff_t(at));
    bool replaced = false;
    for (std::size_t i = at; i < entries.size(); ++i) {
        const std::uint64_t key = keyOf(entries[i]);
        if (key == removedKey) {
            if (!replaced) {
                index[key] = i;
                replaced = true;
            }
            continue;
        }
        auto found = index.find(key);
        if (found != index.end() && found->second == i + 1)
            found->second = i;
    }
    if (!replaced)
        index.erase(removedKey);
}

SpreadsheetSizeMap withoutEmptySizes(SpreadsheetSizeMap sizes)
{
    std::erase_if(sizes, [](const auto& entry) { return entry.second <= 0; });
    return sizes;
}

} // namespace

Spreadsheet::Spreadsheet(ContentId id, QString title)
    : ContentObject(id, staticKind), title_(std::move(title))
{
}

QString Spreadsheet::cellText(int row, int column) const
{
    const SpreadsheetCell* cell = findCell(row, column);
    return cell ? cell->text : QString();
}

const SpreadsheetCell* Spreadsheet::findCell(int row, int column) const
{
    return findEntry(cells_, cellIndex_, row, column);
}

void Spreadsheet::setCellText(int row, int column, QString text)
{
    const auto found = cellIndex_.find(positionKey(row, column));
    if (text.isEmpty()) {
        if (found != cellIndex_.end())
            eraseEntry(cells_, cellIndex_, found->second);
        return;
    }
    if (found != cellIndex_.end()) {
        cells_[found->second].text = std::move(text);
        return;
    }
    cellIndex_.emplace(positionKey(row, column), cells_.size());
    cells_.push_back({row, column, std::move(text)});
}

CellFormat Spreadsheet::cellFormat(int row, int column) const
{
    const CellFormatEntry* entry = findEntry(formats_, formatIndex_, row, column);
    return entry ? entry->format : CellFormat();
}

void Spreadsheet::setCellFormat(int row, int column, CellFormat format)
{
    const auto found = formatIndex_.find(positionKey(row, column));
    if (format.isDefault()) {
        if (found != formatIndex_.end())
            eraseEntry(formats_, formatIndex_, found->second);
        return;
    }
    if (found != formatIndex_.end()) {
        formats_[found->second].format = std::move(format);
        return;
    }
    formatIndex_.emplace(positionKey(row, column), formats_.size());
    formats_.push_back({row, column, std::move(format)});
}

void Spreadsheet::setCells(std::vector<SpreadsheetCell> cells)
{
    std::erase_if(cells, [](const SpreadsheetCell& cell) { return cell.text.isEmpty(); });
    cells_ = std::move(cells);
    rebuildIndex(cells_, cellIndex_);
}

void Spreadsheet::setCellFormats(std::vector<CellFormatEntry> formats)
{
    std::erase_if(formats, [](const CellFormatEntry& entry) { return entry.format.isDefault(); });
    formats_ = std::move(formats);
    rebuildIndex(formats_, formatIndex_);
}

void Spreadsheet::setColumnWidths(SpreadsheetSizeMap widths)
{
    columnWidths_ = withoutEmptySizes(std::move(widths));
}

void Spreadsheet::setRowHeights(SpreadsheetSizeMap heights)
{
    rowHeights_ = withoutEmptySizes(std::move(heights));
}

} // namespace ks::core
