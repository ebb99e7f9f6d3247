#pragma once
// One blocking HTTP exchange with an AI service, shared by the chat provider and the
// embeddings, image and speech requests. Each call makes its own network access manager on
// the calling thread and waits for the reply in a local event loop, so it belongs on a
// worker thread; nothing outlives the call.

#include <QByteArray>
#include <QString>

namespace ks::app {

struct AiHttpReply
{
    QByteArray body;
    bool transportError = false;
    // The network library's own wording; empty without a transport error.
    QString errorText;
};

// POSTs a JSON body. The key goes out only as an "Authorization: Bearer" header and only
// when it is non-empty; it never appears in the URL or in an error text. The transfer is
// aborted when no bytes move for timeoutMs. Redirects are followed only within the same
// origin, so the key is never handed to another host.
AiHttpReply postAiJson(const QString& url, const QString& apiKey, const QByteArray& body,
                       int timeoutMs);

// A plain GET without extra headers, for downloading what a service links to.
AiHttpReply getAiUrl(const QString& url, int timeoutMs);

} // namespace ks::app
