/*
 * Reads stored settings into values for the editor and autosave, and puts the theme and the
 * interface font scale on the whole application. Settings that are missing get their defaults
 * here. Font scales start from one remembered base font, so that scales chosen one after another
 * do not multiply. applySavedUiFontScale() takes the current application font as that base, so it
 * has to run before any other scaling.
 */
#include "desktop/frame/appliedsettings.h"

#include "app/frame/theme.h"
#include "app/storage/autosave.h"
#include "app/storage/settings.h"
#include "desktop/frame/widgetstyle.h"

#include <QApplication>
#include <QFont>
#include <QSettings>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace ks::desktop {

namespace {

// The font before scaling, empty until a scale is first applied, so that no QFont is made before
// the application has one to offer.
std::optional<QFont>& baseFont()
{
    static std::optional<QFont> font;
    return font;
}

} // namespace

EditorSettings readEditorSettings(const app::Settings& settings)
{
    EditorSettings editor;
    editor.fontFamily = settings.value(u"editor/fontFamily").value_or(QString());
    // A text that is no number reads as 0, which keeps the editor's default size.
    editor.fontSize = settings.value(u"editor/fontSize").value_or(QStringLiteral("0")).toInt();
    editor.spellCheck = app::settingFlag(settings, u"editor/spellCheck", true);
    editor.autoCorrect = app::settingFlag(settings, u"editor/autoCorrect", true);
    editor.pageView = app::settingFlag(settings, u"editor/pageView", false);
    editor.showWordCount = app::settingFlag(settings, u"editor/showWordCount", true);
    return editor;
}

AutosaveSettings readAutosaveSettings(const app::Settings& settings)
{
    AutosaveSettings autosave;
    autosave.enabled = app::settingFlag(settings, u"editor/autosave", false);
    // The 30 stands in only for a missing value. A text that is no number reads as 0 and so
    // becomes 15, and 5000 becomes 3600.
    autosave.intervalSeconds = std::clamp(
        settings.value(u"editor/autosaveIntervalSeconds").value_or(QStringLiteral("30")).toInt(),
        15, 3600);
    return autosave;
}

void applyAutosaveSettings(app::AutosaveController* controller, const app::Settings& settings)
{
    if (!controller)
        return;
    const AutosaveSettings autosave = readAutosaveSettings(settings);
    // From seconds to milliseconds: the upper limit gives 3,600,000, which fits an int.
    controller->setInterval(autosave.intervalSeconds * 1000);
    if (autosave.enabled)
        controller->start();
    else
        controller->stop();
}

bool reduceMotionEnabled(const app::Settings& settings)
{
    return app::settingFlag(settings, u"a11y/reduceMotion", false);
}

QString savedThemeName()
{
    // QSettings without arguments goes by the application's organization and name, so these must
    // be set before the call.
    return QSettings().value(QStringLiteral("appearance/theme"), QStringLiteral("Light")).toString();
}

double savedUiFontScale()
{
    // A stored text that is no number gives 0, for which applyUiFontScale() leaves the base size
    // as it is.
    return QSettings().value(QStringLiteral("a11y/uiFontScale"), 1.0).toDouble();
}

void applyStyleAndPalette(const app::Theme& theme)
{
    // The application takes ownership of the style and deletes the one it replaces.
    QApplication::setStyle(createWidgetStyle());
    app::applyThemePalette(theme);
}

void applyTheme(const app::Theme& theme, QWidget* dockHost, const QString& dockStyleSheet)
{
    applyStyleAndPalette(theme);
    if (dockHost) {
        dockHost->setStyleSheet(QString());
        dockHost->setStyleSheet(dockStyleSheet);
    }
    // Comes last, as polishing works with the style, palette and style sheet set above.
    repolishAllWidgets();
}

void repolishAllWidgets()
{
    // Hidden widgets are in this list too, so they have the new look when they are next shown.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (QStyle* style = widget->style()) {
            style->unpolish(widget);
            style->polish(widget);
        }
        widget->update();
    }
}

void applyUiFontScale(double scale)
{
    std::optional<QFont>& base = baseFont();
    if (!base)
        base = QApplication::font();
    // Starts from the base and not from the current font: with a base of 10 points, 1.5 gives 15
    // and 1.2 after it gives 12, not 18.
    QFont font = *base;
    // A font sized in pixels reports -1 points and is left at its own size.
    if (font.pointSizeF() > 0 && scale > 0)
        font.setPointSizeF(base->pointSizeF() * scale);
    QApplication::setFont(font);
}

void applySavedTheme()
{
    // Unlike applyTheme(), this sets no dock style sheet and does not go through the widgets that
    // already exist.
    applyStyleAndPalette(app::findBuiltInTheme(savedThemeName()));
}

void applySavedUiFontScale()
{
    // At start-up the application font is the platform's: the base every later scale is
    // taken from.
    baseFont() = QApplication::font();
    applyUiFontScale(savedUiFontScale());
}

} // namespace ks::desktop
