/*
 * Shows the preferences in tabs and stores each edit on these pages at once, with no step to apply
 * or undo them. A page builder reads the current values, sets its controls and only then connects
 * them; from there a handler writes the setting as text and, where the running program has to
 * react, emits a signal. The value is written before the signal goes out, so a receiver that reads
 * the settings sees the new state. All pages share the one settings_ object, which the dialog uses
 * without a null check and which must outlive it.
 */
#include "desktop/frame/settingsdialog.h"

#include "app/frame/contributionregistry.h"
#include "app/frame/theme.h"
#include "app/frame/updatecheck.h"
#include "app/storage/settings.h"
#include "desktop/frame/dialoglayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

// The label is kept untranslated and passed through tr only when the combo box is filled, since
// the table is built before any translator can be installed.
struct ScaleItem
{
    const char* label;
    double value;
};

constexpr ScaleItem scaleItems[] = {
    {QT_TRANSLATE_NOOP("ks::desktop::SettingsDialog", "Small"), 0.85},
    {QT_TRANSLATE_NOOP("ks::desktop::SettingsDialog", "Normal"), 1.0},
    {QT_TRANSLATE_NOOP("ks::desktop::SettingsDialog", "Large"), 1.15},
    {QT_TRANSLATE_NOOP("ks::desktop::SettingsDialog", "Extra large"), 1.3},
};
// Points at the 1.0 entry and has to follow it if the table is reordered. It is the row shown when
// the stored scale matches none.
constexpr int normalScaleIndex = 1;

QFormLayout* formPage(QWidget* page)
{
    auto* form = new QFormLayout(page);
    ui::polishFormLayout(form);
    return form;
}

