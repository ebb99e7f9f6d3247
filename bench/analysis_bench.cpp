// What one keystroke costs the analysis panels: while the writer types, the window refreshes
// the statistics, goals, pacing and point-of-view panels, each over the whole manuscript.
// Measured on the generated project of 1,000 and 10,000 objects: each service counting every
// text afresh, and a keystroke as the panels see it, one document's text changed and the four
// refreshes reading their shared document figures.

#include "app/text/documentfigures.h"
#include "app/text/manuscriptanalysis.h"
#include "app/text/readability.h"
#include "app/world/manuscriptstats.h"
#include "bench/benchproject.h"
#include "core/document.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

ks::core::Project& projectOf(int objects)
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

// Statistics (counts, readability, coverage), goals (counts again), pacing and point of view,
// after the writer typed one more letter into one document.
void keystroke(benchmark::State& state)
{
    auto& project = projectOf(int(state.range(0)));
    ks::core::Document* typedInto = nullptr;
    for (const auto& [id, object] : project.objects())
        if (object->kind() == ks::core::ObjectKind::Document)
            typedInto = static_cast<ks::core::Document*>(object.get());
    const QString original = typedInto->body();
    // The panels counted everything once when the project opened; the editor's commit names
    // the one document it wrote.
    ks::app::DocumentFigures figures = ks::app::DocumentFigures::of(project);
    const std::vector<ks::core::ContentId> changed{typedInto->id()};
    QString text = original;
    for (auto _ : state) {
        text += u'x';
        typedInto->setBody(text);
        figures.follow(project, changed);
        benchmark::DoNotOptimize(ks::app::computeManuscriptStats(figures.totals()));
        benchmark::DoNotOptimize(ks::app::manuscriptReadability(figures.totals()));
        benchmark::DoNotOptimize(ks::app::worldCoverage(project));
        benchmark::DoNotOptimize(ks::app::computeManuscriptStats(figures.totals()));
        benchmark::DoNotOptimize(ks::app::manuscriptScenes(project, figures));
        benchmark::DoNotOptimize(ks::app::pointOfViewBalance(figures.totals()));
    }
    typedInto->setBody(original);
}

} // namespace

BENCHMARK(manuscriptStats)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(readability)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(scenesAndPointsOfView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(keystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
