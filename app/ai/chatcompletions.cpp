/*
 * Turns an AiRequest into the JSON body of a chat completion and the reply's text back into an
 * AiResponse, keeping no state in between. The parser rejects in a fixed order: broken JSON, then
 * an error member, then missing choices; after that it reads only the first choice. Single members
 * are read leniently: a wrong type gives an empty string or a zero instead of a failure.
 */
#include "app/ai/chatcompletions.h"

#include "app/ai/aihttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

int saturatingAdd(int a, int b)
{
    // Two ints cannot overflow the 64-bit sum: 2147483647 + 1 gives 2147483648 here and is then
    // clamped back to 2147483647.
    const std::int64_t sum = std::int64_t(a) + std::int64_t(b);
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(sum);
}

// An integral JSON number within the int range; 0 for anything else.
int intMember(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range has to be tested before the cast, because converting a double outside the int
    // range is undefined. So 12.0 gives 12, while 12.5 and 3e9 give 0.
    if (!std::isfinite(number) || std::trunc(number) != number
        || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return 0;
    return int(number);
}

QString stringMember(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

AiUsage& AiUsage::operator+=(const AiUsage& other)
{
    promptTokens = saturatingAdd(promptTokens, other.promptTokens);
    completionTokens = saturatingAdd(completionTokens, other.completionTokens);
    totalTokens = saturatingAdd(totalTokens, other.totalTokens);
    return *this;
}

AiResponse AiResponse::failure(const QString& error)
{
    AiResponse response;
    response.error = error;
    return response;
}

QJsonObject toolCallToJson(const AiToolCall& call)
{
    // The arguments go out as a JSON string, not as a nested object. parseToolCalls reads them as
    // a string too, so the model's own text travels back to it unchanged.
    return QJsonObject{
        {u"id"_s, call.id},
        {u"type"_s, u"function"_s},
        {u"function"_s, QJsonObject{{u"name"_s, call.name}, {u"arguments"_s, call.arguments}}},
    };
}

QJsonObject messageToJson(const AiMessage& message)
{
    // The content is written even when empty; the two tool members appear only when filled, so a
    // plain message has just a role and a content.
    QJsonObject object{{u"role"_s, message.role}, {u"content"_s, message.content}};
    if (!message.toolCallId.isEmpty())
        object.insert(u"tool_call_id"_s, message.toolCallId);
    if (!message.toolCalls.empty()) {
        QJsonArray calls;
        for (const AiToolCall& call : message.toolCalls)
            calls.append(toolCallToJson(call));
        object.insert(u"tool_calls"_s, calls);
    }
    return object;
}

QJsonObject toolDefinitionToJson(const AiToolDefinition& tool)
{
    // Text that does not parse, or is not a JSON object, goes out as an empty schema; the tool is
    // still offered.
    const QJsonDocument schema = QJsonDocument::fromJson(tool.parameters.toUtf8());
    return QJsonObject{
        {u"type"_s, u"function"_s},
        {u"function"_s,
         QJsonObject{{u"name"_s, tool.name},
                     {u"description"_s, tool.description},
                     {u"parameters"_s, schema.isObject() ? schema.object() : QJsonObject()}}},
    };
}

QString buildChatRequestJson(const AiRequest& request)
{
    QJsonArray messages;
    for (const AiMessage& message : request.messages)
        messages.append(messageToJson(message));
    QJsonObject body{
        {u"model"_s, request.model},
        {u"messages"_s, messages},
        {u"temperature"_s, request.temperature},
    };
    if (request.maxTokens > 0)
        body.insert(u"max_tokens"_s, request.maxTokens);
    if (!request.tools.empty()) {
        QJsonArray tools;
        for (const AiToolDefinition& tool : request.tools)
            tools.append(toolDefinitionToJson(tool));
        body.insert(u"tools"_s, tools);
    }
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

std::vector<AiToolCall> parseToolCalls(const QJsonArray& calls)
{
    std::vector<AiToolCall> result;
    result.reserve(std::size_t(calls.size()));
    // An element of the wrong type becomes a call with empty strings instead of being dropped, so
    // the result has one entry per array element.
    for (const QJsonValue& element : calls) {
        const QJsonObject object = element.toObject();
        const QJsonObject function = object.value(u"function"_s).toObject();
        result.push_back({stringMember(object, u"id"_s), stringMember(function, u"name"_s),
                          stringMember(function, u"arguments"_s)});
    }
    return result;
}

std::optional<QString> replyErrorMessage(const QJsonObject& reply)
{
    // Only an excerpt: a message of megabytes would hold up the window that shows it.
    const QJsonValue error = reply.value(u"error"_s);
    // A null, an empty object or an empty string falls through to "absent", and the reply is then
    // parsed as a normal one. A non-empty object without a message string gives an empty text, not
    // nullopt, so it still counts as an error.
    if (error.isObject() && !error.toObject().isEmpty())
        return serviceTextExcerpt(stringMember(error.toObject(), u"message"_s));
    if (error.isString() && !error.toString().isEmpty())
        return serviceTextExcerpt(error.toString());
    return std::nullopt;
}

AiResponse parseChatResponse(const QString& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return AiResponse::failure(u"Malformed response from the model."_s);
    const QJsonObject reply = document.object();

    // Tested before the choices, so a reply that carries both counts as failed. The message can be
    // empty, and a failed response must have a non-empty error, hence the fallback text.
    if (const std::optional<QString> message = replyErrorMessage(reply)) {
        return AiResponse::failure(message->isEmpty() ? u"The model returned an error."_s
                                                      : *message);
    }

    const QJsonArray choices = reply.value(u"choices"_s).toArray();
    if (choices.isEmpty())
        return AiResponse::failure(u"The model returned no choices."_s);

    const QJsonObject message = choices.first().toObject().value(u"message"_s).toObject();
    AiResponse response;
    response.ok = true;
    // A null content, usual when the model answers with tool calls alone, becomes an empty text
    // and the response is still ok.
    response.text = stringMember(message, u"content"_s);
    response.toolCalls = parseToolCalls(message.value(u"tool_calls"_s).toArray());
    response.usage = parseUsage(body);
    return response;
}

AiUsage parseUsage(const QString& body)
{
    // No check is needed at any step: a body that does not parse or lacks the member yields empty
    // objects, and intMember turns those into zeros.
    const QJsonObject usage =
        QJsonDocument::fromJson(body.toUtf8()).object().value(u"usage"_s).toObject();
    return {intMember(usage, u"prompt_tokens"_s), intMember(usage, u"completion_tokens"_s),
            intMember(usage, u"total_tokens"_s)};
}

AiMessage makeToolMessage(const QString& toolCallId, const QString& content)
{
    // Aggregate initialisation: the values must follow the order of AiMessage's fields.
    return {u"tool"_s, content, toolCallId, {}};
}

bool budgetReached(const AiUsage& usage, int budget)
{
    // With a budget of 1000, a total of 999 is still below it and 1000 reaches it.
    return budget >= 1 && usage.totalTokens >= budget;
}

} // namespace ks::app
