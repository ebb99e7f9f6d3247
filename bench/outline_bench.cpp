// What a walk over the whole binder tree costs: the document tree read row by row as a view
// reads it after every refresh, and the manuscript compile. Measured on the generated
// project of 1,000 and 10,000 objects, once with every document at the top level and once
// nested: 50 chapters holding the other documents as scenes. And what the document tree
// costs per edit of one document once it was read, up to 100,000 objects.

#include "app/formats/compile.h"
#include "app/world/documenttreemodel.h"
#include "bench/benchproject.h"

#include <QModelIndex>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int chapterCount = 50;

// Every scene goes under one of the first 50 documents, in turn.
void nestUnderChapters(ks::core::Project& project)
{
    std::vector<ks::core::Document*> documents;
    for (const auto& [id, object] : project.objects())
        if (auto* document = project.findAs<ks::core::Document>(id))
            documents.push_back(document);
    for (std::size_t i = chapterCount; i < documents.size(); ++i)
        documents[i]->setParentId(documents[i % chapterCount]->id());
}

const ks::core::Project& projectOf(int objects, bool nested)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<ks::core::Project>> projects;
    auto& slot = projects[{objects, nested}];
    if (!slot) {
        slot = ks::bench::generateBenchProject(objects);
        if (nested)
            nestUnderChapters(*slot);
    }
    return *slot;
}

// Every row with its parent, depth first, as a tree view lays the model out.
int walkModel(const QAbstractItemModel& model, const QModelIndex& parent)
{
    int rows = 0;
    const int count = model.rowCount(parent);
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        benchmark::DoNotOptimize(model.parent(index));
        rows += 1 + walkModel(model, index);
    }
    return rows;
}

void documentTree(benchmark::State& state)
{
    const auto& project = projectOf(int(state.range(0)), state.range(1) != 0);
    ks::app::DocumentTreeModel model;
    model.setProject(&project);
    for (auto _ : state) {
        model.refresh();
        benchmark::DoNotOptimize(walkModel(model, {}));
    }
}

// The tree read with the project, its top level and first chapter read as a view shows
// them; each iteration is told of an edit of one scene, as after every change the writer or
// an agent makes.
void documentTreeFollowsAnEdit(benchmark::State& state)
{
    const auto& project = projectOf(int(state.range(0)), state.range(1) != 0);
    ks::app::DocumentTreeModel model;
    model.setProject(&project, ks::app::DocumentTreeModel::read(project, QString()));
    const QModelIndex first = model.index(0, 0);
    for (int row = 0; row < model.rowCount(first); ++row)
        benchmark::DoNotOptimize(model.hasChildren(model.index(row, 0, first)));
    const ks::core::ContentId edited = model.documentIdAt(model.index(0, 0, first));
    for (auto _ : state) {
        model.refresh({edited});
        benchmark::DoNotOptimize(model.rowCount(first));
    }
}

void compileManuscript(benchmark::State& state)
{
    const auto& project = projectOf(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(ks::app::collectManuscriptSections(project, {}));
}

} // namespace

BENCHMARK(documentTree)
    ->ArgNames({"objects", "nested"})
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(documentTreeFollowsAnEdit)
    ->ArgNames({"objects", "nested"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(compileManuscript)
    ->ArgNames({"objects", "nested"})
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
