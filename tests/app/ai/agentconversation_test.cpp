/*
 * Runs the tool-calling conversation against canned model replies and checks both the result and
 * what was sent. The ToolConversationTest cases call runToolConversation with a scripted provider
 * that hands out listed responses and records each request, so the loop can be followed without a
 * network. The AskWorldAgentTest cases go through askWorldAgent and a local fake server instead.
 * There the replies have to be queued before the call, and the recorded requests are read once it
 * has finished.
 */
#include "app/ai/agentconversation.h"

#include "app/ai/aisettings.h"
#include "app/ai/worldsnapshot.h"
#include "aitestsupport.h"
#include "fakeaiserver.h"

#include <QJsonArray>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::answer;
using test::callTools;

// Compared word for word with the answer of a run that used up its steps. Such a run has ok set
// and an empty error, so callers see this text as an ordinary answer.
const QString stepLimitNote = u"I gathered information but ran out of tool steps before "
                              "finishing. Please narrow the question."_s;

AiToolCall call(const QString& id, const QString& name = u"echo"_s,
                const QString& arguments = u"{}"_s)
{
    return {id, name, arguments};
}

TEST(ToolConversationTest, LoopEndsByAnswerFailureOrStepLimit)
{
    struct Case
    {
        const char* name;
        std::vector<AiResponse> script;
        // Limits the requests to the model, not the tool calls. With 0 nothing is sent at all and
        // the scripted answer stays unused.
        int maxSteps;
        bool ok;
        QString answer;
        QString error;
        // One entry per tool call in the form name(arguments), in the order of the calls and
        // across all requests.
        QStringList steps;
        int requests;
        // Sum over all replies of the run. When the third request fails, the two earlier replies
        // still count 1 + 1 = 2, and their two steps stay in the result.
        int totalTokens;
    };
    // In the limit case the first five replies hold one call each and the sixth holds two, so six
    // requests give seven steps. The calls of the last permitted reply are still run, and the
    // seventh reply, "too late", is never asked for.
    const std::vector<Case> cases = {
        {"no steps allowed", {answer(u"never"_s)}, 0, true, stepLimitNote, {}, {}, 0, 0},
        {"answer at once", {answer(u"Done."_s, 5)}, 6, true, u"Done."_s, {}, {}, 1, 5},
        {"empty answer without tools ends it", {answer({}, 1)}, 6, true, {}, {}, {}, 1, 1},
        {"two tools in one step, then an answer",
         {callTools({call(u"a"_s, u"echo"_s, u"{\"x\":1}"_s), call(u"b"_s)}, 2),
          answer(u"ok"_s, 3)},
         6, true, u"ok"_s, {}, {u"echo({\"x\":1})"_s, u"echo({})"_s}, 2, 5},
        {"third request fails",
         {callTools({call(u"1"_s)}, 1), callTools({call(u"2"_s)}, 1),
          AiResponse::failure(u"The model returned no choices."_s)},
         6, false, {}, u"The model returned no choices."_s, {u"echo({})"_s, u"echo({})"_s}, 3,
         2},
        {"keeps calling tools until the limit",
         {callTools({call(u"1"_s)}), callTools({call(u"2"_s)}), callTools({call(u"3"_s)}),
          callTools({call(u"4"_s)}), callTools({call(u"5"_s)}),
          callTools({call(u"6"_s), call(u"7"_s)}), answer(u"too late"_s)},
         6, true, stepLimitNote, {},
         QStringList(7, u"echo({})"_s), 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedProvider provider(c.script);
        QStringList executed;
        const AiAgentResult result = runToolConversation(
            provider, {{u"echo"_s, u"Echo."_s, u"{}"_s}},
            [&](const AiToolCall& toolCall) {
                executed.append(toolCall.id);
                return u"result of "_s + toolCall.id;
            },
            u"system"_s, u"question"_s, c.maxSteps);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.answer, c.answer);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.steps, c.steps);
        // Ties the reported steps to calls that really reached the callback, so a step cannot be
        // listed without having been run.
        EXPECT_EQ(executed.size(), c.steps.size());
        EXPECT_EQ(int(provider.requests.size()), c.requests);
        EXPECT_EQ(result.usage.totalTokens, c.totalTokens);
    }
}

