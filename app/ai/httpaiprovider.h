#pragma once
// The chat provider: one AiRequest in, one AiResponse out, blocking until the reply is in.

#include "app/ai/aihttp.h"
#include "app/ai/aisettings.h"
#include "app/ai/chatcompletions.h"

namespace ks::app {

class AiProvider
{
public:
    virtual ~AiProvider();
    // Sends one request and blocks the calling thread until the reply is in.
    virtual AiResponse complete(const AiRequest& request) = 0;
    virtual bool isConfigured() const = 0;
};

// Posts the request to the chat endpoint of its settings copy. Made for one piece of work on
// the worker thread that does it and destroyed with it; never shared between threads.
class HttpAiProvider : public AiProvider
{
public:
    // Aborted when no bytes move for this long.
    static constexpr int transferTimeoutMs = 60000;
    // A chat reply is text: far below this even for the longest answer.
    static constexpr qint64 maxReplyBytes = 16 * 1024 * 1024;

    // With a cancel flag, setting it stops the request under way ("Cancelled.") and every
    // later one of this provider.
    explicit HttpAiProvider(AiSettings settings, AiCancelFlag cancel = {});

    // A request without a model of its own is sent with the settings' model; the settings'
    // temperature is not applied here.
    AiResponse complete(const AiRequest& request) override;
    // An endpoint and a model are set; a key is not needed.
    bool isConfigured() const override;

private:
    AiSettings settings_;
    AiCancelFlag cancel_;
};

} // namespace ks::app
