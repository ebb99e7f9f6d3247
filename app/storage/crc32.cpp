#include "app/storage/crc32.h"

#include <array>

namespace ks::app {

namespace {

// Slicing by eight: table k gives the CRC contribution of a byte followed by k zero bytes,
// so eight input bytes are folded in with eight look-ups instead of eight dependent steps.
constexpr int kSlices = 8;
using CrcTables = std::array<std::array<std::uint32_t, 256>, kSlices>;

constexpr CrcTables makeTables()
{
    CrcTables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < kSlices; ++k)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr CrcTables kTables = makeTables();

std::uint32_t load32(const unsigned char* p)
{
    // Little-endian assembly; the compiler turns it into one load on x86.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
           | std::uint32_t(p[3]) << 24;
}

} // namespace

std::uint32_t crc32(QByteArrayView data, std::uint32_t previous)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    qsizetype left = data.size();
    std::uint32_t c = ~previous;
    while (left >= kSlices) {
        const std::uint32_t low = load32(p) ^ c;
        const std::uint32_t high = load32(p + 4);
        c = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF]
            ^ kTables[5][(low >> 16) & 0xFF] ^ kTables[4][low >> 24]
            ^ kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF]
            ^ kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
        p += kSlices;
        left -= kSlices;
    }
    while (left-- > 0)
        c = kTables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

} // namespace ks::app
