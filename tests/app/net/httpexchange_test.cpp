/*
 * Runs HttpExchange against local peers whose answers are fixed bytes, and checks the outcome, the
 * body, the error text and what was really sent. The tests and their peers share one thread, so
 * client and server both advance only while an event loop runs; most tests leave that to run(),
 * which blocks until the exchange has finished or a guard timer fires. A ScriptedPeer answers each
 * connection with the same bytes and then closes, and that close is itself part of several cases.
 * The TLS test hands the peer a QSslServer in place of its plain one.
 */
#include "app/net/httpexchange.h"

#include "support/tempproject.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

using Outcome = HttpExchangeResult::Outcome;

// Expected for answers that break the protocol; an answer cut short by the close has a different
// text.
const QString brokenAnswer = u"The server's answer is not valid HTTP."_s;

// A peer on 127.0.0.1 in the test's own thread: it keeps the request it is sent and, once the
// request is whole, answers with the given bytes and closes the connection.
class ScriptedPeer
{
public:
    // A server passed in is not owned and must outlive the peer; plain_ then stays idle. Port 0
    // lets the system choose a free port, so port() is meaningful only after listen().
    explicit ScriptedPeer(QByteArray answer, QTcpServer* server = nullptr)
        : answer_(std::move(answer)), server_(server ? server : &plain_)
    {
        server_->listen(QHostAddress::LocalHost, 0);
        // This signal comes when a socket is in the pending queue, which for QSslServer is after
        // the handshake. newConnection could come while there is still nothing to take.
        QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, server_, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection())
                serve(socket);
        });
    }

    quint16 port() const { return server_->serverPort(); }
    QUrl url(const QString& path) const
    {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(port()).arg(path));
    }
    // Bytes of all connections are appended here and never cleared, so a peer gives a clear
    // picture of one request only.
    const QByteArray& request() const { return request_; }
    int connections() const { return connections_; }

private:
    void serve(QTcpSocket* socket)
    {
        ++connections_;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            request_ += socket->readAll();
            const qsizetype headEnd = request_.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            // Without a Content-Length header the request counts as whole at its blank line. With
            // "Content-Length: 7" the answer waits until seven bytes have followed the blank line.
            qsizetype length = 0;
            for (const QByteArray& line : request_.left(headEnd).split('\n')) {
                // "content-length:" is 15 characters long, so mid(15) leaves the number; trimmed()
                // also removes the carriage return that splitting at line feeds leaves behind.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            if (request_.size() < headEnd + 4 + length)
                return;
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            socket->write(answer_);
            // Bytes still waiting are written before the connection closes. The client sees the
            // close right after the answer, which ends a body without a length and cuts short one
            // that announced more.
            socket->disconnectFromHost();
        });
    }

    QByteArray answer_;
    QTcpServer plain_;
    // Points to plain_ or to the caller's server; the rest of the class goes through this pointer.
    QTcpServer* server_;
    QByteArray request_;
    int connections_ = 0;
};

