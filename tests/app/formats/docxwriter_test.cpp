#include "app/formats/docxwriter.h"

#include "app/formats/rtfwriter.h"

#include "app/storage/zipreader.h"
#include "exportchecks.h"
#include "manuscriptsample.h"
#include "support/tempproject.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

const QStringList docxParts = {"[Content_Types].xml", "_rels/.rels", "word/document.xml",
                               "word/_rels/document.xml.rels", "word/styles.xml"};

QString part(const QByteArray& docx, const QString& name)
{
    const ZipReader reader(docx);
    return QString::fromUtf8(reader.fileData(name).value_or(QByteArray()));
}

// The content of w:body.
QString bodyXml(const std::vector<ManuscriptSection>& sections)
{
    const QString document = part(exportDocx(sections), "word/document.xml");
    const qsizetype start = document.indexOf("<w:body>") + 8;
    return document.mid(start, document.indexOf("</w:body>") - start);
}

TEST(DocxWriterTest, MatchesGoldenFiles)
{
    const QByteArray docx = exportDocx(test::sampleManuscript());
    const ZipReader reader(docx);
    ASSERT_EQ(reader.names(), docxParts);
    const QStringList golden = {"docx-content-types.xml", "docx-rels.xml", "docx-document.xml",
                                "docx-document-rels.xml", "docx-styles.xml"};
    for (qsizetype i = 0; i < docxParts.size(); ++i) {
        SCOPED_TRACE(docxParts[i].toStdString());
        EXPECT_EQ(reader.entry(docxParts[i])->method, 0) << "stored, not compressed";
        test::expectMatchesGolden(part(docx, docxParts[i]), golden[i]);
    }
}

TEST(DocxWriterTest, OutsideReadersAcceptThePackage)
{
    ASSERT_TRUE(test::hasTool("unzip")) << test::missingToolMessage("unzip", "unzip").toStdString();
    ASSERT_TRUE(test::hasTool("xmllint"))
        << test::missingToolMessage("xmllint", "libxml2-utils").toStdString();
    const test::TempDir dir;
    const std::vector<std::pair<const char*, std::vector<ManuscriptSection>>> books = {
        {"sample manuscript", test::sampleManuscript()},
        {"no sections", {}},
    };
    for (const auto& [name, sections] : books) {
        SCOPED_TRACE(name);
        const QByteArray docx = exportDocx(sections);
        ASSERT_TRUE(dir.write("book.docx", docx));
        const test::ToolResult zip = test::runTool("unzip", {"-t", dir.filePath("book.docx")});
        EXPECT_EQ(zip.exitCode, 0) << zip.output.toStdString();
        for (const QString& name : docxParts) {
            const test::ToolResult lint =
                test::runTool("xmllint", {"--noout", "-"}, part(docx, name).toUtf8());
            EXPECT_EQ(lint.exitCode, 0) << name.toStdString() << ": " << lint.output.toStdString();
        }
    }
}

