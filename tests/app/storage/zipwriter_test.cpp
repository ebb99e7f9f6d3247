#include "app/storage/zipwriter.h"

#include "app/storage/zipreader.h"
#include "support/tempproject.h"
#include "ziptestsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using ks::app::writeZip;
using ks::app::ZipEntry;
using ks::app::ZipWriter;

std::uint16_t read16(const QByteArray& data, qsizetype at)
{
    return std::uint16_t(static_cast<unsigned char>(data[at])
                         | static_cast<unsigned char>(data[at + 1]) << 8);
}

QByteArray written(const std::vector<ZipEntry>& entries)
{
    const auto archive = writeZip(entries);
    EXPECT_TRUE(archive.has_value());
    return archive.value_or(QByteArray());
}

// A source of zero bytes that claims a size without holding it.
class ZeroDevice : public QIODevice
{
public:
    explicit ZeroDevice(qint64 size)
        : size_(size)
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return size_; }
    qint64 reads = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, size_ - pos());
        std::fill_n(data, count, '\0');
        ++reads;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 size_;
};

TEST(ZipWriter, WritesTheExactLayout)
{
    const QByteArray expected = QByteArray::fromHex(
        // local header: version 20, flags 0, stored, time 0, date 1980-01-01, CRC, sizes
        "504b0304" "1400" "0000" "0000" "0000" "2100" "c2412435" "03000000" "03000000"
        "0500" "0000" "612e747874" "616263"
        // central header: made by 0x14 0x00, then the same fields, offset 0
        "504b0102" "1400" "1400" "0000" "0000" "0000" "2100" "c2412435" "03000000"
        "03000000" "0500" "0000" "0000" "0000" "0000" "00000000" "00000000" "612e747874"
        // end record: one entry, directory of 51 bytes at offset 38, no comment
        "504b0506" "0000" "0000" "0100" "0100" "33000000" "26000000" "0000");
    EXPECT_EQ(written({{QStringLiteral("a.txt"), QByteArray("abc")}}).toHex(), expected.toHex());
}

TEST(ZipWriter, EdgeCasesOfTheLayout)
{
    struct Row
    {
        const char* label;
        std::vector<ZipEntry> entries;
        QStringList names;
        std::vector<std::uint16_t> flags;
    };
    const QString longName(70000, u'n');
    // 65,534 ASCII bytes, then a two-byte character cut in half.
    const QString cutInCharacter = QString(65534, u'x') + QStringLiteral("\u00e9");
    const Row rows[] = {
        {"no entries", {}, {}, {}},
        {"empty data", {{"empty", {}}, {"next", "1"}}, {"empty", "next"}, {0, 0}},
        {"duplicate names are both kept", {{"a", "1"}, {"a", "2"}}, {"a", "a"}, {0, 0}},
        {"a long name is cut at 65535 bytes", {{longName, "x"}}, {longName.left(65535)}, {0}},
        {"a name that is not ASCII is flagged as UTF-8",
         {{QStringLiteral("objects/Café.json"), "{}"}, {"plain.json", "{}"}},
         {QStringLiteral("objects/Café.json"), "plain.json"}, {0x0800, 0}},
        {"a cut inside a character",
         {{cutInCharacter, "x"}},
         {QString::fromUtf8(cutInCharacter.toUtf8().left(65535))}, {0x0800}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const QByteArray archive = written(row.entries);
        const ks::app::ZipReader reader(archive);
        ASSERT_TRUE(reader.isValid());
        EXPECT_TRUE(reader.isComplete());
        EXPECT_EQ(reader.names(), row.names);
        // Both headers of each member carry the same flags and name length.
        qsizetype central = archive.size() - 22;
        central = qsizetype(read16(archive, central + 16))
            | qsizetype(read16(archive, central + 18)) << 16;
        for (std::size_t i = 0; i < row.flags.size(); ++i) {
            const qsizetype local = qsizetype(read16(archive, central + 42))
                                    | qsizetype(read16(archive, central + 44)) << 16;
            EXPECT_EQ(read16(archive, central + 8), row.flags[i]);
            EXPECT_EQ(read16(archive, local + 6), row.flags[i]);
            EXPECT_EQ(read16(archive, local + 26), read16(archive, central + 28));
            EXPECT_LE(read16(archive, central + 28), 65535);
            central += 46 + read16(archive, central + 28);
        }
        for (std::size_t i = 0; i < row.entries.size(); ++i) {
            // The last of equal names wins when reading.
            if (i + 1 < row.entries.size() && row.entries[i + 1].name == row.entries[i].name)
                continue;
            EXPECT_EQ(reader.fileData(row.names[qsizetype(i)]), row.entries[i].data);
        }
    }
    const QByteArray empty = written({});
    EXPECT_EQ(empty, QByteArray::fromHex("504b0506") + QByteArray(18, '\0'));
}

TEST(ZipWriter, StreamingAndInMemoryGiveTheSameBytesEveryTime)
{
    const std::vector<ZipEntry> entries = {{"project.json", "{\n}\n"},
                                           {"assets/picture.png", QByteArray(5000, '\x89')},
                                           {"objects/empty.json", {}},
                                           {QStringLiteral("objects/Zoë.md"), "# Zoë\r\n"}};
    const QByteArray first = written(entries);
    EXPECT_EQ(written(entries), first);

    QByteArray streamed;
    QBuffer buffer(&streamed);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i % 2 == 0) {
            ASSERT_EQ(writer.addData(entries[i].name, entries[i].data), ZipWriter::Status::Ok);
        } else {
            QByteArray copy = entries[i].data;
            QBuffer source(&copy);
            source.open(QIODevice::ReadOnly);
            ASSERT_EQ(writer.addFile(entries[i].name, source), ZipWriter::Status::Ok);
        }
    }
    ASSERT_EQ(writer.finish(), ZipWriter::Status::Ok);
    EXPECT_EQ(streamed, first);
}

