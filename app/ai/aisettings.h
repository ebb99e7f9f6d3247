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
    QString apiKey;            // sent as a bearer token; kept in the keychain, never the store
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

// The API key is a secret, so it never goes into the settings file: it is the key of
// AiKeyStore::current(), which keeps it in the system keychain (or, with none, for the
// session only). Saving hands the key to that store, which takes it at once, and removes any
// copy an earlier version left in the store under "ai/apiKey"; loading takes the store's key.
AiSettings loadAiSettings(const Settings& settings);
void saveAiSettings(Settings& settings, const AiSettings& ai);

} // namespace ks::app
