/*
 * Reads, creates and edits spreadsheets for tool calls, turning sheets into Markdown tables and
 * JSON values into cell text. Reading finds the populated area and prints a capped part of it,
 * with formulas beside their results. Creating builds a complete sheet off to the side and hands
 * it to the undo stack only after every check has passed. Updating parses and checks all addresses
 * first, then pushes one command per cell and evaluates the new formulas last. Rows and columns
 * count from zero inside the code, while addresses and printed row numbers start at one.
 */
#include "mcp/tools/data/spreadsheettools.h"

#include "app/storage/spreadsheetfile.h"
#include "app/storage/workspace.h"
#include "core/formula.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/spreadsheetcommands.h"
#include "mcp/tools/data/datalookup.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace ks::app::datatools {

namespace {

// The table never shows more than this; a bigger sheet says how much it left out.
constexpr std::int64_t shownRowLimit = 60;
// Twenty-six columns run from A to Z, so the table headings stay single letters.
constexpr std::int64_t shownColumnLimit = 26;

const QString spreadsheetWord = QStringLiteral("spreadsheet");

// One parsed entry of the "cells" argument: the zero-based position to write, the trimmed
// upper-case address for the reply, and the new text.
struct CellEdit
{
    int row = 0;
    int column = 0;
    QString address;
    QString text;
};

QString columnLetters(std::int64_t index)
{
    QString letters;
    // Column names have no zero digit, hence the extra minus one at each step. Index 27 gives B
    // from 27 % 26, then 27 / 26 - 1 is 0 and gives A, then -1 ends the loop with "AB".
    for (std::int64_t n = index; n >= 0; n = n / 26 - 1)
        letters.prepend(QChar(u'A' + static_cast<char16_t>(n % 26)));
    return letters;
}

QString cellMarkdown(const core::Spreadsheet& sheet, core::FormulaContext& values, int row,
                     int column)
{
    QString text = values.displayText(row, column);
    const QString raw = sheet.cellText(row, column);
    // A formula cell shows its result followed by the formula in backticks, so a reader can tell
    // computed values from typed ones.
    if (raw.startsWith(QLatin1Char('=')))
        text += QStringLiteral(" `%1`").arg(raw);
    // A bare pipe would start a new table cell and a line break would end the row, so both are
    // replaced after the formula has been added, which may contain them too.
    text.replace(QLatin1Char('|'), QLatin1String("\\|"));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString renderSheetTable(const core::Spreadsheet& sheet)
{
    // These extents are one past the highest index in use: a single cell at row 4, column 2 gives
    // 5 rows and 3 columns. The sum is done in 64 bits so that adding one cannot overflow.
    std::int64_t populatedRows = 0;
    std::int64_t populatedColumns = 0;
    for (const core::SpreadsheetCell& cell : sheet.cells()) {
        populatedRows = std::max(populatedRows, std::int64_t(cell.row) + 1);
        populatedColumns = std::max(populatedColumns, std::int64_t(cell.column) + 1);
    }
    // Cells stored beyond the sheet's current grid do not widen the table.
    const std::int64_t rows = std::min(populatedRows, std::int64_t(sheet.rowCount()));
    const std::int64_t columns = std::min(populatedColumns, std::int64_t(sheet.columnCount()));
    if (rows <= 0 || columns <= 0)
        return QStringLiteral("'%1' is empty (%2 rows x %3 columns).")
            .arg(sheet.title(), QString::number(sheet.rowCount()),
                 QString::number(sheet.columnCount()));

    const std::int64_t shownRows = std::min(rows, shownRowLimit);
    const std::int64_t shownColumns = std::min(columns, shownColumnLimit);
    QString header = QStringLiteral("|   |");
    QString separator = QStringLiteral("| - |");
    for (std::int64_t column = 0; column < shownColumns; ++column) {
        header += QStringLiteral(" %1 |").arg(columnLetters(column));
        separator += QStringLiteral(" - |");
    }
    QStringList lines{QStringLiteral("## %1").arg(sheet.title()), header, separator};
    // One evaluation context for the whole table, so shared dependencies are computed once.
    core::FormulaContext values(sheet);
    for (int row = 0; row < shownRows; ++row) {
        QString line = QStringLiteral("| %1 |").arg(row + 1);
        for (int column = 0; column < shownColumns; ++column)
            line += QStringLiteral(" %1 |").arg(cellMarkdown(sheet, values, row, column));
        lines.append(line);
    }
    // Added only when something was cut. With 100 populated rows and 5 columns it reads 60 of 100
    // rows and 5 of 5 columns.
    if (shownRows < rows || shownColumns < columns)
        lines.append(QStringLiteral("Showing the first %1 of %2 populated rows and %3 of %4 "
                                    "columns.")
                         .arg(QString::number(shownRows), QString::number(rows),
                              QString::number(shownColumns), QString::number(columns)));
    return lines.join(QLatin1Char('\n'));
}

// Every key of the cells object as an edit inside the grid; the first bad key fails the
// whole call, before anything is changed.
bool cellsFromArguments(const core::Spreadsheet& sheet, const QJsonObject& cells,
                        std::vector<CellEdit>& edits, QString& error)
{
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QString key = it.key();
        int row = 0;
        int column = 0;
        if (!parseA1Address(key, row, column)) {
            error = QStringLiteral("'%1' is not an A1-style cell address (e.g. \"B7\").").arg(key);
            return false;
        }
        // Both numbers come from parseA1Address, which yields no negative values, so the casts
        // keep them intact. They are zero-based, so in a 10-row sheet row 10 passes as index 9 and
        // row 11 fails as index 10.
        if (std::uint32_t(row) >= sheet.rowCount()
            || std::uint32_t(column) >= sheet.columnCount()) {
            error = QStringLiteral("'%1' is outside the sheet's %2-row x %3-column grid (this "
                                   "server writes only inside a sheet's grid; it adds no rows "
                                   "or columns).")
                        .arg(key, QString::number(sheet.rowCount()),
                             QString::number(sheet.columnCount()));
            return false;
        }
        edits.push_back({row, column, key.trimmed().toUpper(), scalarText(it.value())});
    }
    return true;
}

} // namespace