TEST(ZipWriter, RefusesWhatTheFormatCannotHold)
{
    std::vector<ZipEntry> entries(65535);
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].name = QStringLiteral("f%1").arg(i);
    const auto most = writeZip(entries);
    ASSERT_TRUE(most.has_value());
    EXPECT_EQ(ks::app::ZipReader(*most).names().size(), 65535);

    entries.push_back({"one too many", {}});
    EXPECT_EQ(writeZip(entries).error(),
              QStringLiteral("The project is too large for a single file"));

    // A member that would take the archive past 4 GiB is refused before it is read.
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer);
    ASSERT_EQ(writer.addData("small", "x"), ZipWriter::Status::Ok);
    ZeroDevice huge(0xFFFFFFFFll);
    EXPECT_EQ(writer.addFile("huge", huge), ZipWriter::Status::TooLarge);
    EXPECT_EQ(huge.reads, 0);
    EXPECT_EQ(writer.finish(), ZipWriter::Status::TooLarge);
}

TEST(ZipWriter, OtherToolsAcceptTheArchive)
{
    ks::test::TempDir dir;
    const std::vector<ZipEntry> entries = {{"assets/image.png", QByteArray(70000, '\x01')},
                                           {"objects/a.json", "{\"a\": 1}\n"},
                                           {QStringLiteral("objects/Café.md"), "text"},
                                           {"project.json", "{}\n"},
                                           {"zero.txt", {}}};
    ASSERT_TRUE(dir.write("project.kestrine", written(entries)));
    const QString archive = dir.filePath("project.kestrine");

    const auto test = ks::test::runTool("unzip", {"-t", archive});
    if (!test)
        GTEST_SKIP() << "unzip is not installed";
    EXPECT_EQ(test->exitCode, 0) << test->output.toStdString();
    const auto info = ks::test::runTool("zipinfo", {"-v", archive});
    ASSERT_TRUE(info);
    EXPECT_EQ(info->exitCode, 0) << info->output.toStdString();
    EXPECT_FALSE(info->output.contains("warning")) << info->output.toStdString();
    // Names are listed in archive order. Info-ZIP on Linux reads names of archives made on
    // an MS-DOS host in the OEM code page whatever the UTF-8 flag says, so only the ASCII
    // names are compared (and unpacked) here; the flag itself is checked above.
    const auto isAscii = [](const QString& name) {
        return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    const auto names = ks::test::runTool("zipinfo", {"-1", archive});
    ASSERT_TRUE(names);
    const QStringList listed = QString::fromUtf8(names->output).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), qsizetype(entries.size()));
    QStringList asciiNames;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (isAscii(entries[i].name)) {
            EXPECT_EQ(listed[qsizetype(i)], entries[i].name);
            asciiNames.append(entries[i].name);
        }
    }

    const auto unpacked = ks::test::runTool(
        "unzip", QStringList{"-q", archive} + asciiNames + QStringList{"-d", dir.filePath("out")});
    ASSERT_TRUE(unpacked);
    ASSERT_EQ(unpacked->exitCode, 0) << unpacked->output.toStdString();
    for (const ZipEntry& entry : entries) {
        if (isAscii(entry.name)) {
            EXPECT_EQ(dir.read("out/" + entry.name), entry.data) << entry.name.toStdString();
        }
    }
}

TEST(ZipWriter, SafeRelativePaths)
{
    struct Row
    {
        const char* path;
        bool safe;
    };
    const Row rows[] = {
        {"", false},          {"C:/x", false},     {"C:x", false},   {"a/b:c", true},
        {"/x", false},        {"\\x", false},      {"a/../b", false}, {"a\\..\\b", false},
        {"..", false},        {"./a", true},       {"a//b", true},    {"..a", true},
        {"images/p.png", true}, {"a:b/c", false},  {"a\\b:c", true},  {"x/..", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ks::app::isSafeRelativePath(QString::fromUtf8(row.path)), row.safe) << row.path;
}

} // namespace
