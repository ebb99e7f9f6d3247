/*
 * Holds PhraseTrie::findMatches to what the regular expression from buildPhraseRegex finds through
 * findPhraseMatches. A table of cases gives both the same literal expectation, and a seeded random
 * run then compares the two on generated lists and texts. Phrase boundaries depend on what counts
 * as a word character, so that test is compared with the expression engine's code point by code
 * point. The last test runs the trie alone on ten thousand phrases.
 */
#include "app/text/phrasetrie.h"

#include "app/text/phrasematcher.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

struct TrieCase
{
    const char* name;
    QStringList phrases;
    QString text;
    // In text order, each as start, length and matched text. Start and length count UTF-16 code
    // units, and the text has the letters of the searched text, not those of the phrase.
    std::vector<PhraseMatch> expected;
};

// Each case holds for the single expression and for the trie alike.
TEST(PhraseTrieTest, FindsWhatTheExpressionFinds)
{
    // In "The night sky." the longer phrase covers units 4 to 12, which gives {4, 9}. In "The
    // night skyline." it would end right before an "l", so the shorter {4, 5} is reported. The
    // emoji before " star" takes two units and the space one, which puts that match at 3.
    const std::vector<TrieCase> cases = {
        {"empty list", {}, "anything", {}},
        {"empty text", {"a"}, "", {}},
        {"longest phrase wins", {"night", "night sky"}, "The night sky.", {{4, 9, "night sky"}}},
        {"falls back when the longer phrase runs into a word", {"night", "night sky"},
         "The night skyline.", {{4, 5, "night"}}},
        {"keeps the searched text's case", {"kind of"}, "KIND OF blue", {{0, 7, "KIND OF"}}},
        {"two spaces do not match one", {"kind of"}, "kind  of", {}},
        {"a line break does not match a space", {"kind of"}, "kind\nof", {}},
        {"not inside words", {"ally"}, "really allying", {}},
        {"between punctuation and at both ends", {"ally"}, "ally (ally) ally",
         {{0, 4, "ally"}, {6, 4, "ally"}, {12, 4, "ally"}}},
        {"non-ASCII letters are word characters", {"caf\u00e9"}, "caf\u00e9s", {}},
        {"non-ASCII letters fold", {"caf\u00e9"}, "un CAF\u00c9.", {{3, 4, "CAF\u00c9"}}},
        {"underscore and digits are word characters", {"go"}, "go_on go2 2go", {}},
        {"special characters are literal", {"a|b", "e.g."}, "a b a|b eXg. e.g.",
         {{4, 3, "a|b"}, {13, 4, "e.g."}}},
        {"phrase starting with punctuation needs no word before", {".hack"}, "x.hack .hack",
         {{7, 5, ".hack"}}},
        {"matches do not overlap", {"a b", "b c"}, "a b c", {{0, 3, "a b"}}},
        {"repeated word", {"night"}, "night night", {{0, 5, "night"}, {6, 5, "night"}}},
        {"offsets in UTF-16 code units", {"star"}, "\U0001F31F star", {{3, 4, "star"}}},
        {"case folding outside the BMP", {"\U00010400x"}, "\U00010428X",
         {{0, 3, "\U00010428X"}}},
        {"letter outside the BMP is a word character", {"a"}, "\U0001D400a", {}},
        {"final sigma folds like sigma", {"\u03a3\u03a3"}, "\u03c3\u03c2",
         {{0, 2, "\u03c3\u03c2"}}},
        {"duplicates and empty phrases are harmless", {"Ann", "ann", ""}, "ANN", {{0, 3, "ANN"}}},
    };
    for (const TrieCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhraseTrie(c.phrases).findMatches(c.text), c.expected);
        // The trie gets the list as it stands, while the expression is built from a copy without
        // empty phrases.
        QStringList nonEmpty = c.phrases;
        nonEmpty.removeAll(QString());
        EXPECT_EQ(findPhraseMatches(buildPhraseRegex(nonEmpty), c.text), c.expected);
    }
}

// Random phrase lists and texts over an alphabet rich in case pairs, word and non-word
// characters: the trie must agree with the expression on every one.
TEST(PhraseTrieTest, AgreesWithTheExpressionOnRandomInput)
{
    // The space is two of the 21 entries, so word boundaries and phrases of several words come up
    // more often.
    const QStringList alphabet = {"a", "A", "b", "B", "\u00e9", "\u00c9", "\u00df", "\u1e9e",
                                  "\u03c3", "\u03a3", "\u03c2", "\U00010400", "\U00010428",
                                  "_", "1", " ", " ", ".", "-", "'", "\n"};
    // The fixed seed repeats the same rounds on each run, so a failing round can be reproduced.
    QRandomGenerator random(20240611);
    // The length counts alphabet entries, and bounded excludes its upper limit, hence the added
    // one. A letter such as U+10400 takes two UTF-16 units, so four entries can make eight units.
    const auto randomText = [&](int minLength, int maxLength) {
        QString text;
        const int length = random.bounded(minLength, maxLength + 1);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(alphabet.size())];
        return text;
    };
    std::size_t matched = 0;
    for (int round = 0; round < 2000; ++round) {
        QStringList phrases;
        // One to eleven phrases of at least one entry each, so none is empty, though duplicates
        // and phrases of spaces alone can occur.
        const int count = random.bounded(1, 12);
        for (int i = 0; i < count; ++i)
            phrases.append(randomText(1, 4));
        const QString text = randomText(0, 80);
        SCOPED_TRACE(QStringLiteral("phrases %1 text %2")
                         .arg(phrases.join(QLatin1Char('|')), text)
                         .toStdString());
        const std::vector<PhraseMatch> expected =
            findPhraseMatches(buildPhraseRegex(phrases), text);
        ASSERT_EQ(PhraseTrie(phrases).findMatches(text), expected);
        matched += expected.size();
    }
    // The comparison means something only when the rounds produce matches.
    EXPECT_GT(matched, 500u);
}

TEST(PhraseTrieTest, WordCharactersAreThoseOfTheExpressionEngine)
{
    // The Unicode option widens \w beyond the ASCII letters, digits and underscore.
    const QRegularExpression word(QStringLiteral("^\\w$"),
                                  QRegularExpression::UseUnicodePropertiesOption);
    for (char32_t c = 0; c < 0x20000; ++c) {
        // Surrogates are halves of a pair and no characters by themselves.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        // The explicit length of one makes U+0000 a character of the text instead of a terminator.
        const char32_t units[] = {c};
        const QString text = QString::fromUcs4(units, 1);
        ASSERT_EQ(PhraseTrie::isWordCharacter(c), word.match(text).hasMatch())
            << "code point " << std::hex << static_cast<unsigned>(c);
    }
}

// Far more phrases than one expression can hold.
TEST(PhraseTrieTest, TenThousandPhrasesAreAllFound)
{
    QStringList phrases;
    QString text;
    for (int i = 0; i < 10000; ++i) {
        phrases.append(QStringLiteral("Name%1 of Place").arg(i));
        // True for 999, 1999 and so on up to 9999, so ten names are put in the text, in another
        // letter case than their phrases.
        if (i % 1000 == 999)
            text += QStringLiteral("met name%1 OF place, ").arg(i);
    }
    const std::vector<PhraseMatch> matches = PhraseTrie(phrases).findMatches(text);
    ASSERT_EQ(matches.size(), 10u);
    EXPECT_EQ(matches.front().text, "name999 OF place");
    EXPECT_EQ(matches.back().text, "name9999 OF place");
    EXPECT_EQ(text.mid(matches.back().start, matches.back().length), matches.back().text);
}

} // namespace
} // namespace ks::app
