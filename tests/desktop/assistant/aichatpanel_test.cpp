/*
 * Drives the chat panel through its own widgets against a fake AI server and in-memory settings. A
 * typed message goes either to the server as a chat request or, in act mode, out through a signal
 * whose receiver later reports back. In both cases the panel stays busy until the answer or an
 * error arrives, and the tests compare the history it keeps, the text it shows and the messages
 * the server received. The fixture prepares the settings, but a test has to pass them to the panel
 * before anything can be sent.
 */
#include "desktop/assistant/aichatpanel.h"

#include "app/ai/aikeystore.h"
#include "app/ai/aipersonas.h"
#include "app/ai/aisettings.h"
#include "app/ai/fakeaiserver.h"
#include "support/memorysettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using test::CannedReply;
using test::FakeAiServer;

// Counts writes, so a test can tell a value read from one written back.
class CountingSettings : public test::MemorySettings
{
public:
    // Counts the write under its key, then stores it as usual. A key that was not written reads as
    // 0, because the map creates missing entries with that value.
    void setValue(QStringView key, const QString& value) override
    {
        ++writes[key.toString()];
        MemorySettings::setValue(key, value);
    }
    std::map<QString, int> writes;
};

// One call of the panel's notifier, kept so that a test can compare kind, title and text.
struct Notice
{
    AiChatPanel::NoticeKind kind;
    QString title;
    QString text;
};

// The panel is declared after the server and the settings and is therefore destroyed before them,
// so the settings it points to outlive it.
class AiChatPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        settings.setValue(u"ai/endpoint", server.url());
        settings.setValue(u"ai/model", QStringLiteral("test-model"));
        settings.setValue(u"ai/temperature", QStringLiteral("0.3"));
        // Pirate comes first and is the persona selected when the settings are loaded. Editor is
        // the one tests switch to.
        app::saveAiPersonas(
            settings, {{QStringLiteral("Pirate"), QStringLiteral("Talk like a pirate.")},
                       {QStringLiteral("Editor"), QStringLiteral("Edit sharply.")}});
        // Notices are collected in a list, so a test can read them and also check that none was
        // given.
        panel.setNotifier([this](AiChatPanel::NoticeKind kind, const QString& title,
                                 const QString& text) { notices.push_back({kind, title, text}); });
        // Forgets the writes made above, so that later counts start from zero.
        settings.writes.clear();
    }

    // Sends a message the way a user does. A click on a disabled button does nothing, so while the
    // panel is busy this would change the prompt line and send nothing.
    void type(const QString& text)
    {
        panel.promptLine()->setText(text);
        panel.sendButton()->click();
    }

    // Serves events until the panel is idle again; false when it never gets there.
    bool waitUntilIdle()
    {
        QElapsedTimer timer;
        timer.start();
        while (!panel.sendButton()->isEnabled()) {
            // The limit of 30 seconds turns a reply that does not come into a failed assertion
            // instead of a test that hangs.
            if (timer.elapsed() > 30000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // processEvents() returns at once when nothing is pending, and the short sleep keeps
            // the loop from using a full core.
            QThread::msleep(1);
        }
        return true;
    }

    // Flattens the messages of one request to "role:content" strings, such as "user:Again", so a
    // single list comparison covers their number, order and text. The index counts requests from 0
    // in the order they arrived.
    QStringList sentRoles(int request) const
    {
        QStringList roles;
        const QJsonArray messages =
            server.requests().at(static_cast<std::size_t>(request)).json().value(
                QStringLiteral("messages")).toArray();
        for (const QJsonValue& message : messages)
            roles.append(message.toObject().value(QStringLiteral("role")).toString() + u':'
                         + message.toObject().value(QStringLiteral("content")).toString());
        return roles;
    }

    // The key of this test alone: none, kept for the session.
    app::AiKeyStore sessionKeys{nullptr};
    FakeAiServer server;
    CountingSettings settings;
    AiChatPanel panel;
    std::vector<Notice> notices;
};

TEST_F(AiChatPanelTest, StartsWithTheDefaultPromptUntilPersonasAreLoaded)
{
    ASSERT_EQ(panel.history().size(), 1u);
    EXPECT_EQ(panel.history()[0].role, QStringLiteral("system"));
    EXPECT_TRUE(panel.history()[0].content.startsWith(
        QStringLiteral("You are a helpful assistant inside Kestrine")));
    // Loading the settings fills the persona list, and the prompt of the first persona replaces
    // the default system entry.
    panel.setSettings(&settings);
    EXPECT_EQ(panel.personaCombo()->count(), 2);
    EXPECT_EQ(panel.history()[0].content, QStringLiteral("Talk like a pirate."));
}

