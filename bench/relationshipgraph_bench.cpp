// "Save Image…" of the relationship graph, offscreen, for graphs of 101 and 400 entities, each
// linked to the next, on their circle (the larger ones drawn smaller, to the picture's
// largest size). A row's time is how long the window's thread is held from the menu's entry
// until it gets back to its event loop; the counter "written_ms" is the time until the
// picture is on disk and the panel has said so.

#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/boards/relationshipgraphpanel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Measures the image export by driving the real panel without a person at the screen. A workspace
// of entities linked in a ring is shown in the panel, whose hooks stand in for the menu, the file
// dialog and the message boxes. Each round sends a context-menu event, takes the time until that
// call returns, then turns the event loop until a flag says that the save has ended. The
// application object must exist before any widget, so both main and the benchmark ask for it here.
QApplication& application()
{
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static.
    static int argc = 1;
    static char name[] = "relationshipgraph_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

std::unique_ptr<ks::app::Workspace> linkedEntities(int count)
{
    auto workspace = std::make_unique<ks::app::Workspace>();
    const ks::core::ContentId people = ks::core::ContentId::generate();
    ks::core::Category category(people, QStringLiteral("People"));
    category.addField(ks::core::FieldDefinition(QStringLiteral("mentor"), QStringLiteral("Mentor"),
                                                ks::core::FieldType::Reference));
    workspace->project()->taxonomy().addCategory(std::move(category));
    std::vector<ks::core::ContentId> ids;
    // The ids are made first because each entity refers to the next, which does not exist yet when
    // its value is set.
    for (int i = 0; i < count; ++i)
        ids.push_back(ks::core::ContentId::generate());
    for (int i = 0; i < count; ++i) {
        auto entity = std::make_unique<ks::core::Entity>(ids[std::size_t(i)], people,
                                                         QStringLiteral("Townsfolk %1").arg(i));
        // The remainder closes the ring: with 101 entities, number 100 points to (100 + 1) % 101 =
        // 0.
        entity->setValue(QStringLiteral("mentor"), ids[std::size_t((i + 1) % count)].toString());
        workspace->project()->addObject(std::move(entity));
    }
    return workspace;
}

void BM_GraphImageSaved(benchmark::State& state)
{
    application();
    // Declared before the panel, which gets a plain pointer to it, so that it is destroyed after
    // the panel.
    const auto workspace = linkedEntities(int(state.range(0)));
    QTemporaryDir folder;
    ks::desktop::RelationshipGraphPanel panel;
    bool written = false;
    ks::desktop::RelationshipGraphHooks hooks;
    // Picks the entry by its exact text in place of a person; the text must match the panel's, or
    // nothing is triggered and the wait below has no save to end it.
    hooks.runMenu = [](QMenu& menu, const QPoint&) {
        for (QAction* action : menu.actions())
            if (action->text() == QStringLiteral("Save Image…"))
                action->trigger();
    };
    const QString path = folder.filePath(QStringLiteral("graph.png"));
    hooks.saveFile = [&path](QWidget*, const QString&, const QString&) { return path; };
    // A warning sets the flag too, so a save that ends in one does not leave the round waiting.
    hooks.warn = [&written](QWidget*, const QString&, const QString&) { written = true; };
    hooks.inform = [](QWidget*, const QString&, const QString&) {};
    panel.setHooks(hooks);
    QObject::connect(&panel, &ks::desktop::RelationshipGraphPanel::statusMessage,
                     [&written](const QString& text) {
                         if (text.startsWith(QStringLiteral("Saved ")))
                             written = true;
                     });
    panel.resize(900, 700);
    panel.show();
    panel.setSession(workspace.get());
    // Handles the events that showing and filling the panel left queued, before the first round is
    // timed.
    QCoreApplication::processEvents();
    auto* view = panel.findChild<QGraphicsView*>();
    double writtenMs = 0;
    for (auto _ : state) {
        // Cleared in each round, or the wait would end at once on the previous round's flag.
        written = false;
        QElapsedTimer clock;
        clock.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        // sendEvent returns only after the handlers have run, the triggered action among them, so
        // the clock reads how long this thread was held.
        QApplication::sendEvent(view->viewport(), &event);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        // The rest of the save is reported through this thread's event loop, which has to be
        // turned here for the flag to change.
        while (!written)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The clock was not restarted, so this includes the held time: 30 ms held and 170 ms of
        // waiting add 200.
        writtenMs += double(clock.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["written_ms"] =
        benchmark::Counter(writtenMs / double(state.iterations()));
}

// Manual time makes the reported figure the one given to SetIterationTime, without the wait.
BENCHMARK(BM_GraphImageSaved)
    ->Arg(101)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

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
