/*
 * Checks the statistics panel by filling a project in code, handing the workspace to the panel and
 * reading the shown values back by their titles. The writing log of the same project also feeds
 * the heatmap inside the panel, which the tests find as a child widget and check both by its texts
 * and by its painted pixels. A panel without a session must still show a full set of neutral
 * values. Data logged after the session was set is followed by a refresh before it is read.
 */
#include "desktop/analysis/statisticspanel.h"

#include "app/frame/theme.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "desktop/analysis/writingheatmap.h"
#include "support/qtprinters.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

// Reads a value by the title shown beside it. A title without a label gives "<missing>", so the
// comparison fails with a readable text instead of dereferencing null.
QString valueOf(const StatisticsPanel& panel, const char* title)
{
    const QLabel* label = panel.valueLabel(QString::fromUtf8(title));
    return label ? label->text() : QStringLiteral("<missing>");
}

// The project takes ownership of the new document, so the pointer is fetched again through the
// last id before the body is set. This relies on ids() listing the newest object at the end.
void addDocument(core::Project& project, const QString& body)
{
    project.addObject(std::make_unique<core::Document>(core::ContentId::generate(),
                                                       core::DocumentKind::Prose, "D"));
    auto* document = project.findAs<core::Document>(project.ids().back());
    document->setBody(body);
}

TEST(StatisticsPanel, EmptyProjectShowsZerosAndDashes)
{
    // No session is set here, so these are the values the panel holds with no project at all.
    StatisticsPanel panel;
    const std::pair<const char*, const char*> expected[] = {
        {"Documents", "0"},       {"Longest document", "0 words"},
        {"Reading time", "under a minute"}, {"Dialogue", "—"},
        {"Reading ease", "—"},    {"Grade level", "—"},
        {"Avg sentence", "—"},    {"Writing streak", "0 days"},
        {"Avg mentions / entity", "—"},
    };
    for (const auto& [title, value] : expected)
        EXPECT_EQ(valueOf(panel, title), QString::fromUtf8(value)) << title;
    const QStringList lines = panel.statisticsText().split(u'\n');
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], QStringLiteral("Words today: 0"));
}

TEST(StatisticsPanel, FiguresFromTheProject)
{
    app::Workspace workspace;
    core::Project& project = *workspace.project();
    QStringList words;
    for (int i = 0; i < 199; ++i)
        words << "cat";
    // The quoted word, "she", "said" and 199 times "cat" make 202 words. One quoted word in 202 is
    // about 0.5%, which is shown as 0%.
    addDocument(project, "\"Hi\" she said. " + words.join(u' ') + ".");
    // The name "Zyx" does not occur in the body, so the entity counts as isolated and the average
    // number of mentions is 0.0.
    project.addObject(std::make_unique<core::Entity>(core::ContentId::generate(),
                                                     core::ContentId(), "Zyx"));
    project.writingLog().addWords(QDate::currentDate(), 50);
    StatisticsPanel panel;
    panel.setSession(&workspace);
    EXPECT_EQ(valueOf(panel, "Documents"), QStringLiteral("1"));
    EXPECT_EQ(valueOf(panel, "Total words"), QStringLiteral("202"));
    EXPECT_EQ(valueOf(panel, "Reading time"), QStringLiteral("~1 min"));
    EXPECT_EQ(valueOf(panel, "Dialogue"), QStringLiteral("0% dialogue"));
    EXPECT_EQ(valueOf(panel, "Words today"), QStringLiteral("50"));
    EXPECT_EQ(valueOf(panel, "Writing streak"), QStringLiteral("1 day"));
    EXPECT_EQ(valueOf(panel, "Entities"), QStringLiteral("1"));
    EXPECT_EQ(valueOf(panel, "Isolated entities"), QStringLiteral("1"));
    EXPECT_EQ(valueOf(panel, "Avg mentions / entity"), QStringLiteral("0.0"));
    // Just the prefix is compared, which leaves the test independent of the exact grade.
    EXPECT_TRUE(valueOf(panel, "Grade level").startsWith("Grade "));
}

TEST(StatisticsPanel, ReadingEaseLabelsUseTheUnroundedScore)
{
    // 89.6 and 59.9 would reach 90 and 60 if they were rounded first, and so get the label above.
    // NaN compares false with any threshold and must end at the lowest label, while 120 and -5
    // show that scores beyond the usual scale still get one.
    const std::pair<double, const char*> cases[] = {
        {120, "very easy"}, {90, "very easy"}, {89.6, "easy"}, {60, "plain"},
        {59.9, "fairly hard"}, {30, "hard"}, {-5, "very hard"}, {std::nan(""), "very hard"},
    };
    for (const auto& [score, label] : cases)
        EXPECT_EQ(StatisticsPanel::readingEaseLabel(score), QString::fromUtf8(label)) << score;
}

