// What one keystroke costs the analysis panels: while the writer types, the window refreshes
// the statistics, goals, pacing and point-of-view panels, and each of them reads the whole
// manuscript. Measured on the generated project of 1,000 and 10,000 objects, each service
// alone and the four panels' work together.

#include "app/text/manuscriptanalysis.h"
#include "app/text/readability.h"
#include "app/world/manuscriptstats.h"
#include "bench/benchproject.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

const ks::core::Project& projectOf(int objects)
{
    static std::map<int, std::unique_ptr<ks::core::Project>> projects;
    auto& slot = projects[objects];
    if (!slot)
        slot = ks::bench::generateBenchProject(objects);
    return *slot;
}

void manuscriptStats(benchmark::State& state)
{
    const auto& project = projectOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ks::app::computeManuscriptStats(project));
}

void readability(benchmark::State& state)
{
    const auto& project = projectOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ks::app::manuscriptReadability(project));
}

void scenesAndPointsOfView(benchmark::State& state)
{
    const auto& project = projectOf(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ks::app::manuscriptScenes(project));
        benchmark::DoNotOptimize(ks::app::pointOfViewBalance(project));
    }
}

// Statistics (counts, readability, coverage), goals (counts again), pacing and point of view.
void keystroke(benchmark::State& state)
{
    const auto& project = projectOf(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ks::app::computeManuscriptStats(project));
        benchmark::DoNotOptimize(ks::app::manuscriptReadability(project));
        benchmark::DoNotOptimize(ks::app::worldCoverage(project));
        benchmark::DoNotOptimize(ks::app::computeManuscriptStats(project));
        benchmark::DoNotOptimize(ks::app::manuscriptScenes(project));
        benchmark::DoNotOptimize(ks::app::pointOfViewBalance(project));
    }
}

} // namespace

BENCHMARK(manuscriptStats)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(readability)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(scenesAndPointsOfView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(keystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
