/*
 * Renders icons to pixmaps and inspects their pixels, because colour and visibility show only once
 * an icon is painted. Two helpers reduce a pixmap to its set of opaque colours or to whether
 * anything was drawn at all. The palette is shared by the whole application, so the test that
 * changes it restores it through a guard. The last test covers the layout helpers, which need no
 * painting.
 */
#include "desktop/frame/icons.h"

#include <QApplication>
#include <QFormLayout>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ks::desktop::ui {
namespace {

// The colours used by the pixmap, ignoring transparency and antialiased edges.
QSet<QRgb> opaqueColours(const QPixmap& pixmap)
{
    // ARGB32 is not premultiplied, so the colour read from a pixel is the one that was painted.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                colours.insert(image.pixel(x, y) | 0xff000000u);
    return colours;
}

// Restores the application palette on scope exit, also when a failed assertion leaves the test
// early, so later tests do not inherit its colours.
class PaletteGuard
{
public:
    PaletteGuard() : saved_(QApplication::palette()) {}
    ~PaletteGuard() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// Counts even faint pixels, unlike opaqueColours(), so thin antialiased strokes are enough.
bool paintsAnything(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST(Icons, EveryGlyphPaintsAndOutOfRangeIdsPaintNothing)
{
    for (int glyph = 0; glyph <= 45; ++glyph)
        EXPECT_TRUE(paintsAnything(icon(glyph).pixmap(32, 32))) << "glyph " << glyph;
    // Valid ids run from 0 to 45, so -1 and 46 are the nearest ones outside on either side.
    for (const int glyph : {-1, 46, 1000})
        EXPECT_FALSE(paintsAnything(icon(glyph).pixmap(32, 32))) << "glyph " << glyph;
}

TEST(Icons, TinyIconsStillDrawStrokes)
{
    for (const int glyph : {int(Add), int(HorizontalRule), int(NextPage)})
        EXPECT_TRUE(paintsAnything(icon(glyph).pixmap(6, 6))) << "glyph " << glyph;
}

TEST(Icons, ColourFollowsPaletteModeAndStateWithoutNewIcon)
{
    PaletteGuard guard;
    QPalette palette = QApplication::palette();
    // Each role gets a colour of its own, so the colour found in the pixmap tells which role was
    // used.
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(10, 200, 30));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(200, 20, 20));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(20, 20, 220));
    QApplication::setPalette(palette);

    // Created once, before the later palette change, so the final check can only pass if the
    // colour is looked up while painting.
    const QIcon add = icon(Add);
    const auto colours = [&](QIcon::Mode mode, QIcon::State state) {
        return opaqueColours(add.pixmap(QSize(48, 48), mode, state));
    };
    EXPECT_EQ(colours(QIcon::Normal, QIcon::Off), QSet<QRgb>{qRgb(10, 200, 30)});
    // QIcon::Active is the icon's hover mode, not the palette group of that name; it keeps the
    // normal colour.
    EXPECT_EQ(colours(QIcon::Active, QIcon::Off), QSet<QRgb>{qRgb(10, 200, 30)});
    EXPECT_EQ(colours(QIcon::Disabled, QIcon::Off), QSet<QRgb>{qRgb(120, 120, 120)});
    EXPECT_EQ(colours(QIcon::Selected, QIcon::Off), QSet<QRgb>{qRgb(20, 20, 220)});
    EXPECT_EQ(colours(QIcon::Normal, QIcon::On), QSet<QRgb>{qRgb(200, 20, 20)});

    // A theme switch reaches the same icon object at its next paint.
    palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(250, 250, 0));
    QApplication::setPalette(palette);
    EXPECT_EQ(colours(QIcon::Normal, QIcon::Off), QSet<QRgb>{qRgb(250, 250, 0)});
}

TEST(Icons, ApplicationIconHasEverySizeAndTheLogoColour)
{
    const QIcon app = applicationIcon();
    const QList<QSize> sizes = app.availableSizes();
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    const QImage image = app.pixmap(64, 64).toImage();
    // One pixel inside the logo's left half has its colour, while the corner stays transparent.
    EXPECT_EQ(image.pixelColor(10, 32), QColor(0x4c, 0x6e, 0xf5));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(DialogLayout, PolishSetsMarginsAndSpacingsAndIgnoresNull)
{
    QVBoxLayout box;
    polishDialogLayout(&box);
    EXPECT_EQ(box.contentsMargins(), QMargins(16, 16, 16, 16));
    EXPECT_EQ(box.spacing(), 12);

    QFormLayout form;
    polishFormLayout(&form);
    EXPECT_EQ(form.rowWrapPolicy(), QFormLayout::WrapLongRows);
    EXPECT_EQ(form.fieldGrowthPolicy(), QFormLayout::ExpandingFieldsGrow);
    EXPECT_EQ(form.horizontalSpacing(), 8);
    EXPECT_EQ(form.verticalSpacing(), 12);

    // Nothing to compare here: returning without a crash is the check.
    polishDialogLayout(nullptr);
    polishFormLayout(nullptr);
}

} // namespace
} // namespace ks::desktop::ui
