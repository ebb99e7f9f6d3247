/*
 * Pins down, as literal text, how an MCP server answers single JSON-RPC lines, and what JSON the
 * schema builders write. A request line goes through handleLine to a registered tool or a built-in
 * method, and the reply is compared as a string, so member order, spacing and escaping count as
 * much as the values. The fixture's server is already initialized and has two tools and a hook,
 * which leave their traces in fixture members for a test to read afterwards. Tests that depend on
 * the state before initialize, or on an exact tool list, build a server of their own.
 */
#include "mcp/server/schema.h"
#include "mcp/server/server.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

// Each test gets a fresh fixture, so tools registered or names recorded in one test do not reach
// the next. The echo tool and the hook hold a pointer to the fixture and write into its members.
class McpServerTest : public testing::Test
{
protected:
    McpServerTest() : server("kestrine", "0.1.2", "Be nice.")
    {
        // The text comes from "say" alone: an absent or non-string "say" gives an empty text and
        // still a success. The whole argument object is kept so that a test can check what the
        // server passed on.
        server.registerTool({"echo", "Echoes.", mcpEmptyObjectSchema()},
                            [this](const QJsonObject& arguments) {
                                lastArguments = arguments;
                                return McpToolResult{true, arguments.value("say").toString()};
                            });
        // A tool that returns false still produces a JSON-RPC result, marked with "isError"; the
        // "error" member is kept for requests the server itself refuses.
        server.registerTool({"fail", "Fails.", mcpEmptyObjectSchema()},
                            [](const QJsonObject&) { return McpToolResult{false, "No."}; });
        // Records the names in call order, so the list shows both whether a tool call got as far
        // as the hook and how many did.
        server.setBeforeToolCall([this](const QString& name) { hooked << name; });
        // Must be sent before any test body runs: without it every tools/call would be answered
        // with error -32002 instead of reaching a tool.
        server.handleLine(R"({"id":0,"method":"initialize"})");
    }

    QString reply(const QString& line) { return server.handleLine(line).value_or("<none>"); }

    McpServer server;
    QJsonObject lastArguments;
    QStringList hooked;
};

