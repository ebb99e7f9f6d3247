#pragma once
// A small OpenAI-compatible peer for the AI tests: an HTTP/1.1 server on 127.0.0.1 that runs
// on its own thread, records every request and answers each with the next canned reply, in
// the order they were queued. It can also stay silent (for timeouts), drop the connection
// without a reply, or stream without end (a body of unannounced length, sent again and again
// until the client hangs up), or redirect.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QString>

#include <array>
#include <deque>
#include <memory>
#include <vector>

class QThread;

namespace ks::test {

struct CannedReply
{
    enum class Mode { Answer, Silent, Drop, Endless };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    Mode mode = Mode::Answer;
    QByteArray location = {}; // sent as the Location header when not empty

    // A 307 pointing at the given address, with a short page as its body.
    static CannedReply redirect(const QByteArray& location)
    {
        return {307, "<html>Moved</html>", "text/html", Mode::Answer, location};
    }

    static CannedReply json(const QByteArray& body, int status = 200)
    {
        return {status, body, "application/json", Mode::Answer};
    }
    static CannedReply json(const QJsonObject& body, int status = 200);
    static CannedReply silent() { return {200, {}, {}, Mode::Silent}; }
    static CannedReply drop() { return {200, {}, {}, Mode::Drop}; }
    // The chunk sent every few milliseconds, with no length announced, until the client
    // closes the connection.
    static CannedReply endless(const QByteArray& chunk)
    {
        return {200, chunk, "application/json", Mode::Endless};
    }
};

struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    // Header names in lower case.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    // The body parsed as a JSON object (empty when it is not one).
    QJsonObject json() const;
};

// A chat reply with the given content and no tool calls; usage adds up to total.
QJsonObject chatReply(const QString& content, int promptTokens = 0, int completionTokens = 0);
// A chat reply with null content asking for the calls (id, name, arguments).
QJsonObject toolCallReply(const std::vector<std::array<QString, 3>>& calls, int totalTokens = 0);

class FakeAiServer
{
public:
    FakeAiServer();
    ~FakeAiServer();
    FakeAiServer(const FakeAiServer&) = delete;
    FakeAiServer& operator=(const FakeAiServer&) = delete;

    bool isListening() const { return port_ != 0; }
    // "http://127.0.0.1:<port><path>".
    QString url(const QString& path = QStringLiteral("/v1/chat/completions")) const;

    void enqueue(CannedReply reply);
    std::vector<RecordedRequest> requests() const;
    int requestCount() const;

    // Called on the server's thread.
    CannedReply takeReply(RecordedRequest request);

private:
    class Worker;
    mutable QMutex mutex_;
    std::deque<CannedReply> replies_;
    std::vector<RecordedRequest> requests_;
    std::unique_ptr<QThread> thread_;
    Worker* worker_ = nullptr;
    quint16 port_ = 0;
};

} // namespace ks::test
