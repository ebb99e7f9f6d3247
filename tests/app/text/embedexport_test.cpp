/*
 * Pins down how embed markers turn into Markdown for export and into HTML for website pages. Small
 * projects are built with numbered ids, then whole output strings are compared, so blank lines and
 * spacing count as part of the contract. The Markdown path writes a title and content per object
 * kind, while the website path mixes rendered Markdown with framed HTML embeds. Two outputs are
 * also fed onward, to the Markdown renderer, the sanitizer and tidy, to show that the next stage
 * accepts them.
 */
#include "app/text/embedexport.h"

#include "app/text/htmlsanitizer.h"
#include "app/text/markdownhtml.h"
#include "embedtestproject.h"
#include "pagecheck.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using namespace ks::app;
using ks::core::ContentId;
using ks::core::Project;
using ks::test::fixedId;

// Passes no mounted libraries, so titles resolve in the project alone. The default converter is
// empty, which leaves document bodies as written.
QString expand(const Project& project, const QString& text,
               const EmbedBodyConverter& converter = EmbedBodyConverter())
{
    return expandEmbedsAsMarkdown(&project, nullptr, text, converter);
}

TEST(EmbedExport, ExpandsMarkersAsMarkdown)
{
    Project project;
    ks::test::newDocument(project, 1, u"Ford"_qs, u"  Deep water.\n"_qs, u"Crossing"_qs);
    ks::test::newDocument(project, 2, u"Empty"_qs, u"  \n"_qs, u"Crossing"_qs);
    ks::test::newDocument(project, 3, u"Self"_qs, u"me ![[Self]]"_qs);
    ks::test::newDocument(project, 4, u"Book"_qs,
                          u"# Book\n## Ambush\nfight\n### Detail\nmore\n## After\nend"_qs);

    struct Row
    {
        const char* name;
        QString text;
        QString expected;
    };
    // An embed brings its own blank line on both sides, and the text around it keeps its spaces,
    // hence "\n\n here" in the second row. Bodies are trimmed, so one holding only spaces adds no
    // paragraph. A section runs to the next heading of its own level or higher: Ambush keeps "###
    // Detail" and stops before "## After".
    const Row rows[] = {
        {"no markers", u"Plain *text* ![[ ]"_qs, u"Plain *text* ![[ ]"_qs},
        {"unresolved", u"See ![[Nowhere]] here"_qs,
         u"See \n\n*Unresolved embed: \u201CNowhere\u201D.*\n\n here"_qs},
        {"unresolved keeps the target unescaped", u"![[a%23b]]"_qs,
         u"\n\n*Unresolved embed: \u201Ca#b\u201D.*\n\n"_qs},
        {"document", u"![[Ford]]"_qs, u"\n\n**Ford**\n\n*Crossing*\n\nDeep water.\n\n"_qs},
        {"document without body", u"![[empty]]"_qs, u"\n\n**Empty**\n\n*Crossing*\n\n"_qs},
        {"no recursion", u"![[Self]]"_qs, u"\n\n**Self**\n\nme ![[Self]]\n\n"_qs},
        {"section", u"![[Book#ambush]]"_qs,
         u"\n\n**Book**\n\n## Ambush\nfight\n### Detail\nmore\n\n"_qs},
        {"missing section", u"![[Ford#Ambush]]"_qs,
         u"\n\n**Ford**\n\n*Crossing*\n\n*Section \u201CAmbush\u201D not found.*\n\n"_qs},
    };
    for (const Row& row : rows)
        EXPECT_EQ(expand(project, row.text), row.expected) << row.name;

    const EmbedBodyConverter upper = [](const QString& body) { return body.toUpper(); };
    // The converter sees the body only; title and italic line keep their case.
    EXPECT_EQ(expand(project, u"![[Ford]]"_qs, upper),
              u"\n\n**Ford**\n\n*Crossing*\n\nDEEP WATER.\n\n"_qs);
}

