/*
 * Turns an HttpExchange, which reports its end by signal, into a call that returns a finished
 * AiHttpReply. Both public requests build their exchange with makeRequest and hand it to run,
 * which adds the limits, waits in a local event loop and translates the outcome into a transport
 * flag and a text to show. The excerpt helper stands apart and only shortens texts.
 */
#include "app/ai/aihttp.h"

#include "app/net/httpexchange.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

// How often a waiting exchange looks at its cancel flag.
constexpr int cancelPollMs = 100;
constexpr qsizetype excerptLength = 300;

// Division rounds down, so 1536 bytes reads "1 KB"; anything smaller than a kilobyte also shows as
// "1 KB" instead of zero.
QString sizeText(qint64 bytes)
{
    constexpr qint64 megabyte = 1024 * 1024;
    if (bytes >= megabyte)
        return u"%1 MB"_s.arg(bytes / megabyte);
    return u"%1 KB"_s.arg(std::max<qint64>(1, bytes / 1024));
}

// "10 minutes", "1 second".
QString durationText(int ms)
{
    // Minutes are used only when they come out whole: 600000 ms gives "10 minutes", 90000 ms gives
    // "90 seconds".
    const bool minutes = ms >= 60000 && ms % 60000 == 0;
    // Seconds round up, so 1500 ms reads "2 seconds" and 0 ms reads "1 second".
    const int count = minutes ? ms / 60000 : std::max(1, (ms + 999) / 1000);
    const QString unit = minutes ? u"minute"_s : u"second"_s;
    return u"%1 %2%3"_s.arg(count).arg(unit, count == 1 ? QString() : u"s"_s);
}

QString tooLargeText(qint64 maxBytes)
{
    return u"The service's reply is larger than %1, so it was not read."_s.arg(sizeText(maxBytes));
}

// Runs the exchange in a local event loop on the calling thread, minding the cancel flag.
AiHttpReply run(HttpExchangeRequest request, const AiHttpLimits& limits)
{
    request.maxBodyBytes = limits.maxReplyBytes;
    request.totalTimeoutMs = limits.totalTimeoutMs;
    HttpExchange exchange(std::move(request));
    QEventLoop loop;
    // Connected before the exchange starts, so that its end cannot be missed.
    QObject::connect(&exchange, &HttpExchange::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    if (limits.cancel) {
        // The flag is a bare atomic that signals nothing, hence the timer. Capturing by reference
        // is sound because exchange and limits outlive the loop.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (limits.cancel->load())
                exchange.abort();
        });
        poll.start(cancelPollMs);
    }
    // A flag that is already set aborts the exchange instead of starting it. The loop below waits
    // for finished either way, and a quit made before exec begins would be lost.
    if (limits.cancel && limits.cancel->load())
        exchange.abort();
    else
        exchange.start();
    // Leaves clicks and key presses unprocessed during the wait, so a call on the GUI thread
    // cannot be re-entered by the user.
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    HttpExchangeResult result = exchange.takeResult();
    AiHttpReply reply;
    using enum HttpExchangeResult::Outcome;
    switch (result.outcome) {
    case Answered:
        reply.body = std::move(result.body);
        // An error status keeps its body: the service's own message is in it.
        reply.transportError = result.status >= 400;
        reply.errorText = result.errorText;
        break;
    case Failed:
        reply.transportError = true;
        reply.errorText = result.errorText;
        break;
    case TooLarge:
        reply.transportError = true;
        reply.errorText = tooLargeText(limits.maxReplyBytes);
        break;
    case TooLong:
        reply.transportError = true;
        reply.errorText = u"The service did not finish its reply within %1, so it was stopped."_s
                              .arg(durationText(limits.totalTimeoutMs));
        break;
    case Cancelled:
        reply.transportError = true;
        reply.cancelled = true;
        reply.errorText = u"Cancelled."_s;
        break;
    }
    return reply;
}

HttpExchangeRequest makeRequest(const QByteArray& method, const QString& url, int timeoutMs)
{
    HttpExchangeRequest request;
    request.method = method;
    request.url = QUrl(url, QUrl::TolerantMode);
    // Only the idle timeout is set here; run fills in the total time and the size limit.
    request.idleTimeoutMs = timeoutMs;
    return request;
}

} // namespace

AiHttpReply postAiJson(const QString& url, const QString& apiKey, const QByteArray& body,
                       int timeoutMs, const AiHttpLimits& limits)
{
    HttpExchangeRequest request = makeRequest("POST", url, timeoutMs);
    request.headers.emplaceBack("Content-Type", "application/json");
    // With no key the header is left out altogether, not sent with an empty token.
    if (!apiKey.isEmpty())
        request.headers.emplaceBack("Authorization", "Bearer " + apiKey.toUtf8());
    request.body = body;
    return run(std::move(request), limits);
}

AiHttpReply getAiUrl(const QString& url, int timeoutMs, const AiHttpLimits& limits)
{
    return run(makeRequest("GET", url, timeoutMs), limits);
}

QString serviceTextExcerpt(const QString& text)
{
    if (text.size() <= excerptLength)
        return text;
    // Cut between characters, never inside a surrogate pair.
    qsizetype cut = excerptLength;
    // With a high surrogate at index 299 the cut moves from 300 to 299, dropping the whole pair.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + u"\u2026"_s;
}

} // namespace ks::app
