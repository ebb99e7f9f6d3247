/*
 * Tests the packing of a project folder into one ZIP file, and the unpacking, comparing and
 * replacing of such files. Most tests build a folder or an archive in a temporary directory, call
 * the storage functions and compare bytes, member names or whole messages, so the wording of an
 * error is pinned too. Archives of odd or damaged shape are put together by rawZip from RawMember
 * records, whose header fields can be set apart from their content. The tests of
 * writeProjectFileOver also follow the hash and stamp of the version expected, and hand the
 * FolderStamps filled by one pack to the next.
 */
#include "app/storage/singlefile.h"

#include "app/storage/foldersnapshot.h"
#include "app/storage/zipreader.h"
#include "app/storage/zipwriter.h"
#include "support/tempproject.h"
#include "ziptestsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ks::test::RawMember;
using ks::test::rawZip;
using ks::test::storedMember;

// Messages show paths with the platform's separators, so expected paths go through the same
// conversion. On Unix it changes nothing.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The list is handed back as it comes, unsorted, so comparing it with an expected list checks the
// order of the members as well as their names.
QStringList memberNames(const QByteArray& archive)
{
    return ks::app::ZipReader(archive).names();
}

// Hidden and system entries are listed too, so a leftover dot file or a broken link would show
// where a test expects an exact list.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                  | QDir::NoDotAndDotDot);
}

TEST(SingleFile, RecognisesProjectFileNames)
{
    // The ending counts in either case, but only at the very end of the name and only with its
    // dot: "kestrine" alone is no project file.
    const std::pair<const char*, bool> rows[] = {
        {"novel.kestrine", true},     {"/a/b/Novel.KESTRINE", true},
        {"novel.kestrine.bak", false}, {"novel.zip", false},
        {"kestrine", false},
    };
    for (const auto& [path, expected] : rows)
        EXPECT_EQ(ks::app::isProjectFile(QString::fromUtf8(path)), expected) << path;
}

TEST(SingleFile, PacksTheFolderSortedWithoutDotPaths)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("p/project.json", "{}"));
    ASSERT_TRUE(dir.write("p/taxonomy/y.json", "{}"));
    ASSERT_TRUE(dir.write("p/objects/x.json", "{}"));
    ASSERT_TRUE(dir.write("p/assets/a.png", "png"));
    ASSERT_TRUE(dir.write("p/assets/B.png", "PNG"));
    ASSERT_TRUE(dir.write("p/.git/config", "[core]"));
    ASSERT_TRUE(dir.write("p/notes/.notes.md", "private"));
    const QString project = dir.filePath("p");

    const auto packed = ks::app::packProjectFolder(project);
    ASSERT_TRUE(packed.has_value()) << packed.error().toStdString();
    // Capitals sort before small letters, so B.png comes before a.png; a sort that ignores case
    // would swap them. A leading dot keeps a path out wherever it stands, on a folder as in
    // .git/config or on a file as in notes/.notes.md.
    EXPECT_EQ(memberNames(*packed), (QStringList{"assets/B.png", "assets/a.png", "objects/x.json",
                                                 "project.json", "taxonomy/y.json"}));
    // A second pack must give identical bytes. Comparing a folder with an archive byte by byte, as
    // projectFolderPacksTo does, rests on this.
    EXPECT_EQ(ks::app::packProjectFolder(project).value(), *packed);

    // Written to a file it is the same archive, byte for byte, and other tools accept it.
    const QString file = dir.filePath("deeper/still/novel.kestrine");
    // Neither "deeper" nor "still" exists yet, so writeProjectFile has to make the missing parent
    // folders itself.
    ASSERT_TRUE(ks::app::writeProjectFile(project, file).has_value());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), *packed);
    // runTool gives nothing back where the tool cannot be run, so this check is left out on a
    // machine without unzip and the test still passes.
    if (const auto test = ks::test::runTool("unzip", {"-t", file})) {
        EXPECT_EQ(test->exitCode, 0) << test->output.toStdString();
    }
}

TEST(SingleFile, PackingNeverFollowsLinksOutOfTheFolder)
{
    ks::test::TempDir dir;
    ks::test::TempDir outside;
    ASSERT_TRUE(outside.write("secret.txt", "secret"));
    ASSERT_TRUE(outside.write("folder/other.json", "{}"));
    ASSERT_TRUE(dir.write("p/project.json", "{}"));
    const QString project = dir.filePath("p");
    ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), project + "/secret.txt"));
    ASSERT_TRUE(QFile::link(outside.filePath("folder"), project + "/folder"));
    // The one link whose target stays inside the project is packed under its own name. The two
    // links leading out are left out without failing the pack.
    ASSERT_TRUE(QFile::link(project + "/project.json", project + "/copy.json"));
    const auto packed = ks::app::packProjectFolder(project);
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(memberNames(*packed), (QStringList{"copy.json", "project.json"}));
}

// A pack over the version before finds the files with their stamps in one walk: it takes
// exactly the files a pack of the whole folder takes, in the same order.
TEST(SingleFile, PackingOverAFileTakesWhatAWholePackTakes)
{
    ks::test::TempDir dir;
    ks::test::TempDir outside;
    ASSERT_TRUE(outside.write("secret.txt", "secret"));
    ASSERT_TRUE(outside.write("folder/other.json", "{}"));
    // Files that belong in the archive are mixed with ones that do not: dot paths, and
    // objects/x.json.Ab12Cd and assets/qt_temp.Zx90Cv, named like leftovers of an unfinished save.
    // assets/a.png.Ab12Cd has the same kind of ending and is packed all the same, so the ending
    // alone does not decide.
    for (const char* name : {"p/project.json", "p/taxonomy/y.json", "p/objects/x.json",
                             "p/objects/Z.json", "p/assets/a.png", "p/assets/B.png",
                             "p/.git/config", "p/notes/.notes.md", "p/objects/x.json.Ab12Cd",
                             "p/assets/qt_temp.Zx90Cv", "p/assets/a.png.Ab12Cd"})
        ASSERT_TRUE(dir.write(name, QByteArray(name) + " bytes"));
    const QString project = dir.filePath("p");
    ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), project + "/secret.txt"));
    ASSERT_TRUE(QFile::link(outside.filePath("folder"), project + "/folder"));
    ASSERT_TRUE(QFile::link(project + "/project.json", project + "/copy.json"));
    ASSERT_TRUE(dir.write("novel.kestrine", "the version opened"));
    const QString file = dir.filePath("novel.kestrine");

    const auto whole = ks::app::packProjectFolder(project);
    ASSERT_TRUE(whole.has_value()) << whole.error().toStdString();
    EXPECT_EQ(memberNames(*whole),
              (QStringList{"assets/B.png", "assets/a.png", "assets/a.png.Ab12Cd", "copy.json",
                           "objects/Z.json", "objects/x.json", "project.json",
                           "taxonomy/y.json"}));
    bool changedOutside = true;
    // The hash handed over is that of the bytes written as novel.kestrine above. With any other
    // hash, and no stamp to vouch for the file, the call would refuse to replace it.
    const auto packed = ks::app::writeProjectFileOver(
        project, file, ks::app::sha256Hex("the version opened"), &changedOutside);
    ASSERT_TRUE(packed.has_value()) << packed.error().toStdString();
    EXPECT_TRUE(dir.read("novel.kestrine") == *whole);
}