TEST(ToolConversationTest, ReplaysCallsAndResultsToTheModel)
{
    test::ScriptedProvider provider(
        {callTools({call(u"a"_s, u"first"_s), call(u"b"_s, u"second"_s)}), answer(u"fin"_s)});
    const std::vector<AiToolDefinition> tools = {{u"first"_s, {}, u"{}"_s},
                                                 {u"second"_s, {}, u"{}"_s}};
    runToolConversation(
        provider, tools, [](const AiToolCall& c) { return c.name.toUpper(); }, u"sys"_s,
        u"user text"_s, 6);
    ASSERT_EQ(provider.requests.size(), 2u);
    const AiRequest& first = provider.requests[0];
    // The loop itself names no model. In the askWorldAgent test below, the model from the settings
    // does appear in the JSON that is sent.
    EXPECT_TRUE(first.model.isEmpty());
    EXPECT_DOUBLE_EQ(first.temperature, 0.7);
    EXPECT_EQ(first.maxTokens, 0);
    EXPECT_EQ(first.tools, tools);
    ASSERT_EQ(first.messages.size(), 2u);
    EXPECT_EQ(first.messages[0], (AiMessage{u"system"_s, u"sys"_s, {}, {}}));
    EXPECT_EQ(first.messages[1], (AiMessage{u"user"_s, u"user text"_s, {}, {}}));

    const std::vector<AiMessage>& second = provider.requests[1].messages;
    // The whole transcript is sent again: system, user, the assistant turn with its two calls,
    // then one tool message per call, which makes five.
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[2].role, u"assistant"_s);
    EXPECT_EQ(second[2].toolCalls.size(), 2u);
    // A result is matched to its call by id, not by tool name. The callback upper-cases the name,
    // so "first" under id "a" must come back as "FIRST" under "a".
    EXPECT_EQ(second[3], makeToolMessage(u"a"_s, u"FIRST"_s));
    EXPECT_EQ(second[4], makeToolMessage(u"b"_s, u"SECOND"_s));
}

TEST(ToolConversationTest, UsageSaturates)
{
    constexpr int max = std::numeric_limits<int>::max();
    // The plain sum would be 90 above the largest int, and signed overflow is undefined behaviour,
    // so the total has to stop at the maximum. The second reply is empty and calls no tool, which
    // ends the loop.
    test::ScriptedProvider provider({callTools({call(u"a"_s)}, max - 10), answer({}, 100)});
    const AiAgentResult result = runToolConversation(
        provider, {}, [](const AiToolCall&) { return QString(); }, {}, {}, 6);
    EXPECT_EQ(result.usage.totalTokens, max);
}

TEST(AskWorldAgentTest, AnswersFromTheSnapshotThroughTheLocalPeer)
{
    test::FakeAiServer server;
    ASSERT_TRUE(server.isListening());
    server.enqueue(test::CannedReply::json(test::toolCallReply(
        {{u"call_1"_s, u"search_codex"_s, uR"({"query":"lir"})"_s},
         {u"call_2"_s, u"get_entity"_s, uR"({"name":"Port Lir"})"_s}},
        7)));
    server.enqueue(test::CannedReply::json(test::chatReply(u"Port Lir is misty."_s, 10, 4)));

    WorldSnapshot snapshot;
    snapshot.entities = {{u"Port Lir"_s, u"Places"_s, {{u"climate"_s, u"Misty"_s}}}};
    snapshot.categories = {u"Places"_s};
    AiSettings settings;
    settings.endpoint = server.url();
    settings.model = u"agent-model"_s;
    settings.temperature = 1.5; // the agent keeps a new request's temperature

    // The lambda captures settings and snapshot by value, so the worker thread reads its own
    // copies and not the locals of the test.
    QFuture<AiAgentResult> future = QtConcurrent::run([settings, snapshot] {
        return askWorldAgent(settings, snapshot, u"What is Port Lir like?"_s, 6);
    });
    ASSERT_TRUE(test::waitFor(future));
    const AiAgentResult result = future.result();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.answer, u"Port Lir is misty."_s);
    EXPECT_EQ(result.steps, (QStringList{uR"(search_codex({"query":"lir"}))"_s,
                                         uR"(get_entity({"name":"Port Lir"}))"_s}));
    // The first reply adds 7 to the total alone; the second brings 10 and 4, which also add 14 to
    // the total: 7 + 14 = 21.
    EXPECT_EQ(result.usage, (AiUsage{10, 4, 21}));

    const std::vector<test::RecordedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    const QJsonObject first = sent[0].json();
    EXPECT_EQ(first.value(u"model"_s).toString(), u"agent-model"_s);
    EXPECT_DOUBLE_EQ(first.value(u"temperature"_s).toDouble(), 0.7);
    EXPECT_EQ(first.value(u"tools"_s).toArray().size(), 3);
    const QJsonArray messages = sent[1].json().value(u"messages"_s).toArray();
    ASSERT_EQ(messages.size(), 5);
    // Index 3 is the first tool result, after system, user and assistant. The search for "lir"
    // finds the entity although the case differs.
    EXPECT_EQ(messages[3].toObject().value(u"content"_s).toString(), u"- Port Lir (Places)"_s);
    EXPECT_EQ(messages[4].toObject().value(u"tool_call_id"_s).toString(), u"call_2"_s);
    EXPECT_EQ(messages[4].toObject().value(u"content"_s).toString(),
              u"Port Lir (Places)\nclimate: Misty"_s);
}

TEST(AskWorldAgentTest, ServiceErrorEndsTheConversation)
{
    test::FakeAiServer server;
    server.enqueue(test::CannedReply::json(R"({"error":{"message":"model overloaded"}})", 503));
    AiSettings settings;
    settings.endpoint = server.url();
    settings.model = u"m"_s;
    const AiAgentResult result = askWorldAgent(settings, {}, u"Who rules?"_s, 6);
    EXPECT_FALSE(result.ok);
    // The message inside the JSON body becomes the error, without the 503 status.
    EXPECT_EQ(result.error, u"model overloaded"_s);
    EXPECT_TRUE(result.answer.isEmpty());
}

} // namespace
} // namespace ks::app
