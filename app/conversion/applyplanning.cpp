// Applying a conversion's spreadsheets (tables found by the AI and CSV/TSV files), tasks and
// plot threads.

#include "app/conversion/conversionapplier.h"

#include "app/conversion/fileclassification.h"
#include "app/storage/spreadsheetfile.h"
#include "app/world/delimitedtext.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/task.h"

#include <QDate>
#include <QUuid>

namespace ks::app {

// Makes spreadsheets from the proposal's tables, then from delimited files. Both pass two checks,
// one on the size before a sheet is built and one on the finished sheet. A table that fails either
// is reported and skipped, and the rest go on.
void ConversionApplier::applySpreadsheets()
{
    for (const ProposedTable& table : proposal.tables) {
        // The widest line sets the width, so no cell is cut off: 3 headers and a row of 5 cells
        // give 5 columns.
        qsizetype columns = table.headers.size();
        for (const QStringList& row : table.rows)
            columns = std::max(columns, row.size());
        // The headers take up a row of their own: 4 rows below headers make 5, and without headers
        // they stay 4.
        const qsizetype rows =
            static_cast<qsizetype>(table.rows.size()) + (table.headers.isEmpty() ? 0 : 1);
        // Checked on the counts alone, before any cell is written and before the counts are
        // narrowed to 32 bits below.
        if (const auto problem = spreadsheetSizeProblem(
                rows, columns, QStringLiteral("the table holds %1 rows and %2 columns."))) {
            skip(QStringLiteral("The table '%1' was not made a spreadsheet. %2")
                     .arg(table.title, *problem));
            continue;
        }

        auto sheet = std::make_unique<core::Spreadsheet>(core::ContentId::generate(), table.title);
        // A sheet gets at least one column and one row, so a table with neither headers nor rows
        // becomes a sheet of 1 by 1.
        sheet->setColumnCount(static_cast<std::uint32_t>(std::max<qsizetype>(1, columns)));
        sheet->setRowCount(static_cast<std::uint32_t>(std::max<qsizetype>(1, rows)));
        int row = 0;
        if (!table.headers.isEmpty()) {
            for (int column = 0; column < table.headers.size(); ++column)
                sheet->setCellText(row, column, table.headers.at(column));
            ++row;
        }
        for (const QStringList& cells : table.rows) {
            // Empty cells are not written, but the column and row still count on, so the cells
            // after them keep their places.
            for (int column = 0; column < cells.size(); ++column)
                if (!cells.at(column).isEmpty())
                    sheet->setCellText(row, column, cells.at(column));
            ++row;
        }
        // This check takes the filled sheet, so it cannot be made earlier. On failure the sheet is
        // dropped before addObject sees it.
        if (const auto problem = spreadsheetFileProblem(*sheet)) {
            skip(QStringLiteral("The table '%1' was not made a spreadsheet. %2")
                     .arg(table.title, *problem));
            continue;
        }
        addObject(std::move(sheet));
        ++report.spreadsheets;
    }

    for (const QString& path : proposal.tableFiles) {
        const QString text = readSourceText(path);
        if (text.trimmed().isEmpty()) {
            skip(QStringLiteral("'%1' could not be read; the spreadsheet import was skipped.")
                     .arg(path));
            continue;
        }
        // Only the .tsv extension selects the tab; any other file is split at commas.
        const QChar separator = path.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive)
                                    ? QLatin1Char('\t')
                                    : QLatin1Char(',');
        core::SpreadsheetGrid data = parseDelimitedText(text, separator);
        if (const auto problem = spreadsheetSizeProblem(
                data.rowCount, data.columnCount,
                QStringLiteral("the file holds %1 rows and %2 columns."))) {
            skip(QStringLiteral("'%1' was not imported. %2").arg(path, *problem));
            continue;
        }
        auto sheet = std::make_unique<core::Spreadsheet>(core::ContentId::generate(),
                                                         titleFromFileName(path));
        sheet->setColumnCount(std::max<std::uint32_t>(1, data.columnCount));
        sheet->setRowCount(std::max<std::uint32_t>(1, data.rowCount));
        // The cells are moved out of data last, after its row and column counts have been read.
        sheet->setCells(std::move(data.cells));
        if (const auto problem = spreadsheetFileProblem(*sheet)) {
            skip(QStringLiteral("'%1' was not imported. %2").arg(path, *problem));
            continue;
        }
        addObject(std::move(sheet));
        ++report.spreadsheets;
    }
}

// Creates one task for each proposal. A due date that cannot be read costs only the date: the
// problem is reported and the task is added without it.
void ConversionApplier::applyTasks()
{
    for (const ProposedTask& proposed : proposal.tasks) {
        auto task = std::make_unique<core::Task>(core::ContentId::generate(), proposed.title);
        task->setDone(proposed.done);
        if (!proposed.due.trimmed().isEmpty()) {
            // Only the ISO form is understood, year first, then month and day. A date written in
            // words gives an invalid QDate and ends in the message below.
            const QDate due = QDate::fromString(proposed.due.trimmed(), Qt::ISODate);
            if (due.isValid())
                task->setDueDate(due);
            else
                skip(QStringLiteral("Task '%1': due date '%2' was not understood and was left "
                                    "unset.")
                         .arg(proposed.title, proposed.due));
        }
        addObject(std::move(task));
        ++report.tasks;
    }
}

// Appends the proposed plot threads to the project's own. The command takes the whole list, so the
// existing threads are copied first and all additions go into one command. An empty proposal
// returns early and queues nothing.
void ConversionApplier::applyPlotThreads()
{
    if (proposal.plotThreads.empty())
        return;
    std::vector<core::PlotThread> threads = project.plotThreads();
    const QStringList palette = plotThreadPalette();
    for (const auto& [name, description] : proposal.plotThreads) {
        core::PlotThread thread;
        // Each thread gets a fresh random id, so two threads with the same name stay distinct.
        thread.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        thread.name = name;
        thread.description = description;
        // The list grows with each thread, so the colors move on through the palette and start
        // again at its end. With 7 threads present and a palette of 8, the next two get the colors
        // at 7 and 0. The palette must not be empty, as its size is the divisor.
        thread.color = palette.at(static_cast<qsizetype>(threads.size() % palette.size()));
        threads.push_back(std::move(thread));
        ++report.plotThreads;
    }
    commands.push_back(std::make_unique<core::SetPlotThreadsCommand>(&project, std::move(threads)));
}

} // namespace ks::app