TEST(SingleFile, PackingFailures)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("plain/notes.txt", "not a project"));
    // An ordinary file under this name makes it impossible to create blocker/ as a folder, which
    // the third row needs to fail.
    ASSERT_TRUE(dir.write("blocker", "a file where a folder should be"));
    ASSERT_TRUE(dir.write("p/project.json", "{}"));
    ASSERT_TRUE(dir.write("existing.kestrine", "previous"));
    struct Row
    {
        const char* label;
        QString folder;
        QString file;
        QString message;
    };
    // Each row fails for one reason only. In the last one the target is the folder p itself, which
    // a file cannot take the place of, while its parent exists, so the failure comes from the
    // writing and not from making a folder.
    const Row rows[] = {
        {"missing folder", dir.filePath("missing"), dir.filePath("a.kestrine"),
         "The project folder does not exist: " + native(dir.filePath("missing"))},
        {"no project.json", dir.filePath("plain"), dir.filePath("existing.kestrine"),
         "The folder is not an Kestrine project (no project.json): "
             + native(dir.filePath("plain"))},
        {"folder of the file cannot be made", dir.filePath("p"), dir.filePath("blocker/a.kestrine"),
         "Could not create the folder for: " + native(dir.filePath("blocker/a.kestrine"))},
        {"file cannot be written", dir.filePath("p"), dir.filePath("p"),
         "Could not write the project file: " + native(dir.filePath("p"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const auto result = ks::app::writeProjectFile(row.folder, row.file);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), row.message);
    }
    // The row without project.json aims at this file, so a pack that is refused must leave the
    // version already there alone.
    EXPECT_EQ(dir.read("existing.kestrine"), QByteArray("previous"));
}

TEST(SingleFile, PackingAnUnreadableFileFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not stop the superuser";
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("p/project.json", "{}"));
    ASSERT_TRUE(dir.write("p/locked.json", "{}"));
    // With only the owner's write permission left, the file can still be listed but not opened for
    // reading. The pack has to fail and name it; leaving it out quietly would give an archive that
    // lacks part of the project.
    QFile::setPermissions(dir.filePath("p/locked.json"), QFileDevice::WriteOwner);
    EXPECT_EQ(ks::app::packProjectFolder(dir.filePath("p")).error(),
              "Could not read a project file: " + native(dir.filePath("p/locked.json")));
}

TEST(SingleFile, RefusesAProjectTooLargeForOneFile)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("p/project.json", "{}"));
    ASSERT_TRUE(dir.write("existing.kestrine", "previous"));
    // A sparse file, nothing on disk: with project.json one byte more than a project file may
    // unpack to, so that a file written would never open again.
    QFile huge(dir.filePath("p/assets/huge.bin"));
    // The folder has to be there before open(), which creates a file but no folders. The QFile
    // made above only holds the name so far.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("p/assets")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // project.json adds the 2 bytes "{}", so the total is (kMaxTotalSize - 1) + 2 = kMaxTotalSize
    // + 1, the smallest total that is over the limit.
    ASSERT_TRUE(huge.resize(qint64(ks::app::ZipReader::kMaxTotalSize) - 1));
    huge.close();
    const QString message = QStringLiteral("The project is too large for a single file: its "
                                           "files come to more than the 2048 MB a project file "
                                           "can hold");
    EXPECT_EQ(ks::app::packProjectFolder(dir.filePath("p")).error(), message);
    // The target already holds a previous version, so the size has to be found too large before
    // that version is replaced. The last check of this test reads it back.
    const auto written
        = ks::app::writeProjectFile(dir.filePath("p"), dir.filePath("existing.kestrine"));
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), message);
    EXPECT_EQ(dir.read("existing.kestrine"), QByteArray("previous"));
}

// The folder is compared with a file while it is packed, never packed into memory: only an
// archive of exactly the same bytes matches, whatever part of it differs.
TEST(SingleFile, ComparesAFolderWithAnArchiveWhilePackingIt)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("p/project.json", "{}"));
    ASSERT_TRUE(dir.write("p/objects/a.json", "{\"v\": 1}"));
    ASSERT_TRUE(dir.write("p/assets/map.png", QByteArray(200000, '\x7f')));
    const auto packed = ks::app::packProjectFolder(dir.filePath("p"));
    ASSERT_TRUE(packed.has_value());

    QByteArray oneByte = *packed;
    // Three 0x7f bytes in a row are found in the body of map.png, and 1000 bytes further on is
    // still well inside its 200000. The headers and the recorded CRC stay as they were, and only
    // the data differs.
    oneByte[oneByte.indexOf("\x7f\x7f\x7f") + 1000] = 'x';
    // The files of q have the names and sizes of those in p, so the two archives are laid out
    // alike and equally long. A comparison of names and sizes alone would take them for the same.
    const auto other = [&](const char* path, const QByteArray& content) {
        EXPECT_TRUE(dir.write(QStringLiteral("q/") + path, content));
    };
    other("project.json", "{}");
    other("objects/a.json", "{\"v\": 2}"); // same size: only the data and its CRC differ
    other("assets/map.png", QByteArray(200000, '\x7f'));
    const auto sameSizeEdit = ks::app::packProjectFolder(dir.filePath("q"));
    ASSERT_TRUE(sameSizeEdit.has_value());

    struct Row
    {
        const char* label;
        QByteArray archive;
        bool matches;
    };
    // An archive that is a byte short or a byte long must fail as well, so matching up to where
    // the shorter one ends is not enough. Offset 14 is where a ZIP local header keeps its 4-byte
    // CRC, and the first header starts at offset 0, so replace(14, 4, ...) clears just that field.
    const Row rows[] = {
        {"the folder's own archive", *packed, true},
        {"one byte of a member's data changed", oneByte, false},
        {"an archive of a folder with a same-sized edit", *sameSizeEdit, false},
        {"the archive cut short", packed->chopped(1), false},
        {"the archive with a byte more", *packed + "x", false},
        {"the archive with its first member's CRC cleared", QByteArray(*packed).replace(14, 4,
                                                                     QByteArray(4, '\0')),
         false},
        {"nothing", QByteArray(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // A folder that differs is a successful answer of false. The error is kept for a folder
        // that cannot be packed at all, like the missing one after the loop, so a caller must look
        // at has_value() before reading the answer.
        const auto result = ks::app::projectFolderPacksTo(dir.filePath("p"), row.archive);
        ASSERT_TRUE(result.has_value()) << result.error().toStdString();
        EXPECT_EQ(*result, row.matches);
    }
    const auto missing = ks::app::projectFolderPacksTo(dir.filePath("gone"), *packed);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(),
              "The project folder does not exist: " + native(dir.filePath("gone")));
}

