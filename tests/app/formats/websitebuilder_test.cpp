/*
 * Checks the website built from manuscript sections, codex entries and ready-made map pages.
 * buildManuscriptSite() returns the pages in a fixed order: contents, chapters, codex list, codex
 * entries, maps; several tests rely on this when they take page 0 as the contents and page 1 as
 * the first chapter. Whole pages are compared with golden files and passed to the tidy tool, while
 * the smaller tests pin down single rules such as file names, links, anchors, escaping and the
 * search index. The helpers slugify(), htmlPageShell() and collectHtmlImageSources() are also
 * tested directly.
 */
#include "app/formats/websitebuilder.h"

#include "app/text/markdownhtml.h"
#include "exportchecks.h"
#include "manuscriptsample.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using core::ContentId;

// The ids are fixed because they become the file names of the entry pages, so golden files and
// expected links depend on them.
const ContentId maraId = ContentId::fromString(u"11111111-1111-4111-8111-111111111111");
const ContentId innId = ContentId::fromString(u"22222222-2222-4222-8222-222222222222");

// The angle brackets, ampersand and apostrophe are there to show whether names and field values
// are escaped. The Inn has no fields, so both forms of entry page occur.
std::vector<CodexEntry> sampleCodex()
{
    return {
        {maraId, "Characters", "Mara <the bold>", {{"Age", "40"}, {"Home", "Tom & Jerry's"}}},
        {innId, "Places", "The Inn", {}},
    };
}

// Map pages arrive as finished HTML, so the sample goes through htmlPageShell() itself; the site
// builder adds the page as it is.
std::vector<WebPage> sampleMaps()
{
    return {{"map-north.html", "North <Map>",
             htmlPageShell("North <Map>", "<a href=\"index.html\">Contents</a>",
                           "<h1>North</h1>\n<img src=\"assets/north.png\" alt=\"\">\n")}};
}

std::vector<WebPage> sampleSite()
{
    return buildManuscriptSite(test::sampleManuscript(), sampleCodex(), sampleMaps(),
                               "The Long Road", {});
}

// Returns a pointer into the given vector, valid only while that vector lives and keeps its pages
// in place, or null if no page has the name.
const WebPage* pageNamed(const std::vector<WebPage>& pages, const QString& name)
{
    for (const WebPage& page : pages) {
        if (page.fileName == name)
            return &page;
    }
    return nullptr;
}

QStringList fileNames(const std::vector<WebPage>& pages)
{
    QStringList names;
    for (const WebPage& page : pages)
        names << page.fileName;
    return names;
}