TEST_F(AiChatPanelTest, WithoutASettingsStoreNothingIsSent)
{
    // setSettings() has not been called, so the panel has no endpoint to use. It must not record
    // the message or become busy.
    type(QStringLiteral("Hello"));
    EXPECT_EQ(panel.history().size(), 1u);
    EXPECT_TRUE(panel.sendButton()->isEnabled());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(AiChatPanelTest, BlankOrUnconfiguredMessagesAreNotSent)
{
    panel.setSettings(&settings);
    // A message of spaces is ignored without a notice, and the text stays in the line.
    type(QStringLiteral("   "));
    EXPECT_EQ(panel.history().size(), 1u);
    EXPECT_EQ(panel.promptLine()->text(), QStringLiteral("   "));
    EXPECT_TRUE(panel.promptLine()->isEnabled());
    EXPECT_TRUE(notices.empty());

    // The model is removed after the panel got its settings, so this also shows that the
    // configuration is looked up at the time of sending. The message stays in the line and is not
    // added to the history.
    settings.setValue(u"ai/model", QString());
    type(QStringLiteral("Hello"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, AiChatPanel::NoticeKind::Information);
    EXPECT_EQ(notices[0].title, QStringLiteral("AI Not Configured"));
    EXPECT_EQ(notices[0].text,
              QStringLiteral("Configure an AI provider in AI ▸ AI Settings first."));
    EXPECT_EQ(panel.history().size(), 1u);
    EXPECT_EQ(panel.promptLine()->text(), QStringLiteral("Hello"));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(AiChatPanelTest, ChatsWithTheServiceAndShowsTextLiterally)
{
    panel.setSettings(&settings);
    panel.personaCombo()->setCurrentIndex(1);
    // The reply is queued before the message is sent, so the server has it ready when the request
    // comes in.
    server.enqueue(CannedReply::json(test::chatReply(QStringLiteral("Use <i>less</i>."))));
    type(QStringLiteral("  Is <b>this</b> bold?  "));
    // No events have been served since the click, so the request is still open. The prompt and the
    // act mode box are locked meanwhile, but the persona can still be changed.
    EXPECT_FALSE(panel.promptLine()->isEnabled());
    EXPECT_FALSE(panel.actModeCheck()->isEnabled());
    EXPECT_TRUE(panel.personaCombo()->isEnabled());
    EXPECT_TRUE(panel.promptLine()->text().isEmpty());
    ASSERT_TRUE(waitUntilIdle());

    ASSERT_EQ(server.requestCount(), 1);
    // The system prompt of the chosen persona goes first, and the question is sent without its
    // outer spaces.
    EXPECT_EQ(sentRoles(0), (QStringList{QStringLiteral("system:Edit sharply."),
                                         QStringLiteral("user:Is <b>this</b> bold?")}));
    const QJsonObject body = server.requests()[0].json();
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), QStringLiteral("test-model"));
    EXPECT_DOUBLE_EQ(body.value(QStringLiteral("temperature")).toDouble(), 0.3);
    EXPECT_FALSE(body.contains(QStringLiteral("tools")));

    ASSERT_EQ(panel.history().size(), 3u);
    EXPECT_EQ(panel.history()[2].role, QStringLiteral("assistant"));
    EXPECT_EQ(panel.history()[2].content, QStringLiteral("Use <i>less</i>."));
    // If the view took the messages for HTML, the tags would become formatting and be gone from
    // the plain text.
    const QString shown = panel.historyView()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("You: Is <b>this</b> bold?"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("AI: Use <i>less</i>.")));
    EXPECT_TRUE(notices.empty());

    // Clearing empties the view and the conversation but keeps the system prompt, so the next
    // request holds just that and the new question.
    panel.findChild<QPushButton*>(QStringLiteral("clearButton"))->click();
    EXPECT_TRUE(panel.historyView()->toPlainText().isEmpty());
    server.enqueue(CannedReply::json(test::chatReply(QStringLiteral("Fresh."))));
    type(QStringLiteral("Again"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(sentRoles(1), (QStringList{QStringLiteral("system:Edit sharply."),
                                         QStringLiteral("user:Again")}));
}

TEST_F(AiChatPanelTest, AFailedReplyKeepsTheQuestionForTheNextOne)
{
    panel.setSettings(&settings);
    // An error status with a JSON body: the message inside the body has to reach the user.
    server.enqueue(CannedReply::json(QByteArray(R"({"error":{"message":"model overloaded"}})"),
                                     503));
    type(QStringLiteral("First"));
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, AiChatPanel::NoticeKind::Warning);
    EXPECT_EQ(notices[0].title, QStringLiteral("AI Error"));
    EXPECT_TRUE(notices[0].text.contains(QStringLiteral("model overloaded")))
        << notices[0].text.toStdString();
    // The system prompt and the unanswered question remain.
    EXPECT_EQ(panel.history().size(), 2u);

    server.enqueue(CannedReply::json(test::chatReply(QStringLiteral("Answer"))));
    type(QStringLiteral("Second"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(sentRoles(1), (QStringList{QStringLiteral("system:Talk like a pirate."),
                                         QStringLiteral("user:First"),
                                         QStringLiteral("user:Second")}));
    // The system prompt, both questions and the one answer.
    EXPECT_EQ(panel.history().size(), 4u);
}

TEST_F(AiChatPanelTest, ActModeIsReadWithoutWritingBackAndHandsTheRequestUp)
{
    settings.setValue(u"ai/actMode", QStringLiteral("true"));
    // Drops the count of the write above, so what is counted below comes from the panel.
    settings.writes.clear();
    panel.setSettings(&settings);
    EXPECT_TRUE(panel.actModeCheck()->isChecked());
    // Ticking the box from the stored value must not run the path that saves a user's change.
    EXPECT_EQ(settings.writes[QStringLiteral("ai/actMode")], 0);

    // The history size is taken inside the handler. A size of 2 means that the question was
    // already recorded when the signal was emitted, so a receiver can read the complete
    // conversation.
    QStringList asked;
    std::size_t historyAtSignal = 0;
    QObject::connect(&panel, &AiChatPanel::actRequested, [&](const QString& question) {
        asked.append(question);
        historyAtSignal = panel.history().size();
    });
    type(QStringLiteral("  Add a harbour town  "));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Add a harbour town")});
    EXPECT_EQ(historyAtSignal, 2u);
    EXPECT_TRUE(panel.historyView()->toPlainText().contains(QStringLiteral("You: Add a harbour")));
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    // In act mode the panel sends nothing itself. It stays busy until finishActRequest() is
    // called, whatever is appended in between.
    EXPECT_EQ(server.requestCount(), 0);

    // A change note appears in the view but is not part of the history, which grows to 3 through
    // the assistant's message alone. The angle brackets must show literally here too.
    panel.appendChangeNote(QStringLiteral("Created <Harbour>"));
    panel.appendAssistantMessage(QStringLiteral("Done."));
    EXPECT_EQ(panel.history().size(), 3u);
    EXPECT_TRUE(panel.historyView()->toPlainText().contains(
        QStringLiteral("— changed: Created <Harbour>")));
    EXPECT_FALSE(panel.sendButton()->isEnabled());
    panel.finishActRequest(true, QString());
    EXPECT_TRUE(panel.sendButton()->isEnabled());
    EXPECT_TRUE(panel.actModeCheck()->isEnabled());
    EXPECT_TRUE(notices.empty());

    // The second request ends in failure, and the given text is passed on as an error notice.
    type(QStringLiteral("Another"));
    panel.finishActRequest(false, QStringLiteral("The assistant is busy."));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].title, QStringLiteral("AI Error"));
    EXPECT_EQ(notices[0].text, QStringLiteral("The assistant is busy."));

    // A change made through the box itself is saved, unlike the one made while loading.
    panel.actModeCheck()->setChecked(false);
    EXPECT_EQ(settings.value(u"ai/actMode"), QStringLiteral("false"));
    panel.actModeCheck()->setChecked(true);
    EXPECT_EQ(settings.value(u"ai/actMode"), QStringLiteral("true"));
}

TEST_F(AiChatPanelTest, ReloadingPersonasKeepsTheChoiceByNameAndTheConversation)
{
    panel.setSettings(&settings);
    panel.personaCombo()->setCurrentIndex(1);
    // Gives the conversation a second entry, so a reload that started it afresh would be noticed.
    panel.appendAssistantMessage(QStringLiteral("kept"));

    app::saveAiPersonas(settings, {{QStringLiteral("Scout"), QStringLiteral("Scout.")},
                                   {QStringLiteral("Editor"), QStringLiteral("New editor.")}});
    panel.reloadPersonas();
    EXPECT_EQ(panel.personaCombo()->currentText(), QStringLiteral("Editor"));
    EXPECT_EQ(panel.history().size(), 2u);

    // Editor is gone from the list, so the selection falls back to the first persona.
    app::saveAiPersonas(settings, {{QStringLiteral("Scout"), QStringLiteral("Scout.")}});
    panel.reloadPersonas();
    EXPECT_EQ(panel.personaCombo()->currentIndex(), 0);
    EXPECT_EQ(panel.history().size(), 2u);
    // The system entry still has the prompt chosen before the two reloads. Reloading changes
    // neither that nor the messages after it.
    EXPECT_EQ(panel.history()[0].content, QStringLiteral("Edit sharply."));
}

} // namespace
} // namespace ks::desktop
