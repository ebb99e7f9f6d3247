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
    EXPECT_EQ(parentFolderPath("a/b/c.md"), "a/b");
    EXPECT_EQ(parentFolderPath("c.md"), "");

    const std::vector<ImportFile> files{
        {"top.md", ""}, {"a/b/c/deep.md", ""}, {"a/one.md", ""}, {"Z/z.md", ""}};
    EXPECT_EQ(collectFolderPaths(files),
              (std::set<QString>{"Z", "a", "a/b", "a/b/c"}));
    EXPECT_TRUE(collectFolderPaths({{"only.md", ""}}).empty());
}

TEST(ImportFolderTest, ReadsOnlyRegularFilesInsideTheFolder)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("root/in.md", "inside\r\nline"));
    ASSERT_TRUE(dir.write("root/sub/deeper.md", "deeper"));
    ASSERT_TRUE(dir.write("elsewhere/secret.md", "secret"));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere/secret.md"), dir.filePath("root/link.md")));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("root/linked-folder")));
    ASSERT_TRUE(QFile::link(dir.filePath("root/in.md"), dir.filePath("root/alias.md")));
    const QString root = dir.filePath("root");

    EXPECT_EQ(readImportText(root, dir.filePath("root/in.md")), "inside\nline");
    EXPECT_EQ(readImportText(root, dir.filePath("root/alias.md")), "inside\nline");
    EXPECT_EQ(readImportText(root, dir.filePath("root/link.md")), std::nullopt);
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
    EXPECT_EQ(paths, (std::vector<QString>{"alias.md", "in.md", "sub/deeper.md"}));
    EXPECT_EQ(folderOwnName(root + "/"), "root");
}

} // namespace
} // namespace ks::app
