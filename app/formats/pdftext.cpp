/*
 * Reads a PDF's text page by page through Qt's PDF module, turning input down by file size before
 * it is parsed and by the running length of the text afterwards. readPdfPages hands its own
 * QPdfDocument to loadPdf first and passes a failure on unchanged, so a caller can still tell an
 * empty error from a message.
 */
#include "app/formats/pdftext.h"

#include "app/formats/importfolder.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>

namespace ks::app {

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

} // namespace

std::expected<void, QString> loadPdf(QPdfDocument& pdf, const QString& path)
{
    // A pipe or a device would be read for ever, and a huge file parsed at length.
    const QFileInfo info(path);
    if (!info.isFile())
        return std::unexpected(QString());
    if (info.size() > kMaxPdfFileSize)
        return std::unexpected(fileTooLargeMessage(path, info.size(), kMaxPdfFileSize,
                                                   QStringLiteral("PDF files")));
    if (pdf.load(path) != QPdfDocument::Error::None)
        return std::unexpected(QString());
    return {};
}

std::expected<QStringList, QString> readPdfPages(const QString& path)
{
    QPdfDocument pdf;
    if (auto loaded = loadPdf(pdf, path); !loaded)
        return std::unexpected(loaded.error());
    QStringList pages;
    qint64 total = 0;
    for (int page = 0; page < pdf.pageCount(); ++page) {
        pages.append(pdf.getAllText(page).text());
        // Counts UTF-16 units, not bytes. The check after each page stops the reading at the page
        // that passes the limit, and the pages gathered so far are dropped.
        total += pages.constLast().size();
        if (total > kMaxImportFileSize)
            return std::unexpected(
                QStringLiteral("'%1' holds more text than the %2 MB of a text file that is "
                               "read, so it was not read.")
                    .arg(path, QString::number(kMaxImportFileSize / kMegabyte)));
    }
    return pages;
}

} // namespace ks::app
