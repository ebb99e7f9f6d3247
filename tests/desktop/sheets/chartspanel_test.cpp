/*
 * Checks charts from the model outwards: the QChart built from a core::Chart, the picture rendered
 * from it, and then the dialog and the panel that edit it. The tests of the free functions take
 * their model from makeChart and inspect the Qt objects or pixels that come back. The panel tests
 * run a ChartsPanel on a Workspace, with its questions answered from fixture fields, so no modal
 * window waits for a user. Such a test sets the answers, calls the panel and then reads the list,
 * the page stacks, the project or the undo stack.
 */
#include "desktop/sheets/chartspanel.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "desktop/sheets/charteditordialog.h"
#include "support/ids.h"
#include "support/qtprinters.h"
#include "support/iconbuttons.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QListWidget>
#include <QPieSeries>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace ks::desktop {
namespace {

using ks::test::idFrom;

// Each series has two values for three categories, so the value for Q3 is missing on purpose, and
// MissingValuesShowAsZero depends on that gap. First values differ by series: with seriesCount 2,
// S0 holds {1, 2} and S1 holds {2, 2}. A count of 0 gives a chart with categories but no series.
std::unique_ptr<core::Chart> makeChart(core::ChartKind kind, int seriesCount)
{
    auto chart = std::make_unique<core::Chart>(idFrom(1), "Sales");
    chart->setKind(kind);
    chart->setCategories({"Q1", "Q2", "Q3"});
    std::vector<core::ChartSeries> series;
    for (int i = 0; i < seriesCount; ++i)
        series.push_back({QStringLiteral("S%1").arg(i), {1.0 + i, 2.0}});
    chart->setSeries(series);
    return chart;
}

TEST(BuildChart, SeriesAxesAndLegendPerKind)
{
    struct Case
    {
        const char* name;
        core::ChartKind kind;
        int series;
        int qtSeries;
        int axes;
        bool legend;
    };
    // Bars share one QBarSeries, so even a chart without series has one Qt series, while lines and
    // areas get one each. A pie has no axes and stays at one Qt series for three model series. The
    // legend is expected for a pie or for more than one series, where there is something to tell
    // apart.
    const Case cases[] = {
        {"bar with one series", core::ChartKind::Bar, 1, 1, 2, false},
        {"bar without series", core::ChartKind::Bar, 0, 1, 2, false},
        {"line with two series", core::ChartKind::Line, 2, 2, 2, true},
        {"area with two series", core::ChartKind::Area, 2, 2, 2, true},
        {"pie with one series", core::ChartKind::Pie, 1, 1, 0, true},
        {"pie with three series", core::ChartKind::Pie, 3, 1, 0, true},
    };
    for (const Case& c : cases) {
        const auto chart = makeChart(c.kind, c.series);
        // The caller owns the chart that buildChart returns, so it goes straight into a
        // unique_ptr.
        std::unique_ptr<QChart> built(buildChart(chart.get()));
        EXPECT_EQ(built->title(), QStringLiteral("Sales")) << c.name;
        EXPECT_EQ(built->series().size(), c.qtSeries) << c.name;
        EXPECT_EQ(built->axes().size(), c.axes) << c.name;
        EXPECT_EQ(built->legend()->isVisible(), c.legend) << c.name;
    }
}

TEST(BuildChart, MissingValuesShowAsZero)
{
    // The one series has values for Q1 and Q2 only, yet the line must have three points.
    const auto line = makeChart(core::ChartKind::Line, 1);
    std::unique_ptr<QChart> built(buildChart(line.get()));
    auto* series = qobject_cast<QLineSeries*>(built->series().at(0));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 3);
    // A point's x is the category's index, so Q3 sits at x 2, and its missing value becomes y 0
    // instead of a dropped point.
    EXPECT_EQ(series->at(2), QPointF(2, 0));

    const auto area = makeChart(core::ChartKind::Area, 1);
    std::unique_ptr<QChart> areaChart(buildChart(area.get()));
    EXPECT_NE(qobject_cast<QAreaSeries*>(areaChart->series().at(0)), nullptr);

    // Two series go in, but the slices come from the first alone, one for each category. Slice 0
    // is therefore 1.0 from S0, where S1 would have given 2.0, and slice 2 is the missing Q3
    // value.
    const auto pie = makeChart(core::ChartKind::Pie, 2);
    std::unique_ptr<QChart> pieChart(buildChart(pie.get()));
    auto* slices = qobject_cast<QPieSeries*>(pieChart->series().at(0));
    ASSERT_NE(slices, nullptr);
    ASSERT_EQ(slices->count(), 3);
    EXPECT_EQ(slices->slices().at(0)->value(), 1.0);
    EXPECT_EQ(slices->slices().at(2)->value(), 0.0);
}

// Counts exact matches only, so antialiased edge pixels are left out. QColor::rgb() leaves out the
// alpha, so only red, green and blue are compared.
int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

