// Undo stack throughput: pushing, undoing and redoing many small Set commands.

#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"

#include <benchmark/benchmark.h>

namespace {

// Times a long run of small commands on a single object, pushed, then all undone, then all redone,
// with a fresh project and stack in each round.
void pushUndoRedo(benchmark::State& state)
{
    const auto steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ks::core::Project project;
        ks::core::UndoStack stack;
        auto* object = project.addObject(std::make_unique<ks::core::ContentObject>(
            ks::core::ContentId::generate(), ks::core::ObjectKind::Document));
        // The value alternates, so each command sets the opposite of the one before.
        for (int i = 0; i < steps; ++i)
            stack.push(std::make_unique<ks::core::SetAiExclusionCommand>(object, i % 2 == 0));
        for (int i = 0; i < steps; ++i)
            stack.undo();
        for (int i = 0; i < steps; ++i)
            stack.redo();
        benchmark::DoNotOptimize(stack.count());
    }
    // Three passes: 100,000 steps count as 300,000 items a round.
    state.SetItemsProcessed(state.iterations() * steps * 3);
}

BENCHMARK(pushUndoRedo)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
