/*
 * Checks the word generator, which builds words from a list of consonants, a list of vowels,
 * syllable patterns and a syllable range. Fixed seeds pin exact output, regular expressions pin
 * the shape of words whose exact letters do not matter, and the last test covers a phonology with
 * nothing to draw from.
 */
#include "app/world/conlangwords.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <vector>

namespace ks::app {
namespace {

const Phonology panelDefaults{"p t k s m n l r th sh", "a e i o u", "CV CVC V", 1, 3};

// The second word of the batch from seed 100 is the single word of seed 101, so a batch steps the
// seed by one per word. "shaio" reads as CV, V, V, with "sh" as one consonant.
TEST(ConlangWordsTest, WordsFollowTheDrawOrderOfTheSeed)
{
    // Computed by a separate implementation of the engine, draw rule and draw order.
    EXPECT_EQ(generateConlangWords(panelDefaults, 3, 100), (QStringList{"shaio", "li", "utop"}));
    EXPECT_EQ(generateConlangWord(panelDefaults, 101), "li");
    EXPECT_TRUE(generateConlangWords(panelDefaults, 0, 100).isEmpty());
}

struct ShapeCase
{
    const char* name;
    Phonology phonology;
    QString pattern; // every generated word must match it whole
};

TEST(ConlangWordsTest, PatternsAndLimitsShapeTheWords)
{
    const std::vector<ShapeCase> cases = {
        {"no vowels: a syllable is one consonant", {"p t", "", "CV", 1, 3}, "[pt]{1,3}"},
        {"no consonants: a syllable is one vowel", {"", "a", "CVC", 2, 2}, "aa"},
        {"other characters are copied", {"p", "a", "CV-CV", 2, 2}, "pa-papa-pa"},
        {"lower-case c and v are letters", {"p", "a", "cv", 3, 3}, "cvcvcv"},
        {"no pattern means CV", {"k", "o", "  ", 1, 1}, "ko"},
        {"commas do not separate sounds", {"p,t", "a", "C", 1, 1}, "p,t"},
        {"minimum 0 acts as 1", {"k", "a", "CV", 0, 0}, "ka"},
        {"maximum below minimum acts as minimum", {"k", "a", "CV", 2, 1}, "kaka"},
        {"maximum 100 acts as 64", {"k", "", "C", 100, 100}, "k{64}"},
        {"multi-letter sounds", {"th sh", "ae", "CV", 1, 1}, "(th|sh)ae"},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the anchoring, "ka" would also be found inside "kaka" and the syllable limits
        // would go unchecked.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(c.pattern));
        const QStringList words = generateConlangWords(c.phonology, 40, 9);
        ASSERT_EQ(words.size(), 40) << "as many words as asked for";
        for (const QString& word : words)
            EXPECT_TRUE(pattern.match(word).hasMatch()) << word.toStdString();
    }
}

TEST(ConlangWordsTest, NoSoundsGiveEmptyWords)
{
    const QStringList words = generateConlangWords({"", " ", "CV CVC", 1, 3}, 5, 1);
    // Has to come before the loop, which would pass on an empty list without checking anything.
    ASSERT_EQ(words.size(), 5) << "one empty word for each asked for";
    for (const QString& word : words)
        EXPECT_TRUE(word.isEmpty());
}

} // namespace
} // namespace ks::app