TEST_F(McpServerTest, RepliesLineByLine)
{
    struct Case
    {
        const char* name;
        const char* line;
        const char* reply;
    };
    // The cases also fix the order of the checks: a missing method is reported before the id is
    // used (id 5 comes back as null), and an unknown method before unreadable params ("pong" with
    // 42 gives -32601, not -32602). The 70-digit text is shown as its opening quote and 59 digits,
    // then an ellipsis where the rest and the closing quote would be.
    const std::vector<Case> cases = {
        {"blank line", "   ", "<none>"},
        {"notification", R"({"method":"ping"})", "<none>"},
        {"ping without jsonrpc", R"({"id":1,"method":"ping"})",
         R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {"null id is a request", R"({"id":null,"method":"ping"})",
         R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {"string id", R"({"id":"a-1","method":"ping"})",
         R"({"id":"a-1","jsonrpc":"2.0","result":{}})"},
        {"array", "[1,2]",
         R"({"error":{"code":-32700,"message":"A JSON-RPC message must be a JSON object."},"id":null,"jsonrpc":"2.0"})"},
        {"no method, id ignored", R"({"id":5})",
         R"({"error":{"code":-32700,"message":"A JSON-RPC request must carry a string \"method\"."},"id":null,"jsonrpc":"2.0"})"},
        {"empty method", R"({"id":5,"method":""})",
         R"({"error":{"code":-32700,"message":"A JSON-RPC request must carry a string \"method\"."},"id":null,"jsonrpc":"2.0"})"},
        {"numeric method", R"({"id":5,"method":3})",
         R"({"error":{"code":-32700,"message":"A JSON-RPC request must carry a string \"method\"."},"id":null,"jsonrpc":"2.0"})"},
        {"neither id nor method", R"({})",
         R"({"error":{"code":-32700,"message":"A JSON-RPC request must carry a string \"method\"."},"id":null,"jsonrpc":"2.0"})"},
        {"method is case-sensitive", R"({"id":2,"method":"Ping"})",
         R"({"error":{"code":-32601,"message":"Unknown method: Ping"},"id":2,"jsonrpc":"2.0"})"},
        {"unknown tool", R"({"id":3,"method":"tools/call","params":{"name":"nope"}})",
         R"({"error":{"code":-32602,"message":"Unknown tool: nope"},"id":3,"jsonrpc":"2.0"})"},
        {"tool without name", R"({"id":3,"method":"tools/call"})",
         R"({"error":{"code":-32602,"message":"Unknown tool: "},"id":3,"jsonrpc":"2.0"})"},
        // Params that no method can read are named, never taken for a call without a tool.
        {"tool call with a number as params", R"({"id":6,"method":"tools/call","params":42})",
         R"({"error":{"code":-32602,"message":"Invalid params: tools/call takes \"params\" as an object naming the tool, {\"name\": …, \"arguments\": {…}}; this request sent the number 42."},"id":6,"jsonrpc":"2.0"})"},
        {"tool call with a text as params",
         R"({"id":6,"method":"tools/call","params":"echo"})",
         R"({"error":{"code":-32602,"message":"Invalid params: tools/call takes \"params\" as an object naming the tool, {\"name\": …, \"arguments\": {…}}; this request sent the text \"echo\"."},"id":6,"jsonrpc":"2.0"})"},
        {"tool call with an array as params",
         R"({"id":6,"method":"tools/call","params":["echo"]})",
         R"({"error":{"code":-32602,"message":"Invalid params: tools/call takes \"params\" as an object naming the tool, {\"name\": …, \"arguments\": {…}}; this request sent an array […]."},"id":6,"jsonrpc":"2.0"})"},
        {"ping with a boolean as params", R"({"id":7,"method":"ping","params":true})",
         R"({"error":{"code":-32602,"message":"Invalid params: \"params\" must be an object; this request sent the boolean true."},"id":7,"jsonrpc":"2.0"})"},
        {"a long text as params is shown cut",
         R"({"id":8,"method":"tools/list","params":"0123456789012345678901234567890123456789012345678901234567890123456789"})",
         R"({"error":{"code":-32602,"message":"Invalid params: \"params\" must be an object; this request sent the text \"01234567890123456789012345678901234567890123456789012345678…."},"id":8,"jsonrpc":"2.0"})"},
        {"null params are no params", R"({"id":9,"method":"ping","params":null})",
         R"({"id":9,"jsonrpc":"2.0","result":{}})"},
        {"an unknown method is named first", R"({"id":10,"method":"pong","params":42})",
         R"({"error":{"code":-32601,"message":"Unknown method: pong"},"id":10,"jsonrpc":"2.0"})"},
        {"failing tool", R"({"id":4,"method":"tools/call","params":{"name":"fail"}})",
         R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"No.","type":"text"}],"isError":true}})"},
        {"succeeding tool",
         R"({"id":4,"method":"tools/call","params":{"name":"echo","arguments":{"say":"hi"}}})",
         R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"hi","type":"text"}]}})"},
    };
    // The cases share one server and none of them changes its tools, so their order does not
    // matter. A mismatch prints the case's name and the loop goes on.
    for (const auto& c : cases)
        EXPECT_EQ(reply(c.line), c.reply) << c.name;
}