TEST(DocxWriterTest, ParagraphsAndRuns)
{
    const QString plain = "<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>";
    const QString bold = "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">%1</w:t></w:r>";
    const QString heading = "<w:p><w:pPr><w:pStyle w:val=\"Heading%1\"/></w:pPr>%2</w:p>";
    const auto paragraph = [](const QString& runs) { return "<w:p>" + runs + "</w:p>"; };
    const auto h1 = heading.arg("1", plain.arg("T"));
    const QString sceneBreak = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                               "<w:r><w:t xml:space=\"preserve\">* * *</w:t></w:r></w:p>";

    struct Case
    {
        const char* name;
        std::vector<ManuscriptSection> sections;
        QString expected;
    };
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
        {"footnote markup removed",
         {{1, "T", "Synopses are not written", "Said[^a] so.\n\n[^a]: The note."}},
         h1 + paragraph(plain.arg("Said so."))},
        {"scene breaks are centred separators, not emphasis",
         {{1, "T", "", "a\n\n* * *\n\nb\n***\nc"}},
         h1 + paragraph(plain.arg("a")) + sceneBreak + paragraph(plain.arg("b")) + sceneBreak
             + paragraph(plain.arg("c"))},
        {"markup in a title becomes runs", {{2, "A *b*", "", ""}},
         heading.arg("2", plain.arg("A ")
                              + "<w:r><w:rPr><w:i/></w:rPr>"
                                "<w:t xml:space=\"preserve\">b</w:t></w:r>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bodyXml(c.sections), c.expected);
    }
}

TEST(DocxWriterTest, StylesMakeHeadingsHeadings)
{
    // Word knows its built-in styles by id, but other readers see a heading only in a
    // style that the package defines with an outline level.
    const QByteArray docx = exportDocx(test::sampleManuscript());
    EXPECT_TRUE(part(docx, "[Content_Types].xml")
                    .contains("<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"));
    EXPECT_TRUE(part(docx, "word/_rels/document.xml.rels")
                    .contains("relationships/styles\" Target=\"styles.xml\""));
    const QString styles = part(docx, "word/styles.xml");
    EXPECT_TRUE(styles.contains("w:default=\"1\" w:styleId=\"Normal\""));
    EXPECT_TRUE(styles.contains("w:styleId=\"Title\""));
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
    ASSERT_TRUE(test::hasTool("pandoc"))
        << test::missingToolMessage("pandoc", "pandoc").toStdString();
    const test::TempDir dir;
    ASSERT_TRUE(dir.write("book.docx", exportDocx(test::sampleManuscript())));
    const test::ToolResult run = test::runTool(
        "pandoc", {"-f", "docx", "-t", "html", dir.filePath("book.docx")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString html = run.output;
    EXPECT_TRUE(html.contains(QRegularExpression("<h1[^>]*>Chapter One: Tom &amp; Jerry</h1>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression("<h2[^>]*>The &lt;Scene&gt;</h2>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression("<h1[^>]*>Chapter Two</h1>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<p>* * *</p>")) << html.toStdString();
    EXPECT_FALSE(html.contains("<em> </em>")) << html.toStdString();
}

TEST(DocxWriterTest, XmlEscape)
{
    struct Case
    {
        const char* name;
        QString text;
        QString expected;
    };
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
    const QString office = test::hasTool("soffice") ? "soffice"
        : test::hasTool("libreoffice")             ? "libreoffice"
                                                    : QString();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed; the other readers still check the package";
    const test::TempDir dir;
    ASSERT_TRUE(dir.write("book.docx", exportDocx(test::sampleManuscript())));
    const ManuscriptTitlePage titlePage = {"The Long Road", "Ann", "", ""};
    ASSERT_TRUE(dir.write("manuscript.rtf",
                          writeManuscriptRtf(test::sampleManuscript(), titlePage).toUtf8()));
    for (const QString& file : {QStringLiteral("book.docx"), QStringLiteral("manuscript.rtf")}) {
        SCOPED_TRACE(file.toStdString());
        const test::ToolResult run = test::runTool(
            office, {"--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                     dir.filePath("out"), dir.filePath(file)});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        const QString text = QString::fromUtf8(
            dir.read("out/" + file.section(u'.', 0, 0) + ".txt"));
        EXPECT_TRUE(text.contains("Chapter One: Tom & Jerry")) << text.toStdString();
        EXPECT_TRUE(text.contains("After the break: a{b}c\\d")) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\u00d6lweg"))) << text.toStdString();
    }
    // The Word document's headings are headings to LibreOffice too.
    const test::ToolResult html = test::runTool(
        office, {"--headless", "--convert-to", "html", "--outdir", dir.filePath("html"),
                 dir.filePath("book.docx")});
    ASSERT_EQ(html.exitCode, 0) << html.output.toStdString();
    const QString page = QString::fromUtf8(dir.read("html/book.html"));
    EXPECT_EQ(page.count(QRegularExpression("<h1[ >]")), 2) << page.toStdString();
    EXPECT_EQ(page.count(QRegularExpression("<h2[ >]")), 2) << page.toStdString();
}

} // namespace
} // namespace ks::app
