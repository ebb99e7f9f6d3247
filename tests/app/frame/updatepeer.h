#pragma once
// A small HTTP peer for the update tests: it listens on 127.0.0.1 only, on a free port, in
// the test's own thread, and answers GET requests from a table of paths. A route can send
// its body slowly, in small pieces, so that a test can cancel a download half-way, or send it
// again and again with no length announced until the client hangs up, or point elsewhere.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace ks::test {

struct PeerRoute
{
    int status = 200;
    QByteArray body;
    bool slow = false;
    bool endless = false; // the body every 20 ms, without Content-Length, never finishing
    QByteArray location = {}; // sent as the Location header when not empty
};

class UpdatePeer
{
public:
    UpdatePeer();
    ~UpdatePeer();
    UpdatePeer(const UpdatePeer&) = delete;
    UpdatePeer& operator=(const UpdatePeer&) = delete;

    bool isListening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port><path>".
    QString url(const QString& path) const;

    void route(const QString& path, PeerRoute route) { routes_.insert(path, std::move(route)); }
    const QStringList& requestedPaths() const { return requested_; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QMap<QString, PeerRoute> routes_;
    QStringList requested_;
};

} // namespace ks::test
