// The external-change check on a 10,000-object project: what the session layer of the MCP
// server runs before every tool call and the desktop program after every file notification.
// When nothing changed it must compare file sizes and times only, never read the texts.

#include "app/storage/foldersnapshot.h"
#include "app/storage/projectfolder.h"
#include "app/storage/singlefile.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;

constexpr int kObjects = 10'000;

// One temporary project of 10,000 documents, as a folder and as a project file, made once.
struct BenchProject
{
    QTemporaryDir dir;
    QString folder;
    QString file;
    ks::app::WorkingCopyLayout layout;

    BenchProject()
    {
        ks::core::Project project;
        for (int i = 0; i < kObjects; ++i) {
            auto document = std::make_unique<ks::core::Document>(
                ks::core::ContentId::generate(), ks::core::DocumentKind::Prose,
                u"Chapter %1"_s.arg(i));
            document->setBody(u"Some prose of chapter %1.\n"_s.arg(i).repeated(20));
            project.addObject(std::move(document));
        }
        folder = dir.filePath(u"Novel"_s);
        file = dir.filePath(u"Novel.kestrine"_s);
        layout = {dir.filePath(u"copies"_s), dir.filePath(u"backups"_s), u"bench"_s};
        if (ks::app::saveProject(project, folder) || !ks::app::writeProjectFile(folder, file))
            folder.clear();
    }

    static BenchProject& instance()
    {
        static BenchProject project;
        return project;
    }
};

std::unique_ptr<ks::app::Workspace> openOrSkip(benchmark::State& state, const QString& path)
{
    BenchProject& bench = BenchProject::instance();
    if (bench.folder.isEmpty()) {
        state.SkipWithError("could not write the project");
        return nullptr;
    }
    auto opened = ks::app::Workspace::openWithLayout(path, bench.layout);
    if (!opened) {
        state.SkipWithError(opened.error().toStdString().c_str());
        return nullptr;
    }
    return std::move(*opened);
}

void externalChangeCheckOfAnUnchangedFolder(benchmark::State& state)
{
    auto workspace = openOrSkip(state, BenchProject::instance().folder);
    if (!workspace)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(workspace->hasExternalChange());
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void externalChangeCheckOfAnUnchangedFile(benchmark::State& state)
{
    auto workspace = openOrSkip(state, BenchProject::instance().file);
    if (!workspace)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(workspace->hasExternalChange());
}

// For comparison: reading every text, which the check above avoids when nothing changed.
void fullTextSnapshotOfTheFolder(benchmark::State& state)
{
    const QString folder = BenchProject::instance().folder;
    if (folder.isEmpty()) {
        state.SkipWithError("could not write the project");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ks::app::textSnapshot(folder).size());
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// One object file touched without a change of text: the texts are read once, then the
// check is cheap again.
void externalChangeCheckAfterATouch(benchmark::State& state)
{
    auto workspace = openOrSkip(state, BenchProject::instance().folder);
    if (!workspace)
        return;
    const QString objects = QDir(BenchProject::instance().folder).filePath(u"objects"_s);
    const QString first = QDir(objects).entryList(QDir::Files, QDir::Name).value(0);
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(QDir(objects).filePath(first));
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTime().addSecs(state.iterations()),
                             QFileDevice::FileModificationTime);
        file.close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(workspace->hasExternalChange());
    }
}

BENCHMARK(externalChangeCheckOfAnUnchangedFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(externalChangeCheckOfAnUnchangedFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(fullTextSnapshotOfTheFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(externalChangeCheckAfterATouch)->Unit(benchmark::kMillisecond);

} // namespace
