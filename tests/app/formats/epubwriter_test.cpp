/*
 * Exports manuscripts to EPUB books and checks what ends up in the package. The package file, the
 * navigation, the chapter pages and the pictures have to agree on names and ids, so the tests
 * follow one name through several entries. Most of them open the archive with ZipReader and
 * compare strings; one hands the books to unzip, xmllint and epubcheck. Titles, slugs, note labels
 * and picture paths are chosen to collide or to be refused, which shows how the writer numbers,
 * renames or leaves out.
 */
#include "app/formats/epubwriter.h"

#include "app/formats/htmltomarkdown.h"
#include "app/storage/zipreader.h"
#include "exportchecks.h"
#include "manuscriptsample.h"
#include "support/tempproject.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

// The packaged image's generated manifest id is stable, but the time stamp is meant to be
// free to change.
const QStringList volatileLines = {QStringLiteral("^<meta property=\"dcterms:modified\">")};

using test::pngBytes;

// An entry that is not there gives an empty string, so a check that some text is absent proves
// something only for an entry known to exist.
QString entryText(const QByteArray& epub, const QString& name)
{
    return QString::fromUtf8(ZipReader(epub).fileData(name).value_or(QByteArray()));
}

// Builds sections from levels and titles alone, with no synopsis. The body is never empty, and it
// holds no heading, so the headings found in a chapter are the titles of its sections.
std::vector<ManuscriptSection> titled(const std::vector<std::pair<int, QString>>& outline)
{
    std::vector<ManuscriptSection> sections;
    for (const auto& [level, title] : outline)
        sections.push_back({level, title, "", "Text of " + title});
    return sections;
}

TEST(EpubWriterTest, MatchesGoldenFiles)
{
    // The picture is passed under the path the manuscript's text uses for it; that path is the
    // link between the two and becomes the name inside the book.
    const QByteArray epub = exportEpub(test::sampleManuscript(), "The Long Road",
                                       {{"maps/north.png", pngBytes()}});
    const ZipReader reader(epub);
    // The order counts: the EPUB container format wants mimetype as the first entry, stored
    // without compression, so that a reader can tell the format from the first bytes of the file.
    const QStringList expectedEntries = {"mimetype",
                                         "META-INF/container.xml",
                                         "OEBPS/content.opf",
                                         "OEBPS/nav.xhtml",
                                         "OEBPS/chapter-one-tom-jerry.xhtml",
                                         "OEBPS/chapter-two.xhtml",
                                         "OEBPS/maps/north.png"};
    // Stops the test if a name is missing, because the loop below dereferences each entry.
    ASSERT_EQ(reader.names(), expectedEntries);
    for (const QString& name : expectedEntries)
        EXPECT_EQ(reader.entry(name)->method, 0) << name.toStdString() << " is compressed";
    EXPECT_EQ(reader.fileData("mimetype"), QByteArray("application/epub+zip"));
    EXPECT_EQ(reader.fileData("OEBPS/maps/north.png"), pngBytes());

    // The two entries left out here, mimetype and the picture, are compared as bytes above.
    const std::vector<std::pair<QString, QString>> golden = {
        {"META-INF/container.xml", "epub-container.xml"},
        {"OEBPS/content.opf", "epub-content.opf"},
        {"OEBPS/nav.xhtml", "epub-nav.xhtml"},
        {"OEBPS/chapter-one-tom-jerry.xhtml", "epub-chapter-one.xhtml"},
        {"OEBPS/chapter-two.xhtml", "epub-chapter-two.xhtml"},
    };
    for (const auto& [entry, fixture] : golden) {
        SCOPED_TRACE(entry.toStdString());
        test::expectMatchesGolden(entryText(epub, entry), fixture, volatileLines);
    }
}

