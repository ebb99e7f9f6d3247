#pragma once
// The assistant panel: a chat with the configured OpenAI-compatible service, shown as an
// HTML transcript, with a persona chooser that sets the conversation's system prompt and an
// act-mode switch. The panel owns the conversation and talks to the service itself for plain
// chat, on the global thread pool. In act mode it only raises actRequested; the main window
// runs the agent and reports back through appendChangeNote, appendAssistantMessage and
// finishActRequest. It keeps no project data.

#include "app/ai/aihttp.h"
#include "app/ai/aipersonas.h"
#include "app/ai/chatcompletions.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace ks::app {
class Settings;
}

namespace ks::desktop {

class AiChatPanel : public QWidget
{
    Q_OBJECT

public:
    enum class NoticeKind { Information, Warning };
    // Shows a message to the user and returns when it was dismissed; a message box by default.
    using Notifier =
        std::function<void(NoticeKind kind, const QString& title, const QString& text)>;

    explicit AiChatPanel(QWidget* parent = nullptr);
    ~AiChatPanel() override;

    // The store is not owned. While none is set the panel sends nothing and does not keep
    // the act-mode switch. Reloads the personas and starts a new conversation.
    void setSettings(app::Settings* settings);
    // Re-reads the personas and keeps the chosen one when its name is still there; the
    // conversation goes on unchanged.
    void reloadPersonas();

    void sendMessage();
    // Back to a single system message (the chosen persona's prompt) and an empty transcript.
    // A reply still on its way is appended to the new conversation.
    void clearConversation();
    void appendToView(const QString& role, const QString& text);

    // For the main window during an act request: the final answer (kept in the history), a
    // note per change (transcript only), and the end of the request, once, also when it was
    // refused at once. A failure shows the message.
    void appendAssistantMessage(const QString& text);
    void appendChangeNote(const QString& change);
    void finishActRequest(bool ok, const QString& message);

    void setNotifier(Notifier notifier) { notify_ = std::move(notifier); }

    // The flag of the request under way (plain chat or act mode), set by Cancel; a request
    // in act mode takes it for the requests its agent makes. Null while nothing runs.
    const app::AiCancelFlag& cancelFlag() const { return cancelFlag_; }
    // Stops the request under way; the panel is free again once it has stopped.
    void cancelRequest();

    const std::vector<app::AiMessage>& history() const { return history_; }
    const std::vector<app::AiPersona>& personas() const { return personas_; }
    QTextEdit* historyView() const { return historyView_; }
    QLineEdit* promptLine() const { return prompt_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* cancelButton() const { return cancel_; }
    QComboBox* personaCombo() const { return personaCombo_; }
    QCheckBox* actModeCheck() const { return actMode_; }

Q_SIGNALS:
    // A message sent in act mode, trimmed; the panel stays busy until finishActRequest.
    void actRequested(const QString& question);

private:
    void setBusy(bool busy);
    void finishChat(const app::AiResponse& response);
    void appendCancelledNote();

    app::Settings* settings_ = nullptr;
    std::vector<app::AiMessage> history_;
    QTextEdit* historyView_ = nullptr;
    QLineEdit* prompt_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* cancel_ = nullptr;
    app::AiCancelFlag cancelFlag_;
    QComboBox* personaCombo_ = nullptr;
    QCheckBox* actMode_ = nullptr;
    std::vector<app::AiPersona> personas_;
    Notifier notify_;
};

} // namespace ks::desktop
