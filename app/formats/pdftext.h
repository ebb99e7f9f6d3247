#pragma once
// The text layer of a PDF, read within bounds that keep a huge document out of memory.

#include <QString>
#include <QStringList>

#include <expected>

class QPdfDocument;

namespace ks::app {

// The largest PDF that is opened for its text: far beyond a manuscript, even an illustrated
// one.
inline constexpr qint64 kMaxPdfFileSize = 256 * 1024 * 1024;

// Loads the PDF into the document when it is a regular file of at most kMaxPdfFileSize
// bytes. An error when it is not: empty when the file is missing, no regular file or no
// PDF; a message naming the path when it is too large.
std::expected<void, QString> loadPdf(QPdfDocument& pdf, const QString& path);

// The text layer of each page in page order, as the PDF gives it (untrimmed, empty for a page
// without text). An error as loadPdf gives it, or a message naming the path when the text
// would be larger than a text file that is read (kMaxImportFileSize).
std::expected<QStringList, QString> readPdfPages(const QString& path);

} // namespace ks::app