// A tool's text is written into the reply line as the JSON classes write it, whatever it
// holds: every code unit, quotes and backslashes, control characters, surrogate pairs and
// surrogates without their other half, at the start, the end and between.
TEST_F(McpServerTest, ToolTextIsWrittenAsTheJsonClassesWriteIt)
{
    // Holds all 65536 UTF-16 units in ascending order. The surrogates in it are therefore unpaired
    // except where the high range meets the low one: 0xDBFF followed by 0xDC00 forms one valid
    // pair. The counter is an int because a 16-bit one would wrap at 0xFFFF and never end the
    // loop.
    QString everyUnit;
    for (int unit = 0; unit <= 0xFFFF; ++unit)
        everyUnit += QChar(char16_t(unit));
    const std::vector<std::pair<const char*, QString>> cases = {
        {"empty", QString()},
        {"plain", "Scene 1 (prose, 700 words)"},
        {"quotes, backslashes and slashes", R"(say "hi" \ C:\dir / \u0041)"},
        {"control characters", QString::fromUtf16(u"\u0001a\b\f\n\r\t\u001f\u007f")},
        {"beyond ASCII", QString::fromUtf16(u"caf\u00e9 \u201cq\u201d \U0001F600")},
        {"a high surrogate at the end", QString::fromUtf16(u"a\xD83D")},
        {"a low surrogate at the start", QString::fromUtf16(u"\xDE00b")},
        {"two high surrogates then a low", QString::fromUtf16(u"\xD83D\xD83D\xDE00")},
        {"every code unit in turn", everyUnit},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        for (const bool ok : {true, false}) {
            // Registering "say" again replaces the tool of the previous round, so one server
            // serves every combination. Text and flag are captured by value, which keeps the
            // handler independent of the loop variables.
            server.registerTool({"say", "Says.", mcpEmptyObjectSchema()},
                                [text, ok](const QJsonObject&) { return McpToolResult{ok, text}; });
            // The string id imitates the start of a result's content. As the id is written before
            // the result, code that looked for the place of the tool's text by searching the reply
            // could hit the id instead.
            for (const QJsonValue& id : {QJsonValue(9), QJsonValue(R"(x"content":[{"text":")")}) {
                QJsonObject result{{"content", QJsonArray{QJsonObject{{"type", "text"},
                                                                      {"text", text}}}}};
                // A successful result has no "isError" at all; writing it as false would not
                // match.
                if (!ok)
                    result.insert("isError", true);
                // The expected reply is serialized by QJsonDocument itself, so its escaping is the
                // reference and no escaped text has to be spelled out here.
                const QJsonObject expected{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
                const QJsonObject request{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
                                          {"params", QJsonObject{{"name", "say"}}}};
                // The request names only the tool. The tested text enters through the handler
                // alone, so any difference arises while the reply is written.
                EXPECT_EQ(reply(QJsonDocument(request).toJson(QJsonDocument::Compact)),
                          QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)));
            }
        }
    }
}

// An id is echoed as the request wrote it, a number digit for digit; an id of a type
// JSON-RPC does not allow is an invalid request, answered with a null id, and runs nothing,
// however much it looks like a reply's own members.
TEST_F(McpServerTest, IdsAreEchoedAsWrittenAndOnlyStringsNumbersAndNullAreTaken)
{
    const QString invalid =
        R"({"error":{"code":-32600,"message":"The \"id\" of a JSON-RPC request must be a )"
        R"(string, a number or null."},"id":null,"jsonrpc":"2.0"})";
    struct Case
    {
        const char* name;
        QString id;     // as written in the request
        QString echoed; // as it must come back; empty: the request is invalid
    };
    const std::vector<Case> cases = {
        {"an object holding the reply's own members", R"({"content":[{"text":""}]})", {}},
        {"an array", R"([1,"content"])", {}},
        {"true", "true", {}},
        {"an empty object", "{}", {}},
        {"an integer beyond a double's precision", "123456789012345678901234567890",
         "123456789012345678901234567890"},
        {"a negative integer beyond 64 bits", "-98765432109876543210987654321",
         "-98765432109876543210987654321"},
        {"a fraction with a trailing zero", "1.50", "1.50"},
        {"an exponent", "2E+3", "2E+3"},
        {"minus zero", "-0", "-0"},
        {"a string with escapes", R"("a\"b\u00e9")", R"("a\"bé")"},
        {"a string that looks like a reply", R"("\"content\":[{\"text\":\"")",
         R"("\"content\":[{\"text\":\"")"},
        {"null", "null", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two methods differ in their results, an empty object and a tool's content, so the id
        // is checked in front of both. Only tools/call could set off the hook if a bad id were let
        // through.
        for (const char* method : {"ping", "tools/call"}) {
            // An earlier round with a valid id leaves "echo" in the list, which would fail the
            // check that an invalid id runs nothing.
            hooked.clear();
            // The spaces around the id are deliberate: the reply must carry the id without them,
            // so its text has to be taken from the line exactly, not from colon to comma.
            const QString line = u"{\"jsonrpc\":\"2.0\",\"id\": "_s + c.id
                                 + u" ,\"method\":\""_s + QString::fromLatin1(method)
                                 + uR"(","params":{"name":"echo","arguments":{"say":"said"}}})"_s;
            const QString answer = reply(line);
            if (c.echoed.isEmpty()) {
                EXPECT_EQ(answer, invalid);
                EXPECT_TRUE(hooked.isEmpty());
                continue;
            }
            const QString result = QString::fromLatin1(method) == u"ping"_s
                                       ? u"{}"_s
                                       : uR"({"content":[{"text":"said","type":"text"}]})"_s;
            // Put together as text because a QJsonValue could not hold these ids as written, 1.50
            // or the 30-digit integer for instance.
            EXPECT_EQ(answer, u"{\"id\":"_s + c.echoed + uR"(,"jsonrpc":"2.0","result":)"_s
                                  + result + u'}');
        }
    }
    // The id member is the top-level one, the last of its name as the parser keeps it, also
    // when its name is written with escapes; ids inside the params are not it.
    EXPECT_EQ(reply(R"({"params":{"id":1},"id":2,"method":"ping"})"),
              R"({"id":2,"jsonrpc":"2.0","result":{}})");
    // 20000000000000000001 is above the largest unsigned 64-bit value, 18446744073709551615, so
    // the right answer needs the digits from the line, and those of the second "id" rather than
    // the first.
    EXPECT_EQ(reply(R"({"id":1,"id":20000000000000000001,"method":"ping"})"),
              R"({"id":20000000000000000001,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(reply(R"({"\u0069d":30000000000000000003,"method":"ping"})"),
              R"({"id":30000000000000000003,"jsonrpc":"2.0","result":{}})");
}

