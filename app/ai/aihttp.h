#pragma once
// One blocking HTTP exchange with an AI service, shared by the chat provider and the
// embeddings, image and speech requests. Each call makes its own connection on the calling
// thread and waits for the reply in a local event loop, so it belongs on a worker thread;
// nothing outlives the call.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace ks::app {

// Set from any thread to stop the requests that hold it: the exchange under way is aborted
// at once and answers "Cancelled.".
using AiCancelFlag = std::shared_ptr<std::atomic<bool>>;
inline AiCancelFlag makeAiCancelFlag()
{
    return std::make_shared<std::atomic<bool>>(false);
}

// Bounds of one exchange beside its idle timeout: a service that keeps sending (an endless
// stream, a reply of gigabytes) is stopped as surely as one that sends nothing.
struct AiHttpLimits
{
    // The most of a reply body that is read; a longer reply is cut off there, and a reply that
    // announces more is read not at all. Only a small multiple of it is ever held.
    qint64 maxReplyBytes = 16 * 1024 * 1024;
    // The whole exchange, from sending to the last byte.
    int totalTimeoutMs = 10 * 60 * 1000;
    AiCancelFlag cancel;
};

struct AiHttpReply
{
    QByteArray body;
    bool transportError = false;
    // The network library's own wording, or why the exchange was stopped (too long a reply,
    // too long an exchange, cancelled); empty without a transport error.
    QString errorText;
    bool cancelled = false;
};

// POSTs a JSON body. The key goes out only as an "Authorization: Bearer" header and only
// when it is non-empty; it never appears in the URL or in an error text. The transfer is
// aborted when no bytes move for timeoutMs, and when the limits are passed. Redirects are
// followed only within the same origin, so the key is never handed to another host.
AiHttpReply postAiJson(const QString& url, const QString& apiKey, const QByteArray& body,
                       int timeoutMs, const AiHttpLimits& limits = {});

// A plain GET without extra headers, for downloading what a service links to.
AiHttpReply getAiUrl(const QString& url, int timeoutMs, const AiHttpLimits& limits = {});

// At most a short excerpt of a text a service sent (an error message of megabytes would
// freeze the box that shows it): the first few hundred characters and an ellipsis.
QString serviceTextExcerpt(const QString& text);

} // namespace ks::app
