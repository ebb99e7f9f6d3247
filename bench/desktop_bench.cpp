// The desktop program on the generated project of 1,000, 10,000 and 100,000 objects, driven
// offscreen through its real window:
// - open: from asking the window to open the project folder until the window is usable (the
//   project is in every view, the posted work is done and the window has painted), beside
//   the workspace's own open of the same folder, which it is judged by; and, for the same
//   open, the longest stretch in which the window did not get back to its event loop (no
//   repaint, no key, no timer), reported as the row's time; and that longest stretch again
//   until the window has also done what it goes on doing by itself after an open; with the
//   memory the process then holds, and the most it held meanwhile;
// - keystroke: one letter typed into a scene in the editor, with everything the window does
//   for it before the next turn of the event loop is idle (the editor, the word count, the
//   analysis panels and any other view that follows the typing); once as the window opens,
//   once with the statistics panel in front, and once more with each letter written into the
//   stored document as a save does, which the panels that count stored texts follow; and
//   the keys of a paragraph, words and spaces, as the writer types them, once as fast as
//   they come and once at a writer's pace with all the window does for each key later;
// - one paragraph of 1 and 10 MiB: its opening, a letter typed at its start (with the longest
//   the window went without its event loop), and the time until its far end is marked;
// - Spreadsheet ▸ Data ▸ Import CSV… of a file of 22 MB (3 million cells): the longest the
//   window went without its event loop until the sheet is shown;
// - the statistics panel brought to the front for the first time after the project opened:
//   the main thread's time until it shows, and until its figures, counted on a worker thread
//   for a large project, are in it;
// - the kanban board and the media gallery on a project of 1,000 and 10,000 tasks and as many
//   pictures (each its own file in the assets folder): brought to the front for the first
//   time after the project opened, and refreshed while in front.
// - a merge of another program's change into the writer's unsaved typing, as Ctrl+S meets
//   it: the longest stretch in which the window did not get back to its event loop, from the
//   save until the merged project is read back and the window has settled;
// - Quick Open: one key typed into its search field over the open project, until the list
//   shows its first rows, cycling through typing a word letter by letter and erasing it
//   again; the first key typed into a palette opened afresh, while its texts are being
//   made, with the time to make them and the memory they take; the palette opened by its
//   action in the window, until it shows; and one scene edited while it is open (retitled,
//   its text rewritten, each undone), until it lists its rows again; and Quick Open opened
//   for the first time in a window that has just opened the project, with its first key;
//   and Enter on a query found in most objects, while its list is filled and once it is,
//   until the scene chosen is in the editor; and Ctrl+P, the query and Enter at a writer's
//   pace in a window that opened the project a moment before, as a folder and after Save As
//   into a project file, with the longest the window went without its event loop;
// - a click on an entity in the codex tree, one after another, until the Inspector shows it;
//   and on a scene in the Documents tree, until the editor shows it;
// - File ▸ Save right after File ▸ Import ▸ Plain Text brought a text of 1,000, 4,000 and
//   16,000 scenes (each an object file of its own) into an empty project, a folder and a
//   project file: the save's time until the window has settled, with the save action's own
//   and the import's as counters.
// - File ▸ Save As… of the generated project, open as a folder, into a new project file; and
//   Ctrl+S of the generated project open as a project file after one letter typed: the
//   longest the window went without getting back to its event loop until the file is
//   complete, and the clock until then.
// - another program (an agent through the server) editing the open project folder: a
//   paragraph appended to a scene, an entity's field changed, a new document in a folder, a
//   new entity, each saved by a workspace of its own on the same folder, until the window
//   has taken it in and settled; and a paragraph appended to a long chapter the writer is
//   typing in, unsaved, until Ctrl+S has merged both.
// - the first automatic check for a newer version after start-up, against an update server
//   on 127.0.0.1: the longest the window went without getting back to its event loop from the
//   check's start until its answer is in.
// The settings are kept in memory and the data folders moved into a temporary folder, so a
// run never touches the person's own.

#include "app/storage/settings.h"
#include "app/storage/workspace.h"
#include "bench/benchproject.h"
#include "bench/stallstacks.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/media.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/spreadsheetcommands.h"
#include "core/task.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "tests/support/deepchains.h"
#include "tests/support/memorysettings.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/dockmanager.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/mainwindow.h"
#include "desktop/sheets/spreadsheetpanel.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/boards/kanbanboard.h"
#include "desktop/research/mediagallerypanel.h"
#include "app/frame/updateinstall.h"
#include "desktop/frame/commandpalette.h"
#include "desktop/frame/updateflow.h"
#include "desktop/mainwindow/framecontroller.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/mainwindow/projectworkers.h"
#include "app/text/manuscriptfigures.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QListWidget>
#include <QHostAddress>
#include <QSaveFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QStatusBar>
#include <QStandardPaths>
#include <QStringView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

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
        ks::bench::useScratchHome(home.path());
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

// Until nothing is posted any more, without painting the whole window as settle() does: what
// the window repaints by itself is part of what it spends.
void drain()
{
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!QCoreApplication::instance()->eventDispatcher()->processEvents(
                QEventLoop::AllEvents))
            break;
    }
}

// Until nothing is posted any more, and the window has painted what it shows.
void settle(ks::desktop::MainWindow& window)
{
    drain();
    benchmark::DoNotOptimize(window.grab());
}

const QString& folderOrSkip(benchmark::State& state)
{
    const QString& folder = BenchFolder::of(int(state.range(0))).folder;
    if (folder.isEmpty())
        state.SkipWithError("could not write the project");
    return folder;
}

// The workspace over the folder, or nothing with the row skipped and the reason given.
std::unique_ptr<ks::app::Workspace> openOrSkip(benchmark::State& state, const QString& folder)
{
    auto opened = ks::app::Workspace::open(folder);
    if (!opened) {
        state.SkipWithError(opened.error().toStdString().c_str());
        return nullptr;
    }
    return std::move(*opened);
}

// The yardstick: the workspace alone opening the same folder.
void workspaceOpen(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    for (auto _ : state) {
        auto opened = openOrSkip(state, folder);
        if (!opened)
            return;
        benchmark::DoNotOptimize(opened.get());
    }
}

double threadCpuMs();

// The longest time between two turns of the event loop while it lives: a timer due every
// millisecond notes how long it waited beyond that.
class LongestStretch
{
public:
    // A coarser tick costs the thread less while it waits for something that takes long to
    // come.
    explicit LongestStretch(int intervalMs = 1)
    {
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(intervalMs);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        ticker_.start();
        if (stacks_)
            stacks_->watch(true);
    }
    ~LongestStretch()
    {
        if (stacks_)
            stacks_->watch(false);
    }
    double milliseconds()
    {
        tick();
        return double(longest_) / 1e6;
    }
    // The most processor time the thread spent between two turns: on a loaded machine the
    // longest stretch can be mostly time the thread waited for a processor.
    double cpuMilliseconds()
    {
        tick();
        return cpuLongest_;
    }

private:
    void tick()
    {
        if (stacks_)
            stacks_->turned();
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        const double cpu = threadCpuMs();
        cpuLongest_ = std::max(cpuLongest_, cpu - cpuLast_);
        cpuLast_ = cpu;
    }

    StallStacks* stacks_ = StallStacks::fromEnvironment();
    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    double cpuLast_ = threadCpuMs();
    double cpuLongest_ = 0;
};

// Runs the event loop until the project the window reads in the background is in the window,
// and the window has settled.
void settleOpening(ks::desktop::MainWindow& window)
{
    ks::desktop::LifecycleController& lifecycle = window.lifecycle();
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
}

// Opens the folder the way the writer does (the window reads it in the background) and runs
// the event loop until the project is in the window and the window has settled.
bool openAsTheWriterDoes(ks::desktop::MainWindow& window, const QString& folder)
{
    if (!window.startOpeningProjectFromPath(folder))
        return false;
    settleOpening(window);
    return window.workspace().folderPath() == QDir::cleanPath(folder);
}

// This process's resident set in MiB, from /proc: now, or (VmHWM) the most it has held.
double residentMiB(QByteArrayView field = "VmRSS:")
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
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
        // What the window holds once the opening's backup is written and the pages the
        // reading freed are handed back.
        window->lifecycle().waitForBackups();
        ks::desktop::projectWorkers()->waitForDone();
        state.counters["rss_MiB"] = residentMiB();
        // The most the process held so far, the opening's backup included (earlier rows are
        // of smaller projects).
        state.counters["rss_peak_MiB"] = residentMiB("VmHWM:");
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

// Opening the folder as the writer does, and what the window goes on doing by itself once the
// project is in (names, titles and figures taken a slice at a time, the workers' results taken
// in), until no worker has run for a second: longest_ms, the longest the window went without
// getting back to its event loop from the open asked for until then; in_ms, the clock until
// the project is in the window; quiet_ms, until it is quiet; cpu_ms, the main thread's time.
void openFolder(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    double longest = 0;
    double in = 0;
    double quiet = 0;
    double cpu = 0;
    for (auto _ : state) {
        auto window = makeWindow();
        settle(*window);
        QElapsedTimer wall;
        wall.start();
        const double cpuAtStart = threadCpuMs();
        std::optional<LongestStretch> stretch(std::in_place, 10);
        if (!window->startOpeningProjectFromPath(folder)) {
            state.SkipWithError("the window did not open the project");
            return;
        }
        ks::desktop::LifecycleController& lifecycle = window->lifecycle();
        while (lifecycle.isOpeningProject())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        in += double(wall.nsecsElapsed()) / 1e6;
        QElapsedTimer idle;
        idle.start();
        QTimer watch;
        QEventLoop loop;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QThreadPool::globalInstance()->activeThreadCount() > 0
                || ks::desktop::projectWorkers()->activeThreadCount() > 0)
                idle.restart();
            if (idle.hasExpired(1000) || wall.hasExpired(120000))
                loop.quit();
        });
        watch.start(10);
        loop.exec();
        longest = std::max(longest, stretch->milliseconds());
        stretch.reset();
        quiet += double(wall.nsecsElapsed() - idle.nsecsElapsed()) / 1e6;
        cpu += threadCpuMs() - cpuAtStart;
        if (window->workspace().folderPath() != QDir::cleanPath(folder)) {
            state.SkipWithError("the window did not open the project");
            return;
        }
        state.SetIterationTime(longest / 1e3);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const auto average = [&state](double total) {
        return benchmark::Counter(total / double(state.iterations()));
    };
    state.counters["longest_ms"] = longest;
    state.counters["in_ms"] = average(in);
    state.counters["quiet_ms"] = average(quiet);
    state.counters["cpu_ms"] = average(cpu);
}

// A scene in the middle of the manuscript of the generated project of that many objects.
ks::core::ContentId sceneInTheMiddle(const ks::core::Project& project, int objects,
                                     int further = 0)
{
    int seen = 0;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != ks::core::ObjectKind::Document)
            continue;
        if (seen++ == objects / 4 + further)
            return id;
    }
    return {};
}

