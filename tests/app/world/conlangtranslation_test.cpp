/*
 * Checks word-by-word translation between glosses and a made-up language, in both directions. Each
 * test builds a small Language from lexicon rows, passes text to translateToConlang or
 * translateFromConlang, and compares the resulting text together with the list of words that had
 * no translation. The first test fixes how the text around and inside words is treated, the second
 * how duplicate, blank and untrimmed rows shape the lookup.
 */
#include "app/world/conlangtranslation.h"

#include "core/language.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

std::unique_ptr<core::Language> languageWith(std::vector<core::LexiconEntry> lexicon)
{
    auto language = std::make_unique<core::Language>(core::ContentId::generate(), "Test");
    language->setLexicon(std::move(lexicon));
    return language;
}

struct Case
{
    const char* name;
    bool toConlang;
    QString text;
    QString expected;
    // In order of first appearance, without the digits or punctuation around the word: "3rd"
    // reports "rd".
    std::vector<QString> unknown;
};

TEST(ConlangTranslationTest, TranslatesWordByWordKeepingTheRest)
{
    const auto language
        = languageWith({{"ka", "water", "noun", ""}, {"lun", "to run", "verb", ""}});
    const std::vector<Case> cases = {
        {"capital and punctuation carried over", true, "Water!", "Ka!", {}},
        {"multi-word gloss found through its last word", true, "Run, water", "Lun, ka", {}},
        {"the other word of the gloss is unknown", true, "to run", "to lun", {"to"}},
        {"back to glosses", false, "ka lun", "water to run", {}},
        {"only the first letter's case is carried", false, "KA", "Water", {}},
        {"spacing survives", true, "water  water\nwater\t", "ka  ka\nka\t", {}},
        {"parentheses stay around the word", true, "(water)", "(ka)", {}},
        {"numbers pass unreported", true, "42 water", "42 ka", {}},
        {"a digit prefix stays before the core", true, "3rd", "3rd", {"rd"}},
        {"an unknown word is reported once, in lower case", true, "Fire fire FIRE water",
         "Fire fire FIRE ka", {"fire"}},
        {"apostrophes and hyphens belong to the core", true, "don't well-known",
         "don't well-known", {"don't", "well-known"}},
        {"empty text", true, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConlangTranslation result = c.toConlang ? translateToConlang(*language, c.text)
                                                      : translateFromConlang(*language, c.text);
        EXPECT_EQ(result.text, c.expected);
        EXPECT_EQ(result.unknownWords, c.unknown);
    }
}

TEST(ConlangTranslationTest, BuildsTheLookupFromTheLexicon)
{
    const auto language = languageWith({
        {"ka", "water", "", ""},
        {"ku", "Water", "", ""},        // same gloss: the earlier word wins
        {"", "fire", "", ""},           // no word: skipped
        {"zo", "   ", "", ""},          // no gloss: skipped
        {"ti", "  big   stone ", "", ""}, // simplified, then found whole or by its last word
        {" Ra ", "sun", "", ""},        // trimmed for the way back
        {"ra", "star", "", ""},         // same word: the earlier gloss wins
        {"mu", "", "", ""},             // no gloss: nothing to translate back to
    });
    // "water" fits both "ka" and "ku" because glosses are compared without regard to case. "big"
    // stays, since only the last word of "big stone" leads to "ti".
    const ConlangTranslation to = translateToConlang(*language, "water fire stone big");
    EXPECT_EQ(to.text, "ka fire ti big");
    EXPECT_EQ(to.unknownWords, (std::vector<QString>{"fire", "big"}));

    // "Ra" becomes "sun" and regains its capital, while "ku" gives "Water" because a capital in
    // the gloss itself is kept even for a lower-case word.
    const ConlangTranslation from = translateFromConlang(*language, "Ra ku mu");
    EXPECT_EQ(from.text, "Sun Water mu");
    EXPECT_EQ(from.unknownWords, (std::vector<QString>{"mu"}));

    // With no lexicon both words are reported, but the bare number is not.
    const ConlangTranslation empty = translateToConlang(*languageWith({}), "a b, 7");
    EXPECT_EQ(empty.text, "a b, 7");
    EXPECT_EQ(empty.unknownWords, (std::vector<QString>{"a", "b"}));
}

} // namespace
} // namespace ks::app