QLabel* noteLabel(const QString& text)
{
    // Created without a parent; adding it to a form that is installed on a page hands it to that
    // page.
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

QString boolText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

SettingsDialog::SettingsDialog(app::Settings* settings, const QString& currentTheme,
                               ShortcutRegistry* shortcuts, ToolbarRegistry* toolbars,
                               const app::ContributionRegistry* contributions,
                               std::vector<app::PluginInfo> plugins, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      currentTheme_(currentTheme),
      shortcuts_(shortcuts),
      toolbars_(toolbars),
      contributions_(contributions),
      plugins_(std::move(plugins))
{
    setWindowTitle(tr("Preferences"));
    // These defaults show real message boxes, and setPrompts can replace them. Only an explicit
    // Yes counts as consent: No is the default button, and closing the box does not return Yes
    // either.
    confirm_ = [this](const QString& title, const QString& text) {
        return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
               == QMessageBox::Yes;
    };
    warn_ = [this](const QString& title, const QString& text) {
        QMessageBox::warning(this, title, text);
    };
    auto* layout = new QVBoxLayout(this);
    ui::polishDialogLayout(layout);

    // The tabs and the button box get their parent when the layout takes them. The loop over the
    // push buttons further down searches the dialog's children, so it has to come after both were
    // added.
    auto* tabs = new QTabWidget;
    tabs->addTab(buildAppearancePage(), tr("Appearance"));
    tabs->addTab(buildEditorPage(), tr("Editor"));
    tabs->addTab(buildAccessibilityPage(), tr("Accessibility"));
    tabs->addTab(buildKeyboardPage(), tr("Keyboard"));
    tabs->addTab(buildToolbarsPage(), tr("Toolbars"));
    tabs->addTab(buildAiPage(), tr("AI"));
    tabs->addTab(buildLanguagePage(), tr("Language"));
    tabs->addTab(buildPluginsPage(), tr("Plugins"));
    tabs->addTab(buildGeneralPage(), tr("General"));
    layout->addWidget(tabs);

    // Close has the reject role, so it ends the dialog through reject. Nothing is lost by that, as
    // the edits are already stored.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Every change is stored the moment it is made, so Return has nothing to confirm. A
    // button that answered it would be whichever came first in the focus chain, "Restore
    // all defaults" among them.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    resize(480, 340);
}

SettingsDialog::~SettingsDialog() = default;

// Replaces both prompts together. Neither is checked here, so a caller should pass two callable
// functions.
void SettingsDialog::setPrompts(std::function<bool(const QString&, const QString&)> confirm,
                                std::function<void(const QString&, const QString&)> warn)
{
    confirm_ = std::move(confirm);
    warn_ = std::move(warn);
}

void SettingsDialog::storeFlag(const QString& key, bool on)
{
    // Flags are stored as the words "true" and "false", since the store is given text.
    settings_->setValue(key, boolText(on));
}

// Every page fills its controls from the store before connecting them, so that building
// the dialog neither writes a setting nor emits a signal.

QWidget* SettingsDialog::buildAppearancePage()
{
    auto* page = new QWidget;
    auto* form = formPage(page);
    themeCombo_ = new QComboBox;
    // Without a registry only the built-in themes are offered; with one the list comes from
    // allThemes. The theme's name serves both as the visible text and as the stored value, so it
    // is not translated here.
    const std::vector<app::Theme> themes =
        contributions_ ? app::allThemes(*contributions_) : app::builtInThemes();
    for (const app::Theme& theme : themes)
        themeCombo_->addItem(theme.name, theme.name);
    // findData gives -1 for a theme that is not in the list. Raising that to 0 shows the first
    // theme instead of an empty box, and nothing is stored because the signal is not connected
    // yet.
    themeCombo_->setCurrentIndex(std::max(0, themeCombo_->findData(currentTheme_)));
    form->addRow(tr("Colour theme"), themeCombo_);
    form->addRow(noteLabel(tr("Applies immediately to the whole window.")));

    connect(themeCombo_, &QComboBox::currentIndexChanged, this, [this] {
        const QString name = themeCombo_->currentData().toString();
        settings_->setValue(u"appearance/theme", name);
        Q_EMIT themeChangeRequested(name);
    });
    return page;
}

QWidget* SettingsDialog::buildEditorPage()
{
    auto* page = new QWidget;
    auto* form = formPage(page);

    // Starts as the application's default font, so a missing family setting shows that font.
    QFont font;
    const QString family = settings_->value(u"editor/fontFamily").value_or(QString());
    if (!family.isEmpty())
        font.setFamily(family);
    // A font sized in pixels reports a point size of -1; 12 is used then.
    const int defaultSize = font.pointSize() > 0 ? font.pointSize() : 12;
    fontCombo_ = new QFontComboBox;
    fontCombo_->setCurrentFont(font);
    fontSizeSpin_ = new QSpinBox;
    fontSizeSpin_->setRange(6, 96);
    fontSizeSpin_->setSuffix(tr(" pt"));
    const int storedSize = settings_->value(u"editor/fontSize").value_or(QString()).toInt();
    // A missing or unreadable size reads as 0 and gives way to the default. A stored 3 is accepted
    // here, but the spin box raises it to its minimum of 6.
    fontSizeSpin_->setValue(storedSize >= 1 ? storedSize : defaultSize);
    form->addRow(tr("Editor font"), fontCombo_);
    form->addRow(tr("Font size"), fontSizeSpin_);
    form->addRow(noteLabel(tr("The default font for prose; screenplays stay monospaced.")));

    // Only builds the box and sets its state; the connections follow below. The third argument is
    // the state handed to settingFlag as the default, which is why autosave passes false while the
    // other three pass true.
    const auto addFlag = [&](const QString& text, const QString& key, bool defaultOn) {
        auto* box = new QCheckBox(text);
        box->setChecked(app::settingFlag(*settings_, key, defaultOn));
        form->addRow(box);
        return box;
    };
    spellCheck_ = addFlag(tr("Check spelling and highlight invented words"),
                          QStringLiteral("editor/spellCheck"), true);
    autoCorrectCheck_ = addFlag(tr("Autocorrect and smart punctuation (curly quotes, dashes)"),
                                QStringLiteral("editor/autoCorrect"), true);
    wordCountCheck_ = addFlag(tr("Show the live word count in the status bar"),
                              QStringLiteral("editor/showWordCount"), true);
    autosaveCheck_ = addFlag(tr("Autosave the project while you work"),
                             QStringLiteral("editor/autosave"), false);

    autosaveIntervalSpin_ = new QSpinBox;
    // The same limits are applied to the stored value below and should be changed together: a
    // stored 5 shows as 15, and a missing setting shows as 30.
    autosaveIntervalSpin_->setRange(15, 3600);
    autosaveIntervalSpin_->setSuffix(tr(" seconds"));
    // A text that is no number reads as 0 and so shows the minimum.
    autosaveIntervalSpin_->setValue(std::clamp(
        settings_->value(u"editor/autosaveIntervalSeconds").value_or(QStringLiteral("30")).toInt(),
        15, 3600));
    // Set by hand because the toggled handler that normally does this is not connected yet.
    autosaveIntervalSpin_->setEnabled(autosaveCheck_->isChecked());
    form->addRow(tr("Autosave every"), autosaveIntervalSpin_);

    connect(fontCombo_, &QFontComboBox::currentFontChanged, this, [this] { editorFontEdited(); });
    connect(fontSizeSpin_, &QSpinBox::valueChanged, this, [this] { editorFontEdited(); });
    connect(spellCheck_, &QCheckBox::toggled, this, [this](bool on) {
        storeFlag(QStringLiteral("editor/spellCheck"), on);
        Q_EMIT spellCheckChanged(on);
    });
    connect(autoCorrectCheck_, &QCheckBox::toggled, this, [this](bool on) {
        storeFlag(QStringLiteral("editor/autoCorrect"), on);
        Q_EMIT autoCorrectChanged(on);
    });
    connect(wordCountCheck_, &QCheckBox::toggled, this, [this](bool on) {
        storeFlag(QStringLiteral("editor/showWordCount"), on);
        Q_EMIT showWordCountChanged(on);
    });
    // Switching autosave only greys out the interval. Its value is kept and is stored again along
    // with the flag.
    connect(autosaveCheck_, &QCheckBox::toggled, this, [this](bool on) {
        autosaveIntervalSpin_->setEnabled(on);
        autosaveEdited();
    });
    connect(autosaveIntervalSpin_, &QSpinBox::valueChanged, this, [this] { autosaveEdited(); });
    return page;
}

// Family and size are stored together whichever of the two was edited. Changing only the size
// therefore also fixes the family shown at that moment as the stored one.
void SettingsDialog::editorFontEdited()
{
    const QString family = fontCombo_->currentFont().family();
    const int size = fontSizeSpin_->value();
    settings_->setValue(u"editor/fontFamily", family);
    settings_->setValue(u"editor/fontSize", QString::number(size));
    Q_EMIT editorFontChanged(family, size);
}

void SettingsDialog::autosaveEdited()
{
    storeFlag(QStringLiteral("editor/autosave"), autosaveCheck_->isChecked());
    settings_->setValue(u"editor/autosaveIntervalSeconds",
                        QString::number(autosaveIntervalSpin_->value()));
    // The signal carries no values. Both settings are written beforehand, so a receiver can read a
    // matching pair from the store.
    Q_EMIT autosaveChanged();
}

QWidget* SettingsDialog::buildAccessibilityPage()
{
    auto* page = new QWidget;
    auto* form = formPage(page);

    uiScaleCombo_ = new QComboBox;
    for (const ScaleItem& item : scaleItems)
        uiScaleCombo_->addItem(tr(item.label), item.value);
    // A missing setting reads as 1.0, while text that is no number becomes 0, matches no entry and
    // so also shows Normal.
    const double stored =
        settings_->value(u"a11y/uiFontScale").value_or(QStringLiteral("1.0")).toDouble();
    int selected = normalScaleIndex;
    // Exact comparison of doubles works because the handler below writes few enough digits to be
    // read back unchanged: 1.15 is stored as "1.15", which parses to the same double as the
    // table's literal. A hand-edited 1.2 matches nothing, shows Normal and stays in the store
    // until the user picks an entry.
    for (int i = 0; i < int(std::size(scaleItems)); ++i)
        if (scaleItems[i].value == stored)
            selected = i;
    uiScaleCombo_->setCurrentIndex(selected);
    form->addRow(tr("Interface font size"), uiScaleCombo_);

    highContrastCheck_ = new QCheckBox(tr("Use a high-contrast colour theme"));
    // The state comes from the theme passed to the constructor, not from a setting of its own.
    highContrastCheck_->setChecked(currentTheme_ == u"High Contrast");
    form->addRow(highContrastCheck_);
    reduceMotionCheck_ = new QCheckBox(tr("Reduce motion (disable panel animations)"));
    reduceMotionCheck_->setChecked(app::settingFlag(*settings_, u"a11y/reduceMotion", false));
    form->addRow(reduceMotionCheck_);
    form->addRow(noteLabel(
        tr("Docks announce their names to screen readers; panels are keyboard-navigable.")));

    connect(uiScaleCombo_, &QComboBox::currentIndexChanged, this, [this] {
        const double scale = uiScaleCombo_->currentData().toDouble();
        // Six significant digits without trailing zeros: 1.0 is written as "1" and 0.85 as "0.85".
        settings_->setValue(u"a11y/uiFontScale", QString::number(scale, 'g', 6));
        Q_EMIT uiFontScaleChanged(scale);
    });
    // Switching high contrast off goes back to Light, whatever was chosen before.
    connect(highContrastCheck_, &QCheckBox::toggled, this, [this](bool on) {
        const QString name = on ? QStringLiteral("High Contrast") : QStringLiteral("Light");
        // This is the same key and the same signal the colour theme box uses, so high contrast is
        // simply one of the themes and the later of the two edits wins.
        settings_->setValue(u"appearance/theme", name);
        Q_EMIT themeChangeRequested(name);
    });
    connect(reduceMotionCheck_, &QCheckBox::toggled, this, [this](bool on) {
        storeFlag(QStringLiteral("a11y/reduceMotion"), on);
        Q_EMIT reduceMotionChanged(on);
    });
    return page;
}

QWidget* SettingsDialog::buildLanguagePage()
{
    auto* page = new QWidget;
    auto* form = formPage(page);
    languageCombo_ = new QComboBox;
    // The empty code stands for the system's language. It is also what a missing setting reads as,
    // so both lead to this row.
    languageCombo_->addItem(tr("System default"), QString());
    // Each language is named in its own tongue, so it is never translated.
    languageCombo_->addItem(QStringLiteral("English"), QStringLiteral("en"));
    languageCombo_->addItem(QStringLiteral("Español"), QStringLiteral("es"));
    const QString code = settings_->value(u"appearance/language").value_or(QString());
    // A stored code that is not in the list leaves this at 0 and shows the system default, without
    // changing the setting.
    int selected = 0;
    for (int i = 0; i < languageCombo_->count(); ++i)
        if (languageCombo_->itemData(i).toString() == code)
            selected = i;
    languageCombo_->setCurrentIndex(selected);
    form->addRow(tr("Interface language"), languageCombo_);
    form->addRow(noteLabel(tr("Takes effect the next time Kestrine starts.")));

    connect(languageCombo_, &QComboBox::currentIndexChanged, this, [this] {
        // Only stored, with no signal, because the choice is not applied to the running program.
        settings_->setValue(u"appearance/language", languageCombo_->currentData().toString());
    });
    return page;
}

QWidget* SettingsDialog::buildGeneralPage()
{
    auto* page = new QWidget;
    auto* form = formPage(page);
    reopenLastCheck_ = new QCheckBox(tr("Reopen the last project when Kestrine starts"));
    // Counts as on until the user has stored a choice; the update check below does the same.
    reopenLastCheck_->setChecked(app::settingFlag(*settings_, u"general/reopenLast", true));
    form->addRow(reopenLastCheck_);

    autoUpdateCheck_ = new QCheckBox(tr("Check for updates automatically (at most once a day)"));
    autoUpdateCheck_->setChecked(app::settingFlag(*settings_, u"general/autoUpdateCheck", true));
    // The sentence is built from two separately translated parts. The host name is filled into the
    // first from the update code's own constant, so the text follows if that changes.
    autoUpdateCheck_->setToolTip(
        tr("At start-up Kestrine asks %1 for the number of the newest version.")
            .arg(QString::fromLatin1(app::updateDownloadHost))
        + QLatin1Char(' ')
        + tr("The request carries no personal data, and nothing is ever installed without "
             "your say-so."));
    form->addRow(autoUpdateCheck_);

    // The key records that the welcome screen was seen, so it is stored inverted.
    welcomeCheck_ = new QCheckBox(tr("Show the welcome screen on the next launch"));
    // With nothing stored the flag is false and the box is ticked. Unticking it writes "true",
    // which marks the screen as seen.
    welcomeCheck_->setChecked(!app::settingFlag(*settings_, u"onboarding/welcomed", false));
    form->addRow(welcomeCheck_);

    // The three handlers on this page only write their setting; no signal tells the running
    // program.
    connect(reopenLastCheck_, &QCheckBox::toggled, this,
            [this](bool on) { storeFlag(QStringLiteral("general/reopenLast"), on); });
    connect(autoUpdateCheck_, &QCheckBox::toggled, this,
            [this](bool on) { storeFlag(QStringLiteral("general/autoUpdateCheck"), on); });
    // The negation has to mirror the one used when the box was filled, or the box would come back
    // in the opposite state next time.
    connect(welcomeCheck_, &QCheckBox::toggled, this,
            [this](bool on) { storeFlag(QStringLiteral("onboarding/welcomed"), !on); });
    return page;
}

} // namespace ks::desktop
