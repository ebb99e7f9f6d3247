/*
 * Checks the assistant's act mode from its undo label up to whole conversations. A fake AI server
 * hands out scripted replies, the conversation runs on a worker thread, and the tool calls in
 * those replies act on a real workspace through an ActModeSession. The tests then compare the tool
 * results sent back to the server, the project's bytes and the undo stack. The session asks a
 * callback which workspace is open, so a test can simulate closing or switching projects by
 * changing one pointer.
 */
#include "app/ai/actmode.h"

#include "app/ai/aisettings.h"
#include "app/ai/worldsnapshot.h"
#include "app/storage/workspace.h"
#include "aitestsupport.h"
#include "fakeaiserver.h"

#include <QJsonArray>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::CannedReply;
using test::nid;

// The limit counts the request without the "Assistant: " prefix, and the ellipsis counts towards
// it. Sixty characters pass whole, while sixty-one become 59 plus the ellipsis, again 60. The
// first case shows line breaks and repeated spaces shrinking to single spaces.
TEST(ActModeTest, MacroLabelIsTheSimplifiedRequestCutAt60)
{
    const QString sixty(60, u'a');
    struct Case
    {
        QString request;
        QString label;
    };
    for (const Case& c : std::vector<Case>{
             {u"  Add\n a   sailor "_s, u"Assistant: Add a sailor"_s},
             {sixty, u"Assistant: "_s + sixty},
             {sixty + u"b"_s, u"Assistant: "_s + QString(59, u'a') + u"\u2026"_s},
         }) {
        EXPECT_EQ(actModeMacroLabel(c.request), c.label);
    }
    const std::vector<AiToolDefinition> tools = actModeTools();
    // Fatal on purpose, since the next lines index into the list.
    ASSERT_EQ(tools.size(), 13u);
    EXPECT_EQ(tools[2].name, u"list_categories"_s);
    EXPECT_EQ(tools[3].name, u"create_category"_s);
}

class ActModeSessionTest : public testing::Test
{
public:
    // The server has to be listening before its address is copied into the settings. The entity is
    // filed under the category through id 1.
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        workspace = std::make_unique<Workspace>();
        test::addCategory(*workspace->project(), 1, u"Sailors"_s);
        test::addEntity(*workspace->project(), 2, u"Mara"_s, nid(1));
        open = workspace.get();
        settings.endpoint = server.url();
        settings.model = u"act-model"_s;
    }

    // Reads the pointer at each call instead of copying it, so a change made after the session was
    // created still reaches it.
    std::function<Workspace*()> current()
    {
        return [this] { return open; };
    }

    AiAgentResult converse(ActModeSession& session, const QString& request)
    {
        // The worker gets its own copies of the settings, the executor and the request, and so
        // never reads the fixture from another thread.
        QFuture<AiAgentResult> future =
            QtConcurrent::run([copy = settings, execute = session.executor(), request] {
                return runActModeConversation(copy, execute, request);
            });
        EXPECT_TRUE(test::waitFor(future)) << "the worker never finished";
        // Asking an unfinished future for its result would block, so a worker that timed out
        // yields a default result and the test fails instead of hanging.
        return future.isFinished() ? future.result() : AiAgentResult{};
    }

    // The content of the tool message that answered the call with this id.
    QString toolResultSent(const QString& callId) const
    {
        for (const test::RecordedRequest& request : server.requests()) {
            for (const QJsonValue& message : request.json().value(u"messages"_s).toArray()) {
                const QJsonObject object = message.toObject();
                if (object.value(u"tool_call_id"_s).toString() == callId)
                    return object.value(u"content"_s).toString();
            }
        }
        // A marker rather than an empty string, so a call that was never answered differs from one
        // answered with empty content.
        return u"<not sent>"_s;
    }

    test::FakeAiServer server;
    std::unique_ptr<Workspace> workspace;
    // Not an owner: it points to the fixture's workspace, to one local to a test, or to nothing.
    Workspace* open = nullptr;
    AiSettings settings;
};

