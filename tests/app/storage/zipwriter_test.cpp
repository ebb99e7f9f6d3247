/*
 * Checks the ZIP writer from two sides: the archive's bytes are read at fixed offsets, and its
 * members are read back through ZipReader and, where installed, unzip, zipinfo and Python. Members
 * go in whole through addData or from a device through addFile, and finish then writes the central
 * directory and end records, so an archive is examined after finish has returned. The
 * little-endian readers below work on the finished bytes, while a device of zero bytes stands in
 * for sources of known and unknown size. Tests that need an outside program are skipped from that
 * point on when unzip is not found.
 */
#include "app/storage/zipwriter.h"

#include "app/storage/zipreader.h"
#include "support/tempproject.h"
#include "ziptestsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using ks::app::writeZip;
using ks::app::ZipEntry;
using ks::app::ZipWriter;

// Little-endian, low byte first: the bytes 21 00 give 0x0021. The casts matter where char is
// signed, since a byte such as 0x89 would otherwise widen to a negative int and set all the high
// bits. There is no bounds check, so both at and at + 1 must lie inside the data.
std::uint16_t read16(const QByteArray& data, qsizetype at)
{
    return std::uint16_t(static_cast<unsigned char>(data[at])
                         | static_cast<unsigned char>(data[at + 1]) << 8);
}

std::uint32_t read32(const QByteArray& data, qsizetype at)
{
    // The upper half is widened before the shift: a uint16_t is promoted to int, and 0xFFFF << 16
    // does not fit a 32-bit int.
    return std::uint32_t(read16(data, at)) | std::uint32_t(read16(data, at + 2)) << 16;
}

