/*
 * Exports manuscripts, made by hand or compiled from a project, to Word packages and checks the
 * result from three sides. One side is exact XML: whole parts against golden files, and w:body or
 * fragments of it against strings written in the tests. Another is the package itself, opened with
 * ZipReader, where parts, relationships and content types have to agree with each other. The last
 * is outside programs (unzip, xmllint, pandoc and LibreOffice), which read exported files from a
 * temporary folder or a part on standard input. The tests share no changing state, so they can run
 * in any order.
 */
#include "app/formats/docxwriter.h"

#include "app/formats/rtfwriter.h"

#include "app/storage/zipreader.h"
#include "core/chart.h"
#include "core/document.h"
#include "core/project.h"
#include "exportchecks.h"
#include "manuscriptsample.h"
#include "support/tempproject.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

// The parts of the sample manuscript, which refers to footnotes and has no list.
const QStringList docxParts = {"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                               "word/_rels/document.xml.rels", "word/styles.xml",
                               "word/footnotes.xml"};

// A part the package lacks reads as an empty string. A contains check on it then fails by itself,
// but a check that something is absent would pass, so such checks need the list of names tested
// beside them.
QString part(const QByteArray& docx, const QString& name)
{
    const ZipReader reader(docx);
    return QString::fromUtf8(reader.fileData(name).value_or(QByteArray()));
}

// The content of w:body.
QString bodyXml(const std::vector<ManuscriptSection>& sections)
{
    // The 8 is the length of the opening tag, so the result starts right behind it and ends before
    // the closing tag. The fixed XML around the body, with its namespace declarations, stays out
    // of the comparisons.
    const QString document = part(exportDocx(sections), "word/document.xml");
    const qsizetype start = document.indexOf("<w:body>") + 8;
    return document.mid(start, document.indexOf("</w:body>") - start);
}

// A note written in Markdown, as imported from a notes app: headings, a list, a quote, a
// table (an embedded chart compiles to one), escaped marks and two footnotes, one of them in
// a second section.
std::vector<ManuscriptSection> markdownNote()
{
    // The fields of a section are level, title, synopsis and body. Numbering runs through both
    // sections: [^q] becomes note 1 and [^k] note 2, which the tests that read the footnotes rely
    // on. The two bullets use different marks, - and *, and still have to form one list.
    return {
        {1, "Harbour notes", "",
         "# Places\n\nThe **quay** and the *light*[^q].\n\n- The quay\n* The *lighthouse*\n\n"
         "> Tides wait\n> for no one.\n\n**Visitors**\n\n| | Mon | Tue |\n|---|---|---:|\n"
         "| Gulls | 300 | 800 |\n\nA \\*starred\\* word.\n\n[^q]: Lit in 1820."},
        {2, "People", "", "The keeper[^k].\n\n[^k]: *Mara*, since 1839."},
    };
}

// The golden list runs parallel to docxParts: the same index names a part and its fixture, so a
// new part has to go into both lists at the same place.
TEST(DocxWriterTest, MatchesGoldenFiles)
{
    const QByteArray docx = exportDocx(test::sampleManuscript());
    const ZipReader reader(docx);
    // This has to stop the test on failure, because the loop below dereferences the entry of each
    // listed part. It also fixes the order of the parts in the archive.
    ASSERT_EQ(reader.names(), docxParts);
    const QStringList golden = {"docx-content-types.xml", "docx-rels.xml", "docx-document.xml",
                                "docx-document-rels.xml", "docx-styles.xml",
                                "docx-footnotes.xml"};
    for (qsizetype i = 0; i < docxParts.size(); ++i) {
        SCOPED_TRACE(docxParts[i].toStdString());
        // Method 0 is the ZIP number for data stored as it is.
        EXPECT_EQ(reader.entry(docxParts[i])->method, 0) << "stored, not compressed";
        test::expectMatchesGolden(part(docx, docxParts[i]), golden[i]);
    }
}

