/*
 * Checks the painted sample map and the sample project file that carries it. The map tests paint
 * into a temporary folder, load the picture back and compare a few pixels, or expect a refusal.
 * The project tests write the file, delete its working folder and open it again, which shows that
 * the map is stored in the file itself.
 */
#include "desktop/frame/samplemap.h"

#include "app/storage/workingcopy.h"
#include "app/storage/workspace.h"
#include "app/world/sampleproject.h"
#include "core/project.h"

#include "support/tempproject.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using namespace Qt::StringLiterals;

// Lays one colour channel over another with alpha from 0 to 255. Adding 127 before the division
// rounds to the nearest value: 198 over 232 at 204 gives 52224 / 255 = 204.8, and (52224 + 127) /
// 255 yields 205, not 204.
int channelBlend(int over, int under, int alpha)
{
    return (over * alpha + under * (255 - alpha) + 127) / 255;
}

TEST(SampleMap, PaintsTheParchmentMapWithTheCityOverIt)
{
    const ks::test::TempDir dir;
    ASSERT_TRUE(paintSampleMap(dir.path()));
    const QImage image(dir.filePath(QString::fromLatin1(app::sampleMapAssetPath)));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1400, 900));
    EXPECT_FALSE(image.hasAlphaChannel());

    struct Probe
    {
        const char* where;
        QPoint point;
        QColor colour;
    };
    // The city is painted at alpha 204, four fifths, over the same colour the first probe expects
    // outside the frame. The result is (221, 205, 167).
    const QColor city(channelBlend(216, 242, 204), channelBlend(198, 232, 204),
                      channelBlend(156, 210, 204));
    for (const Probe& probe : {Probe{"outside the frame", {10, 10}, QColor(242, 232, 210)},
                               Probe{"on the frame", {24, 450}, QColor(196, 174, 135)},
                               Probe{"inside the city", {750, 320}, city},
                               Probe{"river's middle", {644, 576}, QColor(156, 192, 182)}}) {
        SCOPED_TRACE(probe.where);
        const QColor pixel = image.pixelColor(probe.point);
        // Two steps of tolerance per channel leave room for the painter's own rounding.
        EXPECT_NEAR(pixel.red(), probe.colour.red(), 2);
        EXPECT_NEAR(pixel.green(), probe.colour.green(), 2);
        EXPECT_NEAR(pixel.blue(), probe.colour.blue(), 2);
    }
}

TEST(SampleMap, RefusesAFolderItCannotWriteInto)
{
    const ks::test::TempDir dir;
    // A plain file holds the name a folder would need, so the failure does not depend on access
    // rights.
    ASSERT_TRUE(dir.write(u"project/assets"_s, "a file, not a folder"));
    EXPECT_FALSE(paintSampleMap(dir.filePath(u"project"_s)));
    EXPECT_FALSE(paintSampleMap(QString()));
}

TEST(SampleProjectFile, HoldsTheMapPictureWhenOpenedAfresh)
{
    const ks::test::TempDir dir;
    const QString file = dir.filePath(u"Kestrine Sample.kestrine"_s);
    ASSERT_EQ(writeSampleProject(file), std::nullopt);
    // Without the working folder the project is unpacked from the file alone.
    const QString absolute = QFileInfo(file).absoluteFilePath();
    ASSERT_TRUE(QDir(app::workingFolderPath(
                         app::defaultWorkingCopyLayout(absolute).workingCopiesRoot, absolute))
                    .removeRecursively());
    auto opened = app::Workspace::open(file);
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    EXPECT_EQ((*opened)->project()->objects().size(), 34u);
    EXPECT_TRUE(QFileInfo::exists(
        QDir((*opened)->folderPath()).filePath(QString::fromLatin1(app::sampleMapAssetPath))));

    // Writing it again over the same file gives a fresh sample.
    ASSERT_EQ(writeSampleProject(file), std::nullopt);
}

TEST(SampleProjectFile, ReportsAFileThatCannotBeCreated)
{
    const ks::test::TempDir dir;
    // The target's parent is a file, so nothing can be created below it.
    ASSERT_TRUE(dir.write(u"file"_s, "in the way"));
    EXPECT_EQ(writeSampleProject(dir.filePath(u"file/Sample.kestrine"_s)),
              u"Could not create the sample project file."_s);
}

} // namespace
} // namespace ks::desktop
