/*
 * Follows a misspelt word through the steps that lead to its suggestions. Single edits are
 * generated in a fixed order, suggestionCandidates keeps those a caller's predicate knows, and
 * rankSuggestions sorts and shortens the result and gives it the case of the typed word. Edit
 * distance, letter counts and case matching are the measures behind that, and are tested alone
 * first. The generation order matters because candidates are returned in it.
 */
#include "app/text/suggestions.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <vector>

namespace ks::app {
namespace {

// The lambda holds its own copy of the set, so it stays valid after this function returns. Lookup
// is exact in case, and the order of the list given here is lost.
std::function<bool(const QString&)> knownWords(const QStringList& words)
{
    const QSet<QString> set(words.begin(), words.end());
    return [set](const QString& word) { return set.contains(word); };
}

TEST(SuggestionsTest, SingleEditsInGenerationOrder)
{
    const std::vector<QString> edits = singleEdits("ab");
    // Per position: deletion, transposition, 27 replacements, 27 insertions.
    ASSERT_EQ(edits.size(), std::size_t(1 + 1 + 27 + 27 + 1 + 27 + 27 + 27));
    EXPECT_EQ(edits[0], "b");                 // delete a
    EXPECT_EQ(edits[1], "ba");                // swap
    // Replacing a letter by itself is not filtered out, nor are repeats: "aab" stands at 29 and
    // again at 84. Callers have to drop both.
    EXPECT_EQ(edits[2], "ab");                // replace a by a: the word itself
    EXPECT_EQ(edits[28], "'b");               // replace a by the apostrophe
    EXPECT_EQ(edits[29], "aab");              // insert a before a
    EXPECT_EQ(edits[55], "'ab");              // insert the apostrophe before a
    EXPECT_EQ(edits[56], "a");                // delete b
    EXPECT_EQ(edits[57], "aa");               // replace b by a
    EXPECT_EQ(edits[84], "aab");              // insert a between
    EXPECT_EQ(edits[111], "aba");             // append a
    EXPECT_EQ(edits.back(), "ab'");           // append the apostrophe
    // Without letters there is nothing to delete, swap or replace, which leaves the 27 insertions
    // at the end.
    const std::vector<QString> empty = singleEdits("");
    ASSERT_EQ(empty.size(), 27u);
    EXPECT_EQ(empty.front(), "a");
}

TEST(SuggestionsTest, BoundedEditDistance)
{
    struct Case
    {
        const char* a;
        const char* b;
        int limit;
        int distance;
    };
    // Swapping neighbours costs one edit, as in "abc" and "acb", but a swapped pair can't be
    // edited again: "ca" to "abc" is 3, not a swap and an insertion. Case counts as a difference
    // here.
    const std::vector<Case> cases = {
        {"", "", 2, 0},           {"abc", "abc", 2, 0},      {"abc", "abd", 2, 1},
        {"abc", "acb", 2, 1},     {"abc", "ab", 2, 1},       {"ab", "abc", 2, 1},
        {"ca", "abc", 2, 3},      {"speling", "spelling", 2, 1},
        {"speling", "spewing", 2, 1}, {"abcdef", "badcfe", 2, 3}, {"abcdef", "badcfe", 3, 3},
        {"a", "abcd", 2, 3},      {"abcd", "", 5, 4},        {"kitten", "sitting", 3, 3},
        {"Abc", "abc", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(boundedEditDistance(QString(c.a), QString(c.b), c.limit), c.distance);
    }
}

TEST(SuggestionsTest, LetterCountDifference)
{
    EXPECT_EQ(letterCountDifference(u"speling", u"spelling"), 1);
    // One replaced letter counts twice, an "l" too many and a "w" too few, although the edit
    // distance is 1.
    EXPECT_EQ(letterCountDifference(u"speling", u"spewing"), 2);
    EXPECT_EQ(letterCountDifference(u"Listen", u"SILENT"), 0);
    EXPECT_EQ(letterCountDifference(u"caf\u00e9", u"cafe"), 1);   // é is not counted
    EXPECT_EQ(letterCountDifference(u"", u"abc"), 3);
}

TEST(SuggestionsTest, CaseOfTheTypedWord)
{
    struct Case
    {
        const char* word;
        const char* candidate;
        const char* result;
    };
    // A lone capital such as "I" counts as a capitalised word, not as all capitals, so "in"
    // becomes "In" and not "IN". An apostrophe has no upper case, so "'tis" stays as it is.
    const std::vector<Case> cases = {
        {"speling", "spelling", "spelling"}, {"Speling", "spelling", "Spelling"},
        {"SPELING", "spelling", "SPELLING"}, {"I", "in", "In"},
        {"ASAP", "asp", "ASP"},             {"Pari", "Paris", "Paris"},
        {"Pari", "paris", "Paris"},         {"Xy", "'tis", "'tis"},
        {"sPELING", "spelling", "spelling"}, {"Word", "", ""},
        {"Eb", "\u00e9b", "\u00c9b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(matchSuggestionCase(c.word, c.candidate), c.result);
    }
}

TEST(SuggestionsTest, CandidatesOneEditAwayWhenThereAreAny)
{
    // "sling" is two edits away and must stay out, as one edit already finds words. "spewing"
    // precedes "spelling" because replacements at a position come before insertions.
    const auto known = knownWords({"spelling", "spieling", "spewing", "speeling", "sling"});
    EXPECT_EQ(suggestionCandidates("speling", known),
              QStringList({"speeling", "spieling", "spewing", "spelling"}));
    // Upper case typed, lower-case candidates; the word itself is never a candidate.
    const auto withSelf = knownWords({"cat", "cut", "cart"});
    EXPECT_EQ(suggestionCandidates("CAT", withSelf), QStringList({"cut", "cart"}));
    EXPECT_TRUE(suggestionCandidates("", withSelf).isEmpty());
}

// For "abcd", deleting "a" and then "c" gives "bd" first; "xbcdy" starts from a replacement at the
// first letter, "acbde" from a swap at the second.
TEST(SuggestionsTest, SecondStageOnlyWhenTheFirstFindsNothing)
{
    // "tset" is one edit from "test"; "tst" is one edit from "test" and two from "toast".
    const auto known = knownWords({"test", "toast"});
    EXPECT_EQ(suggestionCandidates("tset", known), QStringList({"test"}));
    EXPECT_EQ(suggestionCandidates("tst", known), QStringList({"test"}));
    EXPECT_EQ(suggestionCandidates("tsst", known), QStringList({"test"}));
    // Nothing one edit away: every word two edits away, in order of first generation.
    EXPECT_EQ(suggestionCandidates("abcd", knownWords({"acbde", "xbcdy", "bd"})),
              QStringList({"bd", "xbcdy", "acbde"}));
    EXPECT_TRUE(suggestionCandidates("zzzz", known).isEmpty());
}

TEST(SuggestionsTest, RankingOrder)
{
    struct Case
    {
        const char* name;
        const char* word;
        QStringList candidates;
        int maximum;
        QStringList expected;
    };
    // Keys apply in turn: distance, letter difference, common prefix, length difference, text.
    // "ab" and "abdx" tie for "abcd" on the first three (2, 2, 2), so the equal length puts "abdx"
    // ahead, though by text "ab" would lead.
    const std::vector<Case> cases = {
        {"letter difference, then common prefix", "speling",
         {"spewing", "spieling", "spelling"}, 2, {"spelling", "spieling"}},
        {"all three", "speling", {"spewing", "spieling", "spelling"}, 5,
         {"spelling", "spieling", "spewing"}},
        {"capitalised", "Speling", {"spewing", "spieling", "spelling"}, 2,
         {"Spelling", "Spieling"}},
        {"all capitals", "SPELING", {"spewing", "spieling", "spelling"}, 2,
         {"SPELLING", "SPIELING"}},
        {"distance first", "abcd", {"xbcy", "abce"}, 5, {"abce", "xbcy"}},
        {"distance beyond two is three", "abcdef", {"uvwxyz", "abcxyz", "abcdex"}, 5,
         {"abcdex", "abcxyz", "uvwxyz"}},
        {"longer common prefix first", "abc", {"xabc", "abcx", "abxc"}, 5,
         {"abcx", "abxc", "xabc"}},
        {"smaller length difference before the text", "abcd", {"ab", "abdx"}, 5,
         {"abdx", "ab"}},
        {"text breaks the last tie", "cat", {"cit", "cot", "cet"}, 5, {"cet", "cit", "cot"}},
        {"the word itself is skipped", "Paris", {"paris", "parish"}, 5, {"Parish"}},
        {"a case-folded repeat is kept once", "Pari", {"Paris", "paris"}, 5, {"Paris"}},
        {"empty candidates skipped", "ab", {"", "abc"}, 5, {"abc"}},
        {"maximum 0", "speling", {"spelling"}, 0, {}},
        {"empty word", "", {"spelling"}, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The maximum cuts the list after sorting: with 2, "spewing" is dropped for its letter
        // difference although it was given first.
        EXPECT_EQ(rankSuggestions(c.word, c.candidates, c.maximum), c.expected);
    }
}

} // namespace
} // namespace ks::app
