/*
 * Checks how a second start of the program passes its project path to the running one over a local
 * socket. A user name becomes a channel name, the channel name a socket address, and the path one
 * line of UTF-8, which the server turns back into a launchRequested signal. Some tests send
 * through forwardToRunningInstance, as a second start would; others drive a QLocalSocket by hand
 * to control how the bytes are split and when the client leaves. Server and client share one
 * thread, so the server reads nothing until a test processes events. Several handlers process
 * events inside the signal, as a modal question would.
 */
#include "app/frame/singleinstance.h"

#include "eventwait.h"
#include "support/tempproject.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

// A channel of its own for each test, so tests never meet a running program or each other.
QString freshChannel()
{
    // Twelve hex digits make a clash unlikely and keep the name short, which matters because Unix
    // allows a socket path only about a hundred bytes.
    return app::singleInstanceServerName(
        u"test-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// Collects the announced paths in order of arrival. The lambda holds the address of this object,
// but the connection belongs to the server, so it does not end with this object. Where the server
// lives longer and may emit again, the test has to disconnect the signal first.
struct Received
{
    QStringList paths;

    explicit Received(SingleInstanceServer& server)
    {
        QObject::connect(&server, &SingleInstanceServer::launchRequested, &server,
                         [this](const QString& path) { paths.append(path); });
    }
};

TEST(SingleInstanceChannel, NameKeepsLettersDigitsDashAndUnderscore)
{
    struct Case
    {
        QString user;
        QString channel;
    };
    // An accented letter counts as a letter and stays, while other characters become one
    // underscore each: a/b:c turns into a_b_c. An empty user name gets the word default in place
    // of an empty ending.
    const std::vector<Case> cases = {
        {u"ann"_s, u"Kestrine-ann"_s},
        {u"Ann Lee"_s, u"Kestrine-Ann_Lee"_s},
        {u"ann.lee"_s, u"Kestrine-ann_lee"_s},
        {u"DOMAIN\\ann"_s, u"Kestrine-DOMAIN_ann"_s},
        {u"jos\u00e9-m_2"_s, u"Kestrine-jos\u00e9-m_2"_s},
        {u"a/b:c"_s, u"Kestrine-a_b_c"_s},
        {QString(), u"Kestrine-default"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        EXPECT_EQ(app::singleInstanceServerName(c.user), c.channel);
    }
}

TEST(SingleInstanceChannel, MessageIsOneUtf8Line)
{
    // The accented letter is one character in the path but the two bytes C3 A9 in the message.
    EXPECT_EQ(app::encodeLaunchMessage(u"/home/ann/Caf\u00e9.kestrine"_s),
              QByteArray("/home/ann/Caf\xc3\xa9.kestrine\n"));
    // An empty path still makes a line, so a start without a project can reach the running program
    // too.
    EXPECT_EQ(app::encodeLaunchMessage(QString()), QByteArray("\n"));

    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString path;
    };
    // Decoding takes the bytes before the first line feed, or all of them if there is none, and
    // drops at most one carriage return at their end. From /a/b\r\r\n one \r is therefore left in
    // the path.
    const std::vector<Case> cases = {
        {"plain line", "/a/b\n", u"/a/b"_s},
        {"carriage return dropped", "/a/b\r\n", u"/a/b"_s},
        {"only one carriage return dropped", "/a/b\r\r\n", u"/a/b\r"_s},
        {"first line only", "/a\n/b\n", u"/a"_s},
        {"empty path", "\n", QString()},
        {"no line feed", "/a/b", u"/a/b"_s},
        {"invalid UTF-8 replaced", "/a\xff\n", u"/a\ufffd"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::decodeLaunchMessage(c.bytes), c.path);
    }
}

TEST(SingleInstanceChannel, SecondStartHandsItsPathToTheRunningInstance)
{
    const QString channel = freshChannel();
    // Nobody listens on the fresh channel yet, so the call has to report that nothing was handed
    // over.
    EXPECT_FALSE(SingleInstanceServer::forwardToRunningInstance(channel, u"/x"_s));

    SingleInstanceServer server(channel);
    ASSERT_TRUE(server.isListening());
    Received received(server);

    const QString path = u"/home/ann/R\u00e9cits/Novel.kestrine"_s;
    // Both calls must succeed before the server has processed a single event; the two lines are
    // read only in the wait that follows, and must come out in the order sent.
    ASSERT_TRUE(SingleInstanceServer::forwardToRunningInstance(channel, path));
    ASSERT_TRUE(SingleInstanceServer::forwardToRunningInstance(channel, QString()));
    ASSERT_TRUE(test::processEventsUntil([&] { return received.paths.size() == 2; }));
    EXPECT_EQ(received.paths, (QStringList{path, QString()}));
}

// After the event loop ends the program still tears its window down, for seconds with a large
// project: a launch meanwhile must not hand its path to it (nothing would open it), but be
// told no instance runs, and start its own.
TEST(SingleInstanceChannel, ALaunchAfterTheEventLoopEndedIsNotHandedOver)
{
    const QString channel = freshChannel();
    SingleInstanceServer server(channel);
    ASSERT_TRUE(server.isListening());
    ASSERT_TRUE(SingleInstanceServer::forwardToRunningInstance(channel, u"/before"_s));
    // Calling quit before exec would have no effect, as no loop is running yet. The zero timer
    // fires inside the loop and ends it almost at once.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    // The server object is still alive here, so it is the end of the event loop, not the
    // destructor, that must have closed the channel.
    EXPECT_FALSE(SingleInstanceServer::forwardToRunningInstance(channel, u"/after"_s));
    // The next program listens at the same place.
    SingleInstanceServer next(channel);
    EXPECT_TRUE(next.isListening());
}

TEST(SingleInstanceChannel, ServerEmitsOncePerCompleteLine)
{
    struct Case
    {
        const char* name;
        std::vector<QByteArray> writes;
        QStringList paths;
    };
    // One connection yields at most one path: /first and /second give /first alone, whether they
    // come in one write or in two. A text without a line feed, such as /half, yields nothing here,
    // although decodeLaunchMessage by itself would accept it.
    const std::vector<Case> cases = {
        {"split over several reads", {"/home/a", "nn/novel", ".kestrine\n"},
         {u"/home/ann/novel.kestrine"_s}},
        {"carriage return and line feed", {"/p\r\n"}, {u"/p"_s}},
        {"two lines in one message", {"/first\n/second\n"}, {u"/first"_s}},
        {"a later line is ignored", {"/first\n", "/second\n"}, {u"/first"_s}},
        {"empty path", {"\n"}, {QString()}},
        {"connect and leave", {}, {}},
        {"no line feed before leaving", {"/half"}, {}},
    };
    const QString channel = freshChannel();
    SingleInstanceServer server(channel);
    ASSERT_TRUE(server.isListening());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Received received(server);
        {
            QLocalSocket client;
            client.connectToServer(app::singleInstanceSocketAddress(channel));
            ASSERT_TRUE(client.waitForConnected(3000));
            for (const QByteArray& bytes : c.writes) {
                client.write(bytes);
                client.flush();
                // The server may have ended the connection after the first full line, so there may
                // be nothing left to wait for when a later part is written.
                if (client.state() == QLocalSocket::ConnectedState)
                    client.waitForBytesWritten(1000);
                test::processEventsFor(50); // the server reads each part on its own
            }
            // The path has to arrive while the client is still connected, so a full line must be
            // enough without a disconnect. Cases that expect no path skip the wait, which could
            // only time out.
            if (!c.paths.isEmpty()) {
                ASSERT_TRUE(test::processEventsUntil([&] { return !received.paths.isEmpty(); }));
            }
            client.disconnectFromServer();
        }
        // Leaves time for a signal that should not come, such as one for /half when its client
        // disconnects.
        test::processEventsFor(100);
        EXPECT_EQ(received.paths, c.paths);
        // The server goes on to the next case but received dies with this one; a connection left
        // in place would call a lambda that points to a dead object.
        QObject::disconnect(&server, &SingleInstanceServer::launchRequested, nullptr, nullptr);
    }
}

TEST(SingleInstanceChannel, LineArrivingWhileTheReceiverAsksIsIgnored)
{
    const QString channel = freshChannel();
    SingleInstanceServer server(channel);
    ASSERT_TRUE(server.isListening());
    QLocalSocket client;
    QStringList paths;
    // The receiver shows a modal question: the event loop runs again inside the signal.
    QObject::connect(&server, &SingleInstanceServer::launchRequested, &server,
                     [&](const QString& path) {
                         paths.append(path);
                         // Only the first path triggers this. The second line arrives on the same
                         // connection while the server is still inside its own signal, and the
                         // nested events give it the chance to read that line too early.
                         if (paths.size() == 1) {
                             client.write("/second\n");
                             client.flush();
                             test::processEventsFor(200);
                         }
                     });
    client.connectToServer(app::singleInstanceSocketAddress(channel));
    ASSERT_TRUE(client.waitForConnected(3000));
    client.write("/first\n");
    client.flush();
    // A fixed wait, since the test is about a second path that must not arrive.
    test::processEventsFor(500);
    EXPECT_EQ(paths, QStringList{u"/first"_s});
}

TEST(SingleInstanceChannel, ClientLeavingWhileTheReceiverAsksIsHarmless)
{
    const QString channel = freshChannel();
    SingleInstanceServer server(channel);
    ASSERT_TRUE(server.isListening());
    // Held by pointer so that the handler can destroy the client in the middle of the signal.
    auto client = std::make_unique<QLocalSocket>();
    QStringList paths;
    QObject::connect(&server, &SingleInstanceServer::launchRequested, &server,
                     [&](const QString& path) {
                         paths.append(path);
                         // The nested events let the server see the client leave. Objects handed
                         // to deleteLater may wait for the outer loop, so the explicit pass
                         // deletes them now: a server that touched its socket after the signal
                         // would then use freed memory. When the handler runs again for /next,
                         // client is already null and reset does nothing.
                         client.reset();
                         test::processEventsFor(200);
                         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                     });
    client->connectToServer(app::singleInstanceSocketAddress(channel));
    ASSERT_TRUE(client->waitForConnected(3000));
    client->write("/first\n");
    client->flush();
    ASSERT_TRUE(test::processEventsUntil([&] { return !paths.isEmpty(); }));
    test::processEventsFor(100);
    EXPECT_EQ(paths, QStringList{u"/first"_s});
    // One more start shows that the server still accepts connections after the client vanished
    // during a signal.
    EXPECT_TRUE(SingleInstanceServer::forwardToRunningInstance(channel, u"/next"_s));
    ASSERT_TRUE(test::processEventsUntil([&] { return paths.size() == 2; }));
}

// The running window asks "Where should it open?" in a modal box while the second process,
// its message written, goes away. The question must come after the connection was let go,
// so the socket deleted in the question's event loop is never below it on the stack.
TEST(SingleInstanceChannel, ReceiverAsksOnlyAfterTheConnectionWasLetGo)
{
    const QString channel = freshChannel();
    SingleInstanceServer server(channel);
    ASSERT_TRUE(server.isListening());
    auto client = std::make_unique<QLocalSocket>();
    QStringList paths;
    // Set if a socket below the server is still connected at the moment of the signal; it must
    // stay false through the first question.
    bool connectedWhileAsking = false;
    bool connectionGone = false;
    QObject::connect(&server, &SingleInstanceServer::launchRequested, &server,
                     [&](const QString& path) {
                         paths.append(path);
                         const auto sockets = server.findChildren<QLocalSocket*>();
                         for (const QLocalSocket* socket : sockets)
                             connectedWhileAsking |=
                                 socket->state() == QLocalSocket::ConnectedState;
                         // The question's own event loop, in which the client leaves.
                         QEventLoop question;
                         QTimer poll;
                         QObject::connect(&poll, &QTimer::timeout, &question, [&] {
                             // Accepted sockets are looked up as children of the server, so an
                             // empty list means that the socket was deleted while this inner loop
                             // was running.
                             if (server.findChildren<QLocalSocket*>().isEmpty()) {
                                 connectionGone = true;
                                 question.quit();
                             }
                         });
                         poll.start(10);
                         // Ends the question after three seconds, so a socket that is never
                         // deleted fails the check on connectionGone and does not hang the test.
                         QTimer::singleShot(3000, &question, &QEventLoop::quit);
                         client.reset();
                         question.exec();
                     });
    client->connectToServer(app::singleInstanceSocketAddress(channel));
    ASSERT_TRUE(client->waitForConnected(3000));
    client->write("/project.kestrine\n");
    client->flush();
    ASSERT_TRUE(test::processEventsUntil([&] { return !paths.isEmpty(); }));
    test::processEventsFor(100);
    EXPECT_EQ(paths, QStringList{u"/project.kestrine"_s});
    EXPECT_FALSE(connectedWhileAsking);
    EXPECT_TRUE(connectionGone);
    // The channel still serves the next start.
    EXPECT_TRUE(SingleInstanceServer::forwardToRunningInstance(channel, u"/next"_s));
    ASSERT_TRUE(test::processEventsUntil([&] { return paths.size() == 2; }));
}

// A client that writes its line and disconnects at once is still heard.
TEST(SingleInstanceChannel, LineWrittenJustBeforeLeavingIsHeard)
{
    const QString channel = freshChannel();
    SingleInstanceServer server(channel);
    ASSERT_TRUE(server.isListening());
    Received received(server);
    {
        QLocalSocket client;
        client.connectToServer(app::singleInstanceSocketAddress(channel));
        ASSERT_TRUE(client.waitForConnected(3000));
        client.write("/a/b\n");
        // The server has processed no events since the connection was made, so it may meet the
        // line and the disconnect together. It has to read what is waiting before it drops the
        // connection.
        client.disconnectFromServer();
        // The close may already be complete here; waiting makes sense only while it is still under
        // way.
        if (client.state() != QLocalSocket::UnconnectedState)
            client.waitForDisconnected(1000);
    }
    ASSERT_TRUE(test::processEventsUntil([&] { return !received.paths.isEmpty(); }));
    test::processEventsFor(100);
    EXPECT_EQ(received.paths, QStringList{u"/a/b"_s});
}

TEST(SingleInstanceChannel, SocketIsPrivateToTheUserAndReplacesAStaleOne)
{
    const QString channel = freshChannel();
    // On Windows a local socket is a named pipe and not a file, so the checks on folder, leftover
    // file and permissions apply to the other platforms only.
    const QString address = app::singleInstanceSocketAddress(channel);
#ifndef Q_OS_WIN
    // Not in the shared temporary folder, where another user could take the name first.
    EXPECT_TRUE(QFileInfo(address).isAbsolute());
    EXPECT_NE(QFileInfo(address).absolutePath(), QFileInfo(u"/tmp"_s).absoluteFilePath());
    // What a crashed instance leaves behind: a socket file nobody listens on.
    {
        // A plain file is enough to occupy the name: listening there fails with the address in use
        // unless the file is removed first.
        QFile stale(address);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
#endif
    auto server = std::make_unique<SingleInstanceServer>(channel);
    ASSERT_TRUE(server->isListening());
#ifndef Q_OS_WIN
    // Only the bits for group and others are compared, so one of the six being set fails the test
    // whatever the owner's own rights are.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(address).permissions() & others, QFileDevice::Permissions());
#endif
    Received received(*server);
    // A path that arrives proves more than isListening does: clients reach the new socket under
    // the name the leftover file had.
    ASSERT_TRUE(SingleInstanceServer::forwardToRunningInstance(channel, u"/after/stale"_s));
    ASSERT_TRUE(test::processEventsUntil([&] { return !received.paths.isEmpty(); }));
    EXPECT_EQ(received.paths, QStringList{u"/after/stale"_s});

    // Deleting the server closes the channel.
    server.reset();
    EXPECT_FALSE(SingleInstanceServer::forwardToRunningInstance(channel, u"/x"_s));
}

} // namespace
} // namespace ks::desktop