std::uint64_t read64(const QByteArray& data, qsizetype at)
{
    // Widened first here too, as shifting a 32-bit value by 32 is undefined.
    return std::uint64_t(read32(data, at)) | std::uint64_t(read32(data, at + 4)) << 32;
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
// used in a function that returns one. A failed write therefore comes back as an empty archive,
// and the calling test goes on with it.
QByteArray written(const std::vector<ZipEntry>& entries)
{
    const auto archive = writeZip(entries);
    EXPECT_TRUE(archive.has_value());
    return archive.value_or(QByteArray());
}

// A source of zero bytes that claims a size without holding it; a sequential one (a pipe, a
// socket) tells no size at all.
class ZeroDevice : public QIODevice
{
public:
    explicit ZeroDevice(qint64 size, bool sequential = false)
        : size_(size)
        , sequential_(sequential)
    {
        // Unbuffered, so QIODevice does not read ahead on its own and the reads counter follows
        // what the writer asks for. Both members are set before the body runs, so the virtual
        // functions already give the right answers here.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return sequential_; }
    // A sequential source answers 0 however much it will deliver, so a writer that trusted this
    // number would store an empty member.
    qint64 size() const override { return sequential_ ? 0 : size_; }
    qint64 reads = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Never more than what is left: asked for 4096 bytes, a source of 3000 gives 3000 and then
        // 0 on the next call. The position comes from given_ alone, so seeking does not rewind the
        // source.
        const qint64 count = std::min(maxSize, size_ - given_);
        std::fill_n(data, count, '\0');
        given_ += count;
        // Counts calls, not bytes, including calls that deliver nothing. The limit test uses it to
        // tell a refusal before reading from one made while reading.
        ++reads;
        return count;
    }
    // QIODevice leaves this pure virtual, so it has to exist even in a source; -1 reports an
    // error.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 size_;
    bool sequential_;
    qint64 given_ = 0;
};

TEST(ZipWriter, WritesTheExactLayout)
{
    // The numbers in the end record follow from the parts: a local header of 30 bytes, 5 of name
    // and 3 of data put the directory at 38 (0x26), and a central header of 46 bytes plus the name
    // makes it 51 long (0x33). The date 0x0021 is day 1, month 1 << 5 and year 0 counted from
    // 1980; being fixed, it keeps the output independent of the clock.
    const QByteArray expected = QByteArray::fromHex(
        // local header: version 20, flags 0, stored, time 0, date 1980-01-01, CRC, sizes
        "504b0304" "1400" "0000" "0000" "0000" "2100" "c2412435" "03000000" "03000000"
        "0500" "0000" "612e747874" "616263"
        // central header: made by 0x14 0x00, then the same fields, offset 0
        "504b0102" "1400" "1400" "0000" "0000" "0000" "2100" "c2412435" "03000000"
        "03000000" "0500" "0000" "0000" "0000" "0000" "00000000" "00000000" "612e747874"
        // end record: one entry, directory of 51 bytes at offset 38, no comment
        "504b0506" "0000" "0000" "0100" "0100" "33000000" "26000000" "0000");
    // Compared as hex so that a mismatch is printed in the same form as the expected text.
    EXPECT_EQ(written({{QStringLiteral("a.txt"), QByteArray("abc")}}).toHex(), expected.toHex());
}

TEST(ZipWriter, EdgeCasesOfTheLayout)
{
    // names is what the reader should list, which differs from the names in entries when one was
    // cut. flags has one value per member, in directory order, and its length decides how many
    // headers are walked.
    struct Row
    {
        const char* label;
        std::vector<ZipEntry> entries;
        QStringList names;
        std::vector<std::uint16_t> flags;
    };
    // The name length is a 16-bit field, so 65,535 bytes is the longest name a header can
    // describe.
    const QString longName(70000, u'n');
    // 65,534 ASCII bytes, then a two-byte character cut in half.
    const QString cutInCharacter = QString(65534, u'x') + QStringLiteral("\u00e9");
    // In the last row the 65,535 bytes kept end with the first byte of the two-byte character. The
    // expected name is decoded from those same bytes, so it holds whatever fromUtf8 makes of the
    // broken end. Flag 0x0800 is bit 11, which marks a name as UTF-8.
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
        // Stops the test on a bad archive, since the offsets below are taken from its bytes
        // unchecked.
        ASSERT_TRUE(reader.isValid());
        EXPECT_TRUE(reader.isComplete());
        EXPECT_EQ(reader.names(), row.names);
        // Both headers of each member carry the same flags and name length.
        qsizetype central = archive.size() - 22;
        // Until here central is the position of the end record, which is 22 bytes long without a
        // comment; now it becomes the directory offset stored at byte 16 of that record. For the
        // one-member archive of the layout test that is 111 - 22 = 89, with the offset 38 read at
        // 105.
        central = qsizetype(read16(archive, central + 16))
            | qsizetype(read16(archive, central + 18)) << 16;
        for (std::size_t i = 0; i < row.flags.size(); ++i) {
            const qsizetype local = qsizetype(read16(archive, central + 42))
                                    | qsizetype(read16(archive, central + 44)) << 16;
            EXPECT_EQ(read16(archive, central + 8), row.flags[i]);
            EXPECT_EQ(read16(archive, local + 6), row.flags[i]);
            EXPECT_EQ(read16(archive, local + 26), read16(archive, central + 28));
            EXPECT_LE(read16(archive, central + 28), 65535);
            // A central header is 46 bytes plus its variable parts. Adding the name length alone
            // is enough because these members have no extra field and no comment; with either, the
            // walk would land in the middle of a record.
            central += 46 + read16(archive, central + 28);
        }
        for (std::size_t i = 0; i < row.entries.size(); ++i) {
            // The last of equal names wins when reading.
            if (i + 1 < row.entries.size() && row.entries[i + 1].name == row.entries[i].name)
                continue;
            // Looked up by the expected name, not the one passed in, because a name that was cut
            // is stored in its short form. The check for equal names above compares neighbours, so
            // a row with duplicates must keep them next to each other.
            EXPECT_EQ(reader.fileData(row.names[qsizetype(i)]), row.entries[i].data);
        }
    }
    const QByteArray empty = written({});
    // With no members the archive is the bare end record: 4 bytes of signature and 18 zero bytes
    // for its counts, size, offset and comment length.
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
        // Members 0 and 2 go in from memory, 1 and 3 from a device. The bytes can match because a
        // QBuffer knows its size; a sequential source would get ZIP64 fields and a longer local
        // header.
        if (i % 2 == 0) {
            ASSERT_EQ(writer.addData(entries[i].name, entries[i].data), ZipWriter::Status::Ok);
        } else {
            // QBuffer takes a pointer to a QByteArray it may change, and the entries are const.
            QByteArray copy = entries[i].data;
            QBuffer source(&copy);
            source.open(QIODevice::ReadOnly);
            ASSERT_EQ(writer.addFile(entries[i].name, source), ZipWriter::Status::Ok);
        }
    }
    ASSERT_EQ(writer.finish(), ZipWriter::Status::Ok);
    EXPECT_EQ(streamed, first);
}