// Reads an address such as "B7" or "$AA$10", in either letter case, into zero-based indices. It
// checks only the form, not whether a sheet has such a cell, and leaves row and column unwritten
// when it returns false.
bool parseA1Address(const QString& text, int& row, int& column)
{
    const QString address = text.trimmed().toUpper();
    qsizetype at = 0;
    if (at < address.size() && address.at(at) == QLatin1Char('$'))
        ++at;
    const qsizetype lettersStart = at;
    while (at < address.size() && address.at(at) >= QLatin1Char('A')
           && address.at(at) <= QLatin1Char('Z'))
        ++at;
    const QString letters = address.mid(lettersStart, at - lettersStart);
    if (at < address.size() && address.at(at) == QLatin1Char('$'))
        ++at;
    const QString rowPart = address.mid(at);
    // Three letters reach at most column 18278 and seven digits at most row 9999999, so both
    // numbers fit in an int.
    if (letters.isEmpty() || letters.size() > 3 || rowPart.isEmpty() || rowPart.size() > 7)
        return false;
    int columnNumber = 0;
    // Base 26 with A as 1, since the code of 'A' is 65. "AA" gives 1, then 1 * 26 + 1 = 27, which
    // becomes index 26 below.
    for (const QChar letter : letters)
        columnNumber = columnNumber * 26 + (letter.unicode() - 64);
    bool ok = false;
    const int rowNumber = rowPart.toInt(&ok, 10);
    if (!ok || rowNumber < 1)
        return false;
    row = rowNumber - 1;
    column = columnNumber - 1;
    return true;
}

McpToolResult getSpreadsheetTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString title = textArgument(arguments, QLatin1String("spreadsheet"));
    if (title.isEmpty())
        return {false, QStringLiteral("get_spreadsheet needs \"spreadsheet\" (its title).")};
    QString error;
    const auto* sheet =
        resolveUniqueByTitle<core::Spreadsheet>(workspace, spreadsheetWord, title, false, error);
    if (!sheet)
        return {false, error};
    return {true, renderSheetTable(*sheet)};
}

