// Recalculating a large sheet: 50,000 numbers and 50,000 formulas (sums over ranges and a
// chain of references through the whole formula column). Reports cells per second; a full
// recalculation should take well under a second.

#include "app/storage/spreadsheetfile.h"
#include "core/formula.h"
#include "core/spreadsheet.h"

#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using ks::core::ContentId;
using ks::core::Spreadsheet;

constexpr int rows = 50000;

// Column A holds numbers. In column B even rows sum the next ten numbers of column A; odd
// rows add the sum beside them to half of the odd row above, a chain as long as the sheet.
std::unique_ptr<Spreadsheet> largeSheet()
{
    auto sheet = std::make_unique<Spreadsheet>(ContentId::generate(), QStringLiteral("Bench"));
    std::vector<ks::core::SpreadsheetCell> cells;
    cells.reserve(2 * rows);
    for (int row = 0; row < rows; ++row)
        cells.push_back({row, 0, QString::number(row % 97 + 0.25)});
    for (int row = 0; row < rows; ++row) {
        const int number = row + 1; // A1 row number of this row
        QString formula;
        if (row % 2 == 0)
            formula = QStringLiteral("=SUM(A%1:A%2)").arg(number).arg(number + 9);
        else if (row == 1)
            formula = QStringLiteral("=B1");
        else
            formula = QStringLiteral("=B%1+B%2*0.5").arg(number - 1).arg(number - 2);
        cells.push_back({row, 1, formula});
    }
    sheet->setCells(std::move(cells));
    return sheet;
}

void BM_FullRecalculation(benchmark::State& state)
{
    const auto sheet = largeSheet();
    for (auto _ : state) {
        ks::core::FormulaContext context(*sheet);
        for (const auto& cell : sheet->cells())
            benchmark::DoNotOptimize(context.displayText(cell.row, cell.column));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(sheet->cells().size()));
    state.counters["cells"] = double(sheet->cells().size());
}
BENCHMARK(BM_FullRecalculation)->Unit(benchmark::kMillisecond);

// One cell on its own, as a view asks for it: a sum over ten cells.
void BM_EvaluateOneSumCell(benchmark::State& state)
{
    const auto sheet = largeSheet();
    int row = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ks::core::evaluateCell(*sheet, row, 1));
        row = (row + 2) % rows;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateOneSumCell);

// A range of four million cells over the sheet visits only the cells it holds.
void BM_HugeRange(benchmark::State& state)
{
    auto sheet = largeSheet();
    sheet->setCellText(0, 5, QStringLiteral("=SUM(A1:D1000000)"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ks::core::evaluateCell(*sheet, 0, 5));
}
BENCHMARK(BM_HugeRange)->Unit(benchmark::kMillisecond);

void BM_LoadSheet(benchmark::State& state)
{
    const auto sheet = largeSheet();
    QJsonObject json;
    ks::app::spreadsheetToJson(*sheet, json);
    for (auto _ : state)
        benchmark::DoNotOptimize(ks::app::spreadsheetFromJson(sheet->id(), json));
    state.SetItemsProcessed(state.iterations() * std::int64_t(sheet->cells().size()));
}
BENCHMARK(BM_LoadSheet)->Unit(benchmark::kMillisecond);

} // namespace
