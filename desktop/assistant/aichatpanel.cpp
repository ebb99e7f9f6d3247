/*
 * Runs a conversation in two parallel forms: history_, which is sent whole with each plain chat
 * request, and an HTML transcript for the reader. sendMessage() records the question in both,
 * makes the panel busy and then either raises a signal for act mode or starts a task on a pool
 * thread. finishActRequest() or finishChat() ends the busy state, which blocks a second request
 * meanwhile. Each request has its own cancel flag, which exists exactly as long as the panel is
 * busy.
 */
#include "desktop/assistant/aichatpanel.h"

#include "app/ai/aisettings.h"
#include "app/ai/httpaiprovider.h"
#include "app/storage/settings.h"
#include "desktop/frame/modalprompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace ks::desktop {

namespace {

const QString kActModeKey = QStringLiteral("ai/actMode");

app::AiMessage message(const QString& role, const QString& content)
{
    app::AiMessage m;
    m.role = role;
    m.content = content;
    return m;
}

} // namespace

AiChatPanel::AiChatPanel(QWidget* parent) : QWidget(parent)
{
    // The default only; setNotifier() replaces it.
    notify_ = [this](NoticeKind kind, const QString& title, const QString& text) {
        if (kind == NoticeKind::Warning)
            showWarning(this, title, text);
        else
            showInformation(this, title, text);
    };

    auto* layout = new QVBoxLayout(this);

    auto* personaRow = new QHBoxLayout;
    personaRow->addWidget(new QLabel(tr("Persona:")));
    personaCombo_ = new QComboBox;
    personaCombo_->setToolTip(tr("The AI persona (voice/role) for this conversation"));
    personaRow->addWidget(personaCombo_, 1);
    layout->addLayout(personaRow);

    actMode_ = new QCheckBox(tr("Allow the assistant to make changes"));
    actMode_->setToolTip(tr("When on, the assistant can create and edit entities, documents, "
                            "timeline events, and spreadsheets in this project. Every request "
                            "applies as one undoable step."));
    layout->addWidget(actMode_);

    historyView_ = new QTextEdit;
    historyView_->setReadOnly(true);
    layout->addWidget(historyView_, 1);

    auto* promptRow = new QHBoxLayout;
    prompt_ = new QLineEdit;
    prompt_->setPlaceholderText(tr("Ask the AI…"));
    prompt_->setToolTip(tr("Type a message and press Enter to chat with your AI provider"));
    promptRow->addWidget(prompt_, 1);
    send_ = new QPushButton(tr("Send"));
    promptRow->addWidget(send_);
    // Shown while a request runs: a service that never finishes, or answers without end,
    // must not hold the conversation.
    cancel_ = new QPushButton(tr("Cancel"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setToolTip(tr("Stop the request under way"));
    cancel_->hide();
    promptRow->addWidget(cancel_);
    auto* clear = new QPushButton(tr("Clear"));
    clear->setObjectName(QStringLiteral("clearButton"));
    clear->setToolTip(tr("Start a new conversation"));
    promptRow->addWidget(clear);
    layout->addLayout(promptRow);

    connect(send_, &QPushButton::clicked, this, [this] { sendMessage(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelRequest(); });
    connect(prompt_, &QLineEdit::returnPressed, this, [this] { sendMessage(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearConversation(); });
    // The persona's prompt is the first message of the history, so another persona needs a new
    // conversation. Code that refills the list must block this signal.
    connect(personaCombo_, &QComboBox::currentIndexChanged, this,
            [this](int) { clearConversation(); });
    connect(actMode_, &QCheckBox::toggled, this, [this](bool on) {
        if (settings_)
            settings_->setValue(kActModeKey, on ? QStringLiteral("true") : QStringLiteral("false"));
    });

    // Needs the combo box and the transcript made above. With no personas loaded yet it starts
    // from the built-in prompt.
    clearConversation();
}

AiChatPanel::~AiChatPanel() = default;

void AiChatPanel::setSettings(app::Settings* settings)
{
    settings_ = settings;
    if (settings_) {
        // Blocked so that restoring the switch does not write the value straight back to the
        // settings. Any stored text other than "true", or none, reads as off.
        const bool wasBlocked = actMode_->blockSignals(true);
        actMode_->setChecked(settings_->value(kActModeKey) == QStringLiteral("true"));
        actMode_->blockSignals(wasBlocked);
    }
    reloadPersonas();
    clearConversation();
}

void AiChatPanel::reloadPersonas()
{
    if (settings_)
        personas_ = app::loadAiPersonas(*settings_);
    // Clearing and refilling the list changes the current index, and that signal would wipe the
    // conversation.
    const bool wasBlocked = personaCombo_->blockSignals(true);
    const QString current = personaCombo_->currentText();
    personaCombo_->clear();
    for (const app::AiPersona& persona : personas_)
        personaCombo_->addItem(persona.name);
    // When the name is gone, the combo box stays on the first entry, which it selects by itself on
    // being filled.
    const int keep = personaCombo_->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (keep >= 0)
        personaCombo_->setCurrentIndex(keep);
    personaCombo_->blockSignals(wasBlocked);
}

void AiChatPanel::clearConversation()
{
    history_.clear();
    const int index = personaCombo_->currentIndex();
    // Entries of the combo box and personas_ share one order, so the index serves for both. It is
    // -1 while the list is empty, and the built-in prompt steps in.
    const QString prompt =
        index >= 0 && index < static_cast<int>(personas_.size())
            ? personas_[static_cast<std::size_t>(index)].systemPrompt
            : QStringLiteral("You are a helpful assistant inside Kestrine, a writing and "
                             "worldbuilding app. Be concise and practical.");
    history_.push_back(message(QStringLiteral("system"), prompt));
    historyView_->clear();
}

// Any role but "user" is labelled as the AI. The text is escaped, so markup in a message shows as
// typed. Both values go into one arg() call, so a "%1" or "%2" inside the message is not taken for
// a placeholder.
void AiChatPanel::appendToView(const QString& role, const QString& text)
{
    const QString label = role == u"user" ? tr("You") : tr("AI");
    historyView_->append(QStringLiteral("<b>%1:</b> %2<br>").arg(label, text.toHtmlEscaped()));
}

void AiChatPanel::appendAssistantMessage(const QString& text)
{
    history_.push_back(message(QStringLiteral("assistant"), text));
    appendToView(QStringLiteral("assistant"), text);
}

void AiChatPanel::appendChangeNote(const QString& change)
{
    historyView_->append(
        QStringLiteral("<i>— %1: %2</i>").arg(tr("changed"), change.toHtmlEscaped()));
}

void AiChatPanel::finishActRequest(bool ok, const QString& message)
{
    // Read before setBusy(false), which drops the flag. A cancelled request ends with the note
    // whatever ok says, and its message is not shown.
    const bool cancelled = cancelFlag_ && cancelFlag_->load();
    setBusy(false);
    if (cancelled)
        appendCancelledNote();
    else if (!ok)
        notify_(NoticeKind::Warning, tr("AI Error"), message);
}

// Only asks for the stop. The panel stays busy until the request reports its end through
// finishChat() or finishActRequest(); the disabled button shows that the wish was taken. setBusy()
// enables it again for the next request.
void AiChatPanel::cancelRequest()
{
    if (!cancelFlag_)
        return;
    cancelFlag_->store(true);
    cancel_->setEnabled(false);
}

void AiChatPanel::appendCancelledNote()
{
    historyView_->append(
        QStringLiteral("<p><i>%1</i></p>").arg(tr("Cancelled.").toHtmlEscaped()));
}

// A fresh flag for each request keeps an earlier cancel from stopping the next one. The act-mode
// switch is locked as well, so the mode cannot change under a running request.
void AiChatPanel::setBusy(bool busy)
{
    if (busy)
        cancelFlag_ = app::makeAiCancelFlag();
    else
        cancelFlag_.reset();
    prompt_->setEnabled(!busy);
    send_->setEnabled(!busy);
    actMode_->setEnabled(!busy);
    cancel_->setEnabled(busy);
    cancel_->setVisible(busy);
    // Comes last, since a disabled or hidden widget cannot take the focus. Disabling the prompt
    // takes the focus from it, so it is given back at the end and the user can type on.
    if (busy)
        cancel_->setFocus();
    else
        prompt_->setFocus();
}

void AiChatPanel::sendMessage()
{
    if (!settings_)
        return;
    const QString text = prompt_->text().trimmed();
    if (text.isEmpty())
        return;
    // Loaded for each message, so changed AI settings apply from the next one. On the early
    // returns here the typed text stays in the prompt line.
    const app::AiSettings ai = app::loadAiSettings(*settings_);
    if (ai.endpoint.isEmpty() || ai.model.isEmpty()) {
        notify_(NoticeKind::Information, tr("AI Not Configured"),
                tr("Configure an AI provider in AI ▸ AI Settings first."));
        return;
    }

    // Must precede the copy of history_ into the request below, or the question would be missing
    // from it. In act mode it is recorded too, so later plain chat knows of it.
    history_.push_back(message(QStringLiteral("user"), text));
    appendToView(QStringLiteral("user"), text);
    // Emptied without a step of its own to take back: the next undo takes back what the
    // assistant changed.
    prompt_->setText(QString());
    // Before the signal below: its receiver takes the flag through cancelFlag() and may call
    // finishActRequest() at once. Set afterwards, the busy state would then never end.
    setBusy(true);

    if (actMode_->isChecked()) {
        Q_EMIT actRequested(text);
        return;
    }

    app::AiRequest request;
    request.messages = history_;
    request.model = ai.model;
    request.temperature = ai.temperature;
    request.maxTokens = 0;

    auto* watcher = new QFutureWatcher<app::AiResponse>(this);
    // Connected before setFuture(), so that a quick end is not missed. The slot runs in the
    // panel's thread and may touch widgets. The watcher is a child of the panel: if the panel goes
    // first, the reply is dropped.
    connect(watcher, &QFutureWatcher<app::AiResponse>::finished, this, [this, watcher] {
        const app::AiResponse response = watcher->result();
        // Not deleted directly, as the watcher is still emitting its signal.
        watcher->deleteLater();
        finishChat(response);
    });
    // The task gets its own copies and its own provider, so it shares nothing with the panel
    // but the flag that cancels it.
    watcher->setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), [ai, request, cancel = cancelFlag_] {
            app::HttpAiProvider provider(ai, cancel);
            return provider.complete(request);
        }));
}

void AiChatPanel::finishChat(const app::AiResponse& response)
{
    const bool cancelled = cancelFlag_ && cancelFlag_->load();
    setBusy(false);
    // Unlike act mode, an answer that was complete before the cancel took effect is kept and
    // shown.
    if (cancelled && !response.ok) {
        // The question stays in the transcript; the conversation goes on without an answer.
        appendCancelledNote();
        return;
    }
    if (response.ok) {
        history_.push_back(message(QStringLiteral("assistant"), response.text));
        appendToView(QStringLiteral("assistant"), response.text);
    } else {
        // Shown after setBusy(false), since the notifier may block until it is dismissed. The
        // unanswered question stays in history_ and goes out again with the next message.
        notify_(NoticeKind::Warning, tr("AI Error"), response.error);
    }
}

} // namespace ks::desktop
