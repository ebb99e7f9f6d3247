/*
 * Checks the style runner, the default rule set and the conversion between categories and their
 * names. The runner gets a rule list and a text and returns the findings of the rules merged into
 * one sorted list. Real rules show what is reported for a sentence, while a stub with canned
 * findings isolates the sorting from any rule's own logic.
 */
#include "app/text/stylechecker.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace ks::app {
namespace {

// A rule that reports fixed findings, to see what the runner does with them.
class FixedRule final : public StyleRule
{
public:
    FixedRule(StyleCategory category, std::vector<StyleIssue> issues)
        : category_(category), issues_(std::move(issues))
    {
    }
    QString id() const override { return QStringLiteral("fixed"); }
    StyleCategory kind() const override { return category_; }
    // Ignores the text and returns a copy, so the same findings come back on each call.
    std::vector<StyleIssue> check(QStringView) const override { return issues_; }

private:
    StyleCategory category_;
    std::vector<StyleIssue> issues_;
};

TEST(StyleCheckerTest, DefaultRulesOnRepeatedFillerWord)
{
    const StyleRuleList rules = defaultStyleRules();
    // The repetition spans both words and the space, 6 + 1 + 6 = 13. It shares start 0 with the
    // first filler word, which is shorter and so comes first. Messages quote the word in the case
    // it was typed.
    const std::vector<StyleIssue> expected = {
        {0, 6, StyleCategory::CrutchWord, "Filler word: Really", ""},
        {0, 13, StyleCategory::Repetition, "Repeated word: Really", "Really"},
        {7, 6, StyleCategory::CrutchWord, "Filler word: really", ""},
    };
    EXPECT_EQ(checkStyle(rules, u"Really really fast."), expected);
}

TEST(StyleCheckerTest, DefaultRulesHoldOneOfEachRuleInOrder)
{
    const StyleRuleList rules = defaultStyleRules();
    QStringList ids;
    std::vector<StyleCategory> kinds;
    for (const auto& rule : rules) {
        ids.append(rule->id());
        kinds.push_back(rule->kind());
    }
    // The ids are not the category names: "long-sentence" belongs to the category named
    // "readability".
    EXPECT_EQ(ids, QStringList({"repeated-word", "crutch-word", "wordiness", "passive-voice",
                                "long-sentence", "adverb", "cliche"}));
    EXPECT_EQ(kinds, (std::vector<StyleCategory>{
                         StyleCategory::Repetition, StyleCategory::CrutchWord,
                         StyleCategory::Wordiness, StyleCategory::Passive,
                         StyleCategory::Readability, StyleCategory::Adverb,
                         StyleCategory::Cliche}));
}

TEST(StyleCheckerTest, SortsByStartThenShorterFirstAcrossRules)
{
    StyleRuleList rules;
    // Added one by one because an initializer list would have to copy the unique_ptr elements.
    rules.push_back(std::make_unique<FixedRule>(
        StyleCategory::Passive, std::vector<StyleIssue>{{5, 9, StyleCategory::Passive, "p9", ""},
                                                        {0, 2, StyleCategory::Passive, "p2", ""}}));
    rules.push_back(std::make_unique<FixedRule>(
        StyleCategory::Adverb, std::vector<StyleIssue>{{5, 3, StyleCategory::Adverb, "a3", ""},
                                                       {1, 1, StyleCategory::Adverb, "a1", ""}}));
    QStringList messages;
    for (const StyleIssue& issue : checkStyle(rules, u"whatever text"))
        messages.append(issue.message);
    // "a3" and "p9" both start at 5, and length 3 goes before 9 although the rule with "p9" was
    // added first. "p9" would end at 14 in a text of 13 characters and is still kept.
    EXPECT_EQ(messages, QStringList({"p2", "a1", "a3", "p9"}));
}

TEST(StyleCheckerTest, NothingToCheckGivesNothing)
{
    EXPECT_TRUE(checkStyle({}, u"Really really fast.").empty());
    EXPECT_TRUE(checkStyle(defaultStyleRules(), u"").empty());
}

TEST(StyleCheckerTest, CategoryNamesBothWays)
{
    struct NameCase
    {
        int value;
        const char* name;
    };
    // The numbers pin the enumerator values, so reordering StyleCategory fails here.
    const std::vector<NameCase> names = {{0, "readability"}, {1, "passive"},
                                         {2, "crutch-word"}, {3, "repetition"},
                                         {4, "wordiness"},   {5, "adverb"},
                                         {6, "cliche"}};
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(styleCategoryName(StyleCategory(c.value)), c.name);
        EXPECT_EQ(styleCategoryFromName(QString::fromUtf8(c.name)), StyleCategory(c.value));
    }
    // 7 is one past the last category and -1 one before the first; both give an empty name.
    EXPECT_EQ(styleCategoryName(StyleCategory(7)), "");
    EXPECT_EQ(styleCategoryName(StyleCategory(-1)), "");
    // Matching is exact: capitals, a leading space and rule ids such as "passive-voice" are
    // refused.
    for (const char* notAName :
         {"Passive", "passive-voice", "", " adverb", "Adverb", "long-sentence"}) {
        SCOPED_TRACE(notAName);
        EXPECT_FALSE(styleCategoryFromName(QString::fromUtf8(notAName)).has_value());
    }
}

} // namespace
} // namespace ks::app
