/*
 * Checks how a folder is read for import: which folders a list of files implies, in what order
 * siblings are numbered, which files may be read and how deep the walk goes. The first two tests
 * work on path strings alone and need no files. The other two build real folders in a temporary
 * directory, with links, a pipe and a very deep chain. Paths in the results are relative to the
 * import folder and use "/" as separator.
 */
#include "app/formats/importfolder.h"

#include "support/tempproject.h"

#include <QFile>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace ks::app {
namespace {

TEST(ImportFolderTest, FolderTreeOfTheListedFiles)
{
    // A file at the top level has the empty path as its parent, which is the import folder itself.
    EXPECT_EQ(parentFolderPath("a/b/c.md"), "a/b");
    EXPECT_EQ(parentFolderPath("c.md"), "");

    const std::vector<ImportFile> files{
        {"top.md", ""}, {"a/b/c/deep.md", ""}, {"a/one.md", ""}, {"Z/z.md", ""}};
    // Folders on the way count even when they hold no file of their own, as "a/b" does here. The
    // import folder itself is not in the set, so a lone top-level file gives an empty one.
    EXPECT_EQ(collectFolderPaths(files),
              (std::set<QString>{"Z", "a", "a/b", "a/b/c"}));
    EXPECT_TRUE(collectFolderPaths({{"only.md", ""}}).empty());
}

TEST(ImportFolderTest, NaturalOrderOfNames)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Runs of digits compare by value and letters without regard to case. Names equal under these
    // rules still get a fixed order, so "Chapter 007" comes before "Chapter 7" and "Note" before
    // "note". The last pair has 20 and 21 digits, more than a 64-bit integer holds.
    const std::vector<Case> cases{
        {"Chapter 9", "Chapter 10", -1},  {"10-Ten", "2-Two", 1},  {"a", "B", -1},
        {"Chapter 007", "Chapter 7", -1}, {"Chapter 7", "Chapter 7", 0},
        {"Chapter 7b", "Chapter 7", 1},   {"x2y10", "x2y9", 1},    {"Note", "note", -1},
        {"99999999999999999999", "100000000000000000000", -1},
    };
    for (const Case& c : cases) {
        const int result = naturalCompare(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
        // Swapping the names must flip the sign, or sorting by this comparison would have no
        // defined order.
        const int reverse = naturalCompare(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " / " << c.a;
    }

    const std::set<QString> folders{"Part 10", "Part 2", "Part 2/Sub"};
    const QStringList files{"Note 10.md", "Note 9.md", "Part 2/a.md", "Part 2/Sub/x.md"};
    // Without folders first, files and folders share one numbering by name, which starts again at
    // 0 in each folder.
    const QHash<QString, int> mixed = siblingSortIndexes(folders, files, false);
    EXPECT_EQ(mixed.value("Note 9.md"), 0);
    EXPECT_EQ(mixed.value("Note 10.md"), 1);
    EXPECT_EQ(mixed.value("Part 2"), 2);
    EXPECT_EQ(mixed.value("Part 10"), 3);
    EXPECT_EQ(mixed.value("Part 2/a.md"), 0);
    EXPECT_EQ(mixed.value("Part 2/Sub"), 1);
    EXPECT_EQ(mixed.value("Part 2/Sub/x.md"), 0);
    // With folders first, the two parts take 0 and 1 and the notes follow from 2; the same holds
    // inside "Part 2".
    const QHash<QString, int> foldersFirst = siblingSortIndexes(folders, files, true);
    EXPECT_EQ(foldersFirst.value("Part 2"), 0);
    EXPECT_EQ(foldersFirst.value("Part 10"), 1);
    EXPECT_EQ(foldersFirst.value("Note 9.md"), 2);
    EXPECT_EQ(foldersFirst.value("Part 2/Sub"), 0);
    EXPECT_EQ(foldersFirst.value("Part 2/a.md"), 1);
}

TEST(ImportFolderTest, ReadsOnlyRegularFilesInsideTheFolder)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("root/in.md", "inside\r\nline"));
    ASSERT_TRUE(dir.write("root/sub/deeper.md", "deeper"));
    ASSERT_TRUE(dir.write("elsewhere/secret.md", "secret"));
    // Two links lead out of the import folder, one to a file and one to a folder; the third stays
    // inside.
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere/secret.md"), dir.filePath("root/link.md")));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("root/linked-folder")));
    ASSERT_TRUE(QFile::link(dir.filePath("root/in.md"), dir.filePath("root/alias.md")));
    const QString root = dir.filePath("root");

