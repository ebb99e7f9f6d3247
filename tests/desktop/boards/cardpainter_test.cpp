/*
 * Draws the card painting helpers into white off-screen images and reads the pixels back. The due
 * line is painted for yesterday and for today and judged by counts of exact colours. The other
 * test checks the inset of the content rectangle and that a rectangle without width leaves the
 * image untouched.
 */
#include "desktop/boards/cardpainter.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// Counts pixels of exactly the colour in the image.
int pixelsOf(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

QImage dueLine(QDate due, const QPalette& palette)
{
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(14);
    paintDueLine(&painter, QRect(0, 0, 200, 40), palette, font, due);
    return image;
}

TEST(CardPainterTest, OverdueLineIsRedOthersMuted)
{
    QPalette palette;
    // A green that neither the background nor the red uses, so finding it shows that the muted
    // text took its colour from the palette.
    palette.setColor(QPalette::PlaceholderText, QColor(10, 200, 10));
    const QColor red(192, 57, 43);
    const QImage overdue = dueLine(QDate::currentDate().addDays(-1), palette);
    EXPECT_GT(pixelsOf(overdue, red), 0);
    const QImage today = dueLine(QDate::currentDate(), palette);
    EXPECT_EQ(pixelsOf(today, red), 0);
    EXPECT_GT(pixelsOf(today, QColor(10, 200, 10)), 0);
    // The text sits in the bottom strip of 16 pixels.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(overdue.pixelColor(x, y).rgb(), QColor(Qt::white).rgb()) << x << "," << y;
}

TEST(CardPainterTest, ContentInsetAndEmptyRectangles)
{
    // Ten pixels go from each side: 100 - 20 = 80 wide and 60 - 20 = 40 high.
    EXPECT_EQ(cardContentRect(QRect(0, 0, 100, 60)), QRect(10, 10, 80, 40));
    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintCardText(&painter, QRect(0, 0, 0, 50), QPalette(), "Title", "Body");
    painter.end();
    EXPECT_EQ(pixelsOf(image, Qt::white), 50 * 50);
}

} // namespace
} // namespace ks::desktop