// The search index embedded in the contents page, parsed back.
QJsonArray searchIndex(const WebPage& contents)
{
    // The dot does not match a line break, so the index must stand on one line of the script. If
    // the pattern finds nothing, the captured text is empty, and parsing it reports an error that
    // fails the check below.
    static const QRegularExpression index("\\nvar IDX=(.*);\\n");
    const QString json = index.match(contents.html).captured(1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    return document.array();
}

// Turns pairs of level and title into sections without a synopsis and with the same short body,
// for tests in which only the outline matters.
std::vector<ManuscriptSection> headed(const std::vector<std::pair<int, QString>>& outline)
{
    std::vector<ManuscriptSection> sections;
    for (const auto& [level, title] : outline)
        sections.push_back({level, title, "", "Text."});
    return sections;
}

TEST(WebsiteBuilderTest, MatchesGoldenFiles)
{
    const std::vector<WebPage> pages = sampleSite();
    EXPECT_EQ(fileNames(pages),
              QStringList({"index.html", "chapter-one-tom-jerry.html", "chapter-two.html",
                           "codex.html", maraId.toString() + ".html", innId.toString() + ".html",
                           "map-north.html"}));
    const std::vector<std::pair<QString, QString>> golden = {
        {"index.html", "site-index.html"},
        {"chapter-one-tom-jerry.html", "site-chapter-one.html"},
        {"codex.html", "site-codex.html"},
        {maraId.toString() + ".html", "site-entity.html"},
    };
    for (const auto& [page, fixture] : golden) {
        SCOPED_TRACE(page.toStdString());
        const WebPage* found = pageNamed(pages, page);
        ASSERT_NE(found, nullptr);
        test::expectMatchesGolden(found->html, fixture);
    }
    EXPECT_EQ(pages.back(), sampleMaps().front()) << "map pages pass through unchanged";
}

TEST(WebsiteBuilderTest, OutsideValidatorAcceptsEveryPage)
{
    // A missing tool fails the test instead of skipping it, so the pages cannot go unchecked
    // unnoticed.
    ASSERT_TRUE(test::hasTool("tidy")) << test::missingToolMessage("tidy", "tidy").toStdString();
    for (const WebPage& page : sampleSite()) {
        SCOPED_TRACE(page.fileName.toStdString());
        // With -e tidy reports only errors and warnings and does not print the page, so the output
        // searched below holds messages alone.
        const test::ToolResult tidy =
            test::runTool("tidy", {"-q", "-e", "-utf8"}, page.html.toUtf8());
        // 0 is clean, 1 warnings only (an untitled scene's empty heading), 2 errors. A
        // repeated anchor is only a warning to tidy, but a link to it lands on the wrong note.
        EXPECT_TRUE(tidy.exitCode == 0 || tidy.exitCode == 1) << tidy.output.toStdString();
        EXPECT_FALSE(tidy.output.contains("already defined")) << tidy.output.toStdString();
    }
}

TEST(WebsiteBuilderTest, FootnoteAnchorsAreUniqueOnAPage)
{
    // Each section numbers its notes from 1; a chapter page holds several sections.
    const std::vector<ManuscriptSection> sections = {
        {1, "One", "See[^s].\n\n[^s]: Synopsis note.", "A[^n] and A[^n].\n\n[^n]: First.\n"},
        {2, "Two", "", "B[^n].\n\n[^n]: Second.\n"},
        {2, "Three", "", "No notes here."},
    };
    const std::vector<WebPage> pages = buildManuscriptSite(sections, {}, {}, "T", {});
    // The contents page and one chapter: the two level 2 sections join the chapter of the first,
    // which puts their notes on the same page.
    ASSERT_EQ(pages.size(), 2u);
    const QString& html = pages[1].html;
    static const QRegularExpression idPattern("\\bid=\"([^\"]+)\"");
    static const QRegularExpression hrefPattern("\\bhref=\"#([^\"]+)\"");
    QStringList ids;
    for (const QRegularExpressionMatch& match : idPattern.globalMatch(html))
        ids << match.captured(1);
    // The set drops repeated ids, so equal sizes mean that each id occurs once.
    EXPECT_EQ(ids.size(), QSet<QString>(ids.cbegin(), ids.cend()).size())
        << ids.join(u' ').toStdString();
    // Only links within the page start with #, and each of them must lead to an id collected
    // above.
    for (const QRegularExpressionMatch& match : hrefPattern.globalMatch(html))
        EXPECT_TRUE(ids.contains(match.captured(1))) << match.captured(1).toStdString();
    // Chapter Two's reference leads to Chapter Two's note.
    EXPECT_TRUE(html.contains("<a href=\"#s1-fn-1\">1</a>")) << html.toStdString();
    // Sections count from 0, so s1 is Two. Its note is number 1 of that section and must hold
    // Second, not the First of section s0.
    EXPECT_TRUE(html.contains(QRegularExpression("<li id=\"s1-fn-1\"><p>Second\\.")))
        << html.toStdString();
    // The name reads as section 0, note 1, second reference: the body of One refers to the same
    // note twice.
    EXPECT_TRUE(html.contains("id=\"s0-fnref-1-2\"")) << "a repeated reference keeps its own id";
    EXPECT_TRUE(html.contains("<li id=\"s0syn-fn-1\">")) << "synopsis notes have their own names";
}

TEST(WebsiteBuilderTest, ChapterPagesAndNames)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, QString>> outline;
        // One line per chapter page: file name and the headings on it.
        QStringList expected;
    };
    // A section of level 1 or less opens a page, and so does a deeper one with no chapter before
    // it. Heading levels are held between 1 and 6, so 9 becomes h6 and 0 becomes h1. Repeated
    // names count up from -2. Index and Codex clash with pages of the site itself, and CON and
    // LPT1 are device names on Windows, so even their first use gets -2. The title *** leaves no
    // name and takes its place in the book, chapter 5.
    const std::vector<Case> cases = {
        {"deeper sections join the chapter; a leading scene opens one",
         {{2, "Lead"}, {1, "A"}, {2, "B"}, {3, "C"}, {1, "D"}, {9, "E"}, {0, "F"}},
         {"lead.html h2:Lead", "a.html h1:A h2:B h3:C", "d.html h1:D h6:E", "f.html h1:F"}},
        {"repeated and reserved names",
         {{1, "Prologue"}, {1, "Prologue"}, {1, "Prologue"}, {1, "Index"}, {1, "Codex"},
          {1, "Con"}, {1, "LPT1"}},
         {"prologue.html h1:Prologue", "prologue-2.html h1:Prologue",
          "prologue-3.html h1:Prologue", "index-2.html h1:Index", "codex-2.html h1:Codex",
          "con-2.html h1:Con", "lpt1-2.html h1:LPT1"}},
        {"titles without letters or digits are numbered",
         {{1, "\u00bfQu\u00e9?"}, {1, "B"}, {1, "C"}, {1, "D"}, {1, "***"}},
         {"qu.html h1:\u00bfQu\u00e9?", "b.html h1:B", "c.html h1:C", "d.html h1:D",
          "chapter-5.html h1:***"}},
    };
    static const QRegularExpression heading("<(h\\d)>([^<]*)</h\\d>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<WebPage> pages = buildManuscriptSite(headed(c.outline), {}, {}, "", {});
        QStringList chapters;
        // Starts at 1 to skip the contents page.
        for (std::size_t i = 1; i < pages.size(); ++i) {
            // Looks only from the main element on, so nothing from the head or the navigation can
            // pass for a heading.
            const QString main = pages[i].html.mid(pages[i].html.indexOf("<main>"));
            QStringList line = {pages[i].fileName};
            auto headings = heading.globalMatch(main);
            while (headings.hasNext()) {
                const auto match = headings.next();
                line << match.captured(1) + ":" + match.captured(2);
            }
            chapters << line.join(' ');
        }
        EXPECT_EQ(chapters, c.expected);
    }
}

