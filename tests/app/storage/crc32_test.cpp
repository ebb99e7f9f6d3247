#include "app/storage/crc32.h"

#include "ziptestsupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using ks::app::crc32;

TEST(Crc32, KnownValues)
{
    struct Row
    {
        const char* label;
        QByteArray data;
        std::uint32_t expected;
    };
    const Row rows[] = {
        {"empty", QByteArray(), 0},
        {"abc", QByteArray("abc"), 0x352441C2},
        {"check string", QByteArray("123456789"), 0xCBF43926},
        {"one zero byte", QByteArray(1, '\0'), 0xD202EF8D},
    };
    for (const Row& row : rows)
        EXPECT_EQ(crc32(row.data), row.expected) << row.label;
}

// Every length and alignment around the eight-byte steps, and continuing a CRC in pieces,
// must agree with zlib.
TEST(Crc32, AgreesWithZlibForAnyLengthAndSplit)
{
    std::mt19937 random(5);
    QByteArray data(300, Qt::Uninitialized);
    for (char& c : data)
        c = char(random());
    for (qsizetype start = 0; start < 9; ++start) {
        for (qsizetype length = 0; length + start <= data.size(); length += 7) {
            const QByteArray piece = data.mid(start, length);
            ASSERT_EQ(crc32(piece), ks::test::zlibCrc(piece)) << start << " " << length;
            const qsizetype split = length / 3;
            ASSERT_EQ(crc32(piece.mid(split), crc32(piece.left(split))), crc32(piece));
        }
    }
}

} // namespace
