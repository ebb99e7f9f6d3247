/*
 * Runs a small HTTP peer on a thread of its own and builds the JSON bodies it can send.
 * FakeAiServer owns the thread, the queue of replies and the list of recorded requests, while its
 * Worker handles the sockets on that thread. A test queues a reply before sending the request that
 * will use it; the worker parses the request, hands it to takeReply and writes what comes back.
 * The mutex guards the queue and the list, which the test's thread and the server's thread share.
 */
#include "fakeaiserver.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QThread>

#include <array>

using namespace Qt::StringLiterals;

namespace ks::test {

CannedReply CannedReply::json(const QJsonObject& body, int status)
{
    // toJson returns bytes, so this picks the QByteArray overload and does not call itself.
    return json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

QJsonObject RecordedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

QJsonObject chatReply(const QString& content, int promptTokens, int completionTokens)
{
    const QJsonObject message{{u"role"_s, u"assistant"_s}, {u"content"_s, content}};
    return {
        {u"choices"_s, QJsonArray{QJsonObject{{u"index"_s, 0}, {u"message"_s, message}}}},
        {u"usage"_s, QJsonObject{{u"prompt_tokens"_s, promptTokens},
                                 {u"completion_tokens"_s, completionTokens},
                                 {u"total_tokens"_s, promptTokens + completionTokens}}},
    };
}

QJsonObject toolCallReply(const std::vector<std::array<QString, 3>>& calls, int totalTokens)
{
    QJsonArray toolCalls;
    for (const auto& [id, name, arguments] : calls) {
        // The arguments are JSON text held in a string, not a nested object.
        toolCalls.append(QJsonObject{
            {u"id"_s, id},
            {u"type"_s, u"function"_s},
            {u"function"_s, QJsonObject{{u"name"_s, name}, {u"arguments"_s, arguments}}},
        });
    }
    const QJsonObject message{{u"role"_s, u"assistant"_s},
                              {u"content"_s, QJsonValue::Null},
                              {u"tool_calls"_s, toolCalls}};
    return {
        {u"choices"_s, QJsonArray{QJsonObject{{u"index"_s, 0}, {u"message"_s, message}}}},
        {u"usage"_s, QJsonObject{{u"total_tokens"_s, totalTokens}}},
    };
}

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 307:
        return "Temporary Redirect";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    // A status without a case, such as the 502 one test sends, still gets a complete status line.
    default:
        return "Status";
    }
}

} // namespace

// Lives on the server thread: accepts connections, parses one request per connection and
// answers it.
class FakeAiServer::Worker : public QObject
{
public:
    explicit Worker(FakeAiServer* owner) : owner_(owner) {}

    // Must run on the server's thread, so that the QTcpServer created here belongs to it. Port 0
    // lets the system pick a free port, so several servers can run side by side; a result of 0
    // means that listening failed.
    quint16 listen()
    {
        server_ = new QTcpServer(this);
        if (!server_->listen(QHostAddress::LocalHost, 0))
            return 0;
        QObject::connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                serve(socket);
        });
        return server_->serverPort();
    }

private:
    void serve(QTcpSocket* socket)
    {
        // A request may arrive in several pieces, so its bytes gather here from one readyRead to
        // the next; the handler's share of the pointer keeps the buffer alive.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            RecordedRequest request;
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            request.method = requestLine.value(0);
            request.path = requestLine.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            // Without this header the body counts as empty. With headerEnd at 100 and a length of
            // 20, 124 bytes must be there: the 4 are the "\r\n\r\n" itself.
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            if (buffer->size() < headerEnd + 4 + length)
                return;
            request.body = buffer->mid(headerEnd + 4, length);
            buffer->clear();
            // Later bytes on this connection would otherwise be parsed as a new request and use up
            // another reply.
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            answer(socket, owner_->takeReply(std::move(request)));
        });
    }

    static void answer(QTcpSocket* socket, const CannedReply& reply)
    {
        switch (reply.mode) {
        case CannedReply::Mode::Silent:
            return; // kept open until the client gives up
        case CannedReply::Mode::Drop:
            socket->abort();
            socket->deleteLater();
            return;
        case CannedReply::Mode::Endless: {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + reply.contentType
                          + "\r\nConnection: close\r\n\r\n");
            // The timer is the socket's child and goes away with it. The handler keeps its own
            // copy of the chunk, since the reply is gone once answer returns.
            auto* again = new QTimer(socket);
            QObject::connect(again, &QTimer::timeout, socket, [socket, chunk = reply.body] {
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write(chunk);
            });
            again->start(5);
            return;
        }
        case CannedReply::Mode::Answer:
            break;
        }
        QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                              + reasonPhrase(reply.status) + "\r\n";
        if (!reply.contentType.isEmpty())
            response += "Content-Type: " + reply.contentType + "\r\n";
        if (!reply.location.isEmpty())
            response += "Location: " + reply.location + "\r\n";
        response += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        response += reply.body;
        socket->write(response);
        // Closes once the pending bytes are written, where abort() would discard them.
        socket->disconnectFromHost();
    }

    FakeAiServer* owner_;
    QTcpServer* server_ = nullptr;
};

FakeAiServer::FakeAiServer() : thread_(std::make_unique<QThread>())
{
    // The tests talk to this peer only, never through a proxy from the environment.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    worker_ = new Worker(this);
    // The worker has no parent, as moveToThread requires, and moves before listen() gives it a
    // child.
    worker_->moveToThread(thread_.get());
    thread_->start();
    // Blocks until listen() is done, so port_ is set before the constructor returns and can be
    // read without the lock.
    QMetaObject::invokeMethod(
        worker_, [this] { port_ = worker_->listen(); }, Qt::BlockingQueuedConnection);
}

FakeAiServer::~FakeAiServer()
{
    // The sockets and timers under the worker must be deleted on their own thread while its event
    // loop still runs; quitting first would leave this call waiting forever.
    QMetaObject::invokeMethod(
        worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

QString FakeAiServer::url(const QString& path) const
{
    // The path goes in last, so a "%1" inside it is not taken for a place marker.
    return u"http://127.0.0.1:%1%2"_s.arg(port_).arg(path);
}

void FakeAiServer::enqueue(CannedReply reply)
{
    QMutexLocker lock(&mutex_);
    replies_.push_back(std::move(reply));
}

std::vector<RecordedRequest> FakeAiServer::requests() const
{
    QMutexLocker lock(&mutex_);
    // A copy, so requests that arrive later do not change what the test is looking at.
    return requests_;
}

int FakeAiServer::requestCount() const
{
    QMutexLocker lock(&mutex_);
    return int(requests_.size());
}

CannedReply FakeAiServer::takeReply(RecordedRequest request)
{
    QMutexLocker lock(&mutex_);
    // Recorded before the reply goes out, so a client that has its answer already finds its
    // request counted.
    requests_.push_back(std::move(request));
    // An empty queue gives a 500 with a message, so a test that forgot a reply fails at once
    // instead of hanging.
    if (replies_.empty())
        return CannedReply::json(R"({"error":{"message":"The test queued no reply."}})", 500);
    CannedReply reply = std::move(replies_.front());
    replies_.pop_front();
    return reply;
}

} // namespace ks::test
