#pragma once
// Turning the stored preferences into live state: the widget style and palette, the
// interface font scale, the editor's settings, the autosave timer and reduced motion. The
// main window calls these at start-up, when it adopts a project and whenever the
// preferences report a change. Nothing here writes a setting.

#include <QString>

class QWidget;

namespace ks::app {
class AutosaveController;
class Settings;
struct Theme;
} // namespace ks::app

namespace ks::desktop {

// What the editor and the status bar take from the store, with the defaults of an empty
// store. A font family that is empty and a size below 1 keep the editor's own.
struct EditorSettings
{
    QString fontFamily;
    int fontSize = 0;
    bool spellCheck = true;
    bool autoCorrect = true;
    bool pageView = false;
    bool showWordCount = true;

    friend bool operator==(const EditorSettings&, const EditorSettings&) = default;
};

struct AutosaveSettings
{
    bool enabled = false;
    int intervalSeconds = 30; // always within 15 … 3600

    friend bool operator==(const AutosaveSettings&, const AutosaveSettings&) = default;
};

EditorSettings readEditorSettings(const app::Settings& settings);
AutosaveSettings readAutosaveSettings(const app::Settings& settings);
// Sets the interval even when autosave is off, then starts or stops the timer. Null does
// nothing.
void applyAutosaveSettings(app::AutosaveController* controller, const app::Settings& settings);
bool reduceMotionEnabled(const app::Settings& settings);

// appearance/theme and a11y/uiFontScale as the platform settings store holds them (the
// theme defaults to "Light", the scale to 1.0; a scale that is no number reads as 0).
QString savedThemeName();
double savedUiFontScale();

// The program's Fusion-based style (set anew on every call) and the theme's palette on the
// application.
void applyStyleAndPalette(const app::Theme& theme);
// applyStyleAndPalette, then the dock host's style sheet is cleared and set again so its
// palette references resolve against the new palette, then every widget is re-polished.
// The dock host may be null.
void applyTheme(const app::Theme& theme, QWidget* dockHost, const QString& dockStyleSheet);
// Unpolishes and polishes every widget with its style and schedules a repaint.
void repolishAllWidgets();
// Scales the application font from the font it had on the first call, so repeated
// changes never compound. A scale of 0 or less keeps the base size.
void applyUiFontScale(double scale);

// Before any window exists: the saved theme among the built-in ones (Light when the name
// matches none; plug-ins are not loaded yet), then the saved interface scale, taking the
// application font of that moment as the base of every later scale.
void applySavedTheme();
void applySavedUiFontScale();

} // namespace ks::desktop
