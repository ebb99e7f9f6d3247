#pragma once
// The single-instance channel: a second start of the program hands its project path to the
// instance already running for the same user and exits. One message is the path in UTF-8
// followed by a line feed; nothing is answered.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace ks::app {

// A second start waits this long for a running instance, then for its message to leave.
inline constexpr int handOverConnectTimeoutMs = 300;
inline constexpr int handOverWriteTimeoutMs = 1000;

// "Kestrine-" and the user name with every character other than a letter, a digit, "-" or
// "_" replaced by "_"; "default" stands for an empty name.
QString singleInstanceServerName(const QString& userName);

// Where the channel of that name lives. On Unix-like systems the socket is placed in the
// user's private runtime folder, so that another user can neither take the name first nor
// reach it; elsewhere the name is the platform's own per-user pipe name.
QString singleInstanceSocketAddress(const QString& channelName);

QByteArray encodeLaunchMessage(const QString& path);
// The bytes before the first line feed, without one trailing carriage return, as UTF-8
// (invalid sequences become replacement characters).
QString decodeLaunchMessage(const QByteArray& bytes);

} // namespace ks::app

namespace ks::desktop {

// The listening end of the channel. It listens as soon as it is constructed, with the
// socket open to the current user only; if the name is taken by a stale socket it removes
// it and tries once more. Callers ask isListening.
class SingleInstanceServer : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstanceServer(const QString& channelName, QObject* parent = nullptr);
    ~SingleInstanceServer() override;

    bool isListening() const;

    // The sending end, used by a second start before any window exists: true when a running
    // instance accepted the connection (the message was then written), false when nobody
    // listens within the connect timeout. Blocks for at most the two timeouts.
    static bool forwardToRunningInstance(const QString& channelName, const QString& path);

Q_SIGNALS:
    // Once per complete message, with the decoded path (possibly empty), from the event
    // loop after the client was let go, so the receiver may open a modal question.
    void launchRequested(const QString& projectPath);

private:
    void onNewConnection();
    void readFromSocket(QLocalSocket* socket);

    QLocalServer* server = nullptr;
    // Bytes received so far from each client that has not yet sent a complete line.
    QHash<QLocalSocket*, QByteArray> buffers;
};

} // namespace ks::desktop
