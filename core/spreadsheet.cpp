/*
 * Keeps texts and formats in two vectors, each with a hash index from a position to the offset of
 * its first entry. Lookups build the indexes if needed and go through them; edits first detach the
 * vector from the copies that share it, then change vector and index together, since a stale
 * offset would lead later lookups to the wrong entry. A missing entry is the one form of an empty
 * text or a default format, and the setters keep it so.
 */
#include "core/spreadsheet.h"

#include <atomic>
#include <cstddef>

namespace ks::core {

namespace {

using PositionIndex = Spreadsheet::PositionIndex;

// Row 2, column 3 gives 2 * 2^32 + 3 = 8589934595, so two different positions never share a key.
template <typename Entry>
std::uint64_t entryKey(const Entry& entry)
{
    return Spreadsheet::positionKey(entry.row, entry.column);
}

template <typename Entry>
void rebuildIndex(const std::vector<Entry>& entries, PositionIndex& index)
{
    index.clear();
    index.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        index.try_emplace(entryKey(entries[i]), i); // the first entry of a position wins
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
    const std::uint64_t removedKey = entryKey(entries[at]);
    entries.erase(entries.begin() + std::ptrdiff_t(at));
    bool replaced = false;
    // With positions A, B, A, C and at = 0 the vector becomes B, A, C: B goes from 1 to 0, the
    // second A takes over its index at 1, and C goes from 3 to 2.
    for (std::size_t i = at; i < entries.size(); ++i) {
        const std::uint64_t key = entryKey(entries[i]);
        if (key == removedKey) {
            if (!replaced) {
                index[key] = i;
                replaced = true;
            }
            continue;
        }
        // Entry i stood at i + 1 before the erase. Any other offset in the index belongs to an
        // earlier entry of the same position, so this one is a duplicate and must not replace it.
        auto found = index.find(key);
        if (found != index.end() && found->second == i + 1)
            found->second = i;
    }
    // No duplicate followed, so the key has to go; left behind, it would lead lookups to another
    // entry or past the end.
    if (!replaced)
        index.erase(removedKey);
}

SpreadsheetSizeMap withoutEmptySizes(SpreadsheetSizeMap sizes)
{
    std::erase_if(sizes, [](const auto& entry) { return entry.second <= 0; });
    return sizes;
}

template <typename Entry>
std::vector<Entry>& ownEntries(std::shared_ptr<std::vector<Entry>>& entries)
{
    // A copy may be reading them on another thread: they are copied rather than changed.
    // Alone, the fence orders the change after whatever the last copy read before it let go.
    if (entries.use_count() != 1)
        entries = std::make_shared<std::vector<Entry>>(*entries);
    else
        std::atomic_thread_fence(std::memory_order_acquire);
    return *entries;
}

} // namespace

Spreadsheet::Spreadsheet(ContentId id, QString title)
    : ContentObject(id, staticKind), title_(std::move(title))
{
}

std::unique_ptr<Spreadsheet> Spreadsheet::sharedCopy() const
{
    auto copy = std::make_unique<Spreadsheet>(id(), title_);
    copy->setVisibleTo(visibleTo());
    copy->setTags(tags());
    copy->setAiExcluded(aiExcluded());
    copy->rowCount_ = rowCount_;
    copy->columnCount_ = columnCount_;
    copy->cells_ = cells_;
    copy->formats_ = formats_;
    copy->columnWidths_ = columnWidths_;
    copy->rowHeights_ = rowHeights_;
    copy->linkedCategoryId_ = linkedCategoryId_;
    // A new sheet counts as indexed because its vectors are empty. Here they may not be, and
    // without this reset lookups would search empty indexes and find nothing.
    copy->indexed_ = false;
    return copy;
}

// The vectors are compared by pointer, not by content, so a cell that was changed and then set
// back while the copy lives still makes the two differ.
bool Spreadsheet::holdsSameAs(const Spreadsheet& copy) const
{
    // Entries are changed only where no copy shares them: the same entries are unchanged.
    return id() == copy.id() && cells_ == copy.cells_ && formats_ == copy.formats_
           && title_ == copy.title_ && rowCount_ == copy.rowCount_
           && columnCount_ == copy.columnCount_ && columnWidths_ == copy.columnWidths_
           && rowHeights_ == copy.rowHeights_ && linkedCategoryId_ == copy.linkedCategoryId_
           && visibleTo() == copy.visibleTo() && tags() == copy.tags()
           && aiExcluded() == copy.aiExcluded();
}

std::vector<SpreadsheetCell>& Spreadsheet::own(Shared<SpreadsheetCell>& entries)
{
    return ownEntries(entries);
}

std::vector<CellFormatEntry>& Spreadsheet::own(Shared<CellFormatEntry>& entries)
{
    return ownEntries(entries);
}

// One flag covers both indexes, so they are built together. This writes from const lookups: the
// first lookup on a copy must not run alongside another on the same object.
void Spreadsheet::indexIfNeeded() const
{
    if (indexed_)
        return;
    rebuildIndex(*cells_, cellIndex_);
    rebuildIndex(*formats_, formatIndex_);
    indexed_ = true;
}

QString Spreadsheet::cellText(int row, int column) const
{
    const SpreadsheetCell* cell = findCell(row, column);
    return cell ? cell->text : QString();
}

const SpreadsheetCell* Spreadsheet::findCell(int row, int column) const
{
    indexIfNeeded();
    return findEntry(*cells_, cellIndex_, row, column);
}

void Spreadsheet::setCellText(int row, int column, QString text)
{
    indexIfNeeded();
    const auto found = cellIndex_.find(positionKey(row, column));
    if (text.isEmpty()) {
        if (found != cellIndex_.end())
            eraseEntry(own(cells_), cellIndex_, found->second);
        return;
    }
    if (found != cellIndex_.end()) {
        // own() may put a copied vector in place, but the index holds offsets, so found still
        // names the right entry.
        own(cells_)[found->second].text = std::move(text);
        return;
    }
    std::vector<SpreadsheetCell>& cells = own(cells_);
    // The size before the push is the offset the new entry gets.
    cellIndex_.emplace(positionKey(row, column), cells.size());
    cells.push_back({row, column, std::move(text)});
}

CellFormat Spreadsheet::cellFormat(int row, int column) const
{
    indexIfNeeded();
    const CellFormatEntry* entry = findEntry(*formats_, formatIndex_, row, column);
    return entry ? entry->format : CellFormat();
}

void Spreadsheet::setCellFormat(int row, int column, CellFormat format)
{
    indexIfNeeded();
    const auto found = formatIndex_.find(positionKey(row, column));
    if (format.isDefault()) {
        if (found != formatIndex_.end())
            eraseEntry(own(formats_), formatIndex_, found->second);
        return;
    }
    if (found != formatIndex_.end()) {
        own(formats_)[found->second].format = std::move(format);
        return;
    }
    std::vector<CellFormatEntry>& formats = own(formats_);
    formatIndex_.emplace(positionKey(row, column), formats.size());
    formats.push_back({row, column, std::move(format)});
}

void Spreadsheet::setCells(std::vector<SpreadsheetCell> cells)
{
    std::erase_if(cells, [](const SpreadsheetCell& cell) { return cell.text.isEmpty(); });
    // A fresh vector replaces the pointer, so copies keep the old entries and nothing has to be
    // detached first.
    cells_ = std::make_shared<std::vector<SpreadsheetCell>>(std::move(cells));
    // On a copy not yet indexed this builds both indexes and sets the flag; on an indexed sheet it
    // does nothing, which is why the rebuild follows.
    indexIfNeeded();
    rebuildIndex(*cells_, cellIndex_);
}

void Spreadsheet::setCellFormats(std::vector<CellFormatEntry> formats)
{
    std::erase_if(formats, [](const CellFormatEntry& entry) { return entry.format.isDefault(); });
    formats_ = std::make_shared<std::vector<CellFormatEntry>>(std::move(formats));
    indexIfNeeded();
    rebuildIndex(*formats_, formatIndex_);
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
