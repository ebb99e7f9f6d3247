#include "app/text/spellchecker.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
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

// The word list holds no apostrophes; a word with one inside, typed straight or as auto-correct
// types it, is one word: a contraction or a possessive of a known word is correct.
TEST(SpellCheckerTest, ContractionsAndPossessivesOfKnownWords)
{
    WordSetSpellChecker checker;
    checker.loadWordList({"is", "do", "does", "would", "they", "harbour", "i", "can", "clock",
                          "let", "dog", "dogs"});
    checker.setNameWords(QSet<QString>{"orlenne"});
    checker.addWord(QStringLiteral("Kel\u2019thar"));
    struct Case
    {
        const char16_t* word;
        bool correct;
    };
    const std::vector<Case> cases = {
        {u"isn\u2019t", true},       {u"isn't", true},          {u"Don\u2019t", true},
        {u"DOESN'T", true},          {u"wouldn\u2019t've", true}, {u"they\u2019ll", true},
        {u"they're", true},          {u"I\u2019m", true},        {u"harbour\u2019s", true},
        {u"Orlenne\u2019s", true},   {u"let's", true},          {u"can\u2019t", true},
        {u"won't", true},            {u"o\u2019clock", true},   {u"Kel'thar", true},
        {u"Kel\u2019thar\u2019s", true},
        // "n't" only after the verbs it follows; an unknown word stays wrong with any ending.
        {u"dogn't", false},          {u"harbourn\u2019t", false}, {u"zarkeen\u2019s", false},
        {u"harbour\u2019x", false},  {u"is'", false},          {u"'s", false},
    };
    for (const auto& c : cases) {
        const QString word = QString::fromUtf16(c.word);
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(checker.isCorrect(word), c.correct);
    }

    // Suggestions find the contraction and keep the apostrophe the writer typed.
    EXPECT_TRUE(checker.suggestions(u"dosen\u2019t", 7).contains(QStringLiteral("doesn\u2019t")))
        << checker.suggestions(u"dosen\u2019t", 7).join(u' ').toStdString();
    EXPECT_TRUE(checker.suggestions(u"dosen't", 7).contains(QStringLiteral("doesn't")));
    EXPECT_TRUE(checker.suggestions(u"isnt", 7).contains(QStringLiteral("isn't")));
}

// The words spelling looks at: letters joined by an apostrophe between two letters; a quote
// before or after a word, a digit or an accented letter ends it.
TEST(SpellCheckerTest, SpellingWordsKeepInnerApostrophes)
{
    struct Case
    {
        const char16_t* text;
        QStringList words;
    };
    const std::vector<Case> cases = {
        {u"It isn\u2019t here, don't go.", {"It", "isn\u2019t", "here", "don't", "go"}},
        {u"\u2018Go\u2019 and 'stay' at o'clock", {"Go", "and", "stay", "at", "o'clock"}},
        {u"dogs\u2019 bowls, rock'n'roll", {"dogs", "bowls", "rock'n'roll"}},
        {u"caf\u00e9 3D x''y", {"caf", "D", "x", "y"}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        QStringList words;
        auto matches = spellingWordPattern().globalMatch(text);
        while (matches.hasNext())
            words.append(matches.next().captured());
        EXPECT_EQ(words, c.words);
    }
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
