// What a walk over the whole binder tree costs: the document tree read row by row as a view
// reads it after every refresh, and the manuscript compile. Measured on the generated
// project of 1,000 and 10,000 objects, once with every document at the top level and once
// nested: 50 chapters holding the other documents as scenes. And what the document tree
// costs per edit of one document once it was read, up to 100,000 objects. And the codex tree
// of one chain of nested categories up to 100,000 long, beside the walk it once made.

#include "app/formats/compile.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "bench/benchproject.h"
#include "core/taxonomy.h"
#include "core/categoryoutline.h"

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

// One chain of categories, each below the one before, as a damaged or generated project can
// hold: the codex tree reads it in one pass over the taxonomy.
const ks::core::Project& categoryChain(int length)
{
    static std::map<int, std::unique_ptr<ks::core::Project>> projects;
    auto& slot = projects[length];
    if (!slot) {
        slot = std::make_unique<ks::core::Project>();
        ks::core::ContentId above;
        for (int level = 0; level < length; ++level) {
            ks::core::Category category(ks::core::ContentId::generate(),
                                        QStringLiteral("Level %1").arg(level));
            category.setParentId(above);
            above = category.id();
            slot->taxonomy().addCategory(std::move(category));
        }
    }
    return *slot;
}

void codexTreeOfACategoryChain(benchmark::State& state)
{
    const auto& project = categoryChain(int(state.range(0)));
    ks::app::CodexTreeModel model;
    for (auto _ : state) {
        model.setProject(&project);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// The same walk as the codex tree read it before, asking the taxonomy for each category's
// children: every call scans every category, so the walk grows with the square of the chain.
void categoryWalkByChildrenCalls(benchmark::State& state)
{
    const auto& taxonomy = categoryChain(int(state.range(0))).taxonomy();
    for (auto _ : state) {
        std::vector<const ks::core::Category*> stack = taxonomy.roots();
        int walked = 0;
        while (!stack.empty()) {
            const ks::core::Category* category = stack.back();
            stack.pop_back();
            ++walked;
            for (const ks::core::Category* child : taxonomy.children(category->id()))
                stack.push_back(child);
        }
        benchmark::DoNotOptimize(walked);
    }
}

} // namespace

BENCHMARK(codexTreeOfACategoryChain)
    ->ArgNames({"categories"})
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(categoryWalkByChildrenCalls)
    ->ArgNames({"categories"})
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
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
