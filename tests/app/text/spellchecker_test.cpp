#include "app/text/spellchecker.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace ks::app {
namespace {

TEST(SpellCheckerTest, LooksUpWordsInAnyCase)
{
    WordSetSpellChecker checker;
    checker.loadWordList({"hello", "World", "spelling", "spieling", "spewing"});
    struct Case
    {
        const char* word;
        bool correct;
    };
    const std::vector<Case> cases = {
        {"hello", true}, {"Hello", true}, {"HELLO", true}, {"world", true},
        {"WORLD", true}, {"helo", false}, {"hello ", false}, {"", false},
        {"Zarkeen", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(checker.isCorrect(QString::fromUtf8(c.word)), c.correct);
    }

    checker.addWord("Zarkeen");
    checker.addWord("zarkeen");
    EXPECT_TRUE(checker.isCorrect(u"zarkeen"));
    EXPECT_TRUE(checker.isCorrect(u"ZARKEEN"));

    // Reloading replaces the dictionary but keeps the writer's own words.
    checker.loadWordList({"other"});
    EXPECT_FALSE(checker.isCorrect(u"hello"));
    EXPECT_TRUE(checker.isCorrect(u"Other"));
    EXPECT_TRUE(checker.isCorrect(u"Zarkeen"));
}

// The words of the project's names stand beside the writer's own and are replaced as a whole;
// while they are still being gathered no word is taken for misspelt.
TEST(SpellCheckerTest, NameWordsAreReplacedWholeAndNothingIsWrongWhileTheyAreGathered)
{
    WordSetSpellChecker checker;
    checker.loadWordList({"rider"});
    checker.addWord("Zarkeen");
    checker.setNameWords(QSet<QString>{"orlenne", "vashtee"});
    EXPECT_TRUE(checker.isCorrect(u"Orlenne"));
    EXPECT_TRUE(checker.isCorrect(u"Zarkeen"));
    EXPECT_FALSE(checker.isCorrect(u"Qwzzkt"));

    checker.setNameWords(std::nullopt);
    EXPECT_FALSE(checker.hasNameWords());
    EXPECT_TRUE(checker.isCorrect(u"Qwzzkt"));
    EXPECT_TRUE(checker.isCorrect(u"Orlennia"));

    checker.setNameWords(QSet<QString>{"orlennia"});
    EXPECT_TRUE(checker.isCorrect(u"Orlennia"));
    EXPECT_FALSE(checker.isCorrect(u"Orlenne"));
    EXPECT_TRUE(checker.isCorrect(u"Zarkeen"));
    EXPECT_FALSE(checker.isCorrect(u"Qwzzkt"));
    EXPECT_EQ(checker.suggestions(u"Orlennja", 3), QStringList{"Orlennia"});
}

TEST(SpellCheckerTest, EmptyDictionaryAcceptsEverythingAndSuggestsNothing)
{
    WordSetSpellChecker fresh;
    EXPECT_TRUE(fresh.isCorrect(u"qwzx"));
    EXPECT_TRUE(fresh.suggestions(u"speling", 7).isEmpty());

    WordSetSpellChecker emptied;
    emptied.loadWordList({"spelling"});
    emptied.loadWordList({});
    emptied.addWord("spelling");
    EXPECT_TRUE(emptied.isCorrect(u"qwzx"));
    EXPECT_TRUE(emptied.suggestions(u"speling", 7).isEmpty());
}

TEST(SpellCheckerTest, SuggestsFromBothSetsInTheTypedCase)
{
    WordSetSpellChecker checker;
    checker.loadWordList({"Spelling", "spieling", "spewing"});
    EXPECT_EQ(checker.suggestions(u"speling", 2), QStringList({"spelling", "spieling"}));
    EXPECT_EQ(checker.suggestions(u"SPELING", 7),
              QStringList({"SPELLING", "SPIELING", "SPEWING"}));
    EXPECT_TRUE(checker.suggestions(u"", 7).isEmpty());
    EXPECT_TRUE(checker.suggestions(u"speling", 0).isEmpty());

    checker.addWord("Zarkeen");
    EXPECT_EQ(checker.suggestions(u"Zarken", 7), QStringList({"Zarkeen"}));
    // Two edits away only when nothing is one edit away.
    EXPECT_EQ(checker.suggestions(u"Zarkn", 7), QStringList({"Zarkeen"}));
}

TEST(SpellCheckerTest, EmbeddedEnglishWordList)
{
    const QStringList words = embeddedWordList();
    ASSERT_FALSE(words.isEmpty()) << "the word list resource is not linked in";
    for (const QString& word : words) {
        const bool plain = std::all_of(word.begin(), word.end(),
                                       [](QChar c) { return c >= u'a' && c <= u'z'; });
        ASSERT_TRUE(plain && !word.isEmpty()) << word.toStdString();
    }

    WordSetSpellChecker checker;
    checker.loadWordList(words);
    for (const char* word : {"the", "Spelling", "SPIELING", "world", "character", "zebra"}) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(checker.isCorrect(QString::fromUtf8(word)));
    }
    EXPECT_FALSE(checker.isCorrect(u"speling"));
    const QStringList suggestions = checker.suggestions(u"speling", 7);
    EXPECT_TRUE(suggestions.contains("spelling")) << suggestions.join(' ').toStdString();
    EXPECT_TRUE(suggestions.contains("spieling")) << suggestions.join(' ').toStdString();
}

} // namespace
} // namespace ks::app
