#include "app/storage/workingcopy.h"

#include "app/storage/mappedfile.h"
#include "app/storage/singlefile.h"
#include "app/storage/zipwriter.h"
#include "ziptestsupport.h"
#include "support/tempproject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

TEST(WorkingCopySlugTest, KeepsReadableCharactersOnly)
{
    struct Case
    {
        QString baseName;
        QString expected;
    };
    const std::vector<Case> cases{
        {u"my book (2)"_s, u"my book _2_"_s},
        {u"Ünïcødé-名前_1"_s, u"Ünïcødé-名前_1"_s},
        {u"a.b,c"_s, u"a_b_c"_s},
        {u"   "_s, u"project"_s},
        {QString(), u"project"_s},
        {u"  padded  "_s, u"padded"_s},
        {QString(50, u'x'), QString(40, u'x')},
        // Cut at 40, then trimmed again.
        {QString(39, u'x') + u"  tail"_s, QString(39, u'x')},
        // Outside the Basic Multilingual Plane: one "_" per UTF-16 unit.
        {u"a\U0001F600b"_s, u"a__b"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseName.toStdString());
        EXPECT_EQ(workingCopySlug(c.baseName), c.expected);
    }
}

TEST(WorkingCopyPathTest, OneFolderPerFileWhateverTheSpelling)
{
    const QString root = u"/data/copies"_s;
    const QString folder = workingFolderPath(root, u"/books/Novel.kestrine"_s);
    EXPECT_EQ(QFileInfo(folder).path(), root);
    const QRegularExpression name(u"^(.+)-([0-9a-f]{12})$"_s);
    const auto match = name.match(QFileInfo(folder).fileName());
    ASSERT_TRUE(match.hasMatch()) << folder.toStdString();
    EXPECT_EQ(match.captured(1).toLower(), u"novel"_s);

    EXPECT_EQ(workingFolderPath(root, u"/books/x/../Novel.kestrine"_s), folder);
    EXPECT_EQ(workingFolderPath(root, u"/books//Novel.kestrine"_s), folder);
    EXPECT_EQ(workingCopyMarkerPath(folder), folder + u".json"_s);

    const QString elsewhere = workingFolderPath(root, u"/other/Novel.kestrine"_s);
    EXPECT_NE(elsewhere, folder);
    EXPECT_EQ(QFileInfo(elsewhere).fileName().chopped(12), QFileInfo(folder).fileName().chopped(12))
        << "same slug, different hash";

    const QString otherCase = workingFolderPath(root, u"/BOOKS/novel.kestrine"_s);
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    EXPECT_EQ(otherCase, folder);
#else
    // Two different files here: sharing a folder would mix their contents up.
    EXPECT_NE(otherCase, folder);
#endif
}

TEST(WorkingCopyMarkerTest, WritesTheTwoKeysAndReadsOnlyCompleteMarkers)
{
    test::TempDir dir;
    const QString folder = dir.filePath(u"copies/novel-0123456789ab"_s);
    ASSERT_TRUE(writeWorkingCopyMarker(folder, {u"/books/Novel.kestrine"_s, u"abc"_s}));
    EXPECT_EQ(dir.read(u"copies/novel-0123456789ab.json"_s),
              QByteArray("{\n    \"bundlePath\": \"/books/Novel.kestrine\",\n"
                         "    \"bundleSha256\": \"abc\"\n}\n"));
    const auto marker = readWorkingCopyMarker(folder);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->bundlePath, u"/books/Novel.kestrine"_s);
    EXPECT_EQ(marker->bundleSha256, u"abc"_s);

    struct Case
    {
        const char* name;
        QByteArray content;
    };
    const std::vector<Case> absent{
        {"not JSON", "bundleSha256"},
        {"an array", R"(["a", "b"])"},
        {"no path", R"({"bundleSha256": "abc"})"},
        {"empty hash", R"({"bundlePath": "/a", "bundleSha256": ""})"},
        {"hash not a string", R"({"bundlePath": "/a", "bundleSha256": 12})"},
    };
    for (const Case& c : absent) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dir.write(u"copies/novel-0123456789ab.json"_s, c.content));
        EXPECT_FALSE(readWorkingCopyMarker(folder).has_value());
    }
    EXPECT_TRUE(invalidateWorkingCopyMarker(folder));
    EXPECT_FALSE(QFileInfo::exists(workingCopyMarkerPath(folder)));
    EXPECT_FALSE(readWorkingCopyMarker(folder).has_value());
    EXPECT_TRUE(invalidateWorkingCopyMarker(folder)) << "nothing left to remove is fine";
}

class OpenProjectFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath(u"books/My Novel.kestrine"_s);
        root_ = dir_.filePath(u"copies"_s);
        backups_ = dir_.filePath(u"backups/My Novel"_s);
        folder_ = workingFolderPath(root_, file_);
    }

    // Writes a project file holding project.json and the given object files.
    void writeFile(const QString& path, const QString& version)
    {
        std::vector<ZipEntry> entries{
            {u"objects/a.json"_s, u"{\"v\": \"%1\"}\n"_s.arg(version).toUtf8()},
            {u"project.json"_s, "{}\n"},
        };
        const auto zip = writeZip(entries);
        ASSERT_TRUE(zip.has_value());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(*zip);
    }

    QByteArray fileBytes() const
    {
        QFile file(file_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray folderFile(const QString& relative) const
    {
        QFile file(QDir(folder_).filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void editFolder(const QString& version)
    {
        QFile file(QDir(folder_).filePath(u"objects/a.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(u"{\"v\": \"%1\"}\n"_s.arg(version).toUtf8());
    }

    std::expected<OpenedWorkingCopy, QString> open()
    {
        return openProjectFile(file_, root_, backups_, u"20240102-030405006"_s);
    }

    QString markerHash() const
    {
        const auto marker = readWorkingCopyMarker(folder_);
        return marker ? marker->bundleSha256 : QString();
    }

    test::TempDir dir_;
    QString file_;
    QString root_;
    QString backups_;
    QString folder_;
};

TEST_F(OpenProjectFileTest, DecidesHowToPrepareTheFolder)
{
    writeFile(file_, u"one"_s);

    auto opened = open();
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    EXPECT_EQ(opened->outcome, WorkingCopyOutcome::Extracted);
    EXPECT_EQ(opened->workingFolder, folder_);
    EXPECT_EQ(folderFile(u"objects/a.json"_s), QByteArray("{\"v\": \"one\"}\n"));
    EXPECT_EQ(markerHash(), sha256Hex(fileBytes()));
    EXPECT_EQ(readWorkingCopyMarker(folder_)->bundlePath, QFileInfo(file_).absoluteFilePath());

    opened = open();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->outcome, WorkingCopyOutcome::Reused);
    EXPECT_EQ(markerHash(), sha256Hex(fileBytes()));

    // Edits in the folder that never reached the file, which has not changed since.
    editFolder(u"edited"_s);
    opened = open();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->outcome, WorkingCopyOutcome::Restored);
    const auto packed = packProjectFolder(folder_);
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(fileBytes(), *packed) << "the edits are now in the file";
    EXPECT_EQ(markerHash(), sha256Hex(*packed));
    EXPECT_EQ(opened->fileSha256, sha256Hex(*packed));
    EXPECT_TRUE(opened->backupPath.isEmpty());

    // The file was replaced elsewhere while the folder also changed.
    writeFile(file_, u"theirs"_s);
    editFolder(u"mine"_s);
    opened = open();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->outcome, WorkingCopyOutcome::Replaced);
    EXPECT_EQ(folderFile(u"objects/a.json"_s), QByteArray("{\"v\": \"theirs\"}\n"));
    ASSERT_FALSE(opened->backupPath.isEmpty());
    EXPECT_EQ(QFileInfo(opened->backupPath).absolutePath(), QFileInfo(backups_).absoluteFilePath());
    EXPECT_EQ(QFileInfo(opened->backupPath).fileName(),
              u"My Novel-20240102-030405006.ksbackup"_s);
    EXPECT_EQ(markerHash(), sha256Hex(fileBytes()));
}

TEST_F(OpenProjectFileTest, FolderAndMarkerStatesThatLeadToAFreshCopy)
{
    struct Case
    {
        const char* name;
        bool folderHoldsFiles;
        bool keepMarker;
        WorkingCopyOutcome expected;
    };
    const std::vector<Case> cases{
        {"an empty folder is extracted into", false, true, WorkingCopyOutcome::Extracted},
        {"a different folder without a marker is replaced", true, false,
         WorkingCopyOutcome::Replaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file_, u"one"_s);
        ASSERT_TRUE(open().has_value());
        ASSERT_TRUE(QDir(folder_).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder_));
        if (c.folderHoldsFiles) {
            ASSERT_TRUE(dir_.write(QDir(dir_.path()).relativeFilePath(folder_) + u"/project.json"_s,
                                   "{}\n"));
        }
        if (!c.keepMarker) {
            ASSERT_TRUE(QFile::remove(workingCopyMarkerPath(folder_)));
        }
        const QByteArray before = fileBytes();
        const auto opened = open();
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(opened->outcome, c.expected);
        EXPECT_EQ(fileBytes(), before);
        EXPECT_EQ(folderFile(u"objects/a.json"_s), QByteArray("{\"v\": \"one\"}\n"));
    }
}

TEST_F(OpenProjectFileTest, UnusableFilesAreRefused)
{
    ASSERT_TRUE(dir_.write(u"books/plain.kestrine"_s, "not an archive"));
    const QString missing = dir_.filePath(u"books/missing.kestrine"_s);
    const QString plain = dir_.filePath(u"books/plain.kestrine"_s);
    // A pipe would block the opening for ever; a sparse terabyte, larger than any project
    // file and than memory, is refused on its size alone.
    const QString pipe = dir_.filePath(u"books/pipe.kestrine"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString huge = dir_.filePath(u"books/huge.kestrine"_s);
    QFile hugeFile(huge);
    ASSERT_TRUE(hugeFile.open(QIODevice::WriteOnly) && hugeFile.resize(qint64(1) << 40));
    hugeFile.close();
    // A small file whose members claim more than a project can hold.
    ks::test::RawMember claimed = ks::test::storedMember("assets/scan.bin", "x");
    claimed.size = 0xFFFFFFFF;
    ASSERT_TRUE(dir_.write(u"books/bomb.kestrine"_s,
                           ks::test::rawZip({ks::test::storedMember("project.json", "{}"),
                                             claimed})));
    const QString bomb = dir_.filePath(u"books/bomb.kestrine"_s);
    // An archive without project.json, and one whose project.json is damaged while the other
    // members are sound: only project.json is read before unpacking, and it must be.
    ASSERT_TRUE(dir_.write(u"books/noproject.kestrine"_s,
                           ks::test::rawZip({ks::test::storedMember("objects/a.json", "{}")})));
    const QString noProject = dir_.filePath(u"books/noproject.kestrine"_s);
    ks::test::RawMember damaged = ks::test::storedMember("project.json", "{}");
    damaged.crc = 0x12345678;
    ASSERT_TRUE(dir_.write(u"books/damaged.kestrine"_s,
                           ks::test::rawZip({ks::test::storedMember("objects/a.json", "{}"),
                                             damaged})));
    const QString damagedProject = dir_.filePath(u"books/damaged.kestrine"_s);
    struct Case
    {
        QString path;
        QString expected;
    };
    const std::vector<Case> cases{
        {missing, u"Could not open the project file: %1"_s.arg(QDir::toNativeSeparators(missing))},
        {plain, u"Not a valid Kestrine project file: %1"_s.arg(QDir::toNativeSeparators(plain))},
        {pipe, u"The project file %1 was not opened: it is not a regular file but a pipe, a "
               u"socket or a device."_s.arg(QDir::toNativeSeparators(pipe))},
        {huge, u"The project file %1 was not opened: it is 1048576 MB, more than the 4096 MB a "
               u"project file can be."_s.arg(QDir::toNativeSeparators(huge))},
        {bomb, u"The project file %1 was not opened: it would unpack to 4097 MB, more than the "
               u"2048 MB a project can hold."_s.arg(QDir::toNativeSeparators(bomb))},
        // Each says why, naming the member.
        {noProject, u"The project file %1 was not opened: it holds no project.json."_s.arg(
                        QDir::toNativeSeparators(noProject))},
        {damagedProject,
         u"The project file %1 was not opened: its member \"project.json\" is damaged: its "
         u"data does not match the size or checksum recorded for it."_s.arg(
             QDir::toNativeSeparators(damagedProject))},
    };
    for (const Case& c : cases) {
        const auto opened = openProjectFile(c.path, root_, backups_, u"x"_s);
        ASSERT_FALSE(opened.has_value());
        EXPECT_EQ(opened.error(), c.expected);
    }
    EXPECT_FALSE(QFileInfo::exists(root_)) << "nothing is unpacked from an unusable file";
}

// A project file too large to be read into memory whole is mapped instead; it is unpacked,
// reused and restored exactly as a small one.
TEST_F(OpenProjectFileTest, ALargeProjectFileOpensThroughItsMapping)
{
    const QString source = dir_.filePath(u"source"_s);
    ASSERT_TRUE(dir_.write(u"source/project.json"_s, "{}\n"));
    ASSERT_TRUE(dir_.write(u"source/objects/a.json"_s, "{\"v\": \"one\"}\n"));
    {
        // Sparse, with some bytes of its own at the end, so the disk holds little of it.
        QFile big(dir_.filePath(u"source/assets/scan.bin"_s));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(big).path()));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(MappedFile::kMapAbove + 4096));
        ASSERT_TRUE(big.seek(big.size() - 4) && big.write("tail") == 4);
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file_).path()));
    const auto packed = writeProjectFile(source, file_);
    ASSERT_TRUE(packed.has_value()) << packed.error().toStdString();
    ASSERT_GT(QFileInfo(file_).size(), MappedFile::kMapAbove);

    auto opened = open();
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    EXPECT_EQ(opened->outcome, WorkingCopyOutcome::Extracted);
    EXPECT_EQ(fileSha256Hex(QDir(folder_).filePath(u"assets/scan.bin"_s)),
              fileSha256Hex(QDir(source).filePath(u"assets/scan.bin"_s)));
    EXPECT_EQ(opened->fileSha256, fileSha256Hex(file_));

    opened = open();
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    EXPECT_EQ(opened->outcome, WorkingCopyOutcome::Reused);

    editFolder(u"edited"_s);
    opened = open();
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    EXPECT_EQ(opened->outcome, WorkingCopyOutcome::Restored);
    const MappedFile file(file_, kMaxProjectFileSize);
    ASSERT_TRUE(file.isOk());
    EXPECT_EQ(projectFolderPacksTo(folder_, file.bytes()), true) << "the edits are in the file";
    EXPECT_EQ(opened->fileSha256, sha256Hex(file.bytes()));
    EXPECT_EQ(markerHash(), opened->fileSha256);
}

