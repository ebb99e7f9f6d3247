/*
 * Runs the pacing, tension and point-of-view panels on documents built in memory, and saves one
 * panel as an image. Documents go into the workspace's project, and setSession or refresh turns
 * them into rows. The tests then read rows, texts and hit positions from the panel. Panels are
 * resized first because hit positions follow from the widget's size.
 */
#include "desktop/analysis/pacingpanel.h"
#include "desktop/analysis/pointofviewbalancepanel.h"
#include "desktop/analysis/savewidgetimage.h"
#include "desktop/analysis/tensioncurvepanel.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "support/ids.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using ks::test::idFrom;

// Panels are locals of the tests, so they are destroyed before the workspace they were given.
class AnalysisPanelsTest : public ::testing::Test
{
protected:
    // The body repeats one word with single blanks between, so its word count equals the number
    // asked for, and 0 gives an empty body. A tension of 0 leaves the document unrated.
    void addDocument(int n, const QString& title, int words, const QString& pov = {},
                     int tension = 0)
    {
        auto document = std::make_unique<core::Document>(idFrom(n), core::DocumentKind::Prose,
                                                         title);
        QStringList body;
        for (int i = 0; i < words; ++i)
            body << QStringLiteral("word");
        document->setBody(body.join(u' '));
        document->setPointOfView(pov);
        if (tension > 0)
            document->setTensionLevel(tension);
        workspace.project()->addObject(std::move(document));
    }

    app::Workspace workspace;
};

TEST_F(AnalysisPanelsTest, PacingRowsHitTestAndCopy)
{
    PacingPanel panel;
    panel.resize(212, 100); // a 200-pixel plot
    panel.setSession(&workspace);
    EXPECT_TRUE(panel.rows().empty());
    EXPECT_EQ(panel.rowAt(50), -1);

    addDocument(1, "A", 10);
    addDocument(2, "", 0);
    panel.refresh();
    ASSERT_EQ(panel.rows().size(), 2u);
    // Reading order puts the untitled document first.
    EXPECT_EQ(panel.allAsText(), QStringLiteral("Untitled\t0\nA\t10\n"));
    struct Case
    {
        int x;
        int row;
    };
    // Two rows share the 200 pixels from x 6 to 205, 100 each, so 105 is the last pixel of row 0
    // and 106 the first of row 1.
    for (const Case& c : {Case{5, -1}, Case{6, 0}, Case{105, 0}, Case{106, 1}, Case{205, 1},
                          Case{206, -1}})
        EXPECT_EQ(panel.rowAt(c.x), c.row) << c.x;
    EXPECT_EQ(panel.hoverText(0), QStringLiteral("Untitled — 0 words"));

    QSignalSpy activated(&panel, &PacingPanel::sceneActivated);
    QTest::mouseDClick(&panel, Qt::LeftButton, {}, QPoint(150, 5));
    ASSERT_EQ(activated.size(), 1);
    // x 150 falls in row 1, which holds document 1, so the signal must carry the document's id and
    // not the row number.
    EXPECT_EQ(activated.at(0).at(0).value<core::ContentId>(), idFrom(1));
    EXPECT_FALSE(panel.grab().toImage().isNull());
}

TEST_F(AnalysisPanelsTest, TensionNearestPointWithinTwelvePixels)
{
    addDocument(1, "One", 3, {}, 4);
    addDocument(2, "Unrated", 3);
    addDocument(3, "Three", 3, {}, 10);
    TensionCurvePanel panel;
    panel.resize(216, 116);
    panel.setSession(&workspace);
    // The unrated document gets no row, which makes Three row 1.
    ASSERT_EQ(panel.rows().size(), 2u);
    // With 8 pixels left free on each side the plot is 200 by 100, and tension 4 of 10 lies 40
    // pixels above its bottom, at y 68.
    EXPECT_EQ(panel.pointOf(0), QPointF(8, 8 + 100 - 40));
    EXPECT_EQ(panel.pointOf(1), QPointF(208, 8));
    // The first point is at x 8: 19 is 11 pixels away and hits, 20 is 12 away and misses.
    for (auto [x, row] : {std::pair{8, 0}, {19, 0}, {20, -1}, {197, 1}, {120, -1}})
        EXPECT_EQ(panel.rowAt(x), row) << x;
    EXPECT_EQ(panel.hoverText(1), QStringLiteral("Three — tension 10/10"));
    EXPECT_EQ(panel.allAsText(), QStringLiteral("One\t4\nThree\t10\n"));
    EXPECT_FALSE(panel.grab().toImage().isNull());
}

TEST_F(AnalysisPanelsTest, PointOfViewSegmentsColoursAndShares)
{
    addDocument(1, "a", 6, "Ann");
    addDocument(2, "b", 3, "");
    addDocument(3, "c", 1, "Bob");
    PointOfViewBalancePanel panel;
    panel.resize(112, 120); // a 100-pixel bar
    panel.setSession(&workspace);
    ASSERT_EQ(panel.rows().size(), 3u);
    EXPECT_EQ(panel.shareText(0), QStringLiteral("Ann — 6 words (60%)"));
    EXPECT_EQ(panel.shareText(1), QStringLiteral("Unassigned — 3 words (30%)"));
    EXPECT_EQ(panel.colorOf(1), QColor(128, 128, 128));
    EXPECT_EQ(panel.colorOf(2), QColor(227, 179, 65));
    // The 60, 30 and 10 percent shares of the 100-pixel bar start at x 6, 66 and 96. The bar ends
    // before 106, and y 40 lies below it.
    for (auto [point, row] : {std::pair{QPoint(6, 6), 0}, {QPoint(65, 28), 0}, {QPoint(66, 10), 1},
                              {QPoint(96, 10), 2}, {QPoint(106, 10), -1}, {QPoint(10, 40), -1}})
        EXPECT_EQ(panel.rowAt(point), row) << point.x() << "," << point.y();
    EXPECT_EQ(panel.allAsText(),
              QStringLiteral("Ann\t6\t60%\nUnassigned\t3\t30%\nBob\t1\t10%\n"));
    EXPECT_EQ(panel.sizeHint(), QSize(220, 18 * 3 + 44));
}

TEST_F(AnalysisPanelsTest, SavedImageIsAGrabOfTheWidget)
{
    PacingPanel panel;
    panel.resize(120, 90);
    ks::test::TempDir dir;
    ASSERT_TRUE(saveWidgetImageTo(&panel, dir.filePath("pacing.png")));
    EXPECT_EQ(QImage(dir.filePath("pacing.png")).size(), QSize(120, 90));
}

} // namespace
} // namespace ks::desktop