TEST(EpubWriterTest, OutsideReadersAcceptTheBook)
{
    // All three tools are required, and the test fails without them.
    ASSERT_TRUE(test::hasTool("unzip")) << test::missingToolMessage("unzip", "unzip").toStdString();
    ASSERT_TRUE(test::hasTool("xmllint"))
        << test::missingToolMessage("xmllint", "libxml2-utils").toStdString();
    ASSERT_TRUE(test::hasTool("epubcheck"))
        << test::missingToolMessage("epubcheck", "epubcheck").toStdString();
    const test::TempDir dir;
    struct Book
    {
        const char* name;
        std::vector<ManuscriptSection> sections;
        QString title;
    };
    // These books aim at what a strict checker rejects: a spine without a chapter, an empty title,
    // two pages with one name, and unescaped markup from converted rich text. The last book has a
    // quoted alternative text, an ampersand in a link and a pipe inside a table cell, each of
    // which has to survive two conversions.
    const std::vector<Book> books = {
        {"sample manuscript", test::sampleManuscript(), "The Long Road"},
        {"no sections, no title", {}, ""},
        {"leading scene, repeated, reserved and missing titles",
         titled({{2, "Prologue"}, {1, "Home"}, {1, "Home"}, {1, "Nav"}, {1, "***"}, {1, "Con"},
                 {1, ""}}),
         "Tom & Jerry <3"},
        // As the rich-text editor stores a chapter, converted as both programs convert it.
        {"rich-text chapter",
         {{1, "Harbour", "",
           htmlToMarkdown("<html><head><meta name=\"qrichtext\" content=\"1\" /></head><body>"
                          "<h2>Arrival</h2><p>The <b>quiet</b> &amp; <i>grey</i> "
                          "<a href=\"https://example.com/?a=1&amp;b=2\">bay</a> &lt;3</p>"
                          "<p><img src=\"maps/north.png\" alt=\"The &quot;north&quot;\" />"
                          "</p><ul><li>Rope</li><li>Lantern</li></ul>"
                          "<p style=\"margin-left:40px\">Quoted.</p><table><tr><td>Ship</td>"
                          "<td>Crew</td></tr><tr><td>Gull</td><td>12 | 14</td></tr></table>"
                          "</body></html>")}},
         "Harbour"},
    };
    // The books are collected first and go to epubcheck together after the loop, so the checker is
    // called once and not once for each book.
    QStringList files;
    for (const Book& book : books) {
        SCOPED_TRACE(book.name);
        const QByteArray epub = exportEpub(book.sections, book.title,
                                           {{"maps/north.png", pngBytes()}});
        // The count of files so far serves as a number: book0.epub, book1.epub and so on. The name
        // has to be made before the file is added to the list.
        const QString file = QStringLiteral("book%1.epub").arg(files.size());
        ASSERT_TRUE(dir.write(file, epub));
        files << dir.filePath(file);
        const test::ToolResult zip = test::runTool("unzip", {"-t", files.back()});
        EXPECT_EQ(zip.exitCode, 0) << zip.output.toStdString();
        const ZipReader reader(epub);
        for (const QString& name : reader.names()) {
            // Leaves out mimetype and the picture, which are not XML.
            if (!name.endsWith(".xml") && !name.endsWith(".opf") && !name.endsWith(".xhtml"))
                continue;
            const test::ToolResult lint =
                test::runTool("xmllint", {"--noout", "-"}, entryText(epub, name).toUtf8());
            EXPECT_EQ(lint.exitCode, 0) << name.toStdString() << ": " << lint.output.toStdString();
        }
    }
    const std::vector<test::ToolResult> checks = test::runEpubcheck(files);
    // The results are matched to the books by index below, so the numbers have to be equal before
    // the loop may run.
    ASSERT_EQ(checks.size(), books.size());
    for (std::size_t i = 0; i < books.size(); ++i)
        EXPECT_EQ(checks[i].exitCode, 0) << books[i].name << ": " << checks[i].output.toStdString();
}