TEST(SingleFile, RoundTripThroughAFile)
{
    ks::test::TempDir dir;
    // CRLF line ends tell the two kinds of comparison apart: the extracted file must have them
    // byte for byte, while the text snapshot holds the same text with plain LF.
    ASSERT_TRUE(dir.write("p/project.json", "{\r\n  \"title\": \"Salt\"\r\n}\r\n"));
    ASSERT_TRUE(dir.write("p/objects/a.json", "{}"));
    // A name outside ASCII has to come back unchanged, or the keys of the snapshots compared below
    // would differ.
    ASSERT_TRUE(dir.write(QStringLiteral("p/objects/Zoë.md"), "# Zoë\n"));
    ASSERT_TRUE(dir.write("p/assets/map.png", QByteArray(100000, '\x7f')));
    ASSERT_TRUE(dir.write("p/assets/empty.bin", {}));
    ASSERT_TRUE(dir.write("p/.backup/old.json", "{}"));
    const QString file = dir.filePath("novel.kestrine");
    ASSERT_TRUE(ks::app::writeProjectFile(dir.filePath("p"), file).has_value());

    // Hidden entries do not make the target count as occupied.
    ASSERT_TRUE(dir.write("out/.stale", "hidden"));
    const auto extracted = ks::app::extractProjectFile(file, dir.filePath("out"));
    ASSERT_TRUE(extracted.has_value()) << extracted.error().toStdString();
    // The folder p has .backup and the folder out has .stale, yet the snapshots must be equal, so
    // dot paths count in neither of them.
    EXPECT_EQ(ks::app::textSnapshot(dir.filePath("out")), ks::app::textSnapshot(dir.filePath("p")));
    EXPECT_EQ(ks::app::hashSnapshot(dir.filePath("out")), ks::app::hashSnapshot(dir.filePath("p")));
    EXPECT_EQ(dir.read("out/project.json"), dir.read("p/project.json"));
    EXPECT_FALSE(QFile::exists(dir.filePath("out/.backup")));

    // The snapshots of the file's bytes are those of the folder it came from.
    const QByteArray bytes = dir.read("novel.kestrine");
    EXPECT_EQ(ks::app::bundleTextSnapshot(bytes), ks::app::textSnapshot(dir.filePath("p")));
    EXPECT_EQ(ks::app::bundleHashSnapshot(bytes), ks::app::hashSnapshot(dir.filePath("p")));
    EXPECT_EQ(ks::app::bundleTextSnapshot(bytes).value("project.json"),
              QStringLiteral("{\n  \"title\": \"Salt\"\n}\n"));
}

TEST(SingleFile, ExtractsArchivesOfOtherShapes)
{
    ks::test::TempDir dir;
    // Backslash separators, directory entries, a dot member and a compressed member.
    ASSERT_TRUE(dir.write(
        "a.kestrine",
        rawZip({storedMember("objects/", ""), storedMember("objects\\x.json", "{}"),
                storedMember(".DS_Store", "junk"),
                ks::test::deflatedMember("project.json", QByteArray("{ }\n").repeated(50))})));
    ASSERT_TRUE(
        ks::app::extractProjectFile(dir.filePath("a.kestrine"), dir.filePath("out")).has_value());
    EXPECT_EQ(dir.read("out/objects/x.json"), QByteArray("{}"));
    EXPECT_EQ(dir.read("out/project.json"), QByteArray("{ }\n").repeated(50));
    // The .DS_Store member is dropped without an error, unlike a bad member name, which refuses
    // the whole archive. entriesOf lists hidden files, so it would show here if it had been
    // written.
    EXPECT_EQ(entriesOf(dir.filePath("out")), (QStringList{"objects", "project.json"}));

    // A project folder zipped by another tool with compression.
    ASSERT_TRUE(dir.write("p/project.json", QByteArray("{\"title\": \"Salt\"}\n").repeated(100)));
    ASSERT_TRUE(dir.write("p/objects/a.json", "{}"));
    // Run inside p with "." as its argument, so that the member names start at the project folder
    // and project.json lies at the top of the archive, where it has to be. With -r the tool also
    // writes entries for the folders.
    const auto zipped = ks::test::runTool(
        "zip", {"-q", "-r", "-9", dir.filePath("z.kestrine"), "."}, dir.filePath("p"));
    if (!zipped)
        GTEST_SKIP() << "zip is not installed";
    ASSERT_EQ(zipped->exitCode, 0);
    ASSERT_TRUE(
        ks::app::extractProjectFile(dir.filePath("z.kestrine"), dir.filePath("z")).has_value());
    EXPECT_EQ(ks::app::textSnapshot(dir.filePath("z")), ks::app::textSnapshot(dir.filePath("p")));
}

TEST(SingleFile, ExtractionFailuresOfTheTarget)
{
    ks::test::TempDir dir;
    ASSERT_TRUE(dir.write("good.kestrine", rawZip({storedMember("project.json", "{}")})));
    ASSERT_TRUE(dir.write("busy/file.txt", "x"));
    ASSERT_TRUE(dir.write("blocker", "x"));
    // A pipe would block its reader for ever; a sparse file of a terabyte stands for any file
    // too large to be a project file, and would not even fit in memory.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.kestrine")).constData(), 0600), 0);
    QFile huge(dir.filePath("huge.kestrine"));
    // 2^40 bytes are 2^20 MB, the 1048576 MB that the message below has to show.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 40));
    huge.close();
    struct Row
    {
        const char* label;
        QString file;
        QString target;
        QString message;
    };
    // The rows that fail because of the target use a sound archive, and the rows that fail because
    // of the file use a target that does not exist yet, so each message can have one cause only.
    const Row rows[] = {
        {"missing file", dir.filePath("missing.kestrine"), dir.filePath("out"),
         "Could not open the project file: " + native(dir.filePath("missing.kestrine"))},
        {"target not empty", dir.filePath("good.kestrine"), dir.filePath("busy"),
         "The extraction folder is not empty: " + native(dir.filePath("busy"))},
        {"target cannot be made", dir.filePath("good.kestrine"), dir.filePath("blocker/out"),
         "Could not create the folder: " + native(dir.filePath("blocker/out"))},
        {"a pipe", dir.filePath("pipe.kestrine"), dir.filePath("out"),
         "The project file " + native(dir.filePath("pipe.kestrine"))
             + " was not opened: it is not a regular file but a pipe, a socket or a device."},
        {"a file larger than a project file can be", dir.filePath("huge.kestrine"),
         dir.filePath("out"),
         "The project file " + native(dir.filePath("huge.kestrine"))
             + " was not opened: it is 1048576 MB, more than the 4096 MB a project file can be."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const auto result = ks::app::extractProjectFile(row.file, row.target);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), row.message);
    }
    // A target that is refused as occupied keeps what it had, and nothing is added beside it.
    EXPECT_EQ(entriesOf(dir.filePath("busy")), QStringList{"file.txt"});
}

