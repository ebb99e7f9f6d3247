/*
 * Checks the AI settings form, alone and inside its dialog: a record put in must come back out,
 * apart from trimming and limits. The API key takes a separate path, since a key store reads it
 * from the system keychain and the answer can arrive after the form has opened. The form is not
 * handed that store; it follows the one the test has started. A fake keychain holds its answer
 * until the test asks for it, which lets the tests look at the form before and after.
 */
#include "desktop/assistant/aisettingsdialog.h"
#include "desktop/assistant/aisettingswidget.h"

#include "app/ai/aikeystore.h"
#include "support/fakesecretstore.h"
#include "support/memorysettings.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// Finds a widget of the form by its object name, so the names used here must match those the form
// sets. A wrong name or type is reported with the name.
template <typename T>
T* child(const QWidget& widget, const char* name)
{
    T* found = widget.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A record with a value in each field the form edits. The key ends in a space on purpose, because
// a key must come back exactly as it was entered.
app::AiSettings fullRecord()
{
    app::AiSettings s;
    s.endpoint = QStringLiteral("http://127.0.0.1:8080/v1/chat/completions");
    s.apiKey = QStringLiteral("secret ");
    s.model = QStringLiteral("local-model");
    s.temperature = 0.75;
    s.redactOnCloud = true;
    s.embeddingsEndpoint = QStringLiteral("http://127.0.0.1:8080/v1/embeddings");
    s.embeddingsModel = QStringLiteral("embed");
    s.imageEndpoint = QStringLiteral("http://127.0.0.1:8080/v1/images/generations");
    s.imageModel = QStringLiteral("img");
    s.speechEndpoint = QStringLiteral("http://127.0.0.1:8080/v1/audio/speech");
    s.speechModel = QStringLiteral("tts");
    s.speechVoice = QStringLiteral("alloy");
    s.tokenBudget = 5000;
    return s;
}

TEST(AiSettingsWidget, RoundTripsEveryField)
{
    AiSettingsWidget widget;
    widget.setSettings(fullRecord());
    EXPECT_EQ(widget.settings(), fullRecord());
    EXPECT_EQ(child<QLineEdit>(widget, "apiKey")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QDoubleSpinBox>(widget, "temperature")->text(), QStringLiteral("0.75"));
}

TEST(AiSettingsWidget, TrimsEverythingButTheKey)
{
    AiSettingsWidget widget;
    child<QLineEdit>(widget, "endpoint")->setText(QStringLiteral("  http://x/v1/chat  "));
    child<QLineEdit>(widget, "apiKey")->setText(QStringLiteral(" key "));
    // Tabs and line breaks count as outer whitespace too, not just spaces.
    child<QLineEdit>(widget, "speechVoice")->setText(QStringLiteral("\tnova\n"));
    const app::AiSettings s = widget.settings();
    EXPECT_EQ(s.endpoint, QStringLiteral("http://x/v1/chat"));
    EXPECT_EQ(s.apiKey, QStringLiteral(" key "));
    EXPECT_EQ(s.speechVoice, QStringLiteral("nova"));
}

TEST(AiSettingsWidget, EmptyFormGivesTheDefaultsAndPlaceholdersStayHints)
{
    AiSettingsWidget widget;
    EXPECT_FALSE(child<QLineEdit>(widget, "model")->placeholderText().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(widget, "endpoint")
                    ->placeholderText()
                    .endsWith(QStringLiteral("/v1/chat/completions")));
    // The placeholders are visible in the empty fields but must not be returned as if they had
    // been typed.
    EXPECT_EQ(widget.settings(), app::AiSettings{});
    EXPECT_EQ(child<QSpinBox>(widget, "tokenBudget")->text(), QStringLiteral("0 tokens"));
}

TEST(AiSettingsWidget, OutOfRangeValuesAreClamped)
{
    AiSettingsWidget widget;
    app::AiSettings s;
    // Both values lie outside what the form accepts, one above the limit of 2 and one below 0.
    // Reading the form gives the limits, not the values passed in.
    s.temperature = 3.5;
    s.tokenBudget = -4;
    widget.setSettings(s);
    EXPECT_EQ(child<QDoubleSpinBox>(widget, "temperature")->text(), QStringLiteral("2.00"));
    EXPECT_DOUBLE_EQ(widget.settings().temperature, 2.0);
    EXPECT_EQ(widget.settings().tokenBudget, 0);
}

TEST(AiSettingsWidget, AStoredValueIsNotRoundedToTheDigitsShown)
{
    AiSettingsWidget widget;
    app::AiSettings s;
    // Two digits are shown, so 0.725 appears as 0.72. The form must still return 0.725, or opening
    // and accepting the dialog would change a setting nobody touched.
    s.temperature = 0.725;
    widget.setSettings(s);
    EXPECT_EQ(child<QDoubleSpinBox>(widget, "temperature")->text(), QStringLiteral("0.72"));
    EXPECT_DOUBLE_EQ(widget.settings().temperature, 0.725);
    // Once the box is changed, its new value takes the place of the stored one.
    child<QDoubleSpinBox>(widget, "temperature")->setValue(0.5);
    EXPECT_DOUBLE_EQ(widget.settings().temperature, 0.5);
}

TEST(AiSettingsDialog, ForwardsToItsForm)
{
    AiSettingsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("AI Settings"));
    dialog.setSettings(fullRecord());
    EXPECT_EQ(dialog.settings(), fullRecord());
    EXPECT_EQ(dialog.form()->settings(), fullRecord());
}

