// Speed of rebuilding the entity mention index over a whole manuscript: 300,000 words in
// 300 scenes against a codex of 3,000 or 10,000 entities, each with a name and an alias.
// The goal is well under 200 ms per rebuild at either size.

#include "app/text/mentions.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int manuscriptWords = 300'000;
constexpr int scenes = 300;

constexpr std::array<const char*, 40> plainWords = {
    "the", "of", "and", "a", "to", "in", "she", "he", "was", "it", "that", "with", "for",
    "on", "her", "his", "they", "at", "by", "from", "river", "castle", "night", "door",
    "road", "letter", "sword", "window", "storm", "mother", "captain", "village", "forest",
    "silver", "quiet", "cold", "walked", "turned", "watched", "whispered"};

constexpr std::array<const char*, 16> syllables = {"ka", "lor", "mi", "dan", "sel", "vor",
                                                   "ith", "ra", "bel", "tor", "ny", "gal",
                                                   "quen", "esh", "ul", "zar"};

ks::core::ContentId idFor(int number)
{
    return ks::core::ContentId::fromString(
        QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

// A distinct made-up name for every number: its syllables spell the number in base 16.
QString nameFor(int number)
{
    QString name;
    do {
        name += QLatin1String(syllables[number % 16]);
        number /= 16;
    } while (number > 0);
    name[0] = name[0].toUpper();
    return name;
}

// Entities 1..entityCount with a name and an alias each; scenes of plain words with one
// entity name or alias about every 40 words.
std::unique_ptr<ks::core::Project> makeProject(int entityCount)
{
    auto project = std::make_unique<ks::core::Project>();
    for (int i = 1; i <= entityCount; ++i) {
        auto entity = std::make_unique<ks::core::Entity>(idFor(i), ks::core::ContentId(),
                                                         nameFor(i) + QStringLiteral(" ")
                                                             + nameFor(i + 7));
        entity->setAliases({nameFor(i + 100'000)});
        project->addObject(std::move(entity));
    }
    std::mt19937 random(20240612);
    std::uniform_int_distribution<int> word(0, int(plainWords.size()) - 1);
    std::uniform_int_distribution<int> entity(1, entityCount);
    std::uniform_int_distribution<int> percent(0, 99);
    const int wordsPerScene = manuscriptWords / scenes;
    for (int s = 0; s < scenes; ++s) {
        QString body;
        body.reserve(wordsPerScene * 7);
        for (int w = 0; w < wordsPerScene; ++w) {
            const int roll = percent(random);
            if (roll < 2) {
                const int e = entity(random);
                body += roll == 0 ? nameFor(e) + QStringLiteral(" ") + nameFor(e + 7)
                                  : nameFor(e + 100'000);
            } else {
                body += QLatin1String(plainWords[std::size_t(word(random))]);
            }
            body += w % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" ");
        }
        auto document = std::make_unique<ks::core::Document>(
            idFor(1'000'000 + s), ks::core::DocumentKind::Prose, QStringLiteral("Scene"));
        document->setBody(body);
        project->addObject(std::move(document));
    }
    return project;
}

void BM_RebuildMentionIndex(benchmark::State& state)
{
    const auto project = makeProject(int(state.range(0)));
    ks::app::MentionIndex index(project.get());
    std::size_t found = 0;
    for (auto _ : state) {
        index.rebuild();
        found = index.mentionsOf(idFor(1)).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["words"] = manuscriptWords;
}

} // namespace

BENCHMARK(BM_RebuildMentionIndex)->Arg(3'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
