/*
 * Checks the translation between the program's AI types and the chat completions JSON, in both
 * directions and without a network. Requests are built to text and compared either whole or by
 * parsed member. Replies go through parseChatResponse, which yields text, tool calls or an error,
 * and token counts through parseUsage. The last test covers adding usage up and comparing it with
 * a budget.
 */
#include "app/ai/chatcompletions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

// Parsing the built text back lets a test look at single members without depending on the rest of
// the output.
QJsonObject bodyOf(const AiRequest& request)
{
    return QJsonDocument::fromJson(buildChatRequestJson(request).toUtf8()).object();
}

TEST(ChatRequestJsonTest, WritesTheWholeRequestCompactWithSortedKeys)
{
    AiRequest request;
    request.model = u"m1"_s;
    request.temperature = 0.25;
    request.maxTokens = 5;
    // The three messages cover the three shapes: plain text, an assistant turn that only calls a
    // tool, and the tool's answer, tied to that call by the id "c1".
    request.messages = {
        {u"system"_s, u"Be brief."_s, {}, {}},
        {u"assistant"_s, {}, {}, {{u"c1"_s, u"get_entity"_s, uR"({"name":"Mara"})"_s}}},
        makeToolMessage(u"c1"_s, u"Mara, of the People"_s),
    };
    request.tools = {{u"get_entity"_s, u"Look up."_s, uR"({"type":"object"})"_s}};

    // The arguments of a tool call travel as a JSON string, so their quotes are escaped, while a
    // tool's parameters are embedded as a real object. An assistant message without text still has
    // an empty content member, and tool_call_id appears only on the tool's answer.
    EXPECT_EQ(
        buildChatRequestJson(request),
        uR"({"max_tokens":5,"messages":[{"content":"Be brief.","role":"system"},)"
        uR"({"content":"","role":"assistant","tool_calls":[{"function":{"arguments":)"
        uR"("{\"name\":\"Mara\"}","name":"get_entity"},"id":"c1","type":"function"}]},)"
        uR"({"content":"Mara, of the People","role":"tool","tool_call_id":"c1"}],"model":"m1",)"
        uR"("temperature":0.25,"tools":[{"function":{"description":"Look up.","name":)"
        uR"("get_entity","parameters":{"type":"object"}},"type":"function"}]})"_s);
}

