#pragma once
// The program's own DEFLATE decoder (RFC 1951), for ZIP members and DOCX parts.

#include <QByteArray>
#include <QByteArrayView>

namespace ks::app {

// Decodes raw DEFLATE data (no zlib or gzip wrapper). There is no error result: damaged or
// truncated data, or a reserved block type, gives the bytes decoded before the fault, and
// the output stops silently at maxOutput bytes. Callers that must tell good data from bad
// compare the result with a size and a checksum they trust (see ZipReader::fileData).
QByteArray inflate(QByteArrayView data, int maxOutput);

} // namespace ks::app