// Both images must have the same size, because the loops run over the bounds of a and read b at
// the same positions.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The series are drawn: against the same chart with no data, a good part of the picture
// changes, and the first series' own colour covers bars and slices.
TEST(RenderChartImage, DrawsTheSeriesOnWhite)
{
    struct Case
    {
        const char* name;
        core::ChartKind kind;
        // Of the first series' colour, where it is filled flat (the theme shades areas and
        // draws lines antialiased, so those have few pixels of the exact colour).
        int minimumSeriesPixels;
    };
    const std::vector<Case> cases = {
        {"bar", core::ChartKind::Bar, 2000},
        {"line", core::ChartKind::Line, 0},
        {"area", core::ChartKind::Area, 0},
        {"pie", core::ChartKind::Pie, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chart = makeChart(c.kind, 2);
        const QImage image = renderChartImage(chart.get(), 480, 300);
        EXPECT_EQ(image.size(), QSize(480, 300));
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));

        // Only the series are removed, so kind, title and categories match and the difference
        // between the pictures comes from the data.
        auto empty = makeChart(c.kind, 2);
        empty->setSeries({});
        const QImage noData = renderChartImage(empty.get(), 480, 300);
        // The threshold is one percent of the picture: 480 * 300 / 100 is 1440 pixels.
        EXPECT_GT(differingPixels(image, noData), 480 * 300 / 100);

        if (c.minimumSeriesPixels > 0) {
            // The image doesn't tell which colour the first series got, so a second chart is built
            // from the same model and asked for it.
            std::unique_ptr<QChart> built(buildChart(chart.get()));
            QColor first;
            if (auto* bars = qobject_cast<QBarSeries*>(built->series().at(0)))
                first = bars->barSets().at(0)->color();
            else if (auto* pie = qobject_cast<QPieSeries*>(built->series().at(0)))
                first = pie->slices().at(0)->color();
            // A default QColor is invalid, so this stops the test if the series was neither bars
            // nor a pie and no colour was read.
            ASSERT_TRUE(first.isValid());
            EXPECT_GT(pixelsOf(image, first), c.minimumSeriesPixels) << first.name().toStdString();
        }
    }
}

TEST(ChartEditorDialog, GridRoundTripAndButtons)
{
    core::Chart empty(idFrom(1), "Empty");
    ChartEditorDialog dialog(&empty);
    // Row 0 and column 0 of the grid are headers, for categories and series names, so a chart with
    // no data still shows one cell.
    EXPECT_EQ(dialog.grid()->rowCount(), 1);
    EXPECT_EQ(dialog.grid()->columnCount(), 1);
    dialog.addSeries();
    dialog.addCategory();
    // The series was added while there were no categories, so it is addCategory that has to give
    // it a value, 0.
    EXPECT_EQ(dialog.categories(), std::vector<QString>{"Category 1"});
    ASSERT_EQ(dialog.series().size(), 1u);
    EXPECT_EQ(dialog.series()[0].name, QStringLiteral("Series 1"));
    EXPECT_EQ(dialog.series()[0].values, std::vector<double>{0.0});

    // Neither header can be removed.
    dialog.grid()->setCurrentCell(1, 0);
    dialog.removeCategory();
    // With the current cell in column 0, the header column, removeCategory must leave both columns
    // in place. The same goes below for row 0 and removeSeries.
    EXPECT_EQ(dialog.grid()->columnCount(), 2);
    dialog.grid()->setCurrentCell(0, 1);
    dialog.removeSeries();
    EXPECT_EQ(dialog.grid()->rowCount(), 2);

    // Text that isn't a finite number with a decimal point reads as 0: a comma is no decimal
    // separator here, and "inf" and "nan" are refused although a number parser may accept them. An
    // exponent is fine, so "1e3" gives 1000.
    const std::pair<QString, double> values[] = {
        {"1,5", 0.0}, {"1e3", 1000.0}, {"inf", 0.0}, {"nan", 0.0}, {"abc", 0.0}, {"-2.5", -2.5},
    };
    for (const auto& [text, expected] : values) {
        dialog.grid()->item(1, 1)->setText(text);
        EXPECT_EQ(dialog.series()[0].values[0], expected) << text.toStdString();
    }
}

TEST(ChartEditorDialog, ValuesKeepEveryDigitAndExtraValuesDrop)
{
    core::Chart chart(idFrom(1), "C");
    chart.setKind(core::ChartKind::Area);
    chart.setCategories({"A", "B", "C"});
    // Four values stand against three categories, so the last one, 4, has no column in the grid.
    chart.setSeries({{"S", {1.23456789, 2, 3, 4}}});
    ChartEditorDialog dialog(&chart);
    EXPECT_EQ(dialog.kind(), core::ChartKind::Area);
    // The new category takes column 4, after the header column and three categories. Its cell must
    // start at 0 and not bring back the surplus value 4.
    dialog.addCategory();
    EXPECT_EQ(dialog.grid()->item(0, 4)->text(), QStringLiteral("Category 4"));
    EXPECT_EQ(dialog.grid()->item(1, 4)->text(), QStringLiteral("0"));
    // Shown with every digit, so that a value no one touched reads back as it was stored.
    EXPECT_EQ(dialog.grid()->item(1, 1)->text(), QStringLiteral("1.23456789"));
    const std::vector<double> expected{1.23456789, 2, 3, 0};
    EXPECT_EQ(dialog.series()[0].values, expected);
}

