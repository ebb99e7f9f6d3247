// The desktop program on the generated project of 1,000, 10,000 and 100,000 objects, driven
// offscreen through its real window:
// - open: from asking the window to open the project folder until the window is usable (the
//   project is in every view, the posted work is done and the window has painted), beside
//   the workspace's own open of the same folder, which it is judged by; and, for the same
//   open, the longest stretch in which the window did not get back to its event loop (no
//   repaint, no key, no timer), reported as the row's time;
// - keystroke: one letter typed into a scene in the editor, with everything the window does
//   for it before the next turn of the event loop is idle (the editor, the word count, the
//   analysis panels and any other view that follows the typing); once as the window opens,
//   once with the statistics panel in front;
// - the statistics panel brought to the front for the first time after the project opened.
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
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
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

// The longest time between two turns of the event loop while it lives: a timer due every
// millisecond notes how long it waited beyond that.
class LongestStretch
{
public:
    LongestStretch()
    {
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(1);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        ticker_.start();
    }
    double milliseconds()
    {
        tick();
        return double(longest_) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Opens the folder the way the writer does (the window reads it in the background) and runs
// the event loop until the project is in the window and the window has settled.
bool openAsTheWriterDoes(ks::desktop::MainWindow& window, const QString& folder)
{
    ks::desktop::LifecycleController& lifecycle = window.lifecycle();
    if (!window.startOpeningProjectFromPath(folder))
        return false;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!lifecycle.isOpeningProject())
            loop.quit();
    });
    poll.start();
    loop.exec();
    settle(window);
    return window.workspace().folderPath() == QDir::cleanPath(folder);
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
        if (!openAsTheWriterDoes(*window, folder)) {
            state.SkipWithError("the window did not open the project");
            return;
        }
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// The same open; the row's time is the longest the window went without getting back to its
// event loop.
void desktopOpenBlocked(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    for (auto _ : state) {
        auto window = makeWindow();
        settle(*window);
        double blocked = 0;
        {
            LongestStretch stretch;
            if (!openAsTheWriterDoes(*window, folder)) {
                state.SkipWithError("the window did not open the project");
                return;
            }
            blocked = stretch.milliseconds();
        }
        state.SetIterationTime(blocked / 1000.0);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Typing, with the analysis panel given by name brought to the front first (none: the window
// as it opens, with Style in front of the bottom area).
void typeIntoAScene(benchmark::State& state, const char* frontDock)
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

// The first time the statistics panel comes to the front after the project opened: until
// it shows the project's figures and the window has painted.
void statisticsFirstShown(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = makeWindow();
        if (!window->openProjectFromPath(folder)) {
            state.SkipWithError("the window did not open the project");
            return;
        }
        settle(*window);
        state.ResumeTiming();
        window->dockManager().raiseDock(u"Statistics"_s);
        settle(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(workspaceOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(desktopOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(desktopOpenBlocked)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(keystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(statisticsFirstShown)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(keystrokeStatisticsShown)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(50);
