/*
 * Reads PDF, Word, RTF and plain text files into strings and cuts long text into pieces for a
 * request. PDFs have their own entry point; the other formats are told apart by suffix, with Word
 * going through the importer and the rest through the plain file reader. Failures come back as
 * empty text, with the reason in an optional out parameter where one is offered. Blank lines
 * matter throughout: pages and documents are joined by them, and the chunker splits at them.
 */
#include "app/conversion/textextraction.h"

#include "app/formats/docximport.h"
#include "app/formats/pdftext.h"
#include "app/formats/rtftext.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>

namespace ks::app {

namespace {

// Rounds up so that a file just over a limit does not appear to equal it: 64 MiB gives "64", one
// byte more gives "65".
QString megabytesRoundedUp(qint64 bytes)
{
    constexpr qint64 megabyte = 1024 * 1024;
    return QString::number((bytes + megabyte - 1) / megabyte);
}

} // namespace

QString extractDocumentText(const QString& path, QString* error)
{
    const auto read = readPdfPages(path);
    if (!read) {
        // The reader's own message wins; the general one with the path fills in when it has none.
        if (error)
            *error = read.error().isEmpty()
                         ? QStringLiteral("The PDF could not be opened: %1").arg(path)
                         : read.error();
        return {};
    }
    QStringList pages;
    for (const QString& page : *read) {
        const QString text = page.trimmed();
        if (!text.isEmpty())
            pages.append(text);
    }
    return pages.join(QStringLiteral("\n\n"));
}

int pdfPageCount(const QString& path)
{
    QPdfDocument pdf;
    if (!loadPdf(pdf, path))
        return -1;
    return pdf.pageCount();
}

QString readTextFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A limit below the file size reads just that many bytes, and a negative limit counts as 0.
    const QByteArray bytes = maxBytes >= file.size() ? file.readAll()
                                                     : file.read(qMax<qint64>(0, maxBytes));
    QString text = QString::fromUtf8(bytes);
    // The pair has to be replaced first. Were the lone "\r" handled before it, "\r\n" would become
    // two line feeds, and chunkText would see a blank line after each line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString readConvertibleText(const QString& path, qint64 maxBytes, TextLoss* loss)
{
    // A Word file is a ZIP package that is unpacked in memory.
    constexpr qint64 maxDocxBytes = 64 * 1024 * 1024;
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("docx")) {
        // A missing path or a folder returns here without touching loss.
        if (!info.isFile())
            return {};
        // The size is checked before the import, as unpacking happens in memory. maxBytes plays no
        // part for Word files, which are read whole or not at all.
        if (info.size() > maxDocxBytes) {
            if (loss)
                loss->refusal = QStringLiteral("it is %1 MB, and Word documents larger than %2 MB "
                                               "are not read")
                                    .arg(megabytesRoundedUp(info.size()),
                                         megabytesRoundedUp(maxDocxBytes));
            return {};
        }
        ImportedManuscript imported = importDocx(path);
        if (loss) {
            loss->refusal = imported.refusal;
            loss->omissions = imported.omissions;
        }
        QStringList pieces;
        for (const auto& document : imported.documents) {
            QString text = document->body();
            if (!document->title().isEmpty())
                text.prepend(QStringLiteral("# %1\n\n").arg(document->title()));
            // Trimming comes after the heading is added, so a document with a title but no body
            // still contributes its heading line.
            text = text.trimmed();
            if (!text.isEmpty())
                pieces.append(text);
        }
        return pieces.join(QStringLiteral("\n\n"));
    }
    const QString text = readTextFile(path, maxBytes);
    // maxBytes has already been applied to the raw RTF, control words included, so the plain text
    // is usually shorter than the limit.
    if (suffix == QLatin1String("rtf"))
        return rtfToPlainText(text);
    return text;
}

QStringList chunkText(const QString& text, int maximum)
{
    // The minimum of 1 also keeps the cutting loop below advancing, as limit is its step.
    const qsizetype limit = qMax(1, maximum);
    QStringList chunks;
    const auto emit = [&chunks](const QString& piece) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            chunks.append(trimmed);
    };
    const QString all = text.trimmed();
    if (all.isEmpty())
        return chunks;

    QString current;
    for (const QString& raw : all.split(QStringLiteral("\n\n"))) {
        const QString paragraph = raw.trimmed();
        if (paragraph.isEmpty())
            continue;
        if (paragraph.size() <= limit) {
            // The 2 is the length of the blank line that would join the two. With a limit of 10,
            // paragraphs of 4 and 4 characters make exactly 10 and share a chunk; 4 and 5 make 11,
            // so the second starts a new one.
            if (!current.isEmpty() && current.size() + 2 + paragraph.size() > limit) {
                emit(current);
                current.clear();
            }
            if (!current.isEmpty())
                current += QStringLiteral("\n\n");
            current += paragraph;
            continue;
        }
        // Collected paragraphs go out before the long one is cut, or the chunks would leave the
        // order of the text.
        if (!current.isEmpty()) {
            emit(current);
            current.clear();
        }
        // With a limit of 4, "abcdefghij" gives "abcd", "efgh" and "ij". The short remainder is a
        // chunk of its own and is not joined to the next paragraph.
        for (qsizetype at = 0; at < paragraph.size(); at += limit)
            emit(paragraph.mid(at, limit));
    }
    if (!current.isEmpty())
        emit(current);
    return chunks;
}

} // namespace ks::app
