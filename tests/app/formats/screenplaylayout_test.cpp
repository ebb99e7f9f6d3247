/*
 * Checks how screenplay elements are counted in lines and spread over pages. Tests build elements
 * with el and filler, whose line counts are known, and pass them to paginateScreenplay with a page
 * length and revision flags. Filler sizes near 55 bring the next element to the foot of the page,
 * where the break rules act. Pages are then compared as short letter strings, or flag by flag
 * where revision matters.
 */
#include "app/formats/screenplaylayout.h"

#include "screenplaytesting.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace ks::app {
namespace {

using test::el;
using test::signature;
using T = ScreenplayElementType;
using Elements = std::vector<ScreenplayElement>;

// An action paragraph that takes exactly `lines` lines.
ScreenplayElement filler(int lines)
{
    // Each line is far shorter than the 60-character action width, so none wraps and the count is
    // exact. Pass at least 1: with 0 the text is empty, and an empty action still takes one line.
    QStringList parts;
    for (int i = 0; i < lines; ++i)
        parts.append(QStringLiteral("Line %1.").arg(i));
    return el(T::Action, parts.join(u'\n'));
}

std::vector<QString> pageSignatures(const std::vector<ScreenplayPage>& pages)
{
    std::vector<QString> out;
    for (const ScreenplayPage& page : pages)
        out.push_back(signature(page.elements));
    return out;
}

TEST(ScreenplayLayoutTest, LineCountsFollowTheColumnWidths)
{
    struct Case
    {
        const char* name;
        ScreenplayElement element;
        int lines;
    };
    // For text without spaces the count is its length divided by the column width, rounded up: 121
    // characters at 60 give 3. Each line of the text is counted apart, so 61 characters, an empty
    // line and abc give 2 + 1 + 1 = 4.
    const std::vector<Case> cases = {
        {"60-character action", el(T::Action, QString(60, u'x')), 1},
        {"61-character action", el(T::Action, QString(61, u'x')), 2},
        {"empty action", el(T::Action, ""), 1},
        {"35-character dialogue", el(T::Dialogue, QString(35, u'x')), 1},
        {"36-character dialogue", el(T::Dialogue, QString(36, u'x')), 2},
        {"36-character cue", el(T::Character, QString(36, u'x')), 2},
        {"25-character parenthetical", el(T::Parenthetical, QString(25, u'x')), 1},
        {"26-character parenthetical", el(T::Parenthetical, QString(26, u'x')), 2},
        {"each line wraps on its own", el(T::Action, QString(61, u'x') + "\n\nabc"), 4},
        {"heading at 60", el(T::SceneHeading, QString(121, u'x')), 3},
        {"page break takes nothing", el(T::PageBreak, ""), 0},
        {"unknown type at 60", el(static_cast<T>(42), QString(61, u'x')), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenplayElementLines(c.element), c.lines);
    }
}

TEST(ScreenplayLayoutTest, PagesBreakLikeATypedScript)
{
    const ScreenplayElement bob = el(T::Character, "BOB");
    const ScreenplayElement line = el(T::Dialogue, "Words.");
    struct Case
    {
        const char* name;
        Elements elements;
        std::vector<QString> pages;
        // The texts of the pagination's own additions, page by page where checked.
        std::vector<QString> firstOfLastPage;
    };
    const std::vector<Case> cases = {
        {"empty script: one empty page", {}, {""}, {}},
        // 50 + gap + cue = 52; two speech lines with room for "(MORE)" fit, the third not.
        {"speech split with (MORE) and a continued cue",
         {filler(50), bob, line, line, line, line},
         {"ACDDP", "CDD"},
         {"BOB (CONT'D)"}},
        // 52 + gap + cue = 54: the first speech line and its "(MORE)" no longer fit.
        {"a cue never stays alone at the foot",
         {filler(52), bob, line, line},
         {"A", "CDD"},
         {"BOB"}},
        {"heading ending on the last line moves on",
         {filler(53), el(T::SceneHeading, "INT. A - DAY"), filler(1)},
         {"A", "SA"},
         {}},
        {"heading with a line to spare stays",
         {filler(52), el(T::SceneHeading, "INT. A - DAY"), filler(1)},
         {"AS", "A"},
         {}},
        {"cue ending on the last line moves on",
         {filler(53), bob, line},
         {"A", "CD"},
         {}},
        {"action ending on the last line stays",
         {filler(53), filler(1), filler(1)},
         {"AA", "A"},
         {}},
        {"page break between two elements", {filler(1), el(T::PageBreak, ""), filler(1)},
         {"A", "A"}, {}},
        {"page breaks at the top and in a row give no empty page",
         {el(T::PageBreak, ""), filler(1), el(T::PageBreak, ""), el(T::PageBreak, ""), filler(1),
          el(T::PageBreak, "")},
         {"A", "A"},
         {}},
        {"sections and synopses take no room",
         {el(T::Section, "Act"), filler(53), el(T::Synopsis, "Intro"),
          el(T::Section, "Scene", false, 2), filler(1)},
         {"AA"},
         {}},
        {"a section between cue and speech does not hide the speech",
         {filler(50), bob, line, el(T::Synopsis, "aside"), line, line, line},
         {"ACDDP", "CDD"},
         {"BOB (CONT'D)"}},
        {"a page break forgets the cue",
         {bob, line, el(T::PageBreak, ""), filler(55), line},
         {"CD", "A", "D"},
         {}},
        {"taller than a page starts on the page it meets",
         {filler(120), filler(1)},
         {"A", "A"},
         {}},
        {"dialogue without a cue is never continued",
         {filler(55), line},
         {"A", "D"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ScreenplayPage> pages = paginateScreenplay(c.elements, 55, {});
        EXPECT_EQ(pageSignatures(pages), c.pages);
        // Page numbers start at 1 without gaps, and revised runs parallel to elements, counting
        // the lines the pagination added, so one index serves both.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].number, int(i) + 1);
            EXPECT_EQ(pages[i].revised.size(), pages[i].elements.size());
        }
        if (!c.firstOfLastPage.empty() && !pages.back().elements.empty()) {
            EXPECT_EQ(pages.back().elements.front().text, c.firstOfLastPage.front());
        }
        // screenplayPageCount is given no page length, so its own must agree with the 55 used
        // above.
        EXPECT_EQ(screenplayPageCount(c.elements), int(pages.size()));
    }
}

TEST(ScreenplayLayoutTest, InsertedLinesAreExactAndNeverRevised)
{
    const Elements elements = {filler(50), el(T::Character, "BOB (V.O.)", true),
                               el(T::Dialogue, "One.", true), el(T::Dialogue, "Two.", true),
                               el(T::Dialogue, "Three.", true), el(T::Dialogue, "Four.", true)};
    const std::vector<ScreenplayPage> pages =
        paginateScreenplay(elements, 55, {false, true, true, true, true, false});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].elements.back(), el(T::Parenthetical, "(MORE)"));
    EXPECT_EQ(pages[0].revised, (std::vector<bool>{false, true, true, true, false}));
    EXPECT_EQ(pages[1].elements,
              (Elements{el(T::Character, "BOB (V.O.) (CONT'D)"), el(T::Dialogue, "Three.", true),
                        el(T::Dialogue, "Four.", true)}));
    EXPECT_EQ(pages[1].revised, (std::vector<bool>{false, true, false}));
}

