/*
 * Completes a chat request over HTTP: complete() checks the settings and the cancel flag, fills in
 * a missing model, posts the body and hands the reply to parseChatResponse. Its failures come back
 * as an AiResponse with an error text, and a call changes nothing in the provider.
 */
#include "app/ai/httpaiprovider.h"

#include "app/ai/aihttp.h"

using namespace Qt::StringLiterals;

namespace ks::app {

AiProvider::~AiProvider() = default;

HttpAiProvider::HttpAiProvider(AiSettings settings, AiCancelFlag cancel)
    : settings_(std::move(settings)), cancel_(std::move(cancel))
{
}

bool HttpAiProvider::isConfigured() const
{
    return !settings_.endpoint.isEmpty() && !settings_.model.isEmpty();
}

AiResponse HttpAiProvider::complete(const AiRequest& request)
{
    if (!isConfigured()) {
        return AiResponse::failure(
            u"AI is not configured: set an endpoint and model in AI \u25B8 Settings."_s);
    }
    // This catches a flag set before sending; the same flag goes into the limits to stop a
    // transfer under way.
    if (cancel_ && cancel_->load())
        return AiResponse::failure(u"Cancelled."_s);
    AiRequest sent = request;
    if (sent.model.isEmpty())
        sent.model = settings_.model;
    AiHttpLimits limits;
    limits.maxReplyBytes = maxReplyBytes;
    limits.cancel = cancel_;
    const AiHttpReply reply = postAiJson(settings_.endpoint, settings_.apiKey,
                                         buildChatRequestJson(sent).toUtf8(),
                                         transferTimeoutMs, limits);
    // Tested first, so a cancelled request is neither reported as a transport error nor has its
    // partial body parsed.
    if (reply.cancelled)
        return AiResponse::failure(u"Cancelled."_s);
    if (reply.transportError && reply.body.isEmpty()) {
        // The network library always words its failures; the fallback only keeps a failed
        // response from ever carrying an empty error.
        return AiResponse::failure(reply.errorText.isEmpty() ? u"Could not reach the model."_s
                                                             : reply.errorText);
    }
    return parseChatResponse(QString::fromUtf8(reply.body));
}

} // namespace ks::app
