// Imports that bring in many objects at once, each taken into an open project folder and
// saved the way the server's import tool and the window's import actions do it: one undo
// step, then one save of every new object file. The rows run at growing sizes so that the
// time per object can be compared: it must stay flat (each row reports objects per second).
// Also the server's manuscript tree over a chain of documents nested ever deeper, whose text
// must grow with the number of documents and not with the square of the depth, and the import
// of a Manuskript outline of folders nested ever deeper, whose walk stops at the nesting
// limit: its time must not grow with the depth beyond it. And the reading of a CSV file of
// two columns, within a sheet's rows and far beyond them (a file only refused).

#include "app/formats/bibteximport.h"
#include "app/formats/manuskriptimport.h"
#include "app/formats/plaintextimport.h"
#include "app/formats/ywriterimport.h"
#include "app/world/delimitedtext.h"
#include "app/storage/workspace.h"
#include "core/command.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/undostack.h"
#include "mcp/tools/documents/manuscripttools.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace ks;

// The shape of the 200,000-scene text that once took over five minutes to import.
QString sceneText(int scenes)
{
    QString text;
    for (int i = 0; i < scenes; ++i)
        text += u"Scene %1.\n***\n"_qs.arg(i);
    return text;
}

QString emptyEntries(int entries)
{
    QString text;
    for (int i = 0; i < entries; ++i)
        text += u"@misc{k%1,}\n"_qs.arg(i);
    return text;
}

QString oneSceneListedOften(int times)
{
    return u"<?xml version=\"1.0\"?><YWRITER7><PROJECT><Title>P</Title></PROJECT><SCENES>"
           "<SCENE><ID>1</ID><Title>S</Title><SceneContent>text</SceneContent></SCENE>"
           "</SCENES><CHAPTERS><CHAPTER><ID>1</ID><Title>C</Title><Scenes>"_qs
           + u"<ScID>1</ScID>"_qs.repeated(times)
           + u"</Scenes></CHAPTER></CHAPTERS></YWRITER7>"_qs;
}

// Imports into an empty project saved in a fresh folder, as one undo step, then saves.
void importAndSave(benchmark::State& state,
                   const std::function<std::vector<std::unique_ptr<core::ContentObject>>()>& import)
{
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        app::Workspace workspace(std::make_unique<core::Project>(), folder.path());
        if (!folder.isValid() || workspace.save()) {
            state.SkipWithError("could not save the empty project");
            return;
        }
        state.ResumeTiming();
        std::vector<std::unique_ptr<core::Command>> adds;
        for (auto& object : import())
            adds.push_back(std::make_unique<core::AddObjectCommand>(workspace.project(),
                                                                    std::move(object)));
        objects = adds.size();
        workspace.undoStack().push(
            std::make_unique<core::CompositeCommand>(u"Import"_qs, std::move(adds)));
        if (workspace.save())
            state.SkipWithError("save failed");
        state.PauseTiming();
        folder.remove();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * objects));
}

template <typename T>
std::vector<std::unique_ptr<core::ContentObject>> asObjects(std::vector<std::unique_ptr<T>> in)
{
    std::vector<std::unique_ptr<core::ContentObject>> out;
    for (auto& each : in)
        out.push_back(std::move(each));
    return out;
}

void plainTextScenes(benchmark::State& state)
{
    const QString text = sceneText(int(state.range(0)));
    importAndSave(state, [&] { return asObjects(app::importPlainText(text, u"T"_qs).documents); });
}

void bibTeXEntries(benchmark::State& state)
{
    const QString text = emptyEntries(int(state.range(0)));
    importAndSave(state, [&] { return asObjects(std::move(*app::importBibTeX(text))); });
}

void yWriterSceneListedOften(benchmark::State& state)
{
    const QString text = oneSceneListedOften(int(state.range(0)));
    importAndSave(state, [&] { return asObjects(app::importYWriter(text).documents); });
}

void manuscriptTreeOfAChain(benchmark::State& state)
{
    core::Project project;
    core::ContentId parent;
    for (int i = 0; i < state.range(0); ++i) {
        auto document = std::make_unique<core::Document>(
            core::ContentId::generate(), core::DocumentKind::Prose, u"Level %1"_qs.arg(i));
        document->setParentId(parent);
        parent = document->id();
        project.addObject(std::move(document));
    }
    qsizetype size = 0;
    for (auto _ : state)
        size = app::getManuscriptTree(project).text.size();
    state.counters["characters"] = double(size);
    state.SetItemsProcessed(std::int64_t(state.iterations() * state.range(0)));
}

// A Manuskript project whose outline is one chain of folders, each holding a text file.
void manuskriptDeepOutline(benchmark::State& state)
{
    QTemporaryDir folder;
    QString relative = u"outline/"_qs;
    bool written = QDir().mkpath(folder.filePath(relative));
    QFile marker(folder.filePath(u"MANUSKRIPT"_qs));
    written = written && marker.open(QIODevice::WriteOnly);
    for (int level = 0; written && level < state.range(0); ++level) {
        relative += u"d/"_qs;
        written = QDir().mkpath(folder.filePath(relative));
        QFile file(folder.filePath(relative + u"note.md"_qs));
        written = written && file.open(QIODevice::WriteOnly) && file.write("Title: N\n\nText") > 0;
    }
    if (!written) {
        state.SkipWithError("could not write the outline");
        return;
    }
    std::size_t documents = 0;
    for (auto _ : state)
        documents = app::importManuskript(folder.path()).documents.size();
    state.counters["documents"] = double(documents);
}

void delimitedRecords(benchmark::State& state)
{
    const int records = int(state.range(0));
    const int columns = int(state.range(1));
    QString text;
    text.reserve(qsizetype(records) * columns * 8);
    for (int i = 0; i < records; ++i) {
        text += QString::number(i);
        for (int column = 1; column < columns; ++column)
            text += u",word%1"_qs.arg(column);
        text += u'\n';
    }
    for (auto _ : state) {
        const core::SpreadsheetGrid grid = app::parseDelimitedText(text, u',');
        benchmark::DoNotOptimize(grid.cells.data());
    }
    state.counters["MB"] = double(text.size()) / (1024 * 1024);
    state.SetItemsProcessed(std::int64_t(state.iterations() * records));
}

} // namespace

// Sizes a quarter apart: the file system's deletes of the folders afterwards (not timed) are
// slow on some disks, so the largest row stays at 16,000 files.
BENCHMARK(plainTextScenes)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseRealTime();
BENCHMARK(bibTeXEntries)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseRealTime();
BENCHMARK(yWriterSceneListedOften)->Arg(1000)->Arg(4000)->Arg(16000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(manuscriptTreeOfAChain)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond);
// The deepest row is near the longest path the file system allows.
BENCHMARK(manuskriptDeepOutline)->Arg(250)->Arg(500)->Arg(1000)->Arg(1900)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// Records and columns: within a sheet's limit, and three times beyond its rows.
BENCHMARK(delimitedRecords)->Args({100000, 2})->Args({1000000, 2})->Args({300000, 10})
    ->Args({3000000, 2})->Unit(benchmark::kMillisecond);
