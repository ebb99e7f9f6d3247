/*
 * Checks the counting of syllables, words and sentences, the reading scores built on those counts,
 * and the tallies taken over a whole project. The tests climb from one word through one text to
 * projects filled by the helpers in projectbuilder.h, with the expected numbers worked out by hand
 * in tables. Each test builds its own data, so no state passes between them.
 */
#include "app/text/readability.h"

#include "core/timeline.h"
#include "core/timelineevent.h"

#include "projectbuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using test::nid;

TEST(ReadabilityTest, SyllablesOfOneWord)
{
    // A word gets at least one syllable, even "psst" and the empty string. The final e is silent
    // in "make" but counts in "table" and "recipe". "MAKE" gives 2 where "make" gives 1, so the
    // result depends on case and a caller has to lower-case the word first.
    const std::vector<std::pair<QString, int>> cases = {
        {"make", 1}, {"cafe", 1},   {"whale", 1},  {"ale", 1},    {"the", 1},
        {"free", 1}, {"queue", 1},  {"rhythm", 1}, {"table", 2},  {"little", 2},
        {"idea", 2}, {"recipe", 2}, {"hello", 2},  {"psst", 1},   {"", 1},
        {"e", 1},    {"le", 1},     {"MAKE", 2},   {"caf\u00e9", 1}, {"don't", 1},
    };
    for (const auto& [word, syllables] : cases) {
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(countSyllables(word), syllables);
    }
}

TEST(ReadabilityTest, WordsSentencesAndSyllablesOfAText)
{
    struct Case
    {
        const char* name;
        QString text;
        int words;
        int sentences;
        int syllables;
    };
    // "3rd-rate" gives two words, "rd" and "rate". Sentences come from the end marks alone: "12,
    // 34! 5?" has two without a single word, while "Hello" has none, though its word still counts
    // with nothing after it to close it.
    const std::vector<Case> cases = {
        {"simple sentence", "The cat sat.", 3, 1, 3},
        {"runs of marks count once", "Wait... what?! No.", 3, 3, 3},
        {"marks apart count apart", "a. .", 1, 2, 1},
        {"apostrophes inside words", "don't \u2019tis it\u2019s", 3, 0, 3},
        {"digits and hyphens split words", "3rd-rate", 2, 0, 2},
        {"abbreviation", "U.S.A.", 3, 3, 3},
        {"numbers and punctuation only", "12, 34! 5?", 0, 2, 0},
        {"pending word at the end", "Hello", 1, 0, 2},
        {"letters are lower-cased first", "MAKE", 1, 0, 1},
        {"empty", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t words = 0, sentences = 0, syllables = 0;
        countReadabilityUnits(c.text, words, sentences, syllables);
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(sentences, c.sentences);
        EXPECT_EQ(syllables, c.syllables);
    }
    // The counters are added to, not reset.
    std::int32_t words = 10, sentences = 1, syllables = 10;
    countReadabilityUnits("The cat sat.", words, sentences, syllables);
    EXPECT_EQ(words, 13);
    EXPECT_EQ(sentences, 2);
    EXPECT_EQ(syllables, 13);
}

TEST(ReadabilityTest, ManuscriptScores)
{
    struct Case
    {
        const char* name;
        std::vector<QString> bodies;
        ReadabilityStats counts; // words, sentences, syllables, wordsPerSentence, syllablesPerWord
        double ease;
        double grade;
    };
    // First row: 206.835 - 1.015 * 3 - 84.6 * 1 = 119.19, and 0.39 * 3 + 11.8 * 1 - 15.59 = -2.62.
    // "Hello" has no end mark, so its 0 sentences become 1 before the division. In the HTML row
    // the title adds no words, and "Wait" and "sat." stay two words because the bodies are not run
    // together.
    const std::vector<Case> cases = {
        {"the cat sat", {"The cat sat."}, {3, 1, 3, 3.0, 1.0}, 119.19, -2.62},
        {"one word, sentences raised to one", {"Hello"}, {1, 1, 2, 1.0, 2.0}, 36.62, 8.4},
        {"HTML counted on its plain text, each document apart",
         {"<!DOCTYPE html><head><title>Long title</title></head><p>Go now.</p>", "Wait",
          "sat."},
         {4, 2, 4, 2.0, 1.0}, 120.205, -3.01},
        {"no words: all zeros despite marks", {"1. 2! 3?"}, {}, 0.0, 0.0},
        {"empty manuscript", {}, {}, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project project;
        int number = 1;
        for (const QString& body : c.bodies)
            test::addDocument(project, number++, "D", body);
        const ReadabilityStats stats = manuscriptReadability(project);
        EXPECT_EQ(stats.words, c.counts.words);
        EXPECT_EQ(stats.sentences, c.counts.sentences);
        EXPECT_EQ(stats.syllables, c.counts.syllables);
        EXPECT_DOUBLE_EQ(stats.wordsPerSentence, c.counts.wordsPerSentence);
        EXPECT_DOUBLE_EQ(stats.syllablesPerWord, c.counts.syllablesPerWord);
        // The scores are unrounded; these examples are exact to the last decimal shown.
        EXPECT_NEAR(stats.fleschReadingEase, c.ease, 1e-9);
        EXPECT_NEAR(stats.fleschKincaidGrade, c.grade, 1e-9);
    }
}

TEST(ReadabilityTest, WorldCoverageCountsKinds)
{
    core::Project project;
    test::addEntity(project, 1, "No values");
    test::addEntity(project, 2, "Empty values").setValue("a", "");
    // The reference is used up before the next addEntity call, so the test does not rely on it
    // staying valid while entities are added.
    core::Entity& developed = test::addEntity(project, 3, "Developed");
    developed.setValue("a", "");
    developed.setValue("b", "x");
    core::Entity& aliasesOnly = test::addEntity(project, 4, "Aliases only");
    aliasesOnly.setAliases({"A"});
    aliasesOnly.setTimedValues({{"a", 1, "x"}});
    test::add<core::Timeline>(project, nid(5), "T");
    test::add<core::TimelineEvent>(project, nid(6), nid(5), "E1");
    test::add<core::TimelineEvent>(project, nid(7), nid(5), "E2");
    test::addDocument(project, 8, "D");
    // The braces fill the members in their declared order, so reordering the struct would change
    // what these numbers mean.
    EXPECT_EQ(worldCoverage(project), (WorldCoverage{4, 3, 1, 2}));
    EXPECT_EQ(worldCoverage(core::Project()), WorldCoverage{});
}

TEST(ReadabilityTest, MentionStatistics)
{
    core::Project empty;
    // With no entities an average taken as 0 / 0 would be NaN, which equals nothing, not even
    // itself.
    EXPECT_EQ(manuscriptStatistics(empty), MentionStatistics{});

    core::Project project;
    test::addEntity(project, 1, "Ann").setValue("bio", "Ann knows Bob.");
    test::addEntity(project, 2, "Bob");
    test::addEntity(project, 3, "Cid");
    test::addDocument(project, 4, "D", "Ann, Bob and ann.");
    const MentionStatistics stats = manuscriptStatistics(project);
    EXPECT_EQ(stats.entities, 3);
    EXPECT_EQ(stats.mentions, 4);
    EXPECT_EQ(stats.unmentionedEntities, 1);
    // The average is taken over all three entities, including Cid, whom neither text names: 4 / 3,
    // not 4 / 2.
    EXPECT_DOUBLE_EQ(stats.averageMentions, 4.0 / 3.0);
}

} // namespace
} // namespace ks::app