// An archive whose members of 64 MiB each all share one compressed body, with a stored
// member of `padding` bytes that makes the archive itself larger.
QByteArray overlappingBomb(int count, qsizetype padding = 0)
{
    std::vector<RawMember> members{storedMember("project.json", "{}"),
                                   ks::test::deflatedMember("m0", QByteArray(64 << 20, '\0'), 1)};
    // Taken once, before the loop copies the member, so each copy carries the right checksum along
    // with its recorded size. The members are refused for what they add up to and not for damage.
    members[1].crc = ks::test::zlibCrc(members[1].content);
    for (int i = 1; i < count; ++i) {
        RawMember copy = members[1];
        copy.name = "m" + QByteArray::number(i);
        // The index counts within this vector, where project.json is 0 and m0 is 1. Each copy is
        // listed under a name of its own but uses the body of m0: with a count of 64 the recorded
        // sizes add up to 64 * 64 MiB = 4 GiB, while the compressed data is there once.
        copy.sharesHeaderOf = 1;
        members.push_back(copy);
    }
    // The padding is stored and not compressed, so it adds as much to the archive as to the
    // unpacked total and brings the rate of expansion down.
    if (padding > 0)
        members.push_back(storedMember("assets/padding.bin", QByteArray(padding, 'p')));
    return rawZip(members);
}

// Members of 64 MiB each, sound on their own and not overlapping, each compressed apart.
QByteArray deflatedBomb(int count)
{
    RawMember member = ks::test::deflatedMember("m0", QByteArray(64 << 20, '\0'), 9);
    member.crc = ks::test::zlibCrc(member.content);
    std::vector<RawMember> members{storedMember("project.json", "{}")};
    // Only the name changes from one member to the next. As sharesHeaderOf is not set here, in
    // contrast to overlappingBomb, each member brings its own copy of the compressed body.
    for (int i = 0; i < count; ++i) {
        member.name = "objects/m" + QByteArray::number(i) + ".json";
        members.push_back(member);
    }
    return rawZip(members);
}

