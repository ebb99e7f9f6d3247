#pragma once
// Colour themes: the four built-in palettes, the list that adds the plug-ins' themes, the
// lookups by name (Light when nothing matches) and the palette a theme gives the program.

#include <QString>

#include <vector>

class QColor;
class QPalette;

namespace ks::app {

class ContributionRegistry;

// A named set of nine interface colours. Colours are "#rrggbb" texts; they become colours
// only when the theme is applied, so a plug-in's text that names no colour is not checked
// here.
struct Theme
{
    QString name; // display name and identity; the value of appearance/theme
    bool dark = false;
    QString window;
    QString windowText;
    QString base;
    QString text;
    QString button;
    QString buttonText;
    QString highlight;
    QString highlightedText;
    QString link;

    friend bool operator==(const Theme&, const Theme&) = default;
};

Theme lightTheme();
Theme darkTheme();
Theme sepiaTheme();
Theme highContrastTheme();

// Light, Dark, Sepia, High Contrast.
std::vector<Theme> builtInThemes();
// The built-in themes, then each plug-in theme, in registration order, whose exact name is
// not taken yet: a plug-in can neither replace a built-in theme nor list a name twice.
std::vector<Theme> allThemes(const ContributionRegistry& registry);
// Exact, case-sensitive match of the name; Light when nothing matches.
Theme findBuiltInTheme(const QString& name);
Theme findTheme(const QString& name, const ContributionRegistry& registry);

// How far apart two colours read, as the ratio of their relative luminances (each plus 0.05):
// 1 for the same colour, 21 for black on white. Text needs 4.5 to read; a mark beside text
// (an underline, a border) needs 3.
double contrastRatio(const QColor& first, const QColor& second);
// The colour itself when it reaches the ratio against the background; otherwise the same hue
// moved away from the background (lighter on a dark one, darker on a light one) until it
// does, or as far as it goes.
QColor readableAgainst(const QColor& colour, const QColor& background, double ratio);

// The ratio the text of a theme needs against what it stands on.
inline constexpr double readableTextContrast = 4.5;
// The ratio a mark beside the text (an underline) needs against the page.
inline constexpr double visibleMarkContrast = 3.0;

// The application palette of a theme: the nine roles, and the roles derived from them
// (alternate rows, tool tips, placeholder and disabled text). Links that would not read on
// the theme's page, and a selection whose text would not read on it, are moved until they
// do; the theme itself keeps its colours.
QPalette themePalette(const Theme& theme);
// Makes the theme's palette the running application's palette. The widget style is the
// desktop program's business: it sets Fusion beside this call.
void applyThemePalette(const Theme& theme);

} // namespace ks::app
