/*
 * Pins down the themes from three sides: their stored colours, the lists and lookups that join
 * them with a registry's themes, and the QPalette built from each. The first tests compare the
 * Theme values themselves. The later ones pass them through themePalette and read back single
 * roles, because a palette may hold a colour the theme never named, either derived or shifted for
 * contrast. contrastRatio is used as the measure in the palette test and is itself checked against
 * known ratios in the last test.
 */
#include "app/frame/theme.h"

#include "app/frame/contributionregistry.h"

#include <QColor>
#include <QPalette>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

// Builds a light theme in which only the name and window colour vary. The window colour thus works
// as a tag: when two themes share a name, it tells which of them a list or lookup returned.
Theme pluginTheme(const QString& name, const QString& window)
{
    return {name, false, window, u"#000000"_s, u"#ffffff"_s, u"#000000"_s, u"#eeeeee"_s,
            u"#000000"_s, u"#0000ff"_s, u"#ffffff"_s, u"#0000ee"_s};
}

QStringList names(const std::vector<Theme>& themes)
{
    QStringList result;
    for (const Theme& theme : themes)
        result.append(theme.name);
    return result;
}

// Written out colour by colour, so that a wrong colour in any theme, or a theme built by
// the wrong function, shows here.
TEST(Theme, BuiltInThemesHoldTheirPalettesInOrder)
{
    const std::vector<Theme> expected = {
        {u"Light"_s, false, u"#f0f0f0"_s, u"#1a1a1a"_s, u"#ffffff"_s, u"#1a1a1a"_s, u"#e8e8e8"_s,
         u"#1a1a1a"_s, u"#2f6fdb"_s, u"#ffffff"_s, u"#1a5fb4"_s},
        {u"Dark"_s, true, u"#2b2b2b"_s, u"#e6e6e6"_s, u"#1e1e1e"_s, u"#e6e6e6"_s, u"#3a3a3a"_s,
         u"#e6e6e6"_s, u"#4a86e8"_s, u"#ffffff"_s, u"#8ab4f8"_s},
        {u"Sepia"_s, false, u"#f4ecd8"_s, u"#3b2f1e"_s, u"#faf3e0"_s, u"#3b2f1e"_s, u"#ece0c8"_s,
         u"#3b2f1e"_s, u"#b5895f"_s, u"#ffffff"_s, u"#7a4f1c"_s},
        {u"High Contrast"_s, true, u"#000000"_s, u"#ffffff"_s, u"#000000"_s, u"#ffffff"_s,
         u"#000000"_s, u"#ffffff"_s, u"#ffff00"_s, u"#000000"_s, u"#00ffff"_s},
    };
    const std::vector<Theme> themes = builtInThemes();
    // This has to be an ASSERT: the loop indexes themes by the size of expected, so a shorter list
    // must end the test here. Comparing names first also makes a wrong order fail with readable
    // text.
    ASSERT_EQ(names(themes), names(expected));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(themes[i], expected[i]);
        EXPECT_EQ(findBuiltInTheme(expected[i].name), expected[i]);
    }
    EXPECT_EQ(lightTheme(), expected[0]);
    EXPECT_EQ(darkTheme(), expected[1]);
    EXPECT_EQ(sepiaTheme(), expected[2]);
    EXPECT_EQ(highContrastTheme(), expected[3]);
}

TEST(Theme, PluginThemesAreListedAfterTheBuiltInsUnderNewNamesOnly)
{
    ContributionRegistry registry;
    // Four themes go in and two come out. "Dark" is taken by a built-in and is dropped, the first
    // "Ocean" is listed, the second is dropped as a repeat, and "dark" stays because names are
    // compared with case.
    registry.addTheme(pluginTheme(u"Dark"_s, u"#111111"_s));
    registry.addTheme(pluginTheme(u"Ocean"_s, u"#002244"_s));
    registry.addTheme(pluginTheme(u"Ocean"_s, u"#990000"_s));
    registry.addTheme(pluginTheme(u"dark"_s, u"#222222"_s));

    const std::vector<Theme> themes = allThemes(registry);
    EXPECT_EQ(names(themes), (QStringList{u"Light"_s, u"Dark"_s, u"Sepia"_s, u"High Contrast"_s,
                                          u"Ocean"_s, u"dark"_s}));
    EXPECT_EQ(themes[1], darkTheme());
    // Index 4 is the first place after the four built-ins. The colour shows that the earlier
    // "Ocean" won, not the later one with #990000.
    EXPECT_EQ(themes[4].window, u"#002244"_s);
    // The registry itself keeps everything it was given.
    EXPECT_EQ(registry.themes().size(), 4u);

    EXPECT_EQ(names(allThemes(ContributionRegistry())), names(builtInThemes()));
}

