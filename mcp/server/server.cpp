#include "mcp/server/server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace ks::app {

namespace {

constexpr int parseErrorCode = -32700;
constexpr int unknownMethodCode = -32601;
constexpr int invalidParamsCode = -32602;

const QString latestProtocolVersion = QStringLiteral("2025-06-18");

// Appends the text as the JSON classes write a string's content (no quotes around it): the
// quote, the backslash and the control characters escaped, the short forms where JSON has
// them, a surrogate without its other half as \u and four lower-case digits, everything else
// as it is.
void appendJsonStringContent(QString& into, const QString& text)
{
    const auto hex = [](unsigned digit) {
        return QLatin1Char(char(digit < 10 ? '0' + digit : 'a' + digit - 10));
    };
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* plain = begin; // the start of the run not written yet
    for (const QChar* at = begin; at < end; ++at) {
        const char16_t c = at->unicode();
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (c >= 0x20 && c != u'"' && c != u'\\' && !surrogate)
            continue;
        if (surrogate && QChar::isHighSurrogate(c) && at + 1 < end && at[1].isLowSurrogate()) {
            ++at;
            continue;
        }
        into.append(plain, at - plain);
        plain = at + 1;
        into += QLatin1Char('\\');
        switch (c) {
        case u'"': into += QLatin1Char('"'); break;
        case u'\\': into += QLatin1Char('\\'); break;
        case u'\b': into += QLatin1Char('b'); break;
        case u'\f': into += QLatin1Char('f'); break;
        case u'\n': into += QLatin1Char('n'); break;
        case u'\r': into += QLatin1Char('r'); break;
        case u'\t': into += QLatin1Char('t'); break;
        default:
            into += QLatin1Char('u');
            for (const int shift : {12, 8, 4, 0})
                into += hex((c >> shift) & 0xF);
        }
    }
    into.append(plain, end - plain);
}

} // namespace

McpRequest parseMcpRequest(const QString& line)
{
    McpRequest request;
    request.id = QJsonValue(QJsonValue::Null);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &parseError);
    if (document.isNull()) {
        request.error = parseError.errorString();
        return request;
    }
    if (!document.isObject()) {
        request.error = QStringLiteral("A JSON-RPC message must be a JSON object.");
        return request;
    }
    const QJsonObject message = document.object();
    const QJsonValue method = message.value(QLatin1String("method"));
    if (!method.isString() || method.toString().isEmpty()) {
        request.error = QStringLiteral("A JSON-RPC request must carry a string \"method\".");
        return request;
    }
    request.ok = true;
    request.isNotification = !message.contains(QLatin1String("id"));
    request.id = message.value(QLatin1String("id"));
    if (request.isNotification)
        request.id = QJsonValue(QJsonValue::Null);
    request.method = method.toString();
    request.params = message.value(QLatin1String("params")).toObject();
    return request;
}

bool isSupportedProtocolVersion(const QString& version)
{
    return version == QLatin1String("2024-11-05") || version == QLatin1String("2025-03-26")
           || version == QLatin1String("2025-06-18");
}

