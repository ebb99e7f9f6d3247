/*
 * Pins down the HTML that mapPageHtml builds for a map: an image, an SVG layer of clickable
 * polygons over it, and a list of the same regions below. Each test puts a map into a fresh
 * project with the shared helpers, then passes it on with a pixel width and height. Those two
 * numbers scale the stored points, which are fractions of the image. Expected text is put together
 * from the constants and image(), so a change to the generated markup has to be repeated there.
 */
#include "app/text/websitemap.h"

#include "embedtestproject.h"
#include "pagecheck.h"

#include <gtest/gtest.h>

#include <QString>

#include <limits>

namespace {

using ks::app::mapPageHtml;
using ks::core::MapPoint;
using ks::test::fixedId;
using ks::test::region;

// Compared character for character, so the newline at the end counts.
const QString kFigureStart = QStringLiteral(
    "<div class=\"map-figure\" style=\"position:relative;display:inline-block;max-width:100%;\">"
    "\n");
// The viewBox repeats the 800 by 600 that WholePage passes in, and the polygon points are in the
// same units.
const QString kSvgStart800x600 = QStringLiteral(
    "<svg viewBox=\"0 0 800 600\" preserveAspectRatio=\"none\" style=\"position:absolute;top:0;"
    "left:0;width:100%;height:100%;\">\n");
// Starts with the quote that closes the points attribute, so the text put before it has to end at
// the last coordinate.
const QString kPolygonStyle = QStringLiteral(
    "\" fill=\"transparent\" stroke=\"#3366cc\" stroke-opacity=\"0.4\" stroke-width=\"2\">");

// Inserts both strings as they are; a caller that expects escaping must pass the escaped form,
// such as &quot; for a quote.
QString image(const QString& src, const QString& alt)
{
    return u"<img src=\""_qs + src + u"\" alt=\""_qs + alt
        + u"\" style=\"display:block;width:100%;height:auto;\">\n"_qs;
}

TEST(WebsiteMap, WholePage)
{
    ks::core::Project project;
    // At 800 by 600 the first point becomes 0.5 * 800 = 400 and 0.25 * 600 = 150, which gives
    // "400,150 0,0 800,600" below.
    const std::vector<MapPoint> triangle{{0.5, 0.25}, {0.0, 0.0}, {1.0, 1.0}};
    // The first region carries two ids and is expected to link to the page of the second, 8. "Two
    // points" has a link but too few points for a polygon, so it is missing from the SVG and from
    // the list.
    auto* map = ks::test::addMap(
        project, 1, u"Old \"World\""_qs,
        {region(u"A & B"_qs, triangle, fixedId(7), fixedId(8)),
         region(u"Two points"_qs, {{0, 0}, {1, 1}}, fixedId(7)),
         region(u"Free"_qs, {{0.0625, 0.5}, {0.5, 0.5}, {0.5, 1.0}}),
         region(u"Town"_qs, triangle, fixedId(7))},
        u"assets/map \"1\".png"_qs);

    const QString polygon = u"<polygon points=\"400,150 0,0 800,600"_qs + kPolygonStyle;
    const QString mapPage = fixedId(8).toString() + u".html"_qs;
    const QString entityPage = fixedId(7).toString() + u".html"_qs;
    const QString expected = kFigureStart
        + image(u"assets/map &quot;1&quot;.png"_qs, u"Old &quot;World&quot;"_qs) + kSvgStart800x600
        + u"  <a href=\""_qs + mapPage + u"\">"_qs + polygon
        + u"<title>A &amp; B</title></polygon></a>\n"_qs
        + u"  <polygon points=\"50,300 400,300 400,600"_qs + kPolygonStyle
        + u"<title>Free</title></polygon>\n"_qs
        + u"  <a href=\""_qs + entityPage + u"\">"_qs + polygon
        + u"<title>Town</title></polygon></a>\n"_qs
        + u"</svg>\n</div>\n<ul class=\"map-regions\">\n"_qs
        + u"  <li><a href=\""_qs + mapPage + u"\">A &amp; B</a></li>\n"_qs
        + u"  <li>Free</li>\n"_qs
        + u"  <li><a href=\""_qs + entityPage + u"\">Town</a></li>\n</ul>\n"_qs;
    const QString html = mapPageHtml(*map, 800, 600);
    EXPECT_EQ(html, expected) << html.toStdString();

    // tidy exits with 1 for warnings and 2 for errors, so warnings pass.
    const ks::test::TidyResult tidy = ks::test::tidyCheck(html);
    ASSERT_TRUE(tidy.ran) << "tidy is missing: scripts/setup installs it";
    EXPECT_LT(tidy.exitCode, 2) << tidy.messages.toStdString();
}

TEST(WebsiteMap, Rounding)
{
    struct Row
    {
        double x;
        int width;
        QString expected;
    };
    // Halves round away from zero: 0.0625 * 8 = 0.5 gives 1, and -0.5 gives -1, which also shows
    // that points left of the image are not clamped. NaN and infinity become 0.
    const Row rows[] = {
        {0.0625, 8, u"1"_qs},
        {0.1875, 8, u"2"_qs},
        {-0.0625, 8, u"-1"_qs},
        {0.5, 800, u"400"_qs},
        {0.3, 10, u"3"_qs},
        {std::numeric_limits<double>::quiet_NaN(), 8, u"0"_qs},
        {std::numeric_limits<double>::infinity(), 8, u"0"_qs},
    };
    for (const Row& row : rows) {
        ks::core::Project project;
        // Three points are the fewest that get drawn; the zeros leave the first x as the one value
        // that varies.
        auto* map = ks::test::addMap(project, 1, u"M"_qs,
                                     {region(u"R"_qs, {{row.x, 0}, {0, 0}, {0, 0}})},
                                     u"assets/m.png"_qs);
        const QString html = mapPageHtml(*map, row.width, 1);
        EXPECT_TRUE(html.contains(u"points=\""_qs + row.expected + u",0 0,0 0,0\""_qs))
            << row.x << " " << html.toStdString();
    }
}

TEST(WebsiteMap, FigureOnlyWithoutDrawableRegions)
{
    ks::core::Project project;
    auto* map = ks::test::addMap(project, 1, u"M"_qs, {region(u""_qs, {{0, 0}, {1, 1}})},
                                 u"assets/m.png"_qs);
    // Without a drawable region both the SVG and the list are left out, not written empty.
    EXPECT_EQ(mapPageHtml(*map, 10, 10),
              kFigureStart + image(u"assets/m.png"_qs, u"M"_qs) + u"</div>\n"_qs);

    // A missing name does not stop a region from being drawn: title and list item are there, but
    // empty.
    auto* unlabelled = ks::test::addMap(project, 2, u"U"_qs,
                                        {region(u""_qs, {{0, 0}, {1, 0}, {1, 1}})},
                                        u"assets/u.png"_qs);
    EXPECT_TRUE(mapPageHtml(*unlabelled, 10, 10).endsWith(
        u"<title></title></polygon>\n</svg>\n</div>\n<ul class=\"map-regions\">\n  <li></li>\n"
        "</ul>\n"_qs));
}

TEST(WebsiteMap, ImageOnlyFromInsideTheProject)
{
    struct Row
    {
        QString path;
        bool shown;
    };
    // What counts is where the path ends up: "maps/../assets/map.png" stays inside the project,
    // "assets/../../secret.png" leaves it. A colon after a slash is part of a file name, not a
    // scheme, so "assets/a:b.png" is shown.
    const Row rows[] = {
        {u"assets/map.png"_qs, true},
        {u"maps/../assets/map.png"_qs, true},
        {u"assets/a:b.png"_qs, true},
        {u""_qs, false},
        {u"../secret.png"_qs, false},
        {u"assets/../../secret.png"_qs, false},
        {u"%2e%2e/secret.png"_qs, false},
        {u"..\\secret.png"_qs, false},
        {u"/etc/passwd"_qs, false},
        {u"//evil.example/x.png"_qs, false},
        {u"C:\\maps\\x.png"_qs, false},
        {u"javascript:alert(1)"_qs, false},
        {u"https://evil.example/track.png"_qs, false},
        {u"data:image/png;base64,AA"_qs, false},
    };
    for (const Row& row : rows) {
        ks::core::Project project;
        auto* map = ks::test::addMap(project, 1, u"M"_qs, {}, row.path);
        EXPECT_EQ(mapPageHtml(*map, 10, 10).contains(u"<img"_qs), row.shown)
            << row.path.toStdString();
    }
}

} // namespace