// Four replies are queued, one per model turn, and they hold five tool calls, hence five steps. Of
// the three writes in the second reply, c4 names an unknown entity and fails without stopping the
// others, which leaves two notes.
TEST_F(ActModeSessionTest, WritesRunOnTheGuiThreadAndUndoAsOneStep)
{
    server.enqueue(CannedReply::json(test::toolCallReply(
        {{u"c1"_s, u"search_codex"_s, uR"({"query":"Kell"})"_s}})));
    server.enqueue(CannedReply::json(test::toolCallReply(
        {{u"c2"_s, u"create_entity"_s, uR"({"name":"Kell","category":"sailors"})"_s},
         {u"c3"_s, u"set_entity_field"_s,
          uR"({"entity":"Kell","field":"Ship","value":"Gull"})"_s},
         {u"c4"_s, u"set_entity_field"_s, uR"({"entity":"Nobody","field":"x"})"_s}})));
    server.enqueue(CannedReply::json(test::toolCallReply(
        {{u"c5"_s, u"get_entity"_s, uR"({"name":"kell"})"_s}})));
    server.enqueue(CannedReply::json(test::chatReply(u"Added Kell to the Sailors."_s, 5, 5)));

    const QByteArray before = test::projectBytes(*workspace->project());
    ActModeSession session(*workspace, current(), u"Add a sailor named Kell"_s);
    QStringList notes;
    QObject::connect(&session, &ActModeSession::changeApplied,
                     [&notes](const QString& note) { notes.append(note); });
    const AiAgentResult result = converse(session, u"Add a sailor named Kell"_s);
    // Closes the session's macro; the undo checks below depend on it.
    session.finish();

    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.answer, u"Added Kell to the Sailors."_s);
    EXPECT_EQ(result.steps.size(), 5);
    EXPECT_EQ(toolResultSent(u"c1"_s), u"No codex entities match \"Kell\"."_s);
    EXPECT_EQ(toolResultSent(u"c2"_s), u"Created entity 'Kell' (sailors) with 0 field(s)."_s);
    EXPECT_EQ(toolResultSent(u"c4"_s), u"No entity named 'Nobody' exists."_s);
    EXPECT_EQ(toolResultSent(u"c5"_s), u"Kell (Sailors)\nship: Gull"_s)
        << "later reads see the writes through the rebuilt snapshot";
    ASSERT_EQ(notes.size(), 2) << "only successful writes become change notes";
    EXPECT_EQ(notes[1], u"Set Kell's 'Ship' to \"Gull\"."_s);

    const QJsonObject first = server.requests().front().json();
    EXPECT_EQ(first.value(u"tools"_s).toArray().size(), 13);
    EXPECT_DOUBLE_EQ(first.value(u"temperature"_s).toDouble(), 0.7);
    EXPECT_EQ(first.value(u"messages"_s).toArray()[0].toObject().value(u"content"_s).toString(),
              actModeSystemPrompt());

    core::UndoStack& undo = workspace->undoStack();
    EXPECT_FALSE(undo.isInMacro());
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), u"Assistant: Add a sailor named Kell"_s);
    EXPECT_NE(test::projectBytes(*workspace->project()), before);
    // A single undo must restore the exact bytes, which covers the new entity and its field
    // together.
    undo.undo();
    EXPECT_EQ(test::projectBytes(*workspace->project()), before);
}

// The switch happens after the session starts but before the model asks for a write. The
// conversation still ends normally, because the refusal goes back as an ordinary tool result, and
// neither project changes.
TEST_F(ActModeSessionTest, NoWriteReachesAProjectThatIsNoLongerOpen)
{
    server.enqueue(CannedReply::json(test::toolCallReply(
        {{u"c1"_s, u"create_category"_s, uR"({"name":"Ships"})"_s}})));
    server.enqueue(CannedReply::json(test::chatReply(u"Stopped."_s)));

    const QByteArray before = test::projectBytes(*workspace->project());
    ActModeSession session(*workspace, current(), u"Add ships"_s);
    Workspace other;
    open = &other; // another project was opened while the request ran
    const AiAgentResult result = converse(session, u"Add ships"_s);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(toolResultSent(u"c1"_s), ActModeSession::closedProjectMessage());
    EXPECT_EQ(test::projectBytes(*workspace->project()), before);
    EXPECT_EQ(other.project()->taxonomy().categories().size(), 0u);
    EXPECT_EQ(other.undoStack().count(), 0);
}

TEST_F(ActModeSessionTest, KnowsWhetherItsWorkspaceIsStillOpen)
{
    struct Case
    {
        const char* name;
        std::function<void(ActModeSessionTest&, Workspace& other)> change;
        bool open;
    };
    const std::vector<Case> cases = {
        {"unchanged", [](ActModeSessionTest&, Workspace&) {}, true},
        {"closed", [](ActModeSessionTest& t, Workspace&) { t.open = nullptr; }, false},
        {"another one opened", [](ActModeSessionTest& t, Workspace& other) { t.open = &other; },
         false},
        {"history reset by a reload",
         [](ActModeSessionTest& t, Workspace&) { t.workspace->undoStack().reset(); }, false},
    };
    // The workspace is shared by the cases, so each pass points back to it first and clears its
    // history last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open = workspace.get();
        Workspace other;
        {
            ActModeSession session(*workspace, current(), u"x"_s);
            c.change(*this, other);
            EXPECT_EQ(session.isStartedWorkspaceOpen(), c.open);
            const QString text = session.runWriteCall(
                {u"c"_s, u"create_category"_s, uR"({"name":"Ships"})"_s});
            // Compares both ways: the refusal must appear when the workspace is gone and must not
            // appear while it is open.
            EXPECT_EQ(text == ActModeSession::closedProjectMessage(), !c.open);
        }
        // A session never touches a workspace that is no longer the open one, its macro
        // included; an open one gets its macro closed.
        if (c.open) {
            EXPECT_FALSE(workspace->undoStack().isInMacro());
            EXPECT_EQ(workspace->undoStack().count(), 1);
        }
        workspace->undoStack().reset();
    }
}

} // namespace
} // namespace ks::app