TEST(EmbedExport, SpreadsheetsAsTables)
{
    Project project;
    auto* sheet = ks::test::addSpreadsheet(
        project, 1, u"People"_qs, 3, 2,
        {{u"Name"_qs, u"Age"_qs}, {u"Ann"_qs, u"31"_qs}, {u"Bob"_qs, u"27"_qs}});
    // Markdown tables need a header, so the sheet's first row becomes it and the separator
    // follows.
    EXPECT_EQ(spreadsheetEmbedMarkdown(*sheet),
              u"**People**\n\n| Name | Age |\n|---|---|\n| Ann | 31 |\n| Bob | 27 |\n"_qs);

    auto* oneRow = ks::test::addSpreadsheet(project, 2, u"One"_qs, 1, 2,
                                            {{u"a|b"_qs, u"line\nbreak\r"_qs}});
    // A raw pipe or line break would split the row. The pipe is escaped, and \n and \r become one
    // space each, so the trailing \r leaves two spaces before the closing bar.
    EXPECT_EQ(spreadsheetEmbedMarkdown(*oneRow),
              u"**One**\n\n| a\\|b | line break  |\n|---|---|\n"_qs);

    auto* big = ks::test::addSpreadsheet(project, 3, u"Big"_qs, 100, 26);
    const QString markdown = spreadsheetEmbedMarkdown(*big);
    EXPECT_TRUE(markdown.endsWith(u"\n\n*Showing 20\u00D712 of 100\u00D726 cells.*"_qs));
    // Two newlines follow the title, the 21 table lines end in one each, and two more set off the
    // note, 25 in all. The limit of 20 rows counts the header row but not the separator.
    EXPECT_EQ(markdown.count(u'\n'), 2 + 21 + 2); // header, separator, 19 rows

    auto* none = ks::test::addSpreadsheet(project, 4, u"None"_qs, 0, 3);
    // With no rows there is nothing to use as a header, so the title stands alone without a
    // newline.
    EXPECT_EQ(spreadsheetEmbedMarkdown(*none), u"**None**"_qs);

    // What the table rows write, the renderer reads back as the same cells.
    EXPECT_EQ(markdownToHtml(spreadsheetEmbedMarkdown(*oneRow)),
              u"<p><strong>One</strong></p>\n<table>\n<thead>\n<tr>\n<th>a|b</th>\n"
              "<th>line break</th>\n</tr>\n</thead>\n<tbody>\n</tbody>\n</table>\n"_qs);
}

TEST(EmbedExport, ChartsMapsAndEntities)
{
    Project project;
    auto* chart = ks::test::addChart(project, 1, u"Sales"_qs, {u"Q1"_qs, u"Q2"_qs},
                                     {{u"Sales"_qs, {1, 2.5}}});
    EXPECT_EQ(chartEmbedMarkdown(*chart),
              u"**Sales**\n\n|  | Q1 | Q2 |\n|---|---|---|\n| Sales | 1 | 2.5 |\n"_qs);
    auto* noSeries = ks::test::addChart(project, 2, u"N"_qs, {u"a"_qs}, {});
    // Labels alone are enough for a table; it is dropped only below, where labels and series are
    // both missing.
    EXPECT_EQ(chartEmbedMarkdown(*noSeries), u"**N**\n\n|  | a |\n|---|---|\n"_qs);
    auto* empty = ks::test::addChart(project, 3, u"E"_qs, {}, {});
    EXPECT_EQ(chartEmbedMarkdown(*empty), u"**E**"_qs);
    auto* short1 = ks::test::addChart(project, 4, u"S"_qs, {u"a"_qs, u"b"_qs},
                                      {{u"x"_qs, {1234567}}});
    // The series has one value for two labels, so the gap is written as 0. Numbers keep six
    // significant digits: 1234567 becomes 1.23457e+06.
    EXPECT_EQ(chartEmbedMarkdown(*short1),
              u"**S**\n\n|  | a | b |\n|---|---|---|\n| x | 1.23457e+06 | 0 |\n"_qs);
    auto* large = ks::test::addChart(project, 5, u"L"_qs, std::vector<QString>(13, u"c"_qs),
                                     std::vector<ks::core::ChartSeries>(2, {u"s"_qs, {}}));
    // The size reads series by labels. Two series fit, but 13 labels are cut to 12, which is
    // enough to bring the note.
    EXPECT_TRUE(chartEmbedMarkdown(*large).endsWith(u"\n\n*Showing 2\u00D712 of 2\u00D713.*"_qs));

    auto* map = ks::test::addMap(project, 6, u"Land"_qs,
                                 {ks::test::region(u"North"_qs, {}), ks::test::region({}, {}),
                                  ks::test::region(u"South"_qs, {})});
    // Regions without a name are skipped, and if none has one the whole Regions line goes.
    EXPECT_EQ(mapEmbedMarkdown(*map), u"**Land**\n\nRegions: North, South"_qs);
    auto* bare = ks::test::addMap(project, 7, u"Bare"_qs, {ks::test::region({}, {})});
    EXPECT_EQ(mapEmbedMarkdown(*bare), u"**Bare**"_qs);

    const ContentId person = ks::test::addCategory(project, 10, u"Person"_qs);
    const ContentId unnamed = ks::test::addCategory(project, 11, QString());
    auto* ann = ks::test::newEntity(project, 8, u"Ann"_qs, person,
                                    {{u"description"_qs, u"Keeps the ford."_qs}});
    EXPECT_EQ(entityEmbedMarkdown(*ann, project.taxonomy()),
              u"**Ann** (Person)\n\nKeeps the ford."_qs);
    auto* bo = ks::test::newEntity(project, 9, u"Bo"_qs, unnamed);
    // The category exists but its name is empty, so no empty brackets are written.
    EXPECT_EQ(entityEmbedMarkdown(*bo, project.taxonomy()), u"**Bo**"_qs);
    EXPECT_EQ(renderEmbedMarkdown(&project, nullptr, {u"ann"_qs, {}, 0, 0}),
              u"**Ann** (Person)\n\nKeeps the ford."_qs);
    // Without a project nothing resolves, and the message repeats the target as it was typed.
    EXPECT_EQ(renderEmbedMarkdown(nullptr, nullptr, {u"ann"_qs, {}, 0, 0}),
              u"*Unresolved embed: \u201Cann\u201D.*"_qs);
}

