// The long runs of the races between the real kestrine-mcp and another program saving or
// deleting the same files every 2 to 20 ms (the tests run short ones): an editor saving a
// chapter's synopsis 193 times in a project folder and 150 times in a project file while the
// agent appends to its body, and 20 trials of a chapter deleted while the agent edits it,
// in each kind of project. The counters
// give the saves and deletes lost; each benchmark runs once. KS_MCP_SERVER in the environment
// names another server binary to race (an older one, say).

#include "app/storage/singlefile.h"
#include "app/storage/workspace.h"
#include "bench/benchproject.h"
#include "core/document.h"
#include "core/project.h"
#include "tests/support/outsiderace.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace Qt::StringLiterals;

const auto chapterId = ks::core::ContentId::fromString(u"5a1c0de0-0000-4000-8000-000000000001"_s);
const QString chapterFile = u"objects/"_s + chapterId.toString() + u".json"_s;

// A project with one chapter, as a folder or packed into a project file.
QString makeProject(const QTemporaryDir& dir, const QString& name, bool file)
{
    auto project = std::make_unique<ks::core::Project>();
    auto chapter = std::make_unique<ks::core::Document>(chapterId, ks::core::DocumentKind::Prose,
                                                        u"Chapter One"_s);
    chapter->setBody(u"The chapter begins."_s);
    project->addObject(std::move(chapter));
    ks::app::Workspace seed(std::move(project));
    const QString folder = dir.filePath(name);
    if (seed.saveAsFolder(folder))
        return {};
    if (!file)
        return folder;
    const QString packed = dir.filePath(name + u".kestrine"_s);
    return ks::app::writeProjectFile(folder, packed) ? packed : QString();
}

QString serverBinary()
{
    return QFile::decodeName(ks::bench::mcpServerBinary());
}

// Working copies and backups go below the scratch folder, never the user's.
void isolate(const QTemporaryDir& dir)
{
    ks::bench::useScratchHome(dir.filePath(u"home"_s));
}

void racingSaves(benchmark::State& state, bool file)
{
    QTemporaryDir dir;
    isolate(dir);
    ks::test::RaceFigures figures;
    for (auto _ : state) {
        const QString path = makeProject(dir, u"saves"_s, file);
        figures = ks::test::raceSaves(serverBinary(), path, u"Chapter One"_s, chapterFile,
                                      file ? 150 : 193, 28);
    }
    state.counters["outside_saves"] = figures.outsideSaves;
    state.counters["lost_saves"] = figures.lostSaves;
    state.counters["agent_calls"] = figures.serverCalls;
    state.counters["agent_calls_not_saved"] = figures.serverFailed;
    if (!figures.firstLoss.isEmpty() || !figures.firstFailure.isEmpty())
        state.SetLabel((u"first loss: "_s + figures.firstLoss + u"; first answer not saved: "_s
                        + figures.firstFailure.left(200))
                           .toStdString());
}

void racingDeletes(benchmark::State& state, bool file)
{
    QTemporaryDir dir;
    isolate(dir);
    int trials = 0;
    int resurrected = 0;
    for (auto _ : state) {
        for (quint32 trial = 1; trial <= 20; ++trial) {
            const QString path = makeProject(dir, u"deletes%1"_s.arg(trial), file);
            ++trials;
            if (!ks::test::deleteStaysDeleted(serverBinary(), path, u"Chapter One"_s,
                                              chapterFile, trial * 7))
                ++resurrected;
        }
    }
    state.counters["trials"] = trials;
    state.counters["resurrected"] = resurrected;
}

BENCHMARK_CAPTURE(racingSaves, folder, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(racingSaves, project_file, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(racingDeletes, folder, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(racingDeletes, project_file, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