TEST_F(OpenProjectFileTest, AHalfUnpackedFolderIsNeverRestoredOverTheFile)
{
    // project.json unpacks, the next member cannot be written (its name is too long for any
    // file system), so the unpacking stops half-way.
    const std::vector<ZipEntry> entries{
        {u"project.json"_s, "{}\n"},
        {u"objects/"_s + QString(300, u'a') + u".json"_s, "{}\n"},
    };
    const auto zip = writeZip(entries);
    ASSERT_TRUE(zip.has_value());
    ASSERT_TRUE(dir_.write(u"books/My Novel.kestrine"_s, *zip));
    // A marker that names this very file version, left by an earlier opening.
    ASSERT_TRUE(writeWorkingCopyMarker(folder_, {file_, sha256Hex(*zip)}));

    auto opened = open();
    ASSERT_FALSE(opened.has_value());
    EXPECT_TRUE(opened.error().startsWith(u"Could not write a project file: "_s))
        << opened.error().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder_).filePath(u"project.json"_s)));
    EXPECT_FALSE(readWorkingCopyMarker(folder_).has_value());

    opened = open();
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(fileBytes(), *zip) << "the half-unpacked folder must not reach the file";
}

// A folder unpacked afresh is handed over, for loading from memory, while it is flushed to
// disk: every file is in place by then, no marker claims the folder yet, and what is handed
// over is what the folder holds. A folder that is reused is handed over the same way, its
// marker left in place: it packs to the file's very bytes, so it need not be read again.
TEST_F(OpenProjectFileTest, WhatWasUnpackedIsHandedOverBeforeTheMarker)
{
    struct Case
    {
        const char* name;
        const char* folderEdit; // written into the folder before opening; nullptr for none
        bool fileChanges;       // the file is replaced elsewhere before opening
        WorkingCopyOutcome outcome;
    };
    const Case cases[] = {
        {"the first opening", nullptr, false, WorkingCopyOutcome::Extracted},
        {"a folder still in step", nullptr, false, WorkingCopyOutcome::Reused},
        {"a stale folder", "mine", true, WorkingCopyOutcome::Replaced},
    };
    writeFile(file_, u"one"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fileChanges)
            writeFile(file_, u"theirs"_s);
        if (c.folderEdit)
            editFolder(QString::fromUtf8(c.folderEdit));
        int calls = 0;
        const auto opened = openProjectFile(
            file_, root_, backups_, u"20240102-030405006"_s,
            [&](const UnpackedProjectFile& unpacked) {
                ++calls;
                EXPECT_EQ(readWorkingCopyMarker(folder_).has_value(),
                          c.outcome == WorkingCopyOutcome::Reused);
                ASSERT_EQ(unpacked.folder.files.size(), 2u);
                for (std::size_t i = 0; i < unpacked.folder.files.size(); ++i) {
                    const QString& path = unpacked.folder.files[i].path;
                    SCOPED_TRACE(path.toStdString());
                    EXPECT_EQ(unpacked.folder.bytes(i), std::optional(folderFile(path)));
                    EXPECT_EQ(std::optional(unpacked.folder.files[i].stamp),
                              ProjectFileRecord::stampOf(QDir(folder_).filePath(path)));
                }
            });
        ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
        EXPECT_EQ(opened->outcome, c.outcome);
        EXPECT_EQ(calls, 1);
        EXPECT_NE(opened->unpacked, nullptr);
        EXPECT_EQ(markerHash(), sha256Hex(fileBytes()));
    }
}

