#include "app/storage/mappedfile.h"

#include "support/tempproject.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ks::app {
namespace {

// Every kind of path a reader may be handed: only regular files within the limit are read,
// small ones into memory and large ones through a mapping, both giving the file's bytes.
TEST(MappedFile, ReadsRegularFilesWithinTheLimitOnly)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("small.bin", "small file"));
    ASSERT_TRUE(dir.write("empty.bin", {}));
    ASSERT_TRUE(dir.write("folder/x", "x"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    QByteArray large(MappedFile::kMapAbove + 3, 'L');
    large.replace(large.size() - 4, 4, "tail");
    ASSERT_TRUE(dir.write("large.bin", large));

    constexpr qint64 limit = 2 * MappedFile::kMapAbove;
    struct Row
    {
        const char* name;
        MappedFile::Status status;
        qint64 size;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"small.bin", MappedFile::Status::Ok, 10, "small file"},
        {"empty.bin", MappedFile::Status::Ok, 0, {}},
        {"large.bin", MappedFile::Status::Ok, large.size(), large},
        {"folder", MappedFile::Status::NotRegular, -2, {}},
        {"pipe", MappedFile::Status::NotRegular, 0, {}},
        {"missing", MappedFile::Status::Unreadable, -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MappedFile file(dir.filePath(row.name), limit);
        EXPECT_EQ(file.status(), row.status);
        if (row.size != -2) {
            EXPECT_EQ(file.fileSize(), row.size);
        }
        EXPECT_TRUE(file.bytes() == row.bytes);
    }

    // One byte past the limit is refused before anything is read.
    const MappedFile tooLarge(dir.filePath("large.bin"), large.size() - 1);
    EXPECT_EQ(tooLarge.status(), MappedFile::Status::TooLarge);
    EXPECT_EQ(tooLarge.fileSize(), large.size());
    EXPECT_TRUE(tooLarge.bytes().isEmpty());
}

} // namespace
} // namespace ks::app
