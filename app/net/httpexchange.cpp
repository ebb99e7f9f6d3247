#include "app/net/httpexchange.h"

#include "app/text/redirectrefusal.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

// What the socket may hold ahead of this object: every read passes through consume() at
// once, so this and the body are all an answer can occupy.
constexpr qint64 socketBufferBytes = 64 * 1024;
// A status line with its headers, or a chunk's size line, is a few hundred bytes; more is
// not an answer this program can use.
constexpr qsizetype maxHeadBytes = 64 * 1024;
constexpr qsizetype maxChunkLineBytes = 1024;
constexpr int maxRedirects = 20;

QString brokenAnswerText()
{
    return HttpExchange::tr("The server's answer is not valid HTTP.");
}

int defaultPort(const QString& scheme)
{
    return scheme == u"https"_s ? 443 : 80;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort(a.scheme().toLower()))
               == b.port(defaultPort(b.scheme().toLower()));
}

bool holdsLineBreak(QByteArrayView text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

// Up to the end of the next line (without its CR LF), or nothing when no line is complete.
std::optional<QByteArray> takeLine(QByteArray& pending)
{
    const qsizetype end = pending.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    QByteArray line = pending.left(end);
    pending.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// A chunk's size in hexadecimal, extensions after ';' ignored; nothing when it is not one.
std::optional<qint64> chunkSize(const QByteArray& line)
{
    const qsizetype extensions = line.indexOf(';');
    const QByteArray digits = (extensions < 0 ? line : line.left(extensions)).trimmed();
    // Fifteen hex digits already pass any limit this program sets, without overflowing.
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    qint64 size = 0;
    for (const char c : digits) {
        const int value = QByteArray("0123456789abcdef").indexOf(char(c | 0x20));
        if (value < 0)
            return std::nullopt;
        size = size * 16 + value;
    }
    return size;
}

} // namespace

HttpExchange::HttpExchange(HttpExchangeRequest request, QObject* parent)
    : QObject(parent), request_(std::move(request)), url_(request_.url)
{
    idle_.setSingleShot(true);
    total_.setSingleShot(true);
    connect(&idle_, &QTimer::timeout, this, [this] {
        fail(tr("The request timed out: the server sent nothing for %n second(s).", nullptr,
                std::max(1, (request_.idleTimeoutMs + 999) / 1000)));
    });
    connect(&total_, &QTimer::timeout, this,
            [this] { end(HttpExchangeResult::Outcome::TooLong); });
}

HttpExchange::~HttpExchange()
{
    dropSocket();
}

void HttpExchange::start()
{
    if (stage_ != Stage::Idle || finished_)
        return;
    total_.start(request_.totalTimeoutMs);
    // A header value with a line break would end the header early and smuggle in lines of its
    // own choosing, such as a second request.
    for (const auto& [name, value] : std::as_const(request_.headers)) {
        if (holdsLineBreak(name) || holdsLineBreak(value) || name.contains(':')) {
            fail(tr("A request header holds a line break, so the request was not sent."));
            return;
        }
    }
    connectToServer();
}

void HttpExchange::abort()
{
    end(HttpExchangeResult::Outcome::Cancelled);
}

void HttpExchange::connectToServer()
{
    const QString scheme = url_.scheme().toLower();
    if (!url_.isValid() || url_.host().isEmpty()
        || (scheme != u"http"_s && scheme != u"https"_s)) {
        fail(tr("Only http and https addresses can be requested: %1")
                 .arg(url_.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath
                                           | QUrl::RemoveQuery | QUrl::RemoveFragment)));
        return;
    }
    stage_ = Stage::Head;
    bodyKind_ = BodyKind::None;
    announced_ = -1;
    chunkLeft_ = 0;
    location_.clear();
    pending_.clear();
    result_ = {};
    reported_ = -1;

    const bool tls = scheme == u"https"_s;
    QTcpSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    socket->setReadBufferSize(socketBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, &HttpExchange::readFromSocket);
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { idle_.start(); });
    connect(socket, &QTcpSocket::disconnected, this, &HttpExchange::socketClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            socketClosed();
        else if (socket_)
            fail(socket_->errorString());
    });
    idle_.start(request_.idleTimeoutMs);
    const QString host = url_.host();
    const quint16 port = quint16(url_.port(defaultPort(scheme)));
    if (tls) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        connect(ssl, &QSslSocket::encrypted, this, &HttpExchange::sendRequest);
        // The server's certificate is checked against the system's authorities and the
        // host's name; an error ends the handshake, with the reason as the error text.
        ssl->connectToHostEncrypted(host, port);
    } else {
        connect(socket, &QTcpSocket::connected, this, &HttpExchange::sendRequest);
        socket->connectToHost(host, port);
    }
}

