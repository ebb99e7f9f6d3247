/*
 * Tests the naming of files imported into a project's assets folder, the search for media by asset
 * path, and the numbering that makes pick list labels unique. The import tests run importAsset on
 * real files in a temporary folder, with sources kept outside the project folder. The lookup and
 * label tests need no disk and work on a project or string list built in place.
 */
#include "app/storage/assets.h"

#include "core/document.h"
#include "core/media.h"
#include "core/project.h"
#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

class AssetImportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        project_ = dir_.filePath(u"project"_s);
        ASSERT_TRUE(QDir().mkpath(project_));
    }

    // A source file outside the project.
    QString source(const QString& name, const QByteArray& bytes = "image bytes")
    {
        EXPECT_TRUE(dir_.write(u"incoming/"_s + name, bytes));
        return dir_.filePath(u"incoming/"_s + name);
    }

    QByteArray assetBytes(const QString& relative) const
    {
        QFile file(QDir(project_).filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::TempDir dir_;
    QString project_;
};

TEST_F(AssetImportTest, RepeatedImportsPickTheNextFreeName)
{
    struct Case
    {
        QString sourceName;
        QStringList expected; // three imports of the same file, in order
    };
    // The number goes before the last dot, so archive.tar.gz becomes archive.tar-1.gz, or at the
    // end when there is no dot, as in README-1. Counting starts at 1 because the first import
    // keeps its name.
    const std::vector<Case> cases{
        {u"map.png"_s, {u"assets/map.png"_s, u"assets/map-1.png"_s, u"assets/map-2.png"_s}},
        {u"archive.tar.gz"_s,
         {u"assets/archive.tar.gz"_s, u"assets/archive.tar-1.gz"_s, u"assets/archive.tar-2.gz"_s}},
        {u"README"_s, {u"assets/README"_s, u"assets/README-1"_s, u"assets/README-2"_s}},
        // A name that looks like a placeholder is still taken literally.
        {u"a%2b.png"_s, {u"assets/a%2b.png"_s, u"assets/a%2b-1.png"_s, u"assets/a%2b-2.png"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceName.toStdString());
        // Each source holds its own name as content, so a copy with the wrong bytes shows up in
        // assetBytes().
        const QString from = source(c.sourceName, c.sourceName.toUtf8());
        for (const QString& expected : c.expected) {
            const auto imported = importAsset(project_, from);
            ASSERT_TRUE(imported.has_value()) << imported.error().toStdString();
            EXPECT_EQ(*imported, expected);
            EXPECT_EQ(assetBytes(expected), c.sourceName.toUtf8());
        }
        EXPECT_TRUE(QFileInfo::exists(from)) << "the source must stay where it was";
    }
}

TEST_F(AssetImportTest, AFolderOfTheSameNameCountsAsTaken)
{
    // Only a folder occupies the name, so a check for regular files alone would miss the clash.
    ASSERT_TRUE(QDir().mkpath(QDir(project_).filePath(u"assets/photo.jpg"_s)));
    const auto imported = importAsset(project_, source(u"photo.jpg"_s));
    ASSERT_TRUE(imported.has_value());
    EXPECT_EQ(*imported, u"assets/photo-1.jpg"_s);
}

TEST_F(AssetImportTest, Failures)
{
    // A plain file called assets makes it impossible to create a folder of that name.
    ASSERT_TRUE(dir_.write(u"blocked/assets"_s, "a file where the folder should be"));
    // Writing this file also creates the incoming folder, which the directory case needs; without
    // it that case would only repeat the missing source.
    const QString existing = source(u"map.png"_s);
    struct Case
    {
        const char* name;
        QString projectFolder;
        QString sourcePath;
        QString expected;
    };
    const std::vector<Case> cases{
        {"no project folder even though the source exists", QString(), existing,
         u"No project directory to import into"_s},
        {"missing source", project_, dir_.filePath(u"nothing.png"_s),
         u"Source file does not exist: %1"_s.arg(dir_.filePath(u"nothing.png"_s))},
        {"a directory is not a file", project_, dir_.filePath(u"incoming"_s),
         u"Source file does not exist: %1"_s.arg(dir_.filePath(u"incoming"_s))},
        {"assets folder cannot be made", dir_.filePath(u"blocked"_s), existing,
         u"Cannot create assets folder in: %1"_s.arg(dir_.filePath(u"blocked"_s))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto imported = importAsset(c.projectFolder, c.sourcePath);
        ASSERT_FALSE(imported.has_value());
        EXPECT_EQ(imported.error(), c.expected);
    }
    // Both cases that use project_ fail on the source, and must do so before an assets folder is
    // made.
    EXPECT_FALSE(QFileInfo::exists(QDir(project_).filePath(u"assets"_s)));
}

TEST(AssetLookupTest, FindsTheFirstMediaInIdOrderWithExactlyThatPath)
{
    core::Project project;
    const auto id = [](int n) {
        return core::ContentId::fromString(
            u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0')));
    };
    const auto addMedia = [&](int n, const QString& path) {
        auto media = std::make_unique<core::Media>(id(n), core::MediaKind::Image, QString());
        media->setAssetPath(path);
        project.addObject(std::move(media));
    };
    // Id 3 is added before id 2, so taking the first one added would give the wrong answer.
    addMedia(3, u"assets/map.png"_s);
    addMedia(2, u"assets/map.png"_s);
    // The smallest id differs only in case: a lookup that ignored case would return 1 for map.png
    // instead of 2.
    addMedia(1, u"assets/Map.png"_s);
    addMedia(4, QString());
    // Here the path is only a document's title, and the lookup must not find it.
    project.addObject(std::make_unique<core::Document>(id(5), core::DocumentKind::Prose,
                                                       u"assets/other.png"_s));

    EXPECT_EQ(findMediaByAssetPath(project, u"assets/map.png"_s), id(2));
    EXPECT_EQ(findMediaByAssetPath(project, u"assets/Map.png"_s), id(1));
    EXPECT_TRUE(findMediaByAssetPath(project, u"assets/MAP.PNG"_s).isNull());
    EXPECT_TRUE(findMediaByAssetPath(project, u"assets/other.png"_s).isNull());
    EXPECT_TRUE(findMediaByAssetPath(project, QString()).isNull())
        << "a media object without a file is not found by the empty path";
}

TEST(PickListLabelsTest, EveryEntryBecomesUniqueInPlace)
{
    struct Case
    {
        const char* name;
        QStringList labels;
        QStringList expected;
    };
    // Numbering starts at 2, and a label made for one entry counts as taken for later ones. A, A,
    // A (2) gives A, A (2), A (2) (2), because the third entry finds its own text in use. With A
    // (2) present from the start, the second A moves on to A (3).
    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"repeats count up", {u"Ann"_s, u"Bob"_s, u"Ann"_s, u"Ann"_s},
         {u"Ann"_s, u"Bob"_s, u"Ann (2)"_s, u"Ann (3)"_s}},
        {"suffixed entries collide too", {u"A"_s, u"A"_s, u"A (2)"_s},
         {u"A"_s, u"A (2)"_s, u"A (2) (2)"_s}},
        {"a taken suffix is skipped", {u"A (2)"_s, u"A"_s, u"A"_s},
         {u"A (2)"_s, u"A"_s, u"A (3)"_s}},
        {"case-sensitive", {u"ann"_s, u"Ann"_s}, {u"ann"_s, u"Ann"_s}},
        {"empty labels", {QString(), QString()}, {QString(), u" (2)"_s}},
        {"placeholders stay literal", {u"%1"_s, u"%1"_s}, {u"%1"_s, u"%1 (2)"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(disambiguateLabels(c.labels), c.expected);
    }
}

TEST(PickListLabelsTest, ManyEqualLabelsStayUnique)
{
    const QStringList labels(5000, u"Untitled"_s);
    const QStringList result = disambiguateLabels(labels);
    ASSERT_EQ(result.size(), labels.size());
    // The first label stays bare and the one at index n gets n + 1, so index 4999 ends in 5000.
    EXPECT_EQ(result.at(4999), u"Untitled (5000)"_s);
    // A set drops duplicates, so equal sizes mean that all 5000 labels differ.
    EXPECT_EQ(QSet<QString>(result.begin(), result.end()).size(), result.size());
}

} // namespace
} // namespace ks::app