TEST(EpubWriterTest, EmptyBookHasThePlaceholderPage)
{
    // No section and no title, yet one picture, which is packed although no page shows it.
    const QByteArray epub = exportEpub({}, "", {{"a.png", pngBytes()}});
    const ZipReader reader(epub);
    // The picture stands before the placeholder page in the archive, while the manifest checked
    // below lists the page first. The two orders are independent of each other.
    EXPECT_EQ(reader.names(),
              QStringList({"mimetype", "META-INF/container.xml", "OEBPS/content.opf",
                           "OEBPS/nav.xhtml", "OEBPS/a.png", "OEBPS/placeholder.xhtml"}));
    const QString opf = entryText(epub, "OEBPS/content.opf");
    // The empty title is replaced before the identifier is made, so the name "untitled" appears
    // there too.
    EXPECT_TRUE(opf.contains("<dc:identifier id=\"pub-id\">urn:kestrine:untitled</dc:identifier>"));
    EXPECT_TRUE(opf.contains("<dc:title>Untitled</dc:title>"));
    EXPECT_TRUE(opf.contains(
        "properties=\"nav\"/>\n"
        "<item id=\"placeholder\" href=\"placeholder.xhtml\" "
        "media-type=\"application/xhtml+xml\"/>\n"
        "<item id=\"img1\" href=\"a.png\" media-type=\"image/png\"/>\n</manifest>"))
        << opf.toStdString();
    // A spine needs at least one page and so does the navigation list, which is why an empty book
    // gets the placeholder in both.
    EXPECT_TRUE(opf.contains("<spine>\n<itemref idref=\"placeholder\"/>\n</spine>"));
    EXPECT_TRUE(entryText(epub, "OEBPS/nav.xhtml")
                    .contains("<ol>\n<li><a href=\"placeholder.xhtml\">Untitled</a></li>\n</ol>"));
    EXPECT_TRUE(entryText(epub, "OEBPS/placeholder.xhtml")
                    .contains("<body>\n<h1>Untitled</h1>\n<p>This publication has no content.</p>\n"
                              "</body>"));
}

TEST(EpubWriterTest, ChaptersFromSections)
{
    // An outline and the chapters it must give, read back from the finished book.
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, QString>> outline;
        // One line per chapter: id, file name and the titles of its sections.
        QStringList expected;
    };
    // In the first case A comes before any level 1 section and still opens chapter 1; C and D join
    // B, and E starts chapter 3. In the second, "Nav" would clash with nav.xhtml and becomes
    // nav-2, a second "Home" becomes home-2, and "***" leaves no letters for a slug, so the
    // chapter's number is used. Upper and lower case make no difference to a clash. The spaces at
    // the ends in the last case are the separator followed by the empty or blank title.
    const std::vector<Case> cases = {
        {"a leading scene opens a chapter; level 1 opens the next",
         {{2, "A"}, {1, "B"}, {2, "C"}, {2, "D"}, {1, "E"}},
         {"ch1 a.xhtml A", "ch2 b.xhtml B C D", "ch3 e.xhtml E"}},
        {"repeated, reserved and empty slugs",
         {{1, "Home"}, {1, "Home"}, {1, "Nav"}, {1, "***"}, {1, "placeholder"}, {1, "Con"}},
         {"ch1 home.xhtml Home", "ch2 home-2.xhtml Home", "ch3 nav-2.xhtml Nav",
          "ch4 chapter-4.xhtml ***", "ch5 placeholder-2.xhtml placeholder",
          "ch6 con-2.xhtml Con"}},
        {"an untitled chapter is listed by its number", {{1, ""}, {1, " "}},
         {"ch1 chapter-1.xhtml ", "ch2 chapter-2.xhtml  "}},
    };
    // Only ids made of ch and a number match, so the navigation page and pictures in the manifest
    // are not counted as chapters.
    static const QRegularExpression item(
        "<item id=\"(ch\\d+)\" href=\"([^\"]+)\" media-type=\"application/xhtml\\+xml\"/>");
    static const QRegularExpression heading("<h\\d>([^<]*)</h\\d>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray epub = exportEpub(titled(c.outline), "Book", {});
        QStringList chapters;
        auto items = item.globalMatch(entryText(epub, "OEBPS/content.opf"));
        while (items.hasNext()) {
            const auto match = items.next();
            QStringList line = {match.captured(1), match.captured(2)};
            // The file name taken from the manifest is used to open the page, so a chapter listed
            // under a wrong name would show no titles here.
            auto headings = heading.globalMatch(entryText(epub, "OEBPS/" + match.captured(2)));
            while (headings.hasNext())
                line << headings.next().captured(1);
            chapters << line.join(' ');
        }
        EXPECT_EQ(chapters, c.expected);
    }
}

