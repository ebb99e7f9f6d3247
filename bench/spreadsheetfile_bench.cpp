// A large spreadsheet's object file: 300,000 rows of 10 short cells (three million cells, as a
// 23 MB CSV makes them), written, read back, and checked before an import keeps it. The file
// must stay well below what a load reads (256 MB); the counter "fileMB" says how far below.

#include "app/storage/objectfiles.h"
#include "app/storage/spreadsheetfile.h"
#include "core/spreadsheet.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace ks;

constexpr int rows = 300000;
constexpr int columns = 10;

std::unique_ptr<core::Spreadsheet> largeSheet()
{
    auto sheet = std::make_unique<core::Spreadsheet>(core::ContentId::generate(), u"Big"_qs);
    std::vector<core::SpreadsheetCell> cells;
    cells.reserve(std::size_t(rows) * columns);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            cells.push_back({row, column, QString::number(row * 31 + column * 7)});
    sheet->setRowCount(rows);
    sheet->setColumnCount(columns);
    sheet->setCells(std::move(cells));
    return sheet;
}

void BM_WriteLargeSheet(benchmark::State& state)
{
    const auto sheet = largeSheet();
    qsizetype size = 0;
    for (auto _ : state)
        size = app::objectFileBytes(*sheet).size();
    state.counters["fileMB"] = double(size) / (1024 * 1024);
}
BENCHMARK(BM_WriteLargeSheet)->Unit(benchmark::kMillisecond);

void BM_ReadLargeSheet(benchmark::State& state)
{
    const auto sheet = largeSheet();
    const QByteArray bytes = app::objectFileBytes(*sheet);
    for (auto _ : state) {
        const auto json = app::jsonObjectFromBytes(bytes);
        benchmark::DoNotOptimize(app::spreadsheetFromJson(sheet->id(), *json));
    }
}
BENCHMARK(BM_ReadLargeSheet)->Unit(benchmark::kMillisecond);

void BM_CheckLargeSheetBeforeKeepingIt(benchmark::State& state)
{
    const auto sheet = largeSheet();
    for (auto _ : state)
        benchmark::DoNotOptimize(app::spreadsheetFileProblem(*sheet));
}
BENCHMARK(BM_CheckLargeSheetBeforeKeepingIt)->Unit(benchmark::kMillisecond);

} // namespace
