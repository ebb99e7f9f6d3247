/*
 * Pins how documents become plain text for conversion: chunking by paragraph, bounded reading of
 * text files, conversion of Word and RTF files, and the text layer of PDFs. Inputs are made in a
 * temporary directory, the readable PDFs by drawing them with writePdf, so the expected text is
 * known exactly. Two empty results must stay apart: a PDF without text leaves the error empty,
 * while one that cannot be read fills it.
 */
#include "app/conversion/textextraction.h"

#include "app/formats/compile.h"
#include "app/formats/docxwriter.h"
#include "app/formats/pdftext.h"

#include "support/tempproject.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

QString repeated(QChar c, int count)
{
    return QString(count, c);
}

QList<qsizetype> lengths(const QStringList& chunks)
{
    QList<qsizetype> result;
    for (const QString& chunk : chunks)
        result.append(chunk.size());
    return result;
}

TEST(ChunkText, CutsAtParagraphsAndSplitsLongOnes)
{
    struct Case
    {
        const char* name;
        QString text;
        int maximum;
        QList<qsizetype> expected;
    };
    // The line feeds between joined paragraphs count towards the maximum: 5000 + 2 + 5000 exceeds
    // 8000 and gives two chunks, while 3999 + 2 + 3999 is exactly 8000 and stays one.
    const QString a5000 = repeated(u'a', 5000);
    const QString b3999 = repeated(u'b', 3999);
    const std::vector<Case> cases = {
        {"empty", QString(), 8000, {}},
        {"blank", QStringLiteral(" \n\n \t\n"), 8000, {}},
        {"two 5000 paragraphs do not fit together", a5000 + "\n\n" + a5000, 8000, {5000, 5000}},
        {"two 3999 paragraphs fit exactly", b3999 + "\n\n" + b3999, 8000, {8000}},
        {"long paragraph cut in pieces after a short one",
         QStringLiteral("short\n\n") + repeated(u'c', 20000), 8000, {5, 8000, 8000, 4000}},
        {"maximum 0 acts as 1", QStringLiteral("ab"), 0, {1, 1}},
        {"runs of line feeds leave no empty chunk", QStringLiteral("x\n\n\n\n\ny"), 1, {1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lengths(chunkText(c.text, c.maximum)), c.expected) << c.name;
}

TEST(ChunkText, JoinsShortParagraphsWithOneBlankLine)
{
    EXPECT_EQ(chunkText(QStringLiteral("  One.\n\n\n Two. \n\nThree.  "), 8000),
              QStringList{QStringLiteral("One.\n\nTwo.\n\nThree.")});
}

TEST(ReadTextFile, NormalisesLineEndsAndBoundsTheRead)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("dos.txt", "a\r\nb\r\n"));
    ASSERT_TRUE(dir.write("mac.txt", "a\rb\r"));
    ASSERT_TRUE(dir.write("utf8.txt", "caf\xc3\xa9"));
    EXPECT_EQ(readTextFile(dir.filePath("dos.txt")), QStringLiteral("a\nb\n"));
    EXPECT_EQ(readTextFile(dir.filePath("mac.txt")), QStringLiteral("a\nb\n"));
    EXPECT_EQ(readTextFile(dir.filePath("utf8.txt")), QStringLiteral("caf\u00e9"));
    // The limit applies to the raw input, before line ends are converted: the first four bytes are
    // a, CR, LF and b, which become three characters. Counted afterwards, the final line feed
    // would be included.
    EXPECT_EQ(readTextFile(dir.filePath("dos.txt"), 4), QStringLiteral("a\nb"));
    EXPECT_EQ(readTextFile(dir.filePath("missing.txt")), QString());
}

TEST(ReadConvertibleText, GivesPlainTextOfWordAndRtfFiles)
{
    test::TempDir dir;
    // The word "draft" occurs only in the file name, so the first heading expected below must come
    // from there, ahead of the document's own chapter heading.
    ASSERT_TRUE(dir.write("draft.docx", exportDocx({{1, "Chapter", {}, "First line."}})));
    ASSERT_TRUE(dir.write("broken.docx", "not a zip"));
    ASSERT_TRUE(dir.write("letter.RTF", "{\\rtf1\\ansi Hi \\b there\\b0}"));
    ASSERT_TRUE(dir.write("notes.md", "# Title\r\n\r\nBody"));
    struct Case
    {
        const char* file;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"draft.docx", QStringLiteral("# draft\n\n# Chapter\n\nFirst line.")},
        {"letter.RTF", QStringLiteral("Hi there")},
        {"notes.md", QStringLiteral("# Title\n\nBody")},
        {"missing.md", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readConvertibleText(dir.filePath(QString::fromUtf8(c.file))).trimmed(),
                  c.expected)
            << c.file;
    // Pins only that the raw bytes of a damaged file are not passed on as its text; what is
    // returned instead is left open.
    EXPECT_FALSE(readConvertibleText(dir.filePath("broken.docx")).contains(QLatin1String("zip")));
}

bool writePdf(const QString& path, const QStringList& pages)
{
    QPdfWriter writer(path);
    // Declared after the writer so that it is destroyed first: a painter must not outlive the
    // device it paints on.
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < pages.size(); ++i) {
        // A new writer already stands on its first page, so breaks go only between entries. An
        // empty entry still gets its page, which is how a scan without text is imitated.
        if (i > 0)
            writer.newPage();
        if (!pages[i].isEmpty())
            painter.drawText(QPointF(100, 100), pages[i]);
    }
    return painter.end();
}

TEST(ExtractDocumentText, ReadsTextLayerAndTellsUnreadableFromScanned)
{
    test::TempDir dir;
    ASSERT_TRUE(writePdf(dir.filePath("text.pdf"), {"Harbour", "", "Lighthouse"}));
    ASSERT_TRUE(writePdf(dir.filePath("scan.pdf"), {"", ""}));
    ASSERT_TRUE(dir.write("fake.pdf", "not a pdf"));

    // Shared by the calls below, with the readable files first. Moved behind a failing call, the
    // isEmpty checks would also depend on the old message being cleared.
    QString error;
    EXPECT_EQ(extractDocumentText(dir.filePath("text.pdf"), &error),
              QStringLiteral("Harbour\n\nLighthouse"));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(pdfPageCount(dir.filePath("text.pdf")), 3);

    EXPECT_EQ(extractDocumentText(dir.filePath("scan.pdf"), &error), QString());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(pdfPageCount(dir.filePath("scan.pdf")), 2);

    EXPECT_EQ(extractDocumentText(dir.filePath("fake.pdf"), &error), QString());
    EXPECT_EQ(error, QStringLiteral("The PDF could not be opened: %1").arg(dir.filePath("fake.pdf")));
    EXPECT_EQ(pdfPageCount(dir.filePath("fake.pdf")), -1);

    // Sparse: it stands for a huge document without using the disk, and is refused on its
    // size before any of it is parsed.
    QFile huge(dir.filePath("huge.pdf"));
    // One byte over the limit is reported as 257 MB, so the size in the message is rounded up and
    // never reads as equal to the limit.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(kMaxPdfFileSize + 1));
    huge.close();
    EXPECT_EQ(extractDocumentText(dir.filePath("huge.pdf"), &error), QString());
    EXPECT_EQ(error, QStringLiteral("'%1' is 257 MB; PDF files larger than 256 MB are not read.")
                         .arg(dir.filePath("huge.pdf")));
    EXPECT_EQ(pdfPageCount(dir.filePath("huge.pdf")), -1);
}

} // namespace
} // namespace ks::app