void HttpExchange::sendRequest()
{
    if (!socket_ || finished_)
        return;
    QByteArray target = url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority
                                       | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url_.port();
    if (port >= 0 && port != defaultPort(url_.scheme().toLower()))
        host += ':' + QByteArray::number(port);

    QByteArray head = request_.method + ' ' + target + " HTTP/1.1\r\nHost: " + host
                      + "\r\nUser-Agent: Mozilla/5.0\r\nAccept-Encoding: identity\r\n"
                        "Connection: close\r\n";
    for (const auto& [name, value] : std::as_const(request_.headers))
        head += name + ": " + value + "\r\n";
    if (!request_.body.isEmpty() || request_.method == "POST" || request_.method == "PUT")
        head += "Content-Length: " + QByteArray::number(request_.body.size()) + "\r\n";
    head += "\r\n";
    socket_->write(head + request_.body);
}

void HttpExchange::readFromSocket()
{
    if (!socket_ || finished_)
        return;
    idle_.start();
    // The socket holds at most its small buffer; what is taken here is worked through before
    // more is read, so that nothing piles up ahead of the limit.
    do {
        while (socket_ && !finished_ && socket_->bytesAvailable() > 0) {
            pending_ += socket_->read(socketBufferBytes);
            if (!consume())
                break;
        }
        reportProgress();
        // A handler that ran the event loop let the socket fill its buffer meanwhile; it
        // signals nothing new while this call lasts, and once full it reads no more, so what
        // came is taken here or the exchange would stall.
    } while (socket_ && !finished_ && socket_->bytesAvailable() > 0);
}

void HttpExchange::reportProgress()
{
    // Only between reads, never from within the parser: a handler may run the event loop (a
    // modal progress dialog does), and the next read must not start in the middle of this one.
    const bool reading = !finished_ && stage_ != Stage::Idle && stage_ != Stage::Head;
    if (!reading && !(finished_ && result_.outcome == HttpExchangeResult::Outcome::Answered))
        return;
    if (result_.body.size() == reported_)
        return;
    reported_ = result_.body.size();
    Q_EMIT progress(reported_, announced_);
}