TEST(EpubWriterTest, ChapterBodies)
{
    // The label a stands for three different notes, in the synopsis and body of the first section
    // and in the body of the second. All of them land on one page, where ids have to be unique.
    const std::vector<ManuscriptSection> sections = {
        {1, "Tom & Jerry *x*", "Summary[^a].\n\n[^a]: In the synopsis.",
         "Body[^a].\n\n[^a]: Note."},
        {9, "Deep", "", "More[^a] and more[^a].\n\n***\n\n[^a]: Second note."},
    };
    const QByteArray epub = exportEpub(sections, "Book", {});
    // The slug keeps letters and joins them with hyphens: "Tom & Jerry *x*" becomes tom-jerry-x.
    const QString chapter = entryText(epub, "OEBPS/tom-jerry-x.xhtml");
    // The prefix carries the section's index, with syn added for the synopsis, so the three notes
    // get s0syn, s0 and s1. A second reference to the same note ends in -2, because its id must
    // differ from the first. Level 9 becomes h6, the deepest heading HTML has. Marks in a title
    // stay as text here, unlike in the body.
    const QStringList expected = {
        "<title>Tom &amp; Jerry *x*</title>",
        "<h1>Tom &amp; Jerry *x*</h1>",
        "id=\"s0syn-fnref-1\"><a href=\"#s0syn-fn-1\">",
        "<li id=\"s0syn-fn-1\">",
        "href=\"#s0syn-fnref-1\"",
        "id=\"s0-fnref-1\"><a href=\"#s0-fn-1\">",
        "<li id=\"s0-fn-1\">",
        "<h6>Deep</h6>",
        "id=\"s1-fnref-1\"",
        "id=\"s1-fnref-1-2\"",
        "<li id=\"s1-fn-1\">",
        "<hr/>",
    };
    for (const QString& part : expected)
        EXPECT_TRUE(chapter.contains(part))
            << part.toStdString() << "\nin\n" << chapter.toStdString();
    // XHTML needs the closed form; an open hr would make the page malformed XML.
    EXPECT_FALSE(chapter.contains("<hr>"));

    // A missing chapter title is replaced by its number in the page title and the navigation, but
    // the heading on the page stays empty. The book title here is a single space and counts as
    // missing too.
    const QByteArray untitled = exportEpub({{1, "", "", "Text"}}, " ", {});
    EXPECT_TRUE(entryText(untitled, "OEBPS/chapter-1.xhtml")
                    .contains("<title>Chapter 1</title>\n</head>\n<body>\n<h1></h1>\n"));
    EXPECT_TRUE(entryText(untitled, "OEBPS/nav.xhtml")
                    .contains("<title>Untitled</title>"));
    EXPECT_TRUE(entryText(untitled, "OEBPS/nav.xhtml")
                    .contains("<li><a href=\"chapter-1.xhtml\">Chapter 1</a></li>"));
    EXPECT_TRUE(entryText(epub, "OEBPS/nav.xhtml")
                    .contains("<li><a href=\"tom-jerry-x.xhtml\">Tom &amp; Jerry *x*</a></li>"));
}