McpToolResult createSpreadsheetTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString title = textArgument(arguments, QLatin1String("title"));
    if (title.isEmpty())
        return {false, QStringLiteral("create_spreadsheet needs a non-empty \"title\".")};
    QString ignored;
    if (resolveUniqueByTitle<core::Spreadsheet>(workspace, spreadsheetWord, title, false,
                                                ignored))
        return {false, QStringLiteral("A spreadsheet titled '%1' already exists.").arg(title)};

    const QJsonArray headers = arguments.value(QLatin1String("headers")).toArray();
    const QJsonArray rows = arguments.value(QLatin1String("rows")).toArray();
    std::int64_t columnCount = std::max<std::int64_t>(headers.size(), 1);
    // The widest row sets the grid, and an entry that is not an array counts as a row of one cell.
    // Two headers with the rows [1, 2, 3] and 4 need 3 columns and, with the header row, 3 rows.
    for (const QJsonValue row : rows)
        columnCount = std::max<std::int64_t>(columnCount, row.isArray() ? row.toArray().size() : 1);
    const std::int64_t rowCount =
        std::max<std::int64_t>(rows.size() + (headers.isEmpty() ? 0 : 1), 1);
    // Checked while the counts are still 64-bit, before they are narrowed for the sheet and any
    // cell is filled.
    if (const auto problem = spreadsheetSizeProblem(
            rowCount, columnCount, QStringLiteral("these headers and rows need %1 rows and %2 "
                                                  "columns.")))
        return {false, *problem};

    auto sheet = std::make_unique<core::Spreadsheet>(core::ContentId::generate(), title);
    sheet->setRowCount(std::uint32_t(rowCount));
    sheet->setColumnCount(std::uint32_t(columnCount));
    int row = 0;
    if (!headers.isEmpty()) {
        for (int column = 0; column < headers.size(); ++column)
            sheet->setCellText(0, column, scalarText(headers.at(column)).trimmed());
        row = 1;
    }
    for (const QJsonValue value : rows) {
        // Wraps a lone value in an array, matching the way it was counted above, so one loop fills
        // both forms.
        const QJsonArray cells = value.isArray() ? value.toArray() : QJsonArray{value};
        for (int column = 0; column < cells.size(); ++column)
            sheet->setCellText(row, column, scalarText(cells.at(column)).trimmed());
        ++row;
    }
    // Refused before it is added: the save would refuse it anyway, and this says why.
    if (const auto problem = spreadsheetFileProblem(*sheet))
        return {false, QStringLiteral("Nothing was created: %1").arg(*problem)};
    core::Project& project = *workspace.project();
    // Ownership of the sheet passes to the command here. On the earlier returns the unique_ptr
    // still holds it and simply frees it.
    workspace.undoStack().push(
        std::make_unique<core::AddObjectCommand>(&project, std::move(sheet)));
    return {true, QStringLiteral("Created the spreadsheet '%1' (%2 rows).")
                      .arg(title, QString::number(rows.size()))};
}

McpToolResult updateSpreadsheetTool(Workspace& workspace, const QJsonObject& arguments)
{
    const QString title = textArgument(arguments, QLatin1String("spreadsheet"));
    if (title.isEmpty())
        return {false, QStringLiteral("update_spreadsheet needs \"spreadsheet\" (its title).")};
    QString error;
    auto* sheet =
        resolveUniqueByTitle<core::Spreadsheet>(workspace, spreadsheetWord, title, true, error);
    if (!sheet)
        return {false, error};
    const QJsonObject cells = arguments.value(QLatin1String("cells")).toObject();
    if (cells.isEmpty())
        return {false, QStringLiteral("\"cells\" must map at least one A1-style address to a "
                                      "value (e.g. {\"B2\": \"=SUM(B3:B9)\"}).")};
    std::vector<CellEdit> edits;
    // All edits are parsed before the first push, so a bad address is reported while the sheet is
    // still unchanged.
    if (!cellsFromArguments(*sheet, cells, edits, error))
        return {false, error};

    for (const CellEdit& edit : edits)
        workspace.undoStack().push(std::make_unique<core::SetSpreadsheetCellCommand>(
            sheet, edit.row, edit.column, edit.text));
    // A failed call is undone whole, so the sheet stays as it was.
    if (const auto problem = spreadsheetFileProblem(*sheet))
        return {false, QStringLiteral("No cell was set: %1").arg(*problem)};
    // Evaluated only after all the edits are in, so formulas see each other's new inputs. Setting
    // A1 to 2 and A2 to =A1*3 in one call computes A2 from the new 2, whichever cell was written
    // first.
    QStringList formulas;
    for (const CellEdit& edit : edits)
        if (edit.text.startsWith(QLatin1Char('=')))
            formulas.append(QStringLiteral("%1 = %2").arg(
                edit.address, core::evaluateCell(*sheet, edit.row, edit.column)));
    QString text = QStringLiteral("Set %1 cell(s) in '%2'.")
                       .arg(QString::number(edits.size()), sheet->title());
    if (!formulas.isEmpty())
        text += QStringLiteral(" Formulas evaluate to: %1.")
                    .arg(formulas.join(QStringLiteral("; ")));
    return {true, text};
}

} // namespace ks::app::datatools
