#include "app/frame/theme.h"

#include "app/frame/contributionregistry.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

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

Theme findIn(const std::vector<Theme>& themes, const QString& name)
{
    const auto it = std::ranges::find(themes, name, &Theme::name);
    return it == themes.end() ? lightTheme() : *it;
}

} // namespace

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

Theme findTheme(const QString& name, const ContributionRegistry& registry)
{
    return findIn(allThemes(registry), name);
}

QPalette themePalette(const Theme& theme)
{
    const QColor base(theme.base);
    QColor placeholder(theme.text);
    placeholder.setAlpha(128);

    QPalette palette;
    palette.setBrush(QPalette::Window, QColor(theme.window));
    palette.setBrush(QPalette::WindowText, QColor(theme.windowText));
    palette.setBrush(QPalette::Base, base);
    palette.setBrush(QPalette::AlternateBase,
                     theme.dark ? base.lighter(130) : base.darker(106));
    palette.setBrush(QPalette::Text, QColor(theme.text));
    palette.setBrush(QPalette::Button, QColor(theme.button));
    palette.setBrush(QPalette::ButtonText, QColor(theme.buttonText));
    palette.setBrush(QPalette::Highlight, QColor(theme.highlight));
    palette.setBrush(QPalette::HighlightedText, QColor(theme.highlightedText));
    palette.setBrush(QPalette::Link, QColor(theme.link));
    palette.setBrush(QPalette::ToolTipBase, base);
    palette.setBrush(QPalette::ToolTipText, QColor(theme.text));
    palette.setBrush(QPalette::PlaceholderText, placeholder);

    const int grey = theme.dark ? 128 : 160;
    const QColor disabled(grey, grey, grey);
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