TEST(DocxWriterTest, OutsideReadersAcceptThePackage)
{
    // A missing tool fails the test instead of skipping it, so a machine without the tool cannot
    // pass unnoticed.
    ASSERT_TRUE(test::hasTool("unzip")) << test::missingToolMessage("unzip", "unzip").toStdString();
    ASSERT_TRUE(test::hasTool("xmllint"))
        << test::missingToolMessage("xmllint", "libxml2-utils").toStdString();
    const test::TempDir dir;
    // The book without sections is here because an empty body must still give a package that
    // opens. The note adds the table, the list and the numbering part, which the sample manuscript
    // does not bring.
    const std::vector<std::pair<const char*, std::vector<ManuscriptSection>>> books = {
        {"sample manuscript", test::sampleManuscript()},
        {"no sections", {}},
        {"a Markdown note", markdownNote()},
    };
    for (const auto& [name, sections] : books) {
        SCOPED_TRACE(name);
        const QByteArray docx = exportDocx(sections);
        ASSERT_TRUE(dir.write("book.docx", docx));
        // With -t unzip unpacks the archive in memory and compares checksums, so a wrong CRC or
        // offset shows up here even if ZipReader would accept it.
        const test::ToolResult zip = test::runTool("unzip", {"-t", dir.filePath("book.docx")});
        EXPECT_EQ(zip.exitCode, 0) << zip.output.toStdString();
        const ZipReader reader(docx);
        for (const QString& name : reader.names()) {
            // The dash makes xmllint read the part from standard input, so nothing has to be
            // unpacked to disk. It checks only that the XML is well formed, not that Word's schema
            // allows it.
            const test::ToolResult lint =
                test::runTool("xmllint", {"--noout", "-"}, part(docx, name).toUtf8());
            EXPECT_EQ(lint.exitCode, 0) << name.toStdString() << ": " << lint.output.toStdString();
        }
    }
}

