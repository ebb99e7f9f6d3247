/*
 * Asks an embeddings service for the vectors of a list of texts in one POST and turns the reply
 * into float vectors. requestEmbeddings checks the settings, sends the body and passes the answer
 * to parseEmbeddingsResponse, which restores the order given by the items' indexes. Errors and
 * token usage are read with the chat parser's helpers, so they are judged by the same rules.
 */
#include "app/ai/embeddings.h"

#include "app/ai/aihttp.h"
#include "app/ai/aisettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

constexpr int embeddingsTimeoutMs = 60000;
// The vectors of a batch of inputs: far below this.
constexpr qint64 maxEmbeddingsBytes = 64 * 1024 * 1024;

AiEmbeddingResponse embeddingFailure(const QString& error)
{
    AiEmbeddingResponse response;
    response.error = error;
    return response;
}

// An integral JSON number; none for anything else.
std::optional<std::int64_t> integerValue(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    constexpr double limit = 9007199254740992.0; // 2^53: exact in a double
    // Beyond 2^53 neighbouring integers share a double, so such an index could not be told from
    // its neighbour. The limit also keeps the cast below within the 64-bit range.
    if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > limit)
        return std::nullopt;
    return std::int64_t(number);
}

} // namespace

QString buildEmbeddingsRequestJson(const AiEmbeddingRequest& request)
{
    QJsonArray input;
    for (const QString& text : request.input)
        input.append(text);
    const QJsonObject body{{u"input"_s, input}, {u"model"_s, request.model}};
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

AiEmbeddingResponse parseEmbeddingsResponse(const QString& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return embeddingFailure(u"Malformed response from the embeddings model."_s);
    const QJsonObject reply = document.object();
    if (const std::optional<QString> message = replyErrorMessage(reply)) {
        return embeddingFailure(message->isEmpty() ? u"The embeddings model returned an error."_s
                                                   : *message);
    }
    const QJsonArray data = reply.value(u"data"_s).toArray();
    if (data.isEmpty())
        return embeddingFailure(u"The embeddings model returned no data."_s);

    std::vector<std::pair<std::int64_t, std::vector<float>>> pairs;
    pairs.reserve(std::size_t(data.size()));
    for (const QJsonValue& element : data) {
        const QJsonObject item = element.toObject();
        // Without a usable index an item gets its position in the reply, since pairs holds one
        // entry for each item before it. A reply with no indexes at all therefore keeps its order.
        const std::int64_t index =
            integerValue(item.value(u"index"_s)).value_or(std::int64_t(pairs.size()));
        const QJsonArray values = item.value(u"embedding"_s).toArray();
        std::vector<float> vector;
        vector.reserve(std::size_t(values.size()));
        // A value that is not a number becomes 0 instead of being left out, which would shift
        // every later component and shorten the vector.
        for (const QJsonValue& value : values)
            vector.push_back(value.isDouble() ? float(value.toDouble()) : 0.0f);
        pairs.emplace_back(index, std::move(vector));
    }
    // Items arriving with indexes 2, 0, 1 come out as 0, 1, 2. Only the index is compared, and the
    // stable sort leaves items with equal indexes in reply order.
    std::ranges::stable_sort(pairs, {}, &std::pair<std::int64_t, std::vector<float>>::first);

    AiEmbeddingResponse response;
    response.ok = true;
    response.embeddings.reserve(pairs.size());
    for (auto& pair : pairs)
        response.embeddings.push_back(std::move(pair.second));
    response.usage = parseUsage(body);
    return response;
}

AiEmbeddingResponse requestEmbeddings(const AiSettings& settings,
                                      const std::vector<QString>& inputs)
{
    // Tested before the inputs, so an empty list also fails while the settings are incomplete.
    if (settings.embeddingsEndpoint.isEmpty() || settings.embeddingsModel.isEmpty()) {
        return embeddingFailure(u"Embeddings are not configured: set an embeddings endpoint "
                                "and model in AI \u25B8 Settings."_s);
    }
    if (inputs.empty()) {
        AiEmbeddingResponse response;
        response.ok = true;
        return response;
    }
    const QString body = buildEmbeddingsRequestJson({inputs, settings.embeddingsModel});
    // Only the reply size differs from the defaults: the total time limit is copied from a fresh
    // AiHttpLimits.
    const AiHttpReply reply = postAiJson(settings.embeddingsEndpoint, settings.apiKey,
                                         body.toUtf8(), embeddingsTimeoutMs,
                                         AiHttpLimits{maxEmbeddingsBytes,
                                                      AiHttpLimits{}.totalTimeoutMs, {}});
    // A transport error that comes with a body goes on to the parser, so the service's own error
    // message is preferred to the transport's wording.
    if (reply.transportError && reply.body.isEmpty())
        return embeddingFailure(reply.errorText);
    return parseEmbeddingsResponse(QString::fromUtf8(reply.body));
}

} // namespace ks::app
