/*
 * Checks two ways of running prompt commands through a provider: one command over many documents,
 * and many commands over one text. A batch carries on after a failed document, while a chain stops
 * at the first failed step because the next step needs its output. Scripted providers supply fixed
 * answers and record the requests; the last test sends a chain over HTTP to a local server.
 */
#include "app/ai/batchcommands.h"

#include "app/ai/promptcommands.h"
#include "aitestsupport.h"
#include "fakeaiserver.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using test::answer;

TEST(BatchCommandTest, EveryDocumentGetsItsRequestAndResult)
{
    // The failure sits in the middle, so both the result before it and the one after it can be
    // checked.
    test::ScriptedProvider provider(
        {answer(u"one"_s, 3), AiResponse::failure(u"Rate limited"_s), answer(u"three"_s, 4)});
    const PromptCommand command{u"Tighten"_s, u"Cut it."_s};
    const std::vector<BatchDocument> documents = {
        {u"id-1"_s, u"A"_s, u"text a"_s}, {u"id-2"_s, u"B"_s, u"text b"_s},
        {u"id-3"_s, u"C"_s, u"text c"_s}};
    const std::vector<BatchResult> results = runBatchCommand(provider, command, documents);
    ASSERT_EQ(results.size(), 3u);
    ASSERT_EQ(provider.requests.size(), 3u) << "a failure does not stop the batch";
    // The third request carries the third document's text, so the failure did not shift documents
    // against requests.
    EXPECT_EQ(provider.requests[2].messages.back().content,
              u"Instruction: Cut it.\n\nText:\ntext c"_s);
    EXPECT_DOUBLE_EQ(provider.requests[2].temperature, 0.7);

    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[0].text, u"one"_s);
    EXPECT_EQ(results[0].usage.totalTokens, 3);
    EXPECT_FALSE(results[1].ok);
    // A failed result still names its document, which lets a caller tell which one went wrong.
    EXPECT_EQ(results[1].documentId, u"id-2"_s);
    EXPECT_EQ(results[1].title, u"B"_s);
    EXPECT_TRUE(results[1].text.isEmpty());
    EXPECT_EQ(results[1].error, u"Rate limited"_s);
    EXPECT_EQ(results[2].text, u"three"_s);
    EXPECT_TRUE(results[2].error.isEmpty());

    // An empty script answers any request with a failure, and the recorded list would show that a
    // request was made.
    test::ScriptedProvider idle({});
    EXPECT_TRUE(runBatchCommand(idle, command, {}).empty());
    EXPECT_TRUE(idle.requests.empty());
}

TEST(CommandChainTest, EachStepRewritesThePreviousOutput)
{
    const std::vector<PromptCommand> three = {
        {u"1"_s, u"First."_s}, {u"2"_s, u"Second."_s}, {u"3"_s, u"Third."_s}};
    struct Case
    {
        const char* name;
        std::vector<PromptCommand> commands;
        std::vector<AiResponse> script;
        bool ok;
        QString text;
        std::vector<QString> outputs;
        QString error;
        int requests;
        int tokens;
    };
    // In the failing case the first step costs 5 tokens and the failure adds none, so the total is
    // 5. Two requests are made, the answer "never" stays unused, and the final text is empty while
    // stepOutputs keeps "a".
    const std::vector<Case> cases = {
        {"no commands", {}, {}, true, u"input"_s, {}, {}, 0, 0},
        {"one command", {three[0]}, {answer(u"out"_s, 2)}, true, u"out"_s, {u"out"_s}, {}, 1,
         2},
        {"all three", three, {answer(u"a"_s, 1), answer(u"b"_s, 1), answer(u"c"_s, 1)}, true,
         u"c"_s, {u"a"_s, u"b"_s, u"c"_s}, {}, 3, 3},
        {"second fails", three,
         {answer(u"a"_s, 5), AiResponse::failure(u"boom"_s), answer(u"never"_s)}, false, {},
         {u"a"_s}, u"boom"_s, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedProvider provider(c.script);
        const ChainResult result = runCommandChain(provider, c.commands, u"input"_s);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.stepOutputs, c.outputs);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(int(provider.requests.size()), c.requests);
        EXPECT_EQ(result.usage.totalTokens, c.tokens);
        // Cases with two or more requests all script "a" as the first answer, so the second
        // request must contain "a" and not the original "input".
        if (provider.requests.size() >= 2) {
            EXPECT_EQ(provider.requests[1].messages.back().content,
                      u"Instruction: Second.\n\nText:\na"_s);
        }
    }
}

TEST(CommandChainTest, RunsAgainstTheLocalPeer)
{
    test::FakeAiServer server;
    server.enqueue(test::CannedReply::json(test::chatReply(u"shorter"_s, 2, 1)));
    server.enqueue(test::CannedReply::json(test::chatReply(u"SHORTER"_s, 2, 1)));
    AiSettings settings;
    settings.endpoint = server.url();
    settings.model = u"m"_s;
    // Differs from 0.7 on purpose of the check below: the request must carry the command's
    // temperature, not the one from the settings.
    settings.temperature = 0.1;
    HttpAiProvider provider(settings);
    const ChainResult result = runCommandChain(
        provider, {{u"Cut"_s, u"Shorten."_s}, {u"Shout"_s, u"Upper-case."_s}}, u"long text"_s);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.text, u"SHORTER"_s);
    // Each reply reports 2 prompt and 1 completion tokens, 3 together, so two steps add up to 4, 2
    // and 6.
    EXPECT_EQ(result.usage, (AiUsage{4, 2, 6}));
    const std::vector<test::RecordedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_DOUBLE_EQ(sent[1].json().value(u"temperature"_s).toDouble(), 0.7);
    // The text after the instruction is the first reply, "shorter", which shows the chaining also
    // holds over HTTP.
    EXPECT_EQ(sent[1].json().value(u"messages"_s).toArray().last().toObject().value(
                  u"content"_s),
              QJsonValue(u"Instruction: Upper-case.\n\nText:\nshorter"_s));
}

} // namespace
} // namespace ks::app
