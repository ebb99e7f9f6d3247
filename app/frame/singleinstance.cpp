#include "app/frame/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ks::app {

QString singleInstanceServerName(const QString& userName)
{
    QString name = userName;
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    }
    if (name.isEmpty())
        name = u"default"_s;
    return u"Kestrine-"_s + name;
}

QString singleInstanceSocketAddress(const QString& channelName)
{
#ifdef Q_OS_WIN
    return channelName;
#else
    // A bare name would put the socket into the shared temporary folder.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return channelName;
    return QDir(runtime).filePath(channelName);
#endif
}

QByteArray encodeLaunchMessage(const QString& path)
{
    return path.toUtf8() + '\n';
}

QString decodeLaunchMessage(const QByteArray& bytes)
{
    QByteArray line = bytes;
    const qsizetype end = line.indexOf('\n');
    if (end >= 0)
        line.truncate(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace ks::app

namespace ks::desktop {

SingleInstanceServer::SingleInstanceServer(const QString& channelName, QObject* parent)
    : QObject(parent), server(new QLocalServer(this))
{
    // Only this user may connect: another local user must not be able to make the window
    // open a path of their choosing.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString address = app::singleInstanceSocketAddress(channelName);
    if (!server->listen(address)) {
        QLocalServer::removeServer(address);
        server->listen(address);
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstanceServer::onNewConnection);
    // Once the event loop has ended nothing reads what a launch hands over, while the window
    // is still torn down (seconds for a large project): a launch meanwhile starts a window of
    // its own instead of handing its path to the one going away.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { server->close(); });
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::isListening() const
{
    return server && server->isListening();
}

bool SingleInstanceServer::forwardToRunningInstance(const QString& channelName,
                                                    const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(app::singleInstanceSocketAddress(channelName), QIODevice::ReadWrite);
    if (!socket.waitForConnected(app::handOverConnectTimeoutMs))
        return false;
    socket.write(app::encodeLaunchMessage(path));
    socket.flush();
    socket.waitForBytesWritten(app::handOverWriteTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstanceServer::onNewConnection()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            readFromSocket(socket);
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // A client may write its line and leave at once: what it sent still counts.
            if (buffers.contains(socket))
                readFromSocket(socket);
            buffers.remove(socket);
            socket->deleteLater();
        });
        readFromSocket(socket);
    }
}

void SingleInstanceServer::readFromSocket(QLocalSocket* socket)
{
    QByteArray& buffer = buffers[socket];
    buffer.append(socket->readAll());
    if (!buffer.contains('\n'))
        return;
    const QString path = app::decodeLaunchMessage(buffer);
    buffers.remove(socket);
    // One message per client: whatever follows the line is ignored. The connection is
    // released here, inside the socket's own signal, and the receiver hears of the request
    // only once that signal has returned: its handler may ask a modal question, and a
    // socket deleted in that question's event loop must not be on the stack below it.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->disconnectFromServer();
    QMetaObject::invokeMethod(
        this, [this, path] { Q_EMIT launchRequested(path); }, Qt::QueuedConnection);
}

} // namespace ks::desktop
