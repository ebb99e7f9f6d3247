#include "app/formats/docximport.h"

#include "app/storage/zipwriter.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

QString paragraph(const QString& style, const QString& runs)
{
    const QString properties =
        style.isEmpty() ? QString()
                        : QStringLiteral("<w:pPr><w:pStyle w:val=\"%1\"/></w:pPr>").arg(style);
    return QStringLiteral("<w:p>%1%2</w:p>").arg(properties, runs);
}

QString run(const QString& text)
{
    return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(text);
}

QString documentXml(const QString& body)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
               "main\"><w:body>%1</w:body></w:document>")
        .arg(body);
}

struct Outline
{
    QString title;
    int parent; // index into the result, -1 for none
    int sortIndex;
    QString body;
};

void expectOutline(const ImportedManuscript& result, const std::vector<Outline>& expected,
                   const char* name)
{
    ASSERT_EQ(result.documents.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const core::Document& document = *result.documents[i];
        EXPECT_EQ(document.title(), expected[i].title) << name << " #" << i;
        const core::ContentId parent =
            expected[i].parent < 0 ? core::ContentId() : result.documents[expected[i].parent]->id();
        EXPECT_EQ(document.parentId(), parent) << name << " #" << i;
        EXPECT_EQ(document.sortIndex(), expected[i].sortIndex) << name << " #" << i;
        EXPECT_EQ(document.body(), expected[i].body) << name << " #" << i;
        EXPECT_EQ(document.kind(), core::DocumentKind::Prose) << name;
    }
}

TEST(DocxImportTest, ParsesParagraphs)
{
    struct Case
    {
        const char* name;
        QString xml;
        std::vector<std::pair<int, QString>> blocks;
    };
    const std::vector<Case> cases{
        {"runs join", documentXml(paragraph("", run("Hel") + run("lo"))), {{0, "Hello"}}},
        {"tab and breaks",
         documentXml(paragraph("", run("Hel") + "<w:r><w:tab/></w:r>" + run("lo")
                                       + "<w:r><w:br/><w:cr/></w:r>")),
         {{0, "Hel\tlo\n\n"}}},
        {"heading styles",
         documentXml(paragraph("Title", run("T")) + paragraph("Heading1", run("A"))
                     + paragraph("Heading9", run("B")) + paragraph("Heading10", run("C"))
                     + paragraph("heading1", run("D")) + paragraph("Heading", run("E"))
                     + paragraph("Subtitle", run("F"))),
         {{1, "T"}, {1, "A"}, {9, "B"}, {0, "C"}, {0, "D"}, {0, "E"}, {0, "F"}}},
        {"deleted text and field codes are not read",
         documentXml(paragraph("", run("Kept") + "<w:del><w:r><w:delText>Gone</w:delText>"
                                                 "</w:r></w:del><w:r><w:instrText>PAGE"
                                                 "</w:instrText></w:r>")),
         {{0, "Kept"}}},
        {"any namespace prefix",
         "<x:document xmlns:x=\"urn:x\"><x:p><x:r><x:t>Odd</x:t></x:r></x:p></x:document>",
         {{0, "Odd"}}},
        {"nested paragraph restarts", documentXml("<w:p>" + run("outer") + paragraph("", run("in"))
                                                  + "</w:p>"),
         {{0, "in"}}},
        {"table cells are paragraphs",
         documentXml("<w:tbl><w:tr><w:tc>" + paragraph("", run("a")) + "</w:tc><w:tc>"
                     + paragraph("", run("b")) + "</w:tc></w:tr></w:tbl>"),
         {{0, "a"}, {0, "b"}}},
        {"broken XML keeps what came before",
         "<w:document xmlns:w=\"urn:w\"><w:body>" + paragraph("", run("first"))
             + "<w:p><w:r><w:t>x</w:q>" + paragraph("", run("lost")),
         {{0, "first"}}},
        {"external entity is not expanded",
         "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
         "<d><p><t>a&e;b</t></p><p><t>after</t></p></d>",
         {{0, "ab"}, {0, "after"}}},
    };
    for (const Case& c : cases) {
        const std::vector<DocxBlock> blocks = parseDocxParagraphs(c.xml);
        ASSERT_EQ(blocks.size(), c.blocks.size()) << c.name;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].level, c.blocks[i].first) << c.name << " #" << i;
            EXPECT_EQ(blocks[i].text, c.blocks[i].second) << c.name << " #" << i;
        }
    }
}