bool HttpExchange::consume()
{
    using enum HttpExchangeResult::Outcome;
    while (!finished_) {
        switch (stage_) {
        case Stage::Idle:
        case Stage::Done:
            return false;
        case Stage::Head:
            switch (consumeHead()) {
            case Step::Wait:
                return true;
            case Step::Ended:
                return false;
            case Step::Go:
                break;
            }
            break;
        case Stage::Body: {
            if (pending_.isEmpty())
                return true;
            qsizetype take = pending_.size();
            if (bodyKind_ == BodyKind::Length)
                take = qsizetype(std::min<qint64>(take, announced_ - result_.body.size()));
            const QByteArray bytes = pending_.left(take);
            pending_.remove(0, take);
            if (!takeBody(bytes))
                return false;
            if (bodyKind_ == BodyKind::Length && result_.body.size() == announced_) {
                end(Answered);
                return false;
            }
            break;
        }
        case Stage::ChunkSize: {
            const std::optional<QByteArray> line = takeLine(pending_);
            if (!line) {
                if (pending_.size() > maxChunkLineBytes) {
                    fail(brokenAnswerText());
                    return false;
                }
                return true;
            }
            const std::optional<qint64> size = chunkSize(*line);
            if (!size) {
                fail(brokenAnswerText());
                return false;
            }
            // A chunk that announces more than the limit leaves is refused before it comes.
            if (result_.body.size() + *size > request_.maxBodyBytes) {
                end(TooLarge);
                return false;
            }
            chunkLeft_ = *size;
            stage_ = *size == 0 ? Stage::Trailer : Stage::ChunkData;
            break;
        }
        case Stage::ChunkData: {
            if (pending_.isEmpty())
                return true;
            const qsizetype take = qsizetype(std::min<qint64>(pending_.size(), chunkLeft_));
            const QByteArray bytes = pending_.left(take);
            pending_.remove(0, take);
            chunkLeft_ -= take;
            if (!takeBody(bytes))
                return false;
            if (chunkLeft_ == 0)
                stage_ = Stage::ChunkEnd;
            break;
        }
        case Stage::ChunkEnd: {
            const std::optional<QByteArray> line = takeLine(pending_);
            if (!line) {
                if (pending_.size() > 2) {
                    fail(brokenAnswerText());
                    return false;
                }
                return true;
            }
            if (!line->isEmpty()) {
                fail(brokenAnswerText());
                return false;
            }
            stage_ = Stage::ChunkSize;
            break;
        }
        case Stage::Trailer: {
            // Trailing headers carry nothing this program reads; they are passed over.
            const std::optional<QByteArray> line = takeLine(pending_);
            if (!line) {
                if (pending_.size() > maxHeadBytes) {
                    fail(brokenAnswerText());
                    return false;
                }
                return true;
            }
            if (line->isEmpty()) {
                end(Answered);
                return false;
            }
            break;
        }
        }
    }
    return false;
}

HttpExchange::Step HttpExchange::consumeHead()
{
    using enum HttpExchangeResult::Outcome;
    qsizetype end = -1;
    qsizetype gap = 0;
    for (const QByteArrayView blank : {QByteArrayView("\n\r\n"), QByteArrayView("\n\n")}) {
        const qsizetype at = pending_.indexOf(blank);
        if (at >= 0 && (end < 0 || at < end)) {
            end = at;
            gap = blank.size();
        }
    }
    if (end < 0) {
        if (pending_.size() > maxHeadBytes) {
            fail(brokenAnswerText());
            return Step::Ended;
        }
        return Step::Wait;
    }
    if (end + gap > maxHeadBytes) {
        fail(brokenAnswerText());
        return Step::Ended;
    }
    const QList<QByteArray> lines = pending_.left(end).split('\n');
    pending_.remove(0, end + gap);

    const QByteArray statusLine = lines.first().trimmed();
    const QList<QByteArray> parts = statusLine.split(' ');
    bool numeric = false;
    const int status = parts.value(1).toInt(&numeric);
    if (!statusLine.startsWith("HTTP/1.") || !numeric || status < 100 || status > 999) {
        fail(brokenAnswerText());
        return Step::Ended;
    }
    // An interim answer (100 Continue and the like) comes before the real one.
    if (status < 200 && status != 101)
        return Step::Go;
    if (status == 101) {
        fail(brokenAnswerText());
        return Step::Ended;
    }
    result_.status = status;
    result_.reasonPhrase = parts.mid(2).join(' ');

    QByteArray transferEncoding;
    std::optional<qint64> length;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            fail(brokenAnswerText());
            return Step::Ended;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 n = value.toLongLong(&ok);
            // Two different lengths leave it open where the body ends.
            if (!ok || n < 0 || (length && *length != n)) {
                fail(brokenAnswerText());
                return Step::Ended;
            }
            length = n;
        } else if (name == "transfer-encoding") {
            transferEncoding += (transferEncoding.isEmpty() ? "" : ",") + value.toLower();
        } else if (name == "location") {
            location_ = value;
        }
    }

    if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308)
        && !location_.isEmpty()) {
        followRedirect(location_);
        return Step::Ended;
    }
    if (status >= 400) {
        result_.errorText = tr("Error transferring %1 - server replied: %2")
                                .arg(url_.toDisplayString(QUrl::RemoveUserInfo),
                                     QString::fromLatin1(result_.reasonPhrase));
    }
    if (request_.method == "HEAD" || status == 204 || status == 304) {
        HttpExchange::end(Answered);
        return Step::Ended;
    }
    if (!transferEncoding.isEmpty()) {
        // Chunked is the last coding whenever a length is not announced otherwise; any other
        // transfer coding reaches to the end of the connection.
        bodyKind_ = transferEncoding.trimmed().endsWith("chunked") ? BodyKind::Chunked
                                                                   : BodyKind::UntilClose;
    } else if (length) {
        bodyKind_ = BodyKind::Length;
        announced_ = *length;
    } else {
        bodyKind_ = BodyKind::UntilClose;
    }
    if (announced_ > request_.maxBodyBytes) {
        HttpExchange::end(TooLarge);
        return Step::Ended;
    }
    if (bodyKind_ == BodyKind::Length) {
        result_.body.reserve(qsizetype(announced_));
        if (announced_ == 0) {
            HttpExchange::end(Answered);
            return Step::Ended;
        }
    }
    stage_ = bodyKind_ == BodyKind::Chunked ? Stage::ChunkSize : Stage::Body;
    return Step::Go;
}

