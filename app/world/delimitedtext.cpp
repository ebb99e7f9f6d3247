#include "app/world/delimitedtext.h"

#include "app/storage/spreadsheetfile.h"
#include "core/formula.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace ks::app {

namespace {

char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

// In UTF-8 every byte of a character beyond ASCII is 0x80 or more, so the quotes, separators
// and line breaks are found in the bytes as they are.
char16_t unitAt(QByteArrayView text, qsizetype i)
{
    return uchar(text[i]);
}

// Reads the text (characters, or UTF-8 bytes when only counting) by the rules of the header,
// handing the reader each piece of a field's text, the end of each field and the end of each
// record.
template<typename View, typename Reader>
void readDelimited(View text, QChar separatorChar, Reader& reader)
{
    const char16_t separator = separatorChar.unicode();
    const qsizetype size = text.size();
    bool inQuotes = false;
    for (qsizetype i = 0; i < size; ++i) {
        if (inQuotes) {
            // Up to the next quote in one piece; a doubled quote is one quote of the text.
            qsizetype quote = i;
            while (quote < size && unitAt(text, quote) != u'"')
                ++quote;
            reader.append(text.sliced(i, quote - i));
            if (quote == size)
                break;
            if (quote + 1 < size && unitAt(text, quote + 1) == u'"') {
                reader.append(text.sliced(quote, 1));
                i = quote + 1;
            } else {
                inQuotes = false;
                i = quote;
            }
            continue;
        }
        const char16_t c = unitAt(text, i);
        if (c == u'"' && reader.fieldEmpty()) {
            inQuotes = true;
        } else if (c == separator) {
            reader.endField();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < size && unitAt(text, i + 1) == u'\n')
                ++i;
            reader.endRecord();
        } else {
            // The rest of an unquoted field in one piece: a quote inside it is ordinary.
            qsizetype end = i + 1;
            while (end < size) {
                const char16_t next = unitAt(text, end);
                if (next == separator || next == u'\n' || next == u'\r')
                    break;
                ++end;
            }
            reader.append(text.sliced(i, end - i));
            i = end - 1;
        }
    }
    reader.finish();
}

// The grid's size and its number of cells, with no text kept.
struct GridCounter
{
    qsizetype fieldLength = 0;
    std::int64_t fieldsInRecord = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    std::int64_t cells = 0;

    // A field is empty in characters exactly when it is empty in bytes.
    template<typename Piece>
    void append(Piece piece)
    {
        fieldLength += piece.size();
    }
    bool fieldEmpty() const { return fieldLength == 0; }
    void endField()
    {
        cells += fieldLength > 0 ? 1 : 0;
        fieldLength = 0;
        ++fieldsInRecord;
    }
    void endRecord()
    {
        endField();
        columns = std::max(columns, fieldsInRecord);
        fieldsInRecord = 0;
        ++rows;
    }
    void finish()
    {
        if (fieldLength > 0 || fieldsInRecord > 0)
            endRecord();
    }
};

// The cells of a grid already known to fit in a sheet.
struct GridCollector
{
    core::SpreadsheetGrid& grid;
    QString field;
    int column = 0;
    int row = 0;

    void append(QStringView piece) { field += piece; }
    bool fieldEmpty() const { return field.isEmpty(); }
    void endField()
    {
        if (!field.isEmpty())
            grid.cells.push_back({row, column, std::move(field)});
        field = QString();
        ++column;
    }
    void endRecord()
    {
        endField();
        column = 0;
        ++row;
    }
    void finish()
    {
        if (!field.isEmpty() || column > 0)
            endRecord();
    }
};

} // namespace

namespace {

core::SpreadsheetGrid countedGrid(const GridCounter& counter)
{
    constexpr std::int64_t countLimit = std::numeric_limits<std::uint32_t>::max();
    core::SpreadsheetGrid grid;
    grid.rowCount = std::uint32_t(std::min(counter.rows, countLimit));
    grid.columnCount = std::uint32_t(std::min(counter.columns, countLimit));
    return grid;
}

bool fitsASheet(const GridCounter& counter)
{
    return counter.rows <= kMaxSpreadsheetRows && counter.columns <= kMaxSpreadsheetColumns;
}

} // namespace

core::SpreadsheetGrid parseDelimitedText(const QString& text, QChar separator)
{
    // Counted first: a grid larger than any sheet is only refused, so its cells are never
    // made (a file of millions of records would be held many times its size before it is
    // turned away), and a grid that fits gets its cells in one allocation.
    GridCounter counter;
    readDelimited(QStringView(text), separator, counter);
    core::SpreadsheetGrid grid = countedGrid(counter);
    if (!fitsASheet(counter))
        return grid;
    grid.cells.reserve(std::size_t(counter.cells));
    GridCollector collector{grid, {}};
    readDelimited(QStringView(text), separator, collector);
    return grid;
}

core::SpreadsheetGrid parseDelimitedText(const QByteArray& utf8, QChar separator)
{
    // A file too large for a sheet is refused from its bytes, without the text that is twice
    // their size and takes longer to decode than to count.
    if (separator.unicode() < 0x80) {
        GridCounter counter;
        readDelimited(QByteArrayView(utf8), separator, counter);
        if (!fitsASheet(counter))
            return countedGrid(counter);
    }
    return parseDelimitedText(QString::fromUtf8(utf8), separator);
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
