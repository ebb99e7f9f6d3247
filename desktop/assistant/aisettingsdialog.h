#pragma once
// The AI settings form in a modal dialog with OK and Cancel. Like the form it reads and
// writes no settings: the caller stores settings() only when the dialog was accepted.

#include "app/ai/aisettings.h"

#include <QDialog>

namespace ks::desktop {

class AiSettingsWidget;

class AiSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AiSettingsDialog(QWidget* parent = nullptr);

    void setSettings(const app::AiSettings& settings);
    app::AiSettings settings() const;

    AiSettingsWidget* form() const { return form_; }

private:
    AiSettingsWidget* form_ = nullptr;
};

} // namespace ks::desktop
