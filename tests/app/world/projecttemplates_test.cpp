/*
 * Exercises template folders on a real file system: finding them, reading and writing their
 * metadata, and copying one into a project folder. Listing treats a visible subfolder holding
 * template.json as a template, even when that file can't be parsed. Copying leaves out the
 * top-level template.json and hidden files, replaces files of the same path and keeps the rest of
 * the target. The last test plants symbolic links on both sides to check that no read or write
 * passes through them to another folder.
 */
#include "app/world/projecttemplates.h"

#include "support/tempproject.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

QByteArray templateJson(const char* name)
{
    return "{\"name\": \"" + QByteArray(name) + "\", \"author\": \"Kestrine\"}";
}

// Every file below the folder as "relative path=content", sorted.
QStringList tree(const QString& folder)
{
    QStringList files;
    // Hidden files are included so that one copied by mistake shows up in the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // The question mark keeps a file that can't be opened distinct from an empty one.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
        files.append(QDir(folder).relativeFilePath(path) + u'=' + QString::fromUtf8(bytes));
    }
    // QDirIterator promises no order, and the callers compare whole lists.
    files.sort();
    return files;
}

TEST(ProjectTemplateList, ListsNamedFoldersSortedByNameThenPath)
{
    const ks::test::TempDir dir;
    ASSERT_TRUE(dir.write(u"b/template.json"_s, templateJson("beta")));
    ASSERT_TRUE(dir.write(u"a2/template.json"_s, templateJson("alpha")));
    ASSERT_TRUE(dir.write(u"a1/template.json"_s, templateJson("Alpha")));
    // Written before twin1, so creation order can't produce the expected result by accident.
    ASSERT_TRUE(dir.write(u"twin2/template.json"_s, templateJson("Twin")));
    ASSERT_TRUE(dir.write(u"twin1/template.json"_s, templateJson("Twin")));
    ASSERT_TRUE(dir.write(u"empty/template.json"_s, ""));
    ASSERT_TRUE(dir.write(u"junk/template.json"_s, "not json"));
    ASSERT_TRUE(dir.write(u"none/project.json"_s, "{}"));
    ASSERT_TRUE(dir.write(u".hidden/template.json"_s, templateJson("Hidden")));
    ASSERT_TRUE(dir.write(u"loose.json"_s, templateJson("File")));

    // Ten files are written but seven folders are listed: none lacks template.json, .hidden is a
    // hidden folder, and loose.json is not a folder.
    const std::vector<ProjectTemplateInfo> list = listProjectTemplates(dir.path());
    QStringList seen;
    for (const ProjectTemplateInfo& info : list)
        seen.append(info.name + u'|' + QFileInfo(info.folderPath).fileName());
    // Names compare by case, so Alpha and Twin come before alpha. The folders with empty or broken
    // metadata have an empty name and sort first; the two Twins fall back to their paths.
    EXPECT_EQ(seen, (QStringList{"|empty", "|junk", "Alpha|a1", "Twin|twin1", "Twin|twin2",
                                 "alpha|a2", "beta|b"}));
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[2].author, u"Kestrine"_s);
    EXPECT_EQ(list[2].folderPath, QFileInfo(dir.filePath(u"a1"_s)).absoluteFilePath());
    EXPECT_TRUE(list[1].author.isEmpty());

    const ks::test::TempDir emptyDir;
    EXPECT_TRUE(listProjectTemplates(emptyDir.path()).empty());
    EXPECT_TRUE(listProjectTemplates(dir.filePath(u"missing"_s)).empty());
}

TEST(ProjectTemplateInfoJson, ReadsStringsOnlyAndWritesEveryMember)
{
    // The number and the null are not strings, so version and description stay empty, and the
    // unknown key is ignored.
    const ProjectTemplateInfo parsed = parseTemplateInfo(
        R"({"name": "Novel", "version": 2, "category": "Fiction", "extra": "x",
            "description": null})");
    EXPECT_EQ(parsed, (ProjectTemplateInfo{u"Novel"_s, {}, {}, {}, u"Fiction"_s, {}}));
    EXPECT_EQ(parseTemplateInfo("[1, 2]"), ProjectTemplateInfo());

    // Empty members are still written. The exact text also fixes the alphabetical keys, the
    // four-space indent and the final newline.
    const QByteArray empty = templateInfoJson({});
    EXPECT_EQ(empty, "{\n    \"author\": \"\",\n    \"category\": \"\",\n"
                     "    \"description\": \"\",\n    \"name\": \"\",\n"
                     "    \"version\": \"\"\n}\n");
    // The quotes inside the description must survive being escaped on writing and read back.
    const ProjectTemplateInfo full{u"Campaign"_s, u"Quests \"and\" maps"_s, u"Kestrine"_s,
                                   u"1.0"_s, u"Tabletop"_s, u"/not/written"_s};
    const QByteArray text = templateInfoJson(full);
    EXPECT_FALSE(text.contains("not/written"));
    ProjectTemplateInfo expected = full;
    // The folder path describes where a template was found and is not part of the JSON, so a round
    // trip returns it empty.
    expected.folderPath.clear();
    EXPECT_EQ(parseTemplateInfo(text), expected);
}

class ProjectTemplateCopyTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on a half-built source. The
    // template.json in extras shows that only the top-level one is left out.
    void SetUp() override
    {
        ASSERT_TRUE(source.write(u"template.json"_s, templateJson("Novel")));
        ASSERT_TRUE(source.write(u"project.json"_s, "{\"p\": 1}"));
        ASSERT_TRUE(source.write(u"objects/one.json"_s, "{\"o\": 1}"));
        ASSERT_TRUE(source.write(u"extras/template.json"_s, "deeper"));
        ASSERT_TRUE(source.write(u".hidden"_s, "secret"));
    }

    ks::test::TempDir source;
    ks::test::TempDir target;
};

TEST_F(ProjectTemplateCopyTest, CopiesEverythingButTheTopLevelMetadata)
{
    // Neither new nor project exists yet, so the copy has to create both levels.
    const QString into = target.filePath(u"new/project"_s);
    ASSERT_TRUE(copyTemplateFiles(source.path(), into));
    EXPECT_EQ(tree(into), (QStringList{"extras/template.json=deeper",
                                       "objects/one.json={\"o\": 1}", "project.json={\"p\": 1}"}));
}

TEST_F(ProjectTemplateCopyTest, ReplacesCopiedPathsAndKeepsOtherFiles)
{
    // This file collides with one in the source and must be overwritten, while the image has no
    // counterpart there and must stay.
    ASSERT_TRUE(target.write(u"project.json"_s, "newer"));
    ASSERT_TRUE(target.write(u"assets/map.png"_s, "png"));
    ASSERT_TRUE(copyTemplateFiles(source.path(), target.path()));
    EXPECT_EQ(tree(target.path()),
              (QStringList{"assets/map.png=png", "extras/template.json=deeper",
                           "objects/one.json={\"o\": 1}", "project.json={\"p\": 1}"}));
}

TEST_F(ProjectTemplateCopyTest, MissingSourceCreatesNothing)
{
    const QString into = target.filePath(u"never"_s);
    EXPECT_FALSE(copyTemplateFiles(source.filePath(u"missing"_s), into));
    // A failed copy must not leave an empty project folder behind.
    EXPECT_FALSE(QFileInfo::exists(into));
}

TEST_F(ProjectTemplateCopyTest, LinksNeverLeadOutsideEitherFolder)
{
    const ks::test::TempDir outside;
    ASSERT_TRUE(outside.write(u"private.txt"_s, "keep out"));
    ASSERT_TRUE(outside.write(u"folder/secret.txt"_s, "also private"));
    // Links in the source are not copied and not followed.
    ASSERT_TRUE(QFile::link(outside.filePath(u"private.txt"_s),
                            source.filePath(u"objects/leak.json"_s)));
    ASSERT_TRUE(QFile::link(outside.filePath(u"folder"_s), source.filePath(u"linked"_s)));
    // A link already in the target is replaced, never written through.
    ASSERT_TRUE(QFile::link(outside.filePath(u"private.txt"_s),
                            target.filePath(u"project.json"_s)));

    ASSERT_TRUE(copyTemplateFiles(source.path(), target.path()));
    // Had the copy written through the link, this file would now hold the template's project.json.
    EXPECT_EQ(outside.read(u"private.txt"_s), "keep out");
    EXPECT_FALSE(QFileInfo(target.filePath(u"project.json"_s)).isSymLink());
    EXPECT_EQ(target.read(u"project.json"_s), "{\"p\": 1}");
    // The linked file and folder both exist, so a link copied as a link would resolve and be
    // caught here, just like a copy of the contents.
    EXPECT_FALSE(QFileInfo::exists(target.filePath(u"objects/leak.json"_s)));
    EXPECT_FALSE(QFileInfo::exists(target.filePath(u"linked"_s)));

    // A target folder that is a link leading outside is refused.
    const ks::test::TempDir second;
    // The source has objects/one.json, so following this link would create one.json in the outside
    // folder.
    ASSERT_TRUE(QFile::link(outside.filePath(u"folder"_s), second.filePath(u"objects"_s)));
    EXPECT_FALSE(copyTemplateFiles(source.path(), second.path()));
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(u"folder/one.json"_s)));
}

} // namespace
} // namespace ks::app
