/*
 * Checks how stored settings become values and how these are applied to the application. Reading
 * is tested against in-memory stores with missing, misspelt and out-of-range values; applying is
 * tested on an autosave controller and on the global palette, style and font. Tests that change
 * the application's palette or font keep the earlier one and put it back at the end, since that
 * state is shared by the whole process. Saved theme and font scale are read through QSettings
 * instead of a store passed in.
 */
#include "desktop/frame/appliedsettings.h"

#include "app/frame/theme.h"
#include "app/storage/autosave.h"
#include "app/storage/workspace.h"
#include "support/memorysettings.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QImage>
#include <QProxyStyle>
#include <QSettings>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace ks::desktop {
namespace {

TEST(AppliedSettings, EditorSettingsDefaultsAndExactSpellings)
{
    test::MemorySettings empty;
    EXPECT_EQ(readEditorSettings(empty), EditorSettings());

    test::MemorySettings odd;
    // Text that is not a number reads as size 0.
    odd.setValue(u"editor/fontSize", QStringLiteral("large"));
    // Switches react to the exact lower-case words. "False" does not turn spell checking off and
    // "TRUE" does not turn the page view on, while "false" does hide the word count.
    odd.setValue(u"editor/spellCheck", QStringLiteral("False"));
    odd.setValue(u"editor/pageView", QStringLiteral("TRUE"));
    odd.setValue(u"editor/showWordCount", QStringLiteral("false"));
    odd.setValue(u"editor/fontFamily", QStringLiteral("Garamond"));
    const EditorSettings editor = readEditorSettings(odd);
    EXPECT_EQ(editor.fontSize, 0);
    EXPECT_TRUE(editor.spellCheck);
    EXPECT_FALSE(editor.pageView);
    EXPECT_FALSE(editor.showWordCount);
    EXPECT_EQ(editor.fontFamily, "Garamond");
}

TEST(AppliedSettings, AutosaveIntervalIsClampedAndOnlyExactTrueStarts)
{
    struct Row
    {
        const char* enabled;
        const char* interval;
        AutosaveSettings expected;
    };
    // The interval is held between 15 and 3600 seconds, so 5 becomes 15 and 99999 becomes 3600. A
    // missing value gives 30, but the unreadable "soon" gives the lower limit of 15.
    const Row rows[] = {
        {nullptr, nullptr, {false, 30}}, {"true", "5", {true, 15}},
        {"TRUE", "99999", {false, 3600}}, {"true", "600", {true, 600}},
        {"false", "soon", {false, 15}},
    };
    app::Workspace workspace;
    for (const Row& row : rows) {
        test::MemorySettings store;
        if (row.enabled)
            store.setValue(u"editor/autosave", QString::fromLatin1(row.enabled));
        if (row.interval)
            store.setValue(u"editor/autosaveIntervalSeconds", QString::fromLatin1(row.interval));
        EXPECT_EQ(readAutosaveSettings(store), row.expected) << row.interval;

        // A new controller for each row, so no interval or running state carries over from the row
        // before.
        app::AutosaveController controller(&workspace);
        applyAutosaveSettings(&controller, store);
        // The controller counts in milliseconds, and it receives the interval even when autosave
        // stays off.
        EXPECT_EQ(controller.interval(), row.expected.intervalSeconds * 1000);
        EXPECT_EQ(controller.isActive(), row.expected.enabled);
    }
    // A null controller is accepted and ignored.
    applyAutosaveSettings(nullptr, test::MemorySettings());
}

TEST(AppliedSettings, ThemeSetsFusionAndPaletteAndSavedThemeFallsBackToLight)
{
    const QPalette saved = QApplication::palette();
    applyTheme(app::darkTheme(), nullptr, QString());
    // The application style is a proxy around Fusion, so the base style has to be asked for its
    // name.
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name().toLower(), "fusion");
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::Text),
              QColor(128, 128, 128));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(app::darkTheme().window));

    // The dark palette is still active here, so finding the light window colour shows that an
    // unknown name applies the light theme rather than leaving things as they are.
    QSettings().setValue("appearance/theme", "No Such Theme");
    applySavedTheme();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(app::lightTheme().window));
    QSettings().setValue("appearance/theme", "Dark");
    EXPECT_EQ(savedThemeName(), "Dark");
    QApplication::setPalette(saved);
}

// The overflow button of every tool bar is drawn in the palette's button text, so it stays
// visible in a dark theme; Fusion's own picture is a fixed dark grey.
TEST(AppliedSettings, TheToolBarOverflowFollowsTheTheme)
{
    const QPalette saved = QApplication::palette();
    for (const app::Theme& theme : {app::lightTheme(), app::darkTheme()}) {
        SCOPED_TRACE(theme.name.toStdString());
        applyTheme(theme, nullptr, QString());
        const QImage arrows =
            QApplication::style()
                ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                .pixmap(16, 16)
                .toImage();
        const QColor text = QApplication::palette().color(QPalette::ButtonText);
        const QColor button = QApplication::palette().color(QPalette::Button);
        // The greatest lightness difference from the button colour found among the nearly opaque
        // pixels.
        int strongest = 0;
        bool drawn = false;
        for (int y = 0; y < arrows.height(); ++y)
            for (int x = 0; x < arrows.width(); ++x) {
                const QColor pixel = arrows.pixelColor(x, y);
                // Transparent background and soft edges are skipped, as their colour says little
                // about how the arrow looks.
                if (pixel.alpha() < 200)
                    continue;
                drawn = true;
                strongest = std::max(strongest, std::abs(pixel.lightness() - button.lightness()));
            }
        // A fully transparent picture would leave nothing to measure.
        ASSERT_TRUE(drawn);
        // The arrow must differ from the button about as much as the button text does, less 10
        // lightness steps. With text at 240 and button at 50, for example, at least 180 is needed.
        EXPECT_GE(strongest, std::abs(text.lightness() - button.lightness()) - 10)
            << "the arrows barely stand out from the button";
    }
    QApplication::setPalette(saved);
}

TEST(AppliedSettings, FontScaleNeverCompoundsAndIgnoresNonPositive)
{
    const QFont original = QApplication::font();
    applyUiFontScale(1.0);
    const double base = QApplication::font().pointSizeF();
    // Qt reports -1 for a font sized in pixels, which would make the products below meaningless.
    ASSERT_GT(base, 0);
    applyUiFontScale(1.15);
    // The scale applies to the original size, not the current one: the result is 1.3 times the
    // base, not 1.15 × 1.3 = 1.495 times.
    applyUiFontScale(1.3);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), base * 1.3);
    // Zero returns to the base size instead of keeping the earlier 1.3.
    applyUiFontScale(0);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), base);

    QSettings().setValue("a11y/uiFontScale", "huge");
    // An unreadable value gives 0, which applyUiFontScale() treats as unscaled, while a missing
    // one gives 1.
    EXPECT_EQ(savedUiFontScale(), 0.0);
    QSettings().remove("a11y/uiFontScale");
    EXPECT_EQ(savedUiFontScale(), 1.0);
    QApplication::setFont(original);
}

} // namespace
} // namespace ks::desktop