TEST(WebsiteBuilderTest, PreviousAndNextLinks)
{
    const auto navOf = [](const WebPage& page) {
        static const QRegularExpression nav("<nav class=\"site-nav\">(.*)</nav>");
        return nav.match(page.html).captured(1);
    };
    // A single chapter has no neighbour, so Contents is its only link. Of the three chapters
    // below, the first lacks Previous and the last lacks Next.
    const std::vector<WebPage> one = buildManuscriptSite(headed({{1, "Only"}}), {}, {}, "", {});
    EXPECT_EQ(navOf(one[1]), "<a href=\"index.html\">Contents</a>");

    const std::vector<WebPage> three =
        buildManuscriptSite(headed({{1, "A"}, {1, "B"}, {1, "C"}}), {}, {}, "", {});
    EXPECT_EQ(navOf(three[1]),
              "<a href=\"index.html\">Contents</a> <a href=\"b.html\">Next \u2192</a>");
    EXPECT_EQ(navOf(three[2]), "<a href=\"index.html\">Contents</a> <a href=\"a.html\">\u2190 "
                               "Previous</a> <a href=\"c.html\">Next \u2192</a>");
    EXPECT_EQ(navOf(three[3]),
              "<a href=\"index.html\">Contents</a> <a href=\"b.html\">\u2190 Previous</a>");
    EXPECT_FALSE(three[0].html.contains("<nav")) << "the contents page has no navigation";
}

