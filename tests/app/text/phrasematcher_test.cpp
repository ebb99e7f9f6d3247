/*
 * Checks how a list of phrases becomes one regular expression and what that expression finds. The
 * table sends each list through buildPhraseRegex and the result through findPhraseMatches; the
 * other tests pin the pattern and options themselves, and the answer to an invalid expression.
 */
#include "app/text/phrasematcher.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace ks::app {
namespace {

struct PhraseCase
{
    const char* name;
    QStringList phrases;
    QString text;
    // Each match is start, length and the text as it stands in the searched string, not as the
    // list spells it.
    std::vector<PhraseMatch> expected;
};

TEST(PhraseMatcherTest, FindsListedPhrasesAsWholeWords)
{
    // In "The night skyline." the longer phrase fits at 4 but a letter follows it, so the match
    // falls back to "night", which a space follows. In the last row the star symbol takes two
    // UTF-16 units and the space one, so "star" begins at 3.
    const std::vector<PhraseCase> cases = {
        {"empty list matches nothing", {}, "anything at all (?!)", {}},
        {"empty list on empty text", {}, "", {}},
        {"longest phrase wins", {"night", "night sky"}, "The night sky.",
         {{4, 9, "night sky"}}},
        {"longest phrase whatever the list order", {"night sky", "night"}, "The night sky.",
         {{4, 9, "night sky"}}},
        {"falls back when the longer phrase runs into a word", {"night", "night sky"},
         "The night skyline.", {{4, 5, "night"}}},
        {"text keeps the case of the searched text", {"kind of"}, "Kind of blue",
         {{0, 7, "Kind of"}}},
        {"upper case", {"kind of"}, "KIND OF", {{0, 7, "KIND OF"}}},
        {"two spaces do not match one", {"kind of"}, "kind  of", {}},
        {"a line break does not match a space", {"kind of"}, "kind\nof", {}},
        {"a tab does not match a space", {"kind of"}, "kind\tof", {}},
        {"not inside a word", {"ally"}, "really allying", {}},
        {"between punctuation", {"ally"}, "(ally)", {{1, 4, "ally"}}},
        {"at both ends of the text", {"ally"}, "ally or ally", {{0, 4, "ally"}, {8, 4, "ally"}}},
        {"non-ASCII letters are word characters", {"caf\u00e9"}, "caf\u00e9s", {}},
        {"non-ASCII phrase on its own", {"caf\u00e9"}, "un caf\u00e9.", {{3, 4, "caf\u00e9"}}},
        {"non-ASCII letter case folds", {"caf\u00e9"}, "CAF\u00c9", {{0, 4, "CAF\u00c9"}}},
        {"underscore is a word character", {"go"}, "go_on", {}},
        {"digit is a word character", {"go"}, "go2", {}},
        {"special characters are literal", {"a|b"}, "a b a|b", {{4, 3, "a|b"}}},
        {"dots are literal", {"e.g."}, "e.g. egg eXg.", {{0, 4, "e.g."}}},
        {"abbreviation with dots", {"U.S.A."}, "the U.S.A. and USxAx", {{4, 6, "U.S.A."}}},
        {"repeated word gives two matches", {"night"}, "night night",
         {{0, 5, "night"}, {6, 5, "night"}}},
        {"offsets count UTF-16 code units", {"star"}, "\U0001F31F star", {{3, 4, "star"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRegularExpression regex = buildPhraseRegex(c.phrases);
        EXPECT_EQ(findPhraseMatches(regex, c.text), c.expected);
    }
}

TEST(PhraseMatcherTest, EmptyListBuildsTheNeverMatchingExpression)
{
    // An empty negative lookahead fails at every position. An empty group in its place could match
    // the empty string.
    const QRegularExpression regex = buildPhraseRegex({});
    EXPECT_EQ(regex.pattern(), "(?!)");
    EXPECT_EQ(regex.patternOptions(), QRegularExpression::NoPatternOption);
}

TEST(PhraseMatcherTest, ExpressionIsCaseInsensitiveWithUnicodeWordCharacters)
{
    // Given out of order to show the sorting by length: alternatives are tried from left to right,
    // so the longest must come first.
    const QRegularExpression regex = buildPhraseRegex({"a", "abc", "ab"});
    // Lookarounds rather than \b, because a phrase may end in punctuation: after the last dot of
    // "e.g." and before a space there is no word boundary.
    EXPECT_EQ(regex.pattern(), "(?<!\\w)(abc|ab|a)(?!\\w)");
    EXPECT_EQ(regex.patternOptions(), QRegularExpression::CaseInsensitiveOption
                                          | QRegularExpression::UseUnicodePropertiesOption);
}

TEST(PhraseMatcherTest, InvalidExpressionFindsNothing)
{
    // The text contains the pattern's own characters, so an empty result shows that it isn't
    // searched for literally either.
    EXPECT_TRUE(findPhraseMatches(QRegularExpression("(unclosed"), u"unclosed (unclosed").empty());
}

} // namespace
} // namespace ks::app