TEST(EpubWriterTest, Images)
{
    // The first section covers paths that are refused and a synopsis with a picture; the second
    // covers trouble with the data or name of a picture. Being level 2, it ends up on the same
    // page, one.xhtml.
    const std::vector<ManuscriptSection> sections = {
        {1, "One", "![s](syn.png)",
         "![map](maps/north.png) ![x](../secret.png) ![abs](/abs.png) ![web](https://e.com/w.png) "
         "![drive](C:/x.png) ![gone](gone.png) ![spaced](a b.png) ![map again](maps/north.png)"},
        {2, "Two", "",
         "![nav](nav.xhtml) ![twice](twice.png) ![empty](empty.png) ![amp](a&b.png)"},
    };
    // Each path is listed once, in the order of the sections, with the body before the synopsis.
    // Paths that climb out of the folder, absolute ones, web addresses, drive letters and the path
    // with a space are left out.
    EXPECT_EQ(collectMarkdownImages(sections),
              (std::vector<QString>{"maps/north.png", "gone.png", "syn.png", "nav.xhtml",
                                    "twice.png", "empty.png", "a&b.png"}));

    const QByteArray png = pngBytes();
    // The caller may hand over more than the book can use: a picture without data, a path outside
    // the folder, the same path twice and the name of the navigation page. The paths syn.png and
    // gone.png are asked for in the text but not supplied.
    const std::vector<EpubImage> images = {
        {"empty.png", {}},     {"maps/north.png", png}, {"../secret.png", png},
        {"twice.png", png},    {"twice.png", png},      {"nav.xhtml", png},
        {"a&b.png", png},
    };
    const QByteArray epub = exportEpub(sections, "Book", images);
    const ZipReader reader(epub);
    EXPECT_EQ(reader.names().filter("png"),
              QStringList({"OEBPS/maps/north.png", "OEBPS/twice.png", "OEBPS/a&b.png"}));
    // The picture offered under this name does not replace or double the writer's own page.
    EXPECT_EQ(reader.names().count("OEBPS/nav.xhtml"), 1);
    // Numbers are given only to pictures that are packed, so the empty one at the front of the
    // list does not use up img1. The ampersand is escaped in the XML, while the name in the
    // archive above keeps it plain.
    const QString opf = entryText(epub, "OEBPS/content.opf");
    EXPECT_TRUE(opf.contains("<item id=\"img1\" href=\"maps/north.png\" "
                             "media-type=\"image/png\"/>\n"
                             "<item id=\"img2\" href=\"twice.png\" media-type=\"image/png\"/>\n"
                             "<item id=\"img3\" href=\"a&amp;b.png\" media-type=\"image/png\"/>\n"
                             "</manifest>"))
        << opf.toStdString();

    const QString chapter = entryText(epub, "OEBPS/one.xhtml");
    EXPECT_TRUE(chapter.contains("<img src=\"maps/north.png\" alt=\"map\"/>"));
    // A picture on the web stays a link to its address and is not part of the package.
    EXPECT_TRUE(chapter.contains("<img src=\"https://e.com/w.png\" alt=\"web\"/>"));
    EXPECT_TRUE(chapter.contains("<img src=\"twice.png\" alt=\"twice\"/>"));
    EXPECT_TRUE(chapter.contains("<img src=\"a&amp;b.png\" alt=\"amp\"/>"));
    // None of these may remain as a source, since the book holds no such picture and the link
    // would lead nowhere.
    for (const char* gone : {"syn.png", "gone.png", "secret.png", "abs.png", "C:/x.png",
                             "nav.xhtml", "empty.png"})
        EXPECT_FALSE(chapter.contains(QString("src=\"") + gone)) << gone;
    EXPECT_TRUE(chapter.contains(" gone ")) << "a missing image keeps its alternative text";

    // The type follows from the ending alone, whatever its case: the same PNG bytes are passed for
    // each path. An ending that is not known gets the general binary type.
    const std::vector<std::pair<QString, QString>> mediaTypes = {
        {"a.PNG", "image/png"},  {"a.jpg", "image/jpeg"}, {"a.JPEG", "image/jpeg"},
        {"a.gif", "image/gif"},  {"a.svg", "image/svg+xml"}, {"a.webp", "image/webp"},
        {"a.tiff", "application/octet-stream"},
    };
    for (const auto& [path, type] : mediaTypes) {
        const QString manifest =
            entryText(exportEpub({}, "B", {{path, png}}), "OEBPS/content.opf");
        EXPECT_TRUE(manifest.contains(QString("href=\"%1\" media-type=\"%2\"").arg(path, type)))
            << path.toStdString();
    }
}

TEST(EpubWriterTest, BookOfMoreMembersThanAClassicZipHoldsIsWritten)
{
    // Past 65,535 members the archive carries ZIP64 records; every member stays readable.
    std::vector<EpubImage> images;
    // The data is just the number as text, so the picture's content is not examined, and each
    // entry can be told from the others when it is read back.
    for (int i = 0; i < 65535; ++i)
        images.push_back({QStringLiteral("i%1.png").arg(i), QByteArray::number(i)});
    const ZipReader reader(exportEpub({}, "Big", images));
    // Comes before the other checks because an archive read only in part would make the count
    // below meaningless.
    ASSERT_TRUE(reader.isComplete());
    // The five others are mimetype, container.xml, content.opf, nav.xhtml and the placeholder
    // page, which makes 65,540 entries, more than a 16-bit count can hold.
    EXPECT_EQ(reader.names().size(), 65535 + 5);
    EXPECT_EQ(reader.fileData("OEBPS/i65534.png"), QByteArray("65534"));
}

} // namespace
} // namespace ks::app
