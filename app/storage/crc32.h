#pragma once
// CRC-32 as ZIP stores it (reflected polynomial 0xEDB88320, initial value and final
// complement 0xFFFFFFFF).

#include <QByteArrayView>

#include <cstdint>

namespace ks::app {

// The CRC-32 of the bytes. Passing the CRC of earlier bytes as `previous` continues it, so
// crc32(b, crc32(a)) equals the CRC of a followed by b. Empty data keeps `previous` (0 for
// nothing at all).
std::uint32_t crc32(QByteArrayView data, std::uint32_t previous = 0);

} // namespace ks::app