// HTML allows no control characters but white space: a page never carries one, whether it
// came with the title or the text.
TEST(WebsiteBuilderTest, PagesCarryNoControlCharacters)
{
    // An octal escape ends after three digits, so the b after \002 remains a letter; a hexadecimal
    // escape would swallow it. Only the escape character of the colour sequence is removed, and
    // its printable rest, [31m, stays in the text.
    const QString page =
        htmlPageShell("Ti\001tle", {}, markdownToHtml("a\002b\tc\033[31m red\n"));
    for (const QChar c : page)
        EXPECT_TRUE(c.unicode() >= 0x20 || c == u'\n' || c == u'\t') << int(c.unicode());
    EXPECT_TRUE(page.contains("<title>Title</title>")) << page.toStdString();
    // The two pieces are looked for separately, so the test does not fix what becomes of the tab
    // between them.
    EXPECT_TRUE(page.contains("ab") && page.contains("c[31m red")) << page.toStdString();
}

TEST(WebsiteBuilderTest, EmptySite)
{
    const std::vector<WebPage> pages = buildManuscriptSite({}, {}, {}, "", {});
    // Even without content there is a contents page, with a default title. Its list and index are
    // empty but still present, which keeps the script valid.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].fileName, "index.html");
    EXPECT_EQ(pages[0].title, "Manuscript");
    EXPECT_TRUE(pages[0].html.contains("<title>Manuscript</title>"));
    EXPECT_TRUE(pages[0].html.contains("<h1>Manuscript</h1>\n"));
    EXPECT_TRUE(pages[0].html.contains("<ul class=\"toc\" id=\"ks-toc\">\n</ul>\n<script>\n"));
    EXPECT_TRUE(pages[0].html.contains("\nvar IDX=[];\n"));
}

TEST(WebsiteBuilderTest, BodiesRendererAndSynopses)
{
    // The second section has neither a title nor a real synopsis: the empty title still gives an
    // empty h2, while the blank synopsis gives no quote block.
    const std::vector<ManuscriptSection> sections = {
        {1, "A <b>", "  *Short* summary  ", "body one"},
        {2, "", " \n ", "body two"},
    };
    // Marks what it is given, which shows that bodies go through this function while synopses are
    // trimmed and go through markdownToHtml() regardless.
    const auto render = [](const QString& markdown) { return "[rendered " + markdown + "]\n"; };
    const std::vector<WebPage> pages = buildManuscriptSite(sections, {}, {}, "T", render);
    const QString& html = pages[1].html;
    EXPECT_TRUE(html.contains("<main>\n<h1>A &lt;b&gt;</h1>\n<blockquote>"
                              + markdownToHtml("*Short* summary")
                              + "</blockquote>\n[rendered body one]\n<h2></h2>\n"
                                "[rendered body two]\n</main>"))
        << html.toStdString();
    EXPECT_EQ(html.count("<blockquote>"), 1) << "a blank synopsis adds nothing";
}

TEST(WebsiteBuilderTest, SearchIndex)
{
    // Put into the page as it stands, this body would end the script element early. The index must
    // therefore escape it and still give back the same text once parsed.
    const std::vector<ManuscriptSection> sections = {
        {1, "Secrets", "", "Never write </script><script>alert(1)</script> & \"more\"."},
    };
    const std::vector<WebPage> pages =
        buildManuscriptSite(sections, sampleCodex(), sampleMaps(), "T", {});
    const WebPage& contents = pages[0];
    // Only the script's own tags may appear in the page.
    EXPECT_EQ(contents.html.count("</script>"), 1);
    EXPECT_EQ(contents.html.count("<script>"), 1);

    const QJsonArray index = searchIndex(contents);
    // One chapter, one map and two codex entries, in that order, which differs from the order of
    // the pages: here the map comes before the codex. The contents page and the codex list are not
    // indexed.
    ASSERT_EQ(index.size(), 4);
    const auto entry = [&](int i) {
        const QJsonObject object = index.at(i).toObject();
        return QStringList{object["t"].toString(), object["u"].toString(), object["x"].toString()};
    };
    EXPECT_EQ(entry(0), (QStringList{"Secrets", "secrets.html",
                                     "Secrets Never write </script><script>alert(1)</script> & "
                                     "\"more\"."}));
    EXPECT_EQ(entry(1)[0], "North <Map>");
    EXPECT_EQ(entry(1)[1], "map-north.html");
    // The text of a map is its whole page without the tags, so the style rules from the head are
    // part of it.
    EXPECT_TRUE(entry(1)[2].startsWith("North <Map> :root { color-scheme")) << "the whole page";
    // For a codex entry the text joins name, category and then each field's name and value,
    // separated by spaces.
    EXPECT_EQ(entry(2), (QStringList{"Mara <the bold>", maraId.toString() + ".html",
                                     "Mara <the bold> Characters Age 40 Home Tom & Jerry's"}));
    EXPECT_EQ(entry(3), (QStringList{"The Inn", innId.toString() + ".html", "The Inn Places"}));
}

