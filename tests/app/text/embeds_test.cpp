/*
 * Exercises the path from an embed marker in text to a framed piece of HTML. Markers are parsed
 * into a target, a section and a position; the target is matched to an object by title, and the
 * object's kind decides which formatter writes it. The tests cover the parser, the resolver and
 * the formatters separately, then whole embeds through renderEmbedHtml. Later tests add what
 * depends on folders: portraits, mounted libraries and their paths. Expected frames are built with
 * embedFrameHtml itself, so the frame's own markup is not fixed here.
 */
#include "app/text/embeds.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "app/text/htmlsanitizer.h"
#include "core/planning.h"
#include "core/timeline.h"
#include "embedtestproject.h"
#include "pagecheck.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

namespace {

using namespace ks::app;
using ks::core::ContentId;
using ks::core::Project;
using ks::test::fixedId;

TEST(Embeds, FindsMarkers)
{
    struct Row
    {
        QString text;
        std::vector<EmbedRef> expected;
    };
    // The two numbers are the marker's start and length, brackets included: in "x ![[ Chapter 1 #
    // The Ford ]]" it starts at 2 and spans 3 + 22 + 2 = 27 characters, though target and section
    // come back trimmed. The first raw # splits them and later ones belong to the section. The
    // first "]]" ends the marker, so "![[a]]]" leaves a bracket over. An empty "![[]]" is no
    // marker, but one holding a space is, with an empty target. %41 stays as typed because it is
    // not one of the codes the encoder writes.
    const Row rows[] = {
        {u"![[Chapter 1]]"_qs, {{u"Chapter 1"_qs, u""_qs, 0, 14}}},
        {u"x ![[ Chapter 1 # The Ford ]]"_qs, {{u"Chapter 1"_qs, u"The Ford"_qs, 2, 27}}},
        {u"![[Notes#A#B]]"_qs, {{u"Notes"_qs, u"A#B"_qs, 0, 14}}},
        {u"![[Q%23A#Part %5D2]]"_qs, {{u"Q#A"_qs, u"Part ]2"_qs, 0, 20}}},
        {u"![[50%25 %41]]"_qs, {{u"50% %41"_qs, u""_qs, 0, 14}}},
        {u"![[]] and [[Chapter 1]]"_qs, {}},
        {u"![[a]]]"_qs, {{u"a"_qs, u""_qs, 0, 6}}},
        {u"![[ ]]"_qs, {{u""_qs, u""_qs, 0, 6}}},
        {u"![[two\nlines [x]] ![[b]]"_qs,
         {{u"two\nlines [x"_qs, u""_qs, 0, 17}, {u"b"_qs, u""_qs, 18, 6}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(findEmbeds(row.text), row.expected) << row.text.toStdString();
}

TEST(Embeds, MarkersRoundTrip)
{
    EXPECT_EQ(embedMarker(u"Q#A"_qs, u"Part ]2"_qs), u"![[Q%23A#Part %5D2]]"_qs);
    EXPECT_EQ(embedMarker(u"50%"_qs, u""_qs), u"![[50%25]]"_qs);
    // The percent sign must be encoded too. Otherwise a title that really contains "%23" would
    // come back from decoding as "#".
    EXPECT_EQ(encodeEmbedTarget(u"%23"_qs), u"%2523"_qs);
    for (const QString& name : {u"a%5Db#c]"_qs, u"%%23%25"_qs, u"plain"_qs}) {
        EXPECT_EQ(decodeEmbedTarget(encodeEmbedTarget(name)), name);
        // Using one name for both halves proves that a # or ] inside it neither splits the marker
        // nor ends it early.
        const std::vector<EmbedRef> found = findEmbeds(embedMarker(name, name));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].target, name);
        EXPECT_EQ(found[0].section, name);
    }
}

TEST(Embeds, ResolvesTitlesCaseInsensitivelyInIdOrder)
{
    Project project;
    // The higher id is added first on purpose: the lookup below must return id 1, so the order of
    // adding does not decide between equal titles.
    ks::test::newDocument(project, 2, u"prologue"_qs);
    ks::test::newDocument(project, 1, u"Prologue"_qs);
    auto* ann = ks::test::newEntity(project, 3, u"Ann"_qs);
    ann->setAliases({u"Annie"_qs});
    ks::test::addImage(project, 4, u"assets/a.png"_qs);
    ks::test::addObject<ks::core::Timeline>(project, fixedId(5), u"Ages"_qs);
    ks::test::addMap(project, 6, u"World"_qs);

    EXPECT_EQ(resolveEmbedTarget(&project, nullptr, u"PROLOGUE"_qs), fixedId(1));
    EXPECT_EQ(resolveEmbedTarget(&project, nullptr, u" ann "_qs), fixedId(3));
    EXPECT_EQ(resolveEmbedTarget(&project, nullptr, u"world"_qs), fixedId(6));
    // Aliases, timelines, blank names and ids written as text do not resolve. Ages does exist as a
    // timeline, which shows that a matching title is not enough; the object must be of a kind that
    // can be embedded.
    for (const QString& name : {u"Annie"_qs, u"Ages"_qs, u""_qs, u"   "_qs, fixedId(1).toString()})
        EXPECT_TRUE(resolveEmbedTarget(&project, nullptr, name).isNull()) << name.toStdString();
    EXPECT_TRUE(resolveEmbedTarget(nullptr, nullptr, u"Prologue"_qs).isNull());
    EXPECT_EQ(renderEmbedHtml(&project, nullptr, {u"Ages"_qs, {}, 0, 0}),
              embedFrameHtml(u"<i>Unresolved embed: \u201CAges\u201D.</i>"_qs));
}

TEST(Embeds, RemovesMarkersTheAudienceMayNotSee)
{
    Project project;
    ks::test::newDocument(project, 1, u"Secret"_qs)->setVisibleTo({u"GM"_qs});
    ks::test::newDocument(project, 2, u"Open"_qs);
    const QString text = u"a ![[Secret]] b ![[Open]] c ![[Nowhere]] d ![[secret#x]]"_qs;
    // An empty audience means no filtering, so the text comes back whole.
    EXPECT_EQ(removeHiddenEmbeds(&project, text, QString()), text);
    EXPECT_EQ(removeHiddenEmbeds(&project, text, u"GM"_qs), text);
    // Only the marker is cut, which leaves two spaces between a and b. The section form in other
    // letter case is removed too, since it points at the same document. An unresolved marker stays
    // because there is nothing to hide behind it.
    EXPECT_EQ(removeHiddenEmbeds(&project, text, u"Players"_qs),
              u"a  b ![[Open]] c ![[Nowhere]] d "_qs);
}

TEST(Embeds, HtmlSections)
{
    const QString body = u"<html><body><h1>Book</h1><h2 class='x'><span>The <b>Ford</b></span></h2>"
                         "<p>a</p><h3>Deep</h3><p>b</p><H2>Next</H2><p>c</p></body></html>"_qs;
    // Headings are compared by their text without tags, so the nested span and b still match "the
    // ford". The h3 belongs to the h2 section, and the next h2 ends it whatever the case of its
    // tag.
    EXPECT_EQ(htmlSection(body, u"the ford"_qs),
              u"<h2 class='x'><span>The <b>Ford</b></span></h2><p>a</p><h3>Deep</h3><p>b</p>"_qs);
    // The last section has no following heading and runs to the end of the string, closing body
    // and html tags included.
    EXPECT_EQ(htmlSection(body, u"next"_qs), u"<H2>Next</H2><p>c</p></body></html>"_qs);
    EXPECT_EQ(htmlSection(body, u"deep"_qs), u"<h3>Deep</h3><p>b</p>"_qs);
    EXPECT_EQ(htmlSection(body, u"missing"_qs), u""_qs);
}

TEST(Embeds, MarkdownSections)
{
    // "#Ford" has no space after the hash, so it is ordinary text: it stays inside the Ford
    // section and cannot be asked for by name. "  ## Ambush  " is a heading despite its indent.
    const QString body = u"# Book\nintro\n## Ford\nwater\n### Crossing\nstones\n#Ford\n"
                         "  ## Ambush  \nfight\n# End"_qs;
    EXPECT_EQ(markdownSection(body, u"ford"_qs),
              u"## Ford\nwater\n### Crossing\nstones\n#Ford"_qs);
    // The indent before the hashes is dropped, while the spaces after the title stay. The
    // higher-level "# End" closes the section.
    EXPECT_EQ(markdownSection(body, u"AMBUSH"_qs), u"## Ambush  \nfight"_qs);
    EXPECT_EQ(markdownSection(body, u"end"_qs), u"# End"_qs);
    EXPECT_EQ(markdownSection(body, u"#Ford"_qs), u""_qs);
}

TEST(Embeds, DocumentHtml)
{
    Project project;
    auto* plain =
        ks::test::newDocument(project, 1, u"Ford & Co"_qs, u"a < b\nc"_qs, u"Crossing"_qs);
    EXPECT_EQ(documentEmbedHtml(*plain, QString()),
              u"<b>Ford &amp; Co</b><br><i>Crossing</i><br><p>a &lt; b<br>c</p>"_qs);
    // Section names are looked up in the body's headings, not the title, so "Ford" is not found
    // here and the note takes the body's place.
    EXPECT_EQ(documentEmbedHtml(*plain, u"Ford"_qs),
              u"<b>Ford &amp; Co</b><br><i>Crossing</i><br><i>Section \u201CFord\u201D not "
              "found.</i>"_qs);

    // A plain or Markdown body is text, whatever it looks like.
    auto* looksLikeHtml = ks::test::newDocument(project, 2, u""_qs, u"x <b>y</b>\n## S\nz"_qs);
    EXPECT_EQ(documentEmbedHtml(*looksLikeHtml, QString()),
              u"<b></b><br><p>x &lt;b&gt;y&lt;/b&gt;<br>## S<br>z</p>"_qs);
    // Although the body is shown as text, its "## S" line still works as a heading for choosing a
    // section.
    EXPECT_EQ(documentEmbedHtml(*looksLikeHtml, u"s"_qs), u"<b></b><br><p>## S<br>z</p>"_qs);
    // Called directly, the converter keeps the tags that documentEmbedHtml escaped above.
    EXPECT_EQ(bodyToEmbedHtml(u"x <b>y</b>"_qs), u"x <b>y</b>"_qs);

    // A rich-text body gives only its body's content, cleaned.
    const QString rich = u"  <!doctype html><html><head><style>p{}</style><script>x()</script>"
                         "</head><body><h2>Ford</h2><p onclick=\"x()\">deep "
                         "<a href=\"javascript:x\">w</a></p><script>y()</script><h2>Next</h2>"
                         "</body></html>"_qs;
    auto* richDocument = ks::test::newDocument(project, 3, u"R"_qs, rich);
    EXPECT_EQ(documentEmbedHtml(*richDocument, u"ford"_qs),
              u"<b>R</b><br><h2>Ford</h2><p>deep <a>w</a></p>"_qs);
    // The head with its style and script, the click handler and the script link's href are gone,
    // while the link text w remains. The two spaces before the doctype survive in front of the
    // first heading.
    const QString whole = documentEmbedHtml(*richDocument, QString());
    EXPECT_EQ(whole, u"<b>R</b><br>  <h2>Ford</h2><p>deep <a>w</a></p><h2>Next</h2>"_qs);
}

TEST(Embeds, DocumentsDoNotNest)
{
    Project project;
    ks::test::newDocument(project, 1, u"Loop"_qs, u"before ![[Loop]] after"_qs);
    // A marker inside an embedded body is left as text. Embedding stops after one level, so a
    // document that names itself cannot loop.
    EXPECT_EQ(renderEmbedHtml(&project, nullptr, {u"loop"_qs, {}, 0, 0}),
              embedFrameHtml(u"<b>Loop</b><br><p>before ![[Loop]] after</p>"_qs));
}

TEST(Embeds, SpreadsheetHtml)
{
    Project project;
    auto* big = ks::test::addSpreadsheet(project, 1, u"Big"_qs, 100, 26, {{u"=SUM(A1:A3)"_qs}});
    const QString html = spreadsheetEmbedHtml(*big);
    EXPECT_EQ(html.count(u"<tr>"_qs), 20);
    // The sheet is cut to 20 rows of 12 cells, 240 in all; unset cells still get an empty td so
    // that the columns line up. Cell text is shown as stored, so the formula appears instead of a
    // result.
    EXPECT_EQ(html.count(u"<td>"_qs), 20 * 12);
    EXPECT_TRUE(html.startsWith(u"<b>Big</b><br><table border=\"1\" cellspacing=\"0\" "
                                "cellpadding=\"3\"><tr><td>=SUM(A1:A3)</td><td></td>"_qs));
    EXPECT_TRUE(html.endsWith(u"</table><i>Showing 20\u00D712 of 100\u00D726 cells.</i>"_qs));

    auto* small = ks::test::addSpreadsheet(project, 2, u"S"_qs, 2, 1, {{u"a<b"_qs}, {u"c"_qs}});
    EXPECT_EQ(spreadsheetEmbedHtml(*small),
              u"<b>S</b><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
              "<tr><td>a&lt;b</td></tr><tr><td>c</td></tr></table>"_qs);
    // Five rows fit, but 13 columns exceed the limit of 12, and going over in one direction is
    // enough for the note.
    auto* wide = ks::test::addSpreadsheet(project, 3, u"W"_qs, 5, 13);
    EXPECT_TRUE(
        spreadsheetEmbedHtml(*wide).endsWith(u"<i>Showing 5\u00D712 of 5\u00D713 cells.</i>"_qs));
}

TEST(Embeds, ChartHtml)
{
    Project project;
    auto* chart = ks::test::addChart(project, 1, u"Sales"_qs, {u"Q1"_qs, u"Q2"_qs, u"Q3"_qs},
                                     {{u"North"_qs, {1, 2.5, 1234567}}, {u"South"_qs, {0.1}}});
    // South has one value for three labels, so the other two cells read 0. Numbers are cut to six
    // significant digits, as with 1234567.
    EXPECT_EQ(chartEmbedHtml(*chart),
              u"<b>Sales</b><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
              "<tr><td></td><td><b>Q1</b></td><td><b>Q2</b></td><td><b>Q3</b></td></tr>"
              "<tr><td><b>North</b></td><td>1</td><td>2.5</td><td>1.23457e+06</td></tr>"
              "<tr><td><b>South</b></td><td>0.1</td><td>0</td><td>0</td></tr></table>"_qs);

    auto* empty = ks::test::addChart(project, 2, u"E"_qs, {}, {});
    // Unlike the Markdown form, an empty chart keeps its table, with just the blank corner cell.
    EXPECT_EQ(chartEmbedHtml(*empty),
              u"<b>E</b><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
              "<tr><td></td></tr></table>"_qs);

    std::vector<QString> labels(13, u"c"_qs);
    std::vector<ks::core::ChartSeries> series(21, {u"s"_qs, {}});
    auto* large = ks::test::addChart(project, 3, u"L"_qs, labels, series);
    const QString html = chartEmbedHtml(*large);
    // The 21 series are cut to 20, and the label row brings the count back to 21. The header is
    // therefore not part of the limit, as it is for spreadsheets exported to Markdown.
    EXPECT_EQ(html.count(u"<tr>"_qs), 21);
    EXPECT_TRUE(html.endsWith(u"</table><i>Showing 20\u00D712 of 21\u00D713.</i>"_qs));
}

TEST(Embeds, MapHtmlAndChartPictures)
{
    Project project;
    auto* unlabelled = ks::test::addMap(project, 1, u"Coast"_qs, {ks::test::region({}, {})});
    EXPECT_EQ(mapEmbedHtml(*unlabelled), u"<b>Coast</b>"_qs);
    auto* labelled = ks::test::addMap(project, 2, u"Land"_qs,
                                      {ks::test::region(u"A & B"_qs, {}), ks::test::region({}, {}),
                                       ks::test::region(u"C"_qs, {})});
    EXPECT_EQ(mapEmbedHtml(*labelled), u"<b>Land</b><br>Regions: A &amp; B, C"_qs);

    ks::test::addChart(project, 3, u"Sales"_qs, {u"Q1"_qs}, {{u"S"_qs, {1}}});
    // The lower-case target finds the chart, while the alt text below uses the chart's own title.
    const EmbedRef embed{u"sales"_qs, {}, 0, 0};
    EXPECT_EQ(renderEmbedHtml(&project, nullptr, embed,
                              [](const ContentId&) { return u"charts/sales.png"_qs; }),
              embedFrameHtml(u"<img src=\"charts/sales.png\" alt=\"Sales\">"_qs));
    const QString table =
        embedFrameHtml(chartEmbedHtml(*project.findAs<ks::core::Chart>(fixedId(3))));
    // A provider may return an empty path for a chart it has no picture of. The result is then the
    // same table as with no provider at all.
    EXPECT_EQ(renderEmbedHtml(&project, nullptr, embed, [](const ContentId&) { return QString(); }),
              table);
    EXPECT_EQ(renderEmbedHtml(&project, nullptr, embed), table);
}

TEST(Embeds, EntityCards)
{
    Project project;
    const ContentId person = ks::test::addCategory(project, 10, u"Person & Co"_qs);
    auto* ann = ks::test::newEntity(
        project, 1, u"Ann"_qs, person,
        {{u"Summary"_qs, u""_qs}, {u"description"_qs, u"A ford town."_qs}});
    // The field names match in any letter case. A summary that is present but blank does not
    // count, so the description is used.
    EXPECT_EQ(entitySummary(*ann), u"A ford town."_qs);
    auto* both = ks::test::newEntity(project, 2, u"Bo"_qs, {},
                                     {{u"DESCRIPTION"_qs, u"d"_qs}, {u"summary"_qs, u"s"_qs}});
    // The summary wins even though the description comes first in the list, so field order does
    // not matter.
    EXPECT_EQ(entitySummary(*both), u"s"_qs);
    // No category with id 99 exists, so the card simply leaves the category line out.
    auto* bare = ks::test::newEntity(project, 3, u"Cy <3"_qs, fixedId(99));
    EXPECT_EQ(entitySummary(*bare), u""_qs);

    EXPECT_EQ(entityCardHtml(&project, fixedId(1)),
              u"<b>Ann</b><br>Person &amp; Co<br>A ford town."_qs);
    EXPECT_EQ(entityCardHtml(&project, fixedId(3)), u"<b>Cy &lt;3</b>"_qs);
    EXPECT_EQ(entityCardHtml(&project, fixedId(77)), u""_qs);
    // The path lands inside a quoted attribute, where a raw quote would end the src value early;
    // it is written as &quot;.
    EXPECT_EQ(formatEntityCardHtml(*bare, project.taxonomy(), u"/p/a \"b\".png"_qs),
              u"<img src=\"/p/a &quot;b&quot;.png\" width=\"140\"><br><b>Cy &lt;3</b>"_qs);

    // Embedded cards never show the portrait; the tooltip card does.
    ks::test::addImage(project, 20, u"assets/ann.png"_qs);
    ann->setGallery({fixedId(20)});
    // Entities have no sections, so the one named here changes nothing.
    EXPECT_EQ(renderEmbedHtml(&project, nullptr, {u"ann"_qs, u"ignored"_qs, 0, 0}),
              embedFrameHtml(u"<b>Ann</b><br>Person &amp; Co<br>A ford town."_qs));
    ks::test::TempDir folder;
    const QString expectedPath = QDir::cleanPath(folder.path() + u"/assets/ann.png"_qs);
    EXPECT_EQ(entityPortraitPath(&project, nullptr, *ann, folder.path()), expectedPath);
    EXPECT_EQ(libraryEntityCardHtml(&project, nullptr, fixedId(1), folder.path()),
              u"<img src=\""_qs + expectedPath
                  + u"\" width=\"140\"><br><b>Ann</b><br>Person &amp; Co<br>A ford town."_qs);
    // Asset paths are relative to the project folder. Without a folder no portrait can be located,
    // and the card equals the plain one.
    EXPECT_EQ(libraryEntityCardHtml(&project, nullptr, fixedId(1), QString()),
              entityCardHtml(&project, fixedId(1)));
}

TEST(Embeds, PortraitStaysInsideTheProjectFolder)
{
    Project project;
    auto* ann = ks::test::newEntity(project, 1, u"Ann"_qs);
    auto* media = ks::test::addImage(project, 2, QString());
    ann->setGallery({fixedId(2)});
    ks::test::TempDir folder;

    struct Row
    {
        QString assetPath;
        bool found;
    };
    // No image is written to the folder, so the outcome depends on the path alone.
    // "./assets/a.png" stays inside after cleaning, but "assets/../../x.png" goes up two levels
    // from one level down and ends outside. Absolute paths are refused, with a drive letter as
    // well.
    const Row rows[] = {
        {u"assets/a.png"_qs, true},   {u"./assets/a.png"_qs, true},
        {u""_qs, false},              {u"../outside.png"_qs, false},
        {u"assets/../../x.png"_qs, false}, {u"/etc/passwd"_qs, false},
        {u"C:/Windows/x.png"_qs, false},
    };
    for (const Row& row : rows) {
        media->setAssetPath(row.assetPath);
        EXPECT_EQ(!entityPortraitPath(&project, nullptr, *ann, folder.path()).isEmpty(), row.found)
            << row.assetPath.toStdString();
    }

    media->setAssetPath(u"assets/a.png"_qs);
    EXPECT_EQ(entityPortraitPath(&project, nullptr, *ann, QString()), u""_qs);
    ks::test::addImage(project, 3, u"assets/s.ogg"_qs, ks::core::MediaKind::Audio);
    // Only the first gallery item is considered: it is audio, so the result is empty even though
    // an image follows.
    ann->setGallery({fixedId(3), fixedId(2)});
    EXPECT_EQ(entityPortraitPath(&project, nullptr, *ann, folder.path()), u""_qs);
}

// A library mounted into the project: its objects resolve and embed, its entities use its own
// categories, and a portrait it holds resolves inside the library's folder.
TEST(Embeds, MountedLibraries)
{
    ks::test::TempDir root;
    Project library;
    const ContentId place = ks::test::addCategory(library, 10, u"Place"_qs);
    auto* ford =
        ks::test::newEntity(library, 5, u"Ford"_qs, place, {{u"summary"_qs, u"Shallow."_qs}});
    ks::test::addImage(library, 6, u"assets/ford.png"_qs);
    ford->setGallery({fixedId(6)});
    ks::test::newDocument(library, 1, u"Shared"_qs, u"from the library"_qs);
    // The library has to be on disk before reload can mount it. saveProject returns a value only
    // on failure, so no value means it was written.
    ASSERT_FALSE(saveProject(library, root.filePath(u"lib"_qs)).has_value());

    Project project;
    ks::test::newDocument(project, 2, u"shared"_qs, u"from the project"_qs);
    // The mount path is relative to the project folder: from "book", "../lib" leads to the library
    // saved above.
    project.setLibraryMounts({{u"../lib"_qs, u"Lib"_qs, false}});
    const QString projectFolder = root.filePath(u"book"_qs);
    ASSERT_TRUE(QDir().mkpath(projectFolder));
    MountedLibraries libraries;
    libraries.reload(project, projectFolder);
    ASSERT_EQ(libraries.libraries().size(), 1u);

    // Project and library titles are searched together and the lowest id wins, so the library's
    // document 1 is chosen over the project's own document 2. Without the libraries the same name
    // gives 2.
    EXPECT_EQ(resolveEmbedTarget(&project, &libraries, u"SHARED"_qs), fixedId(1));
    EXPECT_EQ(resolveEmbedTarget(&project, nullptr, u"SHARED"_qs), fixedId(2));
    EXPECT_TRUE(resolveEmbedTarget(&project, nullptr, u"Ford"_qs).isNull());
    // The project defines no categories, so "Place" can only come from the library's own taxonomy.
    EXPECT_EQ(renderEmbedHtml(&project, &libraries, {u"ford"_qs, {}, 0, 0}),
              embedFrameHtml(u"<b>Ford</b><br>Place<br>Shallow."_qs));

    const QString expected = QDir::cleanPath(root.filePath(u"lib/assets/ford.png"_qs));
    const auto* mounted = libraries.findObject(project, fixedId(5));
    ASSERT_NE(mounted, nullptr);
    // The cast is unchecked and relies on id 5 being the Ford entity created above.
    const auto& mountedFord = *static_cast<const ks::core::Entity*>(mounted);
    // The project's folder is passed in, yet the path must point into the library's folder, where
    // the image belongs.
    EXPECT_EQ(entityPortraitPath(&project, &libraries, mountedFord, projectFolder), expected);
    EXPECT_TRUE(libraryEntityCardHtml(&project, &libraries, fixedId(5), projectFolder)
                    .startsWith(u"<img src=\""_qs + expected + u"\" width=\"140\">"_qs));
}

TEST(Embeds, FramedPagesAreSafeAndValid)
{
    Project project;
    // Markup is put into titles, cells, labels, region names and fields, because these reach the
    // page by different formatters. The body also closes table tags it never opened, which would
    // break the surrounding frame if they were copied through.
    ks::test::newDocument(project, 1, u"<script>alert(1)</script>"_qs,
                          u"<!DOCTYPE html><html><head><title>t</title></head><body>"
                          "<p><img src=x onerror=alert(1)>ok</p></td></tr></table>"
                          "<iframe src=\"javascript:x\"></iframe></body></html>"_qs,
                          u"\"quoted\" \u0001"_qs);
    ks::test::addSpreadsheet(project, 2, u"Sheet"_qs, 3, 2, {{u"<b>"_qs, u"\"x\""_qs}});
    ks::test::addChart(project, 3, u"Chart"_qs, {u"a&b"_qs}, {{u"<s>"_qs, {1}}});
    ks::test::addMap(project, 4, u"Map"_qs, {ks::test::region(u"<r>"_qs, {})});
    const ContentId category = ks::test::addCategory(project, 9, u"<c>"_qs);
    ks::test::newEntity(project, 5, u"Ent"_qs, category, {{u"summary"_qs, u"<i>s</i>"_qs}});

    QString page;
    // The last target matches no object, so its own text is what gets printed in the unresolved
    // message and has to be escaped there.
    for (const QString& target : {u"<script>alert(1)</script>"_qs, u"Sheet"_qs, u"Chart"_qs,
                                  u"Map"_qs, u"Ent"_qs, u"<none \"x\">"_qs}) {
        const QString html = renderEmbedHtml(&project, nullptr, {target, {}, 0, 0});
        // Cleaning the output again must change nothing, which shows that the formatters already
        // write what the sanitizer accepts.
        EXPECT_EQ(sanitizeHtml(html), html) << html.toStdString();
        page += html + u'\n';
    }
    // Embeds sit inside a larger page, so the doctype of a rich-text body must not come along.
    EXPECT_FALSE(page.contains(u"<!DOCTYPE"_qs, Qt::CaseInsensitive));
    const ks::test::TidyResult tidy = ks::test::tidyCheck(page);
    // This stops the test if tidy did not run, since its exit code would then say nothing about
    // the page.
    ASSERT_TRUE(tidy.ran) << "tidy is missing: scripts/setup installs it";
    EXPECT_LT(tidy.exitCode, 2) << tidy.messages.toStdString();
}

} // namespace