// Runs the panel with scripted prompts. The lambdas read the answer fields when they are called,
// so a test can change an answer between two calls. An empty optional stands for a cancelled
// question, and confirmations are always accepted.
class ChartsPanelTest : public ::testing::Test
{
protected:
    ChartsPanelTest()
    {
        ChartsPanel::Prompts prompts;
        prompts.text = [this](const QString&, const QString&) { return nameAnswer; };
        prompts.confirm = [](const QString&, const QString&) { return true; };
        prompts.edit = [this](const core::Chart*) { return editAnswer; };
        panel.setPrompts(prompts);
    }

    // Puts the chart into the project without going through the panel, so a test whose session is
    // already set calls refresh() before it reads the list.
    void addChart(int n, const QString& title)
    {
        workspace.project()->addObject(std::make_unique<core::Chart>(idFrom(n), title));
    }

    // Declared before the panel so that it is destroyed after it: the panel works on this
    // workspace through a pointer.
    app::Workspace workspace;
    ChartsPanel panel;
    std::optional<QString> nameAnswer;
    std::optional<ChartsPanel::ChartEdit> editAnswer;
};

TEST_F(ChartsPanelTest, ListsByTitleAndFollowsDeletion)
{
    panel.setSession(&workspace);
    // In both stacks page 1 is the one for an empty project and page 0 the one with content.
    EXPECT_EQ(panel.listStack()->currentIndex(), 1);
    EXPECT_EQ(panel.viewStack()->currentIndex(), 1);

    addChart(1, "Zebra");
    addChart(2, "Apple");
    panel.refresh();
    ASSERT_EQ(panel.list()->count(), 2);
    EXPECT_EQ(panel.list()->item(0)->text(), QStringLiteral("Apple"));
    EXPECT_EQ(panel.viewStack()->currentIndex(), 0);
    EXPECT_NE(panel.chartView(), nullptr);

    // The list is sorted by title, so Zebra is in row 1 although it was added first and has the
    // lower id.
    panel.selectChart(idFrom(1));
    EXPECT_EQ(panel.list()->currentRow(), 1);
    panel.deleteChart();
    ASSERT_EQ(panel.list()->count(), 1);
    // Deleting the selected last row moves the selection to the row that is left, so the next
    // deleteChart has a target.
    EXPECT_EQ(panel.list()->currentRow(), 0);
    panel.deleteChart();
    EXPECT_EQ(panel.listStack()->currentIndex(), 1);
    EXPECT_EQ(panel.viewStack()->currentIndex(), 1);
    EXPECT_EQ(panel.chartView(), nullptr);
}

TEST_F(ChartsPanelTest, NewChartTrimsNameAndSurvivesCancelledEditor)
{
    panel.setSession(&workspace);
    nameAnswer = QStringLiteral("   ");
    panel.newChart();
    // A name of blanks trims to nothing, so no chart is made and no undo step is pushed.
    EXPECT_EQ(workspace.undoStack().count(), 0);

    nameAnswer = QStringLiteral("  Rain  ");
    // editAnswer is still empty here, which is a cancelled editor. The new chart must stay all the
    // same, as a single undo step.
    panel.newChart();
    ASSERT_EQ(panel.list()->count(), 1);
    EXPECT_EQ(panel.list()->item(0)->text(), QStringLiteral("Rain"));
    EXPECT_EQ(workspace.undoStack().count(), 1);

    editAnswer = ChartsPanel::ChartEdit{QString(), core::ChartKind::Pie, {"A"}, {{"S", {3}}},
                                        "v", "c"};
    panel.editChart();
    EXPECT_EQ(workspace.undoStack().count(), 2);
    // Each list item carries its chart's id as a string under Qt::UserRole, which leads back to
    // the object in the project.
    const auto id = core::ContentId::fromString(panel.list()->item(0)->data(Qt::UserRole).toString());
    const auto* chart = workspace.project()->findAs<core::Chart>(id);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->title(), QStringLiteral("Rain")) << "an empty title keeps the old one";
    EXPECT_EQ(chart->kind(), core::ChartKind::Pie);
    EXPECT_EQ(chart->valueAxisTitle(), QStringLiteral("v"));
}

TEST_F(ChartsPanelTest, ButtonsShowGlyphsWithToolTips)
{
    test::expectIconButtons(panel, {{ui::Add, "New Chart…"},
                                    {ui::Rename, "Edit Chart…"},
                                    {ui::Delete, "Delete Chart"}});
}

} // namespace
} // namespace ks::desktop
