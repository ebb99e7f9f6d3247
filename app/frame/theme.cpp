/*
 * Supplies the colour themes and turns one into the application's palette. Lookups search the
 * built-in themes, optionally followed by contributed ones, and fall back to the light theme.
 * While the palette is built, the selection and link colours pass through a contrast check that
 * may shift their lightness, so the colour on screen can differ from the one in the theme.
 */
#include "app/frame/theme.h"

#include "app/frame/contributionregistry.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

// Names are compared exactly, and against the growing list, so the first theme of a name wins even
// between two added ones.
std::vector<Theme> withNewNames(std::vector<Theme> themes, const std::vector<Theme>& added)
{
    for (const Theme& theme : added) {
        const bool taken = std::ranges::any_of(
            themes, [&](const Theme& known) { return known.name == theme.name; });
        if (!taken)
            themes.push_back(theme);
    }
    return themes;
}

// Returns a copy, so the list searched may be a temporary.
Theme findIn(const std::vector<Theme>& themes, const QString& name)
{
    const auto it = std::ranges::find(themes, name, &Theme::name);
    return it == themes.end() ? lightTheme() : *it;
}

} // namespace

// The values are positional here and in the themes below, so their order must follow the members
// of Theme.
Theme lightTheme()
{
    return {u"Light"_s, false, u"#f0f0f0"_s, u"#1a1a1a"_s, u"#ffffff"_s, u"#1a1a1a"_s,
            u"#e8e8e8"_s, u"#1a1a1a"_s, u"#2f6fdb"_s, u"#ffffff"_s, u"#1a5fb4"_s};
}

Theme darkTheme()
{
    return {u"Dark"_s, true, u"#2b2b2b"_s, u"#e6e6e6"_s, u"#1e1e1e"_s, u"#e6e6e6"_s,
            u"#3a3a3a"_s, u"#e6e6e6"_s, u"#4a86e8"_s, u"#ffffff"_s, u"#8ab4f8"_s};
}

Theme sepiaTheme()
{
    return {u"Sepia"_s, false, u"#f4ecd8"_s, u"#3b2f1e"_s, u"#faf3e0"_s, u"#3b2f1e"_s,
            u"#ece0c8"_s, u"#3b2f1e"_s, u"#b5895f"_s, u"#ffffff"_s, u"#7a4f1c"_s};
}

Theme highContrastTheme()
{
    return {u"High Contrast"_s, true, u"#000000"_s, u"#ffffff"_s, u"#000000"_s, u"#ffffff"_s,
            u"#000000"_s, u"#ffffff"_s, u"#ffff00"_s, u"#000000"_s, u"#00ffff"_s};
}

std::vector<Theme> builtInThemes()
{
    return {lightTheme(), darkTheme(), sepiaTheme(), highContrastTheme()};
}

std::vector<Theme> allThemes(const ContributionRegistry& registry)
{
    return withNewNames(builtInThemes(), registry.themes());
}

Theme findBuiltInTheme(const QString& name)
{
    return findIn(builtInThemes(), name);
}

// Built-in themes come first in the list, so a contributed theme called "Dark" cannot replace the
// built-in one.
Theme findTheme(const QString& name, const ContributionRegistry& registry)
{
    return findIn(allThemes(registry), name);
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 +
// 0.05). The order of the arguments does not matter, and alpha is ignored.
double contrastRatio(const QColor& first, const QColor& second)
{
    const auto luminance = [](const QColor& colour) {
        // Undoes the sRGB gamma curve, since luminance is a weighted sum of linear light.
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92
                                      : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = colour.toRgb();
        return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
               + 0.0722 * linear(rgb.blueF());
    };
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return a > b ? a / b : b / a;
}

// Returns the colour itself when it already meets the ratio or when either colour is invalid.
// Otherwise the result is the first step that meets the ratio, or the last one tried before
// lightness runs out, which may still fall short.
QColor readableAgainst(const QColor& colour, const QColor& background, double ratio)
{
    if (!colour.isValid() || !background.isValid() || contrastRatio(colour, background) >= ratio)
        return colour;
    // Move the lightness away from the background's in small steps, keeping hue and
    // saturation, so a blue link stays a blue link.
    const bool darkBackground = background.toHsl().lightnessF() < 0.5;
    // Each step is judged as drawn, in eight bits a channel.
    const QColor hsl = colour.toHsl();
    // A grey has no hue and reports -1, which fromHslF accepts, so greys stay grey.
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    float lightness = hsl.lightnessF();
    const float step = darkBackground ? 0.01f : -0.01f;
    QColor moved = colour;
    while (contrastRatio(moved, background) < ratio) {
        lightness += step;
        // Ends the search when the ratio is out of reach. From lightness 0.95 on a dark
        // background, about five steps remain before white.
        if (lightness < 0.0f || lightness > 1.0f)
            break;
        // Going through rgba() rounds to eight bits and keeps the alpha, which rgb() would drop.
        moved = QColor::fromRgba(QColor::fromHslF(hue, saturation, lightness, colour.alphaF()).rgba());
    }
    return moved;
}

QPalette themePalette(const Theme& theme)
{
    const QColor base(theme.base);
    QColor placeholder(theme.text);
    // About half opaque, so placeholder text takes on some of the field's background and looks
    // fainter than typed text.
    placeholder.setAlpha(128);

    QPalette palette;
    palette.setBrush(QPalette::Window, QColor(theme.window));
    palette.setBrush(QPalette::WindowText, QColor(theme.windowText));
    palette.setBrush(QPalette::Base, base);
    // Shifts the alternate rows slightly off the base: the dark theme's #1e1e1e has its value of
    // 30 raised by 1.3 to about 39, while white drops from 255 to about 240.
    palette.setBrush(QPalette::AlternateBase,
                     theme.dark ? base.lighter(130) : base.darker(106));
    palette.setBrush(QPalette::Text, QColor(theme.text));
    palette.setBrush(QPalette::Button, QColor(theme.button));
    palette.setBrush(QPalette::ButtonText, QColor(theme.buttonText));
    // Selected text is read on the selection: the selection gives way, so the text keeps
    // the colour the theme chose for it.
    const QColor highlightedText(theme.highlightedText);
    // The roles are swapped on purpose: the highlight is the colour that moves and the text is its
    // fixed background. With Sepia's white selected text, any shift makes the highlight darker.
    palette.setBrush(QPalette::Highlight, readableAgainst(QColor(theme.highlight),
                                                          highlightedText,
                                                          readableTextContrast));
    palette.setBrush(QPalette::HighlightedText, highlightedText);
    // Links are checked against the base, the background of text views, not against the window
    // colour.
    palette.setBrush(QPalette::Link, readableAgainst(QColor(theme.link), base,
                                                     readableTextContrast));
    palette.setBrush(QPalette::ToolTipBase, base);
    palette.setBrush(QPalette::ToolTipText, QColor(theme.text));
    palette.setBrush(QPalette::PlaceholderText, placeholder);

    const int grey = theme.dark ? 128 : 160;
    const QColor disabled(grey, grey, grey);
    // Has to follow the calls above: setBrush without a group sets every group and would overwrite
    // these greys.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText,
                                           QPalette::ButtonText})
        palette.setBrush(QPalette::Disabled, role, disabled);
    return palette;
}

void applyThemePalette(const Theme& theme)
{
    QGuiApplication::setPalette(themePalette(theme));
}

} // namespace ks::app