TEST(EmbedExport, WebsitePages)
{
    Project project;
    ks::test::addChart(project, 1, u"Sales"_qs, {u"Q1"_qs}, {{u"S"_qs, {1}}});
    ks::test::newDocument(project, 2, u"Ford"_qs, u"a <b>\n- not a list here"_qs);

    const QString plain = u"# Title\n\n- a\n- b"_qs;
    EXPECT_EQ(renderEmbedsForWebsite(&project, nullptr, plain), markdownToHtml(plain));

    // A marker in the middle of a list closes it, so "one" and "two" end up in separate lists.
    // Text after a marker on the same line becomes its own paragraph, with its script link
    // replaced by "#".
    const QString text = u"- one\n![[Sales]]\n- two\n\n![[Ford]] [x](javascript:y)"_qs;
    const ChartPictureProvider picture = [](const ContentId& id) {
        return id == fixedId(1) ? u"charts/sales.png"_qs : QString();
    };
    const QString html = renderEmbedsForWebsite(&project, nullptr, text, picture);
    EXPECT_EQ(html,
              u"<ul>\n<li>one</li>\n</ul>\n"_qs
                  + embedFrameHtml(u"<img src=\"charts/sales.png\" alt=\"Sales\">"_qs)
                  + u"<ul>\n<li>two</li>\n</ul>\n"_qs
                  + embedFrameHtml(u"<b>Ford</b><br><p>a &lt;b&gt;<br>- not a list here</p>"_qs)
                  + u"<p><a href=\"#\">x</a></p>\n"_qs);
    // The sanitizer must find nothing to change, otherwise a later pass would alter the finished
    // page.
    EXPECT_EQ(sanitizeHtml(html), html);
    const ks::test::TidyResult tidy = ks::test::tidyCheck(html);
    ASSERT_TRUE(tidy.ran) << "tidy is missing: scripts/setup installs it";
    // Tidy exits with 1 for warnings and 2 for errors, so warnings are accepted.
    EXPECT_LT(tidy.exitCode, 2) << tidy.messages.toStdString();

    // Without a picture provider the chart falls back to its table.
    EXPECT_EQ(renderEmbedsForWebsite(&project, nullptr, u"![[Sales]]"_qs),
              embedFrameHtml(chartEmbedHtml(*project.findAs<ks::core::Chart>(fixedId(1)))));
}

} // namespace
