#pragma once
// The form over the AI settings record: chat endpoint, key, model, temperature, redaction,
// the optional embeddings, image and speech services, and the session token budget. It
// never touches the settings store: the caller loads the record, fills the form with it and
// stores what settings() gives back.
//
// The key itself lives in the system keychain (app::AiKeyStore). While the keychain has not
// answered yet, the key field waits, disabled, and is filled when the key arrives; when no
// keychain is available, the form says once per session that the key is kept only until the
// program closes.

#include "app/ai/aisettings.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace ks::desktop {

class AiSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AiSettingsWidget(QWidget* parent = nullptr);

    void setSettings(const app::AiSettings& settings);
    // A fresh record from the form: the key exactly as typed, every other text trimmed.
    app::AiSettings settings() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshKeyState();
    void alignFormColumns();

    QLineEdit* endpoint_ = nullptr;
    QLineEdit* apiKey_ = nullptr;
    QLineEdit* model_ = nullptr;
    QDoubleSpinBox* temperature_ = nullptr;
    QCheckBox* redactOnCloud_ = nullptr;
    QLineEdit* embeddingsEndpoint_ = nullptr;
    QLineEdit* embeddingsModel_ = nullptr;
    QLineEdit* imageEndpoint_ = nullptr;
    QLineEdit* imageModel_ = nullptr;
    QLineEdit* speechEndpoint_ = nullptr;
    QLineEdit* speechModel_ = nullptr;
    QLineEdit* speechVoice_ = nullptr;
    QSpinBox* tokenBudget_ = nullptr;
    QLabel* keyNotice_ = nullptr;
    std::array<QFormLayout*, 2> forms_{};
    std::array<QLabel*, 2> wrappedNotes_{};
    bool keyWasReading_ = false;
};

} // namespace ks::desktop