// Only the member count needs ZIP64 records here: up to 65,535 members the archive is the
// classic one (its count field may hold 0xFFFF), beyond that the count is in a ZIP64 end record
// found through its locator.
TEST(ZipWriter, WritesAZip64EndRecordForMoreThan65535Members)
{
    // One count on each side of the border: 65,535 is the last that fits the 16-bit field.
    for (const std::size_t count : {std::size_t(65535), std::size_t(70000)}) {
        SCOPED_TRACE(count);
        std::vector<ZipEntry> entries(count);
        for (std::size_t i = 0; i < count; ++i) {
            entries[i].name = QStringLiteral("f%1").arg(i);
            entries[i].data = QByteArray::number(qulonglong(i));
        }
        const QByteArray archive = written(entries);
        const qsizetype end = archive.size() - 22;
        ASSERT_EQ(read32(archive, end), 0x06054B50u);
        // Holds for both counts, but with two meanings: the true number for 65,535 members, the
        // marker that sends a reader to the ZIP64 record for 70,000.
        EXPECT_EQ(read16(archive, end + 10), 0xFFFF);
        const bool zip64 = count > 0xFFFF;
        // The locator is 20 bytes long and sits directly before the end record. In the classic
        // archive the same position falls inside the last central headers, so the signature must
        // not appear there.
        EXPECT_EQ(read32(archive, end - 20) == 0x07064B50u, zip64);
        if (zip64) {
            // The record's offset is at byte 8 of the locator, thus end - 20 + 8.
            const auto record = qsizetype(read64(archive, end - 12));
            ASSERT_EQ(read32(archive, record), 0x06064B50u);
            EXPECT_EQ(read64(archive, record + 24), count);
            EXPECT_EQ(read64(archive, record + 32), count);
            // The directory ends where the record begins.
            EXPECT_EQ(read64(archive, record + 48) + read64(archive, record + 40),
                      std::uint64_t(record));
            // Size and offset of the directory still fit 32 bits, so the classic fields keep the
            // real values and agree with the 64-bit ones; the markers are limited to the counts.
            EXPECT_EQ(read32(archive, end + 12), read64(archive, record + 40));
            EXPECT_EQ(read32(archive, end + 16), read64(archive, record + 48));
        }
        const ks::app::ZipReader reader(archive);
        ASSERT_TRUE(reader.isComplete());
        ASSERT_EQ(reader.names().size(), qsizetype(count));
        for (const ZipEntry& entry : entries)
            ASSERT_EQ(reader.fileData(entry.name), entry.data) << entry.name.toStdString();
    }
}

// A streamed member whose size is not known up front gets room for 64-bit sizes in its local
// header; both headers then carry them in their ZIP64 fields.
TEST(ZipWriter, StreamedMemberOfUnknownSizeKeepsItsSizesInZip64Fields)
{
    QByteArray archive;
    QBuffer buffer(&archive);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer);
    ZeroDevice pipe(3000, true);
    ASSERT_EQ(writer.addFile("piped", pipe), ZipWriter::Status::Ok);
    ASSERT_EQ(writer.addData("after", "text"), ZipWriter::Status::Ok);
    ASSERT_EQ(writer.finish(), ZipWriter::Status::Ok);

    // The offsets below rest on "piped" being 5 bytes long: the extra field starts at 30 + 5 = 35
    // with its id and length, and its two 64-bit sizes follow at 39 and 47. Another name would
    // move everything from 35 on.
    EXPECT_EQ(read16(archive, 4), 45);
    EXPECT_EQ(read32(archive, 18), 0xFFFFFFFFu);
    EXPECT_EQ(read32(archive, 22), 0xFFFFFFFFu);
    EXPECT_EQ(read16(archive, 28), 20);
    EXPECT_EQ(read16(archive, 35), 1);
    EXPECT_EQ(read16(archive, 37), 16);
    EXPECT_EQ(read64(archive, 39), 3000u);
    EXPECT_EQ(read64(archive, 47), 3000u);
    // The directory offset is at byte 16 of the 22-byte end record, 6 bytes from the end. In the
    // central header the extra field comes after 46 + 5 bytes and its first size 4 bytes later;
    // the next member's header begins after 46 + 5 + 20.
    const auto central = qsizetype(read32(archive, archive.size() - 6));
    EXPECT_EQ(read16(archive, central + 6), 45);
    EXPECT_EQ(read32(archive, central + 20), 0xFFFFFFFFu);
    EXPECT_EQ(read16(archive, central + 30), 20);
    EXPECT_EQ(read64(archive, central + 46 + 5 + 4), 3000u);
    // The member after it is classic again.
    EXPECT_EQ(read16(archive, central + 46 + 5 + 20 + 6), 20);

    const ks::app::ZipReader reader(archive);
    ASSERT_TRUE(reader.isComplete());
    EXPECT_EQ(reader.fileData("piped"), QByteArray(3000, '\0'));
    EXPECT_EQ(reader.fileData("after"), QByteArray("text"));
}

