// Where the export, import and content-pack tools may read and write: inside the project
// folder, off the project's own data, links resolved.

#include "mcp/server/projectpaths.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace ks::app::projecttools {
namespace {

TEST(McpProjectPaths, OnlyInsideTheProjectFolderAndOffItsData)
{
    test::TempDir outside;
    test::TempDir base;
    const QString root = QDir::cleanPath(base.filePath("novel"));
    ASSERT_TRUE(QDir().mkpath(root + "/objects"));
    ASSERT_TRUE(QDir().mkpath(root + "/exports"));
    ASSERT_TRUE(QFile::link(outside.path(), root + "/escape"));
    ASSERT_TRUE(QFile::link(root + "/exports", root + "/shortcut"));
    ASSERT_TRUE(QFile::link(base.filePath("nowhere"), root + "/dangling"));
    Workspace workspace(std::make_unique<core::Project>(), root);

    // The path as given; a relative one with where it leads.
    const QString outsideMessage = "%1 is outside the project folder; this server reads and "
                                   "writes files only inside '" + root + "'.";
    const auto outsideGiven = [&](const QString& given, const QString& full) {
        return outsideMessage.arg("'" + given + "' (that is, '" + full + "')");
    };
    const QString dataMessage = "'%1' is the project's own data, which this tool neither reads "
                                "nor writes; choose a file or folder of its own inside the "
                                "project folder.";
    struct Case
    {
        const char* name;
        QString given;
        PathUse use;
        QString path;  // the resolved path when allowed
        QString error; // %1 is the full path
    };
    const std::vector<Case> cases = {
        {"a relative file", "exports/book.md", PathUse::WriteFile, root + "/exports/book.md", {}},
        {"missing folders are fine", "new/deeper/book.md", PathUse::WriteFile,
         root + "/new/deeper/book.md", {}},
        {"dot-dot that stays inside", "exports/../book.md", PathUse::WriteFile,
         root + "/book.md", {}},
        {"an absolute path inside", root + "/exports/a.md", PathUse::Read,
         root + "/exports/a.md", {}},
        {"a link to a folder inside", "shortcut/a.md", PathUse::WriteFile,
         root + "/shortcut/a.md", {}},
        {"the project folder may be read", ".", PathUse::Read, root, {}},
        {"dot-dot out of the folder", "../secret.md", PathUse::Read, {},
         outsideGiven("../secret.md", base.filePath("secret.md"))},
        {"dot-dot above the top of the file system", "../../../../../../../../../../etc/hostname",
         PathUse::Read, {},
         outsideGiven("../../../../../../../../../../etc/hostname", "/etc/hostname")},
        {"an absolute path elsewhere", outside.filePath("a.md"), PathUse::WriteFile, {},
         outsideMessage.arg("'" + outside.filePath("a.md") + "'")},
        {"a link out of the folder", "escape/a.md", PathUse::WriteFile, {},
         outsideGiven("escape/a.md", root + "/escape/a.md")},
        {"a dangling link", "dangling", PathUse::WriteFile, {},
         outsideGiven("dangling", root + "/dangling")},
        {"project.json", "project.json", PathUse::WriteFile, {},
         dataMessage.arg(root + "/project.json")},
        {"an object file, also to read", "objects/1.json", PathUse::Read, {},
         dataMessage.arg(root + "/objects/1.json")},
        {"inside the category folder", "taxonomy/sub/x.md", PathUse::WriteFile, {},
         dataMessage.arg(root + "/taxonomy/sub/x.md")},
        {"the project folder itself to write into", "exports/..", PathUse::WriteFolder, {},
         dataMessage.arg(root)},
        {"a folder of its own to write into", "site", PathUse::WriteFolder, root + "/site", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = projectPath(workspace, c.given, c.use);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(result.has_value()) << result.error().toStdString();
            EXPECT_EQ(*result, c.path);
        } else {
            ASSERT_FALSE(result.has_value()) << result->toStdString();
            EXPECT_EQ(result.error(), c.error);
        }
    }

    Workspace unsaved;
    EXPECT_FALSE(projectPath(unsaved, "a.md", PathUse::Read).has_value());
}

// For a single project file, paths are taken against the folder that holds the file, where
// the writer finds what the agent wrote; the hidden working folder is out of reach, and the
// project file itself is the project's data.
TEST(McpProjectPaths, ASingleProjectFileWorksBesideItself)
{
    test::TempDir base;
    const QString shelf = QDir::cleanPath(base.filePath("shelf"));
    const QString file = shelf + "/Novel.kestrine";
    Workspace saved(std::make_unique<core::Project>());
    ASSERT_EQ(saved.saveAsWithLayout(file, {base.filePath("copies"), base.filePath("backups"),
                                            "20260101-000000000"}),
              std::nullopt);
    auto opened = Workspace::openWithLayout(
        file, {base.filePath("copies"), base.filePath("backups"), "20260101-000000001"});
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    const Workspace& workspace = **opened;
    ASSERT_FALSE(workspace.folderPath().startsWith(shelf));
    EXPECT_EQ(pathBase(workspace), shelf);

    const QString dataMessage = "'%1' is the project's own data, which this tool neither reads "
                                "nor writes; choose a file or folder of its own inside the "
                                "project folder.";
    struct Case
    {
        const char* name;
        QString given;
        PathUse use;
        QString path;  // the resolved path when allowed
        QString error; // when refused
    };
    const std::vector<Case> cases = {
        {"a relative file lands beside the project file", "exports/book.md",
         PathUse::WriteFile, shelf + "/exports/book.md", {}},
        {"a relative folder too", "site", PathUse::WriteFolder, shelf + "/site", {}},
        {"a file beside it may be read", "notes.txt", PathUse::Read, shelf + "/notes.txt", {}},
        {"the project file is not overwritten", "Novel.kestrine", PathUse::WriteFile, {},
         dataMessage.arg(file)},
        {"nor read", "./Novel.kestrine", PathUse::Read, {}, dataMessage.arg(file)},
        {"the working folder is outside", workspace.folderPath() + "/project.json",
         PathUse::Read, {},
         "'" + workspace.folderPath() + "/project.json' is outside the project folder; this "
         "server reads and writes files only inside '" + shelf + "'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = projectPath(workspace, c.given, c.use);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(result.has_value()) << result.error().toStdString();
            EXPECT_EQ(*result, c.path);
        } else {
            ASSERT_FALSE(result.has_value()) << result->toStdString();
            EXPECT_EQ(result.error(), c.error);
        }
    }
}

TEST(McpProjectPaths, WriteExportFileCreatesFoldersAndKeepsOldFilesOnFailure)
{
    test::TempDir dir;
    QString error;
    EXPECT_TRUE(writeExportFile(dir.filePath("a/b/c.txt"), "new", error));
    EXPECT_EQ(dir.read("a/b/c.txt"), "new");

    ASSERT_TRUE(dir.write("blocker", "file"));
    EXPECT_FALSE(writeExportFile(dir.filePath("blocker/c.txt"), "x", error));
    EXPECT_EQ(error, "Could not create the folder for '" + dir.filePath("blocker/c.txt") + "'.");

    // Each failure says why: a folder in the file's place, a name the system refuses.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder")));
    EXPECT_FALSE(writeExportFile(dir.filePath("folder"), "x", error));
    EXPECT_EQ(error, "Could not write '" + dir.filePath("folder") + "': it is a folder.");
    const QString longName = dir.filePath(QString(300, u'n') + ".md");
    EXPECT_FALSE(writeExportFile(longName, "x", error));
    EXPECT_TRUE(error.startsWith("Could not write '" + longName + "': ")) << error.toStdString();
    EXPECT_GT(error.size(), ("Could not write '" + longName + "': .").size())
        << "a reason follows the name";
    EXPECT_EQ(dir.read("blocker"), "file");
}

} // namespace
} // namespace ks::app::projecttools
