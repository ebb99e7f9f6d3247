/*
 * Checks the HTML that a screenplay's plain text is turned into, and the placeholders shown when
 * there is nothing to preview. One script goes through the static previewHtml(), and fragments of
 * the result are compared literally, from title block through reports and stripboard to the pages.
 * The second argument is the baseline for revision marks, and an empty one means no comparison.
 * Exact markup is compared, so a change of style or attribute order in the generator has to be
 * repeated here.
 */
#include "desktop/editor/screenplaypanel.h"

#include "app/formats/screenplayhtml.h"

#include <QTextBrowser>

#include <gtest/gtest.h>

namespace ks::test {
namespace {

using desktop::ScreenplayPanel;

// The keys before the first blank line form the title page. BOB has two cues in the first scene
// and the second scene has none, which gives the reports a repeated speaker and an empty cast. The
// angle brackets and ampersand are there to test escaping.
const QString kScript = QStringLiteral("Title: My <Play>\n"
                                       "Revision: Blue\n"
                                       "\n"
                                       "INT. KITCHEN - NIGHT\n"
                                       "\n"
                                       "BOB\n"
                                       "Hello there.\n"
                                       "\n"
                                       "ANN\n"
                                       "Hi.\n"
                                       "\n"
                                       "BOB\n"
                                       "Again.\n"
                                       "\n"
                                       "EXT. A<B & C - DAY\n"
                                       "\n"
                                       "They run.\n");

TEST(ScreenplayPanel, AssemblesTitlePageReportsStripboardAndPages)
{
    const QString html = ScreenplayPanel::previewHtml(kScript, QString());
    EXPECT_TRUE(html.startsWith(QStringLiteral(
        "<div style=\"text-align:center;\"><p style=\"font-size:large;font-weight:bold;\">"
        "My &lt;Play&gt;</p><p style=\"margin:0.2em 0;\">Blue</p></div><hr>")));
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<p style=\"color:gray;\"><b>1 page(s) · 2 scene(s) · 2 speaking character(s)</b></p>")));
    // Most lines first; a character who speaks twice in a scene is cast once.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>BOB</td><td align=\"right\">2</td>"
                                             "<td align=\"right\">3</td></tr>"
                                             "<tr><td>ANN</td>")));
    // The row colour depends on the scene heading: this interior night scene and the exterior day
    // scene below get different backgrounds.
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<tr style=\"background-color:#cfe0ff;\"><td>1</td><td>INT</td><td>KITCHEN</td>"
        "<td>Night</td><td>BOB, ANN</td></tr>")));
    // Names and locations are text, never markup; a scene without cues has no cast.
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<tr style=\"background-color:#fff3b0;\"><td>2</td><td>EXT</td><td>A&lt;B &amp; C</td>"
        "<td>Day</td><td></td></tr>")));
    // The rule after the last table separates the reports from the script pages.
    EXPECT_TRUE(html.contains(QStringLiteral("</table><hr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Rev. Blue")));
    EXPECT_TRUE(html.contains(app::revisionPageColor(QStringLiteral("Blue"))));
}

TEST(ScreenplayPanel, PlaceholdersAndScriptsWithoutCues)
{
    ScreenplayPanel panel;
    EXPECT_TRUE(panel.preview()->toPlainText().startsWith(QStringLiteral("Open a screenplay")));
    // Spaces and line feeds alone count as an empty screenplay, and the message differs from the
    // one shown before the first refresh.
    panel.refresh(QStringLiteral("   \n\n"), QString());
    EXPECT_TRUE(panel.preview()->toPlainText().startsWith(
        QStringLiteral("This screenplay is empty.")));

    // An action line alone has no title keys, cues or scene headings. The title block, character
    // table and stripboard are then left out entirely, so the summary paragraph comes first.
    const QString html = ScreenplayPanel::previewHtml(QStringLiteral("They run.\n"), QString());
    EXPECT_FALSE(html.contains(QStringLiteral("<th>Character</th>")));
    EXPECT_FALSE(html.contains(QStringLiteral("Stripboard")));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<p style=\"color:gray;\"><b>")));
}

TEST(ScreenplayPanel, RevisionMarksFollowTheBaseline)
{
    const QString baseline = QStringLiteral("INT. ROOM - DAY\n\nThey sit.\n");
    const QString current = QStringLiteral("INT. ROOM - DAY\n\nThey stand.\n");
    EXPECT_NE(ScreenplayPanel::previewHtml(current, baseline),
              ScreenplayPanel::previewHtml(current, QString()));
    // A baseline equal to the current text must add nothing at all, so the output matches the one
    // made without a baseline.
    EXPECT_EQ(ScreenplayPanel::previewHtml(current, current),
              ScreenplayPanel::previewHtml(current, QString()));
}

} // namespace
} // namespace ks::test
