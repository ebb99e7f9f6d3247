/*
 * Pins down the HTML that markdownToHtml makes, in two ways. A table of small inputs is compared
 * with the exact output, line breaks included, so a change in the markup shows up as a failed
 * case. A second list of hostile inputs has no expected output; instead its HTML must satisfy
 * general rules, checked with the sanitiser and with the tidy validator. New syntax belongs in the
 * table, and new ways to smuggle markup through belong in the list, which both safety tests read.
 */
#include "app/text/htmlsanitizer.h"
#include "app/text/markdownhtml.h"
#include "pagecheck.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

using ks::app::markdownToHtml;

// One input and its whole expected output; the name says which rule the case is about and appears
// in failures.
struct BlockCase
{
    const char* name;
    QString markdown;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BlockCase. It prints a parameter as its name.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing of its own; it gives the parameterised test its name and its parameter type.
class MarkdownHtmlGolden : public testing::TestWithParam<BlockCase>
{
};

TEST_P(MarkdownHtmlGolden, RendersExpectedHtml)
{
    const BlockCase& c = GetParam();
    EXPECT_EQ(markdownToHtml(c.markdown), c.expected) << c.name;
}

// Used by two cases, once as it stands and once with every line ending turned into a carriage
// return and line feed; both must give the same HTML.
const QString kFootnoteExample = QStringLiteral("A[^n] B[^n]\n[^n]: Note.");
// Both references show the number 1 and link to the same note, but their ids must differ within
// the page: the first is fnref-1, the second fnref-1-2. The note's link back goes to the first.
const QString kFootnoteHtml =
    u"<p>A<sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup> "
    "B<sup class=\"footnote-ref\" id=\"fnref-1-2\"><a href=\"#fn-1\">1</a></sup></p>\n"
    "<section class=\"footnotes\">\n<hr>\n<ol>\n"
    "<li id=\"fn-1\"><p>Note. <a href=\"#fnref-1\" class=\"footnote-backref\">\u21A9</a></p>"
    "</li>\n</ol>\n</section>\n"_qs;

// Several cases mark where one block stops and another begins. A table needs a pipe in its
// delimiter line as well: "a | b" over "---" is a paragraph and a rule. Its header fixes the
// column count, so under two columns the row "| 1 | 2 | 3 |" loses its third cell and "| x |"
// gains an empty one. The "%1 %2" cell must come through untouched, as it would not if cell text
// were later treated as a QString::arg pattern. Footnotes are numbered by first reference, so b is
// 1 even where a is defined first.
INSTANTIATE_TEST_SUITE_P(
    MarkdownBlocks, MarkdownHtmlGolden,
    testing::Values(
        BlockCase{"empty input", u""_qs, u""_qs},
        BlockCase{"blank lines only", u"\n  \n\t\n"_qs, u""_qs},
        BlockCase{"heading", u"# Title"_qs, u"<h1>Title</h1>\n"_qs},
        BlockCase{"sixth level heading", u"###### Six"_qs, u"<h6>Six</h6>\n"_qs},
        BlockCase{"seven hashes", u"####### Seven"_qs, u"<p>####### Seven</p>\n"_qs},
        BlockCase{"hash without space", u"#NoSpace"_qs, u"<p>#NoSpace</p>\n"_qs},
        BlockCase{"trailing hashes stay", u"## A ##"_qs, u"<h2>A ##</h2>\n"_qs},
        BlockCase{"paragraph lines join", u"Line one\nline two"_qs,
                  u"<p>Line one line two</p>\n"_qs},
        BlockCase{"emphasis closes on the paragraph's next line",
                  u"An *italic\nphrase* and **bold\nwords**"_qs,
                  u"<p>An <em>italic phrase</em> and <strong>bold words</strong></p>\n"_qs},
        BlockCase{"and in a quote", u"> *a\n> b*"_qs,
                  u"<blockquote>\n<p><em>a b</em></p>\n</blockquote>\n"_qs},
        BlockCase{"blank line splits paragraphs", u"Line one\n\nline two"_qs,
                  u"<p>Line one</p>\n<p>line two</p>\n"_qs},
        BlockCase{"no setext heading", u"a\n---"_qs, u"<p>a</p>\n<hr>\n"_qs},
        BlockCase{"asterisk and underscore rules", u"***\n___"_qs, u"<hr>\n<hr>\n"_qs},
        BlockCase{"spaced rules are scene breaks", u"* * *\n\n- - -\np\n_  _\t_"_qs,
                  u"<hr>\n<hr>\n<p>p</p>\n<hr>\n"_qs},
        BlockCase{"a bullet holding dashes stays a bullet", u"- - x"_qs,
                  u"<ul>\n<li>- x</li>\n</ul>\n"_qs},
        BlockCase{"equals signs are text", u"====="_qs, u"<p>=====</p>\n"_qs},
        BlockCase{"plus is no bullet", u"- a\n* b\n+ c"_qs,
                  u"<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n<p>+ c</p>\n"_qs},
        BlockCase{"no ordered lists", u"1. one"_qs, u"<p>1. one</p>\n"_qs},
        BlockCase{"indented bullet joins the flat list", u"- x\n  - y"_qs,
                  u"<ul>\n<li>x</li>\n<li>y</li>\n</ul>\n"_qs},
        BlockCase{"quote lines join", u"> a\n> b"_qs,
                  u"<blockquote>\n<p>a b</p>\n</blockquote>\n"_qs},
        BlockCase{"no nested quotes", u"> > x"_qs,
                  u"<blockquote>\n<p>&gt; x</p>\n</blockquote>\n"_qs},
        BlockCase{"bullet closes paragraph", u"p\n- item"_qs,
                  u"<p>p</p>\n<ul>\n<li>item</li>\n</ul>\n"_qs},
        BlockCase{"paragraph closes quote", u"> q\npara"_qs,
                  u"<blockquote>\n<p>q</p>\n</blockquote>\n<p>para</p>\n"_qs},
        BlockCase{"paragraph after a list item", u"- item\npara"_qs,
                  u"<ul>\n<li>item</li>\n</ul>\n<p>para</p>\n"_qs},
        BlockCase{"raw html is text", u"<script>alert(1)</script>"_qs,
                  u"<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>\n"_qs},
        BlockCase{"aligned table", u"| Name | Age |\n|:---|---:|\n| Ann | 30 |"_qs,
                  u"<table>\n<thead>\n<tr>\n<th style=\"text-align:left\">Name</th>\n"
                  "<th style=\"text-align:right\">Age</th>\n</tr>\n</thead>\n<tbody>\n"
                  "<tr>\n<td style=\"text-align:left\">Ann</td>\n"
                  "<td style=\"text-align:right\">30</td>\n</tr>\n</tbody>\n</table>\n"_qs},
        BlockCase{"centred column, no body", u"|a|\n|:-:|"_qs,
                  u"<table>\n<thead>\n<tr>\n<th style=\"text-align:center\">a</th>\n</tr>\n"
                  "</thead>\n<tbody>\n</tbody>\n</table>\n"_qs},
        BlockCase{"plain delimiter", u"|a|\n|---|"_qs,
                  u"<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n"
                  "</thead>\n<tbody>\n</tbody>\n</table>\n"_qs},
        BlockCase{"delimiter without pipe", u"a | b\n---"_qs,
                  u"<p>a | b</p>\n<hr>\n"_qs},
        BlockCase{"header line last", u"para\na | b"_qs, u"<p>para a | b</p>\n"_qs},
        BlockCase{"extra cells dropped, missing cells empty",
                  u"| a | b |\n|---|---|\n| 1 | 2 | 3 |\n| x |"_qs,
                  u"<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n"
                  "<tr>\n<td>1</td>\n<td>2</td>\n</tr>\n<tr>\n<td>x</td>\n<td></td>\n</tr>\n"
                  "</tbody>\n</table>\n"_qs},
        BlockCase{"escaped pipe and percent placeholders in a cell",
                  u"| h |\n|---|\n| a \\| b %1 %2 |"_qs,
                  u"<table>\n<thead>\n<tr>\n<th>h</th>\n</tr>\n</thead>\n<tbody>\n"
                  "<tr>\n<td>a | b %1 %2</td>\n</tr>\n</tbody>\n</table>\n"_qs},
        BlockCase{"table ends at a line without pipe", u"| h |\n|---|\n| a |\nafter"_qs,
                  u"<table>\n<thead>\n<tr>\n<th>h</th>\n</tr>\n</thead>\n<tbody>\n"
                  "<tr>\n<td>a</td>\n</tr>\n</tbody>\n</table>\n<p>after</p>\n"_qs},
        BlockCase{"repeated footnote reference", kFootnoteExample, kFootnoteHtml},
        BlockCase{"carriage returns change nothing",
                  QString(kFootnoteExample).replace(u"\n"_qs, u"\r\n"_qs) + u"\r\n"_qs,
                  kFootnoteHtml},
        BlockCase{"numbered by first reference", u"x[^b] y[^a]\n[^a]: A\n[^b]: B"_qs,
                  u"<p>x<sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup>"
                  " y<sup class=\"footnote-ref\" id=\"fnref-2\"><a href=\"#fn-2\">2</a></sup></p>\n"
                  "<section class=\"footnotes\">\n<hr>\n<ol>\n"
                  "<li id=\"fn-1\"><p>B <a href=\"#fnref-1\" class=\"footnote-backref\">\u21A9</a>"
                  "</p></li>\n"
                  "<li id=\"fn-2\"><p>A <a href=\"#fnref-2\" class=\"footnote-backref\">\u21A9</a>"
                  "</p></li>\n</ol>\n</section>\n"_qs},
        BlockCase{"unreferenced definition dropped", u"text\n[^x]: never"_qs,
                  u"<p>text</p>\n"_qs},
        BlockCase{"undefined reference stays text", u"see [^x]"_qs, u"<p>see [^x]</p>\n"_qs},
        BlockCase{"later definition wins", u"x[^n]\n[^n]: first\n[^n]: second"_qs,
                  u"<p>x<sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup>"
                  "</p>\n<section class=\"footnotes\">\n<hr>\n<ol>\n"
                  "<li id=\"fn-1\"><p>second <a href=\"#fnref-1\" class=\"footnote-backref\">"
                  "\u21A9</a></p></li>\n</ol>\n</section>\n"_qs}));

// Markdown written to break out of the page: whatever it holds, the rendered HTML is left
// unchanged by an allow-list sanitiser (so it carries no script, handler or unsafe URL) and
// a validator finds no error in a page made of it.
const QStringList kHostileMarkdown = {
    u"[x](javascript:alert(1))"_qs,
    u"[x](JaVaScRiPt:alert(document.cookie))"_qs,
    u"[x](vbscript:msgbox(1))"_qs,
    u"[x](data:text/html,<script>alert(1)</script>)"_qs,
    u"![x](data:text/html;base64,PHNjcmlwdD4=)"_qs,
    u"[x](javascript\\:alert(1)) and [y](javascript\\&#58;alert(1))"_qs,
    u"[x](javascript&#58;alert(1)) [z](&#106;avascript:alert(1))"_qs,
    u"[x](java\tscript:alert(1)) [w](\u0001javascript:alert(1))"_qs,
    u"[x](\uE000javascript:alert(1))"_qs,
    u"<script>alert(1)</script>"_qs,
    u"<img src=x onerror=alert(1)> <a href=\"javascript:x\">y</a>"_qs,
    u"[x](a\"onmouseover=\"alert(1)) [y](a\" onmouseover=\"alert(1))"_qs,
    u"![a\" onerror=\"alert(1)](p.png) ![b](p.png\"onload=\"x)"_qs,
    u"| <b>h</b> | x\" |\n|---|---|\n| [a](javascript:1) | ![i](vbscript:1) |"_qs,
    u"# \u0001\u0007\uE000\uF8FF\uFFFF heading\u0000"_qs,
    u"A[^1] B[^1]\n[^1]: [x](javascript:alert(1)) <script>x</script>"_qs,
    u"> quote [a](http://ok.example/?q=\"x\"&r=<y>)"_qs,
    u"- item `<script>` **b** ~~s~~\n- *it [l*](javascript:c)*"_qs,
    u"\\<script\\>alert(1)\\</script\\>"_qs,
    u"[**x**](javascript:void(0)) [`y`](`javascript:`)"_qs,
    u"![x[^n]](p.png)\n[^n]: n"_qs,
    u"[![i](javascript:a)](vbscript:b)"_qs,
    u"\\`\\*\\_\\[\\]\\(\\)\\#\\+\\-\\.\\!\\|\\\\"_qs,
};

// Runs each input by itself, so a failure names the Markdown or the HTML that caused it.
TEST(MarkdownHtmlSafety, HostileInputRendersSanitiserStableHtml)
{
    for (const QString& markdown : kHostileMarkdown) {
        const QString html = ks::app::markdownToHtml(markdown);
        // Equality asks for more than harmless content: the renderer must also write its tags,
        // attributes and entities just as the sanitiser does. A change to either one's output form
        // can fail here.
        EXPECT_EQ(ks::app::sanitizeHtml(html), html) << markdown.toStdString();
        // Does not depend on the sanitiser's own judgement. Script tags typed in the Markdown may
        // still appear as text, because their opening bracket is then written as "&lt;".
        EXPECT_FALSE(html.contains(u"<script"_qs, Qt::CaseInsensitive)) << html.toStdString();
        // The inputs hold characters such as U+0001, U+0007 and U+0000, none of which may reach
        // the page. Below U+0020 only tab, line feed and carriage return pass.
        for (const QChar c : html) {
            const char16_t u = c.unicode();
            EXPECT_TRUE(u >= 0x20 || u == u'\n' || u == u'\t' || u == u'\r')
                << "control character in " << html.toStdString();
        }
    }
}

// Looks at whole pages, where errors can come from how blocks combine and not just from one input.
TEST(MarkdownHtmlSafety, RenderedPagesHaveNoValidatorErrors)
{
    // Joins all hostile inputs into one document, with a blank line after each so that a paragraph
    // does not run on into the next input. Footnotes are then numbered across the whole text, so
    // their ids have to stay distinct between inputs too.
    QString all;
    for (const QString& markdown : kHostileMarkdown)
        all += markdown + u"\n\n"_qs;
    // The second page is ordinary text that uses headings, emphasis, links, images, lists, quotes,
    // tables, rules and notes together, so plain use is validated along with the hostile mix.
    const QStringList pages = {
        ks::app::markdownToHtml(all),
        ks::app::markdownToHtml(
            u"# Title\n\nPara *em* **strong** ~~del~~ `code` [link](a.html) ![img](b.png)\n"
            "- one\n- two\n\n> quoted\n\n| a | b |\n|:-|-:|\n| 1 | 2 |\n\n---\n"
            "Note[^n].\n[^n]: The note."_qs),
    };
    for (const QString& page : pages) {
        const ks::test::TidyResult tidy = ks::test::tidyCheck(page);
        // A missing tidy fails the test instead of skipping it. This check has to come first and
        // stop the test, since without a run the exit code and messages below say nothing about
        // the page.
        ASSERT_TRUE(tidy.ran) << "tidy is missing: scripts/setup installs it";
        // Tidy exits with 1 for warnings and 2 for errors, so warnings are allowed.
        EXPECT_LT(tidy.exitCode, 2) << tidy.messages.toStdString();
        EXPECT_FALSE(tidy.messages.contains(u"Error:"_qs)) << tidy.messages.toStdString();
    }
}

} // namespace