// Carries one exchange through to its end and returns its result. An exchange that does not finish
// fails the expectation below instead of hanging the test.
HttpExchangeResult run(HttpExchangeRequest request)
{
    HttpExchange exchange(std::move(request));
    QEventLoop loop;
    // A quit has no effect before exec() runs, so the end has to be reported from within the loop.
    // If it came during start(), the wait would last until the ten second guard.
    QObject::connect(&exchange, &HttpExchange::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    exchange.start();
    loop.exec();
    EXPECT_TRUE(exchange.isFinished());
    return exchange.takeResult();
}

// The idle limit is half the total one, and the total equals the guard in run(). The default of
// 1024 body bytes is the limit that the oversized cases exceed by a single byte.
HttpExchangeRequest get(const QUrl& url, qint64 maxBodyBytes = 1024)
{
    HttpExchangeRequest request;
    request.url = url;
    request.maxBodyBytes = maxBodyBytes;
    request.idleTimeoutMs = 5000;
    request.totalTimeoutMs = 10000;
    return request;
}

// Every way an answer's body can end is read to its end, and an answer that breaks the
// protocol, or announces or brings more than the limit (1 KB here), ends the exchange without
// a body.
TEST(HttpExchange, ReadsEachKindOfAnswerAndRefusesBrokenOrOversizedOnes)
{
    const QByteArray kilobyte(1024, 'k');
    // The defaults describe an exchange without an answer: status 0 and no body. A refused case
    // therefore needs only its outcome, and the loop below still checks that no partial body is
    // handed out.
    struct Case
    {
        const char* name;
        QByteArray answer;
        Outcome outcome;
        int status = 0;
        QByteArray body = {};
        QString error = {}; // checked when not empty
    };
    // Chunk sizes are hexadecimal: 400 is 1024, exactly the limit, so one more chunk of 1 goes
    // past it, and 401 is 1025 at once. The size of sixteen digits is 2^60, which fits 64 bits and
    // is far over the limit, yet it has to count as broken and not as too large. In "2\r\nokay"
    // the bytes "ay" stand where the line break belongs. In the case closed within a chunk, 10
    // announces sixteen bytes and only four come.
    const std::vector<Case> cases = {
        {"nominal: a length announced", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
         Outcome::Answered, 200, "hello"},
        {"nominal: chunked, with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n6\r\n world\r\n"
         "0\r\nX-Trailer: 1\r\n\r\n",
         Outcome::Answered, 200, "hello world"},
        {"nominal: no length, ended by the close", "HTTP/1.0 200 OK\r\n\r\nuntil the end",
         Outcome::Answered, 200, "until the end"},
        {"nominal: an interim answer before the real one",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         Outcome::Answered, 200, "ok"},
        {"nominal: bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok",
         Outcome::Answered, 200, "ok"},
        {"nominal: no content", "HTTP/1.1 204 No Content\r\n\r\n", Outcome::Answered, 204},
        {"nominal: exactly the limit",
         "HTTP/1.1 200 OK\r\nContent-Length: 1024\r\n\r\n" + kilobyte, Outcome::Answered, 200,
         kilobyte},
        {"nominal: an error status keeps its body",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops", Outcome::Answered,
         500, "oops"},
        {"robustness: a length beyond the limit",
         "HTTP/1.1 200 OK\r\nContent-Length: 1025\r\n\r\n" + kilobyte + "k", Outcome::TooLarge},
        {"robustness: a chunk announcing more than the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n401\r\n" + kilobyte
             + "k\r\n0\r\n\r\n",
         Outcome::TooLarge},
        {"robustness: chunks adding up past the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" + kilobyte
             + "\r\n1\r\nk\r\n0\r\n\r\n",
         Outcome::TooLarge},
        {"robustness: no length, past the limit", "HTTP/1.1 200 OK\r\n\r\n" + kilobyte + "k",
         Outcome::TooLarge},
        {"robustness: a chunk size that is no number",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n",
         Outcome::Failed, 0, {}, brokenAnswer},
        {"robustness: a chunk size of sixteen digits",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000000000000000\r\nx",
         Outcome::Failed, 0, {}, brokenAnswer},
        {"robustness: a chunk not ended by a line break",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokay\r\n0\r\n\r\n",
         Outcome::Failed, 0, {}, brokenAnswer},
        {"robustness: two different lengths",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok",
         Outcome::Failed, 0, {}, brokenAnswer},
        {"robustness: a head of more than 64 KB",
         "HTTP/1.1 200 OK\r\nX-Filler: " + QByteArray(70 * 1024, 'x') + "\r\n\r\n",
         Outcome::Failed, 0, {}, brokenAnswer},
        {"robustness: not HTTP at all", "SSH-2.0-OpenSSH_9.6\r\n\r\n", Outcome::Failed, 0, {},
         brokenAnswer},
        {"robustness: closed before the announced length",
         "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", Outcome::Failed, 0, {},
         u"The server closed the connection before its answer was complete."_s},
        {"robustness: closed within a chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nhalf", Outcome::Failed, 0,
         {}, u"The server closed the connection before its answer was complete."_s},
        {"robustness: closed without a word", "", Outcome::Failed, 0, {},
         u"The server closed the connection before its answer was complete."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case, because the answer is fixed at construction and the request
        // bytes pile up.
        ScriptedPeer peer(c.answer);
        const HttpExchangeResult result = run(get(peer.url(u"/"_s)));
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome == Outcome::Answered) {
            EXPECT_EQ(result.status, c.status);
        }
        EXPECT_EQ(result.body, c.body);
        // True only for the 500 case; failed and oversized exchanges have status 0 here, and must
        // not pass for an answer with an error status.
        EXPECT_EQ(result.answeredWithError(), c.status >= 400);
        // The exact text is compared where a case gives one. The 500 case only has to have some
        // text, and the oversized cases leave theirs unchecked.
        if (!c.error.isEmpty()) {
            EXPECT_EQ(result.errorText, c.error);
        } else if (c.status >= 400) {
            EXPECT_FALSE(result.errorText.isEmpty());
        }
    }
}

// A handler of progress may run the event loop, as a modal progress dialog does, while more of
// the body comes in: the body still arrives whole and in order, chunk by chunk.
TEST(HttpExchange, AProgressHandlerMayRunTheEventLoop)
{
    // The pattern repeats every 251 bytes, which does not divide the chunk size of 1000, so
    // neighbouring chunks start at different values and a swapped or lost chunk shows in the
    // comparison.
    QByteArray body(512 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(i % 251);
    QByteArray answer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // 524288 bytes make 524 chunks of 1000, announced as 3e8, and a last one of 288, announced as
    // 120.
    for (qsizetype at = 0; at < body.size(); at += 1000) {
        const QByteArray chunk = body.mid(at, 1000);
        answer += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    answer += "0\r\n\r\n";
    ScriptedPeer peer(answer);

    // The limit equals the body size, so the body just fits. run() is not used here because
    // progress must be connected before the exchange starts.
    HttpExchange exchange(get(peer.url(u"/"_s), body.size()));
    int reports = 0;
    qint64 last = -1;
    // A chunked answer announces no length, hence the total of -1. The received count must grow
    // strictly, also for a report that arrives while an earlier one is still being handled.
    QObject::connect(&exchange, &HttpExchange::progress, [&](qint64 received, qint64 total) {
        ++reports;
        EXPECT_GT(received, last);
        EXPECT_EQ(total, -1);
        // Stored before events are processed: a nested report has to compare with this value, and
        // setting it afterwards would put the older, smaller count back.
        last = received;
        QCoreApplication::processEvents();
    });
    QEventLoop loop;
    QObject::connect(&exchange, &HttpExchange::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    exchange.start();
    loop.exec();
    const HttpExchangeResult result = exchange.takeResult();
    EXPECT_EQ(result.outcome, Outcome::Answered);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not half a megabyte of
    // bytes.
    EXPECT_TRUE(result.body == body) << "a body of " << result.body.size() << " bytes";
    EXPECT_EQ(last, body.size());
    // More than two reports show that progress comes while the body arrives and not just at its
    // end.
    EXPECT_GT(reports, 2);
}

// The request goes out as one HTTP/1.1 request asking for the body as it is and for the
// connection to close; a header value that would end the header early is never sent.
TEST(HttpExchange, SendsOneRequestAndNeverAHeaderWithALineBreak)
{
    ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    HttpExchangeRequest request = get(peer.url(u"/v1/chat?q=a%20b"_s));
    request.method = "POST";
    request.headers.emplaceBack("Authorization", "Bearer sk-1");
    request.body = "{\"a\":1}";
    ASSERT_EQ(run(request).body, "ok");
    const QByteArray sent = peer.request();
    EXPECT_TRUE(sent.startsWith("POST /v1/chat?q=a%20b HTTP/1.1\r\n")) << sent.toStdString();
    // Each header is looked for with a line break on both sides, so only a whole line matches:
    // "Content-Length: 7" would not be found in "Content-Length: 70". The body {"a":1} is seven
    // bytes long.
    for (const QByteArray& line :
         {"Host: 127.0.0.1:" + QByteArray::number(peer.port()), QByteArray("Connection: close"),
          QByteArray("Accept-Encoding: identity"), QByteArray("Authorization: Bearer sk-1"),
          QByteArray("Content-Length: 7")})
        EXPECT_TRUE(sent.contains("\r\n" + line + "\r\n")) << line.toStdString();
    // The body must follow the blank line directly, with nothing after it.
    EXPECT_TRUE(sent.endsWith("\r\n\r\n{\"a\":1}"));

    ScriptedPeer untouched("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    // A full line break, a lone line feed and a zero byte must all be refused. The last value
    // needs its explicit length of 5, since it would otherwise end at the zero byte.
    for (const QByteArray& value : {QByteArray("sk-1\r\nX-Injected: 1"), QByteArray("sk-1\n"),
                                    QByteArray("sk\0-1", 5)}) {
        HttpExchangeRequest smuggling = get(untouched.url(u"/"_s));
        smuggling.headers.emplaceBack("Authorization", "Bearer " + value);
        const HttpExchangeResult result = run(smuggling);
        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.errorText,
                  u"A request header holds a line break, so the request was not sent."_s);
    }
    // Zero connections means the headers are checked before the peer is even contacted.
    EXPECT_EQ(untouched.connections(), 0);
}

// A server whose certificate nobody vouches for is refused during the handshake: no request,
// and so no key, ever reaches it.
TEST(HttpExchange, AServerWithAnUntrustedCertificateIsRefused)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library";
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl is needed to make the server's certificate";
    test::TempDir dir;
    QProcess make;
    // Makes a self-signed certificate, which no authority in the system's store has signed.
    // "-nodes" leaves the key unencrypted, so QSslKey can read it without a passphrase.
    make.start(openssl, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                         u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-keyout"_s,
                         dir.filePath(u"key.pem"_s), u"-out"_s, dir.filePath(u"cert.pem"_s)});
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(dir.read(u"cert.pem"_s)));
    tls.setPrivateKey(QSslKey(dir.read(u"key.pem"_s), QSsl::Rsa));
    // Declared before the peer, which keeps a pointer to it, so that it is destroyed after the
    // peer.
    QSslServer server;
    server.setSslConfiguration(tls);
    ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", &server);

    // Built by hand because the peer's url() always gives an http address.
    HttpExchangeRequest request = get(QUrl(u"https://127.0.0.1:%1/v1"_s.arg(peer.port())));
    request.headers.emplaceBack("Authorization", "Bearer sk-secret");
    const HttpExchangeResult result = run(request);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(result.errorText.contains(u"certificate"_s, Qt::CaseInsensitive))
        << result.errorText.toStdString();
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_TRUE(peer.request().isEmpty());
}

} // namespace
} // namespace ks::app