TEST(WebsiteBuilderTest, CodexPages)
{
    // Neighbouring entries with the same category share one heading and list, so One and Two stand
    // together under A. An empty category still gets a group, with an empty heading.
    const std::vector<CodexEntry> entries = {
        {maraId, "A", "One", {}},
        {innId, "A", "Two", {}},
        {ContentId::fromString(u"33333333-3333-4333-8333-333333333333"), "B", "Three", {}},
        {ContentId::fromString(u"44444444-4444-4444-8444-444444444444"), "", "Four", {}},
    };
    const std::vector<WebPage> pages = buildManuscriptSite({}, entries, {}, "", {});
    const WebPage* codex = pageNamed(pages, "codex.html");
    ASSERT_NE(codex, nullptr);
    EXPECT_EQ(codex->title, "World Bible");
    EXPECT_TRUE(codex->html.contains(
        "<h1>World Bible</h1>\n<h2>A</h2>\n<ul class=\"toc\">\n"
        "<li><a href=\"11111111-1111-4111-8111-111111111111.html\">One</a></li>\n"
        "<li><a href=\"22222222-2222-4222-8222-222222222222.html\">Two</a></li>\n"
        "</ul>\n<h2>B</h2>\n<ul class=\"toc\">\n"
        "<li><a href=\"33333333-3333-4333-8333-333333333333.html\">Three</a></li>\n"
        "</ul>\n<h2></h2>\n<ul class=\"toc\">\n"
        "<li><a href=\"44444444-4444-4444-8444-444444444444.html\">Four</a></li>\n</ul>\n</main>"))
        << codex->html.toStdString();
    const WebPage* four = pageNamed(pages, "44444444-4444-4444-8444-444444444444.html");
    ASSERT_NE(four, nullptr);
    // An entry without fields shows nothing but its name.
    EXPECT_TRUE(four->html.contains("<main>\n<h1>Four</h1>\n</main>")) << four->html.toStdString();
    EXPECT_TRUE(four->html.contains("<nav class=\"site-nav\"><a href=\"index.html\">Contents</a> "
                                    "<a href=\"codex.html\">World Bible</a></nav>"));
    EXPECT_TRUE(pages[0].html.contains("<li><a href=\"codex.html\">World Bible</a></li>\n</ul>"));

    // Unsorted categories simply open a new group whenever the category changes.
    const std::vector<CodexEntry> unsorted = {entries[0], entries[2], entries[1]};
    const WebPage* groups = pageNamed(buildManuscriptSite({}, unsorted, {}, "", {}), "codex.html");
    EXPECT_EQ(groups->html.count("<h2>"), 3);
}

