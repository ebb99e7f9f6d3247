#pragma once
// The protocol core of the MCP server: one JSON-RPC line in, at most one reply line out.
// It knows nothing of projects; a tool is a definition and a handler.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace ks::app {

struct McpToolResult
{
    bool ok = false;
    QString text;
};

struct McpToolDef
{
    QString name;
    QString description;
    QJsonObject inputSchema;
};

using McpToolHandler = std::function<McpToolResult(const QJsonObject& arguments)>;

// One parsed input line.
struct McpRequest
{
    bool ok = false;
    QString error;
    int errorCode = 0;           // the JSON-RPC error to answer with when not ok
    bool isNotification = false; // no member "id" at all
    QJsonValue id;               // a string, a number or null
    // The id as JSON text to echo: a number exactly as the request wrote it (an integer
    // beyond a double's precision comes back digit for digit), a string or null as the JSON
    // writer writes it.
    QString idJson = QStringLiteral("null");
    QString method;
    QJsonObject params;
    // The `params` member as sent when it is present and no object (a number, a text, an
    // array), named for a message ("the number 42"); empty when it is an object, null or
    // absent.
    QString unusableParams;
    bool paramsIsArray = false;
};

McpRequest parseMcpRequest(const QString& line);
bool isSupportedProtocolVersion(const QString& version);
// Reply lines; idJson is the id as JSON text (McpRequest::idJson).
QString jsonRpcResult(const QString& idJson, const QJsonObject& result);
QString jsonRpcError(const QString& idJson, int code, const QString& message);
// Compact JSON text; members stand in ascending key order.
QString compactJson(const QJsonObject& object);

// Answers initialize, ping, tools/list and tools/call. The only protocol state is whether
// initialize was answered: until then a tools/call is refused, since a client that has not
// negotiated the protocol may not read the reply as meant. Exceptions from handlers are not
// caught here.
class McpServer
{
public:
    McpServer(QString name, QString version, QString instructions);

    // A name registered again keeps its place in the list and gets the new definition.
    void registerTool(McpToolDef definition, McpToolHandler handler);
    // Runs before every call of a registered tool, after the lookup and before the
    // arguments are read.
    void setBeforeToolCall(std::function<void(const QString& toolName)> hook);

    // No reply for blank lines and notifications.
    std::optional<QString> handleLine(const QString& line);

    QJsonObject initializeResult(const QJsonObject& params) const;
    QJsonObject toolsListResult() const;
    QString callTool(const QString& idJson, const QJsonObject& params);

    const std::vector<McpToolDef>& tools() const { return tools_; }

private:
    QString name_;
    QString version_;
    QString instructions_;
    std::vector<McpToolDef> tools_;
    QHash<QString, McpToolHandler> handlers_;
    std::function<void(const QString&)> beforeToolCall_;
    bool initialized_ = false;
};

} // namespace ks::app
