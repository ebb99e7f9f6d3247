#include "desktop/assistant/aisettingswidget.h"

#include "app/ai/aikeystore.h"
#include "desktop/frame/storednumber.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace ks::desktop {

namespace {

// Hints only: the placeholders show where a hosted service listens and are never copied
// into the record.
const QString kHostedApi = QStringLiteral("https://api.openai.com");

QLineEdit* makeEdit(const QString& objectName, const QString& placeholder,
                    const QString& toolTip)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    edit->setToolTip(toolTip);
    return edit;
}

} // namespace

AiSettingsWidget::AiSettingsWidget(QWidget* parent) : QWidget(parent)
{
    endpoint_ = makeEdit(
        QStringLiteral("endpoint"), kHostedApi + QStringLiteral("/v1/chat/completions"),
        tr("The OpenAI-compatible chat-completions URL of your provider (a hosted API or a "
           "local server such as Ollama or llama.cpp)."));
    apiKey_ = makeEdit(QStringLiteral("apiKey"), QString(),
                       tr("Your provider API key, sent as a Bearer token. Stored on this "
                          "computer only, never in the project. Leave empty for a local "
                          "server needing none."));
    apiKey_->setEchoMode(QLineEdit::Password);
    model_ = makeEdit(QStringLiteral("model"), QStringLiteral("gpt-4o-mini"),
                      tr("The model name to request, e.g. gpt-4o-mini or a local model id."));

    temperature_ = new QDoubleSpinBox;
    temperature_->setObjectName(QStringLiteral("temperature"));
    temperature_->setRange(0.0, 2.0);
    temperature_->setSingleStep(0.1);
    temperature_->setDecimals(2);
    temperature_->setValue(0.7);
    temperature_->setToolTip(tr("Default sampling temperature: 0 is focused and "
                                "deterministic, higher is more varied."));

    redactOnCloud_ = new QCheckBox(tr("Redact codex names before sending to a cloud endpoint"));
    redactOnCloud_->setObjectName(QStringLiteral("redactOnCloud"));
    redactOnCloud_->setToolTip(
        tr("When on, entity names from your Codex are replaced with placeholders before a "
           "request to a cloud (non-local) endpoint, and restored in the reply, so they are "
           "not sent off-device. This reduces the model's context."));

    embeddingsEndpoint_ = makeEdit(
        QStringLiteral("embeddingsEndpoint"), kHostedApi + QStringLiteral("/v1/embeddings"),
        tr("Optional: an OpenAI-compatible embeddings URL. Set it (and a model) to enable "
           "semantic codex retrieval; the API key above is reused. Leave empty to keep "
           "embeddings features off."));
    embeddingsModel_ = makeEdit(
        QStringLiteral("embeddingsModel"), QStringLiteral("text-embedding-3-small"),
        tr("The embeddings model to request, e.g. text-embedding-3-small."));
    imageEndpoint_ = makeEdit(
        QStringLiteral("imageEndpoint"), kHostedApi + QStringLiteral("/v1/images/generations"),
        tr("Optional: an OpenAI-compatible image-generation URL. Set it (and a model) to "
           "enable image generation; the API key above is reused. Leave empty to keep image "
           "features off."));
    imageModel_ = makeEdit(QStringLiteral("imageModel"), QStringLiteral("gpt-image-1"),
                           tr("The image model to request, e.g. gpt-image-1 or dall-e-3."));
    speechEndpoint_ = makeEdit(
        QStringLiteral("speechEndpoint"), kHostedApi + QStringLiteral("/v1/audio/speech"),
        tr("Optional: an OpenAI-compatible text-to-speech URL. Set it (and a model) to enable "
           "voice generation; the API key above is reused. Leave empty to keep voice "
           "features off."));
    speechModel_ = makeEdit(QStringLiteral("speechModel"), QStringLiteral("tts-1"),
                            tr("The speech model to request, e.g. tts-1."));
    speechVoice_ = makeEdit(
        QStringLiteral("speechVoice"), QStringLiteral("alloy"),
        tr("The voice to use, e.g. alloy. Leave empty for the provider's default."));

    tokenBudget_ = new QSpinBox;
    tokenBudget_->setObjectName(QStringLiteral("tokenBudget"));
    tokenBudget_->setRange(0, 2000000000);
    tokenBudget_->setSuffix(tr(" tokens"));
    tokenBudget_->setValue(0);
    tokenBudget_->setToolTip(
        tr("A cap on tokens spent per session (all AI features combined). 0 means no limit; "
           "you get a warning once a session's usage passes it."));

    // The keychain notice stands between two forms, in the column layout that gives a
    // wrapped label the height of its lines: a form row across both columns gave it the
    // height of fewer lines than it had, and it showed a line and a half of its three.
    auto* keyForm = new QFormLayout;
    keyForm->addRow(tr("Endpoint URL"), endpoint_);
    keyForm->addRow(tr("API key"), apiKey_);
    keyNotice_ = new QLabel(tr("No system keychain is available on this computer, so the API "
                               "key is kept only until Kestrine closes: enter it again after "
                               "a restart. It is never written to a file."));
    keyNotice_->setObjectName(QStringLiteral("keyNotice"));
    keyNotice_->setWordWrap(true);
    keyNotice_->hide();
    keyNotice_->installEventFilter(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Model"), model_);
    form->addRow(tr("Temperature"), temperature_);
    form->addRow(redactOnCloud_);
    form->addRow(tr("Embeddings URL"), embeddingsEndpoint_);
    form->addRow(tr("Embeddings model"), embeddingsModel_);
    form->addRow(tr("Image URL"), imageEndpoint_);
    form->addRow(tr("Image model"), imageModel_);
    form->addRow(tr("Speech URL"), speechEndpoint_);
    form->addRow(tr("Speech model"), speechModel_);
    form->addRow(tr("Speech voice"), speechVoice_);
    form->addRow(tr("Session token budget"), tokenBudget_);
    forms_ = {keyForm, form};
    alignFormColumns();

    auto* note = new QLabel(
        tr("Kestrine connects only to the provider you choose here. A cloud endpoint sends the "
           "text you ask about off this device, so use one you trust for sensitive work -- or "
           "point this at a local server to keep everything on your machine."));
    note->setObjectName(QStringLiteral("privacyNote"));
    note->setWordWrap(true);
    note->installEventFilter(this);
    wrappedNotes_ = {keyNotice_, note};

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(keyForm);
    layout->addWidget(keyNotice_);
    layout->addLayout(form);
    layout->addWidget(note);

    connect(&app::AiKeyStore::current(), &app::AiKeyStore::changed, this,
            &AiSettingsWidget::refreshKeyState);
    refreshKeyState();
}

void AiSettingsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshKeyState();
}

