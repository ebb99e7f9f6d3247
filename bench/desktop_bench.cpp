// The desktop program on the generated project of 1,000, 10,000 and 100,000 objects, driven
// offscreen through its real window:
// - open: from asking the window to open the project folder until the window is usable (the
//   project is in every view, the posted work is done and the window has painted), beside
//   the workspace's own open of the same folder, which it is judged by;
// - keystroke: one letter typed into a scene in the editor, with everything the window does
//   for it before the next turn of the event loop is idle (the editor, the word count, the
//   analysis panels and any other view that follows the typing); once as the window opens,
//   once with the statistics panel in front, and once more with each letter written into the
//   stored document as a save does, which the panels that count stored texts follow;
// - the statistics panel brought to the front for the first time after the project opened:
//   the main thread's time until it shows, and until its figures, counted on a worker thread
//   for a large project, are in it.
// The settings are kept in memory and the data folders moved into a temporary folder, so a
// run never touches the person's own.

#include "app/storage/settings.h"
#include "app/storage/workspace.h"
#include "bench/benchproject.h"
#include "core/document.h"
#include "core/project.h"
#include "tests/support/memorysettings.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "app/text/manuscriptfigures.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>

namespace {

using namespace Qt::StringLiterals;
using ks::bench::BenchFolder;

// The application, made once, with every per-user folder inside a temporary one. It is never
// destroyed: at exit Qt's own globals may already be gone.
QApplication& application()
{
    static QTemporaryDir home;
    static int argc = 1;
    static char name[] = "desktop_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        const QByteArray root = home.path().toLocal8Bit();
        ::setenv("HOME", root.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QStandardPaths::setTestModeEnabled(true);
        auto* made = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(u"KestrineBench"_s);
        QCoreApplication::setApplicationName(u"KestrineBench"_s);
        return made;
    }();
    return *app;
}

std::unique_ptr<ks::desktop::MainWindow> makeWindow()
{
    application();
    auto window = std::make_unique<ks::desktop::MainWindow>(std::make_unique<ks::test::MemorySettings>());
    window->prompts().question = [](const QString&, const QString&) { return true; };
    window->prompts().warning = [](const QString&, const QString&) {};
    window->prompts().information = [](const QString&, const QString&) {};
    window->resize(1400, 900);
    window->show();
    return window;
}

// Until nothing is posted any more, and the window has painted what it shows.
void settle(ks::desktop::MainWindow& window)
{
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!QCoreApplication::instance()->eventDispatcher()->processEvents(
                QEventLoop::AllEvents))
            break;
    }
    benchmark::DoNotOptimize(window.grab());
}

const QString& folderOrSkip(benchmark::State& state)
{
    const QString& folder = BenchFolder::of(int(state.range(0))).folder;
    if (folder.isEmpty())
        state.SkipWithError("could not write the project");
    return folder;
}

// The yardstick: the workspace alone opening the same folder.
void workspaceOpen(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    for (auto _ : state) {
        auto opened = ks::app::Workspace::open(folder);
        if (!opened) {
            state.SkipWithError(opened.error().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(opened->get());
    }
}

void desktopOpen(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = makeWindow();
        settle(*window);
        state.ResumeTiming();
        if (!window->openProjectFromPath(folder)) {
            state.SkipWithError("the window did not open the project");
            return;
        }
        settle(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// Typing, with the analysis panel given by name brought to the front first (none: the window
// as it opens, with Style in front of the bottom area). With commit, every letter is also
// written into the stored document, as before a save, and the window told of the save: the
// panels that count the stored texts follow.
void typeIntoAScene(benchmark::State& state, const char* frontDock, bool commit = false)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    auto window = makeWindow();
    if (!window->openProjectFromPath(folder)) {
        state.SkipWithError("the window did not open the project");
        return;
    }
    settle(*window);
    if (frontDock) {
        window->dockManager().raiseDock(QString::fromLatin1(frontDock));
        settle(*window);
    }
    // A scene in the middle of the manuscript.
    ks::core::ContentId scene;
    int seen = 0;
    const ks::core::Project& project = *window->workspace().project();
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != ks::core::ObjectKind::Document)
            continue;
        if (seen++ == int(state.range(0)) / 4) {
            scene = id;
            break;
        }
    }
    window->openObject(scene);
    settle(*window);
    ks::desktop::DocumentEditor* editor = window->panels().editor;
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    settle(*window);
    for (auto _ : state) {
        QTest::keyClick(editor, Qt::Key_X);
        if (commit) {
            editor->commitToDocument();
            window->session().noteSaved();
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void keystroke(benchmark::State& state)
{
    typeIntoAScene(state, nullptr);
}

void keystrokeStatisticsShown(benchmark::State& state)
{
    typeIntoAScene(state, "Statistics");
}

void commitStatisticsShown(benchmark::State& state)
{
    typeIntoAScene(state, "Statistics", true);
}

// CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The first time the statistics panel comes to the front after the project opened: until it
// shows (its figures, or the placeholder while they are counted on a worker thread) and the
// window has painted, then until the counted figures are in the panel. The counters give the
// main thread's CPU time and the wall time to each point; the time measured is that of the
// main thread until the counts arrived.
void statisticsFirstShown(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    double shownCpu = 0;
    double shownWall = 0;
    double countedCpu = 0;
    double countedWall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = makeWindow();
        if (!window->openProjectFromPath(folder)) {
            state.SkipWithError("the window did not open the project");
            return;
        }
        settle(*window);
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        window->dockManager().raiseDock(u"Statistics"_s);
        settle(*window);
        shownCpu += threadCpuMs() - cpu;
        shownWall += double(wall.nsecsElapsed()) / 1e6;
        while (window->panels().figures->isCounting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settle(*window);
        const double mainThread = threadCpuMs() - cpu;
        countedCpu += mainThread;
        countedWall += double(wall.nsecsElapsed()) / 1e6;
        state.SetIterationTime(mainThread / 1e3);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    const auto average = [&state](double total) {
        return benchmark::Counter(total / double(state.iterations()));
    };
    state.counters["shownCpuMs"] = average(shownCpu);
    state.counters["shownWallMs"] = average(shownWall);
    state.counters["countedCpuMs"] = average(countedCpu);
    state.counters["countedWallMs"] = average(countedWall);
}

} // namespace

BENCHMARK(workspaceOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(desktopOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(keystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(statisticsFirstShown)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(keystrokeStatisticsShown)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(commitStatisticsShown)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(50);
