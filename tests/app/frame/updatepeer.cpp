/*
 * Serves canned HTTP answers from the event loop of the thread that owns the peer, so a test has
 * to run that loop before anything is accepted or sent. Each accepted socket gets its own buffer
 * and handlers, while the route table and the list of requested paths are shared by all
 * connections. A route is looked up once the request head is complete, so it must be registered by
 * then.
 */
#include "updatepeer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace ks::test {

UpdatePeer::UpdatePeer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
}

UpdatePeer::~UpdatePeer()
{
    server_.close();
}

QString UpdatePeer::url(const QString& path) const
{
    return u"http://127.0.0.1:%1%2"_s.arg(port()).arg(path);
}

void UpdatePeer::serve(QTcpSocket* socket)
{
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // The head may come in several reads, so nothing is answered before its blank line. A
        // request body is not waited for.
        const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
        const QString path = QString::fromUtf8(requestLine.value(1));
        requested_.append(path);
        // The query is part of the key: "GET /a?b=1 HTTP/1.1" looks up "/a?b=1". The route is
        // copied, so replacing it later does not change an answer already under way.
        const PeerRoute route = routes_.value(path, PeerRoute{404, "not found", false});

        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n"
                          + "Content-Type: application/octet-stream\r\n";
        if (!route.location.isEmpty())
            head += "Location: " + route.location + "\r\n";
        if (!route.endless)
            head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (route.endless) {
            socket->write(head);
            // As a child of the socket, the timer goes when the socket is deleted after a
            // disconnect, which is what ends an endless body.
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket,
                             [socket, body = route.body] { socket->write(body); });
            timer->start(20);
            return;
        }
        if (!route.slow) {
            socket->write(head + route.body);
            socket->disconnectFromHost();
            return;
        }
        socket->write(head);
        // A few bytes at a time, until the client goes away or the body is sent.
        auto sent = std::make_shared<qsizetype>(0);
        auto* timer = new QTimer(socket);
        // A body of 150 bytes goes out as 64, 64 and 22 bytes on three ticks. An empty body closes
        // the connection on the first tick.
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, route] {
            const QByteArray piece = route.body.mid(*sent, 64);
            *sent += piece.size();
            socket->write(piece);
            if (*sent >= route.body.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(20);
    });
}

} // namespace ks::test
