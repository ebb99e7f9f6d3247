/*
 * Pins how an ignore list for style findings is read from text, written back and asked about a
 * finding. Two kinds of entry flow through it: whole categories, and words tied to one category.
 * Text goes through parse or add into two sorted sets, toText turns these into lines again, and
 * isIgnored compares the span of a finding with them. Words are brought to one form on the way in,
 * and the finding's span is treated alike when it is looked up.
 */
#include "app/text/styleignorelist.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace ks::app {
namespace {

using Words = std::set<std::pair<StyleCategory, QString>>;
using Categories = std::set<StyleCategory>;

struct ParseCase
{
    const char* name;
    QString text;
    Categories categories;
    Words words;
    // The normalised form, not a copy of the input: categories come first, then words, with
    // repeats and unusable lines gone and no newline at the end.
    QString written;
};

TEST(StyleIgnoreListTest, ParsesAndWritesItsText)
{
    // A line without a tab names a category, and a line with one gives a word for the category
    // before the first tab. So "adverb\tQuickly  \r\ncliche" yields the word "quickly" and the
    // category cliche, and is written as "cliche\nadverb\tquickly".
    const std::vector<ParseCase> cases = {
        {"empty text", "", {}, {}, ""},
        {"word with trailing blanks and carriage return, then a category",
         "adverb\tQuickly  \r\ncliche", {StyleCategory::Cliche},
         {{StyleCategory::Adverb, "quickly"}}, "cliche\nadverb\tquickly"},
        {"names are exact, ids are no names, blank words and unknown names are dropped",
         "Adverb\tquickly\npassive-voice\nadverb\t   \nbogus", {}, {}, ""},
        {"blank lines and repeats", "\n\nrepetition\n\nrepetition\nwordiness\tIn order to\n"
                                    "wordiness\tin order to\n",
         {StyleCategory::Repetition}, {{StyleCategory::Wordiness, "in order to"}},
         "repetition\nwordiness\tin order to"},
        {"further tabs belong to the word", "repetition\tthe\tthe", {},
         {{StyleCategory::Repetition, "the\tthe"}}, "repetition\tthe\tthe"},
        {"name around the tab is trimmed", " passive \twas taken", {},
         {{StyleCategory::Passive, "was taken"}}, "passive\twas taken"},
        {"categories in value order, then words by category and text",
         "cliche\nreadability\nwordiness\tb\nadverb\tz\nadverb\ta",
         {StyleCategory::Readability, StyleCategory::Cliche},
         {{StyleCategory::Wordiness, "b"},
          {StyleCategory::Adverb, "a"},
          {StyleCategory::Adverb, "z"}},
         "readability\ncliche\nwordiness\tb\nadverb\ta\nadverb\tz"},
        {"a carriage return inside a word is one space", "passive\twas\rtaken", {},
         {{StyleCategory::Passive, "was taken"}}, "passive\twas taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StyleIgnoreList list = StyleIgnoreList::parse(c.text);
        EXPECT_EQ(list.categories(), c.categories);
        EXPECT_EQ(list.words(), c.words);
        EXPECT_EQ(list.toText(), c.written);
        // A list counts as empty only when both sets are, so a row with a category alone must give
        // false.
        EXPECT_EQ(list.isEmpty(), c.categories.empty() && c.words.empty());
        // What was written reads back as the same list.
        const StyleIgnoreList again = StyleIgnoreList::parse(list.toText());
        EXPECT_EQ(again.categories(), list.categories());
        EXPECT_EQ(again.words(), list.words());
    }
}

TEST(StyleIgnoreListTest, AddedWordsTrimmedLowerCasedAndStoredOnce)
{
    StyleIgnoreList list;
    // A blank word must add nothing; otherwise it would match findings whose span comes out empty.
    list.add(StyleCategory::Adverb, "   ");
    list.add(StyleCategory::Adverb, "");
    EXPECT_TRUE(list.isEmpty());

    list.add(StyleCategory::Wordiness, "  In Order To ");
    list.add(StyleCategory::Wordiness, "in order to");
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(list.words(), (Words{{StyleCategory::Wordiness, "in order to"}}));
    EXPECT_FALSE(list.isEmpty());

    list.ignoreCategory(StyleCategory::Readability);
    list.ignoreCategory(StyleCategory::Readability);
    EXPECT_EQ(list.categories(), Categories{StyleCategory::Readability});

    // One word and one category are held here, so clear has to drop both kinds.
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.toText(), "");
}

// The text form has one entry per line, so a break inside a word would cut it in two when read
// back. A run of blanks holding a break becomes one space, as in "was\r\n\ttold"; a run without a
// break, as in "the \t the", keeps its characters.
TEST(StyleIgnoreListTest, EntriesWithLineBreaksStayOneLine)
{
    StyleIgnoreList list;
    list.add(StyleCategory::Passive, "Was\n  taken");
    list.add(StyleCategory::Passive, "was\r\n\ttold");
    list.add(StyleCategory::Passive, QString("was") + QChar(QChar::ParagraphSeparator) + "seen");
    list.add(StyleCategory::Repetition, "the \t the");
    EXPECT_EQ(list.toText(), "passive\twas seen\npassive\twas taken\npassive\twas told\n"
                             "repetition\tthe \t the");
    const StyleIgnoreList again = StyleIgnoreList::parse(list.toText());
    EXPECT_EQ(again.words(), list.words());
    EXPECT_TRUE(again.categories().empty());

    // A finding over a line break is ignored by the entry made from it, and by the entry
    // made from the same words on one line.
    const QString text = QStringLiteral("The cake was\ntaken away.");
    // "was\ntaken" starts at 9 and has 3 + 1 + 5 = 9 characters.
    const StyleIssue issue{9, 9, StyleCategory::Passive, "Passive voice: was\ntaken", ""};
    EXPECT_TRUE(again.isIgnored(issue, text));
    StyleIgnoreList oneLine;
    oneLine.add(StyleCategory::Passive, "was taken");
    EXPECT_TRUE(oneLine.isIgnored(issue, text));
}

struct IgnoredCase
{
    const char* name;
    StyleIssue issue;
    QString text;
    bool ignored;
};

// One list serves every row, since isIgnored only reads it. Messages are left empty because the
// word is taken from the text by start and length.
TEST(StyleIgnoreListTest, DecidesWhichFindingsAreIgnored)
{
    StyleIgnoreList list;
    list.add(StyleCategory::Wordiness, "  In Order To ");
    list.add(StyleCategory::Repetition, "the\tthe");
    list.ignoreCategory(StyleCategory::Readability);
    // In the trimming row, 13 characters from 3 give " in order to ", which matches once trimmed.
    // In the negative row, merely cutting the span at 0 would leave -3 + 14 = 11 characters, the
    // whole phrase, and wrongly match. An ignored category needs no word, so its span may lie
    // outside the text.
    const std::vector<IgnoredCase> cases = {
        {"same word in another case", {4, 11, StyleCategory::Wordiness, "", ""},
         "Go, IN ORDER TO win", true},
        {"same word, other category", {0, 11, StyleCategory::CrutchWord, "", ""},
         "in order to", false},
        {"span trimmed before comparing", {3, 13, StyleCategory::Wordiness, "", ""},
         "Go  in order to  win", true},
        {"other word, same category", {0, 8, StyleCategory::Wordiness, "", ""}, "prior to", false},
        {"whole category, any text", {0, 3, StyleCategory::Readability, "", ""}, "abc", true},
        {"whole category, span outside the text", {99, 5, StyleCategory::Readability, "", ""},
         "abc", true},
        {"span cut off at the end of the text", {4, 99, StyleCategory::Wordiness, "", ""},
         "Go, in order to", true},
        {"start beyond the end gives an empty word", {50, 3, StyleCategory::Wordiness, "", ""},
         "in order to", false},
        {"negative start gives an empty word", {-3, 14, StyleCategory::Wordiness, "", ""},
         "in order to", false},
        {"tab inside the word", {0, 7, StyleCategory::Repetition, "", ""}, "the\tthe", true},
        {"tab is not a space", {0, 7, StyleCategory::Repetition, "", ""}, "the the", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.isIgnored(c.issue, c.text), c.ignored);
    }
}

} // namespace
} // namespace ks::app
