#pragma once
// A hostile HTTP peer for the tests of the network clients' limits, and a measure of the
// memory a client held meanwhile.
//
// The peer: on 127.0.0.1, on a thread of its own, it answers every request with a body that
// never ends: as fast as the client takes it (with no length announced, announcing one far
// beyond any limit, or in chunks), or a few bytes now and then, so that it is never idle. It
// counts the bytes the client took, which tells a test how much the client can have held
// before it hung up. It stops by itself at a cap of
// bytes or of time, and when it is destroyed.
//
// Header only: the test programs that use it link Qt Network through the client under test,
// and zlib.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <zlib.h>

#include <atomic>
#include <future>
#include <optional>
#include <memory>

namespace ks::test {

// The most memory the process held while it lives, beyond what it held when it began:
// the peak is reset through /proc/self/clear_refs and read from /proc/self/status (Linux).
// Nothing where either cannot be done.
class PeakMemory
{
public:
    PeakMemory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        resetWorked_ = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        base_ = field("VmRSS:");
    }
    std::optional<qint64> growth() const
    {
        const std::optional<qint64> peak = field("VmHWM:");
        if (!resetWorked_ || !peak || !base_)
            return std::nullopt;
        return *peak - *base_;
    }

private:
    // A line of /proc/self/status in bytes.
    static std::optional<qint64> field(const QByteArray& name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return std::nullopt;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(name))
                return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        return std::nullopt;
    }

    bool resetWorked_ = false;
    std::optional<qint64> base_;
};

class FloodPeer
{
public:
    enum class Mode {
        Endless,   // no length, sent as fast as the client reads, until it hangs up
        Announced, // a Content-Length of 10 GB, then the same
        Trickle,   // a few bytes every 20 ms, no length
        // Blanks compressed ("Content-Encoding: gzip", whatever the client asked for), no
        // length, as fast as the client reads, up to the cap; then the connection is closed.
        Compressed,
        // Chunked transfer: chunks of a megabyte, as fast as the client reads, until it hangs
        // up; the network library's own thread read these on beyond any read-ahead.
        Chunked,
        // Chunked transfer whose first chunk announces 10 GB, then the same as Endless.
        HugeChunk,
    };

    explicit FloodPeer(Mode mode, qint64 capBytes = 512LL * 1024 * 1024, int capMs = 60000)
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        // A thread of Qt's own: sockets need its event dispatcher.
        thread_.reset(QThread::create([this, mode, capBytes, capMs, &listening] {
            run(mode, capBytes, capMs, listening);
        }));
        thread_->start();
        port_ = port.get();
    }

    ~FloodPeer()
    {
        stop_ = true;
        thread_->wait();
    }

    FloodPeer(const FloodPeer&) = delete;
    FloodPeer& operator=(const FloodPeer&) = delete;

    bool isListening() const { return port_ != 0; }
    quint16 port() const { return port_; }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }
    // What the client's side of the connection has taken so far (bytes handed to the system).
    qint64 bytesSent() const { return sent_; }
    // Whether a client closed its connection.
    bool hungUp() const { return hungUp_; }

private:
    void run(Mode mode, qint64 capBytes, int capMs, std::promise<quint16>& listening)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        listening.set_value(server.isListening() ? server.serverPort() : 0);
        const QByteArray chunk =
            mode == Mode::Compressed ? compressedBlanks() : QByteArray(1024 * 1024, ' ');
        const QByteArray chunkHead = QByteArray::number(chunk.size(), 16) + "\r\n";
        const QByteArray drop(16, ' ');
        QEventLoop loop;
        QDeadlineTimer deadline(capMs);
        qint64 written = 0;

        const auto pump = [&](QTcpSocket* socket) {
            // Kept a little ahead of the system, so the peer sends as fast as it is read.
            while (socket->state() == QAbstractSocket::ConnectedState
                   && socket->bytesToWrite() < 8 * 1024 * 1024 && written < capBytes
                   && !chunk.isEmpty()) {
                if (mode == Mode::Chunked) {
                    socket->write(chunkHead);
                    socket->write(chunk);
                    socket->write("\r\n");
                } else {
                    // The stream starts with the gzip header, which the first block carries.
                    socket->write(written == 0 || mode != Mode::Compressed
                                      ? chunk
                                      : chunk.mid(gzipHeader));
                }
                written += chunk.size();
            }
            if (mode == Mode::Compressed && written >= capBytes)
                socket->disconnectFromHost();
        };
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            QPointer<QTcpSocket> socket = server.nextPendingConnection();
            auto request = std::make_shared<QByteArray>();
            auto answered = std::make_shared<bool>(false);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { hungUp_ = true; });
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [&, socket](qint64 n) {
                sent_ += n;
                if (mode != Mode::Trickle && socket)
                    pump(socket);
            });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket, request,
                                                                      answered] {
                *request += socket->readAll();
                if (*answered || !request->contains("\r\n\r\n"))
                    return;
                *answered = true;
                QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
                if (mode == Mode::Chunked || mode == Mode::HugeChunk)
                    head += "Transfer-Encoding: chunked\r\n";
                else if (mode == Mode::Announced)
                    head += "Content-Length: 10000000000\r\n";
                else
                    head += "Connection: close\r\n";
                if (mode == Mode::HugeChunk)
                    head += "\r\n2540be400"; // the chunk's size, 10 GB, then its data
                if (mode == Mode::Compressed)
                    head += "Content-Encoding: gzip\r\n";
                socket->write(head + "\r\n");
                if (mode == Mode::Trickle) {
                    auto* timer = new QTimer(socket);
                    QObject::connect(timer, &QTimer::timeout, socket, [socket, &drop] {
                        if (socket && socket->state() == QAbstractSocket::ConnectedState)
                            socket->write(drop);
                    });
                    timer->start(20);
                } else {
                    pump(socket);
                }
            });
        });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (stop_ || deadline.hasExpired())
                loop.quit();
        });
        watch.start(20);
        loop.exec();
        // The sockets are the server's children and go with it.
    }

    static constexpr qsizetype gzipHeader = 10;

    // The gzip header, then blocks of 64 KB of blanks each, every block flushed whole so
    // that the blocks after the first can be sent again and again: a stream that never ends.
    static QByteArray compressedBlanks()
    {
        z_stream stream{};
        if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            return {};
        QByteArray blanks(64 * 1024, ' ');
        QByteArray out(64 * 1024, 0);
        const auto block = [&] {
            stream.next_in = reinterpret_cast<Bytef*>(blanks.data());
            stream.avail_in = uInt(blanks.size());
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, Z_FULL_FLUSH);
            return out.left(out.size() - stream.avail_out);
        };
        QByteArray first = block();
        const QByteArray again = block();
        deflateEnd(&stream);
        // Every block after the first is the same: the first is the header and one of them.
        if (!first.endsWith(again) || first.size() - again.size() != gzipHeader)
            return {};
        QByteArray blocks = first.left(gzipHeader);
        while (blocks.size() < 16 * 1024)
            blocks += again;
        return blocks;
    }

    std::unique_ptr<QThread> thread_;
    quint16 port_ = 0;
    std::atomic<bool> stop_ = false;
    std::atomic<qint64> sent_ = 0;
    std::atomic<bool> hungUp_ = false;
};

} // namespace ks::test