// A member whose name no file system takes stops the unpacking with a message that says so
// and quotes the name cut short: a name of 65,000 characters once made a message of 65 KB
// that never said what was wrong.
TEST(SingleFile, AMemberNameTooLongForAFileIsToldCutShort)
{
    struct Row
    {
        const char* label;
        QByteArray name;
        QString shown;  // after the target folder
        QString reason;
    };
    // 7 + 65000 + 4 = 65011 characters in all, the figure shown after the cut. The part after the
    // slash takes 65000 + 4 = 65004 bytes, the figure in the reason.
    const QByteArray longName = "assets/" + QByteArray(65000, 'n') + ".png";
    // 24 folders of 200 characters with their slashes make 7 + 24 * 201 + 5 = 4836 bytes. Each
    // part stays under 255, so only the length of the whole path is at fault, and it is over 4095
    // even before the target folder is put in front.
    const QByteArray deepName = QByteArray("assets/") + (QByteArray(200, 'd') + "/").repeated(24)
                                + "x.png";
    // The name is shown up to its 80th character, "assets/" being 7 and the repeated letter
    // filling the other 73. Then come an ellipsis and the full length in characters.
    const Row rows[] = {
        {"one part of 65,000 characters", longName,
         "assets/" + QString(73, u'n') + QStringLiteral("\u2026 (65011 characters)"),
         " (its name is too long: a part of it takes 65004 bytes, where a file or folder name "
         "may take at most 255)"},
        {"a path longer than a path may be", deepName,
         "assets/" + QString(73, u'd')
             + QStringLiteral("\u2026 (%1 characters)").arg(deepName.size()),
         " (its path is too long: %1 bytes, where a path may take at most 4095)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ks::test::TempDir dir;
        RawMember member = storedMember("x", "x");
        member.name = row.name;
        ASSERT_TRUE(dir.write("long.kestrine", rawZip({storedMember("project.json", "{}"),
                                                       member})));
        const QString target = dir.filePath("target/out");
        const auto result = ks::app::extractProjectFile(dir.filePath("long.kestrine"), target);
        ASSERT_FALSE(result.has_value());
        const QString path = native(QDir(target).filePath(row.shown));
        QString reason = row.reason;
        // The bytes counted are those of the whole path, target folder included, and the temporary
        // folder's name differs from run to run. So the number is worked out here from the encoded
        // path; the first row has its number written out, because a single part does not depend on
        // the target.
        if (reason.contains("%1"))
            reason = reason.arg(
                QFile::encodeName(QDir(target).filePath(QString::fromLatin1(row.name))).size());
        // The folders of a path too long cannot be made; a name too long cannot be written.
        const QString what = row.reason.contains("path is too long")
                                 ? "Could not create the folder for: "
                                 : "Could not write a project file: ";
        EXPECT_EQ(result.error(), what + path + reason);
        // The limit covers the whole message, the temporary folder's path included, so it leaves
        // room for that path beside the 80 characters shown of the name.
        EXPECT_LT(result.error().size(), 600);
    }
}

// Hostile or damaged archives are refused as a whole, with one message that names the member
// and says what is wrong with it, and nothing is written anywhere: not the target folder, not
// beside it. Only what is no usable archive at all is "not valid".
TEST(SingleFile, RefusesHostileArchivesWithoutWritingAnything)
{
    const RawMember project = storedMember("project.json", "{}");
    // Puts a sound project.json in front, so that an archive made this way lacks nothing a project
    // needs and can be refused only for the members given. A second project.json among them
    // therefore counts as a duplicate.
    const auto with = [&](std::vector<RawMember> members) {
        members.insert(members.begin(), project);
        return rawZip(members);
    };
    // Starts from a sound member and lets the caller spoil one field of its headers. The rest
    // stays right, so the refusal can come only from that field.
    const auto changed = [&](auto change) {
        RawMember member = storedMember("objects/a.json", "{\"a\": 1}");
        change(member);
        return with({member});
    };
    // Where the archive's index itself cannot be read, no member can be blamed and the reason is
    // empty: a wrong signature in the central directory or the end record, or a count of 3
    // declared for two members. A wrong signature in a member's local header leaves the index
    // readable, so that one is reported as damage to the member by name.
    struct Row
    {
        const char* label;
        QByteArray archive;
        QString reason; // empty: not a valid project file at all
    };
    const QString unsafe = "its member \"%1\" has a name that is no plain relative path (it is "
                           "absolute, names a drive, or has an empty, \".\" or \"..\" part)";
    const QString damaged = "its member \"objects/a.json\" is damaged: its data does not match "
                            "the size or checksum recorded for it";
    RawMember withNul = storedMember("objects/a.json", "{}");
    // The length is given because a plain literal would end at the NUL: 8 for "objects/", then
    // "a", the NUL and "b.json" make 16. The message has to show the character as \x00, since a
    // raw NUL could not be read there.
    withNul.name = QByteArray("objects/a\0b.json", 16);
    RawMember link = storedMember("objects/b.json", "/home/someone/secret.json");
    // In the ZIP format the high byte 3 says that the entry was made on Unix, and then the upper
    // 16 bits of the external attributes are a Unix file mode. 0120777 is the mode of a symbolic
    // link, and the member's content is the path it points to.
    link.versionMadeBy = (3 << 8) | 20;
    link.externalAttributes = 0120777u << 16;
    // A bad name is quoted as the archive has it, backslashes included, so that it can be found
    // there. Duplicates are looked for after cleaning and quoted in the clean form:
    // "objects\a.json" and "objects/a.json" are two members for "objects/a.json". A file and a
    // folder of the same name clash as well, as "objects" and "objects/a.json" do, since no file
    // system can hold both.
    const Row rows[] = {
        {"parent folder", with({storedMember("../evil.txt", "x")}), unsafe.arg("../evil.txt")},
        {"parent folder further in", with({storedMember("objects/../../evil.txt", "x")}),
         unsafe.arg("objects/../../evil.txt")},
        {"parent folder with backslashes", with({storedMember("..\\evil.txt", "x")}),
         unsafe.arg("..\\evil.txt")},
        {"absolute name", with({storedMember("/abs.json", "x")}), unsafe.arg("/abs.json")},
        {"absolute name with a backslash", with({storedMember("\\abs.json", "x")}),
         unsafe.arg("\\abs.json")},
        {"drive letter", with({storedMember("C:evil", "x")}), unsafe.arg("C:evil")},
        {"drive letter and separator", with({storedMember("C:/evil.txt", "x")}),
         unsafe.arg("C:/evil.txt")},
        {"colon further in", with({storedMember("objects/a:b.json", "x")}),
         unsafe.arg("objects/a:b.json")},
        {"empty part", with({storedMember("a//b.json", "x")}), unsafe.arg("a//b.json")},
        {"dot part", with({storedMember("./x.json", "x")}), unsafe.arg("./x.json")},
        {"duplicate name",
         with({storedMember("objects/a.json", "1"), storedMember("objects/a.json", "2")}),
         "it holds two members for \"objects/a.json\""},
        {"duplicate after cleaning",
         with({storedMember("objects\\a.json", "1"), storedMember("objects/a.json", "2")}),
         "it holds two members for \"objects/a.json\""},
        {"duplicate project.json", with({storedMember("project.json", "{\"x\": 1}")}),
         "it holds two members for \"project.json\""},
        {"a file where a folder is needed",
         with({storedMember("objects", "1"), storedMember("objects/a.json", "2")}),
         "its member \"objects\" is a file where the member \"objects/a.json\" needs a folder"},
        {"a symbolic link", with({link}),
         "its member \"objects/b.json\" is a symbolic link, which a project file never holds"},
        {"a name that holds a NUL character", with({withNul}),
         "its member \"objects/a\\x00b.json\" has a name that holds a NUL character, which no "
         "file name may hold"},
        {"truncated central directory",
         rawZip({project, storedMember("objects/a.json", "1")}, ks::test::declaringCount(3)), {}},
        {"wrong central signature", changed([](RawMember& m) { m.centralSignature = 0x02014B51; }),
         {}},
        {"wrong local signature", changed([](RawMember& m) { m.localSignature = 0x04034B51; }),
         damaged},
        {"wrong end signature", rawZip({project}, ks::test::withEndSignature(0x06054B51)), {}},
        {"CRC mismatch", changed([](RawMember& m) { m.crc = 0xDEADBEEF; }), damaged},
        {"size mismatch", changed([](RawMember& m) { m.size = 3; }), damaged},
        {"unsupported method", changed([](RawMember& m) { m.method = 14; }),
         "its member \"objects/a.json\" is stored in a way this program cannot read "
         "(compression method 14)"},
        {"21 bytes", rawZip({}).left(21), {}},
        {"not a ZIP archive", QByteArray("{\"title\": \"not zipped\"}"), {}},
        {"no project.json", rawZip({storedMember("objects/a.json", "{}")}),
         "it holds no project.json"},
        {"project.json only in a subfolder", rawZip({storedMember("sub/project.json", "{}")}),
         "it holds no project.json"},
        {"project.json only as a dot member", rawZip({storedMember(".x/project.json", "{}")}),
         "it holds no project.json"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ks::test::TempDir dir;
        ASSERT_TRUE(dir.write("hostile.kestrine", row.archive));
        const QString file = dir.filePath("hostile.kestrine");
        // Neither "target" nor "out" exists. A folder made before the archive had been checked
        // would therefore show in the listing below, where only the archive itself may be.
        const auto result = ks::app::extractProjectFile(file, dir.filePath("target/out"));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(),
                  row.reason.isEmpty()
                      ? "Not a valid Kestrine project file: " + native(file)
                      : "The project file " + native(file) + " was not opened: " + row.reason
                            + ".");
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"hostile.kestrine"});
    }
}

