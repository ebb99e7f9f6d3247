#include "mcp/server/server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;

constexpr int parseErrorCode = -32700;
constexpr int invalidRequestCode = -32600;
constexpr int unknownMethodCode = -32601;
constexpr int invalidParamsCode = -32602;
constexpr int notInitializedCode = -32002;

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

// Where the JSON value that starts at `at` ends, in text that is valid JSON.
qsizetype endOfJsonValue(QStringView json, qsizetype at)
{
    const qsizetype size = json.size();
    int depth = 0;
    bool inString = false;
    for (; at < size; ++at) {
        const QChar c = json[at];
        if (inString) {
            if (c == u'\\')
                ++at;
            else if (c == u'"') {
                inString = false;
                if (depth == 0)
                    return at + 1;
            }
            continue;
        }
        switch (c.unicode()) {
        case u'"': inString = true; break;
        case u'{':
        case u'[': ++depth; break;
        case u'}':
        case u']':
            if (depth == 0)
                return at; // the end of a number, true, false or null before its container's
            if (--depth == 0)
                return at + 1;
            break;
        case u',':
        case u' ':
        case u'\t':
        case u'\n':
        case u'\r':
            if (depth == 0)
                return at;
            break;
        default: break;
        }
    }
    return size;
}

qsizetype skipJsonSpace(QStringView json, qsizetype at)
{
    while (at < json.size()
           && (json[at] == u' ' || json[at] == u'\t' || json[at] == u'\n' || json[at] == u'\r'))
        ++at;
    return at;
}

// The text of the member's value in a line that holds one valid JSON object, as written:
// the last member of that name at the top level, which is the one the parser keeps.
QStringView topLevelMemberText(QStringView json, const QString& name)
{
    QStringView found;
    qsizetype at = skipJsonSpace(json, 0);
    if (at >= json.size() || json[at] != u'{')
        return found;
    ++at;
    for (;;) {
        at = skipJsonSpace(json, at);
        if (at >= json.size() || json[at] != u'"')
            return found;
        const qsizetype keyEnd = endOfJsonValue(json, at);
        const QStringView key = json.sliced(at, keyEnd - at);
        at = skipJsonSpace(json, keyEnd);
        if (at >= json.size() || json[at] != u':')
            return found;
        const qsizetype valueStart = skipJsonSpace(json, at + 1);
        const qsizetype valueEnd = endOfJsonValue(json, valueStart);
        // A key written with escapes names the member as its decoded text does.
        const bool matches =
            key.contains(u'\\')
                ? QJsonDocument::fromJson((u'[' + key.toString() + u']').toUtf8())
                          .array()
                          .at(0)
                          .toString()
                      == name
                : key.sliced(1, key.size() - 2) == name;
        if (matches)
            found = json.sliced(valueStart, valueEnd - valueStart);
        at = skipJsonSpace(json, valueEnd);
        if (at >= json.size() || json[at] != u',')
            return found;
        ++at;
    }
}

// A JSON number exactly as the grammar has it, so that nothing else is ever echoed raw.
bool isJsonNumberText(QStringView text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(\A-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?\z)"));
    return number.match(text).hasMatch();
}

// The value as the JSON writer writes it inside an array, without the brackets.
QString jsonValueText(const QJsonValue& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.constData() + 1, array.size() - 2);
}

// Why a known method cannot read the request's params: they must be structured (an object or
// an array), and a tool call names its tool in an object. Nothing for an unknown method,
// which is answered as such.
std::optional<QString> paramsProblem(const McpRequest& request)
{
    if (request.unusableParams.isEmpty())
        return std::nullopt;
    const QString& method = request.method;
    if (method == QLatin1String("tools/call"))
        return QStringLiteral("Invalid params: tools/call takes \"params\" as an object naming "
                              "the tool, {\"name\": …, \"arguments\": {…}}; this request sent %1.")
            .arg(request.unusableParams);
    const bool known = method == QLatin1String("initialize") || method == QLatin1String("ping")
                       || method == QLatin1String("tools/list");
    if (!known || request.paramsIsArray)
        return std::nullopt;
    return QStringLiteral("Invalid params: \"params\" must be an object; this request sent %1.")
        .arg(request.unusableParams);
}

QString resultLine(const QString& idJson, const QString& resultJson)
{
    return u"{\"id\":"_s + idJson + u",\"jsonrpc\":\"2.0\",\"result\":"_s + resultJson
           + u'}';
}

} // namespace