// A reopening takes the folder for the file's version by the stamps its files had when it was
// last in step, without reading it, but only while nothing there moved: each way a folder or
// the file can change since is still found, and a record that cannot vouch is passed over.
TEST_F(OpenProjectFileTest, AReopeningTrustsTheFolderByItsStampsOnlyWhileNothingMoved)
{
    const auto setTimes = [](const QString& path, const ProjectFileRecord::Stamp& like) {
        const timespec times[2] = {{like.modified / 1'000'000'000, like.modified % 1'000'000'000},
                                   {like.modified / 1'000'000'000, like.modified % 1'000'000'000}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    };
    const QString object = u"objects/a.json"_s;
    struct Case
    {
        const char* name;
        std::function<void()> change;
        WorkingCopyOutcome outcome;
        QByteArray objectAfterwards; // in the folder and the file alike
    };
    const std::vector<Case> cases{
        {"nothing moved", [] {}, WorkingCopyOutcome::Reused, "{\"v\": \"one\"}\n"},
        {"a file of the folder rewritten with its size and time kept",
         [&] {
             const QString path = QDir(folder_).filePath(object);
             const auto before = ProjectFileRecord::stampOf(path);
             editFolder(u"two"_s);
             ASSERT_TRUE(before && setTimes(path, *before));
         },
         WorkingCopyOutcome::Restored, "{\"v\": \"two\"}\n"},
        {"a file added to the folder",
         [&] { ASSERT_TRUE(dir_.write(QDir(dir_.path()).relativeFilePath(folder_) + u"/notes.md"_s,
                                      "# New\n")); },
         WorkingCopyOutcome::Restored, "{\"v\": \"one\"}\n"},
        // The folder, still as it was, only fell behind: unpacked afresh.
        {"the project file replaced by another of the same size and time",
         [&] {
             const auto before = ProjectFileRecord::stampOf(file_);
             writeFile(file_, u"six"_s);
             ASSERT_TRUE(before && setTimes(file_, *before));
         },
         WorkingCopyOutcome::Extracted, "{\"v\": \"six\"}\n"},
        {"stamps of another version",
         [&] {
             auto stamps = readWorkingFolderStamps(folder_);
             ASSERT_TRUE(stamps.has_value());
             stamps->bundleSha256 = QString(64, u'0');
             ASSERT_TRUE(writeWorkingFolderStamps(folder_, *stamps));
         },
         WorkingCopyOutcome::Reused, "{\"v\": \"one\"}\n"},
        {"unreadable stamps",
         [&] { ASSERT_TRUE(dir_.write(QDir(dir_.path()).relativeFilePath(
                                          workingFolderStampsPath(folder_)),
                                      "not a record")); },
         WorkingCopyOutcome::Reused, "{\"v\": \"one\"}\n"},
        // Stamps taken within the clock's granularity of a write cannot tell a later write in
        // the same tick: the file's bytes are compared.
        {"a file stamped within the clock's granularity and rewritten",
         [&] {
             editFolder(u"ten"_s);
             auto stamps = readWorkingFolderStamps(folder_);
             ASSERT_TRUE(stamps.has_value());
             const auto now = ProjectFileRecord::stampOf(QDir(folder_).filePath(object));
             ASSERT_TRUE(now.has_value());
             stamps->files.insert(QFile::encodeName(object), *now);
             stamps->takenAt = now->modified;
             ASSERT_TRUE(writeWorkingFolderStamps(folder_, *stamps));
         },
         WorkingCopyOutcome::Restored, "{\"v\": \"ten\"}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(root_).removeRecursively());
        writeFile(file_, u"one"_s);
        // Two openings, a moment apart, leave stamps that vouch for the folder and the file.
        for (int opening = 0; opening < 2; ++opening) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            ASSERT_TRUE(open().has_value());
        }
        ASSERT_TRUE(readWorkingFolderStamps(folder_).has_value());
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        c.change();
        const auto opened = open();
        ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
        EXPECT_EQ(opened->outcome, c.outcome);
        EXPECT_EQ(folderFile(object), c.objectAfterwards);
        const auto texts = bundleTextSnapshot(fileBytes());
        EXPECT_EQ(texts.value(object).toUtf8(), c.objectAfterwards);
        EXPECT_EQ(opened->fileSha256, sha256Hex(fileBytes()));
        EXPECT_EQ(markerHash(), opened->fileSha256);
        // What the opening leaves vouches for the folder as it is now.
        EXPECT_EQ(open()->outcome, WorkingCopyOutcome::Reused);
    }
}

// Another program saved the file while this one was closed or killed, and the working folder is
// still the version it was last in step with: it holds nothing of its own, so the file is
// unpacked afresh with nothing to tell. Edits of its own in the folder, made after that, are
// still backed up and told of.
TEST_F(OpenProjectFileTest, AFolderThatOnlyFellBehindIsUnpackedAfreshWithNothingToTell)
{
    struct Case
    {
        const char* name;
        const char* folderEdit; // written into the folder before the file changes
        WorkingCopyOutcome outcome;
    };
    const Case cases[] = {
        {"the folder as it was", nullptr, WorkingCopyOutcome::Extracted},
        {"the folder with edits of its own", "mine", WorkingCopyOutcome::Replaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(root_).removeRecursively());
        writeFile(file_, u"one"_s);
        ASSERT_TRUE(open().has_value());
        if (c.folderEdit)
            editFolder(QString::fromUtf8(c.folderEdit));
        writeFile(file_, u"theirs"_s);
        const auto opened = open();
        ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
        EXPECT_EQ(opened->outcome, c.outcome);
        EXPECT_EQ(opened->backupPath.isEmpty(), c.outcome == WorkingCopyOutcome::Extracted);
        EXPECT_EQ(folderFile(u"objects/a.json"_s), QByteArray("{\"v\": \"theirs\"}\n"));
        EXPECT_EQ(markerHash(), sha256Hex(fileBytes()));
        EXPECT_EQ(open()->outcome, WorkingCopyOutcome::Reused);
    }
}

TEST_F(OpenProjectFileTest, AStaleFolderIsKeptWhenItCannotBeBackedUp)
{
    writeFile(file_, u"one"_s);
    ASSERT_TRUE(open().has_value());
    editFolder(u"unsaved"_s);
    writeFile(file_, u"theirs"_s);
    ASSERT_TRUE(dir_.write(u"backups"_s, "a file where the backups folder should be"));

    const auto opened = open();
    ASSERT_FALSE(opened.has_value());
    EXPECT_TRUE(opened.error().contains(QDir::toNativeSeparators(folder_)));
    EXPECT_EQ(folderFile(u"objects/a.json"_s), QByteArray("{\"v\": \"unsaved\"}\n"));
}

TEST_F(OpenProjectFileTest, SavingPacksTheFolderAndRecordsTheNewVersion)
{
    writeFile(file_, u"one"_s);
    ASSERT_TRUE(open().has_value());
    editFolder(u"two"_s);

    const auto saved = saveProjectFileWithHash(folder_, file_);
    ASSERT_TRUE(saved.has_value()) << saved.error().toStdString();
    const auto packed = packProjectFolder(folder_);
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(fileBytes(), *packed);
    EXPECT_EQ(*saved, sha256Hex(*packed));
    EXPECT_EQ(markerHash(), *saved);

    // A file that cannot be written leaves the marker naming the version it matched.
    ASSERT_TRUE(dir_.write(u"blocker"_s, "a file, not a folder"));
    const auto failed = saveProjectFile(folder_, dir_.filePath(u"blocker/x.kestrine"_s));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(markerHash(), *saved);
}

} // namespace
} // namespace ks::app

