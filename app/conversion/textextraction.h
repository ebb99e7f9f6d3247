#pragma once
// Turning files into the plain text that the conversion's AI stages read: the text layer of
// a PDF, its page count, a text file with normalised line ends, and long text cut into
// chunks that fit one request.

#include <QString>
#include <QStringList>

#include <limits>

namespace ks::app {

// The text layer of every page of the PDF, trimmed, non-empty pages joined by a blank line.
// A PDF that cannot be loaded gives an empty string and sets error to "The PDF could not be
// opened: <path>", one too large or with too much text (readPdfPages) the message that says
// so; a PDF without a text layer gives an empty string and leaves error alone.
QString extractDocumentText(const QString& path, QString* error = nullptr);
// The page count, or -1 when the PDF cannot be loaded or is too large (loadPdf).
int pdfPageCount(const QString& path);
// The file decoded as UTF-8 with "\r\n" and "\r" turned into "\n"; empty when it cannot be
// opened. Reads at most maxBytes bytes, so a caller can keep a huge file out of memory.
QString readTextFile(const QString& path,
                     qint64 maxBytes = std::numeric_limits<qint64>::max());
// What reading a file could not take from it, in the words of the import that read it: why
// none of it was read, as a phrase about the file ("it is not a Word document (it is no ZIP
// archive)"), or what a reading that went through left out, one sentence each.
struct TextLoss
{
    QString refusal;
    QStringList omissions;
};

// The plain text of a text, Markdown, Word (.docx) or RTF file, chosen by suffix: a Word file
// gives its headings as "# title" lines and its paragraphs, an RTF file its text without
// control words, any other file readTextFile. Reads at most maxBytes of a text or RTF file;
// a Word package larger than 64 MiB gives an empty string. loss, when given, learns why a
// Word file gave nothing, or what of it was left out.
QString readConvertibleText(const QString& path,
                            qint64 maxBytes = std::numeric_limits<qint64>::max(),
                            TextLoss* loss = nullptr);
// The trimmed text cut at blank lines into chunks of at most maximum characters (below 1
// counts as 1): whole paragraphs joined by blank lines, a longer paragraph cut into pieces of
// exactly maximum characters. Empty for blank text.
QStringList chunkText(const QString& text, int maximum);

} // namespace ks::app