// Tools run only for a client that has initialized the session; ping and the tool list are
// answered before.
TEST(McpServerInitializeTest, ToolsAreCalledOnlyAfterInitialize)
{
    // Built here because the fixture's server has already been initialized.
    McpServer server("kestrine", "0.1.2", "");
    int calls = 0;
    server.registerTool({"echo", "Echoes.", mcpEmptyObjectSchema()},
                        [&calls](const QJsonObject&) {
                            ++calls;
                            return McpToolResult{true, "ran"};
                        });
    // The same line is sent before and after initialize, so the session's state is the only thing
    // that can change the answer.
    const QString call = R"({"id":7,"method":"tools/call","params":{"name":"echo"}})";
    EXPECT_EQ(server.handleLine(call).value_or("<none>"),
              R"({"error":{"code":-32002,"message":"The server is not initialized: send )"
              R"(\"initialize\" before \"tools/call\"."},"id":7,"jsonrpc":"2.0"})");
    // The error reply alone would not show that the handler stayed idle; the counter does.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.handleLine(R"({"id":1,"method":"ping"})").value_or("<none>"),
              R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_TRUE(server.handleLine(R"({"id":2,"method":"tools/list"})")
                    .value_or("")
                    .contains(R"("name":"echo")"));
    // Checks only that an answer came, not what it says. Empty params are enough to open the
    // session.
    EXPECT_TRUE(server.handleLine(R"({"id":3,"method":"initialize","params":{}})"));
    EXPECT_EQ(server.handleLine(call).value_or("<none>"),
              R"({"id":7,"jsonrpc":"2.0","result":{"content":[{"text":"ran","type":"text"}]}})");
    EXPECT_EQ(calls, 1);
}

TEST_F(McpServerTest, InvalidJsonIsAParseErrorWithNullId)
{
    // The line breaks off after the method's colon. Id 7 can be read by eye, but the line does not
    // parse, so the reply carries a null id.
    const QString answer = reply(R"({"id":7,"method":)");
    // Only the start and the end of the reply are fixed, which leaves the wording of the parser's
    // message open.
    EXPECT_TRUE(answer.startsWith(R"({"error":{"code":-32700,"message":")")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(R"("},"id":null,"jsonrpc":"2.0"})"));
}

TEST_F(McpServerTest, HookRunsOnlyForKnownToolsAndNotificationsRunNothing)
{
    // Neither line may reach the hook: the first names an unknown tool, the second has no id and
    // so is a notification, even though its tool exists.
    reply(R"({"id":1,"method":"tools/call","params":{"name":"nope"}})");
    reply(R"({"method":"tools/call","params":{"name":"echo"}})");
    EXPECT_TRUE(hooked.isEmpty());
    // An array as "arguments" does not refuse the call, unlike an array as "params". The tool is
    // called with an empty object, and the hook has fired exactly once over all three lines.
    reply(R"({"id":1,"method":"tools/call","params":{"name":"echo","arguments":[1]}})");
    EXPECT_EQ(hooked, QStringList{"echo"});
    EXPECT_TRUE(lastArguments.isEmpty());
}