    EXPECT_EQ(readImportText(root, dir.filePath("root/in.md")), "inside\nline");
    // What counts is where a link ends, not that it is a link.
    EXPECT_EQ(readImportText(root, dir.filePath("root/alias.md")), "inside\nline");
    EXPECT_EQ(readImportText(root, dir.filePath("root/link.md")), std::nullopt);
    // This path begins with the import folder's path and still leads out of it, so comparing the
    // start of the text would not be enough.
    EXPECT_EQ(readImportText(root, dir.filePath("root/../elsewhere/secret.md")), std::nullopt);
    EXPECT_EQ(readImportText(root, dir.filePath("root/missing.md")), std::nullopt);
    EXPECT_EQ(readImportText(root, root), std::nullopt);
#ifdef Q_OS_UNIX
    // Opening a pipe for reading would wait for a writer forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("root/pipe.md")).constData(), 0600), 0);
    EXPECT_EQ(readImportText(root, dir.filePath("root/pipe.md")), std::nullopt);
#endif

    // Links to folders are not followed; a link to a file is listed but not read.
    const std::vector<ImportFile> files = readImportFiles(root, {"*.md"});
    std::vector<QString> paths;
    for (const ImportFile& file : files)
        paths.push_back(file.relativePath);
    // The order is part of the expectation. The outside link and the pipe match "*.md" as well but
    // are left out of the files read.
    EXPECT_EQ(paths, (std::vector<QString>{"alias.md", "in.md", "sub/deeper.md"}));
    // The trailing slash must not yield an empty name.
    EXPECT_EQ(folderOwnName(root + "/"), "root");
}

// A chain of folders as deep as the file system allows took minutes to walk, only to leave
// everything below the nesting limit out: the walk stops at the limit and names the folder
// it did not enter.
TEST(ImportFolderTest, WalksNoDeeperThanTheFolderLimit)
{
    test::TempDir dir;
    // Goes 40 levels past the limit, so that there are folders the walk has to leave out.
    const int depth = int(kMaxImportFolderDepth) + 40;
    QString relative;
    for (int level = 0; level <= depth; ++level) {
        ASSERT_TRUE(dir.write("root/" + relative + "note.md", "x")) << level;
        relative += "d/";
    }
    QStringList notEntered;
    const QStringList files = listImportFiles(dir.filePath("root"), {"*.md"}, &notEntered);
    // One note in the import folder itself plus one for each level down to the limit.
    EXPECT_EQ(files.size(), qsizetype(kMaxImportFolderDepth) + 1);
    const QString deepestRead = QString("d/").repeated(int(kMaxImportFolderDepth)) + "note.md";
    EXPECT_TRUE(files.contains(deepestRead));
    // Only the first folder past the limit is named, not the ones below it.
    EXPECT_EQ(notEntered, QStringList{QString("d/").repeated(int(kMaxImportFolderDepth)) + "d"});
    // The caller passes the noun in both numbers, and the count picks the noun and the verb. The
    // limit is spelled out in the expected text, so changing the constant fails here too.
    EXPECT_EQ(foldersNotEnteredOmission(1, "folder", "folders"),
              "1 folder nested deeper than 256 levels was not read.");
    EXPECT_EQ(foldersNotEnteredOmission(3, "folder", "folders"),
              "3 folders nested deeper than 256 levels were not read.");
}

} // namespace
} // namespace ks::app