TEST(DocxWriterTest, ParagraphsAndRuns)
{
    // These strings are templates for QString::arg and are put together the way the writer nests
    // its elements. They hold the exact attribute order and spacing of the output, so a change in
    // the writer's formatting has to be repeated here.
    const QString plain = "<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>";
    const QString bold = "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">%1</w:t></w:r>";
    // Both places are filled by one call with two arguments, which replaces them in a single pass.
    // For example heading.arg("9", "") gives a Heading9 paragraph without any run.
    const QString heading = "<w:p><w:pPr><w:pStyle w:val=\"Heading%1\"/></w:pPr>%2</w:p>";
    const auto paragraph = [](const QString& runs) { return "<w:p>" + runs + "</w:p>"; };
    const auto h1 = heading.arg("1", plain.arg("T"));
    const QString sceneBreak = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                               "<w:r><w:t xml:space=\"preserve\">* * *</w:t></w:r></w:p>";
    // The number is the w:id of the note in word/footnotes.xml. Reference and note find each other
    // by this id alone.
    const QString noteMark = "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr>"
                             "<w:footnoteReference w:id=\"%1\"/></w:r>";
    // Items point to list definition 1 at level 0. That definition lives in word/numbering.xml, so
    // this markup needs the part to be in the package.
    const QString listItem = "<w:p><w:pPr><w:pStyle w:val=\"ListBullet\"/><w:numPr>"
                             "<w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
                             "%1</w:p>";
    // The width is in twentieths of a point. Two columns of 4680 make 9360, which is 6.5 inches,
    // the same text width that limits pictures further down. A table with another number of
    // columns would need another width here.
    const QString cell = "<w:tc><w:tcPr><w:tcW w:w=\"4680\" w:type=\"dxa\"/></w:tcPr><w:p>"
                         "<w:pPr><w:spacing w:after=\"0\"/>%1</w:pPr>%2</w:p></w:tc>";

    // One manuscript and the body it must give. The comparison covers the whole body, so stray
    // markup fails a case just as missing markup does.
    struct Case
    {
        const char* name;
        std::vector<ManuscriptSection> sections;
        QString expected;
    };
    // Most cases start with the level 1 title "T", whose paragraph is h1. Levels are held between
    // 1 and 9, so 12 gives Heading9 and 0 gives Heading1. A heading in the body adds its own depth
    // to the section's: #### in a level 2 section is 2 + 4 = 6, while ## in a level 8 section
    // would be 10 and stays at 9. In the table case the second row has one cell for two columns,
    // and the missing one is written as an empty cell with its column's alignment.
    const std::vector<Case> cases = {
        {"no sections", {}, ""},
        {"levels clamp to the nine heading styles; an empty title has no run",
         {{12, "", "", ""}, {0, "T", "", ""}},
         heading.arg("9", "") + h1},
        {"bold in the middle", {{1, "T", "", "a **b** c"}},
         h1 + paragraph(plain.arg("a ") + bold.arg("b") + plain.arg(" c"))},
        {"bold and italic together",
         {{1, "T", "", "***x***"}},
         h1 + paragraph("<w:r><w:rPr><w:b/><w:i/></w:rPr>"
                        "<w:t xml:space=\"preserve\">x</w:t></w:r>")},
        {"links and images reduced to text; an empty link text is no link",
         {{1, "T", "", "[the map](maps/north.png)![](cover.png) [](x)"}},
         h1 + paragraph(plain.arg("the map [](x)"))},
        {"paragraphs split at blank lines, inner line feeds kept",
         {{1, "T", "", "First\nline\n\n  \n\nSecond"}},
         h1 + paragraph(plain.arg("First\nline")) + paragraph(plain.arg("Second"))},
        {"text escaped, control characters dropped",
         {{1, "T", "", QStringLiteral("Tom & Jerry <3 \"q\" 'a'\f")}},
         h1 + paragraph(plain.arg("Tom &amp; Jerry &lt;3 &quot;q&quot; 'a'"))},
        {"a reference to a note is Word's reference mark; one to no note is left out",
         {{1, "T", "Synopses are not written", "Said[^a] so[^zz].\n\n[^a]: The note."}},
         h1 + paragraph(plain.arg("Said") + noteMark.arg(1) + plain.arg(" so."))},
        {"notes are numbered on across sections",
         {{1, "T", "", "A[^x]\n\n[^x]: One."}, {2, "U", "", "B[^x]\n\n[^x]: Two."}},
         h1 + paragraph(plain.arg("A") + noteMark.arg(1))
             + heading.arg("2", plain.arg("U")) + paragraph(plain.arg("B") + noteMark.arg(2))},
        {"escaped marks are text", {{1, "T", "", "\\*not italic\\* \\# and \\[^x]"}},
         h1 + paragraph(plain.arg("*not italic* # and [^x]"))},
        {"headings in the body nest below the section's, up to the ninth",
         {{2, "T", "", "# Inside\n\n#### Deep"}, {8, "V", "", "## Last"}},
         heading.arg("2", plain.arg("T")) + heading.arg("3", plain.arg("Inside"))
             + heading.arg("6", plain.arg("Deep")) + heading.arg("8", plain.arg("V"))
             + heading.arg("9", plain.arg("Last"))},
        {"bullet items are list paragraphs",
         {{1, "T", "", "- one\n* *two*"}},
         h1 + listItem.arg(plain.arg("one"))
             + listItem.arg("<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">two</w:t>"
                            "</w:r>")},
        {"a quote is one paragraph in the quote style", {{1, "T", "", "> said\n> so"}},
         h1 + "<w:p><w:pPr><w:pStyle w:val=\"Quote\"/></w:pPr>" + plain.arg("said\nso")
             + "</w:p>"},
        {"a pipe table is a table with a bold header row repeated on each page",
         {{1, "T", "", "| A | B |\n|:--|--:|\n| 1 |"}},
         h1 + "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"5000\" "
              "w:type=\"pct\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"4680\"/>"
              "<w:gridCol w:w=\"4680\"/></w:tblGrid>"
              "<w:tr><w:trPr><w:tblHeader/></w:trPr>"
             + cell.arg("<w:jc w:val=\"left\"/>", bold.arg("A"))
             + cell.arg("<w:jc w:val=\"right\"/>", bold.arg("B")) + "</w:tr><w:tr>"
             + cell.arg("<w:jc w:val=\"left\"/>", plain.arg("1"))
             + cell.arg("<w:jc w:val=\"right\"/>", "") + "</w:tr></w:tbl>"},

        {"scene breaks are centred separators, not emphasis",
         {{1, "T", "", "a\n\n* * *\n\nb\n***\nc"}},
         h1 + paragraph(plain.arg("a")) + sceneBreak + paragraph(plain.arg("b")) + sceneBreak
             + paragraph(plain.arg("c"))},
        {"markup in a title becomes runs", {{2, "A *b*", "", ""}},
         heading.arg("2", plain.arg("A ")
                              + "<w:r><w:rPr><w:i/></w:rPr>"
                                "<w:t xml:space=\"preserve\">b</w:t></w:r>")},
    };
    // The trace adds the case's name to a failure, since the two long XML strings alone do not
    // show which rule was broken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bodyXml(c.sections), c.expected);
    }
    // Word would join two tables that touch.
    EXPECT_TRUE(bodyXml({{1, "T", "", "| A |\n|---|\n\n| B |\n|---|"}})
                    .contains("</w:tbl><w:p/><w:tbl>"));
}

