#include "app/ai/aihttp.h"

#include "app/text/redirectrefusal.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

// How often a waiting exchange looks at its cancel flag.
constexpr int cancelPollMs = 100;
constexpr qsizetype excerptLength = 300;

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
    const bool minutes = ms >= 60000 && ms % 60000 == 0;
    const int count = minutes ? ms / 60000 : std::max(1, (ms + 999) / 1000);
    const QString unit = minutes ? u"minute"_s : u"second"_s;
    return u"%1 %2%3"_s.arg(count).arg(unit, count == 1 ? QString() : u"s"_s);
}

// What the network side may read ahead of the reader: without a bound it reads on as fast as
// the peer sends, and an endless reply was held by the gigabyte before the limit was seen.
constexpr qint64 readAheadBytes = 256 * 1024;

AiHttpReply finish(QNetworkReply* reply, const AiHttpLimits& limits)
{
    // The manager owns the reply, but taking it here releases it as soon as it is read.
    std::unique_ptr<QNetworkReply> owned(reply);
    reply->setReadBufferSize(readAheadBytes);
    AiHttpReply result;
    QString stopped;
    const auto stop = [&](const QString& why) {
        if (stopped.isEmpty())
            stopped = why;
        reply->abort();
    };
    // Read as it comes, so that what is held never grows past the limit.
    const auto take = [&] {
        if (!stopped.isEmpty())
            return;
        if (result.body.size() + reply->bytesAvailable() > limits.maxReplyBytes) {
            stop(u"The service's reply is larger than %1, so it was not read."_s.arg(
                sizeText(limits.maxReplyBytes)));
            return;
        }
        result.body += reply->readAll();
    };
    const auto announced = [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxReplyBytes)
            stop(u"The service's reply is larger than %1, so it was not read."_s.arg(
                sizeText(limits.maxReplyBytes)));
    };
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, announced);
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer total;
        total.setSingleShot(true);
        QObject::connect(&total, &QTimer::timeout, &loop, [&] {
            stop(u"The service did not finish its reply within %1, so it was stopped."_s.arg(
                durationText(limits.totalTimeoutMs)));
        });
        total.start(limits.totalTimeoutMs);
        QTimer poll;
        if (limits.cancel) {
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (limits.cancel->load()) {
                    result.cancelled = true;
                    stop(u"Cancelled."_s);
                }
            });
            poll.start(cancelPollMs);
        }
        if (limits.cancel && limits.cancel->load()) {
            result.cancelled = true;
            stop(u"Cancelled."_s);
        }
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // What finished before the loop ran, or came with the end.
    if (reply->isOpen())
        take();
    if (!stopped.isEmpty()) {
        result.body.clear();
        result.transportError = true;
        result.errorText = stopped;
        return result;
    }
    if (reply->error() == QNetworkReply::InsecureRedirectError) {
        // The body of a redirect is not the service's answer; where it pointed is the news.
        result.body.clear();
        result.transportError = true;
        result.errorText = refusedRedirectText(reply->url(), reply->rawHeader("Location"));
    } else if (reply->error() != QNetworkReply::NoError) {
        result.transportError = true;
        result.errorText = reply->errorString();
    }
    return result;
}

QNetworkRequest makeRequest(const QString& url, int timeoutMs)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setTransferTimeout(timeoutMs);
    // A compressed reply would be unpacked by the network side, as fast as it comes and
    // beyond any read-ahead: a few kilobytes of an endless compressed stream grew to gigabytes
    // before the reader saw a byte. Asked for as it is, a compressed reply sent anyway comes
    // as its own bytes, counted against the limit like any other.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

} // namespace

AiHttpReply postAiJson(const QString& url, const QString& apiKey, const QByteArray& body,
                       int timeoutMs, const AiHttpLimits& limits)
{
    QNetworkAccessManager manager;
    QNetworkRequest request = makeRequest(url, timeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    if (!apiKey.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + apiKey.toUtf8());
    return finish(manager.post(request, body), limits);
}

AiHttpReply getAiUrl(const QString& url, int timeoutMs, const AiHttpLimits& limits)
{
    QNetworkAccessManager manager;
    return finish(manager.get(makeRequest(url, timeoutMs)), limits);
}

QString serviceTextExcerpt(const QString& text)
{
    if (text.size() <= excerptLength)
        return text;
    // Cut between characters, never inside a surrogate pair.
    qsizetype cut = excerptLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + u"\u2026"_s;
}

} // namespace ks::app