TEST(Theme, LookupsMatchWholeNamesExactlyAndFallBackToLight)
{
    ContributionRegistry registry;
    registry.addTheme(pluginTheme(u"Ocean"_s, u"#002244"_s));
    // Shares its name with a built-in but has another window colour, so a lookup that preferred
    // the registry would return #123456 instead of #f4ecd8.
    registry.addTheme(pluginTheme(u"Sepia"_s, u"#123456"_s));

    struct Case
    {
        const char* name;
        QString requested;
        QString builtIn; // window colour found among the built-in themes only
        QString all; // window colour found among all themes
    };
    // The value #f0f0f0 is Light's window colour, so wherever it is expected for another name the
    // lookup has fallen back to Light. "Ocean" shows the difference between the two lookups: the
    // built-in one falls back, the one given the registry finds #002244.
    const std::vector<Case> cases = {
        {"built-in name", u"Dark"_s, u"#2b2b2b"_s, u"#2b2b2b"_s},
        {"lower case finds nothing", u"dark"_s, u"#f0f0f0"_s, u"#f0f0f0"_s},
        {"empty name", QString(), u"#f0f0f0"_s, u"#f0f0f0"_s},
        {"part of a name", u"High"_s, u"#f0f0f0"_s, u"#f0f0f0"_s},
        {"plug-in theme only among all themes", u"Ocean"_s, u"#f0f0f0"_s, u"#002244"_s},
        {"plug-in cannot replace a built-in", u"Sepia"_s, u"#f4ecd8"_s, u"#f4ecd8"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findBuiltInTheme(c.requested).window, c.builtIn);
        EXPECT_EQ(findTheme(c.requested, registry).window, c.all);
    }
}

TEST(Theme, PaletteFillsTheRolesAndDerivesTheRestFromTheDarkFlag)
{
    struct Case
    {
        const char* name;
        Theme theme;
        QColor alternateBase;
        // One value for red, green and blue of the disabled text colours.
        int disabledGrey;
    };
    // The alternate row colour comes from the page colour. A light theme darkens it by a factor of
    // 1.06, so 255 becomes about 240. A dark one lightens it by 1.3, so 30 (#1e) becomes 39. For
    // High Contrast the page is black, and since lighter() multiplies the brightness, 0 stays 0
    // and the rows do not alternate.
    const std::vector<Case> cases = {
        {"light", lightTheme(), QColor(u"#ffffff"_s).darker(106), 160},
        {"dark", darkTheme(), QColor(u"#1e1e1e"_s).lighter(130), 128},
        {"high contrast counts as dark", highContrastTheme(), QColor(u"#000000"_s).lighter(130),
         128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPalette palette = themePalette(c.theme);
        // An inactive window must look like the active one, so both groups are held to the same
        // colours.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_EQ(palette.color(group, QPalette::Window), QColor(c.theme.window));
            EXPECT_EQ(palette.color(group, QPalette::Text), QColor(c.theme.text));
            EXPECT_EQ(palette.color(group, QPalette::Link), QColor(c.theme.link));
        }
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::AlternateBase), c.alternateBase);
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::ToolTipBase), QColor(c.theme.base));
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::ToolTipText), QColor(c.theme.text));
        // Placeholder text is the theme's text colour at about half opacity (128 of 255). QColor
        // equality includes alpha, so the opaque colour would not pass.
        QColor placeholder(c.theme.text);
        placeholder.setAlpha(128);
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::PlaceholderText), placeholder);
        const QColor grey(c.disabledGrey, c.disabledGrey, c.disabledGrey);
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            EXPECT_EQ(palette.color(QPalette::Disabled, role), grey);
        // Disabled backgrounds keep the theme's colours.
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Window), QColor(c.theme.window));
    }
}

