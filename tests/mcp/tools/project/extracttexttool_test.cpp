// The extract_document_text tool through the server: the text of PDF, Word, text and
// Markdown files inside the project folder, with its exact texts.

#include "mcp/tools/project/projecttoolsfixture.h"

#include "app/formats/compile.h"
#include "app/formats/docxwriter.h"

#include "app/formats/docximport.h"
#include "app/formats/importfolder.h"
#include "app/formats/pdftext.h"
#include "app/storage/zipwriter.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <sys/stat.h>

namespace ks::app {
namespace {

using test::ProjectToolsHarness;

// A one-page PDF with the text drawn on it, or with nothing drawn.
bool writePdf(const QString& path, const QString& text)
{
    // The painter is declared after the writer, so it is destroyed first on every return path; a
    // paint device must outlive the painter that is active on it.
    QPdfWriter writer(path);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // An empty text still yields a valid page, but one with no text layer. That is how a scanned
    // page looks to a text extractor, and the scan.pdf case relies on it.
    if (!text.isEmpty())
        painter.drawText(QPointF(100, 100), text);
    // Ending the painter finishes the document, so its result decides whether the file can be
    // used; callers assert on it before the tool reads the path.
    return painter.end();
}

// All the files are written first and then read through one shared project, one call per row.
// Refusals are compared as exactly as successes, since the wording is what the client gets to see.
TEST(McpExtractTextTool, ReadsDocumentTextInsideTheProject)
{
    ProjectToolsHarness harness;
    harness.open({});
    // Several expected replies quote absolute paths, so the root is normalised once here and the
    // rows build their texts from it.
    const QString root = QDir::cleanPath(harness.dir.path());
    // The reply counts characters of the text as stored: 2 blanks, 5 letters, a line break, 5
    // letters, a blank and a line break make 15. A tool that trimmed the text would report fewer.
    ASSERT_TRUE(harness.dir.write("in/notes.txt", "  Hello\nworld \n"));
    // Covers two rules at once: the suffix is matched whatever its case, and a file of nothing but
    // white space counts as having no text.
    ASSERT_TRUE(harness.dir.write("in/blank.MD", " \n\t\n"));
    ASSERT_TRUE(harness.dir.write("in/letter.rtf", "{\\rtf1 Hi}"));
    // The two sections come back under a heading made from the file name. With the blank lines
    // between them, the parts give 7 + 2 + 9 + 2 + 11 + 2 + 7 + 2 + 5 = 47 characters, the count
    // in the reply.
    ASSERT_TRUE(harness.dir.write("in/draft.docx",
                                  exportDocx({{1, "Chapter", {}, "First line."},
                                              {2, "Scene", {}, "More."}})));
    ASSERT_TRUE(writePdf(harness.dir.filePath("in/scan.pdf"), {}));
    ASSERT_TRUE(harness.dir.write("in/fake.docx", "Not a Word document at all."));
    // A Word package whose text breaks off inside its second paragraph, as a copy cut short
    // leaves it.
    const auto cut = writeZip(
        {{"word/document.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"http://schemas."
          "openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>Kept "
          "words.</w:t></w:r></w:p><w:p><w:r><w:t>Lost wo"}});
    ASSERT_TRUE(cut.has_value());
    ASSERT_TRUE(harness.dir.write("in/cut.docx", *cut));
    // A pipe blocks its reader until a writer comes; a sparse file one byte past the limit
    // stands for a multi-gigabyte one without using the disk.
    ASSERT_EQ(::mkfifo(QFile::encodeName(harness.dir.filePath("in/pipe.txt")).constData(), 0600),
              0);
    QFile huge(harness.dir.filePath("in/huge.md"));
    // One byte over the limit is reported as 65 MB against a limit of 64 MB, so the size in the
    // reply is rounded up. Rounding down would print the baffling claim that 64 MB is larger than
    // 64 MB.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(kMaxImportFileSize + 1));
    huge.close();
    QFile hugePdf(harness.dir.filePath("in/huge.pdf"));
    ASSERT_TRUE(hugePdf.open(QIODevice::WriteOnly) && hugePdf.resize(kMaxPdfFileSize + 1));
    hugePdf.close();
    QFile hugeDocx(harness.dir.filePath("in/huge.docx"));
    ASSERT_TRUE(hugeDocx.open(QIODevice::WriteOnly) && hugeDocx.resize(kMaxDocxFileSize + 1));
    hugeDocx.close();

    // One call and its whole outcome: the arguments sent, whether the call succeeds, and the
    // complete reply text.
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // Paths are given relative, absolute and with blanks around them, and all three forms reach
    // the file. A folder gets the same answer as a path where nothing exists, because the tool
    // looks for a file.
    const std::vector<Case> cases = {
        {"a text file, untrimmed", {{"path", " in/notes.txt "}}, true,
         "Text of notes.txt (15 characters):\n\n  Hello\nworld \n"},
        {"a Word document as headed sections", {{"path", root + "/in/draft.docx"}}, true,
         "Text of draft.docx (47 characters):\n\n# draft\n\n# Chapter\n\nFirst line.\n\n# Scene\n\n"
         "More."},
        {"a Word document whose text breaks off", {{"path", "in/cut.docx"}}, true,
         "Cut short: the text of cut.docx (word/document.xml) is damaged (Premature end of "
         "document at line 1); what came after that place could not be read and is not "
         "below.\n\nText of cut.docx (18 characters):\n\n# cut\n\nKept words."},
        {"a .docx that is no Word document", {{"path", "in/fake.docx"}}, false,
         "Could not read '" + root + "/in/fake.docx': it is not a Word document (it is no ZIP "
         "archive)."},
        {"blank Markdown", {{"path", "in/blank.MD"}}, false,
         "No extractable text was found in 'blank.MD' (a scanned-image PDF has no text layer, "
         "and OCR is not available)."},
        {"a PDF without a text layer", {{"path", "in/scan.pdf"}}, false,
         "No extractable text was found in 'scan.pdf' (a scanned-image PDF has no text layer, "
         "and OCR is not available)."},
        {"another format", {{"path", "in/letter.rtf"}}, false,
         "extract_document_text reads .pdf, .docx, and .txt/.md files; 'letter.rtf' is a .rtf. "
         "Attach other formats to the conversation directly."},
        {"a folder", {{"path", "in"}}, false, "No file exists at 'in'."},
        {"nothing there", {{"path", "in/gone.txt"}}, false, "No file exists at 'in/gone.txt'."},
        {"outside the project folder", {{"path", "../notes.txt"}}, false,
         "'../notes.txt' (that is, '" + QFileInfo(root).path() + "/notes.txt') is outside the "
         "project folder; this server "
         "reads and writes files only inside '" + root + "'."},
        {"no path", {}, false, "extract_document_text needs \"path\"."},
        {"a pipe", {{"path", "in/pipe.txt"}}, false,
         "'" + root + "/in/pipe.txt' is not a regular file (it is a pipe, a socket or a "
         "device), so it was not read."},
        {"a text file too large to read", {{"path", "in/huge.md"}}, false,
         "'" + root + "/in/huge.md' is 65 MB; text files larger than 64 MB are not read."},
        {"a PDF too large to read", {{"path", "in/huge.pdf"}}, false,
         "'" + root + "/in/huge.pdf' is 257 MB; PDF files larger than 256 MB are not read."},
        {"a Word document too large to read", {{"path", "in/huge.docx"}}, false,
         "'" + root + "/in/huge.docx' is 257 MB; Word documents larger than 256 MB are not "
         "read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("extract_document_text", c.arguments), c.ok, c.text);
    }
}

// Checks the start of the reply and the drawn words, but leaves the character count open, so line
// breaks or spacing added by the PDF extraction do not fail it.
TEST(McpExtractTextTool, ReadsThePdfTextLayer)
{
    ProjectToolsHarness harness;
    harness.open({});
    ASSERT_TRUE(writePdf(harness.dir.filePath("typed.pdf"), "Hello from the page"));
    const test::McpCallResult result =
        harness.call("extract_document_text", {{"path", "typed.pdf"}});
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    EXPECT_TRUE(result.text.startsWith("Text of typed.pdf (")) << result.text.toStdString();
    EXPECT_TRUE(result.text.contains("Hello from the page")) << result.text.toStdString();
}

} // namespace
} // namespace ks::app
