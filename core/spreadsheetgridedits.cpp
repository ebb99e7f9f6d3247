/*
 * Builds edited grids as values while only reading the sheet. Inserting and deleting share one
 * routine that moves the entries of a single line on either axis; sorting first computes a map
 * from old row to new row, then moves cells, formats and formula references by it. Both also
 * rewrite the formulas of cells that stay put, since those may point at cells that move. Entries
 * keep their storage order throughout.
 */
#include "core/spreadsheetgridedits.h"

#include "core/formula.h"
#include "core/saturating.h"

#include <QStringView>

#include <algorithm>
#include <limits>
#include <numeric>

namespace ks::core {

namespace {

SpreadsheetGrid gridOf(const Spreadsheet& sheet)
{
    return {sheet.rowCount(),    sheet.columnCount(),  sheet.cells(),
            sheet.formats(),     sheet.columnWidths(), sheet.rowHeights()};
}

// The equals sign has to be the very first character: "A1" and " =A1" are plain texts and stay as
// they are. The sign is cut off before the rewrite and put back after it.
QString rewrittenFormula(const QString& text,
                         const std::function<QString(QStringView)>& rewrite)
{
    if (!text.startsWith(u'='))
        return text;
    return u'=' + rewriteOutsideStringLiterals(QStringView(text).sliced(1), rewrite);
}

// One inserted (delta 1 or more) or deleted (delta 0 or less) row or column.
SpreadsheetGrid gridWithLineEdited(const Spreadsheet& sheet, bool rows, int index, int delta)
{
    const bool insert = delta >= 1;
    // Inserting at a count of 4294967295 keeps it instead of wrapping to 0. Deleting takes 3 to 2
    // but leaves 1 at 1.
    const auto editedCount = [insert](std::uint32_t count) -> std::uint32_t {
        if (insert)
            return count == std::numeric_limits<std::uint32_t>::max() ? count : count + 1;
        return count > 1 ? count - 1 : 1;
    };
    // The new position on the edited axis; none for the deleted line.
    const auto moved = [insert, index](int position) -> std::optional<int> {
        // With index 2, inserting keeps 1 and moves 2 to 3, which leaves 2 free; deleting keeps 1,
        // drops 2 and moves 3 to 2.
        if (insert)
            return position >= index ? saturatingAdd(position, 1) : position;
        if (position == index)
            return std::nullopt;
        return position > index ? position - 1 : position;
    };
    const auto shift = [&](QStringView stretch) {
        return shiftReferences(stretch, rows, index, delta);
    };

    SpreadsheetGrid grid;
    grid.rowCount = rows ? editedCount(sheet.rowCount()) : sheet.rowCount();
    grid.columnCount = rows ? sheet.columnCount() : editedCount(sheet.columnCount());
    // Sizes belong to their lines here and shift with them, on the edited axis only.
    grid.rowHeights = rows ? shiftSizeMap(sheet.rowHeights(), index, delta) : sheet.rowHeights();
    grid.columnWidths
        = rows ? sheet.columnWidths() : shiftSizeMap(sheet.columnWidths(), index, delta);

    grid.cells.reserve(sheet.cells().size());
    for (const SpreadsheetCell& cell : sheet.cells()) {
        const std::optional<int> position = moved(rows ? cell.row : cell.column);
        if (!position)
            continue;
        SpreadsheetCell edited{cell.row, cell.column, rewrittenFormula(cell.text, shift)};
        (rows ? edited.row : edited.column) = *position;
        grid.cells.push_back(std::move(edited));
    }
    grid.formats.reserve(sheet.formats().size());
    for (const CellFormatEntry& entry : sheet.formats()) {
        const std::optional<int> position = moved(rows ? entry.row : entry.column);
        if (!position)
            continue;
        CellFormatEntry edited = entry;
        (rows ? edited.row : edited.column) = *position;
        grid.formats.push_back(std::move(edited));
    }
    return grid;
}

// A bottom-up merge sort that takes from the right run only when `before` says so. Unlike
// std::stable_sort it needs no strict weak order: the sort key compares numbers as numbers
// but a number against a word as texts, which is not transitive (9 < 10 < "1a" < 9), and
// the result must still be a well-defined permutation.
template <typename Before>
void stableMergeSort(std::vector<int>& items, Before before)
{
    const std::size_t size = items.size();
    std::vector<int> buffer(size);
    // Each pass merges sorted runs of width items into runs twice as long; five items take passes
    // of width 1, 2 and 4. Only the offsets bound the loops, so contradictory answers from before
    // cannot keep them running.
    for (std::size_t width = 1; width < size; width *= 2) {
        for (std::size_t low = 0; low < size; low += 2 * width) {
            // With five items and width 2, the run at 4 gets middle = high = 5: there is no right
            // run and the last item is just copied.
            const std::size_t middle = std::min(low + width, size);
            const std::size_t high = std::min(low + 2 * width, size);
            std::size_t left = low;
            std::size_t right = middle;
            std::size_t out = low;
            while (left < middle && right < high)
                buffer[out++] = before(items[right], items[left]) ? items[right++] : items[left++];
            while (left < middle)
                buffer[out++] = items[left++];
            while (right < high)
                buffer[out++] = items[right++];
        }
        // The pass filled every slot of buffer, so the old items can serve as scratch space for
        // the next one.
        items.swap(buffer);
    }
}

} // namespace

SpreadsheetGrid gridWithRowInserted(const Spreadsheet& sheet, int row)
{
    return gridWithLineEdited(sheet, true, row, 1);
}

SpreadsheetGrid gridWithColumnInserted(const Spreadsheet& sheet, int column)
{
    return gridWithLineEdited(sheet, false, column, 1);
}

// Deleting the only row still drops its entries, even though the count stays.
SpreadsheetGrid gridWithRowDeleted(const Spreadsheet& sheet, int row)
{
    return gridWithLineEdited(sheet, true, row, 0);
}

SpreadsheetGrid gridWithColumnDeleted(const Spreadsheet& sheet, int column)
{
    return gridWithLineEdited(sheet, false, column, 0);
}

RowPermutation sortedRowOrder(const Spreadsheet& sheet, int first, int last, int column,
                              bool ascending)
{
    RowPermutation permutation;
    if (first > last)
        return permutation;

    struct Key
    {
        QString text;
        std::optional<double> number;
    };
    // One context for all keys: rows that share dependencies evaluate them once.
    FormulaContext context(sheet);
    // Computed in 64 bits because rows 0 to 2147483647 are 2147483648 rows, one more than an int
    // holds.
    const std::size_t count = std::size_t(std::int64_t(last) - first + 1);
    std::vector<Key> keys(count);
    for (std::size_t i = 0; i < count; ++i) {
        Key& key = keys[i];
        key.text = context.displayText(first + int(i), column);
        bool ok = false;
        const double number = key.text.toDouble(&ok);
        if (ok)
            key.number = number;
    }

    const auto before = [&](int a, int b) {
        const Key& x = keys[std::size_t(a)];
        const Key& y = keys[std::size_t(b)];
        if (x.text.isEmpty() || y.text.isEmpty())
            return !x.text.isEmpty() && y.text.isEmpty(); // empty keys last either way
        int order = 0;
        if (x.number && y.number)
            order = *x.number < *y.number ? -1 : (*y.number < *x.number ? 1 : 0);
        else
            order = QString::compare(x.text, y.text, Qt::CaseInsensitive);
        // Descending tests for greater instead of negating the ascending answer, so equal keys
        // give false both ways and keep their order.
        return ascending ? order < 0 : order > 0;
    };
    std::vector<int> rows(count);
    std::iota(rows.begin(), rows.end(), 0);
    stableMergeSort(rows, before);
    // rows lists old offsets by new place. Rows 5 to 7 showing 3, 1, 2 give the offsets 1, 2, 0,
    // so the map sends 6 to 5, 7 to 6 and 5 to 7.
    for (std::size_t place = 0; place < count; ++place)
        permutation[first + rows[place]] = first + int(place);
    return permutation;
}

SpreadsheetGrid gridWithRowsRemapped(const Spreadsheet& sheet, const RowPermutation& permutation)
{
    const auto mappedRow = [&](int row) {
        const auto found = permutation.find(row);
        return found == permutation.end() ? row : found->second;
    };
    const auto remap = [&](QStringView stretch) {
        return remapRowReferences(stretch, permutation);
    };

    SpreadsheetGrid grid = gridOf(sheet);
    // Rows missing from the map stay where they are. The map has to be one-to-one, or entries of
    // two rows would land on one position.
    for (SpreadsheetCell& cell : grid.cells) {
        cell.row = mappedRow(cell.row);
        cell.text = rewrittenFormula(cell.text, remap);
    }
    for (CellFormatEntry& entry : grid.formats)
        entry.row = mappedRow(entry.row);
    return grid;
}

SpreadsheetGrid gridWithRowsSorted(const Spreadsheet& sheet, int firstRow, int lastRow,
                                   int column, bool ascending)
{
    // In 64 bits a row count of 0 gives -1 and so an empty range; unsigned 32-bit arithmetic would
    // wrap to 4294967295. The result never exceeds lastRow, so the later cast to int loses
    // nothing.
    const std::int64_t last
        = std::min<std::int64_t>(lastRow, std::int64_t(sheet.rowCount()) - 1);
    const int first = std::max(firstRow, 0);
    // One row or none needs no sorting, so no key is evaluated and no formula rewritten.
    if (first >= last)
        return gridOf(sheet);
    return gridWithRowsRemapped(sheet,
                                sortedRowOrder(sheet, first, int(last), column, ascending));
}

} // namespace ks::core