McpRequest parseMcpRequest(const QString& line)
{
    McpRequest request;
    request.id = QJsonValue(QJsonValue::Null);
    request.errorCode = parseErrorCode;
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
    request.isNotification = !message.contains(QLatin1String("id"));
    if (!request.isNotification) {
        const QJsonValue id = message.value(QLatin1String("id"));
        // An object or an array as id would be copied into the reply, where a client looks
        // for the reply's own members.
        if (!id.isString() && !id.isDouble() && !id.isNull()) {
            request.errorCode = invalidRequestCode;
            request.error = QStringLiteral(
                "The \"id\" of a JSON-RPC request must be a string, a number or null.");
            return request;
        }
        request.id = id;
        const QStringView written = id.isDouble() ? topLevelMemberText(line, u"id"_s)
                                                  : QStringView();
        request.idJson = isJsonNumberText(written) ? written.toString() : jsonValueText(id);
    }
    request.ok = true;
    request.errorCode = 0;
    request.method = method.toString();
    const QJsonValue params = message.value(QLatin1String("params"));
    request.params = params.toObject();
    if (!params.isObject() && !params.isNull() && !params.isUndefined()) {
        // Named by its type and a short view of it: the reply never echoes a long text whole.
        constexpr qsizetype shown = 60;
        QString text = params.isArray() ? QStringLiteral("[…]") : jsonValueText(params);
        if (text.size() > shown)
            text = text.left(shown) + QStringLiteral("…");
        const char* type = params.isDouble()   ? "the number"
                           : params.isString() ? "the text"
                           : params.isBool()   ? "the boolean"
                                               : "an array";
        request.unusableParams = QStringLiteral("%1 %2").arg(QLatin1String(type), text);
        request.paramsIsArray = params.isArray();
    }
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

QString jsonRpcResult(const QString& idJson, const QJsonObject& result)
{
    return resultLine(idJson, compactJson(result));
}

QString jsonRpcError(const QString& idJson, int code, const QString& message)
{
    const QJsonObject error{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    // Members in the order the JSON writer keeps them.
    return u"{\"error\":"_s + compactJson(error) + u",\"id\":"_s + idJson
           + u",\"jsonrpc\":\"2.0\"}"_s;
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
        return jsonRpcError(u"null"_s, request.errorCode, request.error);
    if (request.isNotification)
        return std::nullopt;
    if (const auto problem = paramsProblem(request))
        return jsonRpcError(request.idJson, invalidParamsCode, *problem);
    if (request.method == QLatin1String("initialize")) {
        initialized_ = true;
        return jsonRpcResult(request.idJson, initializeResult(request.params));
    }
    if (request.method == QLatin1String("tools/list"))
        return jsonRpcResult(request.idJson, toolsListResult());
    if (request.method == QLatin1String("tools/call")) {
        if (!initialized_)
            return jsonRpcError(request.idJson, notInitializedCode,
                                QStringLiteral("The server is not initialized: send "
                                               "\"initialize\" before \"tools/call\"."));
        return callTool(request.idJson, request.params);
    }
    if (request.method == QLatin1String("ping"))
        return jsonRpcResult(request.idJson, QJsonObject());
    return jsonRpcError(request.idJson, unknownMethodCode,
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

QString McpServer::callTool(const QString& idJson, const QJsonObject& params)
{
    const QString name = params.value(QLatin1String("name")).toString();
    const auto handler = handlers_.constFind(name);
    if (handler == handlers_.constEnd())
        return jsonRpcError(idJson, invalidParamsCode,
                            QStringLiteral("Unknown tool: %1").arg(name));
    if (beforeToolCall_)
        beforeToolCall_(name);
    const QJsonObject arguments = params.value(QLatin1String("arguments")).toObject();
    const McpToolResult result = (*handler)(arguments);
    // The reply as the JSON writer writes it, members in ascending order, with the result
    // {"content":[{"text":…,"type":"text"}],"isError":true} (isError only on failure).
    // The text, often most of the reply (a whole tree, a long body), is escaped straight into
    // the line: through the JSON classes it is copied and converted several times over,
    // which costs more than the call for a large project.
    static const QString opening =
        QStringLiteral(R"(,"jsonrpc":"2.0","result":{"content":[{"text":")");
    static const QString closing = QStringLiteral(R"(","type":"text"}])");
    static const QString error = QStringLiteral(R"(,"isError":true)");
    QString line;
    // Room for the text and a few escapes in one piece of memory, written once.
    line.reserve(16 + idJson.size() + opening.size() + result.text.size()
                 + result.text.size() / 16 + closing.size() + error.size());
    line += u"{\"id\":"_s;
    line += idJson;
    line += opening;
    appendJsonStringContent(line, result.text);
    line += closing;
    if (!result.ok)
        line += error;
    line += u"}}"_s;
    return line;
}

} // namespace ks::app
