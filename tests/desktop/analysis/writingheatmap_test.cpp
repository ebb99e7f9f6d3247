/*
 * Checks the heatmap's geometry, its texts and colours, and when it repaints. The width decides
 * how many week columns fit, and from that follow the first day shown and the day under a point.
 * The colours come from a writing log that the test owns and passes in by pointer. Setting the
 * same log again is how the widget learns of new counts, and it should repaint just when a shade
 * changes as a result.
 */
#include "desktop/analysis/writingheatmap.h"

#include "core/planning.h"
#include "support/qtprinters.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace ks::test {
namespace {

TEST(WritingHeatmap, WeeksFollowTheWidth)
{
    desktop::WritingHeatmap map;
    struct Case
    {
        int width;
        int weeks;
    };
    // The widths follow 38 + 16 per week: 454 is 38 + 16 * 26 and 886 is 38 + 16 * 53. At 2000 the
    // count stays at 53, and widths too small for a full column still give one week.
    for (const Case c : {Case{454, 26}, Case{886, 53}, Case{2000, 53}, Case{53, 1}, Case{10, 1}}) {
        map.resize(c.width, 130);
        EXPECT_EQ(map.weeksShown(), c.weeks) << c.width;
    }
    EXPECT_EQ(map.sizeHint(), QSize(454, 130));
    EXPECT_EQ(map.minimumSizeHint(), QSize(166, 130));
}

TEST(WritingHeatmap, CellsMapToDaysButNotGapsOrTheFuture)
{
    desktop::WritingHeatmap map;
    map.resize(454, 130);
    // A fixed Wednesday keeps the expected cells the same on whatever day the test runs.
    const QDate wednesday(2026, 12, 16);
    const QDate first = map.firstDayShown(wednesday);
    EXPECT_EQ(first.dayOfWeek(), 1);
    // The last of the 26 columns is the week of Monday 14 December, so the first one starts 25
    // weeks earlier.
    EXPECT_EQ(first, QDate(2026, 12, 14).addDays(-25 * 7));
    EXPECT_EQ(map.dayAt(QPoint(32, 18), wednesday), first);
    // Column 25, row 2 is the Wednesday itself. One row further down is Thursday, still in the
    // future, and gives no day.
    EXPECT_EQ(map.dayAt(QPoint(32 + 16 * 25 + 5, 18 + 16 * 2 + 5), wednesday), wednesday);
    EXPECT_EQ(map.dayAt(QPoint(32 + 16 * 25 + 5, 18 + 16 * 3 + 5), wednesday), std::nullopt);
    // Offset 14 within the 16 pixel step falls in the gap between squares. The next two points lie
    // one pixel left of the grid and in a row below Sunday.
    EXPECT_EQ(map.dayAt(QPoint(32 + 14, 18 + 5), wednesday), std::nullopt);
    EXPECT_EQ(map.dayAt(QPoint(31, 18), wednesday), std::nullopt);
    EXPECT_EQ(map.dayAt(QPoint(40, 18 + 16 * 7), wednesday), std::nullopt);
}

TEST(WritingHeatmap, TooltipTextAndColours)
{
    core::WritingLog log;
    const QDate day(2026, 3, 2);
    log.addWords(day, 1);
    desktop::WritingHeatmap map;
    EXPECT_TRUE(map.dayText(day).startsWith(QStringLiteral("0 words on ")));
    map.setWordHistory(&log);
    EXPECT_TRUE(map.dayText(day).startsWith(QStringLiteral("1 word on ")));
    // The log is not set again here, yet the text gives the new total, so dayText() reads the log
    // when it is asked.
    log.addWords(day, 4);
    EXPECT_TRUE(map.dayText(day).startsWith(QStringLiteral("5 words on ")));
    EXPECT_EQ(desktop::WritingHeatmap::levelColor(0), QColor(45, 51, 58));
    EXPECT_EQ(desktop::WritingHeatmap::levelColor(4), QColor(57, 211, 83));

    // Today's cell is painted in the colour of its level.
    core::WritingLog today;
    // The one written day is also the busiest, so 100 words are enough for the top level.
    today.addWords(QDate::currentDate(), 100);
    map.setWordHistory(&today);
    map.resize(454, 130);
    const QImage image = map.grab().toImage();
    // The week of today is the last column, and Monday is row 0.
    const int column = map.weeksShown() - 1;
    const int row = QDate::currentDate().dayOfWeek() - 1;
    EXPECT_EQ(QColor(image.pixel(32 + 16 * column + 6, 18 + 16 * row + 6)), QColor(57, 211, 83));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget, which therefore paints as usual while it
    // is being counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(WritingHeatmap, PaintsAgainOnlyWhenAShadeChanges)
{
    const QDate today = QDate::currentDate();
    core::WritingLog log;
    log.addWords(today.addDays(-1), 100);
    log.addWords(today, 100);
    desktop::WritingHeatmap map;
    map.resize(454, 130);
    map.setWordHistory(&log);
    map.show();
    // Paint events reach a widget once its window is exposed, so the counts below would mean
    // nothing before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    PaintCounter counter;
    map.installEventFilter(&counter);
    // Paints still pending from showing the window are delivered now and dropped from the count.
    QCoreApplication::processEvents();
    counter.paints = 0;

    struct Case
    {
        const char* name;
        int wordsToday; // added to today before the history is set again
        bool paints;
    };
    // Yesterday is at the top shade while today stays below 1.33 times it.
    const std::vector<Case> cases{
        {"today's count moves, no shade does", 10, false},
        {"the same history again", 0, false},
        {"today outgrows yesterday's shade", 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.addWords(today, c.wordsToday);
        map.setWordHistory(&log);
        // A requested repaint is delivered by the event loop, not inside setWordHistory(), so
        // events are served before the count is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, c.paints);
        counter.paints = 0;
    }
    // Yesterday's square went down a shade with it.
    const QImage image = map.grab().toImage();
    // Yesterday lies in the previous column when today is a Monday. Dividing the day offset
    // handles that, where subtracting one from today's row would not.
    const qint64 index = map.firstDayShown(today).daysTo(today.addDays(-1));
    const int column = int(index / 7);
    const int row = int(index % 7);
    EXPECT_EQ(QColor(image.pixel(32 + 16 * column + 6, 18 + 16 * row + 6)),
              desktop::WritingHeatmap::levelColor(2));
}

} // namespace
} // namespace ks::test