bool HttpExchange::takeBody(QByteArrayView bytes)
{
    if (result_.body.size() + bytes.size() > request_.maxBodyBytes) {
        end(HttpExchangeResult::Outcome::TooLarge);
        return false;
    }
    result_.body += bytes;
    return true;
}

bool HttpExchange::followRedirect(const QByteArray& location)
{
    const QUrl target = url_.resolved(QUrl::fromEncoded(location.trimmed(), QUrl::TolerantMode));
    // The request carries the key or the trust placed in its server: it goes nowhere else.
    if (!target.isValid() || !sameOrigin(url_, target)) {
        fail(refusedRedirectText(url_, location));
        return false;
    }
    if (++redirects_ > maxRedirects) {
        fail(tr("The server redirected the request too many times."));
        return false;
    }
    const int status = result_.status;
    // As browsers do: a form sent again after 301 or 302, or after 303, becomes a plain GET.
    if ((status == 303 && request_.method != "HEAD")
        || ((status == 301 || status == 302) && request_.method == "POST")) {
        request_.method = "GET";
        request_.body.clear();
        request_.headers.removeIf(
            [](const auto& header) { return header.first.toLower() == "content-type"; });
    }
    dropSocket();
    url_ = target;
    connectToServer();
    return true;
}

void HttpExchange::socketClosed()
{
    if (finished_ || !socket_)
        return;
    // What came with the close is the end of the body.
    const QTcpSocket* closing = socket_;
    pending_ += socket_->readAll();
    consume();
    if (finished_ || socket_ != closing) {
        reportProgress();
        return; // answered, or redirected on a new connection
    }
    if (stage_ == Stage::Body && bodyKind_ == BodyKind::UntilClose) {
        end(HttpExchangeResult::Outcome::Answered);
        reportProgress();
        return;
    }
    fail(tr("The server closed the connection before its answer was complete."));
}

void HttpExchange::fail(const QString& text)
{
    if (finished_)
        return;
    result_.errorText = text;
    end(HttpExchangeResult::Outcome::Failed);
}

void HttpExchange::end(HttpExchangeResult::Outcome outcome)
{
    if (finished_)
        return;
    finished_ = true;
    stage_ = Stage::Done;
    result_.outcome = outcome;
    if (outcome != HttpExchangeResult::Outcome::Answered)
        result_.body = {};
    pending_ = {};
    idle_.stop();
    total_.stop();
    dropSocket();
    // Never from within the caller's own call, which may not expect its handlers to run yet.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
}

void HttpExchange::dropSocket()
{
    if (!socket_)
        return;
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

} // namespace ks::app