TEST(DocxImportTest, NestsSectionsByHeadingLevel)
{
    const std::vector<DocxBlock> blocks{{1, "Book"}, {0, "Intro"}, {1, "One"},   {0, "A"},
                                        {0, ""},     {0, "B"},     {2, "One.1"}, {1, "Two"}};
    expectOutline(buildImportedDocuments("File", blocks),
                  {{"File", -1, 0, ""},
                   {"Book", 0, 0, "Intro"},
                   {"One", 0, 1, "A\n\nB"},
                   {"One.1", 2, 0, ""},
                   {"Two", 0, 2, ""}},
                  "title and headings");
    expectOutline(buildImportedDocuments("", {{0, "a"}, {0, " "}, {0, "b"}}),
                  {{"Imported Document", -1, 0, "a\n\n \n\nb"}}, "no headings");
    expectOutline(buildImportedDocuments("F", {{3, "Deep"}, {2, "Up"}, {1, "Top"}}),
                  {{"F", -1, 0, ""}, {"Deep", 0, 0, ""}, {"Up", 0, 1, ""}, {"Top", 0, 2, ""}},
                  "skipped and falling levels");
    expectOutline(buildImportedDocuments("F", {{1, ""}, {2, "a\nb"}, {1, "  "}}),
                  {{"F", -1, 0, ""}, {"Section", 0, 0, ""}, {"a\nb", 1, 0, ""}, {"  ", 0, 1, ""}},
                  "empty and multi-line headings");
}

TEST(DocxImportTest, NotesBecomeFootnotesOfTheirSection)
{
    const QString notesXml = QStringLiteral(
        "<w:footnotes xmlns:w=\"urn:w\">"
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
        "</w:footnote>"
        "<w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\">"
        " First</w:t></w:r></w:p><w:p><w:r><w:t>paragraph two.</w:t></w:r></w:p></w:footnote>"
        "<w:footnote w:id=\"3\"><w:p><w:r><w:t>Second.</w:t></w:r></w:p></w:footnote>"
        "</w:footnotes>");
    const QHash<QString, QString> footnotes = parseDocxNotes(notesXml);
    EXPECT_EQ(footnotes.size(), 2) << "separators are no notes";
    EXPECT_EQ(footnotes.value("2"), "First paragraph two.");

    const std::vector<DocxBlock> blocks =
        parseDocxParagraphs(documentXml(
            paragraph("Heading1", run("One")) + paragraph("", run("Said") +
                "<w:r><w:footnoteReference w:id=\"2\"/></w:r>" + run(" so.")) +
            paragraph("Heading1", run("Two")) +
            paragraph("", run("A") + "<w:r><w:footnoteReference w:id=\"3\"/></w:r>" + run("B")
                              + "<w:r><w:endnoteReference w:id=\"1\"/></w:r>"
                              + "<w:r><w:footnoteReference w:id=\"9\"/></w:r>")));
    const ImportedManuscript result =
        buildImportedDocuments("F", blocks, {footnotes, {{"1", "An endnote."}}});
    expectOutline(result,
                  {{"F", -1, 0, ""},
                   {"One", 0, 0, "Said[^fn1] so."},
                   {"Two", 0, 1, "A[^fn1]B[^fn2]"}},
                  "notes numbered in each section; a missing note leaves no mark");
    const std::vector<core::Footnote> one = {{"fn1", "First paragraph two.", false}};
    const std::vector<core::Footnote> two = {{"fn1", "Second.", false},
                                             {"fn2", "An endnote.", true}};
    EXPECT_EQ(result.documents[1]->footnotes(), one);
    EXPECT_EQ(result.documents[2]->footnotes(), two);
}