// Notes are Word footnotes: a footnotes part with the separators Word draws, its
// relationship and its content type; a list brings the numbering part the same way. A
// package without either has neither part.
TEST(DocxWriterTest, FootnotesAndListsHaveTheirParts)
{
    // This note has footnotes as well as bullets, so both optional parts must appear.
    const QByteArray docx = exportDocx(markdownNote());
    // Numbering comes before footnotes among the optional parts, and the comparison fixes that
    // order.
    EXPECT_EQ(ZipReader(docx).names(),
              (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                           "word/_rels/document.xml.rels", "word/styles.xml",
                           "word/numbering.xml", "word/footnotes.xml"}));
    const QString types = part(docx, "[Content_Types].xml");
    // The common beginning of the content types, without its closing quote, so that each check can
    // add its own ending.
    const QString wordType = "ContentType=\"application/vnd.openxmlformats-officedocument."
                             "wordprocessingml.";
    EXPECT_TRUE(types.contains("<Override PartName=\"/word/footnotes.xml\" " + wordType
                               + "footnotes+xml\"/>"));
    EXPECT_TRUE(types.contains("<Override PartName=\"/word/numbering.xml\" " + wordType
                               + "numbering+xml\"/>"));
    // A part in the archive does not count by its name alone: Word finds it through a relationship
    // of the document, and its kind through the content type checked above. Leaving out either
    // would cut the notes or bullets off from the text.
    const QString relationships = part(docx, "word/_rels/document.xml.rels");
    EXPECT_TRUE(relationships.contains("relationships/footnotes\" Target=\"footnotes.xml\""));
    EXPECT_TRUE(relationships.contains("relationships/numbering\" Target=\"numbering.xml\""));
    const QString footnotes = part(docx, "word/footnotes.xml");
    // The separators take the ids -1 and 0, which is why the notes of the text start at 1. A note
    // numbered from 0 would collide with the second separator.
    EXPECT_TRUE(footnotes.contains("<w:footnote w:type=\"separator\" w:id=\"-1\">"));
    EXPECT_TRUE(footnotes.contains("<w:footnote w:type=\"continuationSeparator\" w:id=\"0\">"));
    // A note opens with its own number (w:footnoteRef), then a run holding one space, then the
    // text. Without that space the number would touch the first word.
    EXPECT_TRUE(footnotes.contains(
        "<w:footnote w:id=\"1\"><w:p><w:pPr><w:pStyle w:val=\"FootnoteText\"/></w:pPr>"
        "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteRef/></w:r>"
        "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>"
        "<w:r><w:t xml:space=\"preserve\">Lit in 1820.</w:t></w:r></w:p></w:footnote>"));
    // The note of the second section carries on the count instead of starting at 1 again, since
    // ids have to be unique in the part.
    EXPECT_TRUE(footnotes.contains("<w:footnote w:id=\"2\">"));
    // Markup inside a note goes through the same conversion to runs as the body: *Mara* is an
    // italic run and its asterisks are gone.
    EXPECT_TRUE(footnotes.contains("<w:i/></w:rPr><w:t xml:space=\"preserve\">Mara</w:t>"));

    // The counterpart: neither part may appear here, because a relationship or content type for a
    // part that is not in the package would point nowhere.
    const QByteArray plainBook = exportDocx({{1, "T", "", "No notes, no list."}});
    EXPECT_EQ(ZipReader(plainBook).names(),
              (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                           "word/_rels/document.xml.rels", "word/styles.xml"}));
    // Both parts searched here are in the list compared above, so the text is missing from real
    // content and not from an empty string.
    EXPECT_FALSE(part(plainBook, "[Content_Types].xml").contains("footnotes"));
    EXPECT_FALSE(part(plainBook, "word/_rels/document.xml.rels").contains("numbering"));
}