// The form opened before the keychain answered: the key field waits, then shows the key.
TEST(AiSettingsWidget, TheKeyFieldWaitsForTheKeychain)
{
    // The keychain is shared between the test and the store, so the test can fill it and decide
    // when it answers.
    auto keychain = std::make_shared<test::FakeKeychain>();
    keychain->secrets[QStringLiteral("ai/apiKey")] = QStringLiteral("sk-from-keychain");
    app::AiKeyStore keys(std::make_unique<test::FakeSecretStore>(keychain));
    test::MemorySettings store;
    // Starts the reading of the key. The answer is held back until answerAll(), so the settings
    // loaded below do not contain the key yet.
    keys.start(store);

    AiSettingsDialog dialog;
    dialog.setSettings(app::loadAiSettings(store));
    dialog.show();
    auto* key = child<QLineEdit>(*dialog.form(), "apiKey");
    // The field is locked while the answer is open, so nothing can be typed that the arriving key
    // would replace.
    EXPECT_FALSE(key->isEnabled());
    EXPECT_EQ(key->placeholderText(),
              QString::fromUtf8("Reading the key from the system keychain\u2026"));
    // While waiting, the key is returned as empty and the placeholder text is not mistaken for
    // one.
    EXPECT_TRUE(dialog.settings().apiKey.isEmpty());

    // The key goes into the form that is already open, although setSettings() ran earlier without
    // it.
    keychain->answerAll();
    EXPECT_TRUE(key->isEnabled());
    EXPECT_TRUE(key->placeholderText().isEmpty());
    EXPECT_EQ(key->text(), QStringLiteral("sk-from-keychain"));
    EXPECT_EQ(dialog.settings().apiKey, QStringLiteral("sk-from-keychain"));
    EXPECT_FALSE(child<QLabel>(*dialog.form(), "keyNotice")->isVisible());
}

// With no keychain the dialog says once that the key lasts the session; a form that was
// built but never shown does not use the notice up.
TEST(AiSettingsWidget, NoKeychainIsSaidOnce)
{
    auto keychain = std::make_shared<test::FakeKeychain>();
    keychain->available = false;
    app::AiKeyStore keys(std::make_unique<test::FakeSecretStore>(keychain));
    test::MemorySettings store;
    keys.start(store);
    // The store knows that there is no keychain before any form is built.
    keychain->answerAll();

    // Built first and not shown. If building were enough to use up the notice, the dialog below
    // would stay silent.
    AiSettingsWidget unseen;
    AiSettingsDialog first;
    first.show();
    auto* notice = child<QLabel>(*first.form(), "keyNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith(
        QStringLiteral("No system keychain is available on this computer, so the API key is "
                       "kept only until Kestrine closes")));
    EXPECT_TRUE(child<QLineEdit>(*first.form(), "apiKey")->isEnabled());
    first.close();

    // The first dialog has shown the notice, so this one must not repeat it.
    AiSettingsDialog second;
    second.show();
    EXPECT_FALSE(child<QLabel>(*second.form(), "keyNotice")->isVisible());
}

// The keychain found unavailable while the dialog is open: said there and then.
TEST(AiSettingsWidget, NoKeychainFoundWhileTheDialogIsOpen)
{
    auto keychain = std::make_shared<test::FakeKeychain>();
    keychain->available = false;
    app::AiKeyStore keys(std::make_unique<test::FakeSecretStore>(keychain));
    test::MemorySettings store;
    keys.start(store);
    // Unlike the test above, the dialog opens while the answer is still pending.
    AiSettingsDialog dialog;
    dialog.show();
    auto* notice = child<QLabel>(*dialog.form(), "keyNotice");
    // Nothing is said as long as the result is unknown.
    EXPECT_FALSE(notice->isVisible());
    keychain->answerAll();
    EXPECT_TRUE(notice->isVisible());
    // The key field is usable again even though no key arrived, so a key can be entered by hand.
    EXPECT_TRUE(child<QLineEdit>(*dialog.form(), "apiKey")->isEnabled());
}

} // namespace
} // namespace ks::desktop