// The legend is read against what the cells show: in the light theme an empty day was the
// darkest cell of all, so a legend about darkness told the writer the opposite of the truth.
TEST(StatisticsPanel, TheHeatmapLegendHoldsInEveryTheme)
{
    app::Workspace workspace;
    const QDate today = QDate::currentDate();
    // Two written days exactly a week apart share a row in neighbouring columns. The day three
    // days ago stays unwritten and serves as the empty cell.
    workspace.project()->writingLog().addWords(today, 800);
    workspace.project()->writingLog().addWords(today.addDays(-7), 100);
    StatisticsPanel panel;
    panel.setSession(&workspace);
    auto* heatmap = panel.findChild<WritingHeatmap*>();
    ASSERT_NE(heatmap, nullptr);
    ASSERT_TRUE(heatmap->toolTip().contains(u"the brighter the green, the busier the day"_s));
    heatmap->resize(454, 130);
    const QDate first = heatmap->firstDayShown(today);
    // Columns are weeks and rows are weekdays, starting at (32, 18) with a step of 16 pixels. The
    // extra 6 lands inside the square: offset 10 is column 1, row 3, so the pixel is (54, 72).
    const auto cell = [&](const QImage& image, const QDate& day) {
        const int offset = int(first.daysTo(day));
        return QColor(image.pixel(32 + 16 * (offset / 7) + 6, 18 + 16 * (offset % 7) + 6));
    };
    // How far green stands above the stronger of the other two channels. A grey gives 0, and (57,
    // 211, 83) gives 128.
    const auto greenness = [](const QColor& colour) {
        return colour.green() - std::max(colour.red(), colour.blue());
    };
    for (const app::Theme& theme : {app::lightTheme(), app::darkTheme(), app::sepiaTheme(),
                                    app::highContrastTheme()}) {
        // The palette has to be set before the grab, because the image is rendered with the
        // palette the widget has at that moment.
        heatmap->setPalette(app::themePalette(theme));
        const QImage image = heatmap->grab().toImage();
        const QColor empty = cell(image, today.addDays(-3));
        const QColor quiet = cell(image, today.addDays(-7));
        const QColor busy = cell(image, today);
        SCOPED_TRACE(theme.name.toStdString());
        // Busier days are greener and brighter than quieter ones, and every written day is
        // greener and brighter than an empty one.
        EXPECT_GT(greenness(busy), greenness(quiet));
        EXPECT_GT(greenness(quiet), greenness(empty));
        // QColor::value() is the V of HSV, the largest of the three channels, and stands for
        // brightness here.
        EXPECT_GT(busy.value(), quiet.value());
        EXPECT_GT(quiet.value(), empty.value());
    }
}

TEST(StatisticsPanel, ShowsTheWritingHeatmapOfTheOpenProject)
{
    app::Workspace workspace;
    workspace.project()->writingLog().addWords(QDate::currentDate(), 50);
    StatisticsPanel panel;
    // The heatmap exists before a session is set, and the same pointer is used through the later
    // session changes.
    const auto* heatmap = panel.findChild<WritingHeatmap*>();
    ASSERT_NE(heatmap, nullptr);
    EXPECT_EQ(heatmap->toolTip(), QStringLiteral("Words written per day over the past year; "
                                                 "the brighter the green, the busier the day."));
    // Built with the default locale and the format the heatmap uses, so the expected text holds
    // whatever language the test runs in.
    const QString today = QLocale().toString(QDate::currentDate(), u"ddd d MMM yyyy"_s);
    EXPECT_EQ(heatmap->dayText(QDate::currentDate()), u"0 words on "_s + today);

    panel.setSession(&workspace);
    EXPECT_EQ(heatmap->dayText(QDate::currentDate()), u"50 words on "_s + today);
    // The log changes without the panel being told, so refresh() is called before the new total of
    // 51 is expected.
    workspace.project()->writingLog().addWords(QDate::currentDate(), 1);
    panel.refresh();
    EXPECT_EQ(heatmap->dayText(QDate::currentDate()), u"51 words on "_s + today);
    // Clearing the session must also detach the heatmap from the log, so the count falls from 51
    // back to 0.
    panel.setSession(nullptr);
    EXPECT_EQ(heatmap->dayText(QDate::currentDate()), u"0 words on "_s + today);
}

} // namespace
} // namespace ks::desktop