void AiSettingsWidget::alignFormColumns()
{
    // The two forms read as one: their labels take the width of the widest of them all.
    std::vector<QWidget*> labels;
    int widest = 0;
    for (QFormLayout* form : forms_) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
            if (QWidget* label = item ? item->widget() : nullptr) {
                label->setMinimumWidth(0);
                widest = std::max(widest, label->sizeHint().width());
                labels.push_back(label);
            }
        }
    }
    for (QWidget* label : labels)
        label->setMinimumWidth(widest);
}

bool AiSettingsWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A window's least size leaves out the lines a wrapped label needs at the width it gets:
    // the window was not made taller for the notice, and the rows around it were squeezed.
    // Each note asks for its lines as its least height, which the window then makes room for.
    if (event->type() == QEvent::Resize) {
        for (QLabel* note : wrappedNotes_) {
            if (watched != note)
                continue;
            const int needed = note->heightForWidth(note->width());
            if (needed > 0 && needed != note->minimumHeight())
                note->setMinimumHeight(needed);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AiSettingsWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        alignFormColumns();
}

void AiSettingsWidget::refreshKeyState()
{
    app::AiKeyStore& keys = app::AiKeyStore::current();
    const bool reading = keys.state() == app::AiKeyStore::State::Reading;
    // The form was filled before the keychain answered; the key it brought fills the field
    // the user could not type into meanwhile.
    if (keyWasReading_ && !reading && apiKey_->text().isEmpty())
        apiKey_->setText(keys.key());
    keyWasReading_ = reading;
    apiKey_->setEnabled(!reading);
    apiKey_->setPlaceholderText(reading ? tr("Reading the key from the system keychain\u2026")
                                        : QString());
    // Said once, where the user looks: a form built but never shown does not use it up.
    if (isVisible() && keys.takeUnavailableNotice()) {
        keyNotice_->show();
        // The window was sized without the notice, and a wrapped label does not make it grow.
        QWidget* top = window();
        QTimer::singleShot(0, top, [top] { top->adjustSize(); });
    }
}

void AiSettingsWidget::setSettings(const app::AiSettings& s)
{
    endpoint_->setText(s.endpoint);
    apiKey_->setText(s.apiKey);
    model_->setText(s.model);
    ui::showStoredValue(temperature_, s.temperature);
    redactOnCloud_->setChecked(s.redactOnCloud);
    embeddingsEndpoint_->setText(s.embeddingsEndpoint);
    embeddingsModel_->setText(s.embeddingsModel);
    imageEndpoint_->setText(s.imageEndpoint);
    imageModel_->setText(s.imageModel);
    speechEndpoint_->setText(s.speechEndpoint);
    speechModel_->setText(s.speechModel);
    speechVoice_->setText(s.speechVoice);
    tokenBudget_->setValue(s.tokenBudget);
}

app::AiSettings AiSettingsWidget::settings() const
{
    app::AiSettings s;
    s.endpoint = endpoint_->text().trimmed();
    // Keys are secrets copied from elsewhere: take them exactly as pasted.
    s.apiKey = apiKey_->text();
    s.model = model_->text().trimmed();
    s.temperature = ui::storedOrEditedValue(temperature_);
    s.redactOnCloud = redactOnCloud_->isChecked();
    s.embeddingsEndpoint = embeddingsEndpoint_->text().trimmed();
    s.embeddingsModel = embeddingsModel_->text().trimmed();
    s.imageEndpoint = imageEndpoint_->text().trimmed();
    s.imageModel = imageModel_->text().trimmed();
    s.speechEndpoint = speechEndpoint_->text().trimmed();
    s.speechModel = speechModel_->text().trimmed();
    s.speechVoice = speechVoice_->text().trimmed();
    s.tokenBudget = tokenBudget_->value();
    return s;
}

} // namespace ks::desktop
