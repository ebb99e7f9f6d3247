// The corkboard making the cards of a board of 100 to 5,000 scenes, offscreen: once as a
// widget per card in the flow layout and once as rows of the painted list. A row's time is
// how long the window's thread is held from the refresh until the panel has laid the cards
// out, the previous cards are gone and the panel has painted. The second series drags the
// panel's width back and forth, as a writer resizing the dock does, over a board already made.
// The widget cards are kept for boards up to the size where a refresh stays well inside the
// tenth of a second a click may take (CorkboardPanel::defaultWidgetCardLimit).

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/boards/corkboardpanel.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "corkboard_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

void drain()
{
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

std::unique_ptr<ks::app::Workspace> boardOf(int scenes)
{
    auto workspace = std::make_unique<ks::app::Workspace>();
    for (int i = 0; i < scenes; ++i) {
        auto scene = std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose,
            QStringLiteral("Scene %1").arg(i));
        scene->setSortIndex(i);
        scene->setSynopsis(QStringLiteral("The harbour at night; a boat comes back."));
        scene->setStatus(QStringLiteral("Draft"));
        workspace->project()->addObject(std::move(scene));
    }
    return workspace;
}

// range(0): scenes on the board; range(1): 1 for a widget per card, 0 for the painted list.
void BM_CorkboardMakesTheCards(benchmark::State& state)
{
    application();
    const auto workspace = boardOf(int(state.range(0)));
    ks::desktop::CorkboardPanel panel;
    panel.setWidgetCardLimit(state.range(1) ? INT_MAX : 0);
    panel.resize(900, 700);
    panel.show();
    panel.setSession(workspace.get());
    drain();
    for (auto _ : state) {
        panel.refresh();
        drain();
        panel.repaint();
    }
    state.SetLabel(state.range(1) ? "widgets" : "painted");
}

// range(0): scenes on the board, shown as a widget per card.
void BM_CorkboardWidgetCardsFollowAResize(benchmark::State& state)
{
    application();
    const auto workspace = boardOf(int(state.range(0)));
    ks::desktop::CorkboardPanel panel;
    panel.setWidgetCardLimit(INT_MAX);
    panel.resize(900, 700);
    panel.show();
    panel.setSession(workspace.get());
    drain();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        panel.resize(wide ? 1200 : 700, 700);
        drain();
        panel.repaint();
    }
}

void sizes(benchmark::internal::Benchmark* bench)
{
    for (int scenes : {100, 250, 500, 1000, 2000, 5000})
        for (int widgets : {1, 0})
            bench->Args({scenes, widgets});
}

BENCHMARK(BM_CorkboardMakesTheCards)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorkboardWidgetCardsFollowAResize)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    application();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
