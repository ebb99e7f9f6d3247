/*
 * Checks the RTF text made from a manuscript's sections and title page, first as a whole against a
 * golden file, then piece by piece. Inputs go through writeManuscriptRtf, or through rtfParagraphs
 * and markdownInlineToRtf where no title page is wanted, and are compared with exact control
 * words, so even a changed space fails. One test hands a finished document to pandoc and searches
 * the HTML it returns. The tests share only constant sample data and the wordsOf helper, so their
 * order does not matter.
 */
#include "app/formats/rtfwriter.h"

#include "exportchecks.h"
#include "manuscriptsample.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

// The spacing matters to TitlePageFields: the author line keeps the doubled and the trailing
// space, the surname is still found as Vries, and the line break in the address becomes \line.
const ManuscriptTitlePage sampleTitlePage = {"The Long Road", "Ann  de Vries ",
                                             "1 Main Street\nann@example.com", "A. Penname"};

QString wordsOf(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("w");
    return words.join(u' ');
}

TEST(ManuscriptRtfTest, MatchesGoldenFile)
{
    const QString rtf = writeManuscriptRtf(test::sampleManuscript(), sampleTitlePage);
    test::expectMatchesGolden(rtf, "manuscript.rtf");

    // Whatever the text, the document stays 7-bit and its groups balance.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        ASSERT_LT(rtf.at(i).unicode(), 0x80) << "non-ASCII at " << i;
        if (rtf.at(i) == u'\\') {
            ++i;
            continue;
        }
        if (rtf.at(i) == u'{')
            ++depth;
        if (rtf.at(i) == u'}') {
            // Checked at each closing brace, because a stray pair such as }{ would still end with
            // a depth of 0.
            ASSERT_GE(--depth, 0) << "unbalanced at " << i;
        }
    }
    EXPECT_EQ(depth, 0);
}

