#pragma once
// Whole-project figures for the statistics panel and the health reports: readability of the
// manuscript (Flesch Reading Ease and Flesch-Kincaid grade), the coverage of the world, and
// how often the codex entities are mentioned. Values are unrounded; callers format them.

#include "app/text/mentions.h"
#include "app/text/mentiontable.h"
#include "core/id.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ks::core {
class Entity;
class Project;
} // namespace ks::core

namespace ks::app {

struct FigureTotals;

struct ReadabilityStats
{
    // Sentences are at least 1 when there are words; all three are 0 without words.
    std::int32_t words = 0;
    std::int32_t sentences = 0;
    std::int32_t syllables = 0;
    // All 0.0 without words. Neither score is clamped.
    double wordsPerSentence = 0.0;
    double syllablesPerWord = 0.0;
    double fleschReadingEase = 0.0;
    double fleschKincaidGrade = 0.0;

    friend bool operator==(const ReadabilityStats&, const ReadabilityStats&) = default;
};

struct WorldCoverage
{
    std::int32_t entities = 0;
    // Entities without any non-empty field value.
    std::int32_t underdevelopedEntities = 0;
    std::int32_t timelines = 0;
    std::int32_t timelineEvents = 0;

    friend bool operator==(const WorldCoverage&, const WorldCoverage&) = default;
};

struct MentionStatistics
{
    std::int32_t entities = 0;
    std::int32_t mentions = 0;
    std::int32_t unmentionedEntities = 0;
    // 0.0 without entities.
    double averageMentions = 0.0;

    friend bool operator==(const MentionStatistics&, const MentionStatistics&) = default;
};

// English syllables of one word by vowel groups (a, e, i, o, u, y in either case), less a
// silent lower-case final e; at least 1.
std::int32_t countSyllables(const QString& word);

// Adds the plain text's words (runs of letters, apostrophes inside), sentences (runs of
// ".", "!" and "?") and syllables to the counters.
void countReadabilityUnits(const QString& text, std::int32_t& words, std::int32_t& sentences,
                           std::int32_t& syllables);

// Over the plain text of every document's body, each document counted on its own.
ReadabilityStats manuscriptReadability(const core::Project& project);
// The same from the running totals of the documents' figures.
ReadabilityStats manuscriptReadability(const FigureTotals& totals);

WorldCoverage worldCoverage(const core::Project& project);
// Whether the entity counts as under-developed: none of its field values says anything.
bool isUnderdeveloped(const core::Entity& entity);

// Mentions of the project's own entities, without mounted libraries.
MentionStatistics manuscriptStatistics(const core::Project& project);

// What the mention statistics read, taken out of the project alone: the entities' names and
// aliases, their ids, and the text each object is searched in. The texts' buffers are shared
// with the project, neither copied nor decoded, and nothing points into it: the matcher is
// built, and the texts searched, wherever the count runs.
using MentionSources = MentionSnapshot;
MentionSources mentionSources(const core::Project& project);
// Counted on any thread; nothing when the flag was raised before it finished.
std::optional<MentionStatistics> countMentions(const MentionSources& sources,
                                               const std::atomic_bool* cancelled = nullptr);
// The same figures read from a table made over the project alone (no library mounted),
// which searched the same texts for the same names: no text is searched again.
MentionStatistics mentionStatistics(const core::Project& project, const MentionTable& table);
// The same for a caller that keeps the number of the project's entities and can tell whether
// an id is one of them: it costs the entities the texts mention, not a walk over the project.
MentionStatistics mentionStatistics(std::int32_t entities, const MentionTable& table,
                                    const std::function<bool(const core::ContentId&)>& isEntity);

} // namespace ks::app
