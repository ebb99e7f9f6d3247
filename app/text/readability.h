#pragma once
// Whole-project figures for the statistics panel and the health reports: readability of the
// manuscript (Flesch Reading Ease and Flesch-Kincaid grade), the coverage of the world, and
// how often the codex entities are mentioned. Values are unrounded; callers format them.

#include <QString>

#include <cstdint>

namespace ks::core {
class Project;
}

namespace ks::app {

class DocumentFigures;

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
// The same, counting only the documents whose text changed since the figures last saw them.
ReadabilityStats manuscriptReadability(const core::Project& project, DocumentFigures& figures);

WorldCoverage worldCoverage(const core::Project& project);

// Mentions of the project's own entities, without mounted libraries.
MentionStatistics manuscriptStatistics(const core::Project& project);

} // namespace ks::app
