// Act mode against a real peer: write calls reach the project on the GUI thread, every
// change of a request is one undo step, and a request that outlives its project is
// abandoned.

#include "aitestfixture.h"

#include "core/undostack.h"
#include "support/qtprinters.h"

#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

class AiActModeTest : public AiControllerTest
{
protected:
    void SetUp() override
    {
        AiControllerTest::SetUp();
        QObject::connect(actions_.get(), &desktop::AiController::actRequestFinished, &window_,
                         [this](bool ok, const QString& message) {
                             finished.push_back({ok, message});
                         });
        QObject::connect(actions_.get(), &desktop::AiController::changeApplied, &window_,
                         [this](const QString& note) { notes.push_back(note); });
        QObject::connect(actions_.get(), &desktop::AiController::assistantAnswered, &window_,
                         [this](const QString& answer) { answers.push_back(answer); });
        // The views are told of the changes while the request still runs, not only after.
        QObject::connect(&ctx_.session, &desktop::ProjectSession::projectEdited, &window_,
                         [this] {
                             editedWhileBusy = editedWhileBusy || actions_->isAssistantBusy();
                         });
    }

    std::vector<std::pair<bool, QString>> finished;
    std::vector<QString> notes;
    std::vector<QString> answers;
    bool editedWhileBusy = false;
};

TEST_F(AiActModeTest, ChangesOfOneRequestUndoAsOneStep)
{
    configure();
    server.enqueue(CannedReply::json(toolCallReply(
        {{u"c1"_s, u"create_category"_s, uR"({"name":"Beasts"})"_s},
         {u"c2"_s, u"create_entity"_s, uR"({"name":"Wyrm","category":"Beasts"})"_s}},
        5)));
    server.enqueue(CannedReply::json(toolCallReply(
        {{u"c3"_s, u"get_entity"_s, uR"({"name":"Wyrm"})"_s},
         {u"c4"_s, u"create_entity"_s, uR"({"name":"Drake","category":"Beasts"})"_s}})));
    server.enqueue(CannedReply::json(chatReply(u"Added two beasts."_s, 2, 3)));

    actions_->onActRequested(u"Add   two\nbeasts"_s);
    EXPECT_TRUE(actions_->isAssistantBusy());
    // A second request while the first runs is refused and leaves the first alone.
    actions_->onActRequested(u"Another"_s);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], (std::pair{false, u"The assistant is still applying a previous "
                                             "request. Try again when it finishes."_s}));
    ASSERT_TRUE(waitIdle());

    EXPECT_FALSE(actions_->isAssistantBusy());
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1], (std::pair{true, QString()}));
    EXPECT_EQ(answers, std::vector<QString>{u"Added two beasts."_s});
    EXPECT_EQ(notes.size(), 3u);
    EXPECT_TRUE(editedWhileBusy);
    // The close of the request's step is announced too, and nothing is left waiting.
    EXPECT_GE(edits, 2);
    EXPECT_FALSE(ctx_.session.isEditPending());
    EXPECT_EQ(window_.statusBar()->currentMessage(),
              u"Assistant changes applied — one Undo reverts them."_s);
    EXPECT_EQ(actions_->sessionUsage().totalTokens, 10);

    // The entity made by the first round was visible to the read tool of the second.
    const QString toolAnswers = QString::fromUtf8(server.requests()[2].body);
    EXPECT_FALSE(toolAnswers.contains(u"No entity named"_s));

    const auto& stack = workspace().undoStack();
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.undoText(), u"Assistant: Add two beasts"_s);
    EXPECT_EQ(project().objects().size(), 2u);
    workspace().undoStack().undo();
    EXPECT_TRUE(project().objects().empty());
    EXPECT_TRUE(project().taxonomy().ids().empty());
}

TEST_F(AiActModeTest, ReadingOnlyLeavesNoUndoStep)
{
    configure();
    server.enqueue(CannedReply::json(chatReply(u"Nothing to change."_s)));
    actions_->onActRequested(u"What is there?"_s);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(finished, (std::vector<std::pair<bool, QString>>{{true, QString()}}));
    EXPECT_EQ(workspace().undoStack().count(), 0);
    EXPECT_FALSE(workspace().undoStack().isInMacro());
    EXPECT_EQ(window_.statusBar()->currentMessage(),
              u"Assistant changes applied — one Undo reverts them."_s);
}

TEST_F(AiActModeTest, RefusedWithoutProviderAndAbandonedWhenTheProjectIsReplaced)
{
    actions_->onActRequested(u"Do it"_s);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].second,
              u"Configure an AI provider and open a project before using act mode."_s);
    EXPECT_FALSE(actions_->isAssistantBusy());

    configure();
    server.enqueue(CannedReply::json(
        toolCallReply({{u"c1"_s, u"create_category"_s, uR"({"name":"Beasts"})"_s}})));
    server.enqueue(CannedReply::json(chatReply(u"Done."_s)));
    actions_->onActRequested(u"Add a category"_s);
    // Another project is adopted before the write call reaches the GUI thread.
    ctx_.session.replace(std::make_unique<app::Workspace>(nullptr));
    ASSERT_TRUE(waitIdle());

    EXPECT_TRUE(workspace().project()->taxonomy().ids().empty());
    EXPECT_EQ(workspace().undoStack().count(), 0);
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1], (std::pair{false, u"The project was closed while the assistant was "
                                             "working, so the request was abandoned."_s}));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(QString::fromUtf8(server.requests()[1].body).contains(u"was closed"_s));
}

} // namespace
} // namespace ks::test
