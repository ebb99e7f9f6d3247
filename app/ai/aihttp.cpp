#include "app/ai/aihttp.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

AiHttpReply finish(QNetworkReply* reply)
{
    // The manager owns the reply, but taking it here releases it as soon as it is read.
    std::unique_ptr<QNetworkReply> owned(reply);
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    AiHttpReply result;
    // An aborted transfer (the timeout) leaves the reply closed, with nothing to read.
    if (reply->isOpen())
        result.body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        result.transportError = true;
        result.errorText = reply->errorString();
    }
    return result;
}

QNetworkRequest makeRequest(const QString& url, int timeoutMs)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

} // namespace

AiHttpReply postAiJson(const QString& url, const QString& apiKey, const QByteArray& body,
                       int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request = makeRequest(url, timeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    if (!apiKey.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + apiKey.toUtf8());
    return finish(manager.post(request, body));
}

AiHttpReply getAiUrl(const QString& url, int timeoutMs)
{
    QNetworkAccessManager manager;
    return finish(manager.get(makeRequest(url, timeoutMs)));
}

} // namespace ks::app