// Typing, with the analysis panel given by name brought to the front first (none: the window
// as it opens, with Style in front of the bottom area). With commit, every letter is also
// written into the stored document, as before a save, and the window told of the save: the
// panels that count the stored texts follow.
void typeIntoAScene(benchmark::State& state, const char* frontDock, bool commit = false,
                    QStringView prose = {})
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
    window->openObject(sceneInTheMiddle(*window->workspace().project(), int(state.range(0))));
    settle(*window);
    ks::desktop::DocumentEditor* editor = window->panels().editor;
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    settle(*window);
    qsizetype next = 0;
    for (auto _ : state) {
        if (prose.isEmpty()) {
            QTest::keyClick(editor, Qt::Key_X);
        } else {
            QTest::keyClick(editor, char(prose[next].unicode()));
            next = (next + 1) % prose.size();
        }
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

// The characters both sides replace when they change the same text.
constexpr int sameTextLength = 12;

// Another program changes the document, writing its file alone (a new file renamed over the
// old one, so the cached project the folder links to stays as it was): a new title, and the
// last characters of its text replaced by `ending` when one is given.
bool changeOnDisk(const QString& folder, const ks::core::ContentId& id, const QString& title,
                  const QString& ending = {})
{
    const QString path = QDir(folder).filePath(u"objects/%1.json"_s.arg(id.toString()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    json.insert(u"title"_s, title);
    if (!ending.isEmpty())
        json.insert(u"body"_s, json.value(u"body"_s).toString().chopped(sameTextLength) + ending);
    QSaveFile rewritten(path);
    return rewritten.open(QIODevice::WriteOnly)
           && rewritten.write(QJsonDocument(json).toJson()) > 0 && rewritten.commit();
}

// The writer types a letter at the end of a scene, another program changes it, and File ▸
// Save meets that change: the two are merged (a retitle), or, where both replaced the same
// last characters, the writer keeps their own text in the resolve dialog; then the result is
// written and read back. The row's time is the longest the window went without getting back to its event loop
// meanwhile.
void saveMeetingAChange(benchmark::State& state, bool sameText)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    auto window = makeWindow();
    if (!openAsTheWriterDoes(*window, folder)) {
        state.SkipWithError("the window did not open the project");
        return;
    }
    window->lifecycle().waitForBackups();
    settle(*window);
    int dialogs = 0;
    window->prompts().runDialog = [&dialogs](QDialog&) {
        ++dialogs;
        return int(QDialog::Accepted);
    };
    int round = 0;
    double heldMs = 0;
    for (auto _ : state) {
        // Each conflict in a scene of its own, whose text both sides still share.
        const ks::core::ContentId scene = sceneInTheMiddle(
            *window->workspace().project(), int(state.range(0)), sameText ? round : 0);
        window->openObject(scene);
        settle(*window);
        ks::desktop::DocumentEditor* editor = window->panels().editor;
        QApplication::setActiveWindow(window.get());
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        if (sameText)
            for (int i = 0; i < sameTextLength; ++i)
                editor->moveCursor(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        QTest::keyClick(editor, Qt::Key_X);
        ++round;
        if (!changeOnDisk(folder, scene, u"Changed elsewhere %1"_s.arg(round),
                          sameText ? u" elsewhere %1."_s.arg(round) : QString())) {
            state.SkipWithError("could not change the project on disk");
            return;
        }
        double blocked = 0;
        QElapsedTimer held;
        held.start();
        {
            LongestStretch stretch;
            window->action(u"file.save"_s)->trigger();
            settleOpening(*window);
            blocked = stretch.milliseconds();
        }
        // How long the window stayed held (painting, its commands off) until the merged
        // project was in.
        heldMs += double(held.elapsed());
        if (window->workspace().isModified() || dialogs != (sameText ? round : 0)) {
            const std::string why =
                u"the save did not merge as expected (%1 dialogs, modified: %2; %3)"_s
                    .arg(dialogs)
                    .arg(window->workspace().isModified())
                    .arg(window->statusBar()->currentMessage())
                    .toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(blocked / 1000.0);
        // The check the program's own writes set off, before the next letter is typed.
        QTest::qWait(ks::desktop::ExternalChangesController::debounceMs + 300);
        settle(*window);
    }
    state.counters["held_ms"] = benchmark::Counter(heldMs, benchmark::Counter::kAvgIterations);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void mergeBlocked(benchmark::State& state)
{
    saveMeetingAChange(state, false);
}

void resolveBlocked(benchmark::State& state)
{
    saveMeetingAChange(state, true);
}

void keystroke(benchmark::State& state)
{
    typeIntoAScene(state, nullptr);
}

// Words and spaces, as a writer types them: each word begun is looked up among the names
// the editor offers to complete, and each word typed changes the count in the status bar.
void keystrokeProse(benchmark::State& state)
{
    typeIntoAScene(state, nullptr, false,
                   u"the rain kept on through the night and the lantern by the gate burned "
                   u"low while she counted the soldiers twice and wrote their names down ");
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

// Words and spaces typed at a steady writer's pace, one key every 120 ms: the row's time is the
// main thread's processor time per key, with what the window does for it in the turns after
// (the repaints, the timers) and not only before the next turn of the event loop as
// keystrokeProse counts. The checks that wait for a pause in the typing never run at this
// pace. idle_ms: the same thread's time over as long a wait with no key (the waiting itself,
// the cursor's blink), which the keys' figure includes.
void keystrokePaced(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    auto window = makeWindow();
    if (!window->openProjectFromPath(folder)) {
        state.SkipWithError("the window did not open the project");
        return;
    }
    window->openObject(sceneInTheMiddle(*window->workspace().project(), int(state.range(0))));
    ks::desktop::DocumentEditor* editor = window->panels().editor;
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    // What the opening left running settles first.
    QTest::qWait(3000);
    settle(*window);
    constexpr int paceMs = 120;
    const double idleStart = threadCpuMs();
    QTest::qWait(paceMs * 20);
    const double idle = (threadCpuMs() - idleStart) / 20;
    const QStringView prose = u"the rain kept on through the night and the lantern by the "
                              u"gate burned low while she counted the soldiers twice ";
    qsizetype next = 0;
    for (auto _ : state) {
        const double start = threadCpuMs();
        QTest::keyClick(editor, char(prose[next].unicode()));
        next = (next + 1) % prose.size();
        QTest::qWait(paceMs);
        state.SetIterationTime((threadCpuMs() - start) / 1e3);
    }
    state.counters["idle_ms"] = idle;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first time the statistics panel comes to the front after the project opened: until it
// shows (its figures, or the placeholder while they are counted on a worker thread) and the
// window has painted, then until the counted figures are in the panel. The counters give the
// main thread's CPU time and the wall time to each point, and longest_ms the longest the
// window went without getting back to its event loop from the click until the figures are
// in; the time measured is that of the main thread until the counts arrived.
void statisticsFirstShown(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    double shownCpu = 0;
    double shownWall = 0;
    double countedCpu = 0;
    double countedWall = 0;
    double longest = 0;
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
        // The grab that settle takes is the benchmark's, not the window's: outside the
        // stretches.
        std::optional<LongestStretch> stretch(std::in_place);
        window->dockManager().raiseDock(u"Statistics"_s);
        drain();
        longest = std::max(longest, stretch->milliseconds());
        settle(*window);
        shownCpu += threadCpuMs() - cpu;
        shownWall += double(wall.nsecsElapsed()) / 1e6;
        // A tick every millisecond for the seconds the worker counts would be most of what
        // the window thread spends meanwhile: a coarser one keeps countedCpuMs the window's.
        stretch.emplace(10);
        while (window->panels().figures->isCounting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        drain();
        longest = std::max(longest, stretch->milliseconds());
        stretch.reset();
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
    state.counters["longest_ms"] = longest;
}

// A project of `items` tasks on the board "Tasks" (spread over its three columns, every third
// with details, every fifth with a due date) and `items` pictures, each its own 256 × 192 PNG
// file in the assets folder. Made once per size and run.
const QString& boardsProject(int items)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    static std::map<int, QString> folders;
    if (folders.contains(items))
        return folders[items];
    auto dir = std::make_unique<QTemporaryDir>();
    const QString folder = dir->filePath(u"project"_s);
    QString& result = folders[items];
    ks::core::Project project;
    static const QStringList columns{u"To Do"_s, u"Doing"_s, u"Done"_s};
    for (int i = 0; i < items; ++i) {
        auto task = std::make_unique<ks::core::Task>(ks::core::ContentId::generate(),
                                                     u"Task %1: %2"_s.arg(i).arg(
                                                         ks::bench::benchText(i, 6)));
        task->setBoard(u"Tasks"_s);
        task->setStatus(columns[i % 3]);
        task->setSortIndex(i / 3);
        if (i % 3 == 0)
            task->setDescription(ks::bench::benchText(i + 5, 25));
        if (i % 5 == 0)
            task->setDueDate(QDate(2030, 1, 1).addDays(i % 400));
        project.addObject(std::move(task));
    }
    if (!dir->isValid() || !QDir().mkpath(QDir(folder).filePath(u"assets"_s)))
        return result;
    QImage picture(256, 192, QImage::Format_RGB32);
    for (int i = 0; i < items; ++i) {
        // A different picture each time, so no decoder can skip work.
        picture.fill(QColor::fromHsv(i % 360, 120 + i % 100, 200));
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = (y + i) % 7; x < picture.width(); x += 7)
                picture.setPixel(x, y, uint(0xff000000u | (uint(x * y + i) * 2654435761u >> 8)));
        const QString asset = u"assets/picture-%1.png"_s.arg(i);
        if (!picture.save(QDir(folder).filePath(asset)))
            return result;
        auto media = std::make_unique<ks::core::Media>(
            ks::core::ContentId::generate(), ks::core::MediaKind::Image, u"Picture %1"_s.arg(i));
        media->setAssetPath(asset);
        project.addObject(std::move(media));
    }
    if (ks::app::saveProject(project, folder))
        return result;
    made[items] = std::move(dir);
    result = folder;
    return result;
}

// The project opened in a new window, settled, with nothing measured yet.
std::unique_ptr<ks::desktop::MainWindow> openBoardsProject(benchmark::State& state)
{
    const QString& folder = boardsProject(int(state.range(0)));
    if (folder.isEmpty()) {
        state.SkipWithError("could not write the project");
        return nullptr;
    }
    auto window = makeWindow();
    if (!window->openProjectFromPath(folder)) {
        state.SkipWithError("the window did not open the project");
        return nullptr;
    }
    settle(*window);
    return window;
}

// The dock brought to the front for the first time after the project opened, until it is
// shown and painted.
void firstShown(benchmark::State& state, const char* dockName)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = openBoardsProject(state);
        if (!window)
            return;
        state.ResumeTiming();
        window->dockManager().raiseDock(QString::fromLatin1(dockName));
        settle(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// The panel refreshed while in front (as after any change elsewhere), until painted.
template <typename Refresh>
void refreshedInFront(benchmark::State& state, const char* dockName, Refresh refresh)
{
    auto window = openBoardsProject(state);
    if (!window)
        return;
    window->dockManager().raiseDock(QString::fromLatin1(dockName));
    settle(*window);
    for (auto _ : state) {
        refresh(window->panels());
        settle(*window);
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void boardFirstShown(benchmark::State& state)
{
    firstShown(state, "Board");
}

void boardRefreshed(benchmark::State& state)
{
    refreshedInFront(state, "Board",
                     [](const ks::desktop::Panels& panels) { panels.kanban->refresh(); });
}

void galleryFirstShown(benchmark::State& state)
{
    firstShown(state, "Gallery");
}

void galleryRefreshed(benchmark::State& state)
{
    refreshedInFront(state, "Gallery",
                     [](const ks::desktop::Panels& panels) { panels.gallery->refresh(); });
}

// A palette opened over the workspace and shown, with the keyboard in its search field.
std::unique_ptr<ks::desktop::CommandPalette> openPalette(ks::app::Workspace& workspace)
{
    auto palette = std::make_unique<ks::desktop::CommandPalette>(&workspace);
    palette->show();
    QCoreApplication::processEvents();
    palette->searchField()->setFocus();
    return palette;
}

// Until the palette's texts are made and in: the main thread's longest turn of the event loop
// meanwhile, in which the palette gathered what the worker reads, or took in what it made.
double takeInTexts(const ks::desktop::CommandPalette& palette)
{
    double longest = 0;
    while (palette.isMakingTexts()) {
        const double start = threadCpuMs();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, threadCpuMs() - start);
    }
    return longest;
}

// Quick Open over the bench project with its texts made, the project with it: nothing when
// the project cannot be had, and the row is skipped.
struct ReadyPalette
{
    std::unique_ptr<ks::app::Workspace> opened;
    std::unique_ptr<ks::desktop::CommandPalette> palette;
};

std::optional<ReadyPalette> readyPaletteOrSkip(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return std::nullopt;
    application();
    ReadyPalette ready{openOrSkip(state, folder), nullptr};
    if (!ready.opened)
        return std::nullopt;
    ready.palette = openPalette(*ready.opened);
    takeInTexts(*ready.palette);
    return ready;
}

// Quick Open over the open project: one key into its search field, until the list shows the
// first rows, once the texts are made, cycling through typing a word letter by letter and
// erasing it again.
void quickOpenKeystroke(benchmark::State& state)
{
    auto ready = readyPaletteOrSkip(state);
    if (!ready)
        return;
    auto& palette = ready->palette;
    QLineEdit* field = palette->searchField();
    // A word typed letter by letter, then erased: longer and shorter queries alike.
    const Qt::Key keys[] = {Qt::Key_K, Qt::Key_I, Qt::Key_N, Qt::Key_G, Qt::Key_Backspace,
                            Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};
    std::size_t next = 0;
    for (auto _ : state) {
        QTest::keyClick(field, keys[next]);
        next = (next + 1) % std::size(keys);
        QCoreApplication::processEvents();
    }
    palette.reset();
}

// The rows a list holds once a few turns of the event loop list nothing more, and the main
// thread's longest turn meanwhile (processor time).
struct ListFilled
{
    int rows = 0;
    double longest = 0;
};

ListFilled fillList(const QListWidget& list)
{
    ListFilled filled{int(list.count()), 0};
    for (int quiet = 0; quiet < 5; ++quiet) {
        const double turn = threadCpuMs();
        QCoreApplication::processEvents();
        filled.longest = std::max(filled.longest, threadCpuMs() - turn);
        if (list.count() != filled.rows) {
            filled.rows = int(list.count());
            quiet = -1;
        }
    }
    return filled;
}

// Quick Open's list of a query found in almost every object ("Scene 1" in the generated
// project), filled once the texts are in: the row's time is the main thread's from the last key
// until every row is listed; longest_ms, its longest turn of the event loop meanwhile, is how
// long a key typed while the list fills can wait.
void quickOpenListFilled(benchmark::State& state)
{
    auto ready = readyPaletteOrSkip(state);
    if (!ready)
        return;
    auto& palette = ready->palette;
    QLineEdit* field = palette->searchField();
    QListWidget* list = palette->resultList();
    double longest = 0;
    int rows = 0;
    for (auto _ : state) {
        field->clear();
        QCoreApplication::processEvents();
        const double start = threadCpuMs();
        QTest::keyClicks(field, u"Scene 1"_s);
        const ListFilled filled = fillList(*list);
        longest = std::max(longest, filled.longest);
        state.SetIterationTime((threadCpuMs() - start) / 1e3);
        rows = filled.rows;
    }
    state.counters["longest_ms"] = longest;
    state.counters["rows"] = rows;
    palette.reset();
}

// Quick Open opened afresh and its first key typed: the row's time is the main thread's for
// the key, until the list shows its first rows (those the titles find while the texts are
// made). Counters: open_ms, the main thread's processor time to make and show the palette
// (the key that opens it); texts_ms, from the key until
// the texts are in; turn_ms, the main thread's longest turn of the event loop meanwhile
// (processor time: the palette gathering what the worker reads, or taking in what it made
// and listing the rows it adds); the resident memory
// before the palette opened and with it open and its texts made, and once it closed again.
void quickOpenFirstKey(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    application();
    auto opened = openOrSkip(state, folder);
    if (!opened)
        return;
    const double before = residentMiB();
    double open = 0, texts = 0, turn = 0, during = 0;
    for (auto _ : state) {
        const double opening = threadCpuMs();
        auto palette = openPalette(*opened);
        open += threadCpuMs() - opening;
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(palette->searchField(), Qt::Key_K);
        QCoreApplication::sendPostedEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        turn = std::max(turn, takeInTexts(*palette));
        texts += double(clock.nsecsElapsed()) / 1e6;
        during = std::max(during, residentMiB());
        palette.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const auto runs = double(state.iterations());
    state.counters["open_ms"] = open / runs;
    state.counters["texts_ms"] = texts / runs;
    state.counters["turn_ms"] = turn;
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_open_MiB"] = during;
    // A palette closed frees its texts on the worker.
    ks::desktop::CommandPalette::textWorkers()->waitForDone();
    state.counters["rss_closed_MiB"] = residentMiB();
}

// The window over the folder opened as the writer opens it (with the opening's backup
// written, when asked), settled, with the keyboard; none once the row is skipped.
std::unique_ptr<ks::desktop::MainWindow> windowOnFolderOrSkip(benchmark::State& state,
                                                              const QString& folder,
                                                              bool backupWritten)
{
    auto window = makeWindow();
    if (!openAsTheWriterDoes(*window, folder)) {
        state.SkipWithError("the window did not open the project");
        return nullptr;
    }
    if (backupWritten)
        window->lifecycle().waitForBackups();
    QApplication::setActiveWindow(window.get());
    settle(*window);
    return window;
}

// The window over the project opened as the writer opens it, settled, with the keyboard.
std::unique_ptr<ks::desktop::MainWindow> windowOverOrSkip(benchmark::State& state)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return nullptr;
    return windowOnFolderOrSkip(state, folder, false);
}

// Quick Open opened by its action in the window, again and again: the row's time is the
// main thread's processor time from the key until the palette has shown and painted, its
// search field ready for the first key (its texts are made afterwards, on the worker). The
// palette is closed at once; what it left is cleared up before the next.
void quickOpenShown(benchmark::State& state)
{
    auto window = windowOverOrSkip(state);
    if (!window)
        return;
    QAction* quickOpen = window->findChild<QAction*>(u"file.quickOpen"_s);
    if (!quickOpen) {
        state.SkipWithError("the window has no Quick Open");
        return;
    }
    double shownAt = -1;
    window->prompts().runDialog = [&shownAt](QDialog& dialog) {
        dialog.show();
        // Shown and painted, without running the timers that go on with the palette's work.
        QCoreApplication::sendPostedEvents();
        shownAt = threadCpuMs();
        return int(QDialog::Rejected);
    };
    for (auto _ : state) {
        shownAt = -1;
        const double start = threadCpuMs();
        quickOpen->trigger();
        if (shownAt < 0) {
            state.SkipWithError("Ctrl+P did not open Quick Open");
            break;
        }
        state.SetIterationTime((shownAt - start) / 1e3);
        settle(*window);
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One scene edited while Quick Open is open with a query typed and its texts in: retitled,
// its retitling undone, its text rewritten, that undone, in turn, each as one step on the undo
// stack. The row's time is the main thread's processor time the palette spends on the edit,
// until it lists the query's rows again (the window's own views refresh beside it and are
// left out); stale_ms, the wall time until the texts it made again are in as well.
void quickOpenEdited(benchmark::State& state)
{
    auto window = windowOverOrSkip(state);
    if (!window)
        return;
    ks::desktop::ProjectSession& session = window->session();
    double edited = 0;
    // Connected before the palette's own handler, and the end after it.
    QObject::connect(&session, &ks::desktop::ProjectSession::projectEdited, window.get(),
                     [&edited] { edited = threadCpuMs(); });
    const ks::core::ContentId sceneId =
        sceneInTheMiddle(*window->workspace().project(), int(state.range(0)));
    double stale = 0;
    bool ran = false;
    window->prompts().runDialog = [&](QDialog& dialog) {
        auto* palette = qobject_cast<ks::desktop::CommandPalette*>(&dialog);
        if (!palette)
            return int(QDialog::Rejected);
        ran = true;
        dialog.show();
        QCoreApplication::processEvents();
        palette->searchField()->setFocus();
        QTest::keyClicks(palette->searchField(), u"scene"_s);
        takeInTexts(*palette);
        double listed = 0;
        QObject::connect(&session, &ks::desktop::ProjectSession::projectEdited, palette,
                         [&listed] { listed = threadCpuMs(); });
        ks::app::Workspace& workspace = window->workspace();
        std::size_t step = 0;
        for (auto _ : state) {
            auto* scene = workspace.project()->findAs<ks::core::Document>(sceneId);
            if (step % 2 == 1)
                workspace.undoStack().undo();
            else if (step % 4 == 0)
                workspace.undoStack().push(std::make_unique<ks::core::SetDocumentTitleCommand>(
                    scene, u"Retitled scene %1"_s.arg(step)));
            else
                workspace.undoStack().push(std::make_unique<ks::core::SetDocumentBodyCommand>(
                    scene, u"<p>The lantern room, rewritten %1 times.</p>"_s.arg(step)));
            ++step;
            QElapsedTimer clock;
            clock.start();
            session.flushEdits();
            state.SetIterationTime((listed - edited) / 1e3);
            takeInTexts(*palette);
            stale += double(clock.nsecsElapsed()) / 1e6;
        }
        return int(QDialog::Rejected);
    };
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    if (!ran) {
        state.SkipWithError("Ctrl+P did not open Quick Open");
        for (auto _ : state) {
        }
    }
    state.counters["stale_ms"] = stale / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One paragraph of the given number of KiB that offers no place to break a line, opened in
// the window as a screenplay (second argument 1) or as prose, until the window has settled
// and painted it.
void longLineShown(benchmark::State& state)
{
    application();
    QTemporaryDir folder;
    const bool screenplay = state.range(1) == 1;
    const QString id = u"00000000-0000-4000-8000-000000000001"_s;
    QJsonObject object{{u"id"_s, id},
                       {u"type"_s, u"document"_s},
                       {u"kind"_s, screenplay ? u"screenplay"_s : u"prose"_s},
                       {u"title"_s, u"One line"_s},
                       {u"body"_s, u"abcdefghij"_s.repeated(state.range(0) * 1024 / 10)},
                       {u"parentId"_s, QString()},
                       {u"sortIndex"_s, 0}};
    QDir(folder.path()).mkpath(u"objects"_s);
    QFile project(QDir(folder.path()).filePath(u"project.json"_s));
    QFile file(QDir(folder.path()).filePath(u"objects/"_s + id + u".json"_s));
    if (!project.open(QIODevice::WriteOnly) || project.write("{}") != 2
        || !file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("could not write the project");
        return;
    }
    project.close();
    file.write(QJsonDocument(object).toJson());
    file.close();
    auto window = makeWindow();
    if (!window->openProjectFromPath(folder.path())) {
        state.SkipWithError("the window did not open the project");
        return;
    }
    settle(*window);
    for (auto _ : state) {
        window->openObject(ks::core::ContentId::fromString(id));
        settle(*window);
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One paragraph of prose of the given number of MiB (sentences with a misspelt word at the
// far end), stored as plain text (second argument 0), as the window writes it once saved
// (1), or as plain text with a footnote reference after every hundredth sentence (2), opened in the window: the opening until the window shows the paragraph's start,
// painted, as shown_ms, and until the window has settled and painted as open_ms, the longest
// it went without its event loop meanwhile as open_longest_ms; then one
// letter typed at its start per iteration, each until the window has settled and painted (the row's time), with the longest it went without its
// event loop meanwhile as longest_ms. The marks of the rest of the paragraph are found in
// slices while the window is idle; marks_ms is how long until the far end was marked.
void longParagraphKeystroke(benchmark::State& state)
{
    application();
    QTemporaryDir folder;
    const QString id = u"00000000-0000-4000-8000-000000000001"_s;
    const QString sentence = u"The keeper walked up to the lamp and counted the gulls. "_s;
    const int sentences = int(state.range(0) * 1024 * 1024 / sentence.size());
    QString body;
    if (state.range(1) == 2) {
        // A footnote reference after every hundredth sentence.
        for (int at = 0; at < sentences; at += 100)
            body += sentence.repeated(std::min(100, sentences - at)) + u"[^n%1] "_s.arg(at);
        body += u"zxvbnm."_s;
    } else {
        body = sentence.repeated(sentences) + u"zxvbnm."_s;
    }
    if (state.range(1) == 1) {
        // As the window stores it once the writer has typed into it and saved.
        QTextDocument stored;
        stored.setPlainText(body);
        body = stored.toHtml();
    }
    QJsonObject object{{u"id"_s, id},
                       {u"type"_s, u"document"_s},
                       {u"kind"_s, u"prose"_s},
                       {u"title"_s, u"Long paragraph"_s},
                       {u"body"_s, body},
                       {u"parentId"_s, QString()},
                       {u"sortIndex"_s, 0}};
    QDir(folder.path()).mkpath(u"objects"_s);
    QFile project(QDir(folder.path()).filePath(u"project.json"_s));
    QFile file(QDir(folder.path()).filePath(u"objects/"_s + id + u".json"_s));
    if (!project.open(QIODevice::WriteOnly) || project.write("{}") != 2
        || !file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("could not write the project");
        return;
    }
    project.close();
    file.write(QJsonDocument(object).toJson());
    file.close();
    auto window = makeWindow();
    if (!window->openProjectFromPath(folder.path())) {
        state.SkipWithError("the window did not open the project");
        return;
    }
    settle(*window);
    QElapsedTimer clock;
    clock.start();
    {
        LongestStretch opening;
        window->openObject(ks::core::ContentId::fromString(id));
        benchmark::DoNotOptimize(window->grab());
        state.counters["shown_ms"] = double(clock.elapsed());
        settle(*window);
        state.counters["open_ms"] = double(clock.elapsed());
        state.counters["open_longest_ms"] = opening.milliseconds();
    }
    clock.restart();
    ks::desktop::DocumentEditor* editor = window->panels().editor;
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    editor->moveCursor(QTextCursor::Start);
    const auto farEndMarked = [&] {
        // The paragraph's far end, in the last piece when the editor shows it in pieces.
        const QTextBlock block = editor->document()->lastBlock();
        const int far = block.length() - 4;
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.start <= far && far < range.start + range.length
                && range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                return true;
        }
        return false;
    };
    double longest = 0;
    double marks = -1;
    const QStringView letters = u"abcdefghij";
    qsizetype next = 0;
    for (auto _ : state) {
        LongestStretch stretch;
        QTest::keyClick(editor, char(letters[next].unicode()));
        next = (next + 1) % letters.size();
        settle(*window);
        longest = std::max(longest, stretch.milliseconds());
        if (marks < 0 && farEndMarked())
            marks = double(clock.elapsed());
    }
    while (marks < 0 && clock.elapsed() < 300'000) {
        QTest::qWait(20);
        if (farEndMarked())
            marks = double(clock.elapsed());
    }
    state.counters["longest_ms"] = longest;
    state.counters["marks_ms"] = marks;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A CSV file of 22 MB: 300,000 rows of 10 cells, 3 million cells. False when it could not
// be written.
bool writeLargeCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray row;
    for (int line = 0; line < 300'000; ++line) {
        row.clear();
        for (int column = 0; column < 10; ++column)
            row += (column ? "," : "") + QByteArray("cell ") + QByteArray::number(line) + '.'
                   + QByteArray::number(column) + " text";
        if (file.write(row + '\n') != row.size() + 1)
            return false;
    }
    return true;
}

// Spreadsheet ▸ Data ▸ Import CSV… of the file into the window's open project, as the writer
// chooses it, and the event loop run until the sheet is shown: the longest the window went
// without getting back to its event loop meanwhile and the clock until then, in `longestMs`
// and `totalMs`. False (the row skipped) when there was nothing to import with or the sheet
// did not come.
bool importCsv(benchmark::State& state, ks::desktop::MainWindow& window, const QString& csv,
               double& longestMs, double& totalMs)
{
    ks::desktop::SpreadsheetPanel* sheets = window.panels().spreadsheet;
    ks::desktop::SpreadsheetPanel::Prompts prompts;
    prompts.openFile = [csv](const QString&, const QString&) { return csv; };
    prompts.warn = [](const QString&, const QString&) {};
    prompts.inform = [](const QString&, const QString&) {};
    sheets->setPrompts(prompts);
    QMenu* data = nullptr;
    for (QPushButton* button : sheets->findChildren<QPushButton*>()) {
        if (button->toolTip() == ks::desktop::SpreadsheetPanel::tr("Import or export CSV / TSV files"))
            data = button->menu();
    }
    if (!data) {
        state.SkipWithError("no Data menu");
        return false;
    }
    Q_EMIT data->aboutToShow();
    QAction* import = nullptr;
    for (QAction* action : data->actions()) {
        if (action->text() == ks::desktop::SpreadsheetPanel::tr("Import CSV…"))
            import = action;
    }
    if (!import) {
        state.SkipWithError("no Import CSV… entry");
        return false;
    }
    const ks::core::ContentId before = sheets->currentSpreadsheetId();
    QElapsedTimer clock;
    clock.start();
    LongestStretch stretch;
    import->trigger();
    while (sheets->currentSpreadsheetId() == before && clock.elapsed() < 120'000)
        QTest::qWait(5);
    settle(window);
    longestMs = stretch.milliseconds();
    totalMs = double(clock.elapsed());
    if (sheets->currentSpreadsheetId() == before) {
        state.SkipWithError("the sheet was not imported");
        return false;
    }
    return true;
}

// A project folder holding only project.json; empty (the row skipped) when it could not be
// written.
QString emptyProjectOrSkip(benchmark::State& state, const QTemporaryDir& scratch)
{
    const QString folder = QDir::cleanPath(scratch.filePath(u"Project"_s));
    QFile project(QDir(folder).filePath(u"project.json"_s));
    if (!QDir().mkpath(folder) || !project.open(QIODevice::WriteOnly) || project.write("{}") != 2) {
        state.SkipWithError("could not write the project");
        return {};
    }
    return folder;
}

// Spreadsheet ▸ Data ▸ Import CSV… of a file of 22 MB (300,000 rows of 10 cells, 3 million
// cells) into a window with a small project: the longest the window went without getting back
// to its event loop from the choice until the sheet is shown and the window has settled (the
// row's time), with the clock until then as total_ms.
void csvImportStall(benchmark::State& state)
{
    application();
    QTemporaryDir scratch;
    const QString folder = emptyProjectOrSkip(state, scratch);
    if (folder.isEmpty())
        return;
    const QString csv = scratch.filePath(u"people.csv"_s);
    if (!writeLargeCsv(csv)) {
        state.SkipWithError("could not write the file");
        return;
    }
    auto window = makeWindow();
    if (!window->openProjectFromPath(folder)) {
        state.SkipWithError("the window did not open the project");
        return;
    }
    settle(*window);
    for (auto _ : state) {
        double longest = 0, total = 0;
        if (!importCsv(state, *window, csv, longest, total))
            return;
        state.SetIterationTime(longest / 1000.0);
        state.counters["total_ms"] = total;
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What one step cost the window until it settled: the main thread's processor time, and the
// longest it went without getting back to its event loop.
struct StepCost
{
    double cpu = 0;
    double longest = 0;
};

// A click with the mouse on the row of the tree, brought into view first (not measured).
StepCost clickRow(ks::desktop::MainWindow& window, QTreeView& tree, const QModelIndex& index)
{
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        tree.expand(parent);
    tree.scrollTo(index);
    settle(window);
    const QRect row = tree.visualRect(index);
    StepCost cost;
    const double cpu = threadCpuMs();
    {
        LongestStretch stretch;
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, row.center());
        settle(window);
        cost.longest = stretch.milliseconds();
    }
    cost.cpu = threadCpuMs() - cpu;
    return cost;
}

// Clicks on one entity after another in the codex tree of the window over the project opened
// as the writer opens it (Person n for n from the first entity on, ever further apart), each
// with the mouse on its row. The row's time is the main thread's processor time from the
// click until the window has settled with the entity in the Inspector; longest_ms, the
// longest the window went without getting back to its event loop over all the clicks.
void codexClick(benchmark::State& state)
{
    auto window = windowOverOrSkip(state);
    if (!window)
        return;
    window->dockManager().raiseDock(u"Codex"_s);
    window->dockManager().raiseDock(u"Inspector"_s);
    settle(*window);
    const ks::desktop::Panels& panels = window->panels();
    const int objects = int(state.range(0));
    std::map<QString, ks::core::ContentId> entities;
    for (const auto& [id, object] : window->workspace().project()->objects())
        if (object->kind() == ks::core::ObjectKind::Entity)
            entities.emplace(static_cast<const ks::core::Entity&>(*object).name(), id);
    double longest = 0;
    int step = 1;
    for (auto _ : state) {
        const auto found = entities.find(u"Person %1"_s.arg(objects / 2 + step - 1));
        step = step * 10 % std::max(objects / 2, 1) + 1;
        if (found == entities.end()) {
            state.SkipWithError("no such entity");
            break;
        }
        const StepCost click =
            clickRow(*window, *panels.codexTree, panels.codexModel->indexForId(found->second));
        longest = std::max(longest, click.longest);
        state.SetIterationTime(click.cpu / 1e3);
        if (window->selection().entity != found->second) {
            state.SkipWithError("the click did not show the entity");
            break;
        }
    }
    state.counters["longest_ms"] = longest;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Quick Open opened for the first time in a window over the project opened as the writer
// opens it, and its first key typed at once: the row's time is the wall time from Ctrl+P
// until the list shows that key's first rows. Counters: shown_ms, until the palette showed;
// cpu_ms, the main thread's processor time for both; rows, what the key listed. Each
// iteration is a window of its own.
void quickOpenFirstShown(benchmark::State& state)
{
    double shown = 0, cpu = 0, rows = 0;
    for (auto _ : state) {
        auto window = windowOverOrSkip(state);
        if (!window)
            return;
        QAction* quickOpen = window->findChild<QAction*>(u"file.quickOpen"_s);
        if (!quickOpen) {
            state.SkipWithError("the window has no Quick Open");
            return;
        }
        QElapsedTimer clock;
        double shownAt = -1, listedAt = -1;
        window->prompts().runDialog = [&](QDialog& dialog) {
            auto* palette = qobject_cast<ks::desktop::CommandPalette*>(&dialog);
            if (!palette)
                return int(QDialog::Rejected);
            dialog.show();
            QCoreApplication::sendPostedEvents();
            shownAt = double(clock.nsecsElapsed()) / 1e6;
            palette->searchField()->setFocus();
            // A letter of every title.
            QTest::keyClick(palette->searchField(), Qt::Key_S);
            QCoreApplication::sendPostedEvents();
            listedAt = double(clock.nsecsElapsed()) / 1e6;
            rows = palette->resultList()->count();
            return int(QDialog::Rejected);
        };
        const double start = threadCpuMs();
        clock.start();
        quickOpen->trigger();
        if (listedAt < 0) {
            state.SkipWithError("Ctrl+P did not open Quick Open");
            return;
        }
        cpu += threadCpuMs() - start;
        shown += shownAt;
        state.SetIterationTime(listedAt / 1e3);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const auto runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["shown_ms"] = shown / runs;
    state.counters["cpu_ms"] = cpu / runs;
    state.counters["rows"] = rows;
}

// The document of that title in the project; null when there is none.
ks::core::ContentId documentTitled(const ks::core::Project& project, const QString& title)
{
    for (const auto& [id, object] : project.objects())
        if (object->kind() == ks::core::ObjectKind::Document
            && static_cast<const ks::core::Document&>(*object).title() == title)
            return id;
    return {};
}

// Quick Open in the window over the project opened as the writer opens it: Ctrl+P, "Scene 1"
// typed key by key (a query found in most objects), then Enter, which opens the best result,
// the scene of that title, and closes the palette. With `filled`, Enter waits until the
// palette's texts are in and every row is listed; without, it comes right after the last key,
// while the texts are made and the list filled. Another scene is opened before each, not
// measured. The row's time is the main thread's processor time from Enter until the scene is
// in the editor and the window has settled; longest_ms, the longest the window went without
// getting back to its event loop meanwhile; rows, what the list held at Enter.
void quickOpenEnter(benchmark::State& state, bool filled)
{
    auto window = windowOverOrSkip(state);
    if (!window)
        return;
    const ks::core::Project& project = *window->workspace().project();
    const ks::core::ContentId chosen = documentTitled(project, u"Scene 1"_s);
    const ks::core::ContentId elsewhere = sceneInTheMiddle(project, int(state.range(0)));
    if (chosen.isNull() || elsewhere.isNull()) {
        state.SkipWithError("the project has no such scenes");
        return;
    }
    int rows = 0;
    double cpu = 0;
    std::optional<LongestStretch> stretch;
    window->prompts().runDialog = [&](QDialog& dialog) {
        auto* palette = qobject_cast<ks::desktop::CommandPalette*>(&dialog);
        if (!palette)
            return int(QDialog::Rejected);
        dialog.show();
        QCoreApplication::processEvents();
        QLineEdit* field = palette->searchField();
        field->setFocus();
        QTest::keyClicks(field, u"Scene 1"_s);
        if (filled) {
            takeInTexts(*palette);
            fillList(*palette->resultList());
        }
        rows = int(palette->resultList()->count());
        cpu = threadCpuMs();
        stretch.emplace();
        QTest::keyClick(field, Qt::Key_Return);
        return dialog.result();
    };
    double longest = 0;
    for (auto _ : state) {
        window->openObject(elsewhere);
        settle(*window);
        // From the editor, as a writer jumps from one scene to another.
        QApplication::setActiveWindow(window.get());
        window->panels().editor->setFocus();
        stretch.reset();
        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
        if (!stretch) {
            state.SkipWithError("Ctrl+P did not open Quick Open");
            break;
        }
        settle(*window);
        longest = std::max(longest, stretch->milliseconds());
        stretch.reset();
        state.SetIterationTime((threadCpuMs() - cpu) / 1e3);
        if (window->panels().editor->currentId() != chosen) {
            state.SkipWithError("Enter did not open the scene");
            break;
        }
    }
    state.counters["longest_ms"] = longest;
    state.counters["rows"] = rows;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void quickOpenEnterWhileFilling(benchmark::State& state)
{
    quickOpenEnter(state, false);
}

void quickOpenEnterFilled(benchmark::State& state)
{
    quickOpenEnter(state, true);
}

// Clicks on one scene after another in the Documents tree of the window over the project
// opened as the writer opens it, each with the mouse on its row, measured as quickOpenEnter
// measures the scene Enter opens: what opening a document costs on its own.
void documentClick(benchmark::State& state)
{
    auto window = windowOverOrSkip(state);
    if (!window)
        return;
    window->dockManager().raiseDock(u"Documents"_s);
    settle(*window);
    const ks::desktop::Panels& panels = window->panels();
    const int objects = int(state.range(0));
    double longest = 0;
    int step = 1;
    for (auto _ : state) {
        const ks::core::ContentId scene =
            sceneInTheMiddle(*window->workspace().project(), objects, step);
        step = (step + 997) % std::max(objects / 4, 1);
        const StepCost click =
            clickRow(*window, *panels.documentsTree, panels.documentModel->indexForId(scene));
        longest = std::max(longest, click.longest);
        state.SetIterationTime(click.cpu / 1e3);
        if (panels.editor->currentId() != scene) {
            state.SkipWithError("the click did not open the scene");
            break;
        }
    }
    state.counters["longest_ms"] = longest;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace core = ks::core;

// What an agent does to the project through the server, one call at a time. The scene the
// agent appends to in AppendToOpenScene is a chapter of 8000 words the writer has open in the
// editor.
enum class AgentEdit {
    AppendParagraph,
    AppendToOpenScene,
    EntityField,
    // The same change of a field, of an entity a timeline event names.
    EntityFieldOnTimeline,
    RenameEntity,
    DocumentInFolder,
    NewEntity,
    // A new entity while the writer has a chapter of 5,000 paragraphs open in the editor.
    NewEntityWithLongChapterOpen
};


// Runs the event loop until `taken` holds or ten seconds have passed; whether it held. It is
// asked as soon as the window's project changed, and otherwise now and then, so that the
// waiting costs the thread next to nothing beside the window's own work.
bool waitUntil(const std::function<bool()>& taken, ks::desktop::MainWindow* window = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    const auto ask = [&] {
        if (taken() || clock.elapsed() > 10000)
            loop.quit();
    };
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, ask);
    poll.start();
    QMetaObject::Connection edited;
    if (window)
        edited = QObject::connect(&window->session(), &ks::desktop::ProjectSession::projectEdited,
                                  &loop, ask, Qt::QueuedConnection);
    if (!taken())
        loop.exec();
    QObject::disconnect(edited);
    return taken();
}

// Another program edits the project folder the window has open, as an agent does through the
// server: a workspace of its own on the same folder pushes the edit and saves, and the
// window notices the files on disk change and takes them in. The row's time is the window
// thread's processor time from the save until the change is in the window and the window
// has settled; counters: longest_ms, the longest the window went without getting back to its
// event loop meanwhile; wall_ms, the clock from the save until then (the window waits for
// the other program to be done writing first); first_cpu_ms and first_longest_ms, the same
// for the first edit of the kind, made before the measured ones. With panelsShown, the
// panels that follow the whole manuscript or world (Document Info, Plot Threads, Timeline,
// Conflicts) are in view beside it, each floating on its own so that none hides another.
void agentEditTakenIn(benchmark::State& state, AgentEdit edit, bool panelsShown = false)
{
    auto window = windowOverOrSkip(state);
    if (!window)
        return;
    if (panelsShown) {
        const QString shownPanels[] = {u"Document Info"_s, u"Plot Threads"_s, u"Timeline"_s,
                                       u"Conflicts"_s};
        for (const QString& name : shownPanels) {
            QDockWidget* dock = window->dockManager().findDock(name);
            if (!dock) {
                state.SkipWithError("the window has no such panel");
                return;
            }
            dock->setFloating(true);
            dock->show();
            dock->raise();
        }
        settle(*window);
        for (const QString& name : shownPanels)
            if (!window->dockManager().findDock(name)->widget()->isVisible()) {
                state.SkipWithError("a panel is not in view");
                return;
            }
    }
    auto agent = openOrSkip(state, window->workspace().folderPath());
    if (!agent)
        return;
    window->lifecycle().waitForBackups();
    settle(*window);
    core::Project& project = *agent->project();
    const core::Project& shown = *window->workspace().project();
    const int objects = int(state.range(0));
    core::Document* scene = project.findAs<core::Document>(sceneInTheMiddle(project, objects));
    core::Entity* person = nullptr;
    for (const auto& [id, object] : project.objects())
        if (object->kind() == core::ObjectKind::Entity
            && static_cast<core::Entity&>(*object).name() == u"Person %1"_s.arg(objects * 3 / 4))
            person = static_cast<core::Entity*>(object.get());
    if (!scene || !person) {
        state.SkipWithError("the project has no such scene or entity");
        return;
    }
    // The folder the new documents go into, added before anything is measured.
    auto made = std::make_unique<core::Document>(core::ContentId::generate(),
                                                 core::DocumentKind::Note, u"Agent's notes"_s);
    made->setSortIndex(objects);
    const core::ContentId folderId = made->id();
    agent->undoStack().push(std::make_unique<core::AddObjectCommand>(&project, std::move(made)));
    if (edit == AgentEdit::EntityFieldOnTimeline) {
        auto timeline = std::make_unique<core::Timeline>(core::ContentId::generate(),
                                                         u"The voyage"_s);
        auto event = std::make_unique<core::TimelineEvent>(core::ContentId::generate(),
                                                           timeline->id(), u"Sails at dawn"_s);
        event->setStartMinute(600);
        event->setParticipants({person->id()});
        agent->undoStack().push(
            std::make_unique<core::AddObjectCommand>(&project, std::move(timeline)));
        agent->undoStack().push(
            std::make_unique<core::AddObjectCommand>(&project, std::move(event)));
    }
    if (agent->save() || !waitUntil([&] { return shown.contains(folderId); })) {
        state.SkipWithError("the window did not take in the folder");
        return;
    }
    settle(*window);
    const ks::desktop::DocumentEditor& editor = *window->panels().editor;
    const QString sceneBody = scene->body();
    if (edit == AgentEdit::AppendToOpenScene || edit == AgentEdit::NewEntityWithLongChapterOpen) {
        const int paragraphs = edit == AgentEdit::AppendToOpenScene ? 80 : 5000;
        QString chapter;
        for (int i = 0; i < paragraphs; ++i)
            chapter += u"<p>"_s + ks::bench::benchText(std::uint32_t(i), 100) + u"</p>"_s;
        agent->undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(scene, chapter));
        const auto* there = shown.findAs<core::Document>(scene->id());
        if (agent->save() || !waitUntil([&] { return there && there->body() == chapter; })) {
            state.SkipWithError("the window did not take in the chapter");
            return;
        }
        window->openObject(scene->id());
        settle(*window);
        if (editor.currentId() != scene->id()) {
            state.SkipWithError("the window did not open the chapter");
            return;
        }
    }
    // One edit, saved by the other program, until the window has taken it in and settled:
    // the window thread's processor time, the longest stretch without a turn of its event
    // loop, the wall time. Nothing when the edit could not be made or was not taken in.
    struct TakenIn
    {
        double cpu = 0;
        double longest = 0;
        double wall = 0;
    };
    int round = 0;
    const auto editOnce = [&]() -> std::optional<TakenIn> {
        ++round;
        std::function<bool()> taken;
        switch (edit) {
        case AgentEdit::AppendParagraph: {
            const QString body =
                scene->body() + u"\n\nThe agent's paragraph %1, appended at the end."_s.arg(round);
            agent->undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(scene, body));
            const auto* there = shown.findAs<core::Document>(scene->id());
            taken = [there, body] { return there && there->body() == body; };
            break;
        }
        case AgentEdit::AppendToOpenScene: {
            const QString paragraph =
                u"The agent's paragraph %1, appended at the end."_s.arg(round);
            const QString body = scene->body() + u"<p>"_s + paragraph + u"</p>"_s;
            agent->undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(scene, body));
            taken = [&editor, paragraph] {
                return editor.showsStoredText()
                    && editor.document()->lastBlock().text() == paragraph;
            };
            break;
        }
        case AgentEdit::EntityField:
        case AgentEdit::EntityFieldOnTimeline: {
            const QString home = u"The harbour, %1 streets down"_s.arg(round);
            agent->undoStack().push(
                std::make_unique<core::SetFieldValueCommand>(person, u"home"_s, home));
            const core::ContentId id = person->id();
            taken = [&shown, id, home] {
                const auto* there = shown.findAs<core::Entity>(id);
                return there && there->value(u"home"_s) == home;
            };
            break;
        }
        case AgentEdit::RenameEntity: {
            // A name that changes may stand in any text: every text is looked at again.
            const QString name = u"Person %1 the %2th"_s.arg(objects * 3 / 4).arg(round);
            agent->undoStack().push(std::make_unique<core::SetEntityNameCommand>(person, name));
            const core::ContentId id = person->id();
            taken = [&shown, id, name] {
                const auto* there = shown.findAs<core::Entity>(id);
                return there && there->name() == name;
            };
            break;
        }
        case AgentEdit::DocumentInFolder:
        case AgentEdit::NewEntity:
        case AgentEdit::NewEntityWithLongChapterOpen: {
            std::unique_ptr<core::ContentObject> object;
            if (edit == AgentEdit::DocumentInFolder) {
                auto document = std::make_unique<core::Document>(
                    core::ContentId::generate(), core::DocumentKind::Prose,
                    u"Agent's scene %1"_s.arg(round));
                document->setParentId(folderId);
                document->setSortIndex(round);
                document->setBody(ks::bench::benchText(std::uint32_t(round), 300));
                object = std::move(document);
            } else {
                auto entity = std::make_unique<core::Entity>(
                    core::ContentId::generate(), person->categoryId(),
                    u"Agent's person %1"_s.arg(round));
                entity->setValue(u"home"_s, ks::bench::benchText(std::uint32_t(round), 3));
                object = std::move(entity);
            }
            const core::ContentId id = object->id();
            agent->undoStack().push(
                std::make_unique<core::AddObjectCommand>(&project, std::move(object)));
            taken = [&shown, id] { return shown.contains(id); };
            break;
        }
        }
        if (const auto error = agent->save()) {
            state.SkipWithError(error->toStdString().c_str());
            return std::nullopt;
        }
        TakenIn result;
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        {
            LongestStretch stretch(10);
            if (!waitUntil(taken, window.get())) {
                state.SkipWithError("the window did not take the change in");
                return std::nullopt;
            }
            drain();
            result.longest = stretch.milliseconds();
        }
        result.cpu = threadCpuMs() - cpu;
        result.wall = double(clock.nsecsElapsed()) / 1e6;
        // What the change set going on a worker (counts, mentions) comes back before the next.
        QTest::qWait(200);
        drain();
        return result;
    };
    // The first edit of its kind builds what the window keeps from then on: measured apart.
    const std::optional<TakenIn> first = editOnce();
    if (!first)
        return;
    double longest = 0;
    double wall = 0;
    for (auto _ : state) {
        const std::optional<TakenIn> taken = editOnce();
        if (!taken)
            break;
        state.SetIterationTime(taken->cpu / 1e3);
        longest = std::max(longest, taken->longest);
        wall += taken->wall;
    }
    if (edit == AgentEdit::RenameEntity) {
        // The rows after this one find the person by the name it had.
        const QString name = u"Person %1"_s.arg(objects * 3 / 4);
        agent->undoStack().push(std::make_unique<core::SetEntityNameCommand>(person, name));
        const core::ContentId id = person->id();
        if (agent->save() || !waitUntil([&] {
                const auto* there = shown.findAs<core::Entity>(id);
                return there && there->name() == name;
            }))
            state.SkipWithError("the person's name could not be put back");
    }
    if (edit == AgentEdit::NewEntityWithLongChapterOpen) {
        // The rows after this one find the scene as it was.
        agent->undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(scene, sceneBody));
        if (agent->save())
            state.SkipWithError("the scene could not be put back");
    }
    state.counters["first_cpu_ms"] = first->cpu;
    state.counters["first_longest_ms"] = first->longest;
    state.counters["longest_ms"] = longest;
    state.counters["wall_ms"] =
        wall / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    agent.reset();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The writer types into a long chapter (5,000 paragraphs) they have open, unsaved, while
// another program appends a paragraph to the same chapter and saves, as an agent does through
// the server; the window notices the change on disk, and Ctrl+S then merges the agent's
// paragraph with the writer's typing and writes the chapter. The row's time is the window
// thread's processor time from the agent's save until the merged chapter is saved, shown in
// the editor and the window has settled; longest_ms, the longest the window went without
// getting back to its event loop meanwhile; wall_ms, the clock until then.
void agentEditIntoUnsavedDocument(benchmark::State& state)
{
    auto window = windowOverOrSkip(state);
    if (!window)
        return;
    auto agent = openOrSkip(state, window->workspace().folderPath());
    if (!agent)
        return;
    window->lifecycle().waitForBackups();
    settle(*window);
    core::Project& project = *agent->project();
    const core::Project& shown = *window->workspace().project();
    core::Document* scene =
        project.findAs<core::Document>(sceneInTheMiddle(project, int(state.range(0))));
    if (!scene) {
        state.SkipWithError("the project has no such scene");
        return;
    }
    constexpr int paragraphs = 5000;
    QString chapter;
    for (int i = 0; i < paragraphs; ++i)
        chapter += u"<p>"_s + ks::bench::benchText(std::uint32_t(i), 25) + u"</p>"_s;
    agent->undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(scene, chapter));
    const core::ContentId id = scene->id();
    if (agent->save() || !waitUntil([&] {
            const auto* there = shown.findAs<core::Document>(id);
            return there && there->body() == chapter;
        })) {
        state.SkipWithError("the window did not take in the chapter");
        return;
    }
    window->openObject(id);
    settle(*window);
    ks::desktop::DocumentEditor* editor = window->panels().editor;
    if (editor->currentId() != id) {
        state.SkipWithError("the window did not open the chapter");
        return;
    }
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    // The writer types in the middle of the chapter, the agent appends at its end. The
    // chapter is saved once from the window first, so that it is stored as the editor writes
    // it.
    QTextCursor place(editor->document()->findBlockByNumber(paragraphs / 2));
    place.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(place);
    QTest::keyClicks(editor, u" begun"_s);
    window->action(u"file.save"_s)->trigger();
    if (!waitUntil([&] { return !window->workspace().isModified(); }, window.get())) {
        state.SkipWithError("the window did not save the chapter");
        return;
    }
    QTest::qWait(ks::desktop::ExternalChangesController::debounceMs + 300);
    drain();
    int round = 0;
    double longest = 0;
    double wall = 0;
    for (auto _ : state) {
        ++round;
        const QString typed = u" typed%1"_s.arg(round);
        QTest::keyClicks(editor, typed);
        drain();
        const QString paragraph = u"The agent's paragraph %1, appended at the end."_s.arg(round);
        if (agent->adoptExternalChanges().outcome == ks::app::Workspace::AdoptOutcome::Refused) {
            state.SkipWithError("the agent could not take in the window's save");
            return;
        }
        // As the server's append_to_document adds a paragraph to a stored rich text.
        QString body = scene->body();
        const qsizetype end = body.lastIndexOf(u"</body>"_s);
        body.insert(end < 0 ? body.size() : end, u"<p>"_s + paragraph + u"</p>\n"_s);
        agent->undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(scene, body));
        if (const auto error = agent->save()) {
            state.SkipWithError(error->toStdString().c_str());
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        {
            LongestStretch stretch(10);
            // The file watch's check, then the writer's Ctrl+S.
            window->externalChanges().checkExternalChanges();
            drain();
            window->action(u"file.save"_s)->trigger();
            const bool saved = waitUntil(
                [&] {
                    const QString text = editor->toPlainText();
                    return !window->workspace().isModified() && editor->showsStoredText()
                        && editor->document()->lastBlock().text() == paragraph
                        && text.contains(typed);
                },
                window.get());
            if (!saved) {
                state.SkipWithError("the save did not merge the agent's paragraph");
                return;
            }
            drain();
            longest = std::max(longest, stretch.milliseconds());
        }
        state.SetIterationTime((threadCpuMs() - cpu) / 1e3);
        wall += double(clock.nsecsElapsed()) / 1e6;
        // The check the window's own save sets off, before the next letters are typed.
        QTest::qWait(ks::desktop::ExternalChangesController::debounceMs + 300);
        drain();
    }
    state.counters["longest_ms"] = longest;
    state.counters["wall_ms"] =
        wall / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    agent.reset();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window closed with a long chapter (5,000 paragraphs) open in the editor: the row's time is
// the window thread's processor time from the close until the window is gone, which should
// not grow with the chapter's paragraphs.
void closeWithLongChapter(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = windowOverOrSkip(state);
        if (!window)
            return;
        window->lifecycle().waitForBackups();
        settle(*window);
        core::Project& project = *window->workspace().project();
        core::Document* scene =
            project.findAs<core::Document>(sceneInTheMiddle(project, int(state.range(0))));
        if (!scene) {
            state.SkipWithError("the project has no such scene");
            return;
        }
        QString chapter;
        for (int i = 0; i < 5000; ++i)
            chapter += u"<p>"_s + ks::bench::benchText(std::uint32_t(i), 25) + u"</p>"_s;
        window->workspace().undoStack().push(
            std::make_unique<core::SetDocumentBodyCommand>(scene, chapter));
        window->openObject(scene->id());
        settle(*window);
        if (window->panels().editor->document()->blockCount() < 5000) {
            state.SkipWithError("the window did not open the chapter");
            return;
        }
        window->workspace().undoStack().setClean();
        state.ResumeTiming();
        const double cpu = threadCpuMs();
        window->hide();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.SetIterationTime((threadCpuMs() - cpu) / 1e3);
    }
}

// An empty project saved at the path: a folder, or a project file when it ends in
// ".kestrine".
bool saveEmptyProject(const QString& path)
{
    ks::app::Workspace workspace(std::make_unique<ks::core::Project>());
    return path.endsWith(u".kestrine"_s) ? !workspace.saveAs(path) : !workspace.saveAsFolder(path);
}

void importScenesAndSave(benchmark::State& state, bool projectFile)
{
    application();
    QTemporaryDir scratch;
    QString text;
    for (int i = 0; i < state.range(0); ++i)
        text += u"Scene %1.\n***\n"_s.arg(i);
    const QString textPath = scratch.filePath(u"scenes.txt"_s);
    QFile textFile(textPath);
    if (!textFile.open(QIODevice::WriteOnly) || textFile.write(text.toUtf8()) < 0) {
        state.SkipWithError("could not write the text to import");
        return;
    }
    textFile.close();
    double importMs = 0;
    double saveMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Removed with the timing paused: deleting thousands of files is slow on some disks.
        auto place = std::make_unique<QTemporaryDir>();
        const QString path =
            place->filePath(projectFile ? u"Empty.kestrine"_s : u"Empty"_s);
        auto window = makeWindow();
        settle(*window);
        if (!saveEmptyProject(path) || !window->startOpeningProjectFromPath(path)) {
            state.SkipWithError("could not open an empty project");
            return;
        }
        settleOpening(*window);
        window->prompts().openFile = [&textPath](const QString&, const QString&) {
            return textPath;
        };
        QElapsedTimer imported;
        imported.start();
        window->action(u"import.plainText"_s)->trigger();
        settle(*window);
        importMs += double(imported.elapsed());
        if (!window->workspace().isModified()) {
            state.SkipWithError("the import brought nothing in");
            return;
        }
        window->lifecycle().waitForBackups();
        state.ResumeTiming();
        QElapsedTimer saved;
        saved.start();
        // The save runs within the action; what the window does after it (the views, the
        // watch on the folder) runs as the event loop settles.
        window->action(u"file.save"_s)->trigger();
        saveMs += double(saved.elapsed());
        settle(*window);
        state.PauseTiming();
        if (window->workspace().isModified()) {
            state.SkipWithError("the save did not go through");
            return;
        }
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        place.reset();
        state.ResumeTiming();
    }
    state.counters["import_ms"] =
        benchmark::Counter(importMs, benchmark::Counter::kAvgIterations);
    state.counters["save_action_ms"] =
        benchmark::Counter(saveMs, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(std::int64_t(state.iterations() * state.range(0)));
}

void saveImportIntoAFolder(benchmark::State& state)
{
    importScenesAndSave(state, false);
}

void saveImportIntoAProjectFile(benchmark::State& state)
{
    importScenesAndSave(state, true);
}

// Runs the event loop until done() holds, ticking at most every millisecond; false when it did
// not within the minutes given.
bool runUntil(const std::function<bool()>& done, int minutes = 20)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(minutes * 60 * 1000, &loop, &QEventLoop::quit);
    poll.start();
    if (!done())
        loop.exec();
    return done();
}

// Whether the window's save into the project file is over: nothing unsaved, no pack under way,
// and the file where it should be.
bool projectFileSaved(ks::desktop::MainWindow& window, const QString& file)
{
    return !window.lifecycle().isSaving() && !window.workspace().isModified()
           && window.workspace().projectFilePath() == file && QFileInfo::exists(file);
}

// One save into the project file by the given action, with the time it took and the longest
// the window went without its event loop meanwhile; false when the file was not saved.
bool timedSave(ks::desktop::MainWindow& window, const QString& action, const QString& file,
               double& completeMs, double& blockedMs)
{
    QElapsedTimer clock;
    clock.start();
    LongestStretch stretch;
    window.action(action)->trigger();
    if (!runUntil([&] { return projectFileSaved(window, file); }))
        return false;
    blockedMs = stretch.milliseconds();
    completeMs += double(clock.elapsed());
    return true;
}

// Another program (an agent over the server) rewriting a scene of a project folder every
// 100 ms on a thread of its own, until it is let go of; the scene's file is put back then.
class AgentRewritingAScene
{
public:
    explicit AgentRewritingAScene(const QString& file) : file_(file)
    {
        QFile original(file_);
        if (original.open(QIODevice::ReadOnly))
            original_ = original.readAll();
        thread_ = std::thread([this] {
            QJsonObject object = QJsonDocument::fromJson(original_).object();
            for (int round = 1; !stop_.tryAcquire(1, 100); ++round) {
                object.insert(u"body"_s, u"<p>Rewritten by the agent, round %1.</p>"_s.arg(round));
                QSaveFile out(file_);
                if (out.open(QIODevice::WriteOnly)) {
                    out.write(QJsonDocument(object).toJson());
                    out.commit();
                }
            }
        });
    }
    ~AgentRewritingAScene()
    {
        stop_.release();
        thread_.join();
        QSaveFile out(file_);
        if (!original_.isEmpty() && out.open(QIODevice::WriteOnly)) {
            out.write(original_);
            out.commit();
        }
    }
    AgentRewritingAScene(const AgentRewritingAScene&) = delete;
    AgentRewritingAScene& operator=(const AgentRewritingAScene&) = delete;

private:
    QString file_;
    QByteArray original_;
    QSemaphore stop_;
    std::thread thread_;
};

// File ▸ Save As… of the generated project, opened as a folder the way the writer opens it,
// into a new project file; with agentWriting, another program rewrites a scene of the folder
// every 100 ms meanwhile. The row's time is the longest the window went without getting back
// to its event loop, from the action until the file is complete; counters: complete_ms, the
// clock until then; longest_ms, the same as the time.
void saveAsIntoProjectFile(benchmark::State& state, bool agentWriting)
{
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    QTemporaryDir scratch;
    double completeMs = 0, longest = 0;
    int round = 0;
    for (auto _ : state) {
        auto window = windowOnFolderOrSkip(state, folder, true);
        if (!window)
            return;
        const QString file =
            QDir::cleanPath(scratch.filePath(u"Novel %1.kestrine"_s.arg(++round)));
        window->prompts().saveFile = [&file](const QString&, const QString&, const QString&) {
            return file;
        };
        std::optional<AgentRewritingAScene> agent;
        if (agentWriting)
            agent.emplace(QDir(folder).filePath(ks::app::objectFileRelativePath(
                sceneInTheMiddle(*window->workspace().project(), int(state.range(0))))));
        double blocked = 0;
        if (!timedSave(*window, u"file.saveAs"_s, file, completeMs, blocked)) {
            state.SkipWithError("the project file was not saved");
            return;
        }
        agent.reset();
        longest = std::max(longest, blocked);
        state.SetIterationTime(blocked / 1000.0);
        settle(*window);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["complete_ms"] =
        benchmark::Counter(completeMs, benchmark::Counter::kAvgIterations);
    state.counters["longest_ms"] = longest;
}

void singleFileSaveAs(benchmark::State& state)
{
    saveAsIntoProjectFile(state, false);
}

void singleFileSaveAsWhileAnAgentWrites(benchmark::State& state)
{
    saveAsIntoProjectFile(state, true);
}

// Runs the event loop for that long.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Quick Open used at a writer's pace in a window over the generated project opened as the
// writer opens it, as a folder (range 1 = 0) or then saved by File ▸ Save As… into a project
// file, which the window goes on in (range 1 = 1), and left idle for ten seconds: Ctrl+P, a
// second, "Scene 1" typed a key every 30 ms, a second and a half, then Enter. The texts are
// made, and come in, while the query is typed. The row's time is the longest the window went
// without getting back to its event loop from Ctrl+P until the scene is in the editor and the
// window has settled; counters: longest_ms, the longest over every iteration; longest_cpu_ms,
// the most processor time the window's thread spent between two turns (what is left of the
// longest stretch once the time it waited for a processor on a loaded machine is taken out);
// typed_ms, the longest until Enter; rows, what the list held at Enter. Each iteration is a
// window of its own.
void quickOpenTypedAtPace(benchmark::State& state)
{
    const bool projectFile = state.range(1) != 0;
    const QString& folder = folderOrSkip(state);
    if (folder.isEmpty())
        return;
    QTemporaryDir scratch;
    double longest = 0, typed = 0, cpu = 0;
    int rows = 0, round = 0;
    for (auto _ : state) {
        auto window = windowOnFolderOrSkip(state, folder, true);
        if (!window)
            return;
        if (projectFile) {
            const QString file =
                QDir::cleanPath(scratch.filePath(u"Novel %1.kestrine"_s.arg(++round)));
            window->prompts().saveFile = [&file](const QString&, const QString&,
                                                 const QString&) { return file; };
            double completeMs = 0, blocked = 0;
            if (!timedSave(*window, u"file.saveAs"_s, file, completeMs, blocked)) {
                state.SkipWithError("the project file was not saved");
                return;
            }
        }
        runFor(10000);
        const ks::core::ContentId chosen =
            documentTitled(*window->workspace().project(), u"Scene 1"_s);
        std::optional<LongestStretch> stretch;
        double typedMs = -1;
        window->prompts().runDialog = [&](QDialog& dialog) {
            auto* palette = qobject_cast<ks::desktop::CommandPalette*>(&dialog);
            if (!palette)
                return int(QDialog::Rejected);
            dialog.show();
            runFor(1000);
            QLineEdit* field = palette->searchField();
            field->setFocus();
            for (const QChar key : u"Scene 1"_s) {
                QTest::keyClicks(field, QString(key));
                runFor(30);
            }
            runFor(1500);
            typedMs = stretch->milliseconds();
            rows = int(palette->resultList()->count());
            QTest::keyClick(field, Qt::Key_Return);
            return dialog.result();
        };
        window->panels().editor->setFocus();
        stretch.emplace();
        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
        if (typedMs < 0) {
            state.SkipWithError("Ctrl+P did not open Quick Open");
            return;
        }
        settle(*window);
        const double whole = stretch->milliseconds();
        cpu = std::max(cpu, stretch->cpuMilliseconds());
        stretch.reset();
        if (chosen.isNull() || window->panels().editor->currentId() != chosen) {
            state.SkipWithError("Enter did not open the scene");
            return;
        }
        longest = std::max(longest, whole);
        typed = std::max(typed, typedMs);
        state.SetIterationTime(whole / 1e3);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["longest_ms"] = longest;
    state.counters["longest_cpu_ms"] = cpu;
    state.counters["typed_ms"] = typed;
    state.counters["rows"] = rows;
}

// The generated project packed into a project file once per size for the whole run.
const QString& benchProjectFileOrSkip(benchmark::State& state)
{
    static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, QString>> files;
    auto& [dir, file] = files[int(state.range(0))];
    if (!dir) {
        const QString& folder = folderOrSkip(state);
        if (folder.isEmpty())
            return file;
        dir = std::make_unique<QTemporaryDir>();
        const QString path = QDir::cleanPath(dir->filePath(u"Novel.kestrine"_s));
        if (ks::app::writeProjectFile(folder, path))
            file = path;
    }
    if (file.isEmpty())
        state.SkipWithError("could not pack the project file");
    return file;
}

// A copy of that project file in the scratch folder, for a row that changes it; empty (the
// row skipped) when there is none.
QString copyOfBenchProjectFileOrSkip(benchmark::State& state, const QTemporaryDir& scratch)
{
    const QString& packed = benchProjectFileOrSkip(state);
    if (packed.isEmpty())
        return {};
    const QString file = QDir::cleanPath(scratch.filePath(u"Novel.kestrine"_s));
    if (!QFile::copy(packed, file)) {
        state.SkipWithError("could not copy the project file");
        return {};
    }
    return file;
}

// A window with the project file open and its opening's backup made; null (the row skipped)
// when it would not open.
std::unique_ptr<ks::desktop::MainWindow> windowOnProjectFileOrSkip(benchmark::State& state,
                                                                  const QString& file)
{
    auto window = makeWindow();
    if (!window->startOpeningProjectFromPath(file)) {
        state.SkipWithError("the window did not open the project file");
        return nullptr;
    }
    settleOpening(*window);
    if (window->workspace().projectFilePath() != file) {
        state.SkipWithError("the window did not open the project file");
        return nullptr;
    }
    window->lifecycle().waitForBackups();
    return window;
}

// Ctrl+S of a project holding the sheet of a 22 MB CSV file (3 million cells) just imported
// with Spreadsheet ▸ Data ▸ Import CSV…, the project a folder (0) or a project file (1): the
// row's time is the longest the window went without getting back to its event loop from the
// action until the save is over; counters: complete_ms, the clock until then, and sheet_mb,
// the size of the sheet's file written. Then one cell of the sheet is changed and the
// project saved again: edit_ms, the longest stretch of the change; again_ms and
// again_complete_ms, those of the second save.
void largeSheetSave(benchmark::State& state)
{
    application();
    QTemporaryDir scratch;
    const QString folder = emptyProjectOrSkip(state, scratch);
    if (folder.isEmpty())
        return;
    const QString csv = scratch.filePath(u"people.csv"_s);
    if (!writeLargeCsv(csv)) {
        state.SkipWithError("could not write the file");
        return;
    }
    std::unique_ptr<ks::desktop::MainWindow> window;
    if (state.range(0) == 1) {
        const QString file = QDir::cleanPath(scratch.filePath(u"Sheets.kestrine"_s));
        if (!ks::app::writeProjectFile(folder, file)) {
            state.SkipWithError("could not pack the project file");
            return;
        }
        window = windowOnProjectFileOrSkip(state, file);
        if (!window)
            return;
    } else {
        window = makeWindow();
        if (!window->openProjectFromPath(folder)) {
            state.SkipWithError("the window did not open the project");
            return;
        }
    }
    settle(*window);
    ks::desktop::MainWindow& shown = *window;
    // Ctrl+S until the save is over: the longest stretch and the clock; nothing when it was
    // not saved.
    const auto save = [&]() -> std::optional<std::pair<double, double>> {
        QElapsedTimer clock;
        clock.start();
        LongestStretch stretch;
        shown.action(u"file.save"_s)->trigger();
        const bool saved = runUntil([&] {
            return !shown.lifecycle().isSaving() && !shown.workspace().isModified();
        });
        if (!saved)
            return std::nullopt;
        return std::pair(stretch.milliseconds(), double(clock.elapsed()));
    };
    for (auto _ : state) {
        double importLongest = 0, importTotal = 0;
        if (!importCsv(state, shown, csv, importLongest, importTotal))
            return;
        const auto first = save();
        if (!first) {
            state.SkipWithError("the project was not saved");
            return;
        }
        state.SetIterationTime(first->first / 1000.0);
        state.counters["complete_ms"] = first->second;
        const ks::core::ContentId id = shown.panels().spreadsheet->currentSpreadsheetId();
        state.counters["sheet_mb"] =
            double(QFileInfo(QDir(shown.workspace().folderPath())
                                 .filePath(ks::app::objectFileRelativePath(id)))
                       .size())
            / 1e6;
        auto* sheet =
            static_cast<ks::core::Spreadsheet*>(shown.workspace().project()->find(id));
        {
            LongestStretch stretch;
            shown.workspace().undoStack().push(
                std::make_unique<ks::core::SetSpreadsheetCellCommand>(sheet, 0, 0,
                                                                      u"changed"_s));
            settle(shown);
            state.counters["edit_ms"] = stretch.milliseconds();
        }
        const auto again = save();
        if (!again) {
            state.SkipWithError("the project was not saved again");
            return;
        }
        state.counters["again_ms"] = again->first;
        state.counters["again_complete_ms"] = again->second;
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A project folder holding one timeline whose events each nest below the one before, as
// another program can leave them, written once per length for the whole run; empty when it
// could not be written.
const QString& nestedEventsProject(int length)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    static std::map<int, QString> folders;
    QString& folder = folders[length];
    if (!folder.isEmpty())
        return folder;
    auto dir = std::make_unique<QTemporaryDir>();
    ks::core::Project project;
    ks::test::addDeepChain(project, ks::test::DeepChain::TimelineEvents, length);
    const QString path = QDir::cleanPath(dir->filePath(u"Ages"_s));
    if (!dir->isValid() || ks::app::saveProject(project, path))
        return folder;
    made[length] = std::move(dir);
    folder = path;
    return folder;
}

// The Timeline dock brought to the front for the first time after a project holding a chain
// of that many nested events opened, until it is laid out and painted: the row's time is the
// clock until then; longest_ms, the longest the window went without getting back to its
// event loop meanwhile.
void timelineFirstShownNested(benchmark::State& state)
{
    application();
    const QString& folder = nestedEventsProject(int(state.range(0)));
    if (folder.isEmpty()) {
        state.SkipWithError("could not write the project");
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = makeWindow();
        if (!window->openProjectFromPath(folder)) {
            state.SkipWithError("the window did not open the project");
            return;
        }
        settle(*window);
        state.ResumeTiming();
        {
            LongestStretch stretch;
            window->dockManager().raiseDock(u"Timeline"_s);
            settle(*window);
            longest = std::max(longest, stretch.milliseconds());
        }
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longest;
}

// Another program (the server, an agent) adds a document to the project while the sheet of a
// 22 MB CSV file (3 million cells) just imported with Spreadsheet ▸ Data ▸ Import CSV… is
// unsaved in the window, the project a folder (0) or a project file (1): the window looks at
// what changed and shows its notice. The row's time is the longest the window went without
// getting back to its event loop from the other program's save until the notice shows;
// counter: shown_ms, the clock until then.
void largeSheetOutsideChange(benchmark::State& state)
{
    application();
    QTemporaryDir scratch;
    const QString folder = emptyProjectOrSkip(state, scratch);
    if (folder.isEmpty())
        return;
    const QString csv = scratch.filePath(u"people.csv"_s);
    if (!writeLargeCsv(csv)) {
        state.SkipWithError("could not write the file");
        return;
    }
    std::unique_ptr<ks::desktop::MainWindow> window;
    QString path = folder;
    if (state.range(0) == 1) {
        path = QDir::cleanPath(scratch.filePath(u"Sheets.kestrine"_s));
        if (!ks::app::writeProjectFile(folder, path)) {
            state.SkipWithError("could not pack the project file");
            return;
        }
        window = windowOnProjectFileOrSkip(state, path);
        if (!window)
            return;
    } else {
        window = makeWindow();
        if (!window->openProjectFromPath(folder)) {
            state.SkipWithError("the window did not open the project");
            return;
        }
    }
    settle(*window);
    auto agent = openOrSkip(state, path);
    if (!agent)
        return;
    auto& changes = window->externalChanges();
    int round = 0;
    for (auto _ : state) {
        double importLongest = 0, importTotal = 0;
        if (!importCsv(state, *window, csv, importLongest, importTotal))
            return;
        agent->undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
            agent->project(),
            std::make_unique<ks::core::Document>(ks::core::ContentId::generate(),
                                                 ks::core::DocumentKind::Prose,
                                                 u"The agent's note %1"_s.arg(++round))));
        if (const auto error = agent->save()) {
            state.SkipWithError(error->toStdString().c_str());
            return;
        }
        QElapsedTimer clock;
        clock.start();
        LongestStretch stretch;
        if (!runUntil([&] { return changes.isNoticeShown(); }, 2)) {
            state.SkipWithError("the window showed no notice");
            return;
        }
        state.SetIterationTime(stretch.milliseconds() / 1000.0);
        state.counters["shown_ms"] = double(clock.elapsed());
    }
    agent.reset();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Ctrl+S on the generated project opened as a project file, after one letter typed at the end
// of a scene: the row's time is the longest the window went without getting back to its event
// loop, from the key until the file is complete; counters: complete_ms, the clock until then;
// longest_ms, the longest over every save.
void singleFileSave(benchmark::State& state)
{
    const QString& file = benchProjectFileOrSkip(state);
    if (file.isEmpty())
        return;
    auto window = windowOnProjectFileOrSkip(state, file);
    if (!window)
        return;
    QApplication::setActiveWindow(window.get());
    window->openObject(sceneInTheMiddle(*window->workspace().project(), int(state.range(0))));
    settle(*window);
    ks::desktop::DocumentEditor* editor = window->panels().editor;
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    settle(*window);
    double completeMs = 0, longest = 0;
    for (auto _ : state) {
        QTest::keyClick(editor, Qt::Key_X);
        settle(*window);
        double blocked = 0;
        if (!timedSave(*window, u"file.save"_s, file, completeMs, blocked)) {
            state.SkipWithError("the project file was not saved");
            return;
        }
        longest = std::max(longest, blocked);
        state.SetIterationTime(blocked / 1000.0);
        // The check the program's own write sets off, before the next letter is typed.
        QTest::qWait(ks::desktop::ExternalChangesController::debounceMs + 300);
        settle(*window);
    }
    state.counters["complete_ms"] =
        benchmark::Counter(completeMs, benchmark::Counter::kAvgIterations);
    state.counters["longest_ms"] = longest;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first automatic check for a newer version in a window that has just started, against an
// update server on 127.0.0.1 that answers with an older version (over TLS, as the update
// server is reached, it answers no TLS and the check ends in its error), while the shared
// workers are busy as when a large project is being read: longest_ms, the longest the window
// went without getting back to its event loop from the check's scheduling (it starts 3 s
// later, as at start-up) until its answer is in; check_ms, the clock until then. Only
// the first request of a program sets up its network: one iteration, in a process of its own
// for a figure that means anything.
void updateCheckFirst(benchmark::State& state, bool secure)
{
    auto window = makeWindow();
    settle(*window);
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("no update server on 127.0.0.1");
        return;
    }
    const QByteArray manifest = QJsonDocument(QJsonObject{
        {u"version"_s, u"0.0.1"_s},
        {u"installerUrl"_s, u"http://127.0.0.1:%1/setup.exe"_s.arg(server.serverPort())},
        {u"sha256"_s, QString(64, u'A')}}).toJson();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &manifest] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &manifest] {
                // A TLS greeting is hung up on.
                if (!socket->peek(3).startsWith("GET")) {
                    socket->abort();
                    return;
                }
                if (!socket->peek(65536).contains("\r\n\r\n"))
                    return;
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: "
                              + QByteArray::number(manifest.size())
                              + "\r\nConnection: close\r\n\r\n" + manifest);
                socket->disconnectFromHost();
            });
        }
    });
    window->settings().setValue(u"general/updateServer",
                                u"%1://127.0.0.1:%2"_s.arg(secure ? u"https"_s : u"http"_s)
                                    .arg(server.serverPort()));
    ks::desktop::UpdateFlow& flow = window->frame().updateFlow();
    double longest = 0;
    double checkMs = 0;
    for (auto _ : state) {
        QSignalSpy finished(&flow, &ks::desktop::UpdateFlow::checkFinished);
        std::optional<LongestStretch> stretch(std::in_place);
        // The shared workers busy until after the check, as while a large project is read
        // (its backup, its figures) when the check comes.
        QSemaphore busy;
        QThreadPool* pool = QThreadPool::globalInstance();
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([&busy] { busy.acquire(); });
        window->maybeCheckForUpdates();
        QElapsedTimer clock;
        clock.start();
        while (finished.isEmpty() && !clock.hasExpired(15000))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        longest = stretch->milliseconds();
        stretch.reset();
        checkMs = double(clock.nsecsElapsed()) / 1e6;
        busy.release(pool->maxThreadCount());
        pool->waitForDone();
        if (finished.isEmpty()) {
            state.SkipWithError("the update check did not finish");
            return;
        }
        state.SetIterationTime(longest / 1e3);
    }
    state.counters["longest_ms"] = longest;
    state.counters["check_ms"] = checkMs;
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Another program (the server, an agent) appends a paragraph to one scene of the generated
// project opened as a project file in the window, and saves: a workspace of its own on the
// same file packs it anew, and the window sees the file change and takes the change in
// (`unsaved` 0), or, with an unsaved edit of the writer's in another scene (`unsaved` 1),
// compares and shows its notice. The row's time is the longest the window went without
// getting back to its event loop, from the other program's save until the change is in or
// the notice shows; counters: shown_ms, the clock until then; longest_ms, the longest over
// every round.
void outsideChangeOfProjectFile(benchmark::State& state)
{
    const bool unsaved = state.range(1) != 0;
    QTemporaryDir scratch;
    const QString file = copyOfBenchProjectFileOrSkip(state, scratch);
    if (file.isEmpty())
        return;
    auto window = windowOnProjectFileOrSkip(state, file);
    if (!window)
        return;
    auto agent = openOrSkip(state, file);
    if (!agent)
        return;
    const int objects = int(state.range(0));
    core::Project& project = *agent->project();
    const core::Project& shown = *window->workspace().project();
    core::Document* scene = project.findAs<core::Document>(sceneInTheMiddle(project, objects));
    // The writer's scene: another one, a quarter of the way in.
    const core::ContentId writers = sceneInTheMiddle(project, objects / 2);
    if (!scene || writers == scene->id()) {
        state.SkipWithError("the project has no such scenes");
        return;
    }
    if (unsaved) {
        window->openObject(writers);
        settle(*window);
        ks::desktop::DocumentEditor* editor = window->panels().editor;
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_X);
        window->session().flushEdits();
    }
    settle(*window);
    auto& changes = window->externalChanges();
    double shownMs = 0, longest = 0;
    int round = 0;
    for (auto _ : state) {
        const QString body =
            scene->body() + u"<p>The agent's paragraph %1.</p>"_s.arg(++round);
        agent->undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(scene, body));
        if (const auto error = agent->save()) {
            state.SkipWithError(error->toStdString().c_str());
            return;
        }
        const auto* there = shown.findAs<core::Document>(scene->id());
        const auto taken = [&] {
            return unsaved ? changes.isNoticeShown() : there && there->body() == body;
        };
        QElapsedTimer clock;
        clock.start();
        double blocked = 0;
        {
            LongestStretch stretch;
            if (!runUntil(taken, 1)) {
                state.SkipWithError("the window did not take the change in");
                return;
            }
            blocked = stretch.milliseconds();
        }
        shownMs += double(clock.elapsed());
        longest = std::max(longest, blocked);
        state.SetIterationTime(blocked / 1000.0);
        settle(*window);
        if (unsaved) {
            // The next round's notice is a new one.
            changes.noticeButton()->hide();
        }
    }
    state.counters["shown_ms"] = benchmark::Counter(shownMs, benchmark::Counter::kAvgIterations);
    state.counters["longest_ms"] = longest;
    agent.reset();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Ctrl+S on the generated project opened as a project file in the window, one letter typed,
// right after another program (the server, an agent) appended a paragraph to another scene and
// packed the file, before the window's watch has looked: the save meets the change, takes it
// in and packs both. The row's time is the longest the window went without getting back to its
// event loop from the Ctrl+S until the file holds both; counters: complete_ms, the clock until
// then; longest_ms, the longest over every round.
void singleFileSaveAfterAnOutsidePack(benchmark::State& state)
{
    QTemporaryDir scratch;
    const QString file = copyOfBenchProjectFileOrSkip(state, scratch);
    if (file.isEmpty())
        return;
    auto window = windowOnProjectFileOrSkip(state, file);
    if (!window)
        return;
    auto agent = openOrSkip(state, file);
    if (!agent)
        return;
    const int objects = int(state.range(0));
    const core::ContentId agents = sceneInTheMiddle(*agent->project(), objects);
    const core::ContentId writers = sceneInTheMiddle(*agent->project(), objects / 2);
    if (!agent->project()->find(agents) || writers == agents) {
        state.SkipWithError("the project has no such scenes");
        return;
    }
    QApplication::setActiveWindow(window.get());
    window->openObject(writers);
    settle(*window);
    ks::desktop::DocumentEditor* editor = window->panels().editor;
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    settle(*window);
    double completeMs = 0, longest = 0;
    int round = 0;
    for (auto _ : state) {
        QTest::keyClick(editor, Qt::Key_X);
        settle(*window);
        // The other program goes on from the file as the window's last save left it.
        if (agent->hasExternalChange())
            if (const auto error = agent->reload()) {
                state.SkipWithError(error->toStdString().c_str());
                return;
            }
        auto* scene = agent->project()->findAs<core::Document>(agents);
        if (!scene) {
            state.SkipWithError("the other program lost the scene");
            return;
        }
        const QString body = scene->body() + u"<p>The agent's paragraph %1.</p>"_s.arg(++round);
        agent->undoStack().push(std::make_unique<core::SetDocumentBodyCommand>(scene, body));
        if (const auto error = agent->save()) {
            state.SkipWithError(error->toStdString().c_str());
            return;
        }
        const auto holdsBoth = [&] {
            const auto* there = window->workspace().project()->findAs<core::Document>(agents);
            return projectFileSaved(*window, file) && there && there->body() == body;
        };
        QElapsedTimer clock;
        clock.start();
        double blocked = 0;
        {
            LongestStretch stretch;
            window->action(u"file.save"_s)->trigger();
            if (!runUntil(holdsBoth)) {
                state.SkipWithError("the save did not take the change in");
                return;
            }
            blocked = stretch.milliseconds();
        }
        completeMs += double(clock.elapsed());
        longest = std::max(longest, blocked);
        state.SetIterationTime(blocked / 1000.0);
        QTest::qWait(ks::desktop::ExternalChangesController::debounceMs + 300);
        settle(*window);
    }
    state.counters["complete_ms"] =
        benchmark::Counter(completeMs, benchmark::Counter::kAvgIterations);
    state.counters["longest_ms"] = longest;
    agent.reset();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

BENCHMARK(longLineShown)->Args({100, 1})->Args({500, 1})->Args({500, 0})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(longParagraphKeystroke)->Args({1, 0})->Args({10, 0})->Args({10, 1})->Args({1, 2})
    ->Args({10, 2})->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(csvImportStall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(largeSheetSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(1);
BENCHMARK(largeSheetOutsideChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(1);
BENCHMARK(timelineFirstShownNested)->Arg(3000)->Arg(10000)->Arg(30000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(workspaceOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(desktopOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(desktopOpenBlocked)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(openFolder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(1);
BENCHMARK(keystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(keystrokeProse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK(keystrokePaced)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(80)->UseManualTime();
BENCHMARK(statisticsFirstShown)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(keystrokeStatisticsShown)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(boardFirstShown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(boardRefreshed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(galleryFirstShown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(galleryRefreshed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(commitStatisticsShown)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(mergeBlocked)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(3);
BENCHMARK(resolveBlocked)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(3);
BENCHMARK(quickOpenKeystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->Iterations(16);
BENCHMARK(quickOpenListFilled)->Arg(10000)->Arg(100000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(quickOpenFirstKey)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(3);
BENCHMARK(quickOpenShown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(8);
BENCHMARK(codexClick)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(4);
BENCHMARK(quickOpenFirstShown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(2);
BENCHMARK(quickOpenEnterWhileFilling)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(3);
BENCHMARK(quickOpenEnterFilled)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(3);
BENCHMARK(documentClick)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(4);
BENCHMARK(quickOpenEdited)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(8);
BENCHMARK(saveImportIntoAFolder)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseRealTime();
BENCHMARK(saveImportIntoAProjectFile)->Arg(1000)->Arg(4000)->Arg(16000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(agentEditTakenIn, appendParagraph, AgentEdit::AppendParagraph)->Arg(10000)
    ->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(agentEditTakenIn, appendToOpenScene, AgentEdit::AppendToOpenScene)
    ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(agentEditTakenIn, entityField, AgentEdit::EntityField)->Arg(10000)
    ->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(agentEditTakenIn, renameEntity, AgentEdit::RenameEntity)->Arg(10000)
    ->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(agentEditTakenIn, documentInFolder, AgentEdit::DocumentInFolder)->Arg(10000)
    ->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(agentEditTakenIn, newEntity, AgentEdit::NewEntity)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(agentEditTakenIn, newEntityWithLongChapterOpen,
                  AgentEdit::NewEntityWithLongChapterOpen)
    ->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(agentEditIntoUnsavedDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(5);
BENCHMARK(closeWithLongChapter)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(agentEditTakenIn, appendParagraphPanelsShown, AgentEdit::AppendParagraph, true)
    ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(agentEditTakenIn, newEntityPanelsShown, AgentEdit::NewEntity, true)
    ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(agentEditTakenIn, entityOnTimelinePanelsShown, AgentEdit::EntityFieldOnTimeline,
                  true)
    ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(singleFileSaveAs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(1);
BENCHMARK(singleFileSaveAsWhileAnAgentWrites)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(quickOpenTypedAtPace)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})
    ->Args({100000, 1})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(singleFileSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(3);
BENCHMARK(singleFileSaveAfterAnOutsidePack)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(updateCheckFirst, http, false)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(updateCheckFirst, https, true)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(1);
BENCHMARK(outsideChangeOfProjectFile)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})
    ->Args({100000, 1})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