TEST(WebsiteBuilderTest, MapPages)
{
    // A map is kept only if its name is a plain file name: an empty name, a slash or a drive colon
    // drops it from both the pages and the contents. A quotation mark is allowed; the file name
    // keeps it, and the link writes it as &quot;.
    const std::vector<WebPage> maps = {
        {"good.html", "Good", "<p>g</p>"},
        {"../escape.html", "Up", "<p>u</p>"},
        {"sub/dir.html", "Folder", "<p>f</p>"},
        {"C:evil.html", "Drive", "<p>d</p>"},
        {"", "Nameless", "<p>n</p>"},
        {"odd\"name.html", "Quote", "<p>q</p>"},
    };
    const std::vector<WebPage> pages = buildManuscriptSite({}, {}, maps, "", {});
    EXPECT_EQ(fileNames(pages), QStringList({"index.html", "good.html", "odd\"name.html"}));
    EXPECT_TRUE(pages[0].html.contains("<li class=\"toc-section\">Maps</li>\n"
                                       "<li><a href=\"good.html\">Good</a></li>\n"
                                       "<li><a href=\"odd&quot;name.html\">Quote</a></li>\n"));
}

TEST(WebsiteBuilderTest, ImageSources)
{
    // Only relative paths inside the site are collected, each once and in order of first
    // appearance, so assets/a.png is listed a single time. Web addresses, data URIs, absolute
    // paths, paths that climb to a parent and the tag in capitals yield nothing. The src attribute
    // need not come first in its tag.
    const std::vector<WebPage> pages = {
        {"a.html", "", "<img src=\"assets/a.png\"><img alt=\"x\" src=\"assets/a.png\">"
                       "<img src=\"https://example.com/b.png\"><img src=\"../x.png\">"},
        {"b.html", "", "<img src=\"/abs.png\"><IMG SRC=\"assets/upper.png\">"
                       "<img src=\"data:image/png;base64,AAAA\">"
                       "<img class=\"c\" src=\"maps/m.png\"/>"},
    };
    EXPECT_EQ(collectHtmlImageSources(pages),
              (std::vector<QString>{"assets/a.png", "maps/m.png"}));
}

TEST(WebsiteBuilderTest, Slugify)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // Each run of characters other than ASCII letters and digits becomes one hyphen, and hyphens
    // at the ends are dropped. So ../../etc/passwd turns into etc-passwd, and the Cyrillic word
    // vanishes and leaves only 7. The fallback is used when nothing remains.
    const std::vector<Case> cases = {
        {"  Hello,   World!  ", "hello-world"},
        {"\u00bfQu\u00e9?", "qu"},
        {"***", "fallback"},
        {"", "fallback"},
        {"Chapter 12: The End", "chapter-12-the-end"},
        {"../../etc/passwd", "etc-passwd"},
        {"\u0421\u043b\u043e\u0432\u043e 7", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slugify(c.text, "fallback"), c.expected) << c.text.toStdString();
}

TEST(WebsiteBuilderTest, PageShell)
{
    const QString page = htmlPageShell("A & <B>", "", "<p>body</p>\n");
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                                "<meta charset=\"utf-8\">\n"
                                "<meta name=\"viewport\" content=\"width=device-width, "
                                "initial-scale=1\">\n<title>A &amp; &lt;B&gt;</title>\n<style>\n"
                                ":root { color-scheme: light dark; }\n"));
    // The empty navigation argument leaves out the nav element altogether, so main follows body
    // directly.
    EXPECT_TRUE(page.endsWith("ul.map-regions { columns: 2; font-family: system-ui, sans-serif; "
                              "font-size: .95rem; }\n</style>\n</head>\n<body>\n<main>\n"
                              "<p>body</p>\n</main>\n</body>\n</html>\n"));
    // Skips the 8 characters of the style tag and its line break, so the count below covers only
    // the lines of the style sheet. Adding or removing a line there changes the 36.
    const QString style = page.mid(page.indexOf("<style>\n") + 8);
    EXPECT_EQ(style.left(style.indexOf("</style>")).count(u'\n'), 36);
    // The navigation goes in as ready HTML, unlike the title above, which is escaped.
    EXPECT_TRUE(htmlPageShell("t", "<a>x</a>", "").contains(
        "<body>\n<nav class=\"site-nav\"><a>x</a></nav>\n<main>\n</main>"));
}

} // namespace
} // namespace ks::app
