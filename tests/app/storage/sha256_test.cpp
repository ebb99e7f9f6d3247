/*
 * Checks Sha256 against Qt's own SHA-256. Each case is hashed twice, once from memory in pieces
 * cut at chosen offsets and once from a QBuffer, and both digests must equal Qt's, so the way the
 * bytes are fed may not change the result.
 */
#include "app/storage/sha256.h"

#include "support/qtprinters.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// The digest the project file's identity was always taken with, whichever library takes it.
QByteArray expected(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

TEST(Sha256Test, TheSameDigestAsQtsForBytesGivenInAnyPieces)
{
    // 17 bytes past 3 MiB, so the length is no multiple of SHA-256's 64-byte block and the last
    // block is partial.
    QByteArray large(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 131 + i / 7) & 0xFF);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::vector<qsizetype> cuts; // where the pieces end
    };
    const std::vector<Case> cases{
        {"empty", QByteArray(), {}},
        {"the standard's example", "abc", {3}},
        {"one block less a byte, in two pieces", QByteArray(63, 'x'), {1, 63}},
        {"a large file cut inside blocks", large, {5, 64, 1000, 1024 * 1024 + 3, large.size()}},
        {"a large file at once", large, {large.size()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sha256 hash;
        qsizetype from = 0;
        // Cuts are running end offsets, not lengths: {1, 63} feeds 1 byte and then 62. The last
        // cut must equal the size, or the tail would go unhashed.
        for (const qsizetype cut : c.cuts) {
            hash.addData(QByteArrayView(c.bytes).sliced(from, cut - from));
            from = cut;
        }
        EXPECT_EQ(hash.result().toHex(), expected(c.bytes).toHex());

        QByteArray copy = c.bytes;
        QBuffer device(&copy);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        Sha256 read;
        ASSERT_TRUE(read.addData(device));
        EXPECT_EQ(read.result().toHex(), expected(c.bytes).toHex());
    }
}

} // namespace
} // namespace ks::app