TEST(ManuscriptRtfTest, RoundedWordCount)
{
    struct Case
    {
        int words;
        const char* expected;
    };
    // Counts below 10,000 round to the nearest hundred and larger ones to the nearest thousand,
    // halves going up: 150 gives 200 and 10500 gives 11000. At the low end 1 and 40 are raised to
    // 100, while 0 stays 0.
    const std::vector<Case> cases = {{0, "About 0 words"},        {1, "About 100 words"},
                                     {40, "About 100 words"},     {149, "About 100 words"},
                                     {150, "About 200 words"},    {9949, "About 9900 words"},
                                     {9950, "About 10000 words"}, {10499, "About 10000 words"},
                                     {10500, "About 11000 words"}, {12345, "About 12000 words"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // Half the words in each of two sections, plus footnote markup that is not counted.
        const int first = c.words / 2;
        // The sections must be summed before rounding: 149 is split into 74 and 75, which rounded
        // apart would make 200. Counting the title's four words or the note's three would also
        // push 149 over 150.
        const std::vector<ManuscriptSection> sections = {
            {1, "Title words never count", "", wordsOf(first) + "[^n]\n\n[^n]: three more words"},
            {2, "", "", wordsOf(c.words - first)}};
        EXPECT_TRUE(writeManuscriptRtf(sections, {}).contains(c.expected));
    }
}

TEST(ManuscriptRtfTest, TitlePageFields)
{
    struct Case
    {
        const char* name;
        ManuscriptTitlePage page;
        std::vector<QString> expected;
    };
    const std::vector<Case> cases = {
        {"pen name only in the byline; surname is the author's last word",
         sampleTitlePage,
         {"{\\header\\pard\\qr\\f0\\fs24 Vries / THE LONG ROAD / \\chpgn\\par}\n",
          "\\tx9360 Ann  de Vries \\tab About 0 words\\line\n1 Main Street\\line\n"
          "ann@example.com\\line\n\\par\n",
          "\\pard\\qc\\sl240\\slmult1\\sb3600 The Long Road\\par\n",
          "\\pard\\qc\\par\nby\\par\n\\par\nA. Penname\\par\n\\page\n"}},
        {"empty fields fall back",
         {},
         {"{\\header\\pard\\qr\\f0\\fs24  / UNTITLED / \\chpgn\\par}\n",
          "\\tx9360 \\tab About 0 words\\line\n\\line\n\\par\n",
          "\\sb3600 Untitled\\par\n", "by\\par\n\\par\n\\par\n"}},
        {"title upper-cased before escaping in the header only",
         {"\u00d6lweg {1}", "Bo", "", ""},
         {" Bo / \\u214?LWEG \\{1\\} / \\chpgn", "\\sb3600 \\u214?lweg \\{1\\}\\par\n",
          "by\\par\n\\par\nBo\\par\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString rtf = writeManuscriptRtf({}, c.page);
        for (const QString& part : c.expected)
            EXPECT_TRUE(rtf.contains(part)) << part.toStdString() << "\nin\n" << rtf.toStdString();
    }
}

TEST(ManuscriptRtfTest, ChaptersScenesAndEnd)
{
    // Each section's body names it, so the layout can be read off as a sequence of marks.
    const auto layout = [](const std::vector<int>& levels) {
        std::vector<ManuscriptSection> sections;
        for (std::size_t i = 0; i < levels.size(); ++i)
            sections.push_back(
                {levels[i], QStringLiteral("T%1").arg(i), "", QStringLiteral("b%1").arg(i)});
        const QString rtf = writeManuscriptRtf(sections, {});
        // The title page ends at the first \page, and 6 is the length of that mark with its
        // newline. Cutting there keeps the title page's own lines out of the sequence.
        const QString afterTitlePage = rtf.mid(rtf.indexOf("\\page\n") + 6);
        QStringList marks;
        // The 30 and 29 below are the lengths of the chapter and body prefixes, and chopped(4)
        // removes the closing \par, which leaves just the text. Blank centred paragraphs and the
        // document's last brace are passed over; any other line is reported as unexpected.
        for (const QString& line : afterTitlePage.split(u'\n', Qt::SkipEmptyParts)) {
            if (line == "\\page")
                marks << "page";
            else if (line.startsWith("\\pard\\qc\\sl480\\slmult1\\sb3600 "))
                marks << "chapter " + line.mid(30).chopped(4);
            else if (line == "\\pard\\qc\\sl480\\slmult1 #\\par")
                marks << "#";
            else if (line.startsWith("\\pard\\fi720\\sl480\\slmult1\\ql "))
                marks << line.mid(29).chopped(4);
            else if (line == "\\pard\\qc\\sl480\\slmult1\\sb480 THE END\\par")
                marks << "end";
            else if (line != "\\pard\\qc\\sl480\\slmult1\\par" && line != "}")
                marks << "unexpected: " + line;
        }
        return marks.join(u' ');
    };
    EXPECT_EQ(layout({}), "end");
    // A level 1 section opens a new page with its title. A # comes only between two level 2
    // sections in a row, so b3 follows the chapter's text b2 without one. Level 2 titles such as
    // T0 are not printed.
    EXPECT_EQ(layout({2, 2, 1, 2, 2, 1}),
              "b0 # b1 page chapter T2 b2 b3 # b4 page chapter T5 b5 end");
    // The title page already ended in a page break, so a chapter that comes first adds none.
    EXPECT_EQ(layout({1, 1}), "chapter T0 b0 page chapter T1 b1 end");
}

TEST(ManuscriptRtfTest, InlineMarkdown)
{
    struct Case
    {
        const char* name;
        QString markdown;
        QString rtf;
    };
    const std::vector<Case> cases = {
        {"nested emphasis", "**bold *both* bold**", "\\b bold \\i both\\i0  bold\\b0 "},
        {"escaped asterisks stay text", "\\*not italic\\*", "*not italic*"},
        {"link keeps its text, image its alt", "[site](page.html) ![pic](a.png)", "site pic"},
        {"code span keeps its content", "a `x` b", "a x b"},
        {"RTF specials escaped", "a{b}c\\d", "a\\{b\\}c\\\\d"},
        {"unclosed emphasis closed at the end", "**open *too", "\\b open \\i too\\b0 \\i0 "},
        {"underscores are text", "_not_ emphasis", "_not_ emphasis"},
        {"lone trailing backslash kept", "end\\", "end\\\\"},
        {"non-ASCII as signed 16-bit escapes",
         QStringLiteral("\u00e9\uFFFD\U0001F600"), "\\u233?\\u-3?\\u-10179?\\u-8704?"},
        {"control characters dropped, tab kept", QStringLiteral("a\u0001b\tc\u007f"),
         "ab\tc\u007f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(markdownInlineToRtf(c.markdown), c.rtf);
    }
}

TEST(ManuscriptRtfTest, Paragraphs)
{
    const QString para = "\\pard\\fi720\\sl480\\slmult1\\ql ";
    // Single line breaks and runs of spaces become one space. A line of only spaces and tabs parts
    // paragraphs as an empty one does, and blank lines at the end add nothing.
    EXPECT_EQ(rtfParagraphs("First\nline\n \t \nSecond  part\n\n\n"),
              para + "First line\\par\n" + para + "Second part\\par\n");
    EXPECT_EQ(rtfParagraphs(" \n\n \n"), "");
}

// A body written in Markdown is laid out, not printed with its marks: headings in bold, list
// items with bullets, quotes indented on both sides, pipe tables (an embedded chart compiles
// to one) as ruled RTF tables.
TEST(ManuscriptRtfTest, MarkdownBlocksAreLaidOut)
{
    const QString para = "\\pard\\fi720\\sl480\\slmult1\\ql ";
    const QString cellBorders = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
    struct Case
    {
        const char* name;
        QString markdown;
        QString rtf;
    };
    // Column edges count from the left in twips, 1440 to the inch, so two equal columns over 9360
    // end at 4680 and 9360. The --: sets \qr for its column in both rows, and the delimiter row
    // itself prints nothing. Only the first row carries \trhdr, which repeats it on later pages.
    const std::vector<Case> cases = {
        {"a heading in bold, kept with what follows", "# A *heading*",
         "\\pard\\sl480\\slmult1\\ql\\keepn {\\b A \\i heading\\i0 }\\par\n"},
        {"list items with a bullet at a hanging indent", "- one\n* **two**",
         "\\pard\\fi-360\\li720\\sl480\\slmult1\\ql \\u8226?\\tab one\\par\n"
         "\\pard\\fi-360\\li720\\sl480\\slmult1\\ql \\u8226?\\tab \\b two\\b0 \\par\n"},
        {"a quote indented on both sides, its lines one paragraph", "> Tides wait\n> for none.",
         "\\pard\\li720\\ri720\\sl480\\slmult1\\ql Tides wait for none.\\par\n"},
        {"a table: header row in bold and repeated, columns across the text width",
         "| | Mon |\n|---|--:|\n| Words | 300 |",
         "\\trowd\\trgaph108\\trleft0\\trhdr" + cellBorders + "\\cellx4680" + cellBorders
             + "\\cellx9360\n\\pard\\intbl\\sl240\\slmult1\\ql {\\b }\\cell\n"
               "\\pard\\intbl\\sl240\\slmult1\\qr {\\b Mon}\\cell\n\\row\n"
               "\\trowd\\trgaph108\\trleft0" + cellBorders + "\\cellx4680" + cellBorders
             + "\\cellx9360\n\\pard\\intbl\\sl240\\slmult1\\ql Words\\cell\n"
               "\\pard\\intbl\\sl240\\slmult1\\qr 300\\cell\n\\row\n"},
        {"what the dialect lacks stays text", "1. one\n+ two",
         para + "1. one + two\\par\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rtfParagraphs(c.markdown), c.rtf);
    }
}

// pandoc reads the laid-out Markdown back: the heading in bold, the bullets, the table.
TEST(ManuscriptRtfTest, PandocReadsTheMarkdownBack)
{
    ASSERT_TRUE(test::hasTool("pandoc"))
        << test::missingToolMessage("pandoc", "pandoc").toStdString();
    const std::vector<ManuscriptSection> sections = {
        {1, "Harbour notes", "",
         "# Places\n\n- The quay\n- The light\n\n**Visitors**\n\n| | Mon | Tue |\n"
         "|---|---|---|\n| Gulls | 300 | 800 |"}};
    const test::ToolResult run = test::runTool(
        "pandoc", {"-f", "rtf", "-t", "html"},
        writeManuscriptRtf(sections, {"Notes", "Ann", "", ""}).toUtf8());
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // These are patterns because a cell tag may carry attributes and may or may not wrap its text
    // in a paragraph.
    for (const char* expected : {"<strong>Places</strong>", "<p>• The quay</p>",
                                 "<td[^>]*>(<p>)?Gulls(</p>)?</td>",
                                 "<td[^>]*>(<p>)?800(</p>)?</td>"}) {
        EXPECT_TRUE(run.output.contains(QRegularExpression(QString::fromUtf8(expected))))
            << expected << "\n" << run.output.toStdString();
    }
    EXPECT_FALSE(run.output.contains("# Places")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("| Gulls")) << run.output.toStdString();
}

TEST(ManuscriptRtfTest, SceneBreaksInABodyAreTheManuscriptsBreak)
{
    // Read as emphasis, "* * *" would toggle italics around a space.
    const QString para = "\\pard\\fi720\\sl480\\slmult1\\ql ";
    // The same paragraph that the writer puts between two level 2 sections, so a break typed in a
    // body looks no different.
    const QString sceneBreak = "\\pard\\qc\\sl480\\slmult1 #\\par\n";
    const std::vector<std::pair<QString, const char*>> breaks = {
        {"* * *", "spaced stars"},
        {"***", "stars"},
        {"---", "hyphens"},
        {" _ _ _ ", "underscores"}};
    for (const auto& [line, name] : breaks) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rtfParagraphs("Before.\n\n" + line + "\n\nAfter."),
                  para + "Before.\\par\n" + sceneBreak + para + "After.\\par\n");
        // Also when it has no blank lines round it.
        EXPECT_EQ(rtfParagraphs("Before.\n" + line + "\nAfter."),
                  para + "Before.\\par\n" + sceneBreak + para + "After.\\par\n");
    }
    EXPECT_FALSE(rtfParagraphs("* * * not alone").contains(sceneBreak))
        << "a line with words is no break";
}

} // namespace
} // namespace ks::app
