/*
 * Renders charts to PNG files in a temporary site folder and judges the pictures by size and by
 * how many pixels are coloured, not by exact pixels. Charts come from the project itself or from a
 * mounted library. The renderer returns a path relative to the site folder, or an empty string
 * when it wrote nothing.
 */
#include "desktop/sheets/chartexport.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "core/chart.h"
#include "core/document.h"
#include "core/project.h"
#include "support/ids.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

using ks::test::idFrom;

// The number fixes the object's id, so a test can ask for the same chart with idFrom(n). Without
// data the chart has a title but no categories or series.
void addChart(core::Project& project, int n, bool withData)
{
    auto chart = std::make_unique<core::Chart>(idFrom(n), u"Words per week"_s);
    if (withData) {
        chart->setCategories({u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s});
        chart->setSeries(
            {{u"Drafted"_s, {300, 800, 450, 900}}, {u"Revised"_s, {120, 60, 500, 700}}});
    }
    project.addObject(std::move(chart));
}

// Pixels in a colour rather than in white, black or a grey: the series of a chart are drawn
// in colour, its frame, axes and texts are not.
int colouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)).hsvSaturation() > 100;
    return count;
}

class ChartExportTest : public testing::Test
{
protected:
    QImage exported(const core::ContentId& id)
    {
        // The id is part of the file name, so several charts can share the images folder. If the
        // path is wrong or the file is missing, the returned image is null and the size checks in
        // the tests fail.
        const QString path = renderChartForExport(project, libraries, id, site.path());
        EXPECT_EQ(path, u"images/chart_"_s + id.toString() + u".png"_s);
        return QImage(site.filePath(path));
    }

    ks::test::TempDir site;
    core::Project project;
    app::MountedLibraries libraries;
};

TEST_F(ChartExportTest, ChartWithDataIsDrawnAt640By400)
{
    addChart(project, 1, true);
    addChart(project, 2, false);
    const QImage full = exported(idFrom(1));
    const QImage empty = exported(idFrom(2));
    ASSERT_EQ(full.size(), QSize(640, 400));
    ASSERT_EQ(empty.size(), QSize(640, 400));
    // Eight bars take a good part of the plot; the same chart without data has none.
    EXPECT_GT(colouredPixels(full), 640 * 400 / 20);
    // A few coloured pixels are tolerated, far fewer than a bar would need.
    EXPECT_LT(colouredPixels(empty), 100);
    EXPECT_NE(full, empty);
}

TEST_F(ChartExportTest, ChartOfAMountedLibraryIsDrawnToo)
{
    core::Project library;
    addChart(library, 7, true);
    // The result tests as true on failure, so false means the library was saved.
    ASSERT_FALSE(app::saveProject(library, site.filePath(u"library"_s)));
    project.setLibraryMounts({{site.filePath(u"library"_s), u"Lib"_s, false}});
    // Has to follow setLibraryMounts(), because the mounts to load are taken from the project.
    libraries.reload(project, site.path());
    ASSERT_EQ(libraries.libraries().size(), 1u);

    // Chart 7 was added to the library and not to the project, so it can only be found through the
    // mounted libraries.
    const QImage image = exported(idFrom(7));
    EXPECT_EQ(image.size(), QSize(640, 400));
    EXPECT_GT(colouredPixels(image), 640 * 400 / 20);
}

TEST_F(ChartExportTest, WhatIsNotAChartWritesNothing)
{
    project.addObject(std::make_unique<core::Document>(idFrom(3), core::DocumentKind::Prose,
                                                       u"Chapter"_s));
    // Three ways to have no chart: an object of another kind, an id that nothing uses, and a null
    // id.
    for (const core::ContentId& id : {idFrom(3), idFrom(4), core::ContentId()})
        EXPECT_EQ(renderChartForExport(project, libraries, id, site.path()), QString())
            << id.toString().toStdString();
    // The images folder is not created either, so a failed lookup leaves no trace in the site.
    EXPECT_FALSE(QDir(site.filePath(u"images"_s)).exists());
}

TEST_F(ChartExportTest, FolderThatCannotBeMadeGivesNoPath)
{
    // The chart itself is valid, so the empty path can only come from the blocked folder.
    addChart(project, 1, true);
    // A file where the images folder should go.
    ASSERT_TRUE(site.write(u"images"_s, "not a folder"));
    EXPECT_EQ(renderChartForExport(project, libraries, idFrom(1), site.path()), QString());
    // The file in the way must be left as it was, not replaced by a folder.
    EXPECT_EQ(site.read(u"images"_s), QByteArray("not a folder"));
}

} // namespace
} // namespace ks::desktop
