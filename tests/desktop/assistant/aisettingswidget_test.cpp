#include "desktop/assistant/aisettingsdialog.h"
#include "desktop/assistant/aisettingswidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

template <typename T>
T* child(const QWidget& widget, const char* name)
{
    T* found = widget.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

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
    EXPECT_EQ(widget.settings(), app::AiSettings{});
    EXPECT_EQ(child<QSpinBox>(widget, "tokenBudget")->text(), QStringLiteral("0 tokens"));
}

TEST(AiSettingsWidget, OutOfRangeValuesAreClamped)
{
    AiSettingsWidget widget;
    app::AiSettings s;
    s.temperature = 3.5;
    s.tokenBudget = -4;
    widget.setSettings(s);
    EXPECT_EQ(child<QDoubleSpinBox>(widget, "temperature")->text(), QStringLiteral("2.00"));
    EXPECT_DOUBLE_EQ(widget.settings().temperature, 2.0);
    EXPECT_EQ(widget.settings().tokenBudget, 0);
}

TEST(AiSettingsDialog, ForwardsToItsForm)
{
    AiSettingsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("AI Settings"));
    dialog.setSettings(fullRecord());
    EXPECT_EQ(dialog.settings(), fullRecord());
    EXPECT_EQ(dialog.form()->settings(), fullRecord());
}

} // namespace
} // namespace ks::desktop
