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
    bool isNotification = false; // no member "id" at all
    QJsonValue id;               // echoed exactly as sent
    QString method;
    QJsonObject params;
};

McpRequest parseMcpRequest(const QString& line);
bool isSupportedProtocolVersion(const QString& version);
QString jsonRpcResult(const QJsonValue& id, const QJsonObject& result);
QString jsonRpcError(const QJsonValue& id, int code, const QString& message);
// Compact JSON text; members stand in ascending key order.
QString compactJson(const QJsonObject& object);

// Answers initialize, ping, tools/list and tools/call. Keeps no protocol state: every
// request is answered on its own. Exceptions from handlers are not caught here.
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
    QString callTool(const QJsonValue& id, const QJsonObject& params);

    const std::vector<McpToolDef>& tools() const { return tools_; }

private:
    QString name_;
    QString version_;
    QString instructions_;
    std::vector<McpToolDef> tools_;
    QHash<QString, McpToolHandler> handlers_;
    std::function<void(const QString&)> beforeToolCall_;
};

} // namespace ks::app
