// Style findings kept piece by piece: after any edit, the findings are those a check of the
// whole text gives, and an edit in one place is checked again only there.
#include "app/text/stylerecheck.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// Paragraphs that give findings of every rule, some of them reaching into the next paragraph:
// a heading and a paragraph without a closing mark read on into the next one as one sentence,
// "was\ntaken" is passive across the break, a paragraph of dialogue ends in a quote.
QString chapter(int paragraphs)
{
    const QString kinds[] = {
        u"Chapter %1"_s,
        u"The letter was really written in order to be read, and the the ink ran."_s,
        u"\u201cIt was quickly done,\u201d she said. \u201cAt the end of the day, it was.\u201d"_s,
        u"A sentence that goes on and on without any end in sight because the writer wants it "
        u"to run for more than forty words so that it is long and also it keeps going past "
        u"every place where it could stop and still it has no mark at its end and it "
        u"was"_s,
        u"taken very slowly (as it was!) to the harbour?"_s,
        u"Nothing wrong here at all."_s,
    };
    QString text;
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            text += u'\n';
        text += kinds[i % std::size(kinds)].contains(u"%1"_s)
                    ? kinds[i % std::size(kinds)].arg(i)
                    : kinds[i % std::size(kinds)];
    }
    return text;
}

TEST(StyleRecheckTest, FindsAfterEveryEditWhatACheckOfTheWholeTextFinds)
{
    const StyleRuleList rules = defaultStyleRules();
    StyleRecheck recheck(rules);
    QString text = chapter(120);
    const StyleRecheckChange first = recheck.check(text);
    EXPECT_TRUE(first.whole);
    ASSERT_EQ(recheck.issues(), checkStyle(rules, text));

    const auto at = [&text](const QString& what, int nth = 0) {
        qsizetype found = -1;
        for (int i = 0; i <= nth; ++i)
            found = text.indexOf(what, found + 1);
        EXPECT_GE(found, 0) << what.toStdString();
        return found;
    };
    struct Row
    {
        const char* name;
        std::function<void()> edit;
        // Whether the edit is checked again around itself (far less than the whole text).
        bool nearby = true;
    };
    const Row rows[] = {
        {"a word typed in the middle",
         [&] { text.insert(at(u"Nothing wrong"_s, 9), u"Quietly, "_s); }},
        {"a word typed near the start and a paragraph appended at the end",
         [&] {
             text.insert(at(u"Nothing wrong"_s, 1), u"Very "_s);
             text += u"\nIt was really done."_s;
         }},
        {"paragraphs moved",
         [&] {
             const qsizetype from = at(u"\nChapter 60"_s);
             const qsizetype to = at(u"\nChapter 66"_s);
             const QString moving = text.mid(from, to - from);
             text.remove(from, to - from);
             text.insert(at(u"\nChapter 12"_s), moving);
         }},
        {"a paragraph appended", [&] { text += u"\nIt was done in order to be done."_s; }},
        {"an appended paragraph without a mark, then another",
         [&] { text += u"\nThe end of it all\nwas seen by the harbour."_s; }},
        {"a closing mark removed: two paragraphs read as one sentence",
         [&] { text.remove(at(u"the harbour?"_s, 4) + 11, 1); }},
        {"the mark put back",
         [&] { text.insert(at(u"the harbour\n"_s) + 11, u'?'); }},
        {"a mark typed at a heading's end", [&] { text.insert(at(u"Chapter 30"_s) + 10, u'.'); }},
        {"a paragraph split after a sentence",
         [&] { text.insert(at(u"she said. "_s, 7) + 9, u'\n'); }},
        {"two paragraphs joined", [&] { text.remove(at(u"Chapter 42"_s) - 1, 1); }},
        {"a repeated word across the join",
         [&] { text.insert(at(u"Chapter 48"_s), u"the the "_s); }},
        {"the first paragraph edited", [&] { text.insert(0, u"Very "_s); }},
        {"the last characters removed", [&] { text.chop(5); }},
        {"a passive voice typed over a break",
         [&] { text.replace(at(u"Nothing wrong here at all."_s, 15), 26, u"It is\nbroken."_s); }},
        {"nothing changed", [] {}},
        {"everything replaced", [&] { text = chapter(30); }, false},
        {"everything removed", [&] { text.clear(); }, false},
        {"written again from nothing", [&] { text = chapter(60); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString before = text;
        const std::vector<StyleIssue> was = recheck.issues();
        row.edit();
        const StyleRecheckChange change = recheck.check(text);
        const std::vector<StyleIssue> whole = checkStyle(rules, text);
        EXPECT_EQ(recheck.issues(), whole);
        EXPECT_FALSE(change.whole);
        // Checked again around the changes alone; the text between the stretches stayed, and
        // so did its findings, moved as the stretches before moved the text.
        qsizetype checked = 0;
        qsizetype wasAt = 0;
        qsizetype nowAt = 0;
        const auto stayed = [&](qsizetype wasTo, qsizetype nowTo) {
            EXPECT_EQ(wasTo - wasAt, nowTo - nowAt);
            EXPECT_EQ(QStringView(before).sliced(wasAt, wasTo - wasAt),
                      QStringView(text).sliced(nowAt, nowTo - nowAt));
            for (const StyleIssue& issue : was) {
                if (issue.start < wasAt || issue.start >= wasTo)
                    continue;
                StyleIssue moved = issue;
                moved.start += nowAt - wasAt;
                EXPECT_NE(std::ranges::find(whole, moved), whole.end());
            }
        };
        for (const StyleRecheckChange::Stretch& stretch : change.stretches) {
            EXPECT_LE(wasAt, stretch.oldFrom);
            EXPECT_LE(stretch.oldFrom, stretch.oldTo);
            EXPECT_LE(stretch.newFrom, stretch.newTo);
            stayed(stretch.oldFrom, stretch.newFrom);
            checked += stretch.newTo - stretch.newFrom;
            wasAt = stretch.oldTo;
            nowAt = stretch.newTo;
        }
        stayed(before.size(), text.size());
        if (row.nearby)
            EXPECT_LT(checked, 2000) << "checked far beyond the edits";
    }
    recheck.clear();
    EXPECT_TRUE(recheck.check(text).whole);
    EXPECT_EQ(recheck.issues(), checkStyle(rules, text));
}

} // namespace
} // namespace ks::app
