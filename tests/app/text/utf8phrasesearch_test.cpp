#include "app/text/utf8phrasesearch.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ks::app {
namespace {

// The search over stored bytes answers what a case-insensitive search of the decoded text
// answers, wherever in a long text the phrase stands (the bytes are looked through many at a
// time) and whatever the text holds around it.
TEST(Utf8PhraseSearchTest, AnswersAsTheDecodedTextIgnoringCase)
{
    const std::vector<std::pair<const char*, QString>> phrases = {
        {"a word", "lantern"},
        {"two words in another case", "PERSON 75"},
        {"one letter", "q"},
        {"digits and punctuation", "7-0."},
        {"a phrase with k and s", "sk"},
        {"a phrase beyond ASCII", QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
        {"an upper-case phrase beyond ASCII", QString::fromUtf8("\xC3\x89T\xC3\x89")},
    };
    const std::vector<std::pair<const char*, QByteArray>> fillers = {
        {"plain ASCII", "the queen rode north through rain and silence "},
        {"text beyond ASCII", "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xF0\x9F\x98\x80 "},
        {"broken bytes", "a\xE2\x80 b\xFF c "},
    };
    const std::vector<std::pair<const char*, QByteArray>> inserts = {
        {"nothing", ""},
        {"the phrase as written", "lantern PERSON 75 q 7-0. sk"},
        {"the phrase in other cases", "LaNtErN person 75 Q SK"},
        {"the phrase beyond ASCII", "\xC3\xA9t\xC3\xA9"},
        {"the phrase beyond ASCII upper-cased", "\xC3\x89T\xC3\x89"},
        {"a near miss", "lanter n person 7 5 7-0, s k"},
        {"the Kelvin sign for k", "s\xE2\x84\xAA"},
        {"the long s for s", "\xC5\xBFk"},
        {"a letter next to one byte off the case bit", "@ [ ` { sK"},
    };
    for (const auto& [phraseName, phrase] : phrases) {
        const Utf8PhraseSearch search(phrase);
        for (const auto& [fillerName, filler] : fillers) {
            for (const auto& [insertName, insert] : inserts) {
                for (int at = 0; at <= 40; ++at) {
                    QByteArray text = filler.repeated(2).left(at) + insert;
                    // The phrase at the very end of the text, too.
                    for (const QByteArray& whole : {text, text + filler}) {
                        SCOPED_TRACE(std::string(phraseName) + " in " + fillerName + " with "
                                     + insertName + " at " + std::to_string(at));
                        EXPECT_EQ(search.isIn(whole),
                                  QString::fromUtf8(whole).contains(phrase, Qt::CaseInsensitive));
                    }
                }
            }
        }
    }
}

TEST(Utf8PhraseSearchTest, AnEmptyPhraseIsInEveryText)
{
    const Utf8PhraseSearch search{QString()};
    EXPECT_TRUE(search.isIn(""));
    EXPECT_TRUE(search.isIn("anything"));
}

} // namespace
} // namespace ks::app