// Archives that would unpack to more than a project holds are refused on their recorded
// sizes, before anything is unpacked, with a message that says so.
TEST(SingleFile, RefusesArchivesThatWouldUnpackToMoreThanAProjectHolds)
{
    struct Row
    {
        const char* label;
        QByteArray archive;
        QString reason; // %1: the archive's size in KB
    };
    // Totals are rounded up to whole MB, and the 2 bytes of project.json count: 64 * 64 MB + 2
    // bytes shows as 4097, 8 * 64 MB + 2 bytes as 513, and 33 * 64 + 24 MB + 2 bytes as 2137. The
    // rows of 513 MB are within the 2048 MB a project can hold, so only their rate of expansion
    // refuses them, whether the bodies are shared or not.
    const Row rows[] = {
        {"64 members sharing one body: 4 GiB from 64 KiB", overlappingBomb(64),
         "it would unpack to 4097 MB, more than the 2048 MB a project can hold"},
        {"8 members sharing one body: half a GiB from 64 KiB", overlappingBomb(8),
         "it would unpack to 513 MB from %1 KB, far more than any project file expands"},
        {"8 compressed members, each sound", deflatedBomb(8),
         "it would unpack to 513 MB from %1 KB, far more than any project file expands"},
        {"a large archive claiming more than a project holds", overlappingBomb(33, 24 << 20),
         "it would unpack to 2137 MB, more than the 2048 MB a project can hold"},
        {"ZIP64 sizes that add up past 2^64", [] {
             // Each of the two claims 2^63 bytes for a content of one byte. With project.json the
             // sum in 64 bits would wrap round to 2 and pass every limit. The message has to show
             // 2^44 = 17592186044416 MB instead, which is 2^64 bytes.
             RawMember half = storedMember("a", "1");
             half.zip64 = true;
             half.zip64Size = std::uint64_t(1) << 63;
             RawMember other = half;
             other.name = "b";
             return rawZip({storedMember("project.json", "{}"), half, other});
         }(),
         "it would unpack to 17592186044416 MB, more than the 2048 MB a project can hold"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const ks::app::ZipReader reader(row.archive);
        // The reader finds nothing wrong with the structure, so the refusals below come from the
        // recorded sizes.
        ASSERT_TRUE(reader.isComplete());
        // The archive's size is rounded up to whole KB: 65537 bytes give (65537 + 1023) / 1024 =
        // 65. The row is const, so a copy is filled in, and replace() leaves a reason without %1
        // as it is.
        const QString reason =
            QString(row.reason).replace("%1", QString::number((row.archive.size() + 1023) / 1024));
        // Asserted first, so that a missing cap fails here rather than filling memory and
        // the disk below.
        const auto members = ks::app::bundleMemberPaths(reader);
        ASSERT_FALSE(members.has_value());
        EXPECT_EQ(members.error(), reason);
        // The snapshot functions have no error to give back: an archive that is refused simply
        // yields an empty map.
        EXPECT_TRUE(ks::app::bundleHashSnapshot(row.archive).isEmpty());
        EXPECT_TRUE(ks::app::bundleTextSnapshot(row.archive).isEmpty());
        ks::test::TempDir dir;
        ASSERT_TRUE(dir.write("bomb.kestrine", row.archive));
        const QString file = dir.filePath("bomb.kestrine");
        const auto result = ks::app::extractProjectFile(file, dir.filePath("out"));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "The project file " + native(file) + " was not opened: "
                                      + reason + ".");
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"bomb.kestrine"});
    }

    // A project stored the way the program writes it, as large as the limit on expansion
    // lets a small archive be, still opens.
    const QByteArray stored = rawZip({storedMember("project.json", "{}"),
                                      storedMember("assets/scan.bin", QByteArray(64 << 20, 's'))});
    ASSERT_TRUE(ks::app::bundleMemberPaths(ks::app::ZipReader(stored)).has_value());
    // The same kind of member that is refused above when there are eight of them. One alone comes
    // to 64 MB and stays allowed, however small the archive is.
    const QByteArray compressed = deflatedBomb(1);
    EXPECT_TRUE(ks::app::bundleMemberPaths(ks::app::ZipReader(compressed)).has_value())
        << "one member's worth may come from any archive";
}

TEST(SingleFile, SnapshotsOfFileBytes)
{
    const QByteArray archive = rawZip(
        {storedMember("project.json", "{\r\n}\r\n"), storedMember("objects\\a.md", "a\rb\r\n"),
         storedMember("assets/", ""), storedMember("assets/p.png", "png"),
         storedMember(".git/HEAD", "ref"), storedMember("notes/.n.md", "hidden"),
         ks::test::deflatedMember("objects/b.json", QByteArray("[1]").repeated(30))});
    // Text snapshots take the .json and .md members with CRLF turned into LF. A lone CR is kept,
    // so "a\rb\r\n" becomes "a\rb\n". Names are cleaned of backslashes, and directory entries and
    // dot paths are left out.
    EXPECT_EQ(ks::app::bundleTextSnapshot(archive),
              (QMap<QString, QString>{{"project.json", "{\n}\n"},
                                      {"objects/a.md", "a\rb\n"},
                                      {"objects/b.json", QString("[1]").repeated(30)}}));
    // The image, which the text snapshot leaves out, is here by its hash, and the text files are
    // not. The hash has 40 hex digits where sha256Hex gives 64, so the two cannot be compared with
    // each other.
    EXPECT_EQ(
        ks::app::bundleHashSnapshot(archive),
        (QMap<QString, QString>{{"assets/p.png", "9040a7d6cdf7a0d6cab1823831c6ceb7d01af97f"}}));

    // One bad name spoils the whole archive: the third has a sound project.json, yet its text
    // snapshot is empty because of "../x.png". An empty map therefore does not tell an unusable
    // archive from one without files of that kind.
    for (const QByteArray& unusable :
         {QByteArray("not a zip"), QByteArray(),
          rawZip({storedMember("project.json", "{}"), storedMember("../x.png", "x")})}) {
        EXPECT_TRUE(ks::app::bundleTextSnapshot(unusable).isEmpty());
        EXPECT_TRUE(ks::app::bundleHashSnapshot(unusable).isEmpty());
    }
}

TEST(SingleFile, CleansMemberNames)
{
    // A nullptr stands for a name that is refused. "..a/b" is kept, as only a part that is exactly
    // "." or ".." counts. "objects/" is refused because its last part is empty, although archives
    // with such directory entries do open.
    const std::pair<const char*, const char*> rows[] = {
        {"objects/x.json", "objects/x.json"}, {"objects\\x.json", "objects/x.json"},
        {"project.json", "project.json"},     {"..a/b", "..a/b"},
        {"", nullptr},                        {"a:b", nullptr},
        {"dir/a:b", nullptr},                 {"/abs", nullptr},
        {"\\abs", nullptr},                   {"a//b", nullptr},
        {"./a", nullptr},                     {"a/./b", nullptr},
        {"a/..", nullptr},                    {"objects/", nullptr},
    };
    for (const auto& [name, cleaned] : rows) {
        const auto result = ks::app::cleanBundleMemberName(QString::fromUtf8(name));
        if (cleaned) {
            EXPECT_EQ(result, QString::fromUtf8(cleaned)) << name;
        } else {
            EXPECT_FALSE(result.has_value()) << name;
        }
    }
}

