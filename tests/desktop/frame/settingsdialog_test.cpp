/*
 * Builds the settings dialog over an in-memory store and checks the store, the registries and the
 * dialog's signals after each change. Widgets are found by their visible text or label, so a
 * reworded label makes a lookup return null. Most tests fill the store or registries first, build
 * the dialog, then attach spies, so that only later changes are counted. A derived fixture adds
 * two commands and the helpers for the keyboard table.
 */
#include "desktop/frame/settingsdialog.h"

#include "app/ai/aisettings.h"
#include "app/frame/shortcutregistry.h"
#include "app/frame/toolbarregistry.h"
#include "desktop/assistant/aisettingswidget.h"
#include "support/memorysettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ks::desktop {
namespace {

// Returns the first descendant of type T whose text matches exactly, or null. The search is
// recursive, so it also reaches pages whose tab is not in front. Where two pages carry the same
// text, pass the page rather than the dialog as root.
template <typename T>
T* childWithText(QWidget& root, const QString& text)
{
    for (T* widget : root.findChildren<T*>())
        if (widget->text() == text)
            return widget;
    return nullptr;
}

// The combo box of a form row, found through its label.
template <typename T>
T* fieldOf(QWidget& root, const QString& label)
{
    // Relies on each form label having its field as buddy. A label with the right text but a buddy
    // of another type is passed over and the search goes on, so T is part of the lookup.
    for (QLabel* candidate : root.findChildren<QLabel*>())
        if (candidate->text() == label)
            if (auto* field = qobject_cast<T*>(candidate->buddy()))
                return field;
    return nullptr;
}

// Counts every signal the dialog emits.
struct SignalCounter
{
    // The spies connect here, so whatever the dialog emits while it is being constructed is not
    // counted.
    explicit SignalCounter(SettingsDialog& dialog)
        : theme(&dialog, &SettingsDialog::themeChangeRequested),
          font(&dialog, &SettingsDialog::editorFontChanged),
          spell(&dialog, &SettingsDialog::spellCheckChanged),
          correct(&dialog, &SettingsDialog::autoCorrectChanged),
          words(&dialog, &SettingsDialog::showWordCountChanged),
          autosave(&dialog, &SettingsDialog::autosaveChanged),
          scale(&dialog, &SettingsDialog::uiFontScaleChanged),
          motion(&dialog, &SettingsDialog::reduceMotionChanged)
    {
    }
    // Compared with the sum of the signals a test expects, this shows that no other one was sent.
    qsizetype total() const
    {
        return theme.count() + font.count() + spell.count() + correct.count() + words.count()
               + autosave.count() + scale.count() + motion.count();
    }
    QSignalSpy theme, font, spell, correct, words, autosave, scale, motion;
};

class SettingsDialogTest : public testing::Test
{
protected:
    std::unique_ptr<SettingsDialog> makeDialog(const QString& theme = QStringLiteral("Light"),
                                               std::vector<app::PluginInfo> plugins = {})
    {
        return std::make_unique<SettingsDialog>(&settings, theme, &shortcuts, &toolbars,
                                                nullptr, std::move(plugins));
    }

