#include "app/world/delimitedtext.h"

#include "app/storage/spreadsheetfile.h"
#include "core/formula.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace ks::app {

core::SpreadsheetGrid parseDelimitedText(const QString& text, QChar separator)
{
    core::SpreadsheetGrid grid;
    QString field;
    std::vector<QString> record;
    std::int64_t fieldsInRecord = 0;
    std::int64_t columns = 0;
    std::int64_t row = 0;
    bool inQuotes = false;
    // Cleared once the grid is larger than any sheet may be. Such a grid is only refused, so
    // its cells are let go and the rest is counted, not kept: a file of millions of records
    // would otherwise be held whole, many times its size, before it is turned away.
    bool keep = true;
    const auto stopKeeping = [&] {
        keep = false;
        std::vector<core::SpreadsheetCell>().swap(grid.cells);
        std::vector<QString>().swap(record);
    };

    const auto endField = [&] {
        ++fieldsInRecord;
        if (keep && fieldsInRecord > kMaxSpreadsheetColumns)
            stopKeeping();
        if (keep)
            record.push_back(std::move(field));
        field.clear();
    };
    const auto endRecord = [&] {
        endField();
        if (keep && row >= kMaxSpreadsheetRows)
            stopKeeping();
        if (keep) {
            for (std::size_t column = 0; column < record.size(); ++column) {
                if (!record[column].isEmpty())
                    grid.cells.push_back({int(row), int(column), std::move(record[column])});
            }
        }
        columns = std::max(columns, fieldsInRecord);
        record.clear();
        fieldsInRecord = 0;
        ++row;
    };

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < size && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            inQuotes = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            endRecord();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || fieldsInRecord > 0)
        endRecord();
    constexpr std::int64_t countLimit = std::numeric_limits<std::uint32_t>::max();
    grid.rowCount = std::uint32_t(std::min(row, countLimit));
    grid.columnCount = std::uint32_t(std::min(columns, countLimit));
    return grid;
}

namespace {

// A text that a spreadsheet program would run as a formula when it opens the file (one that
// begins with "=", "+", "-", "@", a tab or a carriage return) gets a leading apostrophe, the
// mark those programs take for "text, as written"; a plain number ("-12.5", "+3") stays a
// number.
QString neutralisedField(QString text)
{
    static const QRegularExpression plainNumber(
        QStringLiteral(R"(\A[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    const bool active = first == u'=' || first == u'+' || first == u'-' || first == u'@'
                        || first == u'\t' || first == u'\r';
    if (!active || plainNumber.match(text).hasMatch())
        return text;
    return u'\'' + text;
}

} // namespace

QString quoteDelimitedField(const QString& text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n')
        && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

std::expected<QString, QString> writeDelimitedText(const core::Spreadsheet& sheet,
                                                   QChar separator)
{
    if (sheet.cells().empty())
        return QString();
    std::int64_t lastRow = std::numeric_limits<std::int64_t>::min();
    std::int64_t lastColumn = std::numeric_limits<std::int64_t>::min();
    for (const core::SpreadsheetCell& cell : sheet.cells()) {
        lastRow = std::max<std::int64_t>(lastRow, cell.row);
        lastColumn = std::max<std::int64_t>(lastColumn, cell.column);
    }
    lastRow = std::min(lastRow, std::int64_t(sheet.rowCount()) - 1);
    lastColumn = std::min(lastColumn, std::int64_t(sheet.columnCount()) - 1);
    if (lastRow < 0 || lastColumn < 0)
        return QString();
    const std::int64_t rows = lastRow + 1;
    const std::int64_t columns = lastColumn + 1;
    if (rows * columns > maximumDelimitedFields) {
        return std::unexpected(
            QStringLiteral("The sheet is too large to export as text: its cells span %1 rows "
                           "and %2 columns (at most %3 cells can be written).")
                .arg(rows)
                .arg(columns)
                .arg(maximumDelimitedFields));
    }
    // The first stored entry of each position inside the range, in reading order.
    std::vector<const core::SpreadsheetCell*> cells;
    for (const core::SpreadsheetCell& cell : sheet.cells()) {
        if (cell.row >= 0 && cell.column >= 0 && cell.row <= lastRow && cell.column <= lastColumn
            && sheet.findCell(cell.row, cell.column) == &cell)
            cells.push_back(&cell);
    }
    std::sort(cells.begin(), cells.end(), [](const auto* a, const auto* b) {
        return std::tie(a->row, a->column) < std::tie(b->row, b->column);
    });

    core::FormulaContext context(sheet);
    QString text;
    auto next = cells.cbegin();
    for (std::int64_t row = 0; row < rows; ++row) {
        if (row > 0)
            text += u'\n';
        for (std::int64_t column = 0; column < columns; ++column) {
            if (column > 0)
                text += separator;
            if (next != cells.cend() && (*next)->row == row && (*next)->column == column) {
                text += quoteDelimitedField(
                    neutralisedField(context.displayText(int(row), int(column))), separator);
                ++next;
            }
        }
    }
    return text;
}

} // namespace ks::app