// Every theme reads: text on its page, window, buttons and selection, links on the page and
// the window, at 4.5:1 or more. A theme colour that already reads is kept as it is; one that
// does not (the selections of Dark and Sepia, white on a mid blue and on a tan) is moved to a
// darker shade of the same hue.
TEST(Theme, EveryThemesTextReadsOnWhatItStandsOn)
{
    struct Pair
    {
        const char* name;
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
    };
    const std::vector<Pair> pairs = {
        {"text on the page", QPalette::Text, QPalette::Base},
        {"window text", QPalette::WindowText, QPalette::Window},
        {"button text", QPalette::ButtonText, QPalette::Button},
        {"selected text", QPalette::HighlightedText, QPalette::Highlight},
        {"a link on the page", QPalette::Link, QPalette::Base},
        {"a link on the window", QPalette::Link, QPalette::Window},
        {"a tool tip", QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    for (const Theme& theme : builtInThemes()) {
        SCOPED_TRACE(theme.name.toStdString());
        const QPalette palette = themePalette(theme);
        for (const Pair& pair : pairs) {
            SCOPED_TRACE(pair.name);
            // Without a group, color() reads the palette's current group, which is Active in a new
            // palette. Disabled text is therefore not held to this contrast.
            EXPECT_GE(contrastRatio(palette.color(pair.text), palette.color(pair.ground)),
                      readableTextContrast);
        }
        const QColor ownHighlight(theme.highlight);
        const QColor highlight = palette.color(QPalette::Highlight);
        // The branch is chosen from the theme's raw colours, not from the palette, so the test
        // itself works out whether a shift was due. If it was not, the highlight must come through
        // exactly. If it was, only the lightness may drop and the hue must stay.
        if (contrastRatio(ownHighlight, QColor(theme.highlightedText)) >= readableTextContrast) {
            EXPECT_EQ(highlight, ownHighlight);
        } else {
            EXPECT_EQ(highlight.hslHue(), ownHighlight.hslHue());
            EXPECT_LT(highlight.lightness(), ownHighlight.lightness());
        }
    }
}

TEST(Theme, ContrastRatiosAreThoseOfTheLuminances)
{
    const struct
    {
        const char* first;
        const char* second;
        double ratio;
    } cases[] = {
        {"#000000", "#ffffff", 21.0},
        {"#ffffff", "#000000", 21.0},
        {"#1e1e1e", "#1e1e1e", 1.0},
        {"#0000ff", "#ffffff", 8.59},
        {"#1a5fb4", "#1e1e1e", 2.65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " on " + c.second);
        EXPECT_NEAR(contrastRatio(QColor(QString::fromLatin1(c.first)),
                                  QColor(QString::fromLatin1(c.second))),
                    c.ratio, 0.01);
    }
    // Moved only as far as needed, and as far as it goes when nothing suffices.
    const QColor page(u"#1e1e1e"_s);
    // Blue on this page starts at about 1.9, so it has to be lifted to reach 3. The upper bound of
    // 3.3 catches a step that overshoots.
    const QColor lifted = readableAgainst(QColor(Qt::blue), page, 3.0);
    EXPECT_GE(contrastRatio(lifted, page), 3.0);
    EXPECT_LT(contrastRatio(lifted, page), 3.3);
    EXPECT_EQ(lifted.hslHue(), QColor(Qt::blue).hslHue());
    // White already has far more than 3:1 here, so it must come back unchanged.
    EXPECT_EQ(readableAgainst(QColor(Qt::white), page, 3.0), QColor(Qt::white));
    // No pair of colours can reach 30, as 21 is the limit. The search must still end, and it ends
    // at or next to black (lightness 3 of 255 at most).
    EXPECT_LE(readableAgainst(QColor(u"#777777"_s), QColor(u"#808080"_s), 30.0).lightness(), 3);
}

} // namespace
} // namespace ks::app