    // Declared first because both registries take its address when they are initialised; it is
    // also destroyed after them.
    test::MemorySettings settings;
    ShortcutRegistry shortcuts{&settings};
    ToolbarRegistry toolbars{&settings};
};

TEST_F(SettingsDialogTest, BuildingAndClosingWritesNothingAndEmitsNothing)
{
    settings.setValue(u"appearance/theme", QStringLiteral("Vanished Theme"));
    // Matches none of the offered sizes, so the combo box falls back to Normal while the stored
    // text must stay as it is.
    settings.setValue(u"a11y/uiFontScale", QStringLiteral("1.2"));
    // A copy of the whole store, so that the comparison after closing notices a key that was added
    // as well as one that was changed.
    const auto before = settings.all();
    auto dialog = makeDialog(QStringLiteral("Vanished Theme"));
    SignalCounter spy(*dialog);
    auto* tabs = dialog->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    EXPECT_EQ(titles, QStringList({"Appearance", "Editor", "Accessibility", "Keyboard",
                                   "Toolbars", "AI", "Language", "Plugins", "General"}));
    // A theme that no longer exists shows the first one, and nothing is corrected.
    EXPECT_EQ(fieldOf<QComboBox>(*dialog, "Colour theme")->currentText(), "Light");
    EXPECT_FALSE(childWithText<QCheckBox>(*dialog, "Use a high-contrast colour theme")
                     ->isChecked());
    EXPECT_EQ(fieldOf<QComboBox>(*dialog, "Interface font size")->currentText(), "Normal");
    dialog->reject();
    EXPECT_EQ(settings.all(), before);
    EXPECT_EQ(spy.total(), 0);
}

TEST_F(SettingsDialogTest, StoredValuesAreShownWithFallbacks)
{
    struct Row
    {
        const char* name;
        // A null size or interval leaves its key out of the store, which is a different case from
        // a stored text that is no number.
        const char* size;
        const char* interval;
        int shownSize; // 0: the default font's size
        int shownInterval;
    };
    // Intervals are held between 15 and 3600 seconds: 5 becomes 15 and 99999 becomes 3600. The
    // default of 30 applies only when the key is absent; the unreadable "often" ends at 15. For
    // the size, absent, zero and unreadable all show the default font's size, and 200 is cut to
    // 96.
    const Row rows[] = {
        {"absent", nullptr, nullptr, 0, 30},
        {"zero and too short", "0", "5", 0, 15},
        {"no numbers", "big", "often", 0, 15},
        {"too large", "200", "99999", 96, 3600},
        {"in range", "14", "600", 14, 600},
    };
    // QFont reports -1 as its point size when the size was set in pixels; 12 is expected then.
    const int defaultSize = QFont().pointSize() > 0 ? QFont().pointSize() : 12;
    for (const Row& row : rows) {
        test::MemorySettings store;
        if (row.size)
            store.setValue(u"editor/fontSize", QString::fromLatin1(row.size));
        if (row.interval)
            store.setValue(u"editor/autosaveIntervalSeconds", QString::fromLatin1(row.interval));
        // Built without registries, so the dialog has to cope with null for both.
        SettingsDialog dialog(&store, QStringLiteral("Light"), nullptr, nullptr, nullptr, {});
        EXPECT_EQ(fieldOf<QSpinBox>(dialog, "Font size")->value(),
                  row.shownSize ? row.shownSize : defaultSize)
            << row.name;
        EXPECT_EQ(fieldOf<QSpinBox>(dialog, "Autosave every")->value(), row.shownInterval)
            << row.name;
    }
}

TEST_F(SettingsDialogTest, FlagsAreStoredAsTextAndReported)
{
    auto dialog = makeDialog();
    SignalCounter spy(*dialog);
    // With an empty store, spelling, word count and reopening start switched on and reduced motion
    // starts off, so one click turns each into the value expected below.
    childWithText<QCheckBox>(*dialog, "Check spelling and highlight invented words")->click();
    childWithText<QCheckBox>(*dialog, "Show the live word count in the status bar")->click();
    childWithText<QCheckBox>(*dialog, "Reduce motion (disable panel animations)")->click();
    childWithText<QCheckBox>(*dialog, "Reopen the last project when Kestrine starts")->click();
    childWithText<QCheckBox>(*dialog, "Show the welcome screen on the next launch")->click();
    EXPECT_EQ(settings.value(u"editor/spellCheck"), "false");
    EXPECT_EQ(settings.value(u"editor/showWordCount"), "false");
    EXPECT_EQ(settings.value(u"a11y/reduceMotion"), "true");
    EXPECT_EQ(settings.value(u"general/reopenLast"), "false");
    // The key records that the welcome screen was seen.
    EXPECT_EQ(settings.value(u"onboarding/welcomed"), "true");
    ASSERT_EQ(spy.spell.count(), 1);
    EXPECT_FALSE(spy.spell.at(0).at(0).toBool());
    ASSERT_EQ(spy.words.count(), 1);
    ASSERT_EQ(spy.motion.count(), 1);
    EXPECT_TRUE(spy.motion.at(0).at(0).toBool());
    // Five clicks but three signals: reopening the last project and the welcome screen are only
    // stored, with no signal of their own.
    EXPECT_EQ(spy.total(), 3);
}

TEST_F(SettingsDialogTest, AutosaveBoxDrivesIntervalAndStoresBoth)
{
    settings.setValue(u"editor/autosaveIntervalSeconds", QStringLiteral("5"));
    auto dialog = makeDialog();
    SignalCounter spy(*dialog);
    auto* box = childWithText<QCheckBox>(*dialog, "Autosave the project while you work");
    auto* interval = fieldOf<QSpinBox>(*dialog, "Autosave every");
    // Autosave is off while its key is absent, and the interval follows the box.
    EXPECT_FALSE(interval->isEnabled());
    box->click();
    EXPECT_TRUE(interval->isEnabled());
    EXPECT_EQ(settings.value(u"editor/autosave"), "true");
    // Switching the box stores both values, and the interval is taken from the spin box. The
    // stored 5 was shown as 15, so 15 replaces it now and not when the dialog was built.
    EXPECT_EQ(settings.value(u"editor/autosaveIntervalSeconds"), "15");
    interval->setValue(120);
    box->click();
    EXPECT_FALSE(interval->isEnabled());
    EXPECT_EQ(settings.value(u"editor/autosave"), "false");
    EXPECT_EQ(settings.value(u"editor/autosaveIntervalSeconds"), "120");
    // One signal each for switching on, changing the interval to 120 and switching off.
    EXPECT_EQ(spy.autosave.count(), 3);
}

TEST_F(SettingsDialogTest, ThemeScaleFontAndLanguageChoices)
{
    auto dialog = makeDialog(QStringLiteral("Dark"));
    SignalCounter spy(*dialog);
    auto* highContrast = childWithText<QCheckBox>(*dialog, "Use a high-contrast colour theme");
    highContrast->click();
    EXPECT_EQ(settings.value(u"appearance/theme"), "High Contrast");
    // Switching it off returns to Light, not to the theme chosen before.
    highContrast->click();
    EXPECT_EQ(settings.value(u"appearance/theme"), "Light");
    ASSERT_EQ(spy.theme.count(), 2);
    EXPECT_EQ(spy.theme.at(1).at(0).toString(), "Light");

    auto* themes = fieldOf<QComboBox>(*dialog, "Colour theme");
    // The high-contrast box changes the stored theme but does not move this combo box, which still
    // shows the theme the dialog was opened with.
    EXPECT_EQ(themes->currentText(), "Dark");
    themes->setCurrentIndex(themes->findText("Sepia"));
    EXPECT_EQ(settings.value(u"appearance/theme"), "Sepia");
    EXPECT_EQ(spy.theme.at(2).at(0).toString(), "Sepia");

    auto* scale = fieldOf<QComboBox>(*dialog, "Interface font size");
    scale->setCurrentIndex(scale->findText("Large"));
    EXPECT_EQ(settings.value(u"a11y/uiFontScale"), "1.15");
    scale->setCurrentIndex(scale->findText("Normal"));
    EXPECT_EQ(settings.value(u"a11y/uiFontScale"), "1");
    // Index 1 is the second report; the first was for Large. The factor is sent as a number
    // although it is stored as text.
    EXPECT_DOUBLE_EQ(spy.scale.at(1).at(0).toDouble(), 1.0);

    fieldOf<QSpinBox>(*dialog, "Font size")->setValue(17);
    EXPECT_EQ(settings.value(u"editor/fontSize"), "17");
    // Changing the size alone also stores the family, and the two travel in one signal with the
    // size as second argument.
    EXPECT_EQ(settings.value(u"editor/fontFamily"),
              fieldOf<QFontComboBox>(*dialog, "Editor font")->currentFont().family());
    ASSERT_EQ(spy.font.count(), 1);
    EXPECT_EQ(spy.font.at(0).at(1).toInt(), 17);

    auto* language = fieldOf<QComboBox>(*dialog, "Interface language");
    language->setCurrentIndex(language->findText(QStringLiteral("Español")));
    EXPECT_EQ(settings.value(u"appearance/language"), "es");
    language->setCurrentIndex(0);
    EXPECT_EQ(settings.value(u"appearance/language"), QString());
}

// Registers two commands before the dialog is built, so that the keyboard table has a row for
// each, in order of registration. Column 0 holds the command's name, column 1 its key editor and
// column 2 its reset button.
class KeyboardPageTest : public SettingsDialogTest
{
protected:
    void SetUp() override
    {
        shortcuts.registerAction("file.open", "Open", &open, QKeySequence("Ctrl+O"));
        shortcuts.registerAction("file.save", "Save", &save, QKeySequence("Ctrl+S"));
        dialog = makeDialog();
        // The table is known by its header, not by its place in the widget tree. The header item
        // is used unchecked, so every table in the dialog needs one in column 0.
        for (QTableWidget* candidate : dialog->findChildren<QTableWidget*>())
            if (candidate->horizontalHeaderItem(0)->text() == "Command")
                table = candidate;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // table without checking it.
        ASSERT_NE(table, nullptr);
    }

