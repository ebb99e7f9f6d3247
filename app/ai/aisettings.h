#pragma once
// What the program needs to reach an OpenAI-compatible service: the URLs and models of the
// chat, embeddings, image and speech services, the key they share, and the options that
// shape requests. Loaded fresh by every AI action and copied by value into its worker.

#include <QString>

namespace ks::app {

class Settings;

struct AiSettings
{
    QString endpoint;          // "ai/endpoint": chat-completions URL, used unchanged
    QString apiKey;            // sent as a bearer token; never written to the store
    QString model;             // "ai/model"
    double temperature = 0.7;  // "ai/temperature"
    bool redactOnCloud = false; // "ai/redactOnCloud"
    QString embeddingsEndpoint; // "ai/embeddingsEndpoint"
    QString embeddingsModel;   // "ai/embeddingsModel"
    QString imageEndpoint;     // "ai/imageEndpoint"
    QString imageModel;        // "ai/imageModel"
    QString speechEndpoint;    // "ai/speechEndpoint"
    QString speechModel;       // "ai/speechModel"
    QString speechVoice;       // "ai/speechVoice": empty leaves the voice to the service
    int tokenBudget = 0;       // "ai/tokenBudget": session budget; 0 means none

    friend bool operator==(const AiSettings&, const AiSettings&) = default;
};

// The API key is a secret, so it is kept out of the settings file: saving holds it in this
// process's memory for the rest of the session and removes any copy the store still has
// under "ai/apiKey". Loading takes the key held for the session; before one was saved in
// this session it falls back to a key found under "ai/apiKey" (placed there by hand or by an
// older version), which the next save then removes from the store.
AiSettings loadAiSettings(const Settings& settings);
void saveAiSettings(Settings& settings, const AiSettings& ai);

// Drops the key held for this session, so that the next load sees none (or the store's).
void forgetSessionApiKey();

} // namespace ks::app