TEST_F(McpServerTest, InitializeNegotiatesTheProtocolVersion)
{
    // A version the server knows is given back as asked, also when it is not the newest.
    for (const char* version : {"2024-11-05", "2025-03-26", "2025-06-18"})
        EXPECT_EQ(server.initializeResult({{"protocolVersion", version}})
                      .value("protocolVersion")
                      .toString(),
                  version);
    // For an unknown version the server offers its own, 2025-06-18, instead of failing; a client
    // that names none gets the same.
    EXPECT_EQ(server.initializeResult({{"protocolVersion", "1999-01-01"}})
                  .value("protocolVersion")
                  .toString(),
              "2025-06-18");
    const QJsonObject result = server.initializeResult({});
    EXPECT_EQ(result.value("protocolVersion").toString(), "2025-06-18");
    EXPECT_EQ(compactJson(result.value("capabilities").toObject()), R"({"tools":{}})");
    EXPECT_EQ(compactJson(result.value("serverInfo").toObject()),
              R"({"name":"kestrine","version":"0.1.2"})");
    EXPECT_EQ(result.value("instructions").toString(), "Be nice.");
    // Empty instructions leave the member out altogether, rather than sending an empty string.
    EXPECT_FALSE(McpServer("a", "b", "").initializeResult({}).contains("instructions"));
}

TEST_F(McpServerTest, RegisteringANameAgainReplacesInPlace)
{
    // A separate server, so that the list holds just the tools registered here and not the
    // fixture's echo and fail.
    McpServer s("n", "v", "");
    s.registerTool({"a", "first", {}}, [](const QJsonObject&) { return McpToolResult{true, "1"}; });
    s.registerTool({"b", "", {}}, [](const QJsonObject&) { return McpToolResult{true, "b"}; });
    s.registerTool({"a", "second", {}}, [](const QJsonObject&) { return McpToolResult{true, "2"}; });
    const QJsonArray tools = s.toolsListResult().value("tools").toArray();
    // Stops the test on a wrong count, since the lines below index into the array.
    ASSERT_EQ(tools.size(), 2);
    // "a" keeps its first place although it was registered again after "b"; only its contents are
    // new.
    EXPECT_EQ(tools[0].toObject().value("name").toString(), "a");
    EXPECT_EQ(tools[0].toObject().value("description").toString(), "second");
    EXPECT_EQ(tools[1].toObject().value("name").toString(), "b");
    s.handleLine(R"({"id":0,"method":"initialize"})");
    // The text "2" shows that the handler was replaced along with the description. The initialize
    // line above is needed for the call to be let through.
    EXPECT_EQ(s.handleLine(R"({"id":1,"method":"tools/call","params":{"name":"a"}})").value(),
              R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"2","type":"text"}]}})");
}

TEST(McpSchemaTest, BuildersWriteSortedCompactSchemas)
{
    // "properties" is written even when empty, while "required" is left out when nothing is
    // required. QJsonObject keeps its keys sorted, which makes these texts stable.
    EXPECT_EQ(compactJson(mcpEmptyObjectSchema()), R"({"properties":{},"type":"object"})");
    EXPECT_EQ(compactJson(mcpStringProperty("")), R"({"description":"","type":"string"})");
    EXPECT_EQ(compactJson(mcpIntegerProperty("n")), R"({"description":"n","type":"integer"})");
    EXPECT_EQ(compactJson(mcpBooleanProperty("b")), R"({"description":"b","type":"boolean"})");
    // Required names are passed through as given: they are not checked against the properties, and
    // duplicates stay.
    EXPECT_EQ(compactJson(mcpObjectSchema({}, {"ghost", "ghost"})),
              R"({"properties":{},"required":["ghost","ghost"],"type":"object"})");
    const QJsonObject refs = mcpDocumentRefProperties();
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(refs.keys(), (QStringList{"id", "title"}));
    EXPECT_EQ(refs.value("title").toObject().value("description").toString(),
              "The document's title (case-insensitive).");
}

} // namespace
} // namespace ks::app
