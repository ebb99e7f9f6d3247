#pragma once
// One HTTP/1.1 request to a web service whose answer is held to a size, straight over a TCP or
// TLS socket. The network access manager reads on in a thread of its own as fast as a server
// sends, whatever read-ahead its reply is given (a chunked body went past it by the gigabyte
// before the reader could see the limit); here the socket's own buffer is small and every
// byte passes through this object as it comes, so an answer longer than the limit is cut off
// at the limit and never held.
//
// The request goes out with "Connection: close" and "Accept-Encoding: identity": one
// exchange per connection, and a body is the bytes the server sent (a compressed one is not
// unpacked, so it is counted as sent). A body of the announced length, a chunked one or one
// that ends when the server closes are all read. A redirect is followed only to the same
// scheme, host and port; another one ends the exchange, naming where it pointed. TLS checks
// the server's certificate and name as the system does.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <utility>

class QTcpSocket;

namespace ks::app {

struct HttpExchangeRequest
{
    QByteArray method = "GET";
    QUrl url;
    // Beside Host, User-Agent, Accept-Encoding, Connection and Content-Length, which the
    // exchange writes itself.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The most of an answer's body that is read; an answer that announces or sends more ends
    // the exchange with TooLarge.
    qint64 maxBodyBytes = 1024 * 1024;
    // The exchange ends when no byte moves for this long, and when it takes this long in all.
    int idleTimeoutMs = 60 * 1000;
    int totalTimeoutMs = 10 * 60 * 1000;
};

struct HttpExchangeResult
{
    enum class Outcome {
        Answered,  // the whole answer was read, whatever its status
        Failed,    // no usable answer: errorText says why
        TooLarge,  // the answer announced or sent more than maxBodyBytes
        TooLong,   // the exchange took longer than totalTimeoutMs
        Cancelled, // abort() was called
    };
    Outcome outcome = Outcome::Failed;
    int status = 0;
    QByteArray reasonPhrase;
    // The answer's body when it was read whole, else empty.
    QByteArray body;
    // Why it Failed (the socket's or the TLS layer's words, a refused redirect, a broken
    // answer); for an answer with an error status (400 and above), the status in words.
    QString errorText;

    bool answeredWithError() const { return outcome == Outcome::Answered && status >= 400; }
};

// Lives on the thread that starts it, which must run an event loop until finished() is
// emitted. finished() is emitted once, never from within start() or abort().
class HttpExchange : public QObject
{
    Q_OBJECT
public:
    explicit HttpExchange(HttpExchangeRequest request, QObject* parent = nullptr);
    ~HttpExchange() override;

    void start();
    // Ends the exchange at once as Cancelled, unless it already ended.
    void abort();
    bool isFinished() const { return finished_; }
    // The address the answer came from: the request's, or the last one redirected to.
    const QUrl& url() const { return url_; }
    const HttpExchangeResult& result() const { return result_; }
    // The result, its body moved out.
    HttpExchangeResult takeResult() { return std::move(result_); }

Q_SIGNALS:
    // Bytes of the body received so far, and the announced length (-1 when none was); after
    // each read, outside the reading, so that a handler may run the event loop or abort.
    void progress(qint64 received, qint64 total);
    void finished();

private:
    enum class Stage { Idle, Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };
    enum class BodyKind { None, Length, Chunked, UntilClose };
    enum class Step { Wait, Go, Ended };

    void connectToServer();
    void sendRequest();
    void readFromSocket();
    // Works through what was read; false once the exchange ended.
    bool consume();
    Step consumeHead();
    bool takeBody(QByteArrayView bytes);
    bool followRedirect(const QByteArray& location);
    void reportProgress();
    void socketClosed();
    void fail(const QString& text);
    void end(HttpExchangeResult::Outcome outcome);
    void dropSocket();

    HttpExchangeRequest request_;
    QUrl url_;
    int redirects_ = 0;
    QPointer<QTcpSocket> socket_;
    QByteArray pending_; // read from the socket, not yet worked through
    Stage stage_ = Stage::Idle;
    BodyKind bodyKind_ = BodyKind::None;
    qint64 announced_ = -1; // Content-Length
    qint64 chunkLeft_ = 0;
    qint64 reported_ = -1; // the body's size last reported by progress()
    QByteArray location_;
    HttpExchangeResult result_;
    QTimer idle_;
    QTimer total_;
    bool finished_ = false;
};

} // namespace ks::app