// Packing over a file hands back the SHA-256 of what it wrote, taken as it was written where
// the archive writer never went back over bytes already hashed, and read back from the new file
// where it did (a member too large to hold until its header is filled in). Either way it is the
// hash of the file now on disk, whose bytes are the archive of the folder.
TEST(SingleFile, PackingOverAFileHashesWhatItWrote)
{
    struct Case
    {
        const char* name;
        qsizetype largeFile; // bytes of one more file; 0 for none
    };
    const Case cases[] = {
        {"small files only", 0},
        {"a file streamed and held until its header is filled in", 3 * 1024 * 1024},
        {"a file too large to hold, read back", 20 * 1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ks::test::TempDir dir;
        std::vector<ks::app::ZipEntry> entries{
            {"objects/a.json", "{\"a\": 1}\n"},
            {"objects/b.json", QByteArray(5000, 'b')},
            {"project.json", "{}\n"},
        };
        if (c.largeFile > 0) {
            QByteArray large(c.largeFile, Qt::Uninitialized);
            // The pattern repeats only every 251 bytes, and 251 is an odd prime, so a block put at
            // an offset wrong by a power of two would change both the content and the hash.
            for (qsizetype i = 0; i < large.size(); ++i)
                large[i] = char(i * 7919 % 251);
            // Put in front to keep the list in the packer's sorted order, assets/ before objects/,
            // because writeZip's archive of this list must equal the packed file byte for byte.
            entries.insert(entries.begin(), {"assets/map.png", large});
        }
        for (const auto& entry : entries)
            ASSERT_TRUE(dir.write("p/" + entry.name, entry.data));
        ASSERT_TRUE(dir.write("novel.kestrine", "the version opened"));
        const QString file = dir.filePath("novel.kestrine");

        // Set to true beforehand, so that the check after the call passes only if the call itself
        // has set it to false.
        bool changedOutside = true;
        QString written;
        const auto packed = ks::app::writeProjectFileOver(
            dir.filePath("p"), file, ks::app::sha256Hex("the version opened"), &changedOutside,
            &written);
        ASSERT_TRUE(packed.has_value()) << packed.error().toStdString();
        EXPECT_FALSE(changedOutside);
        const auto expected = ks::app::writeZip(entries);
        ASSERT_TRUE(expected.has_value());
        EXPECT_TRUE(dir.read("novel.kestrine") == *expected);
        EXPECT_EQ(written, ks::app::sha256Hex(*expected));
    }
}

// Packing over the version the folder was last packed into keeps the members of the files
// that kept their stamps from that file where they lie and appends the rest with a new
// directory; the file then holds what a pack of the whole folder holds, whatever changed, and
// a member damaged in the file is read from the folder instead of being kept. So it is
// whether the members come from the index the first pack kept of what it wrote or from the
// file's own index.
TEST(SingleFile, PackingOverTheVersionBeforeWritesWhatAFullPackWrites)
{
    struct Case
    {
        const char* name;
        // Runs between the first pack and the second, and may change the folder or the packed
        // file.
        std::function<void(ks::test::TempDir&)> change;
        qint64 copied; // of the members packed
    };
    QByteArray large(3 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7919 % 251);
    // The lambda runs long after this call has returned, so it holds copies of both arguments;
    // references to them would dangle by then. An ASSERT that fails in it leaves only the lambda,
    // but the test still counts as failed.
    const auto rewrite = [](const char* relative, const QByteArray& bytes) {
        return [=](ks::test::TempDir& dir) { ASSERT_TRUE(dir.write(relative, bytes)); };
    };
    // Nine members: assets/map.png (streamed), objects/a..g.json, project.json.
    const Case cases[] = {
        {"nothing changed", [](ks::test::TempDir&) {}, 9},
        {"a member grows", rewrite("p/objects/c.json", QByteArray(9000, 'C')), 8},
        {"a member becomes empty", rewrite("p/objects/d.json", {}), 8},
        {"the first member changes", rewrite("p/assets/map.png", large.left(1000)), 8},
        {"the last member changes", rewrite("p/project.json", "{\"title\": 2}\n"), 8},
        {"a member comes in the middle", rewrite("p/objects/cc.json", "{\"cc\": 1}\n"), 9},
        {"a member goes",
         [](ks::test::TempDir& dir) {
             ASSERT_TRUE(QFile::remove(dir.filePath("p/objects/e.json")));
         },
         8},
        {"a member is renamed",
         [](ks::test::TempDir& dir) {
             ASSERT_TRUE(QFile::rename(dir.filePath("p/objects/b.json"),
                                       dir.filePath("p/objects/bb.json")));
         },
         8},
        {"hidden files come",
         [](ks::test::TempDir& dir) {
             ASSERT_TRUE(dir.write("p/objects/.a.json.swp", "x"));
             ASSERT_TRUE(dir.write("p/.git/HEAD", "ref"));
         },
         9},
        {"a member is damaged in the file",
         [](ks::test::TempDir& dir) {
             // One byte of f.json's data changed in place, as a failing disk would.
             QFile file(dir.filePath("novel.kestrine"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             const QByteArray bytes = file.readAll();
             // f.json is filled with the letter F, so five in a row find the start of its data.
             // The size and the CRC recorded for the member stay as they were, and only the CRC
             // can show the damage.
             const qsizetype at = bytes.indexOf("FFFFF");
             ASSERT_GT(at, 0);
             ASSERT_TRUE(file.seek(at));
             ASSERT_EQ(file.write("G"), 1);
         },
         8},
    };
    for (const bool indexKept : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(indexKept ? "index kept from the pack" : "index read from the file");
            ks::test::TempDir dir;
            ASSERT_TRUE(dir.write("p/assets/map.png", large));
            // Each file is filled with its own capital letter, 'a' - 32 being 'A', and the sizes
            // grow from 100 bytes for a.json to 100 + 700 * 6 = 4300 for g.json. A member taken
            // from the wrong place would therefore show in the snapshots.
            for (const char letter : QByteArray("abcdefg"))
                ASSERT_TRUE(dir.write(QStringLiteral("p/objects/%1.json").arg(QChar(letter)),
                                      QByteArray(100 + 700 * (letter - 'a'), char(letter - 32))));
            ASSERT_TRUE(dir.write("p/project.json", "{\"title\": 1}\n"));
            ASSERT_TRUE(dir.write("p/.hidden", "never packed"));
            // Written long enough ago that a write now always gives another stamp.
            for (const QString& relative : ks::app::projectFolderFiles(dir.filePath("p"))) {
                QFile file(QDir(dir.filePath("p")).filePath(relative));
                // setFileTime works only on an open file. ReadWrite keeps the content, where
                // WriteOnly alone would empty the file.
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                             QFileDevice::FileModificationTime));
            }
            ASSERT_TRUE(dir.write("novel.kestrine", "the version opened"));
            const QString file = dir.filePath("novel.kestrine");

            ks::app::FolderStamps before;
            QString first;
            // This first pack fills "before" with the stamps of the folder's files, the hash of
            // the file it wrote and the index of its members. The second pack gets all of it
            // through options.before. A caller that does not need changedOutside may pass nullptr,
            // as here.
            ASSERT_TRUE(ks::app::writeProjectFileOver(dir.filePath("p"), file,
                                                      ks::app::sha256Hex("the version opened"),
                                                      nullptr, &first, std::nullopt, &before)
                            .has_value());
            ASSERT_EQ(before.bundleSha256, first);
            ASSERT_TRUE(before.packed);
            EXPECT_EQ(before.packed->members.size(), 9u);
            // The stamps of the files remain, so the second pack still knows which files are
            // unchanged, but it has to find their members through the index in the file.
            if (!indexKept)
                before.packed.reset();
            c.change(dir);
            // Copied after the change, so that it holds the file just as the second pack finds it,
            // damage included. An append has to leave precisely these bytes at the start.
            ASSERT_TRUE(dir.write("before.kestrine", dir.read("novel.kestrine")));

            ks::app::PackProgress progress;
            ks::app::PackOptions options;
            options.before = &before;
            options.progress = &progress;
            QString written;
            bool changedOutside = true;
            // The stamp is taken after the change, so it vouches even for the file with the
            // damaged byte, whose hash is no longer "first". The damage is thus not caught by a
            // check of the whole file and has to be found when the member is about to be kept.
            const auto packed = ks::app::writeProjectFileOver(
                dir.filePath("p"), file, first, &changedOutside, &written,
                ks::app::ProjectFileRecord::stampOf(file), nullptr, options);
            ASSERT_TRUE(packed.has_value()) << packed.error().toStdString();
            EXPECT_FALSE(changedOutside);
            const auto full = ks::app::packProjectFolder(dir.filePath("p"));
            ASSERT_TRUE(full.has_value());
            const QByteArray onDisk = dir.read("novel.kestrine");
            // Appended to, or packed anew where the file would otherwise hold more than twice
            // what it needs (the large first member shrank), it holds what a full pack holds.
            EXPECT_TRUE(onDisk.startsWith(dir.read("before.kestrine")) || onDisk == *full);
            EXPECT_LE(onDisk.size(), 2 * full->size());
            // Compared by snapshot and not byte for byte, since an append leaves the replaced
            // members in the file, where a full pack has none. The hash handed back is checked
            // against all the bytes on disk, those leftovers included.
            EXPECT_EQ(ks::app::bundleTextSnapshot(onDisk), ks::app::bundleTextSnapshot(*full));
            EXPECT_EQ(ks::app::bundleHashSnapshot(onDisk), ks::app::bundleHashSnapshot(*full));
            EXPECT_EQ(written, ks::app::sha256Hex(onDisk));
            // Counts members taken from the file before, whether they stay where they lie or go
            // into a new file. When map.png shrinks from 3 MiB to 1000 bytes the size limit above
            // forces a new file, and 8 members are still expected here.
            EXPECT_EQ(progress.copied, c.copied);
            const ks::app::ZipReader reader(onDisk);
            const auto members = ks::app::bundleMemberPaths(reader);
            ASSERT_TRUE(members.has_value());
            // Reads each member through the new directory, so the positions recorded for the
            // members kept and for those appended must both lead to usable data.
            for (const ks::app::BundleMember& member : *members)
                EXPECT_TRUE(reader.fileData(member.storedName).has_value())
                    << member.storedName.toStdString();
        }
    }
}