// The caller's limit on the members' data: a file whose size says it would pass it is refused
// before it is read, one of unknown size as soon as it does.
TEST(ZipWriter, RefusesDataPastTheCallersLimit)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer, 10);
    ASSERT_EQ(writer.addData("six", "123456"), ZipWriter::Status::Ok);
    ZeroDevice four(4);
    // 6 + 4 is exactly 10: reaching the limit is allowed, passing it is not.
    ASSERT_EQ(writer.addFile("four", four), ZipWriter::Status::Ok);
    ZeroDevice one(1);
    EXPECT_EQ(writer.addFile("one", one), ZipWriter::Status::TooLarge);
    EXPECT_EQ(one.reads, 0);
    // An empty member adds no data, yet it is refused: after the first failure the writer keeps
    // its status, and finish reports it as well.
    EXPECT_EQ(writer.addData("empty", {}), ZipWriter::Status::TooLarge);
    EXPECT_EQ(writer.finish(), ZipWriter::Status::TooLarge);

    QByteArray second;
    QBuffer secondBuffer(&second);
    secondBuffer.open(QIODevice::WriteOnly);
    ZipWriter limited(secondBuffer, 10);
    // Claims 1 TiB to come but a size() of 0, so the limit has to be noticed from the bytes that
    // arrive. A single read shows that the first block, already over 10 bytes, ends it.
    ZeroDevice endless(qint64(1) << 40, true);
    EXPECT_EQ(limited.addFile("endless", endless), ZipWriter::Status::TooLarge);
    EXPECT_EQ(endless.reads, 1);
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

    // unzip -t unpacks each member in memory and compares it with its CRC-32, without writing
    // files.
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
    // zipinfo -1 prints one name per line; the empty piece after the last newline is dropped so
    // that the count matches.
    const QStringList listed = QString::fromUtf8(names->output).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), qsizetype(entries.size()));
    QStringList asciiNames;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (isAscii(entries[i].name)) {
            EXPECT_EQ(listed[qsizetype(i)], entries[i].name);
            asciiNames.append(entries[i].name);
        }
    }

    // The names are passed on so that unzip leaves the others alone; -d comes after them, as unzip
    // expects.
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

// unzip and Python's zipfile take the ZIP64 records: the end record of an archive of more
// than 65,535 members, and the sizes of a member streamed from a source of unknown size.
TEST(ZipWriter, OtherToolsAcceptZip64Archives)
{
    std::vector<ZipEntry> many(70000);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i].name = QStringLiteral("m/%1.json").arg(i);
        many[i].data = QByteArray::number(qulonglong(i));
    }
    QByteArray streamed;
    {
        QBuffer buffer(&streamed);
        buffer.open(QIODevice::WriteOnly);
        ZipWriter writer(buffer);
        // The source of unknown size lies between two members of known size, so the tools also
        // have to find their way past its longer local header.
        ZeroDevice pipe(70000, true);
        ASSERT_EQ(writer.addData("first", "1"), ZipWriter::Status::Ok);
        ASSERT_EQ(writer.addFile("piped", pipe), ZipWriter::Status::Ok);
        ASSERT_EQ(writer.addData("last", "2"), ZipWriter::Status::Ok);
        ASSERT_EQ(writer.finish(), ZipWriter::Status::Ok);
    }
    ks::test::TempDir dir;
    const struct
    {
        const char* file;
        QByteArray archive;
        int count;
    } rows[] = {{"many.zip", written(many), 70000}, {"streamed.zip", streamed, 3}};
    // testzip gives the name of the first bad member or None, so a good archive prints its member
    // count followed by None, such as "3 None".
    const char* check = "import sys, zipfile\n"
                        "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                        "    bad = z.testzip()\n"
                        "    print(len(z.namelist()), bad)\n";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        ASSERT_TRUE(dir.write(row.file, row.archive));
        const QString archive = dir.filePath(row.file);
        const auto test = ks::test::runTool("unzip", {"-tq", archive});
        if (!test)
            GTEST_SKIP() << "unzip is not installed";
        EXPECT_EQ(test->exitCode, 0) << test->output.toStdString();
        const auto python = ks::test::runTool("python3", {"-c", check, archive});
        // Without Python this check is passed over and the loop goes on, whereas a lack of unzip
        // ends the test.
        if (python) {
            EXPECT_EQ(python->exitCode, 0) << python->output.toStdString();
            EXPECT_EQ(python->output.trimmed(), QByteArray::number(row.count) + " None");
        }
    }
}