namespace ks::app {
namespace {

// Sets the file's modification time that many minutes back.
void age(const QString& path, int minutes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutes),
                                 QFileDevice::FileModificationTime));
}

QStringList memberPaths(const QByteArray& bytes)
{
    const ZipReader reader(bytes);
    const auto members = bundleMemberPaths(reader);
    QStringList paths;
    for (const BundleMember& member : members.value_or(std::vector<BundleMember>{}))
        paths.append(member.path);
    paths.sort();
    return paths;
}

// What a save killed half-way leaves in the working folder (a text file's new version, a copy
// being made) is never taken for a project file: the folder still passes for the file, a
// pack leaves it out, and once no write can still own it, it goes.
TEST_F(OpenProjectFileTest, WhatACutShortWriteLeftInTheFolderIsNeverPacked)
{
    writeFile(file_, u"one"_s);
    ASSERT_TRUE(open().has_value());
    const QByteArray unchanged = fileBytes();
    const QDir folder(folder_);
    const struct
    {
        QString path;
        int minutesOld;
        bool removed;
    } leftovers[] = {
        {u"objects/a.json.Xy12Ab"_s, 60, true},
        {u"objects/b.md.q0W9eR"_s, 60, true},
        {u"assets/qt_temp.Zx90Cv"_s, 60, true},
        {u"objects/c.json.Mn56Bv"_s, 0, false}, // may still be written
    };
    for (const auto& leftover : leftovers) {
        const QString relative = QDir(dir_.path()).relativeFilePath(folder.filePath(leftover.path));
        ASSERT_TRUE(dir_.write(relative, "{\"half\": "));
        age(folder.filePath(leftover.path), leftover.minutesOld);
    }

    auto opened = open();
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    EXPECT_EQ(opened->outcome, WorkingCopyOutcome::Reused);
    EXPECT_EQ(fileBytes(), unchanged);
    ASSERT_TRUE(readWorkingFolderStamps(folder_).has_value());
    // The record of the folder's files vouches for it without them.
    EXPECT_EQ(open()->outcome, WorkingCopyOutcome::Reused);

    editFolder(u"two"_s);
    const auto saved = saveProjectFileWithHash(folder_, file_);
    ASSERT_TRUE(saved.has_value()) << saved.error().toStdString();
    EXPECT_EQ(memberPaths(fileBytes()), (QStringList{u"objects/a.json"_s, u"project.json"_s}));
    for (const auto& leftover : leftovers) {
        SCOPED_TRACE(leftover.path.toStdString());
        EXPECT_EQ(QFileInfo::exists(folder.filePath(leftover.path)), !leftover.removed);
    }
}