// The file packed over must still be the version expected: a stamp the caller vouches for
// spares reading it, but a file with another stamp is judged by its bytes, and one that is not
// the version expected is left as the other program made it.
TEST(SingleFile, PackingOverAFileOnlyReplacesTheVersionExpected)
{
    struct Case
    {
        const char* name;
        bool vouch;         // the stamp of the version opened is handed over
        const char* onDisk; // what another program wrote since; nullptr for nothing
        bool expectedHash;  // the expected hash is the one of the version opened
        bool replaced;
    };
    // In the second row the hash is that of another version, and the file is replaced all the
    // same, because a stamp that fits settles the matter before the hash is looked at. So a stamp
    // may be handed over only by a caller who knows that it belongs to the version expected. Where
    // the stamp no longer fits, the bytes decide: the same bytes written again are accepted, other
    // bytes are not.
    const Case cases[] = {
        {"the stamp vouches for the file", true, nullptr, true, true},
        {"the stamp vouches, whatever hash is given", true, nullptr, false, true},
        {"rewritten by another program", true, "their version", true, false},
        {"rewritten with the same bytes", true, "the version opened", true, true},
        {"no stamp, the bytes are the version", false, nullptr, true, true},
        {"no stamp, the bytes are another version", false, nullptr, false, false},
        {"no stamp, rewritten by another program", false, "their version", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ks::test::TempDir dir;
        ASSERT_TRUE(dir.write("p/project.json", "{}\n"));
        ASSERT_TRUE(dir.write("novel.kestrine", "the version opened"));
        const QString file = dir.filePath("novel.kestrine");
        // Taken before the other program writes, so in the rewritten cases it no longer fits the
        // file on disk.
        const auto opened = ks::app::ProjectFileRecord::stampOf(file);
        ASSERT_TRUE(opened.has_value());
        if (c.onDisk) {
            // Saved the usual way, as a new file put in place: always a new stamp.
            ASSERT_TRUE(dir.write("theirs.tmp", c.onDisk));
            // POSIX rename replaces an existing target in one step, where QFile::rename would
            // refuse because the file is there.
            ASSERT_TRUE(::rename(QFile::encodeName(dir.filePath("theirs.tmp")).constData(),
                                 QFile::encodeName(file).constData())
                        == 0);
        }
        // Read after the other program's write, so a refused call is held to whatever was on disk
        // at that moment.
        const QByteArray before = dir.read("novel.kestrine");
        // Starts as false, so the refused cases pass only if the call itself sets it. A caller can
        // tell by it that the file was changed by someone else and that the write did not fail for
        // another reason.
        bool changedOutside = false;
        const auto packed = ks::app::writeProjectFileOver(
            dir.filePath("p"), file,
            ks::app::sha256Hex(c.expectedHash ? "the version opened" : "another version"),
            &changedOutside, nullptr, c.vouch ? opened : std::nullopt);
        EXPECT_EQ(packed.has_value(), c.replaced);
        EXPECT_EQ(changedOutside, !c.replaced);
        if (c.replaced)
            EXPECT_TRUE(ks::app::ZipReader(dir.read("novel.kestrine")).isValid());
        else
            EXPECT_EQ(dir.read("novel.kestrine"), before);
    }
}

TEST(SingleFile, Sha256Hex)
{
    // The well-known digest of "abc" pins the algorithm and the lower-case hex form, which the
    // messages and stored hashes compare as text.
    EXPECT_EQ(ks::app::sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A digest is 32 bytes and so 64 hex digits, for empty input too.
    EXPECT_EQ(ks::app::sha256Hex({}).size(), 64);
}

} // namespace