    // Looks the editor up on every call instead of keeping a pointer, so a table that replaces its
    // cell widgets does not leave a stale one behind. Null if the cell holds no key editor.
    QKeySequenceEdit* editor(int row)
    {
        return qobject_cast<QKeySequenceEdit*>(table->cellWidget(row, 1));
    }

    // Setting the sequence from code does not emit editingFinished, so it is emitted here as if
    // the writer had finished typing. The editor may then show something other than the given
    // keys, as when a conflict is refused.
    void rebind(int row, const QKeySequence& keys)
    {
        editor(row)->setKeySequence(keys);
        Q_EMIT editor(row)->editingFinished();
    }

    // The registry receives the addresses of these actions. They are declared before the dialog so
    // that they outlive it.
    QAction open, save;
    std::unique_ptr<SettingsDialog> dialog;
    QTableWidget* table = nullptr;
};

TEST_F(KeyboardPageTest, RebindsClearsAndResets)
{
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), "Open");
    EXPECT_EQ(editor(1)->keySequence(), QKeySequence("Ctrl+S"));

    rebind(0, QKeySequence("Ctrl+Shift+O"));
    EXPECT_EQ(open.shortcut(), QKeySequence("Ctrl+Shift+O"));
    // Its own current key is no conflict.
    rebind(1, QKeySequence("Ctrl+S"));
    // The key is written even though it equals the default.
    EXPECT_EQ(settings.value(u"shortcuts/file.save"), QKeySequence("Ctrl+S").toString());
    rebind(1, QKeySequence());
    EXPECT_TRUE(save.shortcut().isEmpty());
    EXPECT_EQ(settings.value(u"shortcuts/file.save"), QString());

    // Reset on one row leaves the other override in place.
    qobject_cast<QPushButton*>(table->cellWidget(1, 2))->click();
    EXPECT_EQ(editor(1)->keySequence(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(open.shortcut(), QKeySequence("Ctrl+Shift+O"));

    // Restoring every default asks first; No keeps the writer's shortcuts.
    QStringList asked;
    bool yes = false;
    // Replaces the modal questions and messages, which would otherwise wait for an answer. Both
    // locals are captured by reference while the dialog belongs to the fixture, so the prompts may
    // run only while this test body does; changing yes between clicks changes the next answer.
    dialog->setPrompts(
        [&asked, &yes](const QString& title, const QString& text) {
            asked << title + " | " + text;
            return yes;
        },
        [](const QString&, const QString&) {});
    // Searched from the table's parent because the toolbar page has a button with the same text.
    QPushButton* restore = childWithText<QPushButton>(*table->parentWidget(), "Restore all defaults");
    EXPECT_FALSE(restore->autoDefault()) << "Return must never restore every shortcut";
    restore->click();
    EXPECT_EQ(open.shortcut(), QKeySequence("Ctrl+Shift+O"));
    yes = true;
    restore->click();
    // Two equal entries, one per click: the refused attempt asked the same question as the
    // accepted one.
    EXPECT_EQ(asked, QStringList(2, "Restore All Defaults | Restore the default shortcut of every "
                                    "command? The shortcuts you set yourself are removed."));
    EXPECT_EQ(open.shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(editor(0)->keySequence(), QKeySequence("Ctrl+O"));
}

TEST_F(KeyboardPageTest, ConflictIsRefusedWithWarningAndEditorReverts)
{
    QString warning;
    QTimer closer;
    closer.setSingleShot(true);
    // Runs inside the event loop of the warning box, which keeps rebind() from returning until it
    // is accepted. If no box appears, the text stays empty and the comparison below fails.
    QObject::connect(&closer, &QTimer::timeout, [&warning] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warning = box->windowTitle() + " | " + box->text();
            box->accept();
        }
    });
    closer.start(0);
    rebind(0, QKeySequence("Ctrl+S"));
    closer.stop();
    EXPECT_EQ(warning, "Shortcut In Use | That shortcut is already assigned to another command.");
    // A refused key must leave no trace in three places: the action, the store and the editor.
    EXPECT_EQ(open.shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_FALSE(settings.contains(u"shortcuts/file.open"));
    EXPECT_EQ(editor(0)->keySequence(), QKeySequence("Ctrl+O"));
}

TEST_F(SettingsDialogTest, ToolbarTreeTogglesButtonsWithoutWritingOnFill)
{
    QAction bold(QStringLiteral("Bold")), italic(QStringLiteral("Italic"));
    toolbars.addAction("format", "Format", "a0", "Bold", &bold, true);
    toolbars.addAction("format", "Format", "a1", "Italic", &italic, true);
    auto dialog = makeDialog();
    // Filling the tree sets check states, and QTreeWidget reports those like a change by the
    // writer; none of them may reach the store.
    EXPECT_FALSE(settings.contains(u"toolbars/format/a0"));
    auto* tree = dialog->findChild<QTreeWidget*>();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* format = tree->topLevelItem(0);
    EXPECT_EQ(format->text(0), "Format");
    ASSERT_EQ(format->childCount(), 2);

    // Children follow the order in which the actions were added, so index 1 is Italic. The store
    // gets "0" here, where the dialog's other flags are written as "false".
    format->child(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(italic.isVisible());
    EXPECT_EQ(settings.value(u"toolbars/format/a1"), "0");
    format->child(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(italic.isVisible());
    format->child(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(bold.isVisible());

    childWithText<QPushButton>(*tree->parentWidget(), "Restore all defaults")->click();
    EXPECT_TRUE(bold.isVisible());
    // Read from the tree again rather than through the earlier item pointer, which would dangle if
    // restoring refilled the tree.
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
}

TEST_F(SettingsDialogTest, AiFormIsStoredOnlyByItsButton)
{
    // Loads the settings first and changes one field, so the rest of the saved record keeps its
    // loaded values.
    app::AiSettings ai = app::loadAiSettings(settings);
    ai.model = QStringLiteral("stored-model");
    app::saveAiSettings(settings, ai);
    auto dialog = makeDialog();
    auto* form = dialog->findChild<AiSettingsWidget*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->settings().model, "stored-model");
    app::AiSettings edited = form->settings();
    edited.model = QStringLiteral("edited-model");
    // Changes the form only. The store still answers with the old model until the button is
    // clicked, unlike the other pages, which write at once.
    form->setSettings(edited);
    EXPECT_EQ(app::loadAiSettings(settings).model, "stored-model");
    childWithText<QPushButton>(*dialog, "Save AI settings")->click();
    EXPECT_EQ(app::loadAiSettings(settings).model, "edited-model");
}

TEST_F(SettingsDialogTest, PluginsPageListsRecordsOrSaysNoneAreInstalled)
{
    auto empty = makeDialog();
    EXPECT_NE(childWithText<QLabel>(*empty, "No plugins are installed."), nullptr);

    app::PluginInfo loaded;
    loaded.fileName = QStringLiteral("libsepia.so");
    loaded.loaded = true;
    loaded.metadata = {QStringLiteral("sepia"), QStringLiteral("Sepia Plus"),
                       QStringLiteral("1.2"), QStringLiteral("A. Writer"), QString()};
    app::PluginInfo failed;
    failed.fileName = QStringLiteral("libbroken.so");
    failed.error = QStringLiteral("Wrong plug-in API version.");
    auto dialog = makeDialog(QStringLiteral("Light"), {loaded, failed});
    EXPECT_EQ(childWithText<QLabel>(*dialog, "No plugins are installed."), nullptr);
    QTableWidget* table = nullptr;
    // Picked by shape: three columns and one row per record. The keyboard table also has a column
    // at index 2, but no command is registered in this test, so it cannot have two rows.
    for (QTableWidget* candidate : dialog->findChildren<QTableWidget*>())
        if (candidate->columnCount() == 3 && candidate->rowCount() == 2)
            table = candidate;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->item(0, 1)->text(), "Loaded");
    // Name and version from the metadata, joined by a space. For a plugin that failed, the same
    // column carries the error text instead.
    EXPECT_EQ(table->item(0, 2)->text(), "Sepia Plus 1.2");
    EXPECT_EQ(table->item(1, 0)->text(), "libbroken.so");
    EXPECT_EQ(table->item(1, 1)->text(), "Failed");
    EXPECT_EQ(table->item(1, 2)->text(), "Wrong plug-in API version.");
}

} // namespace
} // namespace ks::desktop