// A working folder whose lock its last program left empty, killed as it created it, is
// claimed again at once, edits and all, instead of being passed over for another folder.
TEST(ClaimWorkingFolderTest, ALockLeftUnwrittenByAKilledProgramIsTakenOver)
{
    test::TempDir dir;
    const QString root = dir.filePath(u"copies"_s);
    const QString file = dir.filePath(u"Book.kestrine"_s);
    const QString first = workingFolderPath(root, file);
    const QString lock = workingFolderLockPath(first);
    ASSERT_TRUE(dir.write(QDir(dir.path()).relativeFilePath(lock), {}));
    age(lock, 5);

    const auto claimed = claimWorkingFolder(root, file);
    ASSERT_TRUE(claimed.has_value()) << claimed.error().toStdString();
    EXPECT_EQ(claimed->folder, first);
    ASSERT_TRUE(claimed->lock);
    EXPECT_TRUE(claimed->lock->isLocked());
}

// Two agents' servers pack call after call, each taking the write lock again a moment after
// letting it go: the one waiting gets it first, else it could wait behind the other for many
// turns. A save that holds the lock across its tries takes it again at once for each write
// inside them; no other thread or process does, nor a child forked while it is held.
TEST(ProjectFileWriteLockTest, TurnsGoRoundAndAHolderTakesItAgainAtOnce)
{
    test::TempDir dir;
    const QString file = dir.filePath(u"Book.kestrine"_s);
    const auto elsewhere = [&file] {
        bool locked = true;
        std::thread([&] { locked = ProjectFileWriteLock(file, std::chrono::milliseconds(0)).isLocked(); })
            .join();
        return locked;
    };
    std::optional<ProjectFileWriteLock> mine(std::in_place, file);
    ASSERT_TRUE(mine->isLocked());
    {
        const ProjectFileWriteLock again(file, std::chrono::milliseconds(0));
        EXPECT_TRUE(again.isLocked()) << "the holder waits for itself";
        EXPECT_FALSE(elsewhere()) << "another thread takes it while it is held twice";
    }
    EXPECT_FALSE(elsewhere()) << "letting go of the inner hold let go of the lock";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(ProjectFileWriteLock(file, std::chrono::milliseconds(0)).isLocked() ? 1 : 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a child forked while it was held took it as its own";

    // Another thread waits for its turn; the holder lets go and wants it back at once.
    std::mutex order;
    QStringList turns;
    std::thread waiting([&] {
        const ProjectFileWriteLock theirs(file);
        const std::lock_guard guard(order);
        turns.append(theirs.isLocked() ? u"waiting"_s : u"waiting gave up"_s);
    });
    const QString inLine = projectFileWriteLockPath(file) + u".next"_s;
    for (int waited = 0; !QFileInfo::exists(inLine) && waited < 60000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(QFileInfo::exists(inLine)) << "the other thread never got in line";
    mine.reset();
    {
        const ProjectFileWriteLock back(file);
        const std::lock_guard guard(order);
        turns.append(back.isLocked() ? u"back"_s : u"back gave up"_s);
    }
    waiting.join();
    EXPECT_EQ(turns, (QStringList{u"waiting"_s, u"back"_s}));
    EXPECT_TRUE(elsewhere()) << "the lock was left held";
}

} // namespace
} // namespace ks::app
