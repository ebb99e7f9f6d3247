/*
 * Checks ZipReader against archives built by hand, by ZipWriter and by other tools. Most tests
 * build the archive bytes in memory, hand them to a reader and then ask for three separate things:
 * whether a directory was found at all, whether it was read to its end, and whether one member's
 * data can be had. These answers may differ for the same archive, and the tables spell out each
 * one. The later tests compare whole archives with the files they were made from, and are skipped
 * where the tool they need is not installed.
 */
#include "app/storage/zipreader.h"

#include "app/storage/zipwriter.h"
#include "support/tempproject.h"
#include "ziptestsupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

#include <random>

namespace {

using ks::app::ZipReader;
using ks::test::RawMember;
using ks::test::rawZip;

// An archive without members is just the end record, 22 bytes when it has no comment. One byte
// less can hold no archive, which the 21-byte row relies on.
QByteArray endRecordOnly(std::uint16_t count = 0)
{
    return rawZip({}, ks::test::declaringCount(count));
}

// How the central directory is indexed: leniently, as far as it can be read.
TEST(ZipReader, IndexesWhatItCanFind)
{
    // An archive can be valid without being complete: valid means that an end record was found,
    // complete that the directory agreed with it to the end.
    struct Row
    {
        const char* label;
        QByteArray archive;
        bool valid;
        bool complete;
        QStringList names;
    };
    // This record stands between two good ones. Without its signature the reader cannot tell where
    // the next record starts, so c.txt is not listed either.
    RawMember badSignature = ks::test::storedMember("b.txt", "2");
    badSignature.centralSignature = 0x12345678;
    // The comment length is a 16-bit field, so 65535 is the longest comment. The end record then
    // starts 22 + 65535 = 65557 bytes before the end, the furthest place it can be.
    const QByteArray withComment = rawZip({ks::test::storedMember("a.txt", "1")},
                                          ks::test::withComment(QByteArray(65535, 'c')));
    // One byte more than a comment can hold puts the record 65558 bytes from the end, just outside
    // the span that is searched. The added bytes do not look like a member either, so the archive
    // is not taken for one cut short while appending.
    QByteArray farEnd = rawZip({ks::test::storedMember("a.txt", "1")});
    farEnd.append(QByteArray(65536, 'c'));
    const Row rows[] = {
        {"21 bytes", endRecordOnly().left(21), false, false, {}},
        {"only an end record", endRecordOnly(), true, true, {}},
        {"an end record followed by the longest comment",
         withComment, true, true, {"a.txt"}},
        {"an end record further than 65557 bytes from the end", farEnd, false, false, {}},
        {"no end record", QByteArray(4000, 'x'), false, false, {}},
        {"a wrong signature stops the index early",
         rawZip({ks::test::storedMember("a.txt", "1"), badSignature,
                 ks::test::storedMember("c.txt", "3")}),
         true, false, {"a.txt"}},
        {"more records announced than present",
         rawZip({ks::test::storedMember("a.txt", "1")}, ks::test::declaringCount(3)), true, false,
         {"a.txt"}},
        {"repeated and directory names are listed",
         rawZip({ks::test::storedMember("dir/", ""), ks::test::storedMember("x", "1"),
                 ks::test::storedMember("x", "2")}),
         true, true, {"dir/", "x", "x"}},
        {"a name that is not UTF-8",
         rawZip({ks::test::storedMember("caf\xe9.txt", "1")}), true, true,
         {QString::fromUtf8("caf\xe9.txt")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const ZipReader reader(row.archive);
        EXPECT_EQ(reader.isValid(), row.valid);
        EXPECT_EQ(reader.isComplete(), row.complete);
        EXPECT_EQ(reader.names(), row.names);
        // Listed names must be readable even when the index is incomplete. The name that is not
        // UTF-8 is looked up in its decoded form, with the replacement character in place of the
        // bad byte.
        for (const QString& name : row.names)
            EXPECT_TRUE(reader.fileData(name).has_value()) << name.toStdString();
    }
}

// An archive whose writer was appending members and a new directory to it when it stopped
// (ZipWriter::Continuing) reads as it stood before, however much of the appended part reached
// the disk, also when that part is longer than the span an end record is looked for in; once
// the new end records are whole, it reads as the new one.
TEST(ZipReader, ReadsAnArchiveCutShortWhileAppendingAsItWas)
{
    const QByteArray before = ks::app::writeZip({{"a.txt", "alpha"}, {"b.txt", "beta"}}).value();
    // The bytes the append writes, and where its end records begin.
    QByteArray whole = before;
    qsizetype endRecordsAt = 0;
    {
        QBuffer buffer(&whole);
        buffer.open(QIODevice::ReadWrite);
        // The writer goes on at the end of the old archive, and the offset given to Continuing is
        // that same position. Nothing before it is overwritten, which is why the old directory
        // stays usable.
        buffer.seek(whole.size());
        ks::app::ZipWriter writer(buffer, ks::app::ZipWriter::Continuing{std::uint64_t(before.size())});
        const ks::app::ZipReader old(before);
        const auto a = old.entry("a.txt").value();
        // Only a directory record is added for a.txt, pointing back at the data in the old part.
        // The new b.txt is written in full and takes the place of the old one in the new
        // directory.
        ASSERT_EQ(writer.addExisting("a.txt", a.crc32, a.uncompressedSize, a.localHeaderOffset),
                  ks::app::ZipWriter::Status::Ok);
        // Longer than the span an end record is looked for in.
        ASSERT_EQ(writer.addData("b.txt", QByteArray(100000, 'b')), ks::app::ZipWriter::Status::Ok);
        ASSERT_EQ(writer.addData("c.txt", "gamma"), ks::app::ZipWriter::Status::Ok);
        // The callback runs after the new directory is written and before the end records, so the
        // size at that moment is where they begin. Returning true lets the writer go on.
        ASSERT_EQ(writer.finish([&] {
            endRecordsAt = whole.size();
            return true;
        }),
                  ks::app::ZipWriter::Status::Ok);
    }
    const QStringList old{"a.txt", "b.txt"};
    const QStringList appended{"a.txt", "b.txt", "c.txt"};
    struct Row
    {
        const char* label;
        qsizetype length;
        QStringList names;
    };
    // Each length is a point where the writing may have stopped. Past 65557 appended bytes the old
    // end record is out of the normal search span, as in the row with 90000, and has to be found
    // another way. Cutting 40 bytes before the end records falls inside the last directory record,
    // which is at least 46 bytes long. Adding 11 bytes leaves half of a 22-byte end record.
    const Row rows[] = {
        {"nothing appended yet", before.size(), old},
        {"a few bytes of the first member", before.size() + 10, old},
        {"the members, in the span", before.size() + 200, old},
        {"the members, past the span", before.size() + 90000, old},
        {"members and half the directory", endRecordsAt - 40, old},
        {"the directory without its end records", endRecordsAt, old},
        {"half the end record", endRecordsAt + 11, old},
        {"the whole append", whole.size(), appended},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const ZipReader reader(whole.left(row.length));
        ASSERT_TRUE(reader.isValid());
        // A cut archive counts as complete, because the old directory is whole and agrees with its
        // own end record.
        EXPECT_TRUE(reader.isComplete());
        EXPECT_EQ(reader.names(), row.names);
        EXPECT_EQ(reader.fileData("a.txt"), QByteArray("alpha"));
        // The content of b.txt tells which directory was used, since the name is in both of them.
        EXPECT_EQ(reader.fileData("b.txt"),
                  row.names == appended ? QByteArray(100000, 'b') : QByteArray("beta"));
    }
    // Other bytes after an archive are no such append: past the span, it is not read.
    QByteArray notAppended = before;
    notAppended.append("PK\x03\x04");
    notAppended.append(QByteArray(70000, 'x'));
    EXPECT_TRUE(ZipReader(notAppended).isValid()) << "an append cut short, as far as can be told";
    // The comment length is the last two bytes of the record, so this sets its low byte to 1. The
    // x then fills the comment and the member signature comes after it. An old archive with a
    // comment is not recognised as the start of an append.
    QByteArray commented = before;
    commented[commented.size() - 2] = 1; // a comment length the record does not hold
    commented.append("xPK\x03\x04");
    commented.append(QByteArray(70000, 'x'));
    EXPECT_FALSE(ZipReader(commented).isValid());
}

// A writer that knows no ZIP64 records keeps the member count of a larger archive in 16
// bits: 65,539 members read as 3. The central directory is read to its end, as other readers
// read it, and every member is found; records that do not agree with the count in its low
// 16 bits leave the index incomplete, so that the archive is never taken for all there is.
TEST(ZipReader, ReadsTheWholeCentralDirectoryWhenTheCountWrapped)
{
    // 65536 + 3 members leave 65539 mod 65536 = 3 in the 16-bit count. The names are the numbers 0
    // to 65538, so the last name shows that the index went all the way.
    std::vector<RawMember> members;
    for (int i = 0; i < 65536 + 3; ++i)
        members.push_back(ks::test::storedMember(QByteArray::number(i).constData(), "x"));
    const ZipReader wrapped(rawZip(members));
    EXPECT_TRUE(wrapped.isValid());
    EXPECT_TRUE(wrapped.isComplete());
    ASSERT_EQ(wrapped.names().size(), 65539);
    EXPECT_EQ(wrapped.names().back(), QStringLiteral("65538"));
    EXPECT_EQ(wrapped.fileData(QStringLiteral("65538")), QByteArray("x"));

    // Five records against a count of 3 differ by 2, not by a multiple of 65536, so this cannot be
    // a wrapped count.
    members.resize(5);
    const ZipReader moreThanCounted(rawZip(members, ks::test::declaringCount(3)));
    EXPECT_TRUE(moreThanCounted.isValid());
    EXPECT_FALSE(moreThanCounted.isComplete());
}

// Both entries stay in names(), but a lookup by name gives the one that comes last in the
// directory.
TEST(ZipReader, LaterDuplicateWins)
{
    const ZipReader reader(rawZip({ks::test::storedMember("x", "first"),
                                   ks::test::storedMember("x", "second")}));
    EXPECT_EQ(reader.fileData("x"), QByteArray("second"));
}

// Member data is handed out only when it matches the recorded size and CRC-32.
TEST(ZipReader, RefusesMemberDataThatDoesNotMatch)
{
    // Each row changes one thing in an otherwise good member. The directory stays well formed, so
    // the archive remains valid and only fileData refuses.
    struct Row
    {
        const char* label;
        RawMember member;
        bool readable;
    };
    // 13 bytes repeated 100 times make 1300, so the two rows with a wrong size record 1299 and
    // 1301. The repetition also makes the deflated form much shorter than the text.
    const QByteArray text = QByteArray("Chapter one.\n").repeated(100);
    const auto member = [&](auto change) {
        RawMember m = ks::test::storedMember("m", text);
        change(m);
        return m;
    };
    const auto deflated = [&](auto change) {
        RawMember m = ks::test::deflatedMember("m", text);
        change(m);
        return m;
    };
    // The damaged byte keeps the length the same, so only the CRC can catch it. The size rows work
    // the other way: the deflate stream itself is intact, and its output is one byte too long or
    // too short for what is recorded.
    const Row rows[] = {
        {"stored", member([](RawMember&) {}), true},
        {"deflated", deflated([](RawMember&) {}), true},
        {"stored with a wrong CRC", member([](RawMember& m) { m.crc = 1; }), false},
        {"stored with a damaged byte",
         member([&](RawMember& m) { m.payload = QByteArray(text).replace(5, 1, "X"); }), false},
        {"deflated with a wrong CRC", deflated([](RawMember& m) { m.crc = 1; }), false},
        {"deflated that expands past its recorded size",
         deflated([&](RawMember& m) { m.size = std::uint32_t(text.size() - 1); }), false},
        {"deflated that stops short of its recorded size",
         deflated([&](RawMember& m) { m.size = std::uint32_t(text.size() + 1); }), false},
        {"deflated cut short",
         deflated([&](RawMember& m) { m.payload = m.payload->left(m.payload->size() / 2); }),
         false},
        {"deflated claiming more than 64 MiB",
         deflated([](RawMember& m) { m.size = ZipReader::kMaxInflatedSize + 1; }), false},
        {"a wrong local signature", member([](RawMember& m) { m.localSignature = 0; }), false},
        {"an unsupported method", member([](RawMember& m) { m.method = 12; }), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const ZipReader reader(rawZip({row.member}));
        ASSERT_TRUE(reader.isValid());
        const auto data = reader.fileData("m");
        EXPECT_EQ(data.has_value(), row.readable);
        if (row.readable) {
            EXPECT_EQ(*data, text);
        }
    }
    // Names are matched with their case, so M does not find m.
    EXPECT_FALSE(ZipReader(rawZip({member([](RawMember&) {})})).fileData("M").has_value());
}

// Archives that keep sizes, offsets or the member count in ZIP64 records, small as they are:
// the format allows those records wherever the classic fields would do. A damaged record ends
// the index there, and values far past the end of the archive are refused, not cut.
TEST(ZipReader, ReadsZip64Records)
{
    // Here readable applies to every listed name. In rows without names it has no effect.
    struct Row
    {
        const char* label;
        QByteArray archive;
        bool complete;
        QStringList names;
        bool readable;
    };
    const QByteArray text = QByteArray("Chapter one.\n").repeated(100);
    // Builds a stored member with its sizes and offset in the ZIP64 field, then lets the row
    // damage one value.
    const auto zip64 = [&](const char* name, auto change) {
        RawMember member = ks::test::storedMember(name, text);
        member.zip64 = true;
        change(member);
        return member;
    };
    const auto asIs = [](RawMember&) {};
    // Does the same for the ZIP64 end record and its locator, which belong to the archive and not
    // to a member.
    const auto endRecord = [](auto change) {
        ks::test::RawArchiveOptions options;
        options.zip64End = true;
        change(options);
        return options;
    };
    const auto plainEnd = endRecord([](ks::test::RawArchiveOptions&) {});
    RawMember deflated = ks::test::deflatedMember("a", text);
    deflated.zip64 = true;
    // The field holds three 8-byte values, 24 bytes with the offset last, so a length of 16 covers
    // the sizes and loses the offset. A bad locator or ZIP64 end record leaves no names at all,
    // yet the archive is still valid because the classic end record was found. A wrong size or
    // offset of a member does not disturb the directory, so the index is complete and only the
    // data is refused. The value 2^63 would turn negative in a signed 64-bit offset.
    const Row rows[] = {
        {"sizes and offsets in ZIP64 fields", rawZip({zip64("a", asIs), zip64("b", asIs)}), true,
         {"a", "b"}, true},
        {"a deflated member with ZIP64 sizes", rawZip({deflated}), true, {"a"}, true},
        {"a ZIP64 end record",
         rawZip({ks::test::storedMember("a", text), ks::test::storedMember("b", text)}, plainEnd),
         true, {"a", "b"}, true},
        {"ZIP64 fields and end record", rawZip({zip64("a", asIs), zip64("b", asIs)}, plainEnd),
         true, {"a", "b"}, true},
        {"a ZIP64 field too short for the offset ends the index",
         rawZip({zip64("a", asIs), zip64("b", [](RawMember& m) { m.zip64FieldLength = 16; })}),
         false, {"a"}, true},
        {"a locator pointing past the end",
         rawZip({ks::test::storedMember("a", text)},
                endRecord([](auto& o) { o.zip64EndOffset = std::uint64_t(1) << 40; })),
         false, {}, true},
        {"a locator pointing at the top bit",
         rawZip({ks::test::storedMember("a", text)},
                endRecord([](auto& o) { o.zip64EndOffset = std::uint64_t(1) << 63; })),
         false, {}, true},
        {"a ZIP64 end record with a wrong signature",
         rawZip({ks::test::storedMember("a", text)},
                endRecord([](auto& o) { o.zip64EndSignature = 0x12345678; })),
         false, {}, true},
        {"a local header offset far past the end",
         rawZip({zip64("a", [](RawMember& m) { m.zip64Offset = std::uint64_t(1) << 63; })}), true,
         {"a"}, false},
        {"a size of 2^64 - 1",
         rawZip({zip64("a", [](RawMember& m) { m.zip64Size = ~std::uint64_t(0); })}), true,
         {"a"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const ZipReader reader(row.archive);
        ASSERT_TRUE(reader.isValid());
        EXPECT_EQ(reader.isComplete(), row.complete);
        EXPECT_EQ(reader.names(), row.names);
        for (const QString& name : row.names) {
            const auto data = reader.fileData(name);
            EXPECT_EQ(data.has_value(), row.readable) << name.toStdString();
            if (data) {
                EXPECT_EQ(*data, text);
            }
        }
    }
    // 64-bit values are kept whole, never cut to 32 bits.
    const ZipReader huge(rawZip({zip64("a", [](RawMember& m) {
        m.zip64Size = ~std::uint64_t(0);
        m.zip64Offset = std::uint64_t(1) << 32;
    })}));
    ASSERT_TRUE(huge.entry("a").has_value());
    EXPECT_EQ(huge.entry("a")->uncompressedSize, ~std::uint64_t(0));
    EXPECT_EQ(huge.entry("a")->localHeaderOffset, std::uint64_t(1) << 32);
    // A result with a value means that there is a problem: a size of 2^64 - 1 must not pass the
    // total size check.
    EXPECT_TRUE(huge.totalSizeProblem(huge.entry("a")->uncompressedSize).has_value());
}

TEST(ZipReader, StoredMemberRunningPastTheEndIsRefused)
{
    // Rearranged as directory, end record, then the member, so that the member's data is the
    // last thing in the archive; then the archive is cut inside that data.
    const QByteArray original = ks::app::writeZip({{"a", "0123456789"}}).value();
    // The local header takes 30 bytes, the name 1 and the stored data 10, together 41. The
    // directory record follows with 46 + 1 = 47 bytes, then the end record with 22.
    const QByteArray member = original.left(41);
    QByteArray directory = original.mid(41, 47);
    QByteArray end = original.right(22);
    // Byte 42 of a directory record is the low byte of the local header offset, now 47 + 22 = 69.
    // Byte 16 of the end record is the low byte of the directory offset, 41 before. Both values
    // fit in one byte, so the higher bytes stay zero.
    directory[42] = char(47 + 22); // the member now follows the end record
    end[16] = 0;                   // and the directory starts the archive
    const QByteArray whole = directory + end + member;
    // Shows first that the rearranged archive is readable, so that the refusal below can only come
    // from the cut.
    ASSERT_EQ(ZipReader(whole).fileData("a"), QByteArray("0123456789"));
    // Six of the ten data bytes remain. The directory and end record come earlier and are
    // untouched, so the member is still listed and only its data is refused.
    const ZipReader cut(whole.left(whole.size() - 4));
    ASSERT_TRUE(cut.isValid());
    ASSERT_EQ(cut.names(), QStringList{"a"});
    EXPECT_FALSE(cut.fileData("a").has_value());
}

// Exactly kMaxInflatedSize is still allowed. One byte more is refused in the table of
// RefusesMemberDataThatDoesNotMatch, so the two tests together fix the limit.
TEST(ZipReader, DeflatedMemberUpToTheCap)
{
    const QByteArray zeros(qsizetype(ZipReader::kMaxInflatedSize), '\0');
    const ZipReader reader(rawZip({ks::test::deflatedMember("big", zeros)}));
    const auto data = reader.fileData("big");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->size(), zeros.size());
    EXPECT_TRUE(*data == zeros);
}

// Files of a folder by relative path.
QMap<QString, QByteArray> folderFiles(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files have to be asked for: a Word document contains _rels/.rels, which counts as
    // hidden on Unix.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

TEST(ZipReader, ReadsArchivesOfOtherTools)
{
    ks::test::TempDir dir;
    // The fixed seed gives the same noise on every run. Random bytes do not get smaller when
    // deflated, while the repeated text below, 18 × 20000 = 360000 bytes, shrinks a great deal.
    std::mt19937 random(3);
    QByteArray noise(300000, Qt::Uninitialized);
    for (char& c : noise)
        c = char(random());
    ASSERT_TRUE(dir.write("in/project.json", "{\n  \"title\": \"Salt\"\n}\n"));
    ASSERT_TRUE(dir.write("in/assets/noise.bin", noise));
    ASSERT_TRUE(dir.write("in/objects/long.md", QByteArray("The tide came in.\n").repeated(20000)));
    ASSERT_TRUE(dir.write("in/objects/deeper/empty.txt", {}));
    ASSERT_TRUE(dir.write(QStringLiteral("in/objects/Café.json"), "{}"));
    // Taken from the disk before any archive is made. The archives go beside the in folder, so
    // they are neither expected nor zipped themselves.
    const QMap<QString, QByteArray> expected = folderFiles(dir.filePath("in"));

    // Level 0 stores the members and level 9 compresses as hard as it can. Each level gets its own
    // archive name, because zip would update an archive that already exists.
    for (const char* level : {"-0", "-9"}) {
        SCOPED_TRACE(level);
        const QString archive = dir.filePath(QStringLiteral("out%1.zip").arg(level));
        // Running inside the folder makes the member names relative to it, as the keys of the
        // expected map are.
        const auto zipped = ks::test::runTool("zip", {"-q", "-r", level, archive, "."},
                                              dir.filePath("in"));
        if (!zipped)
            GTEST_SKIP() << "zip is not installed";
        ASSERT_EQ(zipped->exitCode, 0) << zipped->output.toStdString();
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ZipReader reader(file.readAll());
        ASSERT_TRUE(reader.isValid());
        EXPECT_TRUE(reader.isComplete());
        QMap<QString, QByteArray> read;
        for (const QString& name : reader.names()) {
            if (name.endsWith(u'/'))
                continue;
            const auto data = reader.fileData(name);
            ASSERT_TRUE(data.has_value()) << name.toStdString();
            read.insert(name, *data);
        }
        // Comparing whole maps also catches members that are missing or that should not be there.
        EXPECT_EQ(read, expected);
    }
}

// Info-ZIP's zip and Python's zipfile put ZIP64 fields into local headers that do not need
// them (as they do for input of unknown size); Python writes a ZIP64 end record for an archive
// of more than 65,535 members.
TEST(ZipReader, ReadsZip64ArchivesOfOtherTools)
{
    const QMap<QString, QByteArray> expected = {
        {"a.txt", "Alpha\n"}, {"sub/tide.txt", QByteArray("The tide came in. ").repeated(40) + "\n"}};
    for (const char* name : {"zip-fz-stored.zip", "zip-fz-deflated.zip",
                             "python-force-zip64-stored.zip", "python-force-zip64-deflated.zip"}) {
        SCOPED_TRACE(name);
        QFile file(ks::test::fixturePath(QStringLiteral("zip64/%1").arg(QLatin1String(name))));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ZipReader reader(file.readAll());
        ASSERT_TRUE(reader.isValid());
        EXPECT_TRUE(reader.isComplete());
        QMap<QString, QByteArray> read;
        for (const QString& member : reader.names()) {
            if (member.endsWith(u'/'))
                continue;
            const auto data = reader.fileData(member);
            ASSERT_TRUE(data.has_value()) << member.toStdString();
            read.insert(member, *data);
        }
        EXPECT_EQ(read, expected);
    }

    // The fixtures above need no tool, so they have been checked by the time a missing python3
    // skips the rest.
    ks::test::TempDir dir;
    const QString archive = dir.filePath("many.zip");
    // Member m0 holds the text 0, m1 the text 1 and so on, so a member's content shows whether the
    // right one was found.
    const auto made = ks::test::runTool(
        "python3", {"-c",
                    "import sys, zipfile\n"
                    "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                    "    for i in range(70000):\n"
                    "        z.writestr('m%d' % i, str(i))\n",
                    archive});
    if (!made)
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_EQ(made->exitCode, 0) << made->output.toStdString();
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ZipReader reader(file.readAll());
    ASSERT_TRUE(reader.isComplete());
    ASSERT_EQ(reader.names().size(), 70000);
    // The numbers 65535 and 65536 lie on either side of what 16 bits can count; the other two are
    // the first and the last member.
    for (const int i : {0, 65535, 65536, 69999})
        EXPECT_EQ(reader.fileData(QStringLiteral("m%1").arg(i)), QByteArray::number(i));
}

TEST(ZipReader, ReadsWordDocuments)
{
    const QString folder = ks::test::fixturePath("docx");
    const QStringList documents = QDir(folder).entryList({"*.docx"}, QDir::Files);
    // Without this, a missing or empty folder would let the test pass with nothing checked.
    ASSERT_FALSE(documents.isEmpty());
    ks::test::TempDir dir;
    for (const QString& document : documents) {
        SCOPED_TRACE(document.toStdString());
        const QString path = QDir(folder).filePath(document);
        const QString out = dir.filePath(document);
        // unzip serves as the reference: what it extracts must equal what the reader returns. Each
        // document gets a folder of its own, so files of one do not mix with those of another.
        const auto unzipped = ks::test::runTool("unzip", {"-q", path, "-d", out});
        if (!unzipped)
            GTEST_SKIP() << "unzip is not installed";
        ASSERT_EQ(unzipped->exitCode, 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ZipReader reader(file.readAll());
        ASSERT_TRUE(reader.isComplete());
        EXPECT_TRUE(reader.names().contains("word/document.xml"));
        QMap<QString, QByteArray> read;
        for (const QString& name : reader.names()) {
            if (name.endsWith(u'/'))
                continue;
            const auto data = reader.fileData(name);
            ASSERT_TRUE(data.has_value()) << name.toStdString();
            read.insert(name, *data);
        }
        EXPECT_EQ(read, folderFiles(out));
    }
}

} // namespace