TEST(ScreenplayLayoutTest, RevisionFlagsFollowTheirElements)
{
    // The moved cue keeps its flag; flags shorter than the script leave the rest unrevised.
    const Elements elements = {filler(52), el(T::Character, "BOB"), el(T::Dialogue, "Hi."),
                               el(T::Dialogue, "Again.")};
    const std::vector<ScreenplayPage> pages = paginateScreenplay(elements, 55, {true, true});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].revised, (std::vector<bool>{true}));
    EXPECT_EQ(pages[1].revised, (std::vector<bool>{true, false, false}));
}

TEST(ScreenplayLayoutTest, LinesPerPageDefaultsAndSmallPages)
{
    Elements fifty;
    for (int i = 0; i < 28; ++i)
        fifty.push_back(filler(1));
    // 28 one-line paragraphs with blank lines between take 55 lines.
    EXPECT_EQ(paginateScreenplay(fifty, 0, {}).size(), 1u);
    EXPECT_EQ(paginateScreenplay(fifty, -3, {}).size(), 1u);
    fifty.push_back(filler(1));
    // 29 paragraphs and the 28 blank lines between them take 57 lines, two more than the default
    // of 55 that a length of 0 selects.
    EXPECT_EQ(paginateScreenplay(fifty, 0, {}).size(), 2u);
    // Three lines a page: one paragraph, its blank line, the next paragraph.
    EXPECT_EQ(paginateScreenplay(fifty, 3, {}).size(), 15u);
    // A one-line page has no room for a gap and a second paragraph, so each of the 29 gets its own
    // page; at three lines two fit, which gives 15.
    EXPECT_EQ(paginateScreenplay(fifty, 1, {}).size(), 29u);
}

TEST(ScreenplayLayoutTest, HugeScriptsLayOutInOnePass)
{
    Elements elements;
    for (int i = 0; i < 20'000; ++i) {
        elements.push_back(el(T::Character, "BOB"));
        elements.push_back(el(T::Dialogue, QString(500, u'x')));
    }
    elements.push_back(el(T::Action, QString(3'000'000, u'y')));
    const std::vector<ScreenplayPage> pages = paginateScreenplay(elements, 55, {});
    // 500 characters at 35 a line take 15 lines, so each speech needs 17 with its cue and gap, and
    // 20,000 of them fill more than 6,000 pages.
    EXPECT_GT(pages.size(), 5000u);
    // 3,000,000 / 60 = 50,000: an element far taller than a page still has its full line count.
    EXPECT_EQ(screenplayElementLines(elements.back()), 50'000);
}

} // namespace
} // namespace ks::app
