/*
 * Wraps one AiSettingsWidget in a dialog and passes the settings record straight through to it, so
 * the fields hold the only copy here.
 */
#include "desktop/assistant/aisettingsdialog.h"

#include "desktop/assistant/aisettingswidget.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace ks::desktop {

AiSettingsDialog::AiSettingsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("AI Settings"));
    form_ = new AiSettingsWidget(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_);
    layout->addWidget(buttons);
}

void AiSettingsDialog::setSettings(const app::AiSettings& settings)
{
    form_->setSettings(settings);
}

app::AiSettings AiSettingsDialog::settings() const
{
    // Reads the fields as they stand, whichever button closed the dialog; the result code alone
    // tells OK from Cancel.
    return form_->settings();
}

} // namespace ks::desktop