// A chart embedded in a chapter compiles to a pipe table, which the Word document and the
// standard manuscript write as a table of their own, not as a paragraph of pipes.
TEST(DocxWriterTest, AnEmbeddedChartIsATable)
{
    // The embed finds the chart by its title, so "Words per day" has to be spelled the same in the
    // chart and in the chapter.
    core::Project project;
    auto chart = std::make_unique<core::Chart>(core::ContentId::generate(), "Words per day");
    chart->setCategories({"Mon", "Tue"});
    chart->setSeries({{"Words", {300, 800}}});
    project.addObject(std::move(chart));
    auto chapter = std::make_unique<core::Document>(core::ContentId::generate(),
                                                    core::DocumentKind::Prose, "Progress");
    chapter->setBody("This week:\n\n![[Words per day]]\n\nOnwards.");
    project.addObject(std::move(chapter));
    ManuscriptCompileOptions options;
    // Compiling the embed into a table depends on this option, so the sections below carry pipe
    // rows instead of the ![[...]] mark.
    options.expandEmbeds = true;
    const std::vector<ManuscriptSection> sections = collectManuscriptSections(project, options);
    // Only the chapter becomes a section; the chart object adds none of its own. The test stops
    // here otherwise, as the checks below are about that one chapter.
    ASSERT_EQ(sections.size(), 1u);

    const QString document = part(exportDocx(sections), "word/document.xml");
    EXPECT_TRUE(document.contains("<w:tbl>")) << document.toStdString();
    EXPECT_TRUE(document.contains("<w:t xml:space=\"preserve\">Mon</w:t>"));
    EXPECT_TRUE(document.contains("<w:t xml:space=\"preserve\">800</w:t>"));
    // The text of a cell has no pipe in front of it once the table is understood, so this fragment
    // would mean that the rows went out as an ordinary paragraph.
    EXPECT_FALSE(document.contains("| Mon")) << document.toStdString();

    const QString rtf = writeManuscriptRtf(sections, {});
    // Categories run across and each series is a row: the header with Mon and Tue plus one row for
    // Words make two. With the categories running down there would be three.
    EXPECT_EQ(rtf.count("\\row\n"), 2) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("{\\b Mon}\\cell")) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains("| Mon")) << rtf.toStdString();
}

