#pragma once
// The values of one conversation with an AI model and their mapping onto the JSON of an
// OpenAI-compatible chat-completions service: the request body writer, the reply parser,
// token accounting and the session budget test. Pure: no network, settings or project.

#include <QString>

#include <optional>
#include <vector>

class QJsonArray;
class QJsonObject;

namespace ks::app {

// One tool call requested by the model. The arguments are the model's JSON text, unparsed.
struct AiToolCall
{
    QString id;
    QString name;
    QString arguments;

    friend bool operator==(const AiToolCall&, const AiToolCall&) = default;
};

// One message: role "system", "user", "assistant" or "tool". A tool message carries the id
// of the call it answers; an assistant message that asked for tools carries those calls.
struct AiMessage
{
    QString role;
    QString content;
    QString toolCallId;
    std::vector<AiToolCall> toolCalls;

    friend bool operator==(const AiMessage&, const AiMessage&) = default;
};

// A tool offered to the model; parameters is a JSON Schema object as JSON text.
struct AiToolDefinition
{
    QString name;
    QString description;
    QString parameters;

    friend bool operator==(const AiToolDefinition&, const AiToolDefinition&) = default;
};

// One chat request. An empty model means the provider's configured model; a token limit of
// 0 or less sends none; no tools offers none.
struct AiRequest
{
    std::vector<AiMessage> messages;
    QString model;
    double temperature = 0.7;
    int maxTokens = 0;
    std::vector<AiToolDefinition> tools;
};

// Token counts; sums saturate at the int range instead of wrapping.
struct AiUsage
{
    int promptTokens = 0;
    int completionTokens = 0;
    int totalTokens = 0;

    AiUsage& operator+=(const AiUsage& other);
    void reset() { *this = {}; }

    friend bool operator==(const AiUsage&, const AiUsage&) = default;
};

// A failed response has ok false, a non-empty error, no text, no tool calls and zero usage.
struct AiResponse
{
    bool ok = false;
    QString text;
    QString error;
    std::vector<AiToolCall> toolCalls;
    AiUsage usage;

    static AiResponse failure(const QString& error);
};

// The request body as compact JSON text.
QString buildChatRequestJson(const AiRequest& request);
AiResponse parseChatResponse(const QString& body);
// The top-level "usage" of a reply body; zeros for whatever is missing or unusable.
AiUsage parseUsage(const QString& body);
AiMessage makeToolMessage(const QString& toolCallId, const QString& content);
// Whether a budget of at least 1 has been reached; a budget of 0 or less never is.
bool budgetReached(const AiUsage& usage, int budget);

// The pieces of the writer and the parser.
QJsonObject messageToJson(const AiMessage& message);
QJsonObject toolCallToJson(const AiToolCall& call);
QJsonObject toolDefinitionToJson(const AiToolDefinition& tool);
std::vector<AiToolCall> parseToolCalls(const QJsonArray& calls);

// The message of a reply's "error" member when it counts as present (a non-empty object or
// a non-empty string): the object's "message" string or the string itself, possibly empty.
// No value when the member counts as absent. The other services judge errors the same way.
// A long message comes as an excerpt (serviceTextExcerpt).
std::optional<QString> replyErrorMessage(const QJsonObject& reply);

} // namespace ks::app
