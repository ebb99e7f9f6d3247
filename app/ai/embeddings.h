#pragma once
// Embedding vectors from an OpenAI-compatible embeddings service, for the world index and
// semantic search. Blocking; run on a worker thread with a copy of the settings.

#include "app/ai/chatcompletions.h"

#include <QString>

#include <vector>

namespace ks::app {

struct AiSettings;

struct AiEmbeddingRequest
{
    std::vector<QString> input;
    QString model;
};

// One vector per item of the reply, ordered by the items' "index". The reply may hold
// fewer or more vectors than there were inputs; the caller checks.
struct AiEmbeddingResponse
{
    bool ok = false;
    std::vector<std::vector<float>> embeddings;
    QString error;
    AiUsage usage;
};

// All inputs go in one request. No inputs succeed at once without sending anything.
AiEmbeddingResponse requestEmbeddings(const AiSettings& settings,
                                      const std::vector<QString>& inputs);

QString buildEmbeddingsRequestJson(const AiEmbeddingRequest& request);
AiEmbeddingResponse parseEmbeddingsResponse(const QString& body);

} // namespace ks::app