// pandoc reads the Markdown note back as what it was written as: headings, emphasis, a
// bullet list, a quote, a table and footnotes, with no mark left over as text.
TEST(DocxWriterTest, PandocReadsTheMarkdownBack)
{
    // Pandoc is required here, unlike LibreOffice, which a later test may skip.
    ASSERT_TRUE(test::hasTool("pandoc"))
        << test::missingToolMessage("pandoc", "pandoc").toStdString();
    const test::TempDir dir;
    ASSERT_TRUE(dir.write("note.docx", exportDocx(markdownNote())));
    // The output goes to standard output as HTML. The checks are patterns and not whole lines,
    // because pandoc may add ids and classes to the tags.
    const test::ToolResult run = test::runTool(
        "pandoc", {"-f", "docx", "-t", "html", dir.filePath("note.docx")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString html = run.output;
    // The section title is level 1, so "# Places" inside it comes back as h2. The optional <p> in
    // the list items allows for both ways pandoc writes a list, with and without paragraphs in the
    // items. The links to fn1 and fn2 show that the notes of both sections arrived and kept their
    // order.
    for (const char* expected :
         {"<h1[^>]*>Harbour notes</h1>", "<h2[^>]*>Places</h2>",
          "The <strong>quay</strong> and the <em>light</em><a href=\"#fn1\"[^>]*><sup>1</sup></a>",
          "<ul>\\s*<li>(<p>)?The quay(</p>)?</li>\\s*<li>(<p>)?The <em>lighthouse</em>(</p>)?</li>"
          "\\s*</ul>",
          "<blockquote>\\s*<p>Tides wait\\s+for no one.</p>\\s*</blockquote>",
          "<th[^>]*><strong>Mon</strong></th>", "<td[^>]*>800</td>",
          "A \\*starred\\* word", "<li id=\"fn1\"[^>]*><p>Lit in 1820.",
          "<li id=\"fn2\"[^>]*><p><em>Mara</em>, since 1839."}) {
        EXPECT_TRUE(html.contains(QRegularExpression(QString::fromUtf8(expected))))
            << expected << "\n" << html.toStdString();
    }
    // A hash or pipe followed by a space would be a heading or table mark that came through as
    // text.
    EXPECT_FALSE(html.contains("# ")) << html.toStdString();
    EXPECT_FALSE(html.contains("| ")) << html.toStdString();
}

// Encodes a plain picture of the given size in pixels. The size is what matters to the caller,
// because the writer works out the size on the page from it; the colour plays no part.
QByteArray pictureBytes(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    // The buffer writes straight into bytes and keeps a pointer to it, so bytes has to be declared
    // first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture of the text stands in its line, at its size (never wider than the text); one the
// package cannot hold keeps its alternative text, and an object character left in the text
// by a converter is nothing a reader sees.
TEST(DocxWriterTest, PicturesStandInTheirLines)
{
    // The text mixes pictures that can be packed with four that cannot, and shows north.png twice.
    // The wide picture stands in the middle of bold text, so the run has to be split around it.
    const std::vector<ManuscriptSection> sections = {
        {1, "Maps", "",
         "North: ![the north](maps/north.png) and **wide ![](wide.jpg) views**.\n\n"
         "Again ![](maps/north.png). Lost ![lost map](gone.png), drawn ![sketch](a.svg), "
         "empty ![hollow](empty.png), outside ![out](../out.png)\uFFFC."},
    };
    // Of these only the first two can be packed. The SVG is of a kind the writer does not take,
    // empty.png has no data, and ../out.png leads out of the folder although its bytes are a valid
    // PNG. The path gone.png is used in the text but has no entry here at all.
    const std::vector<ManuscriptImage> images = {
        {"maps/north.png", pictureBytes(96, 48, "PNG")},
        {"wide.jpg", pictureBytes(1920, 960, "JPEG")},
        {"a.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
        {"empty.png", {}},
        {"../out.png", pictureBytes(4, 4, "PNG")},
    };
    const QByteArray docx = exportDocx(sections, images);
    const ZipReader reader(docx);
    // Packed pictures get new names with a running number, so folders and names from the
    // manuscript do not reach the package, and .jpg becomes .jpeg. The rejected pictures take up
    // no number.
    EXPECT_EQ(reader.names().filter("media/"),
              QStringList({"word/media/image1.png", "word/media/image2.jpeg"}));
    // The data is packed byte for byte and not encoded again.
    EXPECT_EQ(reader.fileData("word/media/image1.png"), images[0].data);

    const QString document = part(docx, "word/document.xml");
    // Three drawings from two files: north.png twice and wide.jpg once. The second use points to
    // the same media file instead of packing another copy.
    EXPECT_EQ(document.count("<w:drawing>"), 3) << document.toStdString();
    EXPECT_FALSE(document.contains(QChar::ObjectReplacementCharacter));
    // 96 pixels to the inch; the wide picture is made as wide as the text, its shape kept.
    EXPECT_TRUE(document.contains("<wp:extent cx=\"914400\" cy=\"457200\"/>"));
    // Sizes are in EMU, 914400 to the inch. The wide picture would be 1920 / 96 = 20 inches, more
    // than the 6.5 inches of text, so the width becomes 6.5 * 914400 = 5943600. The height follows
    // at the same ratio of 2 to 1 and becomes 2971800.
    EXPECT_TRUE(document.contains("<wp:extent cx=\"5943600\" cy=\"2971800\"/>"));
    EXPECT_TRUE(document.contains("<a:blip r:embed=\"rIdImage2\"/>"));
    // Each drawing has a name of its own, also a picture shown twice.
    for (int drawing = 1; drawing <= 3; ++drawing)
        EXPECT_EQ(document.count(QString("<wp:docPr id=\"%1\"").arg(drawing)), 1) << drawing;
    // The alternative text has to sit in the same run as the words around it, or these fragments
    // would be broken up by tags. In the last one the full stop follows "out" directly, which
    // shows that the object character between them is gone.
    for (const char* text : {"Lost lost map, drawn sketch", "empty hollow", "outside out."})
        EXPECT_TRUE(document.contains(text)) << text << "\n" << document.toStdString();
    // The emphasis around a picture carries on after it.
    EXPECT_TRUE(document.contains("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"> views</w:t>"))
        << document.toStdString();

    // The id here is the one a:blip uses in r:embed, and the target is relative to the word
    // folder.
    const QString relationships = part(docx, "word/_rels/document.xml.rels");
    EXPECT_TRUE(relationships.contains("Id=\"rIdImage1\" Type=\"http://schemas.openxmlformats.org/"
                                       "officeDocument/2006/relationships/image\" "
                                       "Target=\"media/image1.png\""));
    // Pictures are declared by their file extension, one default for each kind, where the XML
    // parts checked earlier have an override by name.
    const QString types = part(docx, "[Content_Types].xml");
    EXPECT_TRUE(types.contains("<Default Extension=\"png\" ContentType=\"image/png\"/>"));
    EXPECT_TRUE(types.contains("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"));

    ASSERT_TRUE(test::hasTool("xmllint"))
        << test::missingToolMessage("xmllint", "libxml2-utils").toStdString();
    // The media files are not XML and would make xmllint fail, so only the parts and relationships
    // are passed on.
    for (const QString& name : reader.names()) {
        if (!name.endsWith(".xml") && !name.endsWith(".rels"))
            continue;
        const test::ToolResult lint =
            test::runTool("xmllint", {"--noout", "-"}, part(docx, name).toUtf8());
        EXPECT_EQ(lint.exitCode, 0) << name.toStdString() << ": " << lint.output.toStdString();
    }
    ASSERT_TRUE(test::hasTool("pandoc"))
        << test::missingToolMessage("pandoc", "pandoc").toStdString();
    const test::TempDir dir;
    ASSERT_TRUE(dir.write("maps.docx", docx));
    const test::ToolResult html =
        test::runTool("pandoc", {"-f", "docx", "-t", "html", dir.filePath("maps.docx")});
    ASSERT_EQ(html.exitCode, 0) << html.output.toStdString();
    // Pandoc names the pictures as the package does. It must show three although there are two
    // files, so each use in the text has to lead to its picture.
    EXPECT_EQ(html.output.count(QRegularExpression("<img src=\"media/image[12]\\.(png|jpeg)\"")), 3)
        << html.output.toStdString();

    // Without pictures the document declares no drawing names, as before.
    EXPECT_FALSE(part(exportDocx(sections), "word/document.xml").contains("xmlns:wp"));
}

TEST(DocxWriterTest, StylesMakeHeadingsHeadings)
{
    // Word knows its built-in styles by id, but other readers see a heading only in a
    // style that the package defines with an outline level.
    const QByteArray docx = exportDocx(test::sampleManuscript());
    // The same chain as for footnotes: content type, relationship, then the part itself. A style
    // sheet that is not linked would leave the heading ids in the text without a meaning to other
    // readers.
    EXPECT_TRUE(part(docx, "[Content_Types].xml")
                    .contains("<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"));
    EXPECT_TRUE(part(docx, "word/_rels/document.xml.rels")
                    .contains("relationships/styles\" Target=\"styles.xml\""));
    const QString styles = part(docx, "word/styles.xml");
    EXPECT_TRUE(styles.contains("w:default=\"1\" w:styleId=\"Normal\""));
    EXPECT_TRUE(styles.contains("w:styleId=\"Title\""));
    // Outline levels count from 0, so heading 1 has level 0 and heading 9 has level 8. The dot
    // does not match a line feed in this pattern, so a style definition has to stay on one line
    // for it to match.
    for (int level = 1; level <= 9; ++level) {
        SCOPED_TRACE(level);
        const QRegularExpression style(
            QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"Heading%1\">"
                           "<w:name w:val=\"heading %1\"/>.*?<w:outlineLvl w:val=\"%2\"/>"
                           ".*?</w:style>")
                .arg(level)
                .arg(level - 1));
        EXPECT_TRUE(style.match(styles).hasMatch());
    }
}

// pandoc reads Word documents as writers' tools do: it must find the headings and the scene
// break.
TEST(DocxWriterTest, PandocReadsHeadingsAndSceneBreaks)
{
    // Reads back the same sample that the golden files cover, which shows that the fixed output
    // also means the right thing to another program.
    ASSERT_TRUE(test::hasTool("pandoc"))
        << test::missingToolMessage("pandoc", "pandoc").toStdString();
    const test::TempDir dir;
    ASSERT_TRUE(dir.write("book.docx", exportDocx(test::sampleManuscript())));
    const test::ToolResult run = test::runTool(
        "pandoc", {"-f", "docx", "-t", "html", dir.filePath("book.docx")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString html = run.output;
    // Attributes are left open because pandoc gives headings ids of its own. The ampersand is
    // escaped once in the HTML; a double escape in the package would show up as &amp;amp; here.
    EXPECT_TRUE(html.contains(QRegularExpression("<h1[^>]*>Chapter One: Tom &amp; Jerry</h1>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression("<h2[^>]*>The &lt;Scene&gt;</h2>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression("<h1[^>]*>Chapter Two</h1>")))
        << html.toStdString();
    // The separator has to stay plain text in a paragraph. Read as Markdown emphasis, its first
    // two asterisks would enclose a space, which is what the next check rules out.
    EXPECT_TRUE(html.contains("<p>* * *</p>")) << html.toStdString();
    EXPECT_FALSE(html.contains("<em> </em>")) << html.toStdString();
}

// Escaping is not repeatable: text that already holds &amp; comes out as &amp;amp;, so it must be
// applied exactly once to raw text.
TEST(DocxWriterTest, XmlEscape)
{
    struct Case
    {
        const char* name;
        QString text;
        QString expected;
    };
    // The case with U+0000 needs QStringLiteral, which keeps the full length; a conversion from a
    // plain C string would end at the null character. XML 1.0 does not allow the dropped
    // characters even as references, so escaping them is no way out. The emoji is a pair of
    // surrogates in UTF-16, and both halves have to pass.
    const std::vector<Case> cases = {
        {"markup characters", "<a href=\"x\">&amp;</a>",
         "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;"},
        {"apostrophe stays", "it's", "it's"},
        {"tab, line feed and carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"other controls and non-characters dropped",
         QStringLiteral("a\u0000b\u0008c\u001f\uFFFEd\uFFFF"), "abcd"},
        {"other characters pass, surrogates included", QStringLiteral("\u00e9\U0001F600"),
         QStringLiteral("\u00e9\U0001F600")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xmlEscape(c.text), c.expected);
    }
}

// LibreOffice is large and optional: when it is installed, it must read both the Word
// document and the standard manuscript as text.
TEST(DocxWriterTest, LibreOfficeReadsTheDocuments)
{
    // The program's name differs between installations. An empty string means that neither name
    // was found.
    const QString office = test::hasTool("soffice") ? "soffice"
        : test::hasTool("libreoffice")             ? "libreoffice"
                                                    : QString();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed; the other readers still check the package";
    const test::TempDir dir;
    ASSERT_TRUE(dir.write("book.docx", exportDocx(test::sampleManuscript())));
    // The RTF writer takes a title page, while the Word export above has none. The two empty
    // fields are passed as they are.
    const ManuscriptTitlePage titlePage = {"The Long Road", "Ann", "", ""};
    ASSERT_TRUE(dir.write("manuscript.rtf",
                          writeManuscriptRtf(test::sampleManuscript(), titlePage).toUtf8()));
    for (const QString& file : {QStringLiteral("book.docx"), QStringLiteral("manuscript.rtf")}) {
        SCOPED_TRACE(file.toStdString());
        // The filter is named in full with UTF8, because the checks below decode the output as
        // UTF-8 and look for an umlaut.
        const test::ToolResult run = test::runTool(
            office, {"--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                     dir.filePath("out"), dir.filePath(file)});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        // LibreOffice keeps the base name and swaps the ending: book.docx becomes out/book.txt.
        const QString text = QString::fromUtf8(
            dir.read("out/" + file.section(u'.', 0, 0) + ".txt"));
        EXPECT_TRUE(text.contains("Chapter One: Tom & Jerry")) << text.toStdString();
        // Braces and the backslash are control characters in RTF, so this line shows that they
        // were escaped there and came back as text.
        EXPECT_TRUE(text.contains("After the break: a{b}c\\d")) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\u00d6lweg"))) << text.toStdString();
    }
    // The Word document's headings are headings to LibreOffice too.
    const test::ToolResult html = test::runTool(
        office, {"--headless", "--convert-to", "html", "--outdir", dir.filePath("html"),
                 dir.filePath("book.docx")});
    ASSERT_EQ(html.exitCode, 0) << html.output.toStdString();
    const QString page = QString::fromUtf8(dir.read("html/book.html"));
    // The sample has two sections of level 1 and two of level 2. The bracket after the tag name
    // accepts a tag with or without attributes.
    EXPECT_EQ(page.count(QRegularExpression("<h1[ >]")), 2) << page.toStdString();
    EXPECT_EQ(page.count(QRegularExpression("<h2[ >]")), 2) << page.toStdString();

    // The Markdown note: its heading, list, table and footnotes are LibreOffice's own.
    ASSERT_TRUE(dir.write("note.docx", exportDocx(markdownNote())));
    // Goes to the same folder as the conversion above; the file names differ, so neither output
    // overwrites the other.
    const test::ToolResult noteHtml = test::runTool(
        office, {"--headless", "--convert-to", "html", "--outdir", dir.filePath("html"),
                 dir.filePath("note.docx")});
    ASSERT_EQ(noteHtml.exitCode, 0) << noteHtml.output.toStdString();
    const QString note = QString::fromUtf8(dir.read("html/note.html"));
    // The h2 comes from "# Places" one level below the section title. Only the presence of the
    // elements is checked, because LibreOffice puts much formatting of its own around the text.
    for (const char* expected : {"<h2[ >]", "<ul[ >]", "<table[ >]", "Lit in 1820",
                                 "since 1839"}) {
        EXPECT_TRUE(note.contains(QRegularExpression(QString::fromUtf8(expected))))
            << expected << "\n" << note.toStdString();
    }
    // A pipe in front of the first cell would mean that the table arrived as text.
    EXPECT_FALSE(note.contains("| Gulls")) << note.toStdString();
}

} // namespace
} // namespace ks::app
