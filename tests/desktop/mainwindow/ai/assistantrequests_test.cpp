// The assistant panel's requests in the real window, against a real peer on 127.0.0.1 that
// misbehaves: a reply that never ends is stopped with the panel's Cancel, in plain chat and in
// act mode, and a service's error message of megabytes is shown as a short excerpt.

#include "desktop/mainwindow/windowscenario.h"

#include "app/ai/aisettings.h"
#include "app/ai/fakeaiserver.h"
#include "app/storage/workspace.h"
#include "core/undostack.h"
#include "desktop/assistant/aichatpanel.h"
#include "desktop/mainwindow/ai/aicontroller.h"
#include "desktop/mainwindow/panels.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::desktop::AiChatPanel;
using ks::test::CannedReply;
using ks::test::FakeAiServer;

class AssistantRequestTest : public ks::test::WindowScenario
{
protected:
    void SetUp() override
    {
        WindowScenario::SetUp();
        ASSERT_TRUE(server_.isListening());
        ks::app::AiSettings ai;
        ai.endpoint = server_.url();
        ai.model = u"test-model"_s;
        ks::app::saveAiSettings(window().settings(), ai);
        raiseDock(u"AI Chat"_s);
        panel_ = window().panels().aiChat;
        ASSERT_NE(panel_, nullptr);
        ASSERT_TRUE(panel_->isVisible());
    }

    // Types the question into the panel's prompt and sends it with Return.
    void ask(const QString& question)
    {
        click(panel_->promptLine());
        type(question);
        pressEnter();
    }

    // Lets the window run until the condition holds; false when it did not within the time.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 30000)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    FakeAiServer server_;
    AiChatPanel* panel_ = nullptr;
};

TEST_F(AssistantRequestTest, AReplyThatNeverEndsIsCancelledFromThePanelInEitherMode)
{
    QStringList notices;
    panel_->setNotifier([&notices](auto, const QString&, const QString& text) {
        notices << text;
    });
    for (const bool act : {false, true}) {
        SCOPED_TRACE(act ? "act mode" : "plain chat");
        if (panel_->actModeCheck()->isChecked() != act)
            click(panel_->actModeCheck());
        ASSERT_EQ(panel_->actModeCheck()->isChecked(), act);
        const int undoSteps = window().workspace().undoStack().count();
        const int before = server_.requestCount();
        // Never idle, never finished: only Cancel ends it.
        server_.enqueue(CannedReply::endless("{"));
        ask(u"Describe the harbour"_s);
        ASSERT_TRUE(waitFor([&] { return server_.requestCount() == before + 1; }));
        ASSERT_TRUE(panel_->cancelButton()->isVisible());
        EXPECT_FALSE(panel_->sendButton()->isEnabled());

        click(panel_->cancelButton());
        ASSERT_TRUE(waitFor([&] { return panel_->sendButton()->isEnabled(); }));
        EXPECT_FALSE(panel_->cancelButton()->isVisible());
        EXPECT_TRUE(panel_->promptLine()->isEnabled());
        EXPECT_TRUE(panel_->historyView()->toPlainText().endsWith(u"Cancelled."_s))
            << panel_->historyView()->toPlainText().toStdString();
        EXPECT_FALSE(window().ai().isAssistantBusy());
        EXPECT_EQ(window().workspace().undoStack().count(), undoSteps);
        EXPECT_EQ(server_.requestCount(), before + 1);
    }
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u'\n').toStdString();
    EXPECT_EQ(unexpectedCount(), 0);
}

TEST_F(AssistantRequestTest, AServiceErrorOfMegabytesIsShownAsAnExcerpt)
{
    QStringList notices;
    panel_->setNotifier([&notices](auto, const QString&, const QString& text) {
        notices << text;
    });
    const QString message = u"Internal error. "_s.repeated(200000);
    server_.enqueue(CannedReply::json(
        QJsonObject{{u"error"_s, QJsonObject{{u"message"_s, message}}}}, 500));
    ask(u"Describe the harbour"_s);
    ASSERT_TRUE(waitFor([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices.front(), message.left(300) + u"\u2026"_s);
    EXPECT_TRUE(panel_->sendButton()->isEnabled());
    EXPECT_FALSE(panel_->cancelButton()->isVisible());
}

} // namespace