QString compactJson(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString jsonRpcResult(const QJsonValue& id, const QJsonObject& result)
{
    return compactJson({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                        {QStringLiteral("id"), id},
                        {QStringLiteral("result"), result}});
}

QString jsonRpcError(const QJsonValue& id, int code, const QString& message)
{
    const QJsonObject error{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    return compactJson({{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                        {QStringLiteral("id"), id},
                        {QStringLiteral("error"), error}});
}

McpServer::McpServer(QString name, QString version, QString instructions)
    : name_(std::move(name)), version_(std::move(version)), instructions_(std::move(instructions))
{
}

void McpServer::registerTool(McpToolDef definition, McpToolHandler handler)
{
    const QString name = definition.name;
    auto existing = handlers_.contains(name)
                        ? std::find_if(tools_.begin(), tools_.end(),
                                       [&](const McpToolDef& tool) { return tool.name == name; })
                        : tools_.end();
    if (existing != tools_.end())
        *existing = std::move(definition);
    else
        tools_.push_back(std::move(definition));
    handlers_.insert(name, std::move(handler));
}

void McpServer::setBeforeToolCall(std::function<void(const QString&)> hook)
{
    beforeToolCall_ = std::move(hook);
}

std::optional<QString> McpServer::handleLine(const QString& line)
{
    if (line.trimmed().isEmpty())
        return std::nullopt;
    const McpRequest request = parseMcpRequest(line);
    if (!request.ok)
        return jsonRpcError(QJsonValue(QJsonValue::Null), parseErrorCode, request.error);
    if (request.isNotification)
        return std::nullopt;
    if (request.method == QLatin1String("initialize"))
        return jsonRpcResult(request.id, initializeResult(request.params));
    if (request.method == QLatin1String("tools/list"))
        return jsonRpcResult(request.id, toolsListResult());
    if (request.method == QLatin1String("tools/call"))
        return callTool(request.id, request.params);
    if (request.method == QLatin1String("ping"))
        return jsonRpcResult(request.id, QJsonObject());
    return jsonRpcError(request.id, unknownMethodCode,
                        QStringLiteral("Unknown method: %1").arg(request.method));
}

QJsonObject McpServer::initializeResult(const QJsonObject& params) const
{
    const QString requested = params.value(QLatin1String("protocolVersion")).toString();
    QJsonObject result{
        {QStringLiteral("protocolVersion"),
         isSupportedProtocolVersion(requested) ? requested : latestProtocolVersion},
        {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("tools"), QJsonObject()}}},
        {QStringLiteral("serverInfo"),
         QJsonObject{{QStringLiteral("name"), name_}, {QStringLiteral("version"), version_}}},
    };
    if (!instructions_.isEmpty())
        result.insert(QStringLiteral("instructions"), instructions_);
    return result;
}

QJsonObject McpServer::toolsListResult() const
{
    QJsonArray list;
    for (const auto& tool : tools_)
        list.append(QJsonObject{{QStringLiteral("name"), tool.name},
                                {QStringLiteral("description"), tool.description},
                                {QStringLiteral("inputSchema"), tool.inputSchema}});
    return {{QStringLiteral("tools"), list}};
}

QString McpServer::callTool(const QJsonValue& id, const QJsonObject& params)
{
    const QString name = params.value(QLatin1String("name")).toString();
    const auto handler = handlers_.constFind(name);
    if (handler == handlers_.constEnd())
        return jsonRpcError(id, invalidParamsCode, QStringLiteral("Unknown tool: %1").arg(name));
    if (beforeToolCall_)
        beforeToolCall_(name);
    const QJsonObject arguments = params.value(QLatin1String("arguments")).toObject();
    const McpToolResult result = (*handler)(arguments);
    QJsonObject reply{{QStringLiteral("content"),
                       QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                              {QStringLiteral("text"), QString()}}}}};
    if (!result.ok)
        reply.insert(QStringLiteral("isError"), true);
    // The text, often most of the reply (a whole tree, a long body), is written into the line
    // here: through the JSON classes it is copied and converted several times over, which
    // costs more than the call for a large project. No string of the line can hold this
    // opening unescaped, so it stands once.
    const QString frame = jsonRpcResult(id, reply);
    static const QString textSlot = QStringLiteral(R"("content":[{"text":")");
    const qsizetype at = frame.indexOf(textSlot) + textSlot.size();
    QString line;
    // Room for the text and a few escapes in one piece of memory, written once.
    line.reserve(frame.size() + result.text.size() + result.text.size() / 16 + 16);
    line.append(frame.constData(), at);
    appendJsonStringContent(line, result.text);
    line.append(frame.constData() + at, frame.size() - at);
    return line;
}

} // namespace ks::app