TEST(ChatRequestJsonTest, OptionalMembersAppearOnlyWhenSet)
{
    struct Case
    {
        const char* name;
        int maxTokens;
        std::vector<AiToolDefinition> tools;
        bool hasMaxTokens;
        bool hasTools;
    };
    // Zero and negative limits both mean that no limit is sent; 1 is the smallest value that is
    // written.
    const std::vector<Case> cases = {
        {"no limit, no tools", 0, {}, false, false},
        {"negative limit", -3, {}, false, false},
        {"limit of one", 1, {}, true, false},
        {"one tool", 0, {{u"t"_s, u"d"_s, u"{}"_s}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiRequest request;
        request.maxTokens = c.maxTokens;
        request.tools = c.tools;
        const QJsonObject body = bodyOf(request);
        EXPECT_EQ(body.contains(u"max_tokens"_s), c.hasMaxTokens);
        // A missing member reads as 0, which would not match the -3 of the negative case, so the
        // value is compared only where one is expected.
        if (c.hasMaxTokens) {
            EXPECT_EQ(body.value(u"max_tokens"_s).toInt(), c.maxTokens);
        }
        EXPECT_EQ(body.contains(u"tools"_s), c.hasTools);
        EXPECT_EQ(body.value(u"model"_s), QJsonValue(u""_s)) << "an empty model is sent empty";
        EXPECT_DOUBLE_EQ(body.value(u"temperature"_s).toDouble(), 0.7);
    }
}

TEST(ChatRequestJsonTest, ToolSchemaThatIsNoObjectIsSentAsEmptyObject)
{
    // The inputs cover text that does not parse, an array, empty text and a bare number.
    for (const QString& schema : {u"not json"_s, u"[1,2]"_s, u""_s, u"42"_s}) {
        SCOPED_TRACE(schema.toStdString());
        AiRequest request;
        request.tools = {{u"t"_s, u"d"_s, schema}};
        const QJsonValue parameters = bodyOf(request)
                                          .value(u"tools"_s)
                                          .toArray()
                                          .first()
                                          .toObject()
                                          .value(u"function"_s)
                                          .toObject()
                                          .value(u"parameters"_s);
        // This check has to accompany the next one: toObject() gives an empty object for a missing
        // or wrongly typed value too, so emptiness alone would prove nothing.
        EXPECT_TRUE(parameters.isObject());
        EXPECT_TRUE(parameters.toObject().isEmpty());
    }
}

TEST(ChatResponseTest, ReadsRepliesAndJudgesErrors)
{
    struct Case
    {
        const char* name;
        QString body;
        bool ok;
        QString text;
        QString error;
        int toolCalls;
    };
    // An error member counts only when it says something: null, {} and "" are passed over and the
    // choice is used, while a filled error wins even when a choice is present. A missing or
    // mistyped choices member is a failure, yet a first choice without a message is a success with
    // empty text.
    const std::vector<Case> cases = {
        {"not json", u"<html>502</html>"_s, false, {}, u"Malformed response from the model."_s,
         0},
        {"empty body", u""_s, false, {}, u"Malformed response from the model."_s, 0},
        {"top level array", u"[]"_s, false, {}, u"Malformed response from the model."_s, 0},
        {"empty object", u"{}"_s, false, {}, u"The model returned no choices."_s, 0},
        {"choices not an array", uR"({"choices":{}})"_s, false, {},
         u"The model returned no choices."_s, 0},
        {"error string", uR"({"error":"Rate limited"})"_s, false, {}, u"Rate limited"_s, 0},
        {"error object with message",
         uR"({"error":{"message":"Invalid key"},"choices":[{"message":{"content":"x"}}]})"_s,
         false, {}, u"Invalid key"_s, 0},
        {"error object without message", uR"({"error":{"code":401}})"_s, false, {},
         u"The model returned an error."_s, 0},
        {"null error and a choice",
         uR"({"error":null,"choices":[{"message":{"content":"Hi"}}]})"_s, true, u"Hi"_s, {},
         0},
        {"empty error object and a choice",
         uR"({"error":{},"choices":[{"message":{"content":"Hi"}}]})"_s, true, u"Hi"_s, {}, 0},
        {"empty error string and a choice",
         uR"({"error":"","choices":[{"message":{"content":"Hi"}}]})"_s, true, u"Hi"_s, {}, 0},
        {"only the first choice counts",
         uR"({"choices":[{"message":{"content":"one"}},{"message":{"content":"two"}}]})"_s,
         true, u"one"_s, {}, 0},
        {"non-string content", uR"({"choices":[{"message":{"content":7}}]})"_s, true, {}, {},
         0},
        {"choice without message", uR"({"choices":[{}]})"_s, true, {}, {}, 0},
        {"tool call with empty fields still counts",
         uR"({"choices":[{"message":{"tool_calls":[{}]}}]})"_s, true, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AiResponse response = parseChatResponse(c.body);
        EXPECT_EQ(response.ok, c.ok);
        EXPECT_EQ(response.text, c.text);
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(int(response.toolCalls.size()), c.toolCalls);
        // A failed reply must leave the usage at its zero defaults, so adding it to a running
        // total changes nothing.
        if (!c.ok) {
            EXPECT_EQ(response.usage, AiUsage{});
        }
    }
}

TEST(ChatResponseTest, ToolCallsKeepOrderAndRawArguments)
{
    // The first call gives its arguments as a string and the second as an object, and the second
    // also lacks a type member. Both must still appear, in the order sent.
    const QString body = uR"({"choices":[{"message":{"content":null,"tool_calls":[
        {"id":"a","type":"function",
         "function":{"name":"search_codex","arguments":"{\"query\": \"x\"}"}},
        {"id":"b","function":{"name":"get_entity","arguments":{"name":"y"}}}]}}],
        "usage":{"prompt_tokens":3,"completion_tokens":4,"total_tokens":7}})"_s;
    const AiResponse response = parseChatResponse(body);
    ASSERT_TRUE(response.ok);
    EXPECT_TRUE(response.text.isEmpty());
    // The space after the colon in the first arguments survives, which shows the string is passed
    // on as received and not parsed and written again.
    const std::vector<AiToolCall> expected = {
        {u"a"_s, u"search_codex"_s, uR"({"query": "x"})"_s},
        {u"b"_s, u"get_entity"_s, {}}, // arguments that are not a string read as empty
    };
    EXPECT_EQ(response.toolCalls, expected);
    EXPECT_EQ(response.usage, (AiUsage{3, 4, 7}));
}

TEST(ChatUsageTest, ReadsOnlyWholeNumbersInRange)
{
    struct Case
    {
        const char* name;
        QString body;
        AiUsage expected;
    };
    // 3000000000 is above the largest 32-bit int, 2147483647, and reads as 0 instead of wrapping
    // or being clamped. Each bad member falls to 0 by itself, and a body that cannot be read gives
    // all zeros.
    const std::vector<Case> cases = {
        {"no usage", uR"({"choices":[]})"_s, {}},
        {"not json", u"oops"_s, {}},
        {"all three", uR"({"usage":{"prompt_tokens":1,"completion_tokens":2,"total_tokens":3}})"_s,
         {1, 2, 3}},
        {"fraction, text and overflow read 0",
         uR"({"usage":{"prompt_tokens":1.5,"completion_tokens":"2","total_tokens":3000000000}})"_s,
         {0, 0, 0}},
        {"usage not an object", uR"({"usage":[1,2,3]})"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseUsage(c.body), c.expected);
    }
}

TEST(ChatUsageTest, SumSaturatesAndBudgetIsReachedAtItsValue)
{
    constexpr int max = std::numeric_limits<int>::max();
    // The total starts 647 below the maximum, so adding 1000 would pass it by 353 and must stop at
    // the maximum. The other two counts add normally, to 15 and 25, and the total is not
    // recomputed from them.
    AiUsage usage{10, 20, max - 647};
    usage += AiUsage{5, 5, 1000};
    EXPECT_EQ(usage, (AiUsage{15, 25, max}));
    usage.reset();
    EXPECT_EQ(usage, AiUsage{});

    struct Case
    {
        int total;
        int budget;
        bool reached;
    };
    // The budget is reached at equality, so 100 of 100 counts and 99 of 100 does not. A budget of
    // zero or below means no limit: even the largest total does not reach 0.
    for (const Case& c : std::vector<Case>{
             {100, 100, true}, {99, 100, false}, {101, 100, true}, {max, 0, false},
             {5, -1, false}, {1, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.total << " of " << c.budget);
        EXPECT_EQ(budgetReached(AiUsage{0, 0, c.total}, c.budget), c.reached);
    }
}

} // namespace
} // namespace ks::app
