// Loading and saving a large project folder: 10,000 objects (5,000 documents holding
// 300,000 words in all, 5,000 entities), a full save, and a save after one object changed,
// which serialises and writes that object's file alone.

#include "app/storage/projectfolder.h"
#include "core/changeset.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace ks;

// Times loading and saving on one generated project. The benchmarks share a fixture that the first
// caller builds: the project in memory and the temporary folder it was saved into. The load and
// the full save use these directly, while the save of one object loads a copy of its own from that
// folder, edits it and writes it back, so the folder differs from the fixture's project
// afterwards.
constexpr int documentCount = 5000;
constexpr int entityCount = 5000;
// 300,000 / 5,000 gives 60 words a document.
constexpr int wordsPerDocument = 300000 / documentCount;

// Steps through the eight words by 7, which shares no factor with 8, so eight words in a row hold
// each one once. Seed 0 takes indices 0, 7, 6, 5 and begins "the silence and rain"; seeds 8 apart
// give the same text.
QString prose(int seed)
{
    static const QStringList words{u"the"_qs,  u"queen"_qs, u"rode"_qs,   u"north"_qs,
                                   u"through"_qs, u"rain"_qs, u"and"_qs, u"silence"_qs};
    QStringList text;
    for (int i = 0; i < wordsPerDocument; ++i)
        text.append(words[(seed + i * 7) % words.size()]);
    return text.join(u' ');
}

std::unique_ptr<core::Project> generateProject()
{
    auto project = std::make_unique<core::Project>();
    core::Category people(core::ContentId::generate(), u"People"_qs);
    people.addField(core::FieldDefinition(u"age"_qs, u"Age"_qs, core::FieldType::Number));
    // Read before the category is moved into the taxonomy, since each entity below is created with
    // this id.
    const core::ContentId category = people.id();
    project->taxonomy().addCategory(std::move(people));
    for (int i = 0; i < documentCount; ++i) {
        auto document = std::make_unique<core::Document>(
            core::ContentId::generate(), core::DocumentKind::Prose, u"Scene %1"_qs.arg(i));
        document->setBody(prose(i));
        document->setSortIndex(i);
        project->addObject(std::move(document));
    }
    for (int i = 0; i < entityCount; ++i) {
        auto entity = std::make_unique<core::Entity>(core::ContentId::generate(), category,
                                                     u"Person %1"_qs.arg(i));
        // Ages run from 20 to 79 and repeat: entity 59 gets 79, entity 60 gets 20 again.
        entity->setValue(u"age"_qs, QString::number(20 + i % 60));
        entity->setTags({u"cast"_qs});
        project->addObject(std::move(entity));
    }
    return project;
}

// One generated project saved once into a folder that lives as long as the program.
struct Fixture
{
    Fixture() : project(generateProject())
    {
        // saveProject's result tests true on failure. Without a saved folder there is nothing to
        // measure, so the program ends here.
        if (!folder.isValid() || app::saveProject(*project, folder.path()))
            std::abort();
    }
    QTemporaryDir folder;
    std::unique_ptr<core::Project> project;
};

// Each benchmark calls this before its timed loop, which keeps generating the project and its
// first save out of the results.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_LoadProject(benchmark::State& state)
{
    const QString folder = fixture().folder.path();
    for (auto _ : state) {
        // The loaded project is destroyed at the end of the round, so the time includes freeing
        // it.
        auto loaded = app::loadProject(folder);
        if (!loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

void BM_SaveWholeProject(benchmark::State& state)
{
    const QString folder = fixture().folder.path();
    for (auto _ : state)
        if (app::saveProject(*fixture().project, folder))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveWholeProject)->Unit(benchmark::kMillisecond);

void BM_SaveOneChangedObject(benchmark::State& state)
{
    const QString folder = fixture().folder.path();
    app::ProjectFileRecord record;
    // The record passed to this load is the one handed to each save below.
    auto loaded = app::loadProject(folder, &record);
    if (!loaded) {
        state.SkipWithError("load failed");
        return;
    }
    core::Project& project = **loaded;
    auto* changed = static_cast<core::Document*>(nullptr);
    // The objects are of mixed kinds and findAs gives null for one that is not a document, so the
    // search goes on to the first document.
    for (const auto& [id, object] : project.objects())
        if ((changed = project.findAs<core::Document>(id)))
            break;
    core::ChangeSet changes;
    changes.touchObject(changed->id());
    int round = 0;
    for (auto _ : state) {
        // The counter makes the title new in each round ("Changed 1", "Changed 2"), so no save
        // repeats the text of the one before.
        changed->setTitle(u"Changed %1"_qs.arg(++round));
        if (app::saveProjectChanges(project, folder, record, changes))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveOneChangedObject)->Unit(benchmark::kMillisecond);

} // namespace
