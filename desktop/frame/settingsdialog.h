#pragma once
// The preferences dialog: nine tab pages over the settings store. Every control stores its
// setting the moment it changes, so the dialog has only a Close button; settings that the
// running window shows are also reported through the signals below, which the main window
// applies at once. The AI page alone stores only on its own button.

#include "app/frame/pluginhost.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QSpinBox;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace ks::app {
class ContributionRegistry;
class Settings;
} // namespace ks::app

namespace ks::desktop {

class AiSettingsWidget;
class ShortcutRegistry;
class ToolbarRegistry;

class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // None of the pointers is owned; the registries may be null. The current theme name is
    // what appearance/theme holds (the caller's default is "Light").
    SettingsDialog(app::Settings* settings, const QString& currentTheme,
                   ShortcutRegistry* shortcuts, ToolbarRegistry* toolbars,
                   const app::ContributionRegistry* contributions,
                   std::vector<app::PluginInfo> plugins, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // Where the dialog's own yes/no questions (No is the default answer) and warnings go:
    // message boxes over the dialog unless replaced, as the window does with its prompts.
    void setPrompts(std::function<bool(const QString& title, const QString& text)> confirm,
                    std::function<void(const QString& title, const QString& text)> warn);

    // Each signal is emitted after its setting was stored.
Q_SIGNALS:
    /// A theme was chosen or high contrast switched; look the name up and apply it.
    void themeChangeRequested(const QString& themeName);
    void editorFontChanged(const QString& family, int pointSize);
    void spellCheckChanged(bool enabled);
    void autoCorrectChanged(bool enabled);
    void showWordCountChanged(bool visible);
    /// editor/autosave or editor/autosaveIntervalSeconds changed; re-read both.
    void autosaveChanged();
    void uiFontScaleChanged(double scale);
    void reduceMotionChanged(bool on);

private:
    QWidget* buildAppearancePage();
    QWidget* buildEditorPage();
    QWidget* buildAccessibilityPage();
    QWidget* buildLanguagePage();
    QWidget* buildGeneralPage();
    QWidget* buildKeyboardPage();
    QWidget* buildToolbarsPage();
    QWidget* buildAiPage();
    QWidget* buildPluginsPage();

    void fillKeyTable();
    void restoreAllShortcuts();
    void fillToolbarTree();
    void storeFlag(const QString& key, bool on);
    void editorFontEdited();
    void autosaveEdited();

    app::Settings* settings_;
    QString currentTheme_;
    ShortcutRegistry* shortcuts_;
    ToolbarRegistry* toolbars_;
    const app::ContributionRegistry* contributions_;
    std::vector<app::PluginInfo> plugins_;

    QComboBox* themeCombo_ = nullptr;
    QComboBox* languageCombo_ = nullptr;
    QCheckBox* reopenLastCheck_ = nullptr;
    QCheckBox* autoUpdateCheck_ = nullptr;
    QCheckBox* welcomeCheck_ = nullptr;
    QFontComboBox* fontCombo_ = nullptr;
    QSpinBox* fontSizeSpin_ = nullptr;
    QCheckBox* spellCheck_ = nullptr;
    QCheckBox* autoCorrectCheck_ = nullptr;
    QCheckBox* wordCountCheck_ = nullptr;
    QCheckBox* autosaveCheck_ = nullptr;
    QSpinBox* autosaveIntervalSpin_ = nullptr;
    QComboBox* uiScaleCombo_ = nullptr;
    QCheckBox* highContrastCheck_ = nullptr;
    QCheckBox* reduceMotionCheck_ = nullptr;
    QTableWidget* keyTable_ = nullptr;
    // Set while a refused shortcut is being explained: the warning takes the focus from the
    // key editor, which then reports the same keys a second time.
    bool explainingConflict_ = false;
    std::function<bool(const QString&, const QString&)> confirm_;
    std::function<void(const QString&, const QString&)> warn_;
    QTreeWidget* toolbarTree_ = nullptr;
    AiSettingsWidget* aiForm_ = nullptr;
};

} // namespace ks::desktop