// The archive's bytes with the 32-bit little-endian value at a position replaced.
QByteArray patched32(QByteArray bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

TEST(DocxImportTest, ImportsPackagesAndRefusesWhatIsNoWordDocument)
{
    test::TempDir dir;
    const QString xml =
        documentXml(paragraph("Heading1", run("Chapter")) + paragraph("", run("Text")));
    const auto zip = writeZip({{"[Content_Types].xml", "<Types/>"},
                               {"word/document.xml", xml.toUtf8()}});
    ASSERT_TRUE(zip.has_value());
    ASSERT_TRUE(dir.write("My Book.v2.docx", *zip));
    ASSERT_TRUE(dir.write(".docx", *zip));
    expectOutline(importDocx(dir.filePath("My Book.v2.docx")),
                  {{"My Book.v2", -1, 0, ""}, {"Chapter", 0, 0, "Text"}}, "package");
    EXPECT_TRUE(importDocx(dir.filePath("My Book.v2.docx")).omissions.isEmpty());
    EXPECT_EQ(importDocx(dir.filePath(".docx")).documents.front()->title(), "Imported Document");

    // The text part's central record: its method at +10, its sizes at +20 and +24.
    const qsizetype central = zip->lastIndexOf("PK\x01\x02");
    const qsizetype local = zip->lastIndexOf("PK\x03\x04");
    ASSERT_GT(central, 0);
    QByteArray deflated = patched32(*zip, central + 8, quint32(8) << 16);
    deflated = patched32(deflated, local + 6, quint32(8) << 16);
    const QByteArray bomb = patched32(deflated, central + 24, 0x50000000);
    const QByteArray lying = patched32(*zip, central + 24, quint32(xml.toUtf8().size() + 7));
    const QString cut = documentXml(paragraph("", run("Kept")) + "<w:p><w:r>").chopped(30);
    const std::vector<std::pair<const char*, QByteArray>> files{
        {"text.docx", "plain text, not a package"},
        {"other.docx", *writeZip({{"word/other.xml", "<x/>"}})},
        {"bomb.docx", bomb},
        {"lying.docx", lying},
        {"broken.docx", *writeZip({{"word/document.xml", "<document><body><p"}})},
        {"cut.docx", *writeZip({{"word/document.xml", cut.toUtf8()}})},
    };
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(dir.write(name, bytes)) << name;

    struct Refusal
    {
        QString path;
        QString reason;
    };
    const std::vector<Refusal> refusals{
        {dir.filePath("text.docx"), "it is not a Word document (it is no ZIP archive)"},
        {dir.filePath("other.docx"), "it is not a Word document (it has no word/document.xml)"},
        {dir.filePath("bomb.docx"), "its text (word/document.xml) would unpack to 1280 MB, more "
                                    "than the 64 MB that are read"},
        {dir.filePath("lying.docx"), "its text (word/document.xml) is damaged: its data does not "
                                     "match the size and checksum that the archive records"},
        {dir.filePath("broken.docx"), "its text (word/document.xml) is damaged (Premature end of "
                                      "document at line 1)"},
        {dir.filePath("missing.docx"), "it cannot be opened"},
        {dir.path(), "it is a folder, not a Word document"},
    };
    for (const Refusal& refusal : refusals) {
        const ImportedManuscript result = importDocx(refusal.path);
        EXPECT_TRUE(result.documents.empty()) << refusal.path.toStdString();
        EXPECT_EQ(result.refusal, refusal.reason) << refusal.path.toStdString();
    }

    // Text damaged after its first paragraph gives what came before, and says so.
    const ImportedManuscript cutShort = importDocx(dir.filePath("cut.docx"));
    expectOutline(cutShort, {{"cut", -1, 0, "Kept"}}, "cut short");
    EXPECT_EQ(cutShort.omissions,
              QStringList{"The Word document's text is damaged (Premature end of document at "
                          "line 1); what came after that place was not imported."});
}

ImportedManuscript importDocxFixture(const QString& name)
{
    return importDocx(test::fixturePath("docx/" + name));
}

TEST(DocxImportTest, ImportsDocumentsWrittenByWordAndLibreOffice)
{
    const ImportedManuscript headers = importDocxFixture("pandoc-headers.docx");
    ASSERT_EQ(headers.documents.size(), 8u);
    EXPECT_EQ(headers.documents[0]->title(), "pandoc-headers");
    const QStringList titles{"A Test of Headers", "Second Level", "Third level",
                             "Fourth level", "Fifth level", "Sixth level", "Seventh level"};
    for (int i = 1; i <= 7; ++i) {
        const core::Document& section = *headers.documents[i];
        EXPECT_EQ(section.title(), titles[i - 1]);
        EXPECT_EQ(section.parentId(), headers.documents[i - 1]->id()) << "each level nests";
        EXPECT_EQ(section.sortIndex(), 0);
    }
    EXPECT_EQ(headers.documents[2]->body(), "Some plain text.");
    EXPECT_TRUE(headers.documents[7]->body().startsWith("Since no Heading 7 style exists"));

    const ImportedManuscript metadata = importDocxFixture("pandoc-metadata.docx");
    ASSERT_EQ(metadata.documents.size(), 2u);
    EXPECT_EQ(metadata.documents[1]->title(), "This Is the Title");
    EXPECT_TRUE(metadata.documents[1]->body().startsWith(
        "Mary Ann Evans\n\nAurore Dupin\n\nJuly 28, 2014\n\n"));
    EXPECT_TRUE(metadata.documents[1]->body().endsWith("And now this is normal text."));

    const ImportedManuscript formatting = importDocxFixture("pandoc-inline_formatting.docx");
    ASSERT_EQ(formatting.documents.size(), 1u);
    EXPECT_TRUE(formatting.documents[0]->body().startsWith(
        "Regular text italics bold bold italics.\n\n"));

    const ImportedManuscript notes = importDocxFixture("pandoc-notes.docx");
    ASSERT_EQ(notes.documents.size(), 2u);
    EXPECT_EQ(notes.documents[1]->title(), "A footnote");
    // The notes come with the text instead of being dropped.
    EXPECT_EQ(notes.documents[1]->body(), "Test footnote.[^fn1] Test endnote.[^fn2]");
    const std::vector<core::Footnote> expectedNotes = {
        {"fn1", "My note.", false},
        {"fn2", "This is an endnote at the end of the document.", true}};
    EXPECT_EQ(notes.documents[1]->footnotes(), expectedNotes);
    EXPECT_TRUE(notes.documents[0]->footnotes().empty());

    const ImportedManuscript vml = importDocxFixture("pandoc-image_vml.docx");
    ASSERT_GE(vml.documents.size(), 2u);
    EXPECT_EQ(vml.documents[1]->title(), "VML Image");
    EXPECT_TRUE(vml.documents[1]->body().startsWith("It should follow below:"));
}

} // namespace
} // namespace ks::app