// An archive gone on from: the members kept stay where they lie, the members added and a new
// central directory follow the bytes that were there, which are never written again; readers
// (this one and other tools) find the members of the new directory, in its order.
TEST(ZipWriter, GoesOnFromAnArchiveByAppending)
{
    QByteArray archive;
    std::vector<ZipWriter::MemberSum> first;
    {
        QBuffer buffer(&archive);
        buffer.open(QIODevice::WriteOnly);
        ZipWriter writer(buffer);
        for (const auto& [name, data] : {std::pair{"a.txt", "alpha"}, std::pair{"b.txt", "beta"},
                                         std::pair{"c.txt", "gamma"}}) {
            ASSERT_EQ(writer.addData(QString::fromLatin1(name), data), ZipWriter::Status::Ok);
            // Taken right after each add, since lastMember describes the latest member. The CRC,
            // size and offset kept here are what addExisting needs later.
            first.push_back(writer.lastMember());
        }
        ASSERT_EQ(writer.finish(), ZipWriter::Status::Ok);
    }
    const QByteArray before = archive;
    bool endRecordsWaited = false;
    qsizetype directoryEnd = 0;
    {
        QBuffer buffer(&archive);
        buffer.open(QIODevice::ReadWrite);
        // A buffer opened for reading and writing starts at 0, where the new members would
        // overwrite the old ones.
        ASSERT_TRUE(buffer.seek(archive.size()));
        ZipWriter writer(buffer, ZipWriter::Continuing{std::uint64_t(before.size())});
        // Adds a directory entry and no bytes: the next member still starts at before.size(), as
        // checked below.
        ASSERT_EQ(writer.addExisting("a.txt", first[0].crc, first[0].size, first[0].offset),
                  ZipWriter::Status::Ok);
        ASSERT_EQ(writer.addData("b.txt", "beta, again"), ZipWriter::Status::Ok);
        EXPECT_EQ(writer.lastMember().offset, std::uint64_t(before.size()));
        ASSERT_EQ(writer.addData("bb.txt", "new"), ZipWriter::Status::Ok);
        // c.txt went.
        ASSERT_EQ(writer.finish([&] {
            // Called when the new directory is written but the end records are not, so the size at
            // this moment marks where an interrupted save would have stopped.
            endRecordsWaited = true;
            directoryEnd = archive.size();
            return true;
        }),
                  ZipWriter::Status::Ok);
        // Counts from the start of the whole archive, not from where this writer took over.
        EXPECT_EQ(writer.length(), std::uint64_t(archive.size()));
    }
    EXPECT_TRUE(endRecordsWaited);
    EXPECT_TRUE(archive.startsWith(before)) << "nothing before the end was written again";
    const ks::app::ZipReader reader(archive);
    ASSERT_TRUE(reader.isValid());
    ASSERT_TRUE(reader.isComplete());
    EXPECT_EQ(reader.names(), (QStringList{"a.txt", "b.txt", "bb.txt"}));
    EXPECT_EQ(reader.fileData("a.txt"), QByteArray("alpha"));
    EXPECT_EQ(reader.fileData("b.txt"), QByteArray("beta, again"));
    EXPECT_EQ(reader.fileData("bb.txt"), QByteArray("new"));

    // Stopped before its end records, the archive reads as it was.
    const ks::app::ZipReader cut(archive.left(directoryEnd));
    // The old end record is no longer at the end here: the new members and directory follow it,
    // and the reader still has to find it.
    ASSERT_TRUE(cut.isValid());
    EXPECT_EQ(cut.names(), (QStringList{"a.txt", "b.txt", "c.txt"}));

    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("appended.zip", archive));
    const auto test = ks::test::runTool("unzip", {"-t", dir.filePath("appended.zip")});
    if (!test)
        GTEST_SKIP() << "unzip is not installed";
    EXPECT_EQ(test->exitCode, 0) << test->output.toStdString();
    const auto unpacked = ks::test::runTool(
        "unzip", {"-q", dir.filePath("appended.zip"), "-d", dir.filePath("out")});
    ASSERT_TRUE(unpacked);
    ASSERT_EQ(unpacked->exitCode, 0) << unpacked->output.toStdString();
    EXPECT_EQ(dir.read("out/b.txt"), QByteArray("beta, again"));
    // The bytes of c.txt are still in the archive, but the new directory does not list it, so it
    // is not unpacked.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/c.txt")));
}

TEST(ZipWriter, SafeRelativePaths)
{
    struct Row
    {
        const char* path;
        bool safe;
    };
    // A colon is refused as the second character after a letter, where it would name a drive
    // ("C:x", "a:b/c"), and accepted further on ("a/b:c"). Two dots are refused as a whole part
    // between separators of either kind, while "..a" is an ordinary name; single dots and doubled
    // slashes pass.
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
